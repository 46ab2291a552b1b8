#pragma once
// Smoothed frame time and frame rate in the top right corner of the debug overlay.

#include <string>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/render/Color.h"

namespace Metrofab {

class FPSDisplay : public engine::MonoBehaviour {
public:
    float deltaTime = 0.0f;
    engine::Color textColour = engine::Color::white();

    // "{1:0.} fps ({0:0.0} ms)".
    std::string Text() const;
    void OnGUI();

protected:
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Engine::HookId overlay_ = 0;
};

}  // namespace Metrofab

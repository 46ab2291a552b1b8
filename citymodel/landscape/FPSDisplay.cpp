/*
 * Keeps a running average of the frame time and draws it as text while the component is enabled.
 */
#include "citymodel/landscape/FPSDisplay.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/Time.h"
#include "platform/render/DebugOverlay.h"
#include "platform/render/FrameRecord.h"

namespace Metrofab {

// Each frame moves the average a tenth of the way: from 0, frames of 20 ms give 2 ms, then 3.8 ms.
// Unscaled time ignores slow motion.
void FPSDisplay::Update() { deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f; }

std::string FPSDisplay::Text() const {
    float ms = deltaTime * 1000.0f;
    // Zero until the first Update, hence the guard.
    float fps = deltaTime > 0.0f ? 1.0f / deltaTime : INFINITY;
    return fmt::format("{:.0f} fps ({:.1f} ms)", fps, ms);
}

void FPSDisplay::OnGUI() {
    int h = engine::DebugOverlay::ScreenHeight();
    int size = h * 2 / 100;
    engine::GUIStyle style;
    style.alignment = engine::TextAnchor::UpperRight;
    style.fontSize = size;
    style.textColor = textColour;
    engine::DebugOverlay::Label({0, 0, float(engine::DebugOverlay::ScreenWidth()), float(size)}, Text(), style);
}

void FPSDisplay::OnEnable() { overlay_ = engine::AddOverlayPass(this, &FPSDisplay::OnGUI); }

void FPSDisplay::OnDisable() { engine::RemoveOverlayPass(overlay_); }

}  // namespace Metrofab

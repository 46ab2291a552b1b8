#pragma once
// The player-input component: the scene's handle on the player's actions, and the
// on-screen stick, a UI toolkit element that writes a 2-D control (by default the left
// stick the "Move" action reads) while a finger drags it.

#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/input/Input.h"
#include "platform/ui/VisualElement.h"

namespace engine {

class PlayerInput : public MonoBehaviour {
 public:
  // The default map when none is configured.
  std::shared_ptr<InputActionAsset> actions;
  InputActionAsset& Actions();

 protected:
  void Awake() override;
};

// A drag from where the finger pressed: the value is the drag divided by movementRange
// (panel units), at most 1 long, y up; releasing the finger writes (0, 0).
class OnScreenStick : public UIElements::VisualElement {
 public:
  OnScreenStick();
  ~OnScreenStick() override;
  std::string typeName() const override { return "OnScreenStick"; }

  float movementRange = 50.0f;
  std::string controlPath = kLeftStickPath;

  glm::vec2 value() const { return value_; }
  bool dragging() const { return pointer_ >= 0; }

 private:
  void Write(glm::vec2 v);
  glm::vec2 start_{0.0f};
  glm::vec2 value_{0.0f};
  int pointer_ = -1;
};

}  // namespace engine

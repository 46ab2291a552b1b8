#pragma once
// Small canvas components a scene combines into the terms flow: an accept button made
// interactable once both conditions are accepted, condition buttons that mark one
// condition and turn green, a button interactable while a "read everything" toggle is
// on, buttons that show or hide an object, and a button interactable only once a scroll
// view has been scrolled to the end of its text.

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/ui/Canvas.h"

namespace Utilities {

using ButtonRef = engine::Ref<engine::UI::Button>;

class IntroPoliciesAndTerms : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::GameObject> _intro;

 protected:
  void Awake() override {
    if (_intro) _intro->SetActive(true);
  }
};

class OnAcceptAll : public engine::MonoBehaviour {
 public:
  ButtonRef _button;
  bool _isTermAccepted = false;
  bool _isPoliciesAccepted = false;

  void AcceptPolicy();
  void AcceptCondition();
  // Makes the button pressable once both are accepted; never takes that back.
  void CheckForToggle();
};

class OnCLickOnButton : public engine::MonoBehaviour {
 public:
  ButtonRef _button;
  virtual void OnClickOnButton() = 0;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

class OnAcceptCondition : public OnCLickOnButton {
 public:
  engine::Ref<engine::GameObject> _sceneObject;
  bool _isActive = false;
  engine::Ref<OnAcceptAll> _acceptPolicies;
  bool _isTermAndCondition = false;
  engine::Ref<engine::UI::Image> _image;

  void OnClickOnButton() override;
};

class SetActiveSceneObjectOnButton : public OnCLickOnButton {
 public:
  engine::Ref<engine::GameObject> _sceneObject;
  bool _isActive = false;

  void OnClickOnButton() override {
    if (_sceneObject) _sceneObject->SetActive(_isActive);
  }
};

class OnConfirmReadedAll : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::UI::Toggle> _toggle;
  ButtonRef _button;

  void OnClickOnToggle(bool isOn);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

// Watches a canvas scroll view and tells whether it has reached the end of its content.
class ScrollViewDetection : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::UI::ScrollRect> _scrollRect;

  virtual void OnEndScroll() = 0;
  virtual void OnGenericCase() = 0;

  // The position passed is not used: the vertical one is read from the view (1 top, 0 bottom).
  void OnScrollChanged(glm::vec2 position);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

class OnEndScrollPolicy : public ScrollViewDetection {
 public:
  ButtonRef _button;

  void OnEndScroll() override {
    if (_button) _button->interactable = true;
  }
  void OnGenericCase() override {
    if (_button) _button->interactable = false;
  }
};

}  // namespace Utilities

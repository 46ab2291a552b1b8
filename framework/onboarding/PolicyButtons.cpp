/*
 * Connects canvas buttons, a toggle and a scroll view to the steps of the terms flow. The
 * listening components subscribe in Awake and clear the control's event in OnDestroy; their
 * handlers hold an engine::Ref to the component and do nothing once it is gone. Condition buttons
 * write their flag into a shared OnAcceptAll, which decides when its own button becomes pressable.
 */
#include "framework/onboarding/PolicyButtons.h"

namespace Utilities {

void OnAcceptAll::AcceptPolicy() {
  _isPoliciesAccepted = true;
  CheckForToggle();
}

void OnAcceptAll::AcceptCondition() {
  _isTermAccepted = true;
  CheckForToggle();
}

void OnAcceptAll::CheckForToggle() {
  // Sets true and nothing else, so the button's initial disabled state has to come from elsewhere,
  // such as the scene.
  if (_isTermAccepted && _isPoliciesAccepted && _button) _button->interactable = true;
}

void OnCLickOnButton::Awake() {
  if (!_button) return;
  _button->onClick += [self = engine::Ref<OnCLickOnButton>(this)] {
    if (self) self->OnClickOnButton();
  };
}

void OnCLickOnButton::OnDestroy() {
  if (_button) _button->onClick.Clear();
}

void OnAcceptCondition::OnClickOnButton() {
  if (_acceptPolicies) {
    if (_isTermAndCondition) _acceptPolicies->_isTermAccepted = true;
    else _acceptPolicies->_isPoliciesAccepted = true;
    // The flag was written directly, bypassing AcceptPolicy and AcceptCondition, so the check must
    // be run here.
    _acceptPolicies->CheckForToggle();
  }
  if (_image) _image->color = engine::UIElements::Color(0, 1, 0, 1);
  if (_sceneObject) _sceneObject->SetActive(_isActive);
}

void OnConfirmReadedAll::Awake() {
  if (!_toggle) return;
  _toggle->onValueChanged += [self = engine::Ref<OnConfirmReadedAll>(this)](bool isOn) {
    if (self) self->OnClickOnToggle(isOn);
  };
}

void OnConfirmReadedAll::OnDestroy() {
  if (_toggle) _toggle->onValueChanged.Clear();
}

void OnConfirmReadedAll::OnClickOnToggle(bool isOn) {
  if (_button) _button->interactable = isOn;
}

void ScrollViewDetection::Awake() {
  if (!_scrollRect) return;
  _scrollRect->onValueChanged += [self = engine::Ref<ScrollViewDetection>(this)](glm::vec2 position) {
    if (self) self->OnScrollChanged(position);
  };
}

void ScrollViewDetection::OnDestroy() {
  if (_scrollRect) _scrollRect->onValueChanged.Clear();
}

// Runs on each scroll change, so a subclass can be told of the end and later of leaving it: at
// 0.005 OnEndScrollPolicy enables its button, and scrolling back up to 0.3 disables it again.
void ScrollViewDetection::OnScrollChanged(glm::vec2) {
  if (!_scrollRect) return;
  // Within a hundredth of the bottom counts as the end: a fling rarely lands on 0 exactly.
  if (_scrollRect->verticalNormalizedPosition() <= 0.01f) OnEndScroll();
  else OnGenericCase();
}

}  // namespace Utilities

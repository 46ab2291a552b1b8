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
  if (_isTermAccepted && _isPoliciesAccepted && _button) _button->SetEnabled(true);
}

void OnCLickOnButton::Awake() {
  if (!_button) return;
  _button->clicked += [self = engine::Ref<OnCLickOnButton>(this)] {
    if (self) self->OnClickOnButton();
  };
}

void OnCLickOnButton::OnDestroy() {
  if (_button) _button->clicked.Clear();
}

void OnAcceptCondition::OnClickOnButton() {
  if (_acceptPolicies) {
    if (_isTermAndCondition) _acceptPolicies->_isTermAccepted = true;
    else _acceptPolicies->_isPoliciesAccepted = true;
    _acceptPolicies->CheckForToggle();
  }
  if (_image) _image->style().backgroundImageTint = engine::UIElements::Color(0, 1, 0, 1);
  if (_sceneObject) _sceneObject->SetActive(_isActive);
}

void OnConfirmReadedAll::Awake() {
  if (!_toggle) return;
  _handle = _toggle->RegisterCallback<engine::UIElements::ChangeEvent<bool>>(
      [self = engine::Ref<OnConfirmReadedAll>(this)](engine::UIElements::ChangeEvent<bool>& change) {
        if (self) self->OnClickOnToggle(change.newValue);
      });
}

void OnConfirmReadedAll::OnDestroy() {
  if (_toggle && _handle) _toggle->UnregisterCallback(_handle);
}

void OnConfirmReadedAll::OnClickOnToggle(bool isOn) {
  if (_button) _button->SetEnabled(isOn);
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

void ScrollViewDetection::OnScrollChanged(glm::vec2) {
  if (!_scrollRect) return;
  // Within a hundredth of the bottom counts as the end: a fling rarely lands on 0 exactly.
  if (_scrollRect->verticalNormalizedPosition() <= 0.01f) OnEndScroll();
  else OnGenericCase();
}

}  // namespace Utilities

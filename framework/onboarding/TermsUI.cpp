/*
 * Runs the terms screen on top of a UI document. InitializeUI finds the named elements, centres
 * the background and registers the handlers; the toggle handlers then keep two flags, the panel
 * classes and the accept button in step. Accepting loads the next scene, and the link buttons open
 * pages built from the configured site address. Elements belong to the document, which may go
 * before this component, so OnDestroy checks that the root still exists before unregistering.
 */
#include "framework/onboarding/TermsUI.h"

#include <stdexcept>

#include "framework/services/BuildSettings.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/ui/DeviceLinks.h"

using engine::UIElements::ChangeEvent;
using engine::UIElements::ClickEvent;
using engine::UIElements::GeometryChangedEvent;
using engine::UIElements::Length;
using engine::UIElements::VisualElement;

namespace {

VisualElement& Require(VisualElement& root, const char* name) {
  VisualElement* found = root.Q(name);
  if (!found) throw std::runtime_error(std::string("TermsUI: no element \"") + name + "\" in the document");
  return *found;
}

// Joins site and path with exactly one slash: trailing slashes are cut from the site, and the path
// constants begin with their own. A site ending in "//" plus "/TermsConditions/" thus gives a
// single "/" between them. An empty site, or one made of slashes alone, yields an empty string,
// which Open reports as a warning.
std::string SitePage(const char* path) {
  std::string site = Ombrel::BuildSettings::Current().webSiteUrl;
  while (!site.empty() && site.back() == '/') site.pop_back();
  if (site.empty()) return {};
  return site + path;
}

void Open(const std::string& url) {
  if (url.empty()) {
    engine::Debug::LogWarning("TermsUI: no web site address is set; the page cannot be opened");
    return;
  }
  engine::Device::OpenURL(url);
}

}  // namespace

std::string TermsUI::PrivacyPolicyUrl() { return SitePage(kPrivacyPath); }
std::string TermsUI::TermsAndConditionsUrl() { return SitePage(kTermsPath); }

void TermsUI::InitializeUI() {
  _uiDocument = GetComponent<engine::UIDocument>();
  if (!_uiDocument) return;  // no document: the screen stays inert
  VisualElement* documentRoot = _uiDocument->rootVisualElement();
  if (!documentRoot) return;
  _root = &Require(*documentRoot, "SafeArea");
  // A weak reference beside the raw pointer lets OnDestroy find out whether the root is still
  // alive without keeping it alive.
  _rootAlive = _root->SharedFromThisOrNull();
  CenterBackground();

  // All elements are looked up before the click and toggle handlers are registered, so a missing
  // one throws without leaving those partly connected.
  VisualElement& termPanel = Require(*_root, "TermPanel");
  VisualElement& privacyPanel = Require(*_root, "PrivacyPanel");
  VisualElement& termsUrl = Require(*_root, "TermsUrl");
  VisualElement& privacyUrl = Require(*_root, "PrivacyUrl");
  VisualElement& termsToggle = Require(*_root, "AcceptTermsToggle");
  VisualElement& policyToggle = Require(*_root, "AcceptPolicyToggle");
  VisualElement& accept = Require(*_root, "AcceptBTN");

  _privacyUrlHandle = privacyUrl.RegisterCallback<ClickEvent>(&TermsUI::OpenPrivacyPolicy);
  _termsUrlHandle = termsUrl.RegisterCallback<ClickEvent>(&TermsUI::OpenTermsAndConditions);
  // Matches the two acceptance flags, which start false and change only in the toggle handlers
  // below.
  accept.SetEnabled(false);

  VisualElement* acceptButton = &accept;
  VisualElement* termPanelPtr = &termPanel;
  VisualElement* privacyPanelPtr = &privacyPanel;
  // The toggle handlers stay registered after the screen is destroyed; they then reach nothing.
  engine::Ref<TermsUI> self(this);
  termsToggle.RegisterCallback<ChangeEvent<bool>>([self, termPanelPtr, acceptButton](ChangeEvent<bool>& change) {
    if (!self) return;
    self->_termsAccepted = change.newValue;
    ToggleOn(*termPanelPtr, change.newValue);
    self->UpdateAcceptButtonState(*acceptButton);
  });
  policyToggle.RegisterCallback<ChangeEvent<bool>>([self, privacyPanelPtr, acceptButton](ChangeEvent<bool>& change) {
    if (!self) return;
    self->_policyAccepted = change.newValue;
    ToggleOn(*privacyPanelPtr, change.newValue);
    self->UpdateAcceptButtonState(*acceptButton);
  });
  // Captures this directly, unlike the toggle handlers, so it relies on OnDestroy unregistering it
  // through _acceptHandle.
  _acceptHandle = accept.RegisterCallback<ClickEvent>([this](ClickEvent& click) { TermsAccept(click); });
}

void TermsUI::CenterBackground() {
  VisualElement& background = Require(*_root, "Background");
  auto& style = background.style();
  style.maxHeight = Length(1920);
  style.maxWidth = Length(1080);
  style.height = Length(1920);
  style.width = Length(1080);
  VisualElement* root = _root;
  VisualElement* bg = &background;
  // Recomputed on each geometry change, since the offsets depend on the current size of the root.
  // With a 1200 by 2120 area, left is 600 - 540 = 60 and top is (1060 - 960) * 0.5 = 50. An area
  // smaller than the background gives negative offsets, so it overhangs: a height of 1720 gives a
  // top of -50.
  _root->RegisterCallback<GeometryChangedEvent>([root, bg](GeometryChangedEvent&) {
    auto rect = root->contentContainer()->layout();
    bg->style().position = engine::UIElements::Position::Absolute;
    bg->style().left = Length(rect.width * 0.5f - 540.0f);
    // Vertically it moves by half of the centring offset.
    bg->style().top = Length((rect.height * 0.5f - 960.0f) * 0.5f);
  });
}

// Checks the flags again rather than relying on the button being disabled. Without a next scene
// the click does nothing.
void TermsUI::TermsAccept(ClickEvent&) {
  if (!(_termsAccepted && _policyAccepted) || !_nextScene) return;
  engine::SceneManager::LoadScene(_nextScene->sceneName, engine::LoadSceneMode::Single);
}

void TermsUI::OpenPrivacyPolicy(ClickEvent&) { Open(PrivacyPolicyUrl()); }
void TermsUI::OpenTermsAndConditions(ClickEvent&) { Open(TermsAndConditionsUrl()); }

void TermsUI::UpdateAcceptButtonState(VisualElement& button) { button.SetEnabled(_termsAccepted && _policyAccepted); }

// Adds one class and removes the other, so repeated calls with the same value leave the element
// with just the matching one.
void TermsUI::ToggleOn(VisualElement& element, bool enable) {
  if (enable) {
    element.AddToClassList(ON_CLASS_NAME);
    element.RemoveFromClassList(OFF_CLASS_NAME);
  } else {
    element.AddToClassList(OFF_CLASS_NAME);
    element.RemoveFromClassList(ON_CLASS_NAME);
  }
}

// _root is null when InitializeUI stopped early, and may point to a destroyed element when the
// document went first; the weak reference must be tested before _root is used.
void TermsUI::OnDestroy() {
  if (!_root || _rootAlive.expired()) return;
  if (auto* e = _root->Q("TermsUrl")) e->UnregisterCallback(_termsUrlHandle);
  if (auto* e = _root->Q("PrivacyUrl")) e->UnregisterCallback(_privacyUrlHandle);
  if (auto* e = _root->Q("AcceptBTN")) e->UnregisterCallback(_acceptHandle);
}

#pragma once
// The terms screen: two toggles (terms, privacy), two buttons that open the terms and the
// privacy-policy pages, and an accept button that is enabled only while both toggles are
// on and then loads the next scene in single mode. Acceptance is not stored.

#include <memory>
#include <optional>
#include <string>

#include "framework/scenes/SceneData.h"
#include "platform/Component.h"
#include "platform/ui/UIDocument.h"

class TermsUI : public engine::MonoBehaviour {
 public:
  static inline constexpr const char* OFF_CLASS_NAME = "ToggleOff";
  static inline constexpr const char* ON_CLASS_NAME = "ToggleOn";
  static inline constexpr const char* kPrivacyPath = "/Privay_Policy/";
  static inline constexpr const char* kTermsPath = "/TermsConditions/";

  std::optional<SceneNameAutoSync::SceneInfo> _nextScene;

  void InitializeUI();
  void CenterBackground();
  void TermsAccept(engine::UIElements::ClickEvent& click);
  static void OpenPrivacyPolicy(engine::UIElements::ClickEvent& click);
  static void OpenTermsAndConditions(engine::UIElements::ClickEvent& click);
  void UpdateAcceptButtonState(engine::UIElements::VisualElement& button);
  static void ToggleOn(engine::UIElements::VisualElement& element, bool enable);

  bool TermsAccepted() const { return _termsAccepted; }
  bool PolicyAccepted() const { return _policyAccepted; }
  engine::UIElements::VisualElement* Root() const { return _root; }

  // The page addresses: the maker's site from the build settings with the page's path.
  static std::string PrivacyPolicyUrl();
  static std::string TermsAndConditionsUrl();

 protected:
  void Awake() override { InitializeUI(); }
  void OnDestroy() override;

 private:
  engine::UIDocument* _uiDocument = nullptr;
  engine::UIElements::VisualElement* _root = nullptr;
  std::weak_ptr<engine::UIElements::VisualElement> _rootAlive;  // the document may go first
  bool _termsAccepted = false;
  bool _policyAccepted = false;
  int _termsUrlHandle = 0;
  int _privacyUrlHandle = 0;
  int _acceptHandle = 0;
};

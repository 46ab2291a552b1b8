// The terms screen on a real UI document: toggles gating the accept button, the
// background's placement, the links and the single-mode load.
#include <gtest/gtest.h>

#include "framework/onboarding/PolicyButtons.h"
#include "framework/onboarding/TermsUI.h"
#include "framework/services/BuildSettings.h"
#include "framework/ui/CustomControls.h"
#include "framework/ui/Switch.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DeviceLinks.h"
#include "platform/ui/Markup.h"

using namespace engine;
using namespace engine::UIElements;
using OmbrelUI::Components::Switch;

namespace {

// The literal is cut inside the terms switch's value attribute so that the flag can be inserted
// there. The policy switch has no value attribute in either variant.
std::string Markup(bool termsStartsOn = false) {
  // As on the real screen, the background holds the panels and buttons.
  return std::string(R"(<UXML><OmbrelUI.SafeArea name="SafeArea">
    <VisualElement name="Background">
    <VisualElement name="TermPanel"><OmbrelUI.Components.Switch name="AcceptTermsToggle" style="width: 120px; height: 60px" value=")") +
         (termsStartsOn ? "true" : "false") + R"("/></VisualElement>
    <VisualElement name="PrivacyPanel"><OmbrelUI.Components.Switch name="AcceptPolicyToggle" style="width: 120px; height: 60px"/></VisualElement>
    <Button name="TermsUrl" text="Términos"/>
    <Button name="PrivacyUrl" text="Privacidad"/>
    <Button name="AcceptBTN" text="Aceptar"/>
    </VisualElement>
  </OmbrelUI.SafeArea></UXML>)";
}

// Tests that look only at the screen build it with Make. Those that care about the active scene
// load the registered "Terms" scene, whose builder leaves the new screen in terms_.
class TermsScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    UIRuntime::ResetMainPanel(1080, 1920, 1.0f);
    OmbrelUI::RegisterCustomControls();
    Device::ClearOpenedUrls();
    Ombrel::BuildSettings settings;
    // The address ends with a slash, and the link test expects the page path to follow it
    // directly.
    settings.webSiteUrl = "https://www.ombrel.example/";
    Ombrel::BuildSettings::SetCurrent(settings);
    // The builder captures the fixture, so it must not outlive it; TearDown unregisters it for
    // that reason.
    SceneRegistry::Register("Terms", [this](Scene) { terms_ = Make(Markup()); });
    SceneRegistry::Register("Tutorial", [](Scene) { GameObject::Create("Slides"); });
  }
  void TearDown() override {
    Engine::Reset();
    SceneRegistry::Unregister("Terms");
    SceneRegistry::Unregister("Tutorial");
    // The build settings are shared by the process, so the test address is removed again.
    Ombrel::BuildSettings::SetCurrent({});
  }

  TermsUI* Make(const std::string& markup) {
    auto* go = GameObject::Create("Terms");
    // The document is added before the screen because TermsUI takes its elements from it. Several
    // tests use the returned screen without a tick, so the handlers have to be in place when Make
    // returns.
    go->AddConfiguredComponent<UIDocument>([&](UIDocument& d) { d.visualTreeAsset = VisualTreeAsset::FromString(markup); });
    return go->AddConfiguredComponent<TermsUI>(
        [](TermsUI& t) { t._nextScene = SceneNameAutoSync::SceneInfo{"Assets/Scenes/Tutorial.unity", "Tutorial"}; });
  }

  VisualElement* E(TermsUI* t, const char* name) { return t->Root()->Q(name); }
  Switch* S(TermsUI* t, const char* name) { return t->Root()->Q<Switch>(name); }
  // The tick comes before the tap, not after it. A caller that waits for something deferred, such
  // as a scene load, has to tick again.
  void Tap(VisualElement* e) {
    Engine::Tick();
    UIRuntime::MainPanel().Click(*e);
  }

  TermsUI* terms_ = nullptr;
};

}  // namespace

TEST_F(TermsScreen, AcceptIsEnabledOnlyWhileBothTogglesAreOn) {
  auto* t = Make(Markup());
  auto* accept = E(t, "AcceptBTN");
  EXPECT_FALSE(accept->enabledSelf());
  struct Step {
    const char* toggle;
    bool on;
    bool acceptEnabled;
    const char* panel;
    const char* panelClass;
  } steps[] = {
      {"AcceptTermsToggle", true, false, "TermPanel", "ToggleOn"},
      {"AcceptPolicyToggle", true, true, "PrivacyPanel", "ToggleOn"},
      {"AcceptTermsToggle", false, false, "TermPanel", "ToggleOff"},
      {"AcceptTermsToggle", true, true, "TermPanel", "ToggleOn"},
      {"AcceptPolicyToggle", false, false, "PrivacyPanel", "ToggleOff"},
  };
  for (const auto& s : steps) {
    S(t, s.toggle)->setValue(s.on);
    EXPECT_EQ(accept->enabledSelf(), s.acceptEnabled) << s.toggle << " " << s.on;
    EXPECT_TRUE(E(t, s.panel)->ClassListContains(s.panelClass));
    // The panel swaps one class for the other, so the opposite class must be gone as well.
    EXPECT_FALSE(E(t, s.panel)->ClassListContains(s.on ? "ToggleOff" : "ToggleOn"));
  }
}

TEST_F(TermsScreen, AToggleAlreadyOnInTheMarkupDoesNotCount) {
  auto* t = Make(Markup(/*termsStartsOn=*/true));
  EXPECT_TRUE(S(t, "AcceptTermsToggle")->value());
  S(t, "AcceptPolicyToggle")->setValue(true);
  // The screen counts changes, not starting values. The terms switch shows on, but no change event
  // has been seen for it, so switching on the policy alone is not enough.
  EXPECT_FALSE(t->TermsAccepted());
  EXPECT_FALSE(E(t, "AcceptBTN")->enabledSelf());
  // Setting true on a switch that is already on would be no change. Going off first makes the next
  // call a real one, and the screen then records it.
  S(t, "AcceptTermsToggle")->setValue(false);
  S(t, "AcceptTermsToggle")->setValue(true);
  EXPECT_TRUE(E(t, "AcceptBTN")->enabledSelf());
}

TEST_F(TermsScreen, TappingThroughLoadsTheNextSceneInSingleMode) {
  SceneManager::LoadScene("Terms");
  Engine::Tick();
  ASSERT_NE(terms_, nullptr);
  // The raw pointer in terms_ dangles once the scene is replaced. The Ref can still be asked
  // afterwards whether the screen exists.
  Ref<TermsUI> ref(terms_);
  Tap(E(terms_, "AcceptBTN"));  // disabled: nothing happens
  Engine::Tick();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Terms");
  Tap(S(terms_, "AcceptTermsToggle"));
  Tap(S(terms_, "AcceptPolicyToggle"));
  // This check sits before the last tap, so a failing toggle is not mistaken for a failing scene
  // load.
  ASSERT_TRUE(terms_->TermsAccepted() && terms_->PolicyAccepted());
  Tap(E(terms_, "AcceptBTN"));
  // The load is carried out by the tick after the tap.
  Engine::Tick();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Tutorial");
  // A single-mode load removes the old scene. An additive one would give a count of 2 and leave
  // the terms screen alive.
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_FALSE(ref);
}

TEST_F(TermsScreen, WithoutNextSceneAcceptDoesNothing) {
  SceneManager::LoadScene("Terms");
  Engine::Tick();
  // The scene is cleared after the screen has been built, so this also shows that the value is
  // read at the moment of the tap.
  terms_->_nextScene.reset();
  S(terms_, "AcceptTermsToggle")->setValue(true);
  S(terms_, "AcceptPolicyToggle")->setValue(true);
  // The button is live, so only the missing scene keeps the screen where it is.
  ASSERT_TRUE(terms_->TermsAccepted() && terms_->PolicyAccepted());
  ASSERT_TRUE(E(terms_, "AcceptBTN")->enabledSelf());
  Tap(E(terms_, "AcceptBTN"));
  Engine::RunFrames(3);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Terms");
}

TEST_F(TermsScreen, LinksOpenThePagesOfTheConfiguredSite) {
  auto* t = Make(Markup());
  Tap(E(t, "TermsUrl"));
  Tap(E(t, "PrivacyUrl"));
  EXPECT_EQ(Device::OpenedUrls(), (std::vector<std::string>{"https://www.ombrel.example/TermsConditions/",
                                                            "https://www.ombrel.example/Privay_Policy/"}));
  // The screen is not rebuilt here. The empty settings still affect the next tap, so the address
  // is looked up on each click.
  Ombrel::BuildSettings::SetCurrent({});
  LogCapture log;
  Tap(E(t, "TermsUrl"));
  // The two links opened above are still in the list, so a count of 2 means that this tap added
  // none.
  EXPECT_EQ(Device::OpenedUrls().size(), 2u);
  EXPECT_TRUE(log.Contains("no web site address is set", LogType::Warning));
  // A site setting that is not a web address opens nothing.
  for (const char* site : {"javascript:alert(1)//", "file:///etc/", "app-settings:"}) {
    Ombrel::BuildSettings settings;
    settings.webSiteUrl = site;
    Ombrel::BuildSettings::SetCurrent(settings);
    // Each pass has its own capture, so a warning logged for one setting cannot satisfy the check
    // for the next.
    LogCapture refused;
    Tap(E(t, "PrivacyUrl"));
    EXPECT_EQ(Device::OpenedUrls().size(), 2u) << site;
    EXPECT_TRUE(refused.Contains("Refusing to open a link that is not a web address", LogType::Warning)) << site;
  }
}

TEST_F(TermsScreen, BackgroundIsCentredHorizontallyAndHalfwayVertically) {
  struct Case {
    int w, h;
    float left, top;
  } cases[] = {{1080, 1920, 0, 0}, {1200, 2400, 60, 120}};
  for (const auto& c : cases) {
    Engine::Reset();
    UIRuntime::ResetMainPanel(c.w, c.h, 1.0f);
    // The safe area covers the whole panel, so no inset shifts the expected offsets.
    UIRuntime::MainPanel().SetSafeArea(Rect{0, 0, static_cast<float>(c.w), static_cast<float>(c.h)});
    auto* t = Make(Markup());
    // The placement depends on measured sizes, so a few frames are run to let the layout settle.
    Engine::RunFrames(3);
    auto* bg = E(t, "Background");
    // The style values are optional, and reading one that was never set would be undefined, so the
    // test stops here if the screen has not placed the background.
    ASSERT_TRUE(bg->style().left.has_value()) << c.w;
    EXPECT_FLOAT_EQ(bg->style().left->value, c.left);
    EXPECT_FLOAT_EQ(bg->style().top->value, c.top);
    EXPECT_EQ(bg->style().position, Position::Absolute);
    // The width and the maximum height stay the same on both panels; only the offsets change.
    EXPECT_FLOAT_EQ(bg->style().width->value, 1080);
    EXPECT_FLOAT_EQ(bg->style().maxHeight->value, 1920);
  }
}

TEST_F(TermsScreen, WithoutADocumentTheScreenIsInert) {
  auto* go = GameObject::Create("Bare");
  // There is no UIDocument on this object, so the screen has no root and no buttons. Creating it
  // and tearing it down must both cope with that.
  auto* t = go->AddComponent<TermsUI>();
  EXPECT_EQ(t->Root(), nullptr);
  Object::Destroy(go);
  Engine::Tick();
}

TEST_F(TermsScreen, DestroyUnregistersTheClickHandlers) {
  auto* t = Make(Markup());
  auto* accept = E(t, "AcceptBTN");
  auto* toggle = S(t, "AcceptTermsToggle");
  // One handler is the starting point; without this check, the zero after the destruction would
  // prove nothing.
  EXPECT_EQ(accept->CallbackCount<ClickEvent>(), 1u);
  // Keep the tree alive past the component.
  auto keep = t->Root()->SharedFromThisOrNull();
  // This destroys the component alone. The pointers to the button and the switches remain valid
  // because the tree is held above.
  Object::DestroyImmediate(t);
  EXPECT_EQ(accept->CallbackCount<ClickEvent>(), 0u);
  EXPECT_GE(toggle->CallbackCount<ChangeEvent<bool>>(), 1u);  // toggle handlers stay
  // ...but a toggle switched after the screen has gone reaches nothing.
  auto* policy = keep->Q<Switch>("AcceptPolicyToggle");
  toggle->setValue(true);
  policy->setValue(true);
  // Both switches are now on, which would enable the button if the old handlers still acted on it.
  EXPECT_FALSE(accept->enabledSelf());
}

// ---- the combinable components of the terms flow ----

namespace {

// These parts are small components joined through pointers set in the tests. They use no UI
// document, so resetting the engine is all the preparation they need.
class PolicyParts : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }

  // Press stands for the player's tap. It returns false on a button that is not interactable,
  // which the tests use to tell a refused tap from an accepted one.
  static engine::UI::Button* NewButton(const char* name, bool interactable = true) {
    auto* b = GameObject::Create(name)->AddComponent<engine::UI::Button>();
    b->interactable = interactable;
    return b;
  }

  // Each condition ties one button to one flag of the shared OnAcceptAll; the terms argument
  // selects the flag. Pressing the button also colours the image and sets the target object to
  // inactive, since _isActive is false.
  Utilities::OnAcceptCondition* Condition(bool terms, Utilities::OnAcceptAll* all, engine::UI::Button* button,
                                          engine::UI::Image* image, GameObject* target) {
    return GameObject::Create(terms ? "Terms condition" : "Policy condition")
        ->AddConfiguredComponent<Utilities::OnAcceptCondition>([&](Utilities::OnAcceptCondition& c) {
          c._button = button;
          c._sceneObject = target;
          c._isActive = false;
          c._acceptPolicies = all;
          c._isTermAndCondition = terms;
          c._image = image;
        });
  }
};

}  // namespace

// The parts are canvas components, tapped as a player would.
TEST_F(PolicyParts, ConditionButtonsMarkTheirConditionTurnGreenAndUnlockTheAcceptButton) {
  // The button starts out locked, so finding it interactable later can only come from the
  // conditions.
  auto* accept = NewButton("Accept", false);
  auto* all = GameObject::Create("Accept all")->AddConfiguredComponent<Utilities::OnAcceptAll>([&](auto& a) { a._button = accept; });
  auto* termsButton = NewButton("Terms");
  auto* policyButton = NewButton("Policy");
  auto* termsImage = GameObject::Create("Terms tick")->AddComponent<engine::UI::Image>();
  auto* policyImage = GameObject::Create("Policy tick")->AddComponent<engine::UI::Image>();
  auto* panel = GameObject::Create("Policy panel");
  // Both conditions share the same panel, so pressing either button hides it.
  Condition(true, all, termsButton, termsImage, panel);
  Condition(false, all, policyButton, policyImage, panel);

  EXPECT_FALSE(accept->Press());
  EXPECT_TRUE(policyButton->Press());
  EXPECT_TRUE(all->_isPoliciesAccepted);
  EXPECT_FALSE(all->_isTermAccepted);
  // One flag is not enough. The accept button stays locked until the terms button is pressed too.
  EXPECT_FALSE(accept->interactable);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(policyImage->color, engine::UIElements::Color(0, 1, 0, 1));
  // Only the image of the pressed condition turns green; the other keeps its starting white.
  EXPECT_EQ(termsImage->color, engine::UIElements::Color::white());
  EXPECT_TRUE(termsButton->Press());
  EXPECT_TRUE(all->_isTermAccepted);
  EXPECT_TRUE(accept->interactable);
  EXPECT_EQ(termsImage->color, engine::UIElements::Color(0, 1, 0, 1));
  // Never taken back.
  all->CheckForToggle();
  EXPECT_TRUE(accept->interactable);
}

TEST_F(PolicyParts, ReadEverythingToggleGatesItsButtonBothWays) {
  auto* toggle = GameObject::Create("Read all")->AddComponent<engine::UI::Toggle>();
  auto* button = NewButton("Continue", false);
  auto* c = GameObject::Create("Confirm")->AddConfiguredComponent<Utilities::OnConfirmReadedAll>([&](auto& r) {
    r._toggle = toggle;
    r._button = button;
  });
  // Each press flips the toggle, so the first turns it on and the second off. The button follows
  // in both directions, unlike the accept button above, which stays unlocked.
  EXPECT_TRUE(toggle->Press());
  EXPECT_TRUE(button->interactable);
  EXPECT_TRUE(toggle->Press());
  EXPECT_FALSE(button->interactable);
  Object::DestroyImmediate(c);
  EXPECT_EQ(toggle->onValueChanged.Count(), 0u);
  // The toggle was off, so this press turns it on. A handler that was still attached would make
  // the button interactable again.
  toggle->Press();
  EXPECT_FALSE(button->interactable);  // handler removed with the component
}

TEST_F(PolicyParts, ShowHideButtonsAndTheIntro) {
  auto* intro = GameObject::Create("Intro");
  // The intro is hidden first, so that finding it active afterwards shows the component's work.
  intro->SetActive(false);
  GameObject::Create("Intro host")->AddConfiguredComponent<Utilities::IntroPoliciesAndTerms>([&](auto& i) { i._intro = intro; });
  EXPECT_TRUE(intro->activeSelf());
  auto* button = NewButton("Hide button");
  auto* hide = GameObject::Create("Hide")->AddConfiguredComponent<Utilities::SetActiveSceneObjectOnButton>([&](auto& s) {
    s._button = button;
    s._sceneObject = intro;
    // The flag is the state to set, not a switch to flip: false hides the object.
    s._isActive = false;
  });
  EXPECT_TRUE(button->Press());
  EXPECT_FALSE(intro->activeSelf());
  Object::DestroyImmediate(hide);
  // The component removes its own handler when it is destroyed, so the button does not call into a
  // component that is gone.
  EXPECT_EQ(button->onClick.Count(), 0u);
}

TEST_F(PolicyParts, ScrollEndButtonFollowsTheViewDownAndBackUp) {
  auto* view = GameObject::Create("Policy text")->AddComponent<engine::UI::ScrollRect>();
  auto* button = GameObject::Create("Continue")->AddComponent<engine::UI::Button>();
  // The detector acts when the view moves, so the starting state is set by hand.
  button->interactable = false;
  auto* policy = GameObject::Create("Scroll end")->AddConfiguredComponent<Utilities::OnEndScrollPolicy>([&](auto& p) {
    p._scrollRect = view;
    p._button = button;
  });
  struct Step {
    float y;
    bool interactable;
  };
  // From the top (1) down to the end (at most 0.01) and back up past it.
  const Step steps[] = {{0.5f, false}, {0.02f, false}, {0.01f, true}, {0.0f, true}, {0.011f, false}, {0.3f, false}, {0.005f, true}};
  for (const auto& s : steps) {
    view->SetVerticalNormalizedPosition(s.y);
    EXPECT_EQ(button->interactable, s.interactable) << "at " << s.y;
  }
  // The horizontal position is not what counts.
  view->SetNormalizedPosition({0.7f, 0.5f});
  EXPECT_FALSE(button->interactable);
  // Only x changes here. The vertical position stays at 0.5, far above the limit, so the button
  // must remain locked.
  view->SetNormalizedPosition({0.2f, 0.5f});
  EXPECT_FALSE(button->interactable);

  Object::DestroyImmediate(policy);
  EXPECT_EQ(view->onValueChanged.Count(), 0u);
  // The button is locked at this point and 0 is the very end, so a handler that was left behind
  // would unlock it.
  view->SetVerticalNormalizedPosition(0.0f);
  EXPECT_FALSE(button->interactable);
}

TEST_F(PolicyParts, ScrollEndButtonWithoutAViewOrButtonStaysQuiet) {
  auto* view = GameObject::Create("Policy text")->AddComponent<engine::UI::ScrollRect>();
  GameObject::Create("No button")->AddConfiguredComponent<Utilities::OnEndScrollPolicy>([&](auto& p) { p._scrollRect = view; });
  GameObject::Create("No view")->AddComponent<Utilities::OnEndScrollPolicy>();
  // The two positions lie on either side of the limit, so the detector without a button goes
  // through both outcomes.
  view->SetVerticalNormalizedPosition(0.0f);
  view->SetVerticalNormalizedPosition(0.5f);
  auto* button = GameObject::Create("Continue")->AddComponent<engine::UI::Button>();
  // A view destroyed before the detector: the detector neither reacts nor fails on teardown.
  auto* late = GameObject::Create("Late")->AddConfiguredComponent<Utilities::OnEndScrollPolicy>([&](auto& p) {
    p._scrollRect = view;
    p._button = button;
  });
  Object::DestroyImmediate(view->gameObject());
  // The handler is called directly because a destroyed view can no longer raise the event.
  late->OnScrollChanged({0, 0});
  EXPECT_TRUE(button->interactable);
  // The detector outlives its view here, so its teardown has to manage without a view to
  // unsubscribe from.
  Object::DestroyImmediate(late);
}

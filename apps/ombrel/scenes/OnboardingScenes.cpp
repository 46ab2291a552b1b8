// The first screens of a new player: the terms screen, then the tutorial, then the
// world. The build's settings are read from the assets, and the analytics client is
// created before the first scene so that it is kept across every load. In the headless
// run a scripted player taps through both screens.

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "apps/ombrel/App.h"
#include "framework/analytics/Analytics.h"
#include "framework/onboarding/TermsUI.h"
#include "framework/services/BuildSettings.h"
#include "framework/ui/CustomControls.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/ui/Markup.h"
#include "platform/ui/UIDocument.h"

namespace {

using engine::Debug;
using engine::GameObject;

const char* kTermsMarkup = R"(<UXML>
  <OmbrelUI.SafeArea name="SafeArea">
    <VisualElement name="Background" style="background-color: #1b2a3a">
      <Label text="Términos y privacidad" class="terms__title"/>
      <VisualElement name="TermPanel" class="terms__row ToggleOff">
        <Label text="Acepto los términos y condiciones" class="terms__text"/>
        <OmbrelUI.Components.Switch name="AcceptTermsToggle"/>
      </VisualElement>
      <Button name="TermsUrl" text="Ver términos y condiciones" class="terms__link"/>
      <VisualElement name="PrivacyPanel" class="terms__row ToggleOff">
        <Label text="Acepto la política de privacidad" class="terms__text"/>
        <OmbrelUI.Components.Switch name="AcceptPolicyToggle"/>
      </VisualElement>
      <Button name="PrivacyUrl" text="Ver política de privacidad" class="terms__link"/>
      <Button name="AcceptBTN" text="Aceptar" class="terms__accept"/>
    </VisualElement>
  </OmbrelUI.SafeArea>
</UXML>)";

const char* kTermsStyle = R"(
.terms__title { color: #f5b942; font-size: 64px; -unity-text-align: middle-center; height: 140px; margin-top: 120px; }
.terms__row { flex-direction: row; height: 120px; margin: 20px 60px; align-items: center; }
.terms__text { color: #ffffff; font-size: 36px; width: 760px; -unity-text-align: middle-left; }
.terms__link { color: #8ecae6; font-size: 32px; height: 70px; margin: 0px 60px; -unity-text-align: middle-left; }
.terms__accept { height: 110px; margin: 80px 160px; border-radius: 55px; background-color: #4cc36b; color: #101828;
  font-size: 44px; -unity-text-align: middle-center; }
.ToggleOff .terms__text { color: #c0c6d0; }
.ToggleOn .terms__text { color: #4cc36b; }
.switch { width: 128px; height: 68px; }
.switch__background { flex-grow: 1; padding: 6px; background-color: #3a4256; border-radius: 34px; align-items: flex-start; }
.switch__handle { width: 56px; height: 56px; border-radius: 28px; background-color: #ffffff; }
.switched .switch__background { background-color: #4cc36b; align-items: flex-end; }
)";

// The player of the headless run: taps named elements of the screen at set times.
class ScriptedTaps : public engine::MonoBehaviour {
 public:
  struct Tap {
    double at;  // seconds after the component started
    std::string element;
  };
  std::vector<Tap> taps;

 protected:
  void Start() override { start_ = engine::Time::timeAsDouble(); }
  void Update() override {
    double now = engine::Time::timeAsDouble() - start_;
    while (next_ < taps.size() && taps[next_].at <= now) {
      const auto& tap = taps[next_++];
      auto& panel = engine::UIElements::UIRuntime::MainPanel();
      auto* e = panel.visualTree().Q(tap.element);
      if (!e) {
        Debug::LogWarning("[Player] nothing named \"" + tap.element + "\" to tap");
        continue;
      }
      Debug::Log("[Player] taps \"" + tap.element + "\"");
      panel.Click(*e);
    }
  }

 private:
  double start_ = 0;
  std::size_t next_ = 0;
};

std::string& WorldScene() {
  static std::string world;
  return world;
}

void BuildTermsScene(engine::Scene) {
  auto* go = GameObject::Create("Terms");
  auto* document = go->AddConfiguredComponent<engine::UIDocument>([](engine::UIDocument& d) {
    d.visualTreeAsset = engine::UIElements::VisualTreeAsset::FromString(kTermsMarkup);
  });
  if (auto* root = document->rootVisualElement()) root->AddStyleSheet(engine::UIElements::StyleSheet::Parse(kTermsStyle));
  std::string next = engine::SceneRegistry::Contains("Tutorial") ? "Tutorial" : WorldScene();
  go->AddConfiguredComponent<TermsUI>([&](TermsUI& t) { t._nextScene = SceneNameAutoSync::SceneInfo{"Scenes/" + next, next}; });
  go->AddConfiguredComponent<ScriptedTaps>([](ScriptedTaps& p) {
    p.taps = {{1.0, "TermsUrl"}, {1.5, "AcceptTermsToggle"}, {2.0, "AcceptPolicyToggle"}, {2.5, "AcceptBTN"}};
  });
}

// The headless run goes as fast as it can; while the analytics client waits for an
// answer, frames keep pace with real time so that the answer lands within the run.
void PaceWhileAnalyticsWaits() {
  auto analytics = Ombrel::Analytics::Analytics::Instance();
  if (!analytics || analytics->PendingRequests() == 0) return;
  std::this_thread::sleep_for(std::chrono::microseconds(16667));
}

const bool registered = ombrel::app::AddStartStep(50, "onboarding", [](ombrel::app::Context& context) {
  auto file = context.options.assets / Ombrel::kBuildSettingsFile;
  try {
    Ombrel::BuildSettings::SetCurrent(Ombrel::BuildSettings::Load(file));
  } catch (const std::exception& e) {
    Debug::LogError(std::string("[Settings] ") + e.what() + "; analytics and web links are off");
    // The environment still applies.
    Ombrel::BuildSettings::SetCurrent(
        Ombrel::BuildSettings::Parse("{}", "defaults", Ombrel::BuildSettings::ProcessEnvironment));
  }
  OmbrelUI::RegisterCustomControls();

  auto* analytics = GameObject::Create("Analytics");
  analytics->AddComponent<Ombrel::Analytics::Analytics>();
  engine::Engine::AddFrameHook(engine::FramePhase::EndOfFrame, PaceWhileAnalyticsWaits);

  WorldScene() = context.startScene;
  engine::SceneRegistry::Register("Terms", BuildTermsScene);
  context.startScene = "Terms";
});

}  // namespace

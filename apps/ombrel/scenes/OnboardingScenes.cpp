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
      <Label text="Términos y privacidad" style="height: 80px"/>
      <VisualElement name="TermPanel" class="ToggleOff" style="flex-direction: row; height: 120px">
        <Label text="Acepto los términos y condiciones" style="width: 700px"/>
        <OmbrelUI.Components.Switch name="AcceptTermsToggle" style="width: 120px; height: 60px"/>
      </VisualElement>
      <Button name="TermsUrl" text="Ver términos" style="height: 80px"/>
      <VisualElement name="PrivacyPanel" class="ToggleOff" style="flex-direction: row; height: 120px">
        <Label text="Acepto la política de privacidad" style="width: 700px"/>
        <OmbrelUI.Components.Switch name="AcceptPolicyToggle" style="width: 120px; height: 60px"/>
      </VisualElement>
      <Button name="PrivacyUrl" text="Ver privacidad" style="height: 80px"/>
      <Button name="AcceptBTN" text="Aceptar" style="height: 100px"/>
    </VisualElement>
  </OmbrelUI.SafeArea>
</UXML>)";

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
  go->AddConfiguredComponent<engine::UIDocument>([](engine::UIDocument& d) {
    d.visualTreeAsset = engine::UIElements::VisualTreeAsset::FromString(kTermsMarkup);
  });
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

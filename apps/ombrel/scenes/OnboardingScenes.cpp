// The first screens of a new player: the terms screen, then the tutorial (skipped once
// read), then the world. The build's settings are read from the assets, and the analytics client is
// created before the first scene so that it is kept across every load; the story's
// milestones are logged into its session. In the headless run the scripted player taps
// through both screens.

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <filesystem>
#include <vector>

#include "apps/ombrel/App.h"
#include "apps/ombrel/scenes/GameFlow.h"
#include "framework/analytics/Analytics.h"
#include "framework/onboarding/TermsUI.h"
#include "framework/onboarding/Tutorial.h"
#include "framework/services/BuildSettings.h"
#include "framework/ui/CustomControls.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "platform/device/Permissions.h"
#include "platform/ui/DeviceLinks.h"
#include "platform/ui/Markup.h"
#include "platform/ui/UIDocument.h"

namespace {

using engine::Debug;
using engine::GameObject;

// The terms screen's markup and style sheet, in the assets folder.
std::filesystem::path& TermsMarkupFile() {
  // Empty until the onboarding start step fills it in; the terms scene reads it only when it is
  // built, which is after that step.
  static std::filesystem::path file;
  return file;
}

// One sheet for the slides, the shared next button and the location screen. Document() parses it
// and attaches it to each document's root, so a class changed here changes on all of them.
const char* kSlideStyle = R"(
.slide { position: absolute; left: 0; right: 0; top: 0; bottom: 0; }
.slide__background { position: absolute; left: 0; right: 0; top: 0; bottom: 0; background-color: #1b2a3a; }
.slide__title { color: #f5b942; font-size: 64px; -unity-text-align: middle-center; height: 160px; margin-top: 500px; }
.slide__text { color: #ffffff; font-size: 30px; -unity-text-align: middle-center; height: 120px; margin: 0px 40px; }
.tutorial__next { position: absolute; left: 240px; right: 240px; bottom: 160px; height: 110px; border-radius: 55px;
  background-color: #f5b942; color: #101828; font-size: 44px; -unity-text-align: middle-center; }
.permission { position: absolute; left: 0; right: 0; top: 0; bottom: 0; background-color: #101828; }
.permission__text { color: #ffffff; font-size: 38px; -unity-text-align: middle-center; height: 200px; margin: 600px 80px 0px 80px; }
.permission__button { height: 110px; margin: 40px 200px; border-radius: 55px; background-color: #4cc36b; color: #101828;
  font-size: 40px; -unity-text-align: middle-center; }
)";

// Both strings are pasted unescaped into UXML attributes by BuildTutorialScene, so they must not
// contain a double quote, an ampersand or a less-than sign.
struct SlideText {
  const char* title;
  const char* text;
};
// The array order is the order of the slides. Names, sorting orders and the "slide 1 of 2" log
// lines follow from it, so a slide is added or removed here alone.
const SlideText kSlides[] = {
    {"Bienvenido a Ombrel", "Recorre el centro de la ciudad y descubre sus portales."},
    {"Encuentra a los gatos", "Usa el radar para dar con ellos y gana los encuentros."},
};

// Logs the accept button's state whenever it changes.
class AcceptWatch : public engine::MonoBehaviour {
 protected:
  // The button is looked up again each frame and a missing one is skipped, so it does not matter
  // when the document appears or goes.
  void Update() override {
    auto* accept = engine::UIElements::UIRuntime::MainPanel().visualTree().Q("AcceptBTN");
    if (!accept) return;
    int state = accept->enabledInHierarchy() ? 1 : 0;
    if (state == shown_) return;
    shown_ = state;
    Debug::Log(std::string("[Terms] accept button ") + (state ? "enabled: both toggles are on" : "disabled until both toggles are on"));
  }

 private:
  // -1 matches neither state, so the first frame that finds the button logs it, whichever state it
  // is in.
  int shown_ = -1;
};

// Without an analytics instance the event is dropped and the caller carries on.
void Track(const std::string& event) {
  if (auto analytics = Ombrel::Analytics::Analytics::Instance()) analytics->LogEvent(event);
}

// Scene events of the tutorial: the slides start unless the tutorial was read; once the
// permission step has thanked the player, the world follows.
class TutorialFlow : public engine::MonoBehaviour {
 public:
  // BuildTutorialScene sets these fields while it adds the component. A missing slides or
  // permission reference is tolerated, but without permission Update never leaves the scene.
  engine::Ref<Sliders::SlidersController> slides;
  engine::Ref<GeolocationPermission::SetGeolocationPermissions> permission;
  std::string nextScene;
  std::vector<std::pair<engine::Ref<Sliders::SliderInitializizer>, std::string>> titles;  // for the log

 protected:
  void Start() override {
    // A tutorial already read leaves at once through the same Leave() as a finished one, so
    // tutorial_completed is logged on this path too.
    if (slides && slides->AlreadyReadTutorial()) {
      Debug::Log("[Tutorial] already read");
      Leave();
      return;
    }
    if (slides) slides->StartSliders();
  }
  void Update() override {
    if (left_) return;
    LogWhatIsShown();
    if (!permission || !permission->_text) return;
    // The label's text is the signal that the permission step is over: the flow polls it and
    // compares it with kThanks, so a label that never shows exactly that text keeps the player
    // here.
    if (permission->_text->text() != GeolocationPermission::SetGeolocationPermissions::kThanks) return;
    // Takes the time once, on the first frame that shows the thanks, so that they stay readable
    // for a second: seen at 12.0 s, the world follows on the first frame at or after 13.0 s.
    if (thankedAt_ < 0) thankedAt_ = engine::Time::timeAsDouble();
    if (engine::Time::timeAsDouble() - thankedAt_ >= 1.0) {
      Debug::Log("[Tutorial] done; on to the world");
      Leave();
    }
  }

 private:
  void Leave() {
    // Set before the scene change, because Update may still run while this object lives; without
    // it the event and the change would be repeated every frame.
    left_ = true;
    Track("tutorial_completed");
    ombrel::app::ChangeScene(nextScene);
  }
  void LogWhatIsShown() {
    if (slides) {
      auto current = slides->CurrentSlider();
      // The slide is remembered by address and only compared, never dereferenced, so each change
      // of slide is logged once.
      if (current && current.Get() != shownSlide_) {
        shownSlide_ = current.Get();
        for (std::size_t i = 0; i < titles.size(); ++i)
          if (titles[i].first.Get() == shownSlide_)
            Debug::Log("[Tutorial] slide " + std::to_string(i + 1) + " of " + std::to_string(titles.size()) + ": " + titles[i].second);
      }
    }
    // The location screen starts inactive with its prompt already in the label; testing activeSelf
    // keeps that text out of the log until the screen is shown. After that, each new text is
    // logged once.
    if (permission && permission->_text && permission->_geolocationScreen && permission->_geolocationScreen->activeSelf() &&
        permission->_text->text() != shownText_) {
      shownText_ = permission->_text->text();
      Debug::Log("[Tutorial] location step: \"" + shownText_ + "\"");
    }
  }
  bool left_ = false;
  double thankedAt_ = -1;
  const void* shownSlide_ = nullptr;
  std::string shownText_;
};

// The scene that was to start before onboarding put itself in front. It serves as the destination
// when the story's world map is not in the build.
std::string& WorldScene() {
  static std::string world;
  return world;
}

void BuildTermsScene(engine::Scene) {
  auto* go = GameObject::Create("Terms");
  try {
    auto markup = engine::UIElements::VisualTreeAsset::LoadFromFile(TermsMarkupFile().string());
    go->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) { d.visualTreeAsset = markup; });
  } catch (const std::exception& e) {
    Debug::LogError(std::string("[Terms] cannot read the terms screen: ") + e.what());
  }
  // With no tutorial registered, the terms lead straight to the world.
  std::string next = engine::SceneRegistry::Contains("Tutorial") ? "Tutorial" : WorldScene();
  // Added even when the markup could not be read, in which case the object has no UIDocument.
  go->AddConfiguredComponent<TermsUI>([&](TermsUI& t) { t._nextScene = SceneNameAutoSync::SceneInfo{"Scenes/" + next, next}; });
  go->AddComponent<AcceptWatch>();
}

// Turns the raw pointer of a query into a shared one, for components that keep their elements. The
// result is null when the root is null or no element of that name and type exists; the static cast
// holds because Q<T> has already matched the type.
template <class T>
std::shared_ptr<T> Shared(engine::UIElements::VisualElement* root, const std::string& name) {
  auto* e = root ? root->Q<T>(name) : nullptr;
  return e ? std::static_pointer_cast<T>(e->SharedFromThisOrNull()) : nullptr;
}

// The order decides what covers what: slides take 1 and 2, the next button 10 and the location
// screen 20. More than nine slides would reach the button's order.
engine::UIDocument* Document(GameObject* go, const std::string& markup, float order) {
  auto* document = go->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) {
    d.visualTreeAsset = engine::UIElements::VisualTreeAsset::FromString(markup);
    d.sortingOrder = order;
  });
  if (auto* root = document->rootVisualElement()) root->AddStyleSheet(engine::UIElements::StyleSheet::Parse(kSlideStyle));
  return document;
}

void BuildTutorialScene(engine::Scene) {
  // The phone of the headless run: location on, and the player allows it when asked.
  engine::LocationService::SetEnabledByUser(true);
  // The answer is set before any component of this scene exists, so it is in place when the
  // permission is requested.
  engine::Permissions::SetAnswer(engine::Permissions::kFineLocation, engine::Permissions::Answer::Grant);

  std::vector<engine::Ref<Sliders::SliderInitializizer>> slideRefs;
  int index = 0;
  for (const auto& slide : kSlides) {
    // The index is raised before use, so the first slide is "Slide 1" with sorting order 1.
    auto* go = GameObject::Create("Slide " + std::to_string(++index));
    auto* document = Document(go,
                              std::string(R"(<UXML><VisualElement class="slide"><VisualElement name="Background" class="slide__background"/>)") +
                                  R"(<Label name="Title" class="slide__title" text=")" + slide.title + R"("/>)" +
                                  R"(<Label name="Text" class="slide__text" text=")" + slide.text + R"("/></VisualElement></UXML>)",
                              static_cast<float>(index));
    auto* root = document->rootVisualElement();
    slideRefs.push_back(go->AddConfiguredComponent<Sliders::TextSliderInitializer>([&](Sliders::TextSliderInitializer& s) {
      // The names must match those in the markup above; a mismatch gives a null element here, not
      // an error.
      s._texts = {Shared<engine::UIElements::VisualElement>(root, "Title"), Shared<engine::UIElements::VisualElement>(root, "Text")};
      s._backgrounds = {Shared<engine::UIElements::VisualElement>(root, "Background")};
      s._fadeDuration = 0.4f;
      s._container = go;
    }));
  }

  auto* screen = GameObject::Create("Geolocation screen");
  auto* screenDocument = Document(screen, R"(<UXML><VisualElement class="permission">
      <Label name="GeoText" class="permission__text" text="Ombrel necesita tu ubicación para el mapa."/>
      <Button name="GeoButton" class="permission__button" text="Permitir ubicación"/></VisualElement></UXML>)", 20);
  auto* permission = screen->AddConfiguredComponent<GeolocationPermission::SetGeolocationPermissions>(
      [&](GeolocationPermission::SetGeolocationPermissions& g) {
        g._text = Shared<engine::UIElements::Label>(screenDocument->rootVisualElement(), "GeoText");
        g._button = Shared<engine::UIElements::Button>(screenDocument->rootVisualElement(), "GeoButton");
        g._geolocationScreen = screen;
      });
  // Hidden only after its label and button have been looked up and handed to the permission
  // component.
  screen->SetActive(false);

  auto* tutorial = GameObject::Create("Tutorial");
  // The button has a document of its own, so one button serves all slides and lies above them, yet
  // below the location screen.
  auto* buttonDocument = Document(tutorial, R"(<UXML><Button name="NextButton" class="tutorial__next" text="Siguiente"/></UXML>)", 10);
  auto* controller = tutorial->AddConfiguredComponent<Sliders::SlidersController>([&](Sliders::SlidersController& c) {
    c._geolocationPermissions = permission;
    c._nextButton = Shared<engine::UIElements::Button>(buttonDocument->rootVisualElement(), "NextButton");
    c._slidersInitializers = slideRefs;
    c._secondsToWait = 1.5f;
  });
  tutorial->AddConfiguredComponent<TutorialFlow>([&](TutorialFlow& f) {
    f.slides = controller;
    f.permission = permission;
    // The story's world map when the game has one, else the demo world.
    f.nextScene = ombrel::app::StoryWorld() ? std::string("WorldMap") : WorldScene();
    // slideRefs was filled by looping over kSlides, so index i means the same slide in both.
    for (std::size_t i = 0; i < slideRefs.size(); ++i) f.titles.emplace_back(slideRefs[i], kSlides[i].title);
  });
}

// The headless run goes as fast as it can; while the analytics client waits for an
// answer, frames keep pace with real time so that the answer lands within the run.
void PaceWhileAnalyticsWaits() {
  // Runs at the end of every frame and returns at once when nothing is pending. Otherwise it
  // sleeps about a sixtieth of a second, so 120 waiting frames last at least two seconds.
  auto analytics = Ombrel::Analytics::Analytics::Instance();
  if (!analytics || analytics->PendingRequests() == 0) return;
  std::this_thread::sleep_for(std::chrono::microseconds(16667));
}

const bool registered = ombrel::app::AddStartStep(50, "onboarding", [](ombrel::app::Context& context) {
  auto file = context.options.assets / Ombrel::kBuildSettingsFile;
  try {
    // If loading throws, the handler installs defaults instead, so settings are in place before
    // the analytics component is created below.
    Ombrel::BuildSettings::SetCurrent(Ombrel::BuildSettings::Load(file));
  } catch (const std::exception& e) {
    Debug::LogError(std::string("[Settings] ") + e.what() + "; analytics and web links are off");
    // The environment still applies.
    Ombrel::BuildSettings::SetCurrent(
        Ombrel::BuildSettings::Parse("{}", "defaults", Ombrel::BuildSettings::ProcessEnvironment));
  }
  // Done before the terms markup is loaded, which happens only when that scene is built.
  OmbrelUI::RegisterCustomControls();

  auto* analytics = GameObject::Create("Analytics");
  analytics->AddComponent<Ombrel::Analytics::Analytics>();
  engine::Engine::AddFrameHook(engine::FramePhase::EndOfFrame, PaceWhileAnalyticsWaits);

  // The story's milestones, as analytics events.
  engine::SceneManager::sceneLoaded() += [](engine::Scene s, engine::LoadSceneMode) {
    // The terms screen leads to the tutorial, so the tutorial's loading stands for acceptance.
    if (s.name() == "Tutorial") Track("terms_accepted");
  };
  ombrel::app::OnCue(ombrel::app::kWorldOpen, [] { Track("world_opened"); });
  ombrel::app::OnCue(ombrel::app::kStartupComplete, [] { Track("startup_complete"); });
  ombrel::app::OnCue(ombrel::app::kFlyoverDone, [] { Track("flyover_done"); });

  // Must come before startScene is overwritten below; otherwise the world would be recorded as
  // "Terms" and onboarding would lead back to itself.
  WorldScene() = context.startScene;
  TermsMarkupFile() = context.options.assets / "ui" / "Terms" / "Terms.uxml";
  engine::SceneRegistry::Register("Terms", BuildTermsScene);
  engine::SceneRegistry::Register("Tutorial", BuildTutorialScene);
  // The boot step later saves this value as the scene to open after the download, which gives the
  // order Boot, Terms, Tutorial, world.
  context.startScene = "Terms";
});

}  // namespace

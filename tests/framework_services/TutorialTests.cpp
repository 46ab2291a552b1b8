// The tutorial slides and the location-permission step, on UI documents, the virtual
// clock and the scripted permission dialog.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "framework/onboarding/Tutorial.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Paths.h"
#include "platform/Prefs.h"
#include "tests/framework_services/DataDir.h"
#include "platform/Time.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/Permissions.h"
#include "platform/ui/DeviceLinks.h"
#include "platform/ui/Markup.h"
#include "platform/ui/UIDocument.h"

using namespace engine;
using namespace engine::UIElements;
using GeolocationPermission::SetGeolocationPermissions;
using Sliders::SlidersController;
using Sliders::TextSliderInitializer;

namespace {

// Looks up an element by type and name and turns the raw pointer from Q into a shared one, because
// the component fields filled below hold shared pointers. The static cast is sound because Q was
// already asked for a T. An element that isn't found gives null instead of a failure here, so a
// misspelt name shows up only where the pointer is used.
template <class T>
std::shared_ptr<T> Shared(VisualElement* root, const char* name) {
  auto* e = root->Q<T>(name);
  return e ? std::static_pointer_cast<T>(e->SharedFromThisOrNull()) : nullptr;
}

// The markup is assigned in the configure callback, and callers read rootVisualElement straight
// after this returns, with no frame in between.
UIDocument* Document(GameObject* go, const char* markup) {
  return go->AddConfiguredComponent<UIDocument>([&](UIDocument& d) { d.visualTreeAsset = VisualTreeAsset::FromString(markup); });
}

// Each test starts with the location service off, no scripted permission answers and a fresh data
// folder. A test that needs the service on must switch it on itself before the permission step
// runs.
class Tutorial : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Time::SetTimeScale(1);
    UIRuntime::ResetMainPanel(1080, 1920, 1.0f);
    dir_ = OmbrelTest::FreshDataDir("ombrel-tutorial-");
    Permissions::Reset();
    SystemScreens::Reset();
    LocationService::SetEnabledByUser(false);
    Device::ClearOpenedUrls();
    Device::ResetFacts();
  }
  void TearDown() override {
    Engine::Reset();
    // The "tutorial" flag is kept in the prefs, so it is cleared here; otherwise a value written
    // by one test could be read by the next.
    PlayerPrefs::DeleteAll();
    Permissions::Reset();
    Device::ResetFacts();
    std::filesystem::remove_all(dir_);
  }

  // Builds one slide whose container is its own game object. Closing the slide therefore shows up
  // as slides_[i]->gameObject() becoming inactive, which is what the tests check. The fade is in
  // seconds.
  TextSliderInitializer* Slide(int i, float fade) {
    auto* go = GameObject::Create("Slide " + std::to_string(i));
    auto* doc = Document(go, R"(<UXML><Label name="Text" text="Hola"/><Image name="Bg"/></UXML>)");
    auto* root = doc->rootVisualElement();
    return go->AddConfiguredComponent<TextSliderInitializer>([&](TextSliderInitializer& s) {
      s._texts = {Shared<Label>(root, "Text")};
      s._backgrounds = {Shared<Image>(root, "Bg")};
      s._fadeDuration = fade;
      s._container = go;
    });
  }

  // Also stores the new object in screen_, so a second call makes Status() read the newer screen.
  SetGeolocationPermissions* Permission() {
    screen_ = GameObject::Create("Geolocation screen");
    auto* doc = Document(screen_, R"(<UXML><Label name="Status"/><Button name="Ask" text="Permitir"/></UXML>)");
    auto* root = doc->rootVisualElement();
    auto* p = screen_->AddConfiguredComponent<SetGeolocationPermissions>([&](SetGeolocationPermissions& g) {
      g._text = Shared<Label>(root, "Status");
      g._button = Shared<Button>(root, "Ask");
      g._geolocationScreen = screen_;
    });
    // Hidden only after the component has been added and wired. An active screen later in a test
    // therefore proves that the permission step showed it.
    screen_->SetActive(false);
    return p;
  }

  // Slides, permission step and button are built first because the configure callback copies them
  // into the controller. slides_ is appended to and not cleared, so call this once per test:
  // Controller(3) leaves slides_[0] to slides_[2].
  SlidersController* Controller(int slides, float fade = 0.5f, float wait = 2.0f) {
    for (int i = 0; i < slides; ++i) slides_.push_back(Slide(i, fade));
    permission_ = Permission();
    auto* go = GameObject::Create("Tutorial");
    auto* doc = Document(go, R"(<UXML><Button name="Next" text="Siguiente"/></UXML>)");
    next_ = Shared<Button>(doc->rootVisualElement(), "Next");
    return go->AddConfiguredComponent<SlidersController>([&](SlidersController& c) {
      c._geolocationPermissions = permission_;
      c._nextButton = next_;
      for (auto* s : slides_) c._slidersInitializers.push_back(s);
      c._secondsToWait = wait;
    });
  }

  // Reads the label through the component on screen_, so Permission() or Controller() must have
  // run first. It works while the screen is hidden.
  std::string Status() { return screen_->GetComponent<SetGeolocationPermissions>()->_text->text(); }

  std::filesystem::path dir_;
  std::vector<TextSliderInitializer*> slides_;
  SetGeolocationPermissions* permission_ = nullptr;
  GameObject* screen_ = nullptr;
  std::shared_ptr<Button> next_;
};

}  // namespace

// With a single slide the first press is also the last one, so closing the slide, setting the
// flag, hiding the button and starting the permission step all happen within one call. No frame
// runs in this test.
TEST_F(Tutorial, OneSlideFirstPressClosesStartsThePermissionStepAndSetsTheFlag) {
  auto* c = Controller(1, 0.0f);
  EXPECT_FALSE(next_->enabledSelf());
  c->StartSliders();
  EXPECT_TRUE(next_->enabledSelf());
  // Capture starts after StartSliders, so the exact comparison below covers only what the press
  // logs.
  LogCapture log;
  c->OnClickNextButton();
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Next Button Clicked"}));
  // The default of -1 tells a missing key apart from a stored 0.
  EXPECT_EQ(PlayerPrefs::GetInt("tutorial", -1), 1);
  EXPECT_EQ(next_->style().display, DisplayStyle::None);
  EXPECT_FALSE(slides_[0]->gameObject()->activeSelf());
  EXPECT_TRUE(screen_->activeSelf());  // no service, no permission: the screen shows
}

TEST_F(Tutorial, NextButtonIsDisabledForTheWaitAfterEveryPress) {
  auto* c = Controller(3, 0.5f, 2.0f);
  c->StartSliders();
  UIRuntime::MainPanel().UpdateStylesAndLayout();
  // Clicking through the panel makes the button's enabled state count. Calling OnClickNextButton
  // directly, as other tests do, goes past it.
  UIRuntime::MainPanel().Click(*next_);
  EXPECT_EQ(c->SliderCount(), 1);
  EXPECT_FALSE(next_->enabledSelf());
  // The wait is 2 s: after 1.9 s the button is still disabled, and the further 0.2 s below brings
  // the total to 2.1 s, past the end of the wait.
  Engine::RunFor(1.9, 10);
  EXPECT_FALSE(next_->enabledSelf());
  UIRuntime::MainPanel().Click(*next_);  // ignored while disabled
  EXPECT_EQ(c->SliderCount(), 1);
  Engine::RunFor(0.2, 10);
  EXPECT_TRUE(next_->enabledSelf());
  UIRuntime::MainPanel().Click(*next_);
  EXPECT_EQ(c->SliderCount(), 2);
  EXPECT_EQ(c->CurrentSlider().Get(), slides_[2]);
}

// A fade of 1 s with frames of 0.25 s moves the opacity by 0.25 per step, and quarters are exact
// in binary, so the values carry no rounding error.
TEST_F(Tutorial, SlidesFadeFrameByFrame) {
  auto* c = Controller(2, 1.0f, 0.1f);
  auto text = slides_[0]->_texts[0];
  auto bg = slides_[0]->_backgrounds[0];
  EXPECT_FLOAT_EQ(*text->style().opacity, 0.0f);
  // This frame sets the delta that the first fade step uses. Since that step runs inside
  // StartSliders, the opacity is 0.25 before another frame has passed.
  Engine::Tick(0.25);
  c->StartSliders();  // the first step already takes this frame's delta
  EXPECT_FLOAT_EQ(*text->style().opacity, 0.25f);
  for (float expected : {0.5f, 0.75f, 1.0f}) {
    Engine::Tick(0.25);
    EXPECT_FLOAT_EQ(*text->style().opacity, expected);
    EXPECT_FLOAT_EQ(*bg->style().opacity, expected);
  }
  // One press starts both fades in the same call: the old slide goes from 1 to 0.75 while the next
  // one goes from 0 to 0.25.
  c->OnClickNextButton();
  EXPECT_FLOAT_EQ(*text->style().opacity, 0.75f);
  EXPECT_FLOAT_EQ(*slides_[1]->_texts[0]->style().opacity, 0.25f);
  Engine::RunFrames(3, 0.25);
  EXPECT_FLOAT_EQ(*text->style().opacity, 0.0f);
  EXPECT_TRUE(slides_[0]->gameObject()->activeSelf());  // the loop ends on the next frame
  Engine::Tick(0.25);
  EXPECT_FALSE(slides_[0]->gameObject()->activeSelf());
  EXPECT_TRUE(slides_[1]->gameObject()->activeSelf());
}

// No frame runs here, so both fades must finish inside the calls that start them, including the
// deactivation of the closed slide.
TEST_F(Tutorial, ZeroFadeEndsAtOnce) {
  auto* c = Controller(1, 0.0f);
  c->StartSliders();
  EXPECT_FLOAT_EQ(*slides_[0]->_texts[0]->style().opacity, 1.0f);
  c->OnClickNextButton();
  EXPECT_FLOAT_EQ(*slides_[0]->_texts[0]->style().opacity, 0.0f);
  EXPECT_FALSE(slides_[0]->gameObject()->activeSelf());
}

TEST_F(Tutorial, AlreadyReadTutorialReadsOnlyOneAsRead) {
  auto* c = Controller(1);
  EXPECT_FALSE(c->AlreadyReadTutorial());
  // The query itself writes 0 when the key is missing; with nothing stored, this read would give
  // -1.
  EXPECT_EQ(PlayerPrefs::GetInt("tutorial", -1), 0);
  // The stored 2 shows that the check is for exactly 1 and not for any nonzero value.
  for (auto [stored, read] : {std::pair{2, false}, std::pair{0, false}, std::pair{1, true}}) {
    PlayerPrefs::SetInt("tutorial", stored);
    EXPECT_EQ(c->AlreadyReadTutorial(), read) << stored;
    EXPECT_EQ(c->IsTutorialAlreadyRead(), read);
  }
}

TEST_F(Tutorial, ResetAfterTheEndShowsTheFirstSlideAndTheButtonAgain) {
  auto* c = Controller(2, 0.0f, 0.1f);
  LogCapture log;
  c->StartSliders();
  // Two direct calls in a row both count, although the 0.1 s wait has not passed: the first moves
  // to slide 1, the second ends the tutorial.
  c->OnClickNextButton();
  c->OnClickNextButton();
  ASSERT_EQ(PlayerPrefs::GetInt("tutorial"), 1);
  // Closing every slide at the end leaves the ones hidden already alone, quietly.
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Next Button Clicked", "Next Button Clicked"}));
  ASSERT_FALSE(slides_[1]->gameObject()->activeSelf());
  c->OnReset();
  EXPECT_EQ(PlayerPrefs::GetInt("tutorial"), 0);
  EXPECT_EQ(c->SliderCount(), 0);
  EXPECT_EQ(c->CurrentSlider().Get(), slides_[0]);
  EXPECT_TRUE(slides_[0]->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(*slides_[0]->_texts[0]->style().opacity, 1.0f);
  EXPECT_FALSE(slides_[1]->gameObject()->activeSelf());  // only when it becomes current
  EXPECT_EQ(next_->style().display, DisplayStyle::Flex);
}

// Service and permission are both set up before the press, so the step goes straight to the thanks
// text and leaves the screen hidden.
TEST_F(Tutorial, PermissionStepServiceOnAndGrantedThanksWithoutTheScreen) {
  LocationService::SetEnabledByUser(true);
  Permissions::Grant(Permissions::kFineLocation);
  auto* c = Controller(1, 0.0f);
  c->StartSliders();
  c->OnClickNextButton();
  EXPECT_EQ(Status(), "Thank u, it's, thats all for now!");
  EXPECT_FALSE(screen_->activeSelf());
}

TEST_F(Tutorial, PermissionStepAsksAgainAfterADenial) {
  LocationService::SetEnabledByUser(true);
  auto* c = Controller(1, 0.0f);
  c->StartSliders();
  c->OnClickNextButton();
  ASSERT_TRUE(screen_->activeSelf());
  // The answer is scripted before the click, because the dialog's reply is already reflected in
  // the status on the next line.
  Permissions::SetAnswer(Permissions::kFineLocation, Permissions::Answer::Deny);
  UIRuntime::MainPanel().UpdateStylesAndLayout();
  UIRuntime::MainPanel().Click(*permission_->_button);
  EXPECT_EQ(Status(), "Please enable location services in your device");
  Permissions::SetAnswer(Permissions::kFineLocation, Permissions::Answer::Grant);
  UIRuntime::MainPanel().Click(*permission_->_button);
  EXPECT_EQ(Status(), "Thank u, it's, thats all for now!");
  // One request for the denial and one for the grant: a denial doesn't block asking again.
  EXPECT_EQ(Permissions::Requests().size(), 2u);
  // Granted now: a press does nothing more.
  permission_->_text->setText("");
  UIRuntime::MainPanel().Click(*permission_->_button);
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(Permissions::Requests().size(), 2u);
}

TEST_F(Tutorial, PermissionStepWithTheServiceOffSendsThePlayerToTheSettings) {
  struct Case {
    RuntimePlatform platform;
    const char* text;
    std::vector<std::string> activities;
    int appSettings;  // the app's page in the system settings, asked for as its own request
  } cases[] = {
      {RuntimePlatform::Android, "Please enable location services in your device", {"android.settings.LOCATION_SOURCE_SETTINGS"}, 0},
      {RuntimePlatform::IPhonePlayer, "Please enable location services in your iPhone settings.", {}, 1},
      {RuntimePlatform::LinuxPlayer, "Please enable location services in your device", {}, 0},
  };
  for (const auto& c : cases) {
    // Each case builds its own screen, and the recorded activities, settings openings and links
    // are emptied first, so the counts below belong to one platform only.
    Engine::Reset();
    SystemScreens::Reset();
    Device::ClearOpenedUrls();
    Device::Facts().platform = c.platform;
    auto* p = Permission();
    p->CheckRequestPermission();
    EXPECT_EQ(p->_text->text(), c.text);
    EXPECT_EQ(SystemScreens::StartedActivities(), c.activities);
    EXPECT_EQ(SystemScreens::AppSettingsOpenings(), c.appSettings);
    // No link: the link opener takes web addresses only.
    EXPECT_TRUE(Device::OpenedUrls().empty());
    // With the service off, the step stops at the settings hint and doesn't ask for the
    // permission.
    EXPECT_TRUE(Permissions::Requests().empty());
  }
}

// No answer is scripted, so the request stays pending and can outlive the component that made it.
// Answering after the destruction must still count one request as answered, without reaching the
// destroyed component.
TEST_F(Tutorial, AnAnswerAfterThePermissionStepIsGoneReachesNothing) {
  LocationService::SetEnabledByUser(true);
  auto* p = Permission();
  p->CheckRequestPermission();
  ASSERT_EQ(Permissions::PendingCount(Permissions::kFineLocation), 1);
  Object::DestroyImmediate(p->gameObject());
  EXPECT_EQ(Permissions::AnswerPending(Permissions::kFineLocation, Permissions::Answer::Deny), 1);
}

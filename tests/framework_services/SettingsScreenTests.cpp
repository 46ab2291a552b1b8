// The settings window's components on a real UI document and the virtual clock.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "framework/onboarding/SettingsScreen.h"
#include "framework/ui/CustomControls.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Paths.h"
#include "platform/Prefs.h"
#include "tests/framework_services/DataDir.h"
#include "platform/device/QualitySettings.h"
#include "platform/ui/Markup.h"

using namespace engine;
using namespace engine::UIElements;
using OmbrelUI::Components::Slider;
using OmbrelUI::Components::Switch;

namespace {

// A control and its caption are tied by name: the caption of "Vibration" is the label
// "Vibration-label". "Shake" has no such label, and the tests that use it show that a missing
// caption does no harm.
const char* kSettings = R"(<UXML>
  <VisualElement name="Background">
    <Label name="Title"/>
    <Label name="Vibration-label"/>
    <OmbrelUI.Components.Switch name="Vibration"/>
    <OmbrelUI.Components.Switch name="Shake"/>
    <Label name="Music-label"/>
    <OmbrelUI.Components.Slider name="Music"/>
    <Button name="Low"/><Button name="Medium"/><Button name="High"/>
    <Button name="Exit_Button" text="X"/>
  </VisualElement></UXML>)";

const char* kHud = R"(<UXML><Button name="InitButton" text="Settings"/></UXML>)";

// Each test gets its own data directory, so stored preferences start out empty. Tests simulate a
// restart by resetting the engine and building the same components again on a new document.
class SettingsScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    UIRuntime::ResetMainPanel(1080, 1920, 1.0f);
    // The markup uses the custom Switch and Slider tags, so these types are registered before a
    // document is built from it.
    OmbrelUI::RegisterCustomControls();
    dir_ = OmbrelTest::FreshDataDir("ombrel-settings-");
    QualitySettings::Reset();
    // The fixture owns the mixer, so it survives the engine resets inside a test and can be read
    // after the components are gone.
    mixer_ = std::make_shared<AudioMixer>(std::vector<std::string>{"MusicVolume"}, 5.0f);
  }
  void TearDown() override {
    // The scene goes first, so no live component can write a preference after the store has been
    // cleared and its directory removed.
    Engine::Reset();
    PlayerPrefs::DeleteAll();
    std::filesystem::remove_all(dir_);
  }

  UIDocument* Document(const char* markup, const char* name = "Settings") {
    auto* go = GameObject::Create(name);
    return go->AddConfiguredComponent<UIDocument>([&](UIDocument& d) { d.visualTreeAsset = VisualTreeAsset::FromString(markup); });
  }

  // The key names the stored preference and the element names the switch in the markup. They are
  // separate, so a test can use a fresh key on the same control.
  UI::GenericPreferenceToggleSetting* Toggle(UIDocument* doc, const char* key, const char* element = "Vibration") {
    return doc->gameObject()->AddConfiguredComponent<UI::GenericPreferenceToggleSetting>([&](auto& t) {
      t._togglePreferenceName = std::make_shared<ReadOnlyStringAsset>(key);
      t._labelName = "Vibración";
      t._toolkitName = element;
      t._mainDocument = doc;
    });
  }

  UI::UI_VolumeSliderSetting* Volume(UIDocument* doc) {
    return doc->gameObject()->AddConfiguredComponent<UI::UI_VolumeSliderSetting>([&](auto& v) {
      v._sliderName = "Música";
      // This name finds both the slider "Music" and its caption "Music-label", while _sliderName
      // above is the text shown in that caption.
      v._labelsName = "Music";
      v._ROS_mixerExposeParamenter = std::make_shared<ReadOnlyStringAsset>("MusicVolume");
      v._minSliderValue = 0.0f;
      v._maxSliderValue = 1.0f;
      v._audioMixer = mixer_;
      v._uiDocument = doc;
    });
  }

  UI::SetUIQualityButtons* Quality(UIDocument* doc) {
    return doc->gameObject()->AddConfiguredComponent<UI::SetUIQualityButtons>([&](auto& q) {
      q._stringAsset = std::make_shared<ReadOnlyStringAsset>("Quality");
      q._mainDocument = doc;
      // The two lists run in parallel, and the position in them is the quality level: "High" is
      // shown as "Alta" and stands for level 2.
      q._toolkitLabelName = {"Low", "Medium", "High"};
      q._labelName = {"Baja", "Media", "Alta"};
    });
  }

  std::filesystem::path dir_;
  std::shared_ptr<AudioMixer> mixer_;
};

}  // namespace

TEST_F(SettingsScreen, MissingToggleKeyShowsOffAndIsCreatedWithZero) {
  auto* doc = Document(kSettings);
  auto* t = Toggle(doc, "VibrationEnable");
  Engine::Tick();
  ASSERT_NE(t->Toggle(), nullptr);
  EXPECT_FALSE(t->Toggle()->value());
  // The default of -1 separates a key that holds 0 from a key that does not exist.
  EXPECT_EQ(PlayerPrefs::GetInt("VibrationEnable", -1), 0);
  EXPECT_EQ(doc->rootVisualElement()->Q<Label>("Vibration-label")->text(), "Vibración");
  // Written to disk at once.
  PlayerPrefs::Reload();
  EXPECT_TRUE(PlayerPrefs::HasKey("VibrationEnable"));
}

TEST_F(SettingsScreen, StoredToggleIsShownAndChangesAreStored) {
  struct Case {
    int stored;
    bool shown;
  } cases[] = {{1, true}, {0, false}, {2, false}};
  for (const auto& c : cases) {
    Engine::Reset();
    PlayerPrefs::SetInt("Shake", c.stored);
    auto* doc = Document(kSettings);
    auto* t = Toggle(doc, "Shake", "Shake");
    Engine::Tick();
    EXPECT_EQ(t->Toggle()->value(), c.shown) << c.stored;
  }
  // The key was last stored as 2, so this switch starts off and setting it to true is a real
  // change that reaches the handler.
  auto* t = Toggle(Document(kSettings), "Shake", "Shake");
  Engine::Tick();
  t->Toggle()->setValue(true);
  EXPECT_EQ(PlayerPrefs::GetInt("Shake"), 1);
  t->Toggle()->setValue(false);
  // Reload reads the store from disk again, so the check fails if the change was kept in memory
  // alone.
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("Shake", -1), 0);
}

TEST_F(SettingsScreen, MissingControlFailsTheFirstFrameWithAClearError) {
  LogCapture log;
  auto* doc = Document(kSettings);
  Toggle(doc, "Key", "NoSuchToggle");
  Engine::Tick();
  EXPECT_TRUE(log.Contains("no element \"NoSuchToggle\""));
  // The absent key shows the order of work: the control is looked up first, and the default is not
  // written when that fails.
  EXPECT_FALSE(PlayerPrefs::HasKey("Key"));
}

TEST_F(SettingsScreen, AbsentVolumeShowsOneGivesZeroDecibelsAndStoresNothing) {
  auto* v = Volume(Document(kSettings));
  Engine::Tick();
  EXPECT_FLOAT_EQ(v->SliderControl()->value(), 1.0f);
  EXPECT_FLOAT_EQ(*mixer_->Get("MusicVolume"), 0.0f);
  // Unlike the toggle, which creates its key with 0, a volume that was never set is shown as full
  // and is not written back.
  EXPECT_FALSE(PlayerPrefs::HasKey("MusicVolume"));
}

TEST_F(SettingsScreen, StoredVolumesAreClampedAndAppliedInDecibels) {
  struct Case {
    float stored, shown, db;
  } cases[] = {{0.5f, 0.5f, -6.0206f}, {0.1f, 0.1f, -20.0f}, {0.0f, 0.0f, -80.0f}, {3.0f, 1.0f, 0.0f}, {-2.0f, 0.0f, -80.0f}};
  for (const auto& c : cases) {
    Engine::Reset();
    PlayerPrefs::SetFloat("MusicVolume", c.stored);
    auto* v = Volume(Document(kSettings));
    Engine::Tick();
    EXPECT_FLOAT_EQ(v->SliderControl()->value(), c.shown) << c.stored;
    EXPECT_NEAR(*mixer_->Get("MusicVolume"), c.db, 1e-3) << c.stored;
  }
}

TEST_F(SettingsScreen, MovingTheSliderStoresAndApplies) {
  auto* doc = Document(kSettings);
  auto* v = Volume(doc);
  Engine::Tick();
  EXPECT_EQ(doc->rootVisualElement()->Q<Label>("Music-label")->text(), "Música");
  v->SliderControl()->setValue(0.5f);
  PlayerPrefs::Reload();
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("MusicVolume"), 0.5f);
  EXPECT_NEAR(*mixer_->Get("MusicVolume"), -6.0206f, 1e-3);
}

TEST_F(SettingsScreen, QualityButtonsStoreTheLevelAndShowItAfterARestart) {
  auto* q = Quality(Document(kSettings));
  Engine::Tick();
  ASSERT_EQ(q->Buttons().size(), 3u);
  EXPECT_EQ(q->Buttons()[1]->text(), "Media");
  // With nothing stored, the first button is the one marked as selected.
  EXPECT_TRUE(q->Buttons()[0]->ClassListContains("OnSelectQualityButton"));
  EXPECT_TRUE(QualitySettings::Changes().empty());  // showing is not applying
  UIRuntime::MainPanel().UpdateStylesAndLayout();
  UIRuntime::MainPanel().Click(*q->Buttons()[2]);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  EXPECT_EQ(QualitySettings::Changes(), (std::vector<int>{2}));

  // Next run.
  Engine::Reset();
  // A new process would start with default quality settings, so these are reset too. The only link
  // to the previous run is the level saved in the preferences.
  QualitySettings::Reset();
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("Quality"), 2);
  auto* again = Quality(Document(kSettings));
  Engine::Tick();
  // The index matches the stored level, and just one button may carry the selected class.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(again->Buttons()[i]->ClassListContains("OnSelectQualityButton"), i == 2) << i;
  EXPECT_TRUE(QualitySettings::Changes().empty());
}

TEST_F(SettingsScreen, QualityTextsMustCoverEveryButton) {
  LogCapture log;
  auto* doc = Document(kSettings);
  doc->gameObject()->AddConfiguredComponent<UI::SetUIQualityButtons>([&](auto& q) {
    q._stringAsset = std::make_shared<ReadOnlyStringAsset>("Quality");
    q._mainDocument = doc;
    q._toolkitLabelName = {"Low", "Medium", "High"};
    // One text for three buttons. The component reports the mismatch in the log.
    q._labelName = {"Baja"};
  });
  Engine::Tick();
  EXPECT_TRUE(log.Contains("a text is needed for every quality button"));
}

TEST_F(SettingsScreen, WindowOpensAfter250MsAndTheButtonReturns600MsAfterClosing) {
  auto* hud = Document(kHud, "HUD");
  auto* window = Document(kSettings);
  auto* m = hud->gameObject()->AddConfiguredComponent<UI::UI_settingMainButton>([&](auto& b) {
    b._mainDocument = hud;
    b._settingWindowDocument = window;
  });
  Engine::Tick(0.01);
  auto* container = m->WindowContainer();
  ASSERT_NE(container, nullptr);
  EXPECT_FALSE(container->enabledSelf());

  m->OnClickMainButton();
  // The button is disabled at once, before the window appears, so a second tap cannot start
  // another opening during the delay.
  EXPECT_FALSE(m->MainButton()->enabledSelf());
  EXPECT_TRUE(m->MainButton()->ClassListContains("ButtonAnimationOut"));
  // The two runs straddle the 250 ms delay: at 0.2 s the window is still disabled, and at 0.3 s it
  // is open. The exit button sits inside the container, so it is unusable for as long as the
  // container is.
  Engine::RunFor(0.2, 100);
  EXPECT_FALSE(container->enabledSelf());
  EXPECT_FALSE(m->ExitButton()->enabledInHierarchy());
  Engine::RunFor(0.1, 100);
  EXPECT_TRUE(container->enabledSelf());
  EXPECT_TRUE(container->ClassListContains("TranslateIn"));
  EXPECT_FALSE(container->ClassListContains("TranslateOut"));

  m->OnCloseSetting();
  // Closing disables the window immediately; just the return of the main button is delayed.
  EXPECT_FALSE(container->enabledSelf());
  EXPECT_TRUE(container->ClassListContains("TranslateOut"));
  // These runs straddle the 600 ms delay in the same way, with checks at 0.55 s and 0.65 s after
  // closing.
  Engine::RunFor(0.55, 100);
  EXPECT_FALSE(m->MainButton()->enabledSelf());
  Engine::RunFor(0.1, 100);
  EXPECT_TRUE(m->MainButton()->enabledSelf());
  EXPECT_TRUE(m->MainButton()->ClassListContains("ButtonAnimationIn"));
  // The animation classes replace each other. If both stayed on the element, the two styles would
  // compete.
  EXPECT_FALSE(m->MainButton()->ClassListContains("ButtonAnimationOut"));
}

TEST_F(SettingsScreen, LabelComponentSetsItsText) {
  auto* doc = Document(kSettings);
  doc->gameObject()->AddConfiguredComponent<UI::SetUILabel>([&](auto& l) {
    l._mainDocument = doc;
    // Here the name is that of the label itself, with no "-label" added.
    l._toolkitLabelName = "Title";
    l._labelName = "Ajustes";
  });
  Engine::Tick();
  EXPECT_EQ(doc->rootVisualElement()->Q<Label>("Title")->text(), "Ajustes");
}

TEST_F(SettingsScreen, ControlsUsedAfterTheirComponentsAreGoneReachNothing) {
  // The window's document outlives the components bound to it.
  auto* doc = Document(kSettings);
  auto* hud = Document(kHud, "HUD");
  // The components live on an object of their own, so destroying it leaves both documents and
  // their controls in place.
  auto* owner = GameObject::Create("Bindings");
  owner->AddConfiguredComponent<UI::GenericPreferenceToggleSetting>([&](auto& t) {
    t._togglePreferenceName = std::make_shared<ReadOnlyStringAsset>("Vibra");
    t._toolkitName = "Vibration";
    t._mainDocument = doc;
  });
  owner->AddConfiguredComponent<UI::UI_VolumeSliderSetting>([&](auto& v) {
    v._labelsName = "Music";
    v._ROS_mixerExposeParamenter = std::make_shared<ReadOnlyStringAsset>("MusicVolume");
    v._maxSliderValue = 1.0f;
    v._audioMixer = mixer_;
    v._uiDocument = doc;
  });
  owner->AddConfiguredComponent<UI::SetUIQualityButtons>([&](auto& q) {
    q._stringAsset = std::make_shared<ReadOnlyStringAsset>("Quality");
    q._mainDocument = doc;
    q._toolkitLabelName = {"Low", "Medium", "High"};
    q._labelName = {"Baja", "Media", "Alta"};
  });
  owner->AddConfiguredComponent<UI::UI_settingMainButton>([&](auto& b) {
    b._mainDocument = hud;
    b._settingWindowDocument = doc;
  });
  // The first tick lets the components bind to the controls. Destroy takes effect with the tick
  // after it, so both ticks are needed before the controls are used.
  Engine::Tick();
  Object::Destroy(owner);
  Engine::Tick();
  // Binding has already created a toggle key and set the mixer. Clearing both means that anything
  // found later was written by a leftover handler.
  PlayerPrefs::DeleteAll();
  mixer_->ClearChanges();

  auto* root = doc->rootVisualElement();
  root->Q<Switch>("Vibration")->setValue(true);
  root->Q<Slider>("Music")->setValue(0.5f);
  UIRuntime::MainPanel().Click(*root->Q<Button>("High"));
  auto* init = hud->rootVisualElement()->Q<Button>("InitButton");
  UIRuntime::MainPanel().Click(*init);
  // One second is longer than both the 250 ms and the 600 ms delay, so a timer started by the tap
  // would have fired by the checks.
  Engine::RunFor(1.0, 100);
  EXPECT_FALSE(PlayerPrefs::HasKey("Vibra"));
  EXPECT_FALSE(PlayerPrefs::HasKey("MusicVolume"));
  EXPECT_FALSE(PlayerPrefs::HasKey("Quality"));
  EXPECT_TRUE(mixer_->changes().empty());
  // A main button handler that still worked would have disabled this button on the tap.
  EXPECT_TRUE(init->enabledSelf());
}

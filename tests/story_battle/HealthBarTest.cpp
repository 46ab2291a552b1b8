/*
 * Drives the battle health bar and its end screen on a simulated clock. A hit goes to the shield
 * first and the rest to the health, whose slider moves at once while the ease slider waits and
 * then closes in. The end of the shield is reported through an observer that the fixture listens
 * to. The end screen part switches buttons and fades images and texts, with alpha values worked
 * out frame by frame, so the expectations depend on the frame length.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "framework/services/ChangeAlpha.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "story/battle/HealthBar.h"

using Sliders::HealthBar::ButtonController;
using Sliders::HealthBar::ChangeAlphaTexts;
using Sliders::HealthBar::HealthBar;
using Sliders::HealthBar::ScreenController;

namespace {

constexpr double kFrame = 0.1;

class BattleHealthBar : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    auto* go = engine::GameObject::Create("Health");
    health = go->AddComponent<engine::UI::Slider>();
    ease = engine::GameObject::Create("Ease")->AddComponent<engine::UI::Slider>();
    shield = engine::GameObject::Create("Shield")->AddComponent<engine::UI::Slider>();
    observer = engine::GameObject::Create("End of shield")->AddComponent<Battle::Observers::BoolObserverInitialier>();
    observer->InitializeAsync().Forget();
    // Subscribes after InitializeAsync, because the module exists only from then on. Each report
    // that the shield has ended lands in the list.
    observer->MyModule()->OnReceiveData() += [this](bool v) { ends.push_back(v); };
    bar = engine::GameObject::Create("Bar")->AddConfiguredComponent<HealthBar>([&](HealthBar& b) {
      b._endShieldObserver = observer;
      b._healtSlider = health;
      b._easeSlider = ease;
      b._shieldSlider = shield;
    });
  }
  void TearDown() override { engine::Engine::Reset(); }
  // Turns the frame length into the frame rate that RunFor expects: 1 / 0.1 = 10 frames a second.
  static void Run(double seconds) { engine::Engine::RunFor(seconds, 1.0 / kFrame); }

  engine::UI::Slider *health = nullptr, *ease = nullptr, *shield = nullptr;
  Battle::Observers::BoolObserverInitialier* observer = nullptr;
  HealthBar* bar = nullptr;
  std::vector<bool> ends;
};

}  // namespace

TEST_F(BattleHealthBar, ShieldTakesTheHitFirstAndTheEaseBarFollowsAfterItsPause) {
  bar->SetMaxValue(1000);
  bar->SetShield(300);
  EXPECT_FLOAT_EQ(shield->maxValue(), 300.0f);
  // 300 - 200 leaves a shield of 100. The health is untouched, so the ease bar has nothing to
  // follow even after a second.
  bar->OnReceiveValue(200);
  EXPECT_EQ(bar->CurrentShield(), 100);
  EXPECT_FLOAT_EQ(shield->value(), 100.0f);
  EXPECT_EQ(bar->CurrentHealth(), 1000);
  EXPECT_TRUE(ends.empty());
  Run(1.0);
  EXPECT_FLOAT_EQ(ease->value(), 1000.0f);

  // The remaining shield of 100 absorbs its part and the health falls from 1000 to 850.
  bar->OnReceiveValue(250);  // 150 beyond the shield
  EXPECT_EQ(ends, std::vector<bool>{true});
  EXPECT_FLOAT_EQ(shield->value(), 0.0f);
  EXPECT_EQ(bar->CurrentShield(), 0);
  EXPECT_EQ(bar->CurrentHealth(), 850);
  EXPECT_FLOAT_EQ(health->value(), 850.0f);
  Run(0.35);
  EXPECT_FLOAT_EQ(ease->value(), 1000.0f);  // still pausing
  // 0.65 s after the hit the pause is over, and the ease bar lies between the old and the new
  // health.
  Run(0.3);
  EXPECT_LT(ease->value(), 1000.0f);
  EXPECT_GT(ease->value(), 850.0f);
  const float early = ease->value();
  Run(1.0);
  EXPECT_LT(ease->value(), early);  // keeps closing in, frame by frame
}

TEST_F(BattleHealthBar, ANewerHitMakesTheOlderEaseJumpToItsTarget) {
  bar->SetMaxValue(1000);
  bar->OnReceiveValue(100);  // no shield: the end is reported too
  EXPECT_EQ(ends, std::vector<bool>{true});
  EXPECT_EQ(bar->CurrentHealth(), 900);
  Run(1.0);
  const float moving = ease->value();
  EXPECT_LT(moving, 1000.0f);
  EXPECT_GT(moving, 900.0f);
  // Health is now 800, yet the ease bar first lands on 900, the older hit's target, and only then
  // begins its own pause.
  bar->OnReceiveValue(100);
  engine::Engine::Tick(kFrame);
  EXPECT_FLOAT_EQ(ease->value(), 900.0f);  // the older one ends on its own target
  Run(0.3);
  EXPECT_FLOAT_EQ(ease->value(), 900.0f);  // the newer one still pauses
  Run(0.5);
  EXPECT_LT(ease->value(), 900.0f);
}

TEST_F(BattleHealthBar, LethalHitAndHealing) {
  bar->SetMaxValue(100);
  bar->SetShield(20);
  bar->OnReceiveValue(-50);  // healing
  // The stored health may exceed the maximum, 100 + 50 = 150; only the slider is capped.
  EXPECT_EQ(bar->CurrentHealth(), 150);
  EXPECT_FLOAT_EQ(health->value(), 100.0f);  // the bar's maximum holds it
  EXPECT_TRUE(ends.empty());
  // Health and shield together are 170, less than 500, so both drop to 0 instead of going
  // negative.
  bar->OnReceiveValue(500);
  EXPECT_EQ(bar->CurrentHealth(), 0);
  EXPECT_EQ(bar->CurrentShield(), 0);
  EXPECT_FLOAT_EQ(health->value(), 0.0f);
  EXPECT_FLOAT_EQ(shield->value(), 0.0f);
  EXPECT_EQ(ends, std::vector<bool>{true});
  Run(2.0);
  EXPECT_LT(ease->value(), 100.0f);  // heading for the empty health
}

TEST_F(BattleHealthBar, ValuesAtTheEndsOfTheRangeDoNotWrap) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  bar->SetMaxValue(kMax);
  bar->SetShield(std::numeric_limits<std::int32_t>::max());
  // The smallest 64-bit value has no positive counterpart, so simply negating it would overflow.
  bar->OnReceiveValue(kMin);  // the largest heal saturates
  EXPECT_EQ(bar->CurrentHealth(), kMax);
  // Health plus shield is more than 64 bits can hold, so the lethal check cannot just add them.
  // The shield takes 2147483647 of the hit, which leaves exactly that much health.
  bar->OnReceiveValue(kMax);  // health + shield - damage stays positive: not lethal
  EXPECT_EQ(bar->CurrentShield(), 0);
  EXPECT_EQ(bar->CurrentHealth(), std::numeric_limits<std::int32_t>::max());
  bar->OnReceiveValue(kMax);  // lethal
  EXPECT_EQ(bar->CurrentHealth(), 0);
  bar->SetMaxValue(10);
  // This one can be negated, but adding the result to 10 would overflow, so the sum must stop at
  // the maximum.
  bar->OnReceiveValue(kMin + 1);
  EXPECT_EQ(bar->CurrentHealth(), kMax);
}

TEST_F(BattleHealthBar, DestroyedBarEndsItsEase) {
  bar->SetMaxValue(1000);
  bar->OnReceiveValue(500);
  // The ease slider sits on its own object and survives the bar. It stays at 1000 because the
  // pending ease must end without touching it.
  engine::Object::Destroy(bar->gameObject());
  Run(3.0);
  EXPECT_FLOAT_EQ(ease->value(), 1000.0f);
}

namespace {

// Builds the parts that the end screen tests share. Each image sits on the same object as its
// button, so a controller can find it there.
struct EndScreen {
  engine::UI::Button *retry, *back;
  engine::UI::Image *retryImage, *backImage;
  engine::UI::Text* label;
  Utilities::ChangeAlpha* images;
  ChangeAlphaTexts* texts;

  EndScreen() {
    retry = engine::GameObject::Create("Retry")->AddComponent<engine::UI::Button>();
    retryImage = retry->gameObject()->AddComponent<engine::UI::Image>();
    back = engine::GameObject::Create("Back")->AddComponent<engine::UI::Button>();
    backImage = back->gameObject()->AddComponent<engine::UI::Image>();
    label = engine::GameObject::Create("Label")->AddComponent<engine::UI::Text>();
    // Unequal colour parts make it visible if a fade changes more than the alpha.
    label->color = engine::Color(0.1f, 0.2f, 0.3f, 1.0f);
    images = engine::GameObject::Create("Images")->AddConfiguredComponent<Utilities::ChangeAlpha>(
        [&](Utilities::ChangeAlpha& c) {
          c._images = {retryImage, backImage};
          c._duration = 1.0f;
        });
    texts = engine::GameObject::Create("Texts")->AddConfiguredComponent<ChangeAlphaTexts>(
        [&](ChangeAlphaTexts& c) { c._texts = {label}; });
  }
};

}  // namespace

TEST_F(BattleHealthBar, EndScreenTurnsButtonsAndFadesImagesAndTextsOnTheClock) {
  EndScreen s;
  auto* screen = engine::GameObject::Create("Screen")->AddConfiguredComponent<ScreenController>([&](ScreenController& c) {
    c._changeAlphaImage = s.images;
    c._changeAlphaTexts = s.texts;
    c._retryButton = s.retry;
    c._returnToMap = s.back;
  });
  engine::Engine::Tick(kFrame);
  // The fade takes its first step within this call, 0.1 s of a 1 s fade, so alpha is 0.9 before
  // another frame runs.
  screen->OnRestart();
  EXPECT_FALSE(s.retry->interactable);
  EXPECT_FALSE(s.back->interactable);
  EXPECT_FALSE(s.retryImage->raycastTarget);
  EXPECT_FALSE(s.backImage->raycastTarget);
  EXPECT_NEAR(s.backImage->color.a, 0.9f, 1e-5);
  EXPECT_NEAR(s.label->color.a, 0.9f, 1e-5);
  Run(2.0);
  EXPECT_FLOAT_EQ(s.retryImage->color.a, 0.0f);
  EXPECT_EQ(s.label->color, engine::Color(0.1f, 0.2f, 0.3f, 0.0f));  // only the alpha moves

  screen->OnStartEndScreen();
  EXPECT_TRUE(s.retry->interactable);
  EXPECT_TRUE(s.backImage->raycastTarget);
  // One step at the start and five frames make 6 * 0.1 = 0.6.
  Run(0.5);
  EXPECT_NEAR(s.retryImage->color.a, 0.6f, 1e-5);
  EXPECT_NEAR(s.label->color.a, 0.6f, 1e-5);
  Run(1.0);
  EXPECT_FLOAT_EQ(s.label->color.a, 1.0f);

  // Only the retry button is assigned, so the back button must stay as it is, although the shared
  // fade still covers both images.
  auto* retryOnly = engine::GameObject::Create("Retry only")->AddConfiguredComponent<ButtonController>(
      [&](ButtonController& c) {
        c._changeAlphaImage = s.images;
        c._retryButton = s.retry;
      });
  retryOnly->FadeOn();  // turns the button off
  EXPECT_FALSE(s.retry->interactable);
  EXPECT_TRUE(s.back->interactable);
  Run(2.0);
  EXPECT_FLOAT_EQ(s.retryImage->color.a, 0.0f);
  retryOnly->FadeOff();
  EXPECT_TRUE(s.retry->interactable);
  EXPECT_TRUE(s.retryImage->raycastTarget);
}

TEST_F(BattleHealthBar, SecondTextFadeStartsFromItsOwnStartAlpha) {
  EndScreen s;
  engine::Engine::Tick(kFrame);
  s.texts->FadeAll(true);
  // The first step and three frames give an alpha of 0.4, a fade stopped midway.
  Run(0.3);
  const float stopped = s.label->color.a;
  EXPECT_NEAR(stopped, 0.4f, 1e-5);
  s.texts->FadeAll(false);
  EXPECT_NEAR(s.label->color.a, 0.9f, 1e-5);  // from 1, not from where the first stopped
  Run(2.0);
  EXPECT_FLOAT_EQ(s.label->color.a, 0.0f);  // the first fade did not come back
  // With no duration the fade reaches its end value inside the call, without needing a frame.
  s.texts->duration = 0.0f;
  s.texts->FadeAll(true);
  EXPECT_FLOAT_EQ(s.label->color.a, 1.0f);
}

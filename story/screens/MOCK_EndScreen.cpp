/*
 * Switches on the end screen's document, connects its four buttons and restarts the game on
 * request. EnableEndScreen starts the Enable coroutine, which waits for the document, finds the
 * buttons by name and marks the screen as wired once all are connected. Three buttons open the
 * stored links; the fourth resets the progress and loads the first scene.
 */
#include "story/screens/MOCK_EndScreen.h"

#include "framework/services/BuildSettings.h"
#include "framework/ui/SafeArea.h"
#include "platform/Debug.h"
#include "platform/SceneBuildList.h"
#include "platform/ui/UIDocument.h"
#include "story/partner/MOCK_VelmoraObserver.h"
#include "story/save/VelmoraSave.h"
#include "story/screens/WebLinks.h"

using engine::Debug;
using engine::UIElements::Button;

MOCK_EndScreen::MOCK_EndScreen() {
  const auto& settings = Ombrel::BuildSettings::Current();
  discordUrl = settings.Link(kCommunityLink);
  velmoraUrl = settings.Link(kPartnerLink);
  feedbackUrl = settings.Link(kFeedbackLink);
}

void MOCK_EndScreen::EnableEndScreen() {
  if (!isActiveAndEnabled()) {
    Debug::LogError("[MOCK_EndScreen] the end screen's object is not active");
    return;
  }
  StartCoroutine(Enable());
}

engine::Task<void> MOCK_EndScreen::Enable() {
  auto* doc = GetComponent<engine::UIDocument>();
  if (!doc) {
    Debug::LogError("[MOCK_EndScreen] no UI document on " + gameObject()->name());
    co_return;
  }
  doc->SetEnabled(true);
  // The element tree is read only after two frames have passed since the document was switched on.
  co_await engine::NextFrame();
  co_await engine::NextFrame();
  auto* root = doc->rootVisualElement();
  auto* safeArea = root ? root->Q<OmbrelUI::SafeArea>() : nullptr;
  if (!safeArea) {
    Debug::LogError("[MOCK_EndScreen] no SafeArea in the end screen's document");
    co_return;
  }
  struct Wiring {
    const char* name;
    std::function<void()> action;
  };
  const Wiring buttons[] = {
      {"Discord-Button", [this] { WebLinks::Open(discordUrl); }},
      {"Velmora-Button", [this] { WebLinks::Open(velmoraUrl); }},
      {"Feedback-Button", [this] { WebLinks::Open(feedbackUrl); }},
      {"PlayAgain-Button", [this] { PlayAgain(); }},
  };
  // The actions capture a plain this, so each click first checks this reference and does nothing
  // once the screen is gone.
  engine::Ref<MOCK_EndScreen> self(this);
  for (const auto& b : buttons) {
    auto* button = safeArea->Q<Button>(b.name);
    if (!button) {
      Debug::LogError(std::string("[MOCK_EndScreen] button '") + b.name + "' not found");
      // Buttons connected before the missing one keep working, but Wired stays false.
      co_return;
    }
    // Copied because the buttons array ends with this coroutine, while the click handlers live on.
    auto action = b.action;
    button->clicked.Add([self, action] {
      if (self) action();
    });
  }
  _wired = true;
}

void MOCK_EndScreen::PlayAgain() {
  // Listeners run first and can still see the old progress.
  OnPlayAgain.Invoke();
  // A new game: otherwise the restored story would open this screen again at once.
  if (auto* observer = _observer.Get())
    observer->StartNewGame();
  else
    VelmoraSaveManager::DeleteSaveData();
  engine::SceneBuildList::LoadSceneAsync(0, engine::LoadSceneMode::Single);
}

/*
 * Finds the encounter's elements in the UI document at construction, then shows, hides and fills
 * them as the encounter calls in. The pop counters kept here feed the score and combo texts, while
 * the tier and the reward amount are handed in by the caller. Button clicks leave through
 * replaceable callbacks. The audio half subscribes to the encounter's events in Start and undoes
 * that in OnDestroy; between start and end of an encounter a coroutine plays the creature's calls.
 */
#include "story/encounter/BubbleEncounterUI.h"

#include <fmt/format.h>

#include "framework/ui/SafeArea.h"
#include "framework/ui/UIElementsUtilities.h"
#include "platform/Debug.h"
#include "platform/Random.h"
#include "story/encounter/BubbleWildEncounter.h"

namespace WildEncounters {

using namespace engine::UIElements;

// A null document or missing root leaves _root null. Later calls then skip the view through
// Ready(), but pops are still counted.
BubbleEncounterUI::BubbleEncounterUI(engine::UIDocument* document) : _document(document) {
  VisualElement* top = document ? document->rootVisualElement() : nullptr;
  if (top) {
    _root = top->Q<OmbrelUI::SafeArea>();
    if (!_root) _root = top->Q("SafeArea");
  }
  if (!_root) {
    engine::Debug::LogError("[BubbleEncounterUI] The \"SafeArea\" element was not found");
    return;
  }
  _gameUI = _root->Q("GameUI");
  _rewardPanel = _root->Q("Reward");
  _backgroundResult = _rewardPanel ? _rewardPanel->Q("Background-Result") : nullptr;
  _tierLabel = _root->Q<Label>("Tier");
  _scoreLabel = _root->Q<Label>("Score");
  _comboLabel = _root->Q<Label>("Combo");
  _sapLabel = _root->Q<Label>("SapQuantity");
  _returnButton = _root->Q<Button>("ReturnToWorld");
  _quitButton = _root->Q<Button>("QuitButton");
  // The handler reads the ForceQuit member when the click happens, so a callback assigned after
  // construction is the one that runs. The same holds for OnRewardConfirmed below.
  if (_quitButton)
    _quitButton->clicked.Add([this] {
      Show(_rewardPanel, false);
      ForceQuit();
      HideAllUI();
    });
  if (_returnButton)
    _returnButton->clicked.Add([this] {
      Show(_rewardPanel, false);
      OnRewardConfirmed();
      HideAllUI();
    });
  ResetUI();
}

void BubbleEncounterUI::Show(VisualElement* e, bool shown) {
  if (Ready() && e) UIElementsUtilities::Display(*e, shown);
}

// Clears texts and visibility but not the counters; Restart zeroes those first. It also hides the
// quit button, so ShowGameUI has to come after it, not before.
void BubbleEncounterUI::ResetUI() {
  if (!Ready()) return;
  if (_tierLabel) _tierLabel->setText("");
  if (_scoreLabel) _scoreLabel->setText("");
  if (_comboLabel) _comboLabel->setText("");
  Show(_gameUI, true);
  Show(_rewardPanel, false);
  Show(_quitButton, false);
}

void BubbleEncounterUI::ShowGameUI() {
  // HideAllUI hides the root as well, so showing only the children would not bring the view back.
  Show(_root, true);
  Show(_gameUI, true);
  Show(_rewardPanel, false);
  Show(_quitButton, true);
}

void BubbleEncounterUI::HideAllUI() {
  Show(_root, false);
  Show(_gameUI, false);
  Show(_rewardPanel, false);
  Show(_quitButton, false);
}

void BubbleEncounterUI::HideQuitButton() { Show(_quitButton, false); }

void BubbleEncounterUI::Restart() {
  _bubblesPopped = 0;
  _bombsPopped = 0;
  _combo = 0;
  ResetUI();
}

void BubbleEncounterUI::BubblePop() {
  engine::Debug::Log("[BubbleEncounterUI] BubblePop called.");
  ++_bubblesPopped;
  ++_combo;
  UpdateScoreDisplay();
}

void BubbleEncounterUI::BombPop() {
  engine::Debug::Log("[BubbleEncounterUI] BombPop called.");
  ++_bombsPopped;
  _combo = 0;
  UpdateScoreDisplay();
}

void BubbleEncounterUI::UpdateScoreDisplay() {
  if (!Ready()) return;
  // The number comes from this class's own counters, not from ScoreHandle, and can go below zero:
  // 2 bubbles and 3 bombs give "Score: -1".
  if (_scoreLabel) _scoreLabel->setText(fmt::format("Score: {0}", _bubblesPopped - _bombsPopped));
  // A single pop shows no combo; the second in a row shows "x2". A bomb sets the combo to 0, which
  // empties the text.
  if (_comboLabel) _comboLabel->setText(_combo > 1 ? fmt::format("x{0}", _combo) : std::string());
}

void BubbleEncounterUI::ChangeTierUI(const ScoreTier& tier) {
  engine::Debug::Log("[BubbleEncounterUI] ChangeTierUI called.");
  if (!Ready()) return;
  if (_tierLabel) {
    _tierLabel->setText(tier.tierName);
    _tierLabel->style().color = tier.tierColor;
  }
  if (_backgroundResult) {
    // Without this the class of an earlier tier would stay next to the new one. It drops every
    // class on the element, so lasting styles can't rely on a class set here.
    _backgroundResult->ClearClassList();
    _backgroundResult->AddToClassList(OmbrelApi::MemberName(tier.performance));
  }
}

void BubbleEncounterUI::RequestReward(int sapGain) {
  if (!Ready()) return;
  Show(_gameUI, false);
  Show(_rewardPanel, true);
  if (_sapLabel) _sapLabel->setText(fmt::format("+{0}", sapGain));
}

void BubbleEncounterUI::Dispose() { OnRewardConfirmed = nullptr; }

// ---- WildEncounterAudio ----

void WildEncounterAudio::PlaySfx(const Audios::AudioClipInfo& info) {
  // The manager is looked up on each call; with none present, the sound is skipped.
  if (auto* m = engine::Object::FindObjectOfType<Audios::AudioManager>()) m->PlaySFX(info);
}

void WildEncounterAudio::PlayMusic(const Audios::AudioClipInfo& info) {
  if (auto* m = engine::Object::FindObjectOfType<Audios::AudioManager>()) m->PlayMusic(info);
}

void WildEncounterAudio::Start() {
  auto* encounter = GetComponent<BubbleWildEncounter>();
  _bubbleWildEncounter = encounter;
  if (!encounter) return;
  // The handlers capture copies of these clips, so changing the fields after Start doesn't change
  // what is played.
  auto bomb = _bombPopSound, bubble = _bubblePopSound, music = _music;
  auto listen = [this](engine::Event<>& e, engine::Action<> a) {
    e.Add(a);
    engine::Ref<BubbleWildEncounter> owner = _bubbleWildEncounter;
    // The event is a member of the encounter, held by reference, so it may be touched only while
    // the owner still exists.
    _unsubscribe.push_back([owner, &e, a] {
      if (owner) e.Remove(a);
    });
  };
  listen(encounter->bombPop, [bomb] { PlaySfx(bomb); });
  listen(encounter->bubblePop, [bubble] { PlaySfx(bubble); });
  listen(encounter->OnEncounterStart, [this, music] {
    PlayMusic(music);
    ManageWildEncounterSound();
  });
  listen(encounter->OnEncounterEnd, engine::Action<>(this, &WildEncounterAudio::EncounterEnd));
  listen(encounter->OnForceQuit, engine::Action<>(this, &WildEncounterAudio::EncounterEnd));
}

void WildEncounterAudio::OnDestroy() {
  for (auto& u : _unsubscribe) u();
  _unsubscribe.clear();
}

void WildEncounterAudio::EncounterEnd() {
  if (auto* m = engine::Object::FindObjectOfType<Audios::AudioManager>()) m->ReturnToDefaultMusic();
  // This doesn't end the routine at once: CatSounds sees the flag only after its current wait, up
  // to six seconds later. An encounter starting in that gap would set the flag again and keep the
  // old loop alive, which is why ManageWildEncounterSound stops it first.
  _onEncounter = false;
}

void WildEncounterAudio::ManageWildEncounterSound() {
  // One routine at a time: a restart replaces the one still waiting from the last encounter.
  StopCoroutine(_catRoutine);
  _catRoutine = StartCoroutine(CatSounds());
}

int WildEncounterAudio::RunningCatRoutines() const { return _catRoutine.IsDone() ? 0 : 1; }

engine::Task<void> WildEncounterAudio::CatSounds() {
  _onEncounter = true;
  while (_onEncounter) {
    // The wait follows the sound, so the first call is heard right at the start. With no clips the
    // loop just keeps waiting silently.
    float wait = engine::Random::Range(3.0f, 6.0f);
    if (!_catSounds.empty())
      PlaySfx(_catSounds[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(_catSounds.size())))]);
    co_await engine::WaitSeconds(wait);
  }
}

}  // namespace WildEncounters

/*
 * Declares the two outward sides of an encounter: a view that counts pops and drives the UI
 * elements, and a component that plays its sounds. The encounter owns the view and calls it
 * directly or through events, and the view answers through two callbacks. The audio component
 * instead finds the encounter itself and subscribes to its events.
 */
#pragma once
// The encounter's view over its UI document (score, combo, tier, reward and quit button)
// and its sounds (pops, music, the creature's calls).

#include <functional>
#include <vector>

#include "framework/services/AudioManager.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UIDocument.h"
#include "story/encounter/ScoreHandle.h"

namespace WildEncounters {

class BubbleWildEncounter;

class BubbleEncounterUI {
 public:
  explicit BubbleEncounterUI(engine::UIDocument* document);

  // The empty defaults make a click harmless before the encounter has set its own callbacks;
  // calling an empty std::function would throw.
  std::function<void()> OnRewardConfirmed = [] {};
  std::function<void()> ForceQuit = [] {};

  void ResetUI();
  void ShowGameUI();
  void HideAllUI();
  void HideQuitButton();
  void Restart();
  void BubblePop();
  void BombPop();
  void UpdateScoreDisplay();
  void ChangeTierUI(const ScoreTier& tier);
  void RequestReward(int sapGain);
  void Dispose();

  int bubblesPopped() const { return _bubblesPopped; }
  int bombsPopped() const { return _bombsPopped; }
  int combo() const { return _combo; }

 private:
  // Methods check this before they touch an element, because the raw pointers below belong to the
  // document's tree and are not owned here.
  bool Ready() const { return _document && _root; }
  void Show(engine::UIElements::VisualElement* e, bool shown);

  engine::Ref<engine::UIDocument> _document;
  engine::UIElements::VisualElement* _root = nullptr;
  engine::UIElements::VisualElement* _gameUI = nullptr;
  engine::UIElements::VisualElement* _rewardPanel = nullptr;
  engine::UIElements::VisualElement* _backgroundResult = nullptr;
  engine::UIElements::Label* _tierLabel = nullptr;
  engine::UIElements::Label* _scoreLabel = nullptr;
  engine::UIElements::Label* _comboLabel = nullptr;
  engine::UIElements::Label* _sapLabel = nullptr;
  engine::UIElements::Button* _returnButton = nullptr;
  engine::UIElements::Button* _quitButton = nullptr;
  // _combo counts bubbles popped in a row since the last bomb or restart.
  int _bubblesPopped = 0, _bombsPopped = 0, _combo = 0;
};

// Has to sit on the same object as the BubbleWildEncounter, since Start finds it with GetComponent
// and subscribes to nothing without it.
class WildEncounterAudio : public engine::MonoBehaviour {
 public:
  Audios::AudioClipInfo _bubblePopSound, _bombPopSound, _music;
  std::vector<Audios::AudioClipInfo> _catSounds;

  void EncounterEnd();
  void ManageWildEncounterSound();
  bool OnEncounter() const { return _onEncounter; }
  // How many cat-sound routines are running (at most one).
  int RunningCatRoutines() const;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Task<void> CatSounds();
  static void PlaySfx(const Audios::AudioClipInfo& info);
  static void PlayMusic(const Audios::AudioClipInfo& info);

  engine::Ref<BubbleWildEncounter> _bubbleWildEncounter;
  // Set when CatSounds begins and cleared by EncounterEnd; it is the loop's only exit condition.
  bool _onEncounter = false;
  engine::Coroutine _catRoutine;
  // One undo step per subscription, run and emptied in OnDestroy.
  std::vector<std::function<void()>> _unsubscribe;
};

}  // namespace WildEncounters

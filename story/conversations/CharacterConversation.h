#pragma once
// Characters on the world map that talk: each plays the next graph of its list when tapped or
// asked, cuts to its own camera for 2 s first, animates on every sentence and tells its
// listeners when the talk is over. The manager remembers which special dialogues were shown
// and plays the encounter tutorial once; the view binding puts a runner on the conversation view.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/anim/Animator.h"
#include "platform/camera/CameraRig.h"
#include "platform/camera/ColliderTaps.h"
#include "platform/physics/Colliders.h"
#include "story/dialog/DialogBehaviour.h"
#include "story/dialog/DialogSystemUI.h"

namespace Character_Conversations {

enum class CharacterNpc { Sky = 0, Viki = 1, Kai = 2 };

class CharacterConversation : public engine::MonoBehaviour, public engine::TapMessages {
 public:
  static constexpr double kCameraSeconds = 2.0;

  CharacterNpc _npcType = CharacterNpc::Sky;
  engine::Ref<Tellweave::DialogBehaviour> _behaviour;
  engine::Ref<engine::Animator> _npcAnimator;
  std::vector<Tellweave::DialogNodeGraphPtr> _dialogs;
  // The conversation camera: an object with a virtual camera of the map's rig, switched on
  // for the talk. While on it is the live camera: it goes above the map's cameras (the orbit
  // camera stands at 20 once a focus has been released) and gets its own priority back after.
  engine::Ref<engine::GameObject> VCam;
  engine::Ref<engine::Collider> _collider;

  engine::Event<> OnDialogStarted;
  engine::Event<> OnDialogFinished;

  CharacterNpc NpcType() const { return _npcType; }
  // The id of the current or last graph; empty without one.
  std::string CurrentDialogId() const { return _data ? _data->id : std::string(); }
  const Tellweave::DialogNodeGraphPtr& CurrentDialog() const { return _data; }
  int CurrentDialogIndex() const { return _currentDialogIndex; }
  bool InCameraPhase() const { return _cameraPhase; }
  // The virtual camera on VCam or below it; nullptr without one.
  engine::VirtualCamera* ConversationCamera() const;

  void StartDialog();
  void SetDialogData(const Tellweave::DialogNodeGraphPtr& graph) { _data = graph; }
  void SetDialogData(std::vector<Tellweave::DialogNodeGraphPtr> graphs);
  void DisplayNPC(bool show);

  void OnMouseUpAsButton() override { StartDialog(); }

 protected:
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void BeginConversation();
  engine::Task<void> Conversation(Tellweave::DialogNodeGraphPtr graph);
  void OnSentenceStarted();
  void OnRunnerFinished() { OnDialogFinished.Invoke(); }
  void SwitchCameraOn();
  void SwitchCameraOff();
  engine::GameObject* CharacterObject() const;

  Tellweave::DialogNodeGraphPtr _data;
  int _currentDialogIndex = 0;
  bool _cameraPhase = false;
  engine::Ref<engine::VirtualCamera> _liftedCamera;  // its priority raised for the talk
  int _authoredPriority = 0;
  bool _wired = false;
};

// Switches a character off once it is out of sight after its talk, or after a frame limit.
class AutoDisableWhenInvisible : public engine::MonoBehaviour {
 public:
  engine::GameObject* objToDisable = nullptr;
  // Whether the watched renderer is seen by any camera.
  std::function<bool()> targetRendererVisible;
  float maxWaitFrames = 600;
  engine::Event<> OnTurnedOff;

  void BeginCheck();
  void CancelDisable();
  bool Watching() const { return _checkRoutine && !_checkRoutine->IsDone(); }

 private:
  engine::Task<void> Watch();
  std::optional<engine::Coroutine> _checkRoutine;
};

// What the manager needs of the bubble encounter: its start and reward events, its
// difficulty and its interaction gate.
class EncounterHooks {
 public:
  virtual ~EncounterHooks() = default;
  engine::Event<> OnEncounterStart;
  engine::Event<> OnRewardClaim;
  virtual int DifficultyWildEncounter() const = 0;  // 0 Easy, 1 Normal, 2 Hard
  virtual void CanInteract(bool value) = 0;
};

class NpcManager : public engine::MonoBehaviour {
 public:
  Tellweave::DialogNodeGraphPtr _energyCollection;
  Tellweave::DialogNodeGraphPtr _skillPanel;
  Tellweave::DialogNodeGraphPtr _VelmoraReward;
  Tellweave::DialogNodeGraphPtr _wildEncounterTuto;
  std::vector<engine::Ref<CharacterConversation>> _npcs;
  engine::Ref<CharacterConversation> _selectedNpc;
  engine::Transform* _player = nullptr;
  EncounterHooks* _bubbleWildEncounter = nullptr;
  engine::Event<> OnWildEncounterTutorialEnd;
  int CatAmount = 0;
  int CatObjectiveAmount = 5;

  void StartVelmoraReward();
  // The character the story is on.
  void SetSelectedNpc(CharacterConversation* npc) { _selectedNpc = npc; }
  static bool WasShown(const std::string& graphId);
  CharacterConversation* GetNpcByType(int type) const;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void MarkShown(CharacterConversation* finished);
  void StartTutorial();
  void EndTutorial();
  engine::Task<void> TutorialEnd();
  engine::Task<void> BringToPlayer(CharacterConversation* npc, Tellweave::DialogNodeGraphPtr graph);
  void OnCatCounted();

  engine::Ref<CharacterConversation> _tutorialNpc;
  bool _tutorialSubscribed = false;
  bool _catCountSubscribed = false;
};

// Puts a runner on the conversation view: runner events into the view, taps into a skip and
// the continue signal; the view shows when the runner's dialogue starts.
class DialogDisplayerUI : public engine::MonoBehaviour {
 public:
  DialogSystemUI dialogUI;

  void ShowUI() { dialogUI.ShowUI(); }
  void HideUI() { dialogUI.HideUI(); }
  Tellweave::DialogBehaviour* Runner() const { return _dialogBehaviour.Get(); }

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Subscribe(bool on);
  engine::Ref<Tellweave::DialogBehaviour> _dialogBehaviour;
  std::uint64_t _nextTag = 1;
  bool _started = false;
  bool _subscribed = false;
  std::vector<std::function<void()>> _unsubscribe;
};

}  // namespace Character_Conversations

#pragma once
// The partner story: the intro and five landmark steps (Wheel, Dome, Art, Merlion, MarinaBay).
// Each step: the step's portal is claimed, its character talks under a landmark shot, the
// player is moved near the portal and a cat goes on the radar, the encounter with the cat is
// won, the character (moved) gives its closing talk, the step's quest completes, progress is
// saved and the next quest and portal open. Progress is restored when the world map starts.
//
// Every handler the controller puts on longer-lived objects (the avatar, the quest manager's
// class-wide claim event, portals, characters, the encounter) is taken off again when it is
// destroyed, so a reloaded scene never counts anything twice.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Task.h"
#include "platform/Transform.h"
#include "story/conversations/CharacterConversation.h"
#include "story/dialog/DialogGraph.h"
#include "story/encounter/BubbleWildEncounter.h"
#include "story/partner/StoryRadar.h"
#include "story/quests/LocalQuestSO.h"
#include "story/quests/QuestsManager.h"
#include "story/save/VelmoraSave.h"
#include "worldmap/MapPortal.h"

class MOCK_VelmoraObserver : public engine::MonoBehaviour {
 public:
  using Character = engine::Ref<Character_Conversations::CharacterConversation>;
  using Marker = engine::Ref<engine::Transform>;
  using SceneObject = engine::Ref<engine::GameObject>;
  using Portal = engine::Ref<OmbrelMap::MapPortal>;
  using Dialogs = std::vector<Tellweave::DialogNodeGraphPtr>;

  static constexpr int kIntroStep = -1;
  static constexpr int kStepCount = 5;  // landmark steps 0..4; 5 = all done
  static constexpr std::array<const char*, kStepCount> kStepNames{"Wheel", "Dome", "Art", "Merlion", "MarinaBay"};

  // ---- authored, per landmark step ----
  LocalQuestPtr questWheel, questDome, questArt, questMerlion, questMarinaBay;
  Portal portalWheel, portalDome, portalArt, portalMerlion, portalMarinaBay;
  SceneObject landmarkCamWheel, landmarkCamDome, landmarkCamArt, landmarkCamMerlion, landmarkCamMarinaBay;
  Dialogs afterIntro, afterWheel, afterDome, afterArt, afterMerlion, afterMarinaBay;
  Character npcIntro, npcWheel, npcDome, npcArt, npcMerlion, npcMarinaBay;
  Marker newPosIntro, newPosWheel, newPosDome, newPosArt, newPosMerlion, newPosMarinaBay;
  Marker newPlayerPosIntro, newPlayerPosWheel, newPlayerPosDome, newPlayerPosArt, newPlayerPosMerlion,
      newPlayerPosMarinaBay;
  Marker newPlayerPortalPosIntro, newPlayerPortalPosWheel, newPlayerPortalPosDome, newPlayerPortalPosArt,
      newPlayerPortalPosMerlion, newPlayerPortalPosMarinaBay;
  SceneObject catIntro, catWheel, catDome, catArt, catMerlion, catMarinaBay;
  engine::Event<> onIntroPath, onWheelPath, onDomePath, onArtPath, onMerlionPath, onMarinaBayPath;

  // ---- other settings ----
  std::int32_t TimeToWaitAfterClaimPortal = 0;  // ms between a portal claim and the talk
  float playerOffsetDistance = 0;
  engine::Ref<WildEncounters::BubbleWildEncounter> encounter;
  engine::Ref<QuestsManager> questsManager;
  std::shared_ptr<IStoryRadar> Radar;
  bool saveDebugMode = false;
  bool skipSaveOnStart = false;
  // Deletes both progress files on creation; honoured only in debug builds.
  bool destroySaveOnStart = false;
  bool enableAutoSave = true;
  float autoSaveInterval = 30;

  // ---- events ----
  engine::Event<int> OnPawPointsChanged;

  // One step's settings at once, for scenes that build the story from data: step -1 sets the
  // intro fields (quest, portal and camera are ignored there), 0..4 a landmark step's.
  struct StepSettings {
    LocalQuestPtr quest;
    Portal portal;
    SceneObject landmarkCam;
    Dialogs after;
    Character npc;
    Marker newPos, newPlayerPos, newPlayerPortalPos;
    SceneObject cat;
  };
  void ConfigureStep(int step, const StepSettings& settings);
  // The path event of a step (-1 intro, 0..4), or null.
  engine::Event<>* PathEvent(int step);

  // ---- operations ----
  void NpcIntroFinished();
  void ResetSaveProgress();
  void AddPawPoints(int amount);
  // A new game: progress reset as above, and the story portals' saved claims forgotten, so
  // the first portal can be claimed again at once.
  void StartNewGame();

  // ---- state, for the scene and its checks ----
  int CurrentStep() const { return _currentStep; }
  int PawPoints() const { return _pawPoints; }
  bool WaitingForPostEncounterDialog() const { return _waitingForPostEncounterDialog; }
  bool EncounterEnded() const { return _encounterEnd; }
  // The cat of the running step is on the radar and its encounter not yet won.
  bool HuntingTheCat() const { return _waitingForPostEncounterDialog && !_encounterEnd; }
  const VelmoraSaveHandler* SaveHandler() const { return _saveHandler.get(); }
  const std::optional<VelmoraSaveData>& SaveData() const { return _saveData; }
  // The step whose quest has this id (0..4), or -1.
  int StepOfQuest(const std::string& questId) const;
  // The radar id of a step's cat: "catIntro" or "cat0".."cat4".
  static std::string CatTargetId(int step);
  // Whether the build is a debug build (what `destroySaveOnStart` needs); tests may pretend.
  static bool IsDebugBuild();
  static void SetDebugBuildOverride(std::optional<bool> debug);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  struct Step {
    LocalQuestPtr* quest = nullptr;
    Portal* portal = nullptr;
    SceneObject* landmarkCam = nullptr;
    Dialogs* after = nullptr;
    Character* npc = nullptr;
    Marker* newPos = nullptr;
    Marker* newPlayerPos = nullptr;
    Marker* newPlayerPortalPos = nullptr;
    SceneObject* cat = nullptr;
    engine::Event<>* path = nullptr;
  };
  // -1 for the intro (no quest, portal or camera), 0..4 for the landmark steps.
  Step StepAt(int step);
  LocalQuestSO* QuestAt(int step);

  engine::Task<void> FirstFrame();
  engine::Task<void> HandlePortalClaimed(int step);
  engine::Task<void> RestoreProgress();
  void HandleEncounterEnd();
  void HandleNpcConversationEnd();
  void FirstDialogFinished();
  void LogWildEncounterStart();
  void MarkQuestClaimedInSave(const OmbrelApi::GetCharacterQuestDto& record);
  void SaveCurrentProgress();
  void ResetQuests();
  void UnlockComboLevels();
  void TeleportTo(const Marker& marker);
  void LogQuestEvent(const char* type, int step, std::optional<int> stepIndex = std::nullopt);
  void Unsubscribe();

  int _currentStep = kIntroStep;
  int _pawPoints = 0;
  bool _waitingForPostEncounterDialog = false;
  bool _encounterEnd = false;
  std::unique_ptr<VelmoraSaveHandler> _saveHandler;
  std::optional<VelmoraSaveData> _saveData;

  // What was subscribed, to be taken off again.
  std::array<Portal, kStepCount> _subscribedPortals;
  std::array<engine::Action<>, kStepCount> _portalHandlers;
  engine::Ref<WildEncounters::BubbleWildEncounter> _subscribedEncounter;
  engine::Ref<OmbrelMap::MapPlayerMovement> _subscribedAvatar;
  std::vector<Character> _characters;  // every character HandleNpcConversationEnd may be on
  bool _claimSubscribed = false;
};

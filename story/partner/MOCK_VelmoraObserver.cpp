/*
 * Runs the partner story as a state machine over _currentStep and two flags,
 * _waitingForPostEncounterDialog and _encounterEnd. Awake loads the saved step, FirstFrame
 * subscribes the handlers and sets the opening scene, and RestoreProgress then replays finished
 * steps. In play, a portal claim starts a talk, the end of that talk starts the cat hunt, the
 * encounter's reward starts the closing talk, and the end of that one advances the step and saves.
 * StepAt maps a step number to its fields, so the same code serves the landmark steps.
 */
#include "story/partner/MOCK_VelmoraObserver.h"

#include <algorithm>

#include <fmt/format.h>

#include "framework/analytics/Analytics.h"
#include "framework/notifications/Notification.h"
#include "platform/Debug.h"
#include "worldmap/MapPlayerMovement.h"
#include "worldmap/PortalClaims.h"

using engine::Debug;
using OmbrelApi::ECharacterQuestStatus;
using OmbrelMap::MapPlayerMovement;

namespace {

// One value shared by the whole program; while it is empty, IsDebugBuild falls back on NDEBUG.
std::optional<bool>& DebugBuildOverride() {
  static std::optional<bool> value;
  return value;
}

// An unassigned or vanished object is skipped, so scenes may leave optional fields empty.
void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
  if (auto* g = go.Get()) g->SetActive(active);
}

template <class C>
void SetActiveOf(const engine::Ref<C>& c, bool active) {
  if (auto* p = c.Get()) p->gameObject()->SetActive(active);
}

// The event is dropped when there is no analytics instance, so the story does not depend on one.
void LogAnalytics(const std::string& type, Ombrel::Analytics::Models::EventData data) {
  auto analytics = Ombrel::Analytics::Analytics::Instance();
  if (auto* a = analytics.Get()) a->LogEvent(type, std::move(data));
}

// The restore's debug line for a landmark step's path event.
constexpr std::array<const char*, MOCK_VelmoraObserver::kStepCount> kPathLogNames{"Wheel", "Dome", "Art", "Merlion",
                                                                                   "Marina Bay"};

}  // namespace

// ---- settings and look-ups ----

bool MOCK_VelmoraObserver::IsDebugBuild() {
  if (DebugBuildOverride()) return *DebugBuildOverride();
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

void MOCK_VelmoraObserver::SetDebugBuildOverride(std::optional<bool> debug) { DebugBuildOverride() = debug; }

// Adding and removing a radar target both build the id here, which is what makes the removal find
// the right cat.
std::string MOCK_VelmoraObserver::CatTargetId(int step) {
  return step < 0 ? std::string("catIntro") : fmt::format("cat{}", step);
}

// Returns pointers to the observer's own fields, so writing through them changes the settings. The
// lists are positional and must follow the field order of Step. The intro has null quest, portal
// and landmarkCam, and an unknown step has null everywhere, so those pointers need a test unless
// the step is known to be 0..4.
MOCK_VelmoraObserver::Step MOCK_VelmoraObserver::StepAt(int step) {
  switch (step) {
    case kIntroStep:
      return {nullptr, nullptr, nullptr, &afterIntro, &npcIntro, &newPosIntro, &newPlayerPosIntro, &newPlayerPortalPosIntro,
              &catIntro, &onIntroPath};
    case 0:
      return {&questWheel, &portalWheel, &landmarkCamWheel, &afterWheel, &npcWheel, &newPosWheel, &newPlayerPosWheel,
              &newPlayerPortalPosWheel, &catWheel, &onWheelPath};
    case 1:
      return {&questDome, &portalDome, &landmarkCamDome, &afterDome, &npcDome, &newPosDome, &newPlayerPosDome,
              &newPlayerPortalPosDome, &catDome, &onDomePath};
    case 2:
      return {&questArt, &portalArt, &landmarkCamArt, &afterArt, &npcArt, &newPosArt, &newPlayerPosArt,
              &newPlayerPortalPosArt, &catArt, &onArtPath};
    case 3:
      return {&questMerlion, &portalMerlion, &landmarkCamMerlion, &afterMerlion, &npcMerlion, &newPosMerlion,
              &newPlayerPosMerlion, &newPlayerPortalPosMerlion, &catMerlion, &onMerlionPath};
    case 4:
      return {&questMarinaBay, &portalMarinaBay, &landmarkCamMarinaBay, &afterMarinaBay, &npcMarinaBay, &newPosMarinaBay,
              &newPlayerPosMarinaBay, &newPlayerPortalPosMarinaBay, &catMarinaBay, &onMarinaBayPath};
    default:
      return {};
  }
}

void MOCK_VelmoraObserver::ConfigureStep(int step, const StepSettings& settings) {
  Step st = StepAt(step);
  // The npc pointer is set for the intro and the landmark steps alike, so a null one marks an
  // unknown step number. Configure before Start: FirstFrame attaches the portal and intro handlers
  // once, to whatever is set at that time.
  if (!st.npc) {
    Debug::LogWarning(fmt::format("[Velmora] no story step {}", step));
    return;
  }
  if (st.quest) *st.quest = settings.quest;
  if (st.portal) *st.portal = settings.portal;
  if (st.landmarkCam) *st.landmarkCam = settings.landmarkCam;
  *st.after = settings.after;
  *st.npc = settings.npc;
  *st.newPos = settings.newPos;
  *st.newPlayerPos = settings.newPlayerPos;
  *st.newPlayerPortalPos = settings.newPlayerPortalPos;
  *st.cat = settings.cat;
}

engine::Event<>* MOCK_VelmoraObserver::PathEvent(int step) { return StepAt(step).path; }

LocalQuestSO* MOCK_VelmoraObserver::QuestAt(int step) {
  Step st = StepAt(step);
  return st.quest ? st.quest->get() : nullptr;
}

int MOCK_VelmoraObserver::StepOfQuest(const std::string& questId) const {
  // StepAt hands out mutable pointers and so is not const; the cast is used for reading only.
  auto* self = const_cast<MOCK_VelmoraObserver*>(this);
  for (int i = 0; i < kStepCount; ++i)
    if (auto* q = self->QuestAt(i); q && q->questId == questId) return i;
  return -1;
}

// ---- life cycle ----

void MOCK_VelmoraObserver::Awake() {
  _saveHandler = std::make_unique<VelmoraSaveHandler>(autoSaveInterval, enableAutoSave, saveDebugMode);
  // The reset has to come before the load below, or the old progress would be read back into the
  // running state.
  if (destroySaveOnStart) {
    if (IsDebugBuild())
      _saveHandler->ResetProgress();
    else
      Debug::LogWarning("[Velmora] destroySaveOnStart is ignored outside debug builds");
  }
  // When skipped, _saveData stays empty, so RestoreProgress returns early and the story begins at
  // the intro. The handler still exists, so later saves go through.
  if (!skipSaveOnStart) {
    _saveData = _saveHandler->LoadProgress();
    _currentStep = _saveData->currentStep;
    _pawPoints = _saveData->pawPoints;
    OnPawPointsChanged.Invoke(_pawPoints);
    if (saveDebugMode)
      Debug::Log(fmt::format("[Velmora] Progress loaded. Current step: {}, Paw points: {}\n{}", _currentStep, _pawPoints,
                             _saveHandler->GetSaveInfo()));
  }
}

void MOCK_VelmoraObserver::Start() { StartCoroutine(FirstFrame()); }

// Everything up to the NextFrame wait runs in one go, so the handlers are attached and the scene
// is set before the first suspension.
engine::Task<void> MOCK_VelmoraObserver::FirstFrame() {
  if (auto* e = encounter.Get()) {
    e->OnRewardClaim.Add(engine::Action<>(this, &MOCK_VelmoraObserver::HandleEncounterEnd));
    e->OnEncounterStart.Add(engine::Action<>(this, &MOCK_VelmoraObserver::LogWildEncounterStart));
    // Remembers the object actually subscribed to, so that Unsubscribe reaches it even if the
    // public field is changed later.
    _subscribedEncounter = encounter;
  }
  if (auto* npc = npcIntro.Get()) {
    npc->OnDialogFinished.Add(engine::Action<>(this, &MOCK_VelmoraObserver::FirstDialogFinished));
    _characters.push_back(npcIntro);
  }
  for (int i = 0; i < kStepCount; ++i) {
    Portal& portal = *StepAt(i).portal;
    if (auto* p = portal.Get()) {
      // A lambda cannot be rebuilt for removal the way a member handler can, so the action is
      // stored and the same one is passed to Remove. Keys 1 to 5 keep the five portals' handlers
      // apart.
      _portalHandlers[static_cast<std::size_t>(i)] = engine::Action<>::Keyed(this, static_cast<std::uint64_t>(i) + 1, [this, i] {
        StartCoroutine(HandlePortalClaimed(i));
      });
      p->OnPortalClaimed.Add(_portalHandlers[static_cast<std::size_t>(i)]);
      _subscribedPortals[static_cast<std::size_t>(i)] = portal;
    }
  }
  if (Radar) Radar->HideUI();
  for (int i = 0; i < kStepCount; ++i) {
    Step st = StepAt(i);
    SetActiveOf(*st.npc, false);
    SetActive(*st.cat, false);
    // Listed although nothing is attached yet: HandlePortalClaimed adds the talk handler later,
    // and Unsubscribe finds the characters through this list.
    if (*st.npc) _characters.push_back(*st.npc);
  }
  // The intro cat waits for the intro talk like every other cat.
  SetActive(catIntro, false);
  // A fresh story opens with the first portal alone. RestoreProgress switches on the portal of a
  // later saved step, and a claim at a portal out of turn is ignored in HandlePortalClaimed.
  for (int i = 1; i < kStepCount; ++i) SetActiveOf(*StepAt(i).portal, false);
  SetActiveOf(portalWheel, true);

  QuestsManager::OnQuestClaimed().Add(engine::Action<OmbrelApi::GetCharacterQuestDto>(
      this, &MOCK_VelmoraObserver::MarkQuestClaimedInSave));
  _claimSubscribed = true;

  StartCoroutine(RestoreProgress());

  if (auto* avatar = MapPlayerMovement::Instance()) {
    avatar->OnPawCollected.Add(engine::Action<int>(this, &MOCK_VelmoraObserver::AddPawPoints));
    _subscribedAvatar = avatar;
  }
  // Awake already announced a loaded total; repeating it a frame later reaches listeners that
  // subscribed in between.
  co_await engine::NextFrame();
  OnPawPointsChanged.Invoke(_pawPoints);
}

// Play writes status and objectives into the quest objects, so they are put back to their starting
// state for a later run that uses them again.
void MOCK_VelmoraObserver::OnDestroy() {
  Unsubscribe();
  ResetQuests();
}

void MOCK_VelmoraObserver::Unsubscribe() {
  if (auto* e = _subscribedEncounter.Get()) {
    e->OnRewardClaim.Remove(engine::Action<>(this, &MOCK_VelmoraObserver::HandleEncounterEnd));
    e->OnEncounterStart.Remove(engine::Action<>(this, &MOCK_VelmoraObserver::LogWildEncounterStart));
  }
  _subscribedEncounter.Reset();
  for (const auto& c : _characters) {
    if (auto* npc = c.Get()) {
      npc->OnDialogFinished.Remove(engine::Action<>(this, &MOCK_VelmoraObserver::FirstDialogFinished));
      // Which handler a character carries depends on how far the story got, so all three are taken
      // off.
      npc->OnDialogFinished.Remove(engine::Action<>(this, &MOCK_VelmoraObserver::NpcIntroFinished));
      npc->OnDialogFinished.Remove(engine::Action<>(this, &MOCK_VelmoraObserver::HandleNpcConversationEnd));
    }
  }
  _characters.clear();
  for (std::size_t i = 0; i < _subscribedPortals.size(); ++i) {
    if (auto* p = _subscribedPortals[i].Get()) p->OnPortalClaimed.Remove(_portalHandlers[i]);
    _subscribedPortals[i].Reset();
  }
  if (auto* avatar = _subscribedAvatar.Get())
    avatar->OnPawCollected.Remove(engine::Action<int>(this, &MOCK_VelmoraObserver::AddPawPoints));
  _subscribedAvatar.Reset();
  // The claim event is class-wide, with no object reference to test, so a flag records whether
  // this controller is on it.
  if (_claimSubscribed)
    QuestsManager::OnQuestClaimed().Remove(engine::Action<OmbrelApi::GetCharacterQuestDto>(
        this, &MOCK_VelmoraObserver::MarkQuestClaimedInSave));
  _claimSubscribed = false;
}

// ---- the intro ----

void MOCK_VelmoraObserver::FirstDialogFinished() {
  // Taken off first so that talking to the intro character again does not restart the hunt.
  if (auto* npc = npcIntro.Get())
    npc->OnDialogFinished.Remove(engine::Action<>(this, &MOCK_VelmoraObserver::FirstDialogFinished));
  if (_currentStep != kIntroStep) return;
  SetActive(catIntro, true);
  if (Radar) {
    if (auto* cat = catIntro.Get()) Radar->AddTarget(cat->transform(), CatTargetId(kIntroStep));
    Radar->ShowUI();
  }
  // This pair of values makes HuntingTheCat() true, without which HandleEncounterEnd would ignore
  // the reward.
  _waitingForPostEncounterDialog = true;
  _encounterEnd = false;
}

// Ends the intro. HandleEncounterEnd attaches it once the intro cat is won, so it answers the
// closing talk and not the first one.
void MOCK_VelmoraObserver::NpcIntroFinished() {
  if (auto* npc = npcIntro.Get())
    npc->OnDialogFinished.Remove(engine::Action<>(this, &MOCK_VelmoraObserver::NpcIntroFinished));
  if (_currentStep != kIntroStep) return;
  onIntroPath.Invoke();
  if (Radar) Radar->HideUI();
  if (questsManager && questWheel) questsManager->InjectQuest(questWheel);
  if (questWheel) LogQuestEvent("quest_started", 0);
  _currentStep = 0;
  _waitingForPostEncounterDialog = false;
  _encounterEnd = false;
  // Comes before the save because SaveCurrentProgress records the avatar's pose at that moment.
  TeleportTo(newPlayerPosIntro);
  SaveCurrentProgress();
}

// ---- a landmark step ----

engine::Task<void> MOCK_VelmoraObserver::HandlePortalClaimed(int s) {
  // A claim counts for the running step alone, so portals of finished or later steps change
  // nothing.
  if (s != _currentStep) co_return;
  Step st = StepAt(s);
  LogQuestEvent("quest_step_reached", s, 1);
  // Claiming completes objectives 0 and 1 and reveals 1 and 2; objective 2 is completed after the
  // closing talk.
  if (LocalQuestSO* q = QuestAt(s)) {
    q->MarkObjectiveCompleted(0, true);
    q->MarkObjectiveCompleted(1, true);
    q->SetHiddenObjective(1, false);
    q->SetHiddenObjective(2, false);
  }
  if (auto* npc = st.npc->Get()) {
    npc->gameObject()->SetActive(true);
    engine::Action<> end(this, &MOCK_VelmoraObserver::HandleNpcConversationEnd);
    // The handler may still be on from an earlier claim in this step, and a second entry would
    // handle the end of one talk twice.
    if (!npc->OnDialogFinished.Contains(end)) npc->OnDialogFinished.Add(end);
  }
  SetActive(*st.landmarkCam, true);
  SetActiveOf(*st.portal, false);
  // The landmark shot stays on during this wait. A negative setting counts as zero.
  co_await engine::DelayMs(std::max<std::int32_t>(0, TimeToWaitAfterClaimPortal));
  // A character switched on this frame starts listening to its runner only on the next.
  if (TimeToWaitAfterClaimPortal <= 0) co_await engine::NextFrame();
  // Looked up again because the character may have gone during the wait.
  if (auto* npc = st.npc->Get()) npc->StartDialog();
  SetActive(*st.landmarkCam, false);
  co_await engine::DelayMs(1000);
  if (Radar) {
    // The step is read afresh after the waits. At step 5 StepAt gives a null cat pointer, hence
    // the test before using it.
    if (auto* cat = StepAt(_currentStep).cat; cat && cat->Get()) Radar->AddTarget((*cat)->transform(), CatTargetId(_currentStep));
  }
  if (auto* p = st.portal->Get(); p && p->portalDataSO)
    LogAnalytics("portal_check_in", {{"Id", p->portalDataSO->Id}, {"Name", p->portalDataSO->portalName}});
}

void MOCK_VelmoraObserver::HandleNpcConversationEnd() {
  // Serves both talks of a step, told apart by the two flags (waiting, ended). The opening talk
  // finds (false, false) and leaves (true, false); the encounter's reward makes it (true, true);
  // the closing talk then completes the step and returns to (false, false).
  const int s = _currentStep;
  if (s < 0 || s >= kStepCount) return;
  Step st = StepAt(s);
  if (!_waitingForPostEncounterDialog) {
    if (Radar) Radar->ShowUI();
    SetActive(*st.cat, true);
    _waitingForPostEncounterDialog = true;
    _encounterEnd = false;
    TeleportTo(*st.newPlayerPortalPos);
    return;
  }
  if (!_encounterEnd) return;  // the character was tapped again before the cat was found

  st.path->Invoke();
  if (Radar) Radar->HideUI();
  if (auto* npc = st.npc->Get())
    npc->OnDialogFinished.Remove(engine::Action<>(this, &MOCK_VelmoraObserver::HandleNpcConversationEnd));
  if (LocalQuestSO* q = QuestAt(s)) q->MarkObjectiveCompleted(2, true);
  LogQuestEvent("quest_step_reached", s, 2);
  internal_notifications::NotificationManager::AddNotification(
      internal_notifications::NotificationBuilder::CreateNotification().SetMessage("Mission Completed!").Build());
  LogQuestEvent("quest_completed", s);
  // RestoreProgress skips a step that is not marked completed, so the mark has to be made before
  // the save below.
  if (_saveHandler) _saveHandler->MarkQuestCompleted(s);
  // From step 4 this gives 5, which equals kStepCount: no next quest is injected and the player is
  // not moved.
  _currentStep = s + 1;
  _waitingForPostEncounterDialog = false;
  _encounterEnd = false;
  if (_currentStep < kStepCount) {
    if (LocalQuestSO* next = QuestAt(_currentStep)) {
      if (questsManager) questsManager->InjectQuest(*StepAt(_currentStep).quest);
      LogQuestEvent("quest_started", _currentStep);
      (void)next;
    }
    // Moved before the save, so that a restart resumes where the player stands now.
    TeleportTo(*st.newPlayerPos);
  } else {
    Debug::Log("All paths completed!");
  }
  // Reads _currentStep, so it belongs after the step has advanced.
  UnlockComboLevels();
  SaveCurrentProgress();
}

void MOCK_VelmoraObserver::HandleEncounterEnd() {
  // Only the cat being hunted counts: any other reward would reopen a finished talk.
  if (!HuntingTheCat()) return;
  // Hunting starts only in steps -1 to 4, so the npc, newPos and after pointers used below are not
  // null.
  const int s = _currentStep;
  // Set before the closing talk starts, because HandleNpcConversationEnd ignores a talk that ends
  // while this is false.
  _encounterEnd = true;
  if (auto* e = encounter.Get()) {
    auto tier = e->CurrentScoreTier();
    LogAnalytics("WE_End", {{"performance", OmbrelApi::MemberName(e->GetPerformanceType())},
                            {"paw_gain", std::int32_t(e->sapGain())},
                            {"score_tier", tier.tierName.empty() ? std::string("WildEncounters.ScoreTier") : tier.tierName},
                            {"difficulty", std::string(WildEncounters::DifficultyName(e->difficultyWildEncounter()))},
                            {"position", Ombrel::Analytics::Analytics::PositionToString(e->position())}});
    AddPawPoints(e->sapGain());
  }
  Step st = StepAt(s);
  // Opens the next step's portal: the intro (-1) opens portal 0, step 3 opens portal 4, and step 4
  // has none to open.
  if (s + 1 < kStepCount) SetActiveOf(*StepAt(s + 1).portal, true);
  if (auto* npc = st.npc->Get()) {
    if (auto* marker = st.newPos->Get()) {
      npc->transform()->SetPosition(marker->position());
      npc->transform()->SetRotation(marker->rotation());
    }
    // Attached now because the intro character had only FirstDialogFinished until here. Landmark
    // characters already carry their handler from HandlePortalClaimed.
    if (s == kIntroStep) npc->OnDialogFinished.Add(engine::Action<>(this, &MOCK_VelmoraObserver::NpcIntroFinished));
    npc->SetDialogData(*st.after);
    npc->StartDialog();
  }
  if (Radar) {
    // The landmark steps keep the radar shown until their closing talk ends; the intro hides it at
    // once.
    Radar->RemoveTarget(CatTargetId(s));
    if (s == kIntroStep) Radar->HideUI();
  }
}

void MOCK_VelmoraObserver::LogWildEncounterStart() {
  auto* e = encounter.Get();
  if (!e) return;
  LogAnalytics("WE_End", {{"difficulty", std::string(WildEncounters::DifficultyName(e->difficultyWildEncounter()))},
                          {"position", Ombrel::Analytics::Analytics::PositionToString(e->position())}});
}

// ---- points, quests and saves ----

void MOCK_VelmoraObserver::AddPawPoints(int amount) {
  // Picked-up paws and encounter rewards both come through here, which keeps the total, the save
  // handler and the listeners in step.
  _pawPoints += amount;
  if (_saveHandler) _saveHandler->UpdatePawPoints(_pawPoints);
  OnPawPointsChanged.Invoke(_pawPoints);
}

void MOCK_VelmoraObserver::MarkQuestClaimedInSave(const OmbrelApi::GetCharacterQuestDto& record) {
  // A record without an id is looked up as an empty one, and a quest outside this story is passed
  // on as -1.
  if (_saveHandler) _saveHandler->MarkQuestClaimed(StepOfQuest(record.Id.value_or("")));
}

void MOCK_VelmoraObserver::SaveCurrentProgress() {
  if (!_saveHandler) return;
  // Both stay empty when there is no avatar, so the record gets no made-up pose.
  std::optional<glm::vec3> position;
  std::optional<glm::quat> rotation;
  if (auto* avatar = MapPlayerMovement::Instance()) {
    position = avatar->transform()->position();
    rotation = avatar->transform()->rotation();
  }
  _saveHandler->UpdateSaveData(_currentStep, _pawPoints, _currentStep >= 0, position, rotation);
  _saveHandler->SaveProgress();
  if (saveDebugMode) Debug::Log(fmt::format("[Velmora SAVE] Progress saved - Step: {}, Points: {}", _currentStep, _pawPoints));
}

void MOCK_VelmoraObserver::LogQuestEvent(const char* type, int step, std::optional<int> stepIndex) {
  LocalQuestSO* q = QuestAt(step);
  // The intro and step 5 have no quest, so this return also keeps kStepNames from being indexed
  // with -1 or 5.
  if (!q) return;
  Ombrel::Analytics::Models::EventData data{{"quest_id", q->questId},
                                            {"quest_index", std::int32_t(step)},
                                            {"quest_name", q->name.empty() ? std::string(kStepNames[static_cast<std::size_t>(step)]) : q->name}};
  if (stepIndex) data.emplace_back("step_index", std::int32_t(*stepIndex));
  LogAnalytics(type, std::move(data));
}

// The starting state is in progress with three open objectives, of which 1 and 2 are hidden. Steps
// without a quest are skipped.
void MOCK_VelmoraObserver::ResetQuests() {
  for (LocalQuestPtr* quest : {&questWheel, &questArt, &questDome, &questMerlion, &questMarinaBay}) {
    LocalQuestSO* q = quest->get();
    if (!q) continue;
    q->SetStatus(ECharacterQuestStatus::In_progress);
    for (int i = 0; i < 3; ++i) q->MarkObjectiveCompleted(i, false);
    q->SetHiddenObjective(1, true);
    q->SetHiddenObjective(2, true);
  }
}

// The level equals the number of finished landmark steps: -1 and 0 give 0, 3 gives 3, and 5 gives
// 5.
void MOCK_VelmoraObserver::UnlockComboLevels() {
  if (auto* avatar = MapPlayerMovement::Instance()) avatar->UpdateBlockCombo(std::clamp(_currentStep, 0, kStepCount));
}

// Without a marker or an avatar the player stays where he is.
void MOCK_VelmoraObserver::TeleportTo(const Marker& marker) {
  auto* m = marker.Get();
  if (!m) return;
  if (auto* avatar = MapPlayerMovement::Instance()) avatar->TeleportPlayer(m->position(), m->rotation());
}

// Clears the saved and running story state and the quests. The portals' claims are kept;
// StartNewGame removes those as well.
void MOCK_VelmoraObserver::ResetSaveProgress() {
  if (_saveHandler) _saveHandler->ResetProgress();
  _pawPoints = 0;
  _currentStep = kIntroStep;
  _waitingForPostEncounterDialog = false;
  _encounterEnd = false;
  _saveData = VelmoraSaveData();
  ResetQuests();
  if (saveDebugMode) Debug::Log("[Velmora SAVE] Progress reset completed");
}

void MOCK_VelmoraObserver::StartNewGame() {
  ResetSaveProgress();
  for (int i = 0; i < kStepCount; ++i)
    if (auto* p = StepAt(i).portal->Get()) OmbrelMap::PortalClaimManager::RemoveClaimState(p->PortalId());
}

// ---- the restore ----

engine::Task<void> MOCK_VelmoraObserver::RestoreProgress() {
  // The wait lets FirstFrame finish its set-up and gives objects that start in this frame time to
  // subscribe to the path events.
  co_await engine::NextFrame();
  if (!_saveData || _currentStep < 0) {
    if (saveDebugMode) Debug::Log("[Velmora] No progress to apply or still in intro");
    co_return;
  }
  if (!_saveData->introCompleted) co_return;
  // Works on a copy because ResetSaveProgress may replace _saveData during the waits below.
  const VelmoraSaveData saved = *_saveData;

  // The intro is already behind the player, so its talk must no longer bring out the intro cat.
  if (auto* npc = npcIntro.Get())
    npc->OnDialogFinished.Remove(engine::Action<>(this, &MOCK_VelmoraObserver::FirstDialogFinished));
  SetActive(catIntro, false);
  onIntroPath.Invoke();
  if (saveDebugMode) Debug::Log("[Velmora SAVE] Intro path event invoked");

  // Replays the finished steps in order. With a saved step of 2, steps 0 and 1 are replayed here,
  // and quest 2 and its portal are opened after the loop.
  for (int i = 0; i < _currentStep && i < kStepCount; ++i) {
    if (!saved.questsCompleted[static_cast<std::size_t>(i)]) continue;
    Step st = StepAt(i);
    if (LocalQuestSO* q = QuestAt(i)) {
      for (int o = 0; o < 3; ++o) q->MarkObjectiveCompleted(o, true);
      q->SetHiddenObjective(1, false);
      q->SetHiddenObjective(2, false);
      // The status is set before the quest is injected, so the manager receives it already
      // finished, and a reward taken earlier is not offered as unclaimed.
      q->SetStatus(saved.questsClaimed[static_cast<std::size_t>(i)] ? ECharacterQuestStatus::Claimed
                                                                   : ECharacterQuestStatus::Completed);
      if (questsManager) questsManager->InjectQuest(*st.quest);
      if (saveDebugMode) Debug::Log(fmt::format("[Velmora SAVE] Quest {} marked as completed", i));
    }
    auto* npc = st.npc->Get();
    auto* marker = st.newPos->Get();
    if (npc && marker) {
      // Puts the character where HandleEncounterEnd had moved it for the closing talk; this alone
      // does not switch it on.
      npc->transform()->SetPosition(marker->position());
      npc->transform()->SetRotation(marker->rotation());
    }
    st.path->Invoke();
    if (saveDebugMode)
      Debug::Log(fmt::format("[Velmora SAVE] {} path event invoked", kPathLogNames[static_cast<std::size_t>(i)]));
  }
  // At step 5 the story is done, so no quest is left to inject.
  if (_currentStep < kStepCount) {
    if (QuestAt(_currentStep)) {
      if (questsManager) questsManager->InjectQuest(*StepAt(_currentStep).quest);
      SetActiveOf(*StepAt(_currentStep).portal, true);
      if (saveDebugMode) Debug::Log(fmt::format("[Velmora SAVE] Current quest {} injected", _currentStep));
    }
  }
  UnlockComboLevels();

  // A record saved without an avatar keeps the fresh pose: that counts as no pose.
  const bool hasPose = !(saved.playerPosition == SerializableVector3() && saved.playerRotation == SerializableQuaternion());
  if (hasPose) {
    co_await engine::DelayMs(500);
    if (auto* avatar = MapPlayerMovement::Instance()) {
      glm::vec3 p = saved.playerPosition.ToVector3();
      avatar->TeleportPlayer(p, saved.playerRotation.ToQuaternion());
      if (saveDebugMode)
        Debug::Log(fmt::format("[Velmora SAVE] Player teleported to saved position: ({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z));
    }
    co_return;
  }
  // Fallback for a record without a pose. At step 0 no landmark is finished, so the player stays
  // at the scene's start.
  if (_currentStep <= 0) co_return;
  auto* marker = StepAt(_currentStep - 1).newPlayerPos->Get();
  if (!marker) co_return;
  glm::vec3 markerPos = marker->position();
  // Stands the player playerOffsetDistance in front of the last finished step's marker, looking
  // back at it. With step 3 and an offset of 2, that is 2 units along the forward of step 2's
  // marker.
  glm::vec3 target = markerPos + marker->forward() * playerOffsetDistance;
  glm::vec3 look = markerPos - target;
  co_await engine::DelayMs(500);
  auto* avatar = MapPlayerMovement::Instance();
  if (!avatar) co_return;
  glm::quat rotation = avatar->transform()->rotation();
  // An offset of zero leaves no direction to look in, and normalising it would divide by zero, so
  // the avatar's own rotation is kept.
  if (glm::length(look) > 0.0f) rotation = glm::quatLookAtLH(glm::normalize(look), glm::vec3(0, 1, 0));
  avatar->TeleportPlayer(target, rotation);
  if (saveDebugMode) Debug::Log("[Velmora SAVE] Player teleported to last NPC position");
}

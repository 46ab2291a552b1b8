/*
 * Runs talks between a character, its camera and the dialogue runner. StartDialog picks a graph
 * and raises OnDialogStarted; BeginConversation hears that event and starts the runner, at once or
 * after a camera phase. NpcManager listens for finished talks to record their graphs in the
 * preferences, and starts the encounter tutorial and the reward talk by raising OnDialogStarted
 * itself. DialogDisplayerUI carries the runner's events to the view while it is enabled, and the
 * view's clicks and answers back to the runner.
 */
#include "story/conversations/CharacterConversation.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Transform.h"

using engine::Debug;
using Tellweave::DialogNodeGraphPtr;

namespace Character_Conversations {

// ---- CharacterConversation ----

void CharacterConversation::Start() {
  if (_behaviour) {
    _behaviour->AddListenerToDialogFinishedEvent(engine::Action<>(this, &CharacterConversation::OnRunnerFinished));
    _behaviour->SentenceStarted.Add(engine::Action<>(this, &CharacterConversation::OnSentenceStarted));
  }
  OnDialogFinished.Add(engine::Action<>(this, &CharacterConversation::SwitchCameraOff));
  // The talk hangs on the event and not on StartDialog, so code that raises OnDialogStarted
  // directly, as NpcManager does, also begins it.
  OnDialogStarted.Add(engine::Action<>(this, &CharacterConversation::BeginConversation));
  _wired = true;
  if (VCam && !ConversationCamera())
    Debug::LogWarning(fmt::format("[CharacterConversation] {0}'s camera object '{1}' has no virtual camera; its talks keep the map's view",
                                  gameObject()->name(), VCam->name()));
}

void CharacterConversation::OnDisable() {
  // A camera phase cut short (its routine stops with this component) gives the view back
  // and lets the next start through.
  if (_cameraPhase) SwitchCameraOff();
}

engine::VirtualCamera* CharacterConversation::ConversationCamera() const {
  auto* cam = VCam.Get();
  return cam ? cam->GetComponentInChildren<engine::VirtualCamera>(true) : nullptr;
}

void CharacterConversation::OnDestroy() {
  if (auto* runner = _behaviour.Get()) {
    runner->RemoveListenerFromDialogFinishedEvent(engine::Action<>(this, &CharacterConversation::OnRunnerFinished));
    runner->SentenceStarted.Remove(engine::Action<>(this, &CharacterConversation::OnSentenceStarted));
  }
}

void CharacterConversation::StartDialog() {
  // A start while the camera shows would skip a graph and run the camera twice.
  if (_cameraPhase) return;
  // With nothing to play the finish event is still raised, so that listeners waiting for the end
  // of the talk are not left hanging.
  if (_dialogs.empty()) {
    Debug::LogWarning("[CharacterConversation] " + gameObject()->name() + " has no dialogue to play");
    _data.reset();
    OnDialogFinished.Invoke();
    return;
  }
  int last = static_cast<int>(_dialogs.size()) - 1;
  // Set before the event is raised, because BeginConversation reads it from there.
  _data = _dialogs[static_cast<std::size_t>(std::clamp(_currentDialogIndex, 0, last))];
  OnDialogStarted.Invoke();
  // The index stops at the last graph: with two graphs, successive starts play 0, 1, 1 and so on.
  _currentDialogIndex = std::clamp(_currentDialogIndex + 1, 0, last);
}

void CharacterConversation::SetDialogData(std::vector<DialogNodeGraphPtr> graphs) {
  _dialogs = std::move(graphs);
  _currentDialogIndex = 0;
}

engine::GameObject* CharacterConversation::CharacterObject() const {
  auto* animator = _npcAnimator.Get();
  return animator ? animator->gameObject() : nullptr;
}

void CharacterConversation::DisplayNPC(bool show) {
  if (auto* character = CharacterObject()) character->SetActive(show);
}

void CharacterConversation::BeginConversation() {
  if (!_data) {
    Debug::LogWarning("[CharacterConversation] " + gameObject()->name() + " has no current dialogue");
    return;
  }
  // A graph without SpawnNPC plays with the character hidden and needs no camera, so the runner
  // starts within this call.
  if (!_data->SpawnNPC) {
    DisplayNPC(false);
    if (_behaviour) _behaviour->StartDialog(_data);
    return;
  }
  // The camera phase is a coroutine and needs an active component to run on; on an inactive one
  // the talk does not start.
  if (!isActiveAndEnabled()) return;
  StartCoroutine(Conversation(_data));
}

// The graph is passed in so that a change of _data during the camera wait does not change what
// plays.
engine::Task<void> CharacterConversation::Conversation(DialogNodeGraphPtr graph) {
  _cameraPhase = true;
  SwitchCameraOn();
  co_await engine::WaitSeconds(kCameraSeconds);
  // Cleared before the runner starts: from here on StartDialog is no longer held back, and
  // OnDisable no longer treats the camera as cut short.
  _cameraPhase = false;
  if (auto* collider = _collider.Get()) collider->SetEnabled(false);
  if (_behaviour) _behaviour->StartDialog(graph);
}

void CharacterConversation::OnSentenceStarted() {
  if (!_data || !_data->SpawnNPC || !_behaviour) return;
  auto* animator = _npcAnimator.Get();
  auto* node = _behaviour->CurrentSentenceNode();
  if (!animator || !node) return;
  // The animation's text form is hashed as the state name, so the animator needs a state spelled
  // the same way.
  animator->CrossFade(engine::AnimatorMachine::StringToHash(Tellweave::ToString(node->animation)), node->crossFadeTime);
}

void CharacterConversation::SwitchCameraOn() {
  auto* cam = VCam.Get();
  if (!cam) return;
  cam->SetActive(true);
  auto* vcam = ConversationCamera();
  if (!vcam) return;
  // Looks for the highest priority among the other active cameras. If they stand at 10 and 15 and
  // this one at 10, it is lifted to 16; if it already leads, or no other is active, it keeps its
  // own.
  int top = std::numeric_limits<int>::min();
  for (auto* other : engine::VirtualCamera::Active())
    if (other != vcam) top = std::max(top, other->priority);
  if (top == std::numeric_limits<int>::min() || vcam->priority > top) return;
  // Saved just when nothing is lifted yet. A second call would otherwise store the lifted value as
  // the authored one, and SwitchCameraOff would restore the wrong priority.
  if (!_liftedCamera.Get()) _authoredPriority = vcam->priority;
  _liftedCamera = vcam;
  vcam->priority = top + 1;
}

// Undoes SwitchCameraOn, both when a talk finishes and when OnDisable cuts the camera phase short.
// A repeated call finds no lifted camera and leaves the priority alone.
void CharacterConversation::SwitchCameraOff() {
  _cameraPhase = false;
  if (auto* lifted = _liftedCamera.Get()) lifted->priority = _authoredPriority;
  _liftedCamera.Reset();
  if (auto* cam = VCam.Get()) cam->SetActive(false);
}

// ---- AutoDisableWhenInvisible ----

void AutoDisableWhenInvisible::BeginCheck() {
  // Ends an earlier watch first, so that two routines never count down for the same object.
  CancelDisable();
  if (isActiveAndEnabled()) _checkRoutine = StartCoroutine(Watch());
}

void AutoDisableWhenInvisible::CancelDisable() {
  if (_checkRoutine) StopCoroutine(*_checkRoutine);
  _checkRoutine.reset();
}

engine::Task<void> AutoDisableWhenInvisible::Watch() {
  for (float frames = 0;; frames += 1) {
    // The object goes off on the first frame its renderer is out of view, or once the frame limit
    // is reached even if it is still seen. With no visibility check set, it goes off on the first
    // pass.
    if (frames >= maxWaitFrames || !targetRendererVisible || !targetRendererVisible()) {
      if (objToDisable) objToDisable->SetActive(false);
      OnTurnedOff.Invoke();
      co_return;
    }
    co_await engine::NextFrame();
  }
}

// ---- NpcManager ----

bool NpcManager::WasShown(const std::string& graphId) {
  // Only a stored 1, which MarkShown writes under the graph's id, counts as shown; a missing key
  // or another number does not.
  return engine::PlayerPrefs::HasKey(graphId) && engine::PlayerPrefs::GetInt(graphId) == 1;
}

CharacterConversation* NpcManager::GetNpcByType(int type) const {
  // Lost references are skipped and the first match wins, so with two characters of one type the
  // later one is not reached. Callers must handle a null result.
  for (const auto& npc : _npcs)
    if (auto* n = npc.Get(); n && static_cast<int>(n->NpcType()) == type) return n;
  Debug::LogWarning(fmt::format("[NpcManager] No NPC found for type {0}", type));
  return nullptr;
}

void NpcManager::Start() {
  // Without both graphs nothing below is hooked up, neither the shown marks nor the tutorial.
  if (!_energyCollection || !_skillPanel) {
    Debug::LogError("No DialogData assigned to NpcManager!");
    return;
  }
  for (const auto& ref : _npcs) {
    auto* npc = ref.Get();
    if (!npc) continue;
    // The handlers hold references instead of raw pointers, because a character and this manager
    // can be destroyed in either order.
    engine::Ref<NpcManager> self(this);
    engine::Ref<CharacterConversation> finished(npc);
    npc->OnDialogFinished.Add(engine::Action<>::Keyed(this, 1, [self, finished] {
      if (auto* s = self.Get()) s->MarkShown(finished.Get());
    }));
    if (auto* watch = npc->GetComponent<AutoDisableWhenInvisible>()) {
      // A finished talk starts the wait for the character to leave the view, and a new talk calls
      // it off so that the character does not vanish while speaking.
      npc->OnDialogFinished.Add(engine::Action<>(watch, &AutoDisableWhenInvisible::BeginCheck));
      npc->OnDialogStarted.Add(engine::Action<>(watch, &AutoDisableWhenInvisible::CancelDisable));
      watch->OnTurnedOff.Add(engine::Action<>::Keyed(this, 2, [self, finished] {
        auto* s = self.Get();
        auto* n = finished.Get();
        if (s && n) n->transform()->SetParent(s->transform());
      }));
    }
  }
  // A character whose energy talk was shown in an earlier session starts hidden.
  if (WasShown(_energyCollection->id))
    if (auto* npc = GetNpcByType(_energyCollection->CharacterNpcIndex)) npc->DisplayNPC(false);
  // The tutorial is hooked up just while its graph is unshown. The flag set below tells OnDestroy
  // whether there is a handler to take off.
  if (!_wildEncounterTuto || WasShown(_wildEncounterTuto->id) || !_bubbleWildEncounter) return;
  _bubbleWildEncounter->OnEncounterStart.Add(engine::Action<>(this, &NpcManager::StartTutorial));
  _tutorialSubscribed = true;
}

void NpcManager::OnDestroy() {
  if (_bubbleWildEncounter && _tutorialSubscribed)
    _bubbleWildEncounter->OnEncounterStart.Remove(engine::Action<>(this, &NpcManager::StartTutorial));
  if (_bubbleWildEncounter && _catCountSubscribed)
    _bubbleWildEncounter->OnRewardClaim.Remove(engine::Action<>(this, &NpcManager::OnCatCounted));
}

void NpcManager::MarkShown(CharacterConversation* finished) {
  // The finished character's own graph is the one that was shown.
  if (!finished) {
    Debug::LogWarning("[NpcManager] A conversation ended without its character; nothing is marked shown");
    return;
  }
  std::string id = finished->CurrentDialogId();
  if (id.empty()) return;
  engine::PlayerPrefs::SetInt(id, 1);
  // Saved at once, so the mark does not depend on a later save.
  engine::PlayerPrefs::Save();
}

void NpcManager::StartTutorial() {
  auto* npc = GetNpcByType(_wildEncounterTuto->CharacterNpcIndex);
  // Unhooked before the null check, so the tutorial is tried once even when its character is not
  // found.
  _bubbleWildEncounter->OnEncounterStart.Remove(engine::Action<>(this, &NpcManager::StartTutorial));
  _tutorialSubscribed = false;
  if (!npc) return;
  _tutorialNpc = npc;
  npc->SetDialogData(_wildEncounterTuto);
  // Raising the event directly goes past StartDialog, and so past its camera check and its index
  // step.
  npc->OnDialogStarted.Invoke();
  npc->OnDialogFinished.Add(engine::Action<>(this, &NpcManager::EndTutorial));
  // Encounters stay blocked until TutorialEnd allows them again.
  _bubbleWildEncounter->CanInteract(false);
}

void NpcManager::EndTutorial() {
  // Taken off so that a later talk with the same character does not end the tutorial a second
  // time.
  if (auto* npc = _tutorialNpc.Get()) npc->OnDialogFinished.Remove(engine::Action<>(this, &NpcManager::EndTutorial));
  if (isActiveAndEnabled()) StartCoroutine(TutorialEnd());
}

engine::Task<void> NpcManager::TutorialEnd() {
  co_await engine::NextFrame();
  OnWildEncounterTutorialEnd.Invoke();
  if (_bubbleWildEncounter) _bubbleWildEncounter->CanInteract(true);
}

engine::Task<void> NpcManager::BringToPlayer(CharacterConversation* npc, DialogNodeGraphPtr graph) {
  engine::Ref<CharacterConversation> ref(npc);
  if (_player) {
    // Two units in front of the player: from the origin facing +z this is (0, 0, 2), and the way
    // back to the player is (0, 0, -2).
    glm::vec3 at = _player->position() + _player->forward() * 2.0f;
    npc->transform()->SetPosition(at);
    glm::vec3 toPlayer = _player->position() - at;
    // Dropping the height keeps the character upright when it turns. If almost no horizontal
    // distance is left, there is no direction to face and the turn is skipped.
    toPlayer.y = 0;
    if (toPlayer.x * toPlayer.x + toPlayer.z * toPlayer.z >= 1e-10f) npc->transform()->LookAt(at + toPlayer);
  }
  co_await engine::NextFrame();
  // Read again after the wait, since the character may have been destroyed in that frame.
  auto* n = ref.Get();
  if (!n) co_return;
  n->DisplayNPC(true);
  n->SetDialogData(graph);
  n->OnDialogStarted.Invoke();
}

void NpcManager::StartVelmoraReward() {
  // Missing references are turned into a log entry here, so OnCatCounted still goes on to unhook
  // itself after the call.
  try {
    auto* npc = _selectedNpc.Get();
    if (!npc) throw std::runtime_error("no character is selected");
    if (!_VelmoraReward) throw std::runtime_error("the reward dialogue is not set");
    StartCoroutine(BringToPlayer(npc, _VelmoraReward));
  } catch (const std::exception& e) {
    Debug::LogError(std::string("[NpcManager] Failed to start dialog: ") + e.what());
  }
}

void NpcManager::OnCatCounted() {
  if (!_bubbleWildEncounter || _bubbleWildEncounter->DifficultyWildEncounter() != 1) return;
  // Claims at difficulty 1 alone are counted. With an objective of 3, the first two return here
  // and the third starts the reward, after which the handler is removed so that it runs once.
  if (++CatAmount < CatObjectiveAmount) return;
  StartVelmoraReward();
  _bubbleWildEncounter->OnRewardClaim.Remove(engine::Action<>(this, &NpcManager::OnCatCounted));
  _catCountSubscribed = false;
}

// ---- DialogDisplayerUI ----

void DialogDisplayerUI::Awake() {
  _dialogBehaviour = GetComponent<Tellweave::DialogBehaviour>();
  engine::Ref<DialogDisplayerUI> self(this);
  dialogUI.OnAnswerSelected.Add([self](int i) {
    auto* s = self.Get();
    auto* runner = s ? s->_dialogBehaviour.Get() : nullptr;
    auto* answer = runner ? runner->CurrentAnswerNode() : nullptr;
    // The answer node can be gone by the time a choice arrives, and the index comes from the view,
    // so both are checked before a child is picked.
    if (!answer || i < 0 || static_cast<std::size_t>(i) >= answer->ChildSentenceNodes.size()) return;
    runner->SetCurrentNodeAndHandleDialogGraph(answer->ChildSentenceNodes[static_cast<std::size_t>(i)].lock().get());
  });
  dialogUI.OnDialogClick.Add([self] {
    if (auto* s = self.Get())
      if (auto* runner = s->_dialogBehaviour.Get()) runner->ForceSkipCurrentSentence();
  });
  // When the runner wants a click to go on, it hands over proceed, which is hung on the click
  // event for a single use. The fresh tag lets each wait remove its own handler and no other.
  if (auto* runner = _dialogBehaviour.Get())
    runner->WaitForContinueInput = [self](std::function<void()> proceed) {
      auto* s = self.Get();
      if (!s) return;
      const std::uint64_t tag = s->_nextTag++;
      s->dialogUI.OnDialogClick.Add(engine::Action<>::Keyed(&s->dialogUI, tag, [self, tag, proceed] {
        // Removal matches the key and not the function, so an empty lambda will do. It comes
        // before proceed, which may set up the next wait.
        if (auto* me = self.Get()) me->dialogUI.OnDialogClick.Remove(engine::Action<>::Keyed(&me->dialogUI, tag, [] {}));
        proceed();
      }));
    };
}

void DialogDisplayerUI::Start() {
  dialogUI.Initialize(GetComponent<engine::UIDocument>());
  if (auto* runner = _dialogBehaviour.Get()) {
    runner->BindExternalFunction("AcceptedQuest", [] { Debug::Log("Quest Accepted!"); });
    runner->BindExternalFunction("DeclinedQuest", [] { Debug::Log("Quest declined."); });
  }
  dialogUI.HideUI();
  _started = true;
}

void DialogDisplayerUI::OnEnable() { Subscribe(true); }
void DialogDisplayerUI::OnDisable() { Subscribe(false); }

void DialogDisplayerUI::Subscribe(bool on) {
  if (!on) {
    // Each entry undoes one subscription made below, so a disabled view hears nothing from the
    // runner.
    for (auto& off : _unsubscribe) off();
    _unsubscribe.clear();
    _subscribed = false;
    return;
  }
  auto* runner = _dialogBehaviour.Get();
  // Awake must have found the runner by now. The flag keeps a second enable from adding the
  // handlers twice, which would show two characters for each one written.
  if (!runner || _subscribed) return;
  _subscribed = true;
  engine::Ref<Tellweave::DialogBehaviour> r(runner);
  // A raw pointer will do, because dialogUI is a member of this component and OnDisable takes the
  // handlers off.
  DialogSystemUI* ui = &dialogUI;
  // Adds a handler and records how to remove it. The event lives inside the runner, so the undo
  // step touches it only while the runner still exists.
  auto add = [&](auto& event, auto action) {
    event.Add(action);
    _unsubscribe.push_back([r, &event, action] {
      if (r.Get()) event.Remove(action);
    });
  };
  add(runner->SentenceNodeActivatedWithParameter,
      engine::Action<std::string, std::string>([ui, r](std::string name, std::string text) {
        ui->SetSentence(name, text);
        if (auto* runner = r.Get(); runner && runner->CurrentSentenceNode()) ui->SetSprite(runner->CurrentSentenceNode()->GetCharacterSprite());
      }));
  add(runner->DialogTextCharWrote, engine::Action<>([ui] { ui->ShowNextChar(); }));
  add(runner->DialogTextSkipped, engine::Action<std::string>([ui](std::string text) { ui->ShowFullText(text); }));
  add(runner->SentenceEnded, engine::Action<>([ui] { ui->ShowContinueIndicator(); }));
  add(runner->SentenceStarted, engine::Action<>([ui] { ui->HideContinueIndicator(); }));
  add(runner->AnswerNodeActivated, engine::Action<>([ui] { ui->HideContinueIndicator(); }));
  add(runner->AnswerNodeActivatedWithParameter, engine::Action<int>([ui, r](int count) {
        auto* runner = r.Get();
        if (!runner || !runner->CurrentAnswerNode()) return;
        std::vector<std::string> texts;
        // The texts keep the node's order, since the handler in Awake takes the chosen index as a
        // position among the child sentences.
        for (int i = 0; i < count; ++i) texts.push_back(runner->CurrentAnswerNode()->GetAnswerText(i));
        ui->SetAnswers(texts);
      }));
  // The view shows when a dialogue starts and hides when it ends.
  add(runner->_onDialogStarted, engine::Action<>([ui] { ui->ShowUI(); }));
  // Kept in a variable because the same action is needed again for the removal. It goes through
  // the runner's own listener methods, so add cannot be used for it.
  engine::Action<> finished([ui] {
    ui->HideAll();
    ui->HideUI();
  });
  runner->AddListenerToDialogFinishedEvent(finished);
  _unsubscribe.push_back([r, finished] {
    if (auto* runner = r.Get()) runner->RemoveListenerFromDialogFinishedEvent(finished);
  });
}

}  // namespace Character_Conversations

/*
 * Runs an encounter from its start to a claimed reward or a quit. Awake builds the bubble manager,
 * creature controller and view and connects them through events; BeginEncounterFrom then places
 * the field, picks the stats for the difficulty, resets score and view, and starts spawning. Pops
 * travel as events to the score, the view, vibration and camera shake. The end of the creature's
 * animation opens the reward panel, whose button raises OnRewardClaim.
 */
#include "story/encounter/BubbleWildEncounter.h"

#include "framework/services/CameraBounds.h"
#include "framework/services/CameraShake.h"
#include "framework/services/HandleVibration.h"
#include "platform/Debug.h"
#include "platform/Transform.h"
#include "story/encounter/BubbleEncounterUI.h"
#include "story/encounter/Creature.h"
#include "story/encounter/Spike.h"

namespace WildEncounters {

using engine::Action;

void WildEncounter::Initialize() {
  if (!scoreHandle) scoreHandle = std::make_shared<ScoreHandle>();
  // Clearing first keeps a repeated call from stacking a second reset. It also drops other Restart
  // listeners, so PreInitialize calls this before it adds the view's.
  Restart.Clear();
  // The listener holds the score weakly, so it neither keeps the handle alive nor touches it once
  // it is gone.
  std::weak_ptr<ScoreHandle> handle = scoreHandle;
  Restart.Add([handle] {
    if (auto h = handle.lock()) h->ResetScore();
  });
}

BubbleWildEncounter::BubbleWildEncounter() = default;
BubbleWildEncounter::~BubbleWildEncounter() = default;

void BubbleWildEncounter::Awake() { PreInitialize(); }
void BubbleWildEncounter::OnDestroy() { Cleanup(); }

void BubbleWildEncounter::PreInitialize() {
  Initialize();
  std::weak_ptr<ScoreHandle> handle = scoreHandle;
  Listen(bubblePop, Action<>([handle] {
           if (auto h = handle.lock()) h->AddScore();
         }));
  Listen(bombPop, Action<>([handle] {
           if (auto h = handle.lock()) h->SubtractScore();
         }));
  Listen(bubblePop, Action<>(&Utilities::HandleVibration::Pop));
  Listen(bombPop, Action<>(&Utilities::HandleVibration::Vibrate));
  Listen(bombPop, Action<>(&Utilities::CameraShake::DefaultShake));

  engine::Transform* spawnParent = spawnerTransform ? spawnerTransform.Get() : transform();
  // With a template missing, _bubbleManager stays null. Its later users test for that, so the
  // encounter can still open but spawns nothing.
  if (bubbleTemplate && bombTemplate)
    _bubbleManager = std::make_unique<BubbleManager>(*this, bubbleTemplate, bombTemplate, spawnParent);
  else
    engine::Debug::LogError("BubbleWildEncounter: the bubble and bomb templates are not set");
  _creatureController = std::make_unique<CreatureController>(*this);
  _encounterUI = std::make_unique<BubbleEncounterUI>(viewDocument.Get());

  _encounterUI->OnRewardConfirmed = [this] {
    SetVisualRoot(false);
    OnRewardClaim.Invoke();
  };
  // The raw pointer stays valid for these listeners because this object owns the view; Cleanup
  // removes them before it disposes of the view.
  BubbleEncounterUI* ui = _encounterUI.get();
  Listen(bubblePop, Action<>(ui, &BubbleEncounterUI::BubblePop));
  Listen(bombPop, Action<>(ui, &BubbleEncounterUI::BombPop));
  Listen(Restart, Action<>(ui, &BubbleEncounterUI::Restart));
  _encounterUI->ForceQuit = [this] { ForceQuit(); };
  _creatureController->OnAnimationEnd.Add(Action<>(this, &BubbleWildEncounter::WaitToClaim));

  if (cam) {
    // The view's corners on the plane the objects float in, at its distance from the camera.
    float plane = spawnParent->position().z;
    auto corners = Utilities::CameraBounds::GetFrustumCorners(*cam, plane);
    // Corners are stored in local space so that they move and turn with this object when
    // BeginEncounterFrom places it at a creature.
    _bottomLeft = transform()->InverseTransformPoint(corners[0]);
    _topLeft = transform()->InverseTransformPoint(corners[1]);
    _topRight = transform()->InverseTransformPoint(corners[2]);
    _bottomRight = transform()->InverseTransformPoint(corners[3]);
    if (spikeController && spikeController->Spike)
      _spikeZLocal = transform()->InverseTransformPoint(spikeController->Spike->position()).z;
  }
  for (auto* list : {&bubblePopParticles, &bombPopParticles})
    for (auto& fx : *list)
      if (fx) fx->Stop();
  SetVisualRoot(false);
}

void BubbleWildEncounter::Cleanup() {
  // Routines stop first, so none can resume and spawn through a manager that has been disposed of
  // below.
  StopCoroutine(_spawnRoutine);
  StopCoroutine(_parkRoutine);
  for (auto& remove : _codeListeners) remove();
  _codeListeners.clear();
  OnEncounterEnd.Clear();
  OnRewardClaim.Clear();
  UpdateProgress.Clear();
  OnLastSpawn.Clear();
  Restart.Clear();
  if (_bubbleManager) _bubbleManager->Dispose();
  if (_creatureController) _creatureController->Dispose();
  if (_encounterUI) _encounterUI->Dispose();
}

void BubbleWildEncounter::SetVisualRoot(bool shown) {
  if (componentsParent) componentsParent->SetActive(shown);
}

void BubbleWildEncounter::PutStats(std::size_t index, std::shared_ptr<BubbleWildEncounterStats> s) {
  // Growing the list can leave null gaps: index 2 on an empty list gives three entries, the first
  // two null. ApplyDifficulty skips them.
  if (stats.size() <= index) stats.resize(index + 1);
  stats[index] = std::move(s);
}

// The order matters. The field moves before ApplyDifficulty, which turns the spike path into world
// points from the new position. Restart comes before ShowGameUI, because the view's reset hides
// the quit button that ShowGameUI shows again.
void BubbleWildEncounter::BeginEncounterFrom(engine::GameObject* creature, EWildEncounterDifficultyLevel difficulty) {
  // A new encounter replaces whatever the last one left pending.
  StopCoroutine(_parkRoutine);
  StopCoroutine(_spawnRoutine);
  canInteract = true;
  // With no creature the field stays where it is.
  if (creature) {
    transform()->SetPosition(creature->transform()->position());
    transform()->SetRotation(creature->transform()->rotation());
  }
  ApplyDifficulty(difficulty);
  _creatureController->Initialize(creature);
  SetVisualRoot(true);
  Restart.Invoke();
  _encounterUI->ShowGameUI();
  OnEncounterStart.Invoke();
  if (!_selectedStats || !_bubbleManager) return;
  if (_selectedStats->MaxAmount <= 0) {
    _bubbleManager->FinishWhenEmpty();
    return;
  }
  // A positive delay spawns on a timer; zero or less leaves spawning to clicks in
  // OnMouseUpAsButton.
  if (_selectedStats->spawnDelay > 0) _spawnRoutine = StartCoroutine(SpawnRoutine());
}

void BubbleWildEncounter::ApplyDifficulty(EWildEncounterDifficultyLevel difficulty) {
  // Reset first, so a failed lookup doesn't leave the previous encounter's stats in use. If two
  // entries share a difficulty, the first one wins.
  _selectedStats.reset();
  for (const auto& s : stats)
    if (s && s->wildEncounterDifficulty == difficulty) {
      _selectedStats = s;
      break;
    }
  if (!_selectedStats) {
    engine::Debug::LogError("Could not load difficulty stats");
    return;
  }
  scoreHandle->Restart(_selectedStats->score);
  BubbleEncounterUI* ui = _encounterUI.get();
  scoreHandle->OnScoreTierChange = [ui](const ScoreTier& tier) { ui->ChangeTierUI(tier); };
  if (_bubbleManager) _bubbleManager->Initialize(*_selectedStats, spawnLimits, minDistanceBetweenBubbles);
  if (spikeController && !_selectedStats->SpikePattern.empty()) {
    spikeController->gameObject()->SetActive(true);
    _lastAdaptedPath.clear();
    for (glm::vec2 p : _selectedStats->SpikePattern) {
      // Pattern coordinates run from -1 to 1 across the view and become 0 to 1 here. An x of -0.5
      // gives u = 0.25, and an x of 1.5 is clamped to the edge at 1.
      float u = std::clamp((p.x + 1) / 2, 0.0f, 1.0f);
      float v = std::clamp((p.y + 1) / 2, 0.0f, 1.0f);
      // Slides along the bottom and top edges by u, then blends between those two points by v.
      // With local corners at x ±4 and y ±3, the pattern point (0.5, 0) gives u = 0.75 and v =
      // 0.5, so bottom (2, -3), top (2, 3) and the result (2, 0).
      glm::vec2 bottom = glm::vec2(_bottomLeft) + (glm::vec2(_bottomRight) - glm::vec2(_bottomLeft)) * u;
      glm::vec2 top = glm::vec2(_topLeft) + (glm::vec2(_topRight) - glm::vec2(_topLeft)) * u;
      glm::vec2 xy = bottom + (top - bottom) * v;
      _lastAdaptedPath.push_back(transform()->TransformPoint(glm::vec3(xy, _spikeZLocal)));
    }
    spikeController->Initialize(_lastAdaptedPath, _selectedStats->moveSpeed, _selectedStats->PingPong);
  }
}

engine::Task<void> BubbleWildEncounter::SpawnRoutine() {
  co_await engine::WaitSeconds(2.0);
  // Checked again after each wait, so the routine ends by itself once the spawned total reaches
  // MaxAmount.
  while (_selectedStats && _bubbleManager && _bubbleManager->TotalSpawned() < _selectedStats->MaxAmount) {
    SpawnBubble();
    co_await engine::WaitSeconds(_selectedStats->spawnDelay);
  }
}

void BubbleWildEncounter::SpawnBubble() {
  if (!_selectedStats || !_bubbleManager) return;
  _bubbleManager->SpawnBubbles();
  // Quitting is offered only while there is still something left to spawn.
  if (_bubbleManager->MaxSpawnedReached()) _encounterUI->HideQuitButton();
}

void BubbleWildEncounter::OnMouseUpAsButton() {
  if (!canInteract || !_selectedStats || _selectedStats->spawnDelay > 0) return;
  SpawnBubble();
}

void BubbleWildEncounter::ActivateUI() { _encounterUI->ShowGameUI(); }
void BubbleWildEncounter::DeactivateUI() { _encounterUI->HideAllUI(); }

void BubbleWildEncounter::WaitToClaim() {
  // Keeps clicks on the field from spawning more while the reward panel is open.
  canInteract = false;
  _encounterUI->RequestReward(sapGain());
}

// Reached from the view's quit button. The manager is told to quit and the field is hidden before
// OnForceQuit fires, so listeners find the encounter already closed.
void BubbleWildEncounter::ForceQuit() {
  // Nothing more is spawned into a play field that is being left.
  StopCoroutine(_spawnRoutine);
  if (_bubbleManager) _bubbleManager->ForceQuit();
  engine::Debug::Log("Encounter forcibly exited by user.");
  _encounterUI->HideAllUI();
  SetVisualRoot(false);
  canInteract = false;
  OnForceQuit.Invoke();
  StopCoroutine(_parkRoutine);
  _parkRoutine = StartCoroutine(ParkAtOrigin());
}

// Moves the hidden field back to the origin two seconds after a quit. BeginEncounterFrom cancels
// this, since otherwise an encounter begun within that time would be pulled away from its
// creature.
engine::Task<void> BubbleWildEncounter::ParkAtOrigin() {
  co_await engine::DelayMs(2000);
  transform()->SetPosition(glm::vec3(0.0f));
}

// Gives 0 until a tier has been set, so WaitToClaim then shows "+0".
int BubbleWildEncounter::sapGain() const {
  if (!scoreHandle || !scoreHandle->HasTier()) return 0;
  return scoreHandle->CurrentTier().sapGain;
}

EPerformanceType BubbleWildEncounter::GetPerformanceType() const {
  if (!scoreHandle || !scoreHandle->HasTier()) return EPerformanceType::Rookie;
  return scoreHandle->CurrentTier().performance;
}

ScoreTier BubbleWildEncounter::CurrentScoreTier() const {
  return scoreHandle ? scoreHandle->CurrentTier() : ScoreTier{};
}

EWildEncounterDifficultyLevel BubbleWildEncounter::difficultyWildEncounter() const {
  // Easy is also the answer when no stats are selected, so it doesn't prove that an encounter has
  // been set up.
  return _selectedStats ? _selectedStats->wildEncounterDifficulty : EWildEncounterDifficultyLevel::Easy;
}

glm::vec3 BubbleWildEncounter::position() const { return transform()->position(); }

// Reuses a fixed set of effects. The first idle one is taken; if all are playing, the first
// non-null one is stopped and restarted at the new place. With three effects and the first two
// busy, the third plays; with all three busy, the first is cut short. An empty list plays nothing.
void BubbleWildEncounter::PlayEffect(std::vector<engine::Ref<engine::ParticleSystem>>& effects, glm::vec3 at) {
  engine::ParticleSystem* chosen = nullptr;
  for (auto& fx : effects)
    if (fx && !fx->isPlaying()) {
      chosen = fx.Get();
      break;
    }
  if (!chosen) {
    for (auto& fx : effects)
      if (fx) {
        chosen = fx.Get();
        chosen->Stop();
        break;
      }
  }
  if (!chosen) return;
  chosen->transform()->SetPosition(at);
  chosen->Play();
}

}  // namespace WildEncounters

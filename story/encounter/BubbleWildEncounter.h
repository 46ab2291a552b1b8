#pragma once
// The bubble encounter: one scene object shared by every creature on the map. It spawns
// batches of bubbles and bombs, counts the score and its tiers, drives the creature and
// the view, and reports start, end, reward claim and forced quit through its events.

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/camera/ColliderTaps.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/UIDocument.h"
#include "story/encounter/Bubble.h"
#include "story/encounter/EncounterStats.h"
#include "story/encounter/ScoreHandle.h"

namespace WildEncounters {

class BubbleEncounterUI;
class CreatureController;
class SpikeController;

class WildEncounter : public engine::MonoBehaviour {
 public:
  std::shared_ptr<ScoreHandle> scoreHandle;
  engine::Event<> Restart;
  // Creates the score handle when there is none; Restart becomes exactly its ResetScore.
  virtual void Initialize();
};

class BubbleWildEncounter : public WildEncounter, public engine::TapMessages {
 public:
  BubbleWildEncounter();
  ~BubbleWildEncounter() override;

  // Set in the scene.
  std::shared_ptr<const engine::ObjectTemplate> bubbleTemplate, bombTemplate;
  engine::Ref<engine::GameObject> componentsParent;
  engine::Ref<engine::Transform> spawnerTransform;
  glm::vec2 spawnLimits{0.0f};
  float minDistanceBetweenBubbles = 0.5f;
  std::vector<engine::Ref<engine::ParticleSystem>> bubblePopParticles, bombPopParticles;
  engine::Ref<SpikeController> spikeController;
  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::UIDocument> viewDocument;
  std::vector<std::shared_ptr<BubbleWildEncounterStats>> stats;

  engine::Event<> bubblePop, bombPop, OnEncounterStart, OnEncounterEnd, OnRewardClaim, OnForceQuit;
  engine::Event<float> UpdateProgress;
  engine::Event<> OnLastSpawn;

  void BeginEncounterFrom(engine::GameObject* creature, EWildEncounterDifficultyLevel difficulty);
  void ForceQuit();
  void CanInteract(bool value) { canInteract = value; }
  bool IsInteractable() const { return canInteract; }
  void SpawnBubble();
  void ActivateUI();
  void DeactivateUI();
  void SetEasyStats(std::shared_ptr<BubbleWildEncounterStats> s) { PutStats(0, std::move(s)); }
  void SetMediumStats(std::shared_ptr<BubbleWildEncounterStats> s) { PutStats(1, std::move(s)); }
  void SetHardStats(std::shared_ptr<BubbleWildEncounterStats> s) { PutStats(2, std::move(s)); }
  // After the creature's exit animation: the reward panel with the tier's paw points.
  void WaitToClaim();

  int sapGain() const;
  EPerformanceType GetPerformanceType() const;
  ScoreTier CurrentScoreTier() const;
  EWildEncounterDifficultyLevel difficultyWildEncounter() const;
  glm::vec3 position() const;

  void BubbleParticle(glm::vec3 worldPosition) { PlayEffect(bubblePopParticles, worldPosition); }
  void BombParticle(glm::vec3 worldPosition) { PlayEffect(bombPopParticles, worldPosition); }

  // What the running encounter holds, for the view and the checks.
  BubbleManager* bubbleManager() const { return _bubbleManager.get(); }
  BubbleEncounterUI* encounterUI() const { return _encounterUI.get(); }
  CreatureController* creatureController() const { return _creatureController.get(); }
  const std::shared_ptr<BubbleWildEncounterStats>& selectedStats() const { return _selectedStats; }
  const std::vector<glm::vec3>& lastAdaptedPath() const { return _lastAdaptedPath; }
  glm::vec3 bottomLeft() const { return _bottomLeft; }
  glm::vec3 topRight() const { return _topRight; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnMouseUpAsButton() override;

 private:
  void PreInitialize();
  void Cleanup();
  void ApplyDifficulty(EWildEncounterDifficultyLevel difficulty);
  void PutStats(std::size_t index, std::shared_ptr<BubbleWildEncounterStats> s);
  void PlayEffect(std::vector<engine::Ref<engine::ParticleSystem>>& effects, glm::vec3 at);
  void SetVisualRoot(bool shown);
  engine::Task<void> SpawnRoutine();
  engine::Task<void> ParkAtOrigin();
  template <class... A>
  void Listen(engine::Event<A...>& event, engine::Action<A...> action) {
    event.Add(action);
    _codeListeners.push_back([&event, action] { event.Remove(action); });
  }

  std::unique_ptr<CreatureController> _creatureController;
  std::unique_ptr<BubbleManager> _bubbleManager;
  std::unique_ptr<BubbleEncounterUI> _encounterUI;
  std::shared_ptr<BubbleWildEncounterStats> _selectedStats;
  glm::vec3 _topLeft{0.0f}, _topRight{0.0f}, _bottomLeft{0.0f}, _bottomRight{0.0f};
  float _spikeZLocal = 0.0f;
  std::vector<glm::vec3> _lastAdaptedPath;
  bool canInteract = true;
  engine::Coroutine _spawnRoutine;
  engine::Coroutine _parkRoutine;
  std::vector<std::function<void()>> _codeListeners;
};

}  // namespace WildEncounters

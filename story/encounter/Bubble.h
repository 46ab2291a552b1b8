#pragma once
// Bubbles and bombs: the floating object, its pool and the batch spawner.

#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Pool.h"
#include "platform/Ref.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/physics/Contacts.h"
#include "story/encounter/EncounterStats.h"

namespace WildEncounters {

class BubbleWildEncounter;

// One bubble or bomb: rises at a capped speed, keeps to its field's plane, pushes others
// sideways on contact and pops on contact with the popping layer or when touched.
class Bubble : public engine::MonoBehaviour, public engine::CollisionMessages {
 public:
  static constexpr int PopLayer = 7;

  float yMaxVelocity = 0.75f;
  float xMaxVelocity = 1.0f;
  float collisionXImpulseFactor = 0.75f;
  float constUpVelocity = 1.5f;
  glm::vec2 speedVariationX{0.0f};  // (min, max)
  glm::vec2 speedVariationY{0.0f};
  engine::ForceMode impulseMode = engine::ForceMode::Impulse;
  std::vector<engine::Ref<engine::GameObject>> props;
  std::vector<float> colliderRadius;

  engine::Event<> OnTouched;
  engine::Event<> OnPop;

  void Initialize(engine::Transform* referenceTransform, std::function<void()> touched, std::function<void()> popped);
  void SetProp(int variationIndex);
  void Spawn();
  void Pop();
  void Touched();
  void Dispose();
  // The look shown, -1 when none.
  int ShownProp() const { return _shownProp; }
  engine::Rigidbody* rigidbody() const { return _rigidbody.Get(); }
  engine::Transform* referenceTransform() const { return _referenceTransform.Get(); }

 protected:
  void Awake() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  engine::Ref<engine::Rigidbody> _rigidbody;
  engine::Ref<engine::Transform> _referenceTransform;
  int _shownProp = -1;
};

// A pool of one template's objects under a parent.
class BubblePool {
 public:
  static constexpr int DefaultCapacity = 60;
  static constexpr int MaxCapacity = 120;

  BubblePool(std::shared_ptr<const engine::ObjectTemplate> objectTemplate, engine::Transform* parent,
             int defaultCapacity, int maxSize, std::function<void()> touched);
  ~BubblePool();
  BubblePool(const BubblePool&) = delete;
  BubblePool& operator=(const BubblePool&) = delete;

  engine::GameObject* Get();
  void Release(engine::GameObject* object);
  // Gives back every object this pool handed out that is still out and lies under `parent`.
  void ReleaseActive(engine::Transform* parent);
  void SetPropsVariation(std::vector<int> variations);
  void Dispose();

  int ActiveObjects = 0;
  engine::Event<engine::GameObject*> OnBubbleReleased;
  std::function<void()> ReleaseActiveObjects;

  int CreatedCount() const { return _created; }
  int FreeCount() const { return _pool ? _pool->CountInactive() : 0; }

 private:
  std::shared_ptr<const engine::ObjectTemplate> _template;
  engine::Ref<engine::Transform> _parent;
  std::function<void()> _touched;
  std::vector<int> _variatons;
  std::vector<engine::Ref<engine::GameObject>> _made;
  std::unique_ptr<engine::Pool::ObjectPool<engine::Ref<engine::GameObject>>> _pool;
  int _created = 0;
};

class BubbleManager {
 public:
  static constexpr int DefaultCapacity = 60;
  static constexpr int MaxCapacity = 120;

  BubbleManager(BubbleWildEncounter& controller, std::shared_ptr<const engine::ObjectTemplate> bubbleTemplate,
                std::shared_ptr<const engine::ObjectTemplate> bombTemplate, engine::Transform* spawnParent);
  ~BubbleManager();

  void Initialize(const BubbleWildEncounterStats& stats, glm::vec2 spawnLimits, float minDistance);
  void SpawnBubbles();
  bool MaxSpawnedReached() const { return _totalSpawnedCount >= _maxAmount; }
  // With nothing to spawn the encounter is over as soon as it starts.
  void FinishWhenEmpty();
  void ForceQuit();
  void Dispose();

  BubblePool& bubblePool() { return *_bubblePool; }
  BubblePool& bombPool() { return *_bombPool; }
  int TotalSpawned() const { return _totalSpawnedCount; }
  float Progress() const { return _progress; }
  bool Finished() const { return _finished; }

 private:
  glm::vec3 SpawnPosition(const std::vector<glm::vec3>& chosen) const;
  void MarkFinished();
  void EndCheck(engine::GameObject* released);
  void StartProgressUpdate();
  engine::Task<void> UpdateProgress(std::stop_token stop);
  float ProgressTarget() const;

  BubbleWildEncounter* _wildEncounter;
  engine::Ref<engine::Transform> _spawnParent;
  glm::vec2 _spawnLimits{0.0f};
  float _minDistance = 0.5f;
  std::unique_ptr<BubblePool> _bubblePool, _bombPool;
  int _maxAmount = 0;
  int _spawnAmount = 0;
  int _totalSpawnedCount = 0;
  float _progress = 0.0f;
  bool _isUpdatingProgress = false;
  bool _finished = false;
  bool _effectsAttached = false;
  std::stop_source _stop;
};

// The object builder of the encounter's templates ("EncounterBubble"): a rigid sphere on
// a layer with its look variants as children; its parameters are the Bubble's fields.
void RegisterEncounterTemplateBuilders();

}  // namespace WildEncounters

#pragma once
// A placement prototype: when its scene starts, scatters copies of a portal model around
// every object that carries a tag, on a ring between two distances, outside the object's box.

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/assets/ObjectTemplate.h"

class PortalSpawnerPrototipe : public engine::MonoBehaviour {
 public:
  static constexpr int kMaxDraws = 10;

  std::shared_ptr<const engine::ObjectTemplate> portalPrefab;
  std::string buildingTag = "Building";
  int portalsPerBuilding = 3;
  float minDistance = 5.0f;
  float maxDistance = 10.0f;

  // The copies made at the start, in order.
  const std::vector<engine::Ref<engine::GameObject>>& Spawned() const { return _spawned; }

 protected:
  void Start() override;

 private:
  std::vector<engine::Ref<engine::GameObject>> _spawned;
};

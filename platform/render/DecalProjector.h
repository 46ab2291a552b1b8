#pragma once
// A projected decal: what it would paint is data; its fade factor runs from 0 to 1.

#include "platform/Component.h"
#include "platform/render/Material.h"

namespace engine {

class DecalProjector : public Behaviour {
 public:
  std::shared_ptr<Material> material;
  float fadeFactor = 1.0f;
};

}  // namespace engine

#pragma once
// Gives an object one of several materials at random, once, then removes itself.

#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace Utilities {

class RandomMatSwap : public engine::MonoBehaviour {
 public:
  std::vector<std::shared_ptr<engine::Material>> materials;
  engine::Ref<engine::Renderer> targetRenderer;

 protected:
  void OnEnable() override;
};

}  // namespace Utilities

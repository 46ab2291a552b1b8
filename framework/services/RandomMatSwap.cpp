#include "framework/services/RandomMatSwap.h"

#include "platform/Debug.h"
#include "platform/Random.h"

namespace Utilities {

void RandomMatSwap::OnEnable() {
  if (materials.empty() || !targetRenderer) {
    engine::Debug::LogError("Materials or target renderer not set.");
    return;
  }
  int index = engine::Random::Range(0, static_cast<int>(materials.size()));
  const auto& chosen = materials[static_cast<std::size_t>(index)];
  if (chosen) {
    // The renderer gets its own instance, as assigning a material does.
    auto instance = std::make_shared<engine::Material>(*chosen);
    instance->name = chosen->name + " (Instance)";
    targetRenderer->sharedMaterial = std::move(instance);
  } else {
    targetRenderer->sharedMaterial = nullptr;
  }
  engine::Object::Destroy(this);
}

}  // namespace Utilities

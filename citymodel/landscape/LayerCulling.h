#pragma once
// Per-layer drawing distances for a camera, and the marker of a stripped tile root.

#include <array>

#include "platform/Component.h"

namespace Metrofab {

class LayerCulling : public engine::MonoBehaviour {
public:
    std::array<float, 32> distances{};

protected:
    void Update() override;
};

// Put on a tile root once it has been stripped and moved out of its tile scene; the
// streamers' clean destroys every object carrying it.
class UnloadedLandscape : public engine::MonoBehaviour {};

}  // namespace Metrofab

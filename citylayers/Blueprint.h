#pragma once
// Blueprints of buildings: the roof builders. A flat roof is its outline triangulated at the
// roof's altitude; a hipped roof is built face by face from the straight skeleton.

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class MeshFilter;
}

namespace Metrofab::Layers {

class Blueprint {
public:
    // Outline and hole rings are (x, z) points; rings of fewer than 3 points are ignored. The
    // roof faces up, or down when underside is set. UV = (x, z).
    static void ConstructFlatRoof(const std::vector<std::vector<glm::vec2>>& roofPoly, float altitude,
                                  engine::MeshFilter& meshFilter, const std::vector<std::vector<glm::vec2>>& holeShapes,
                                  bool underside);
    // One sloped face, a ring of (x, height, z) points, raised by altitude. u runs across the
    // slope, v up it from the roof base. Nothing is built for fewer than 3 points.
    static void ConstructHippedRoofSegment(const std::vector<glm::vec3>& positions, float altitude,
                                           engine::MeshFilter& meshFilter);
};

}  // namespace Metrofab::Layers

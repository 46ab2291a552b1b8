#pragma once
// Cuts a mesh by a plane into the part above it and the part below it, each closed over the
// cut by a cross-section: the last sub-mesh of each part, drawn with the cross-section material.

#include <glm/glm.hpp>

#include <memory>

namespace engine {
class Mesh;
}

namespace Metrofab {

struct SlicedHull {
    // Parts on the side the normal points to and on the other side; nullptr when that side
    // holds no triangle.
    std::shared_ptr<engine::Mesh> upperHull;
    std::shared_ptr<engine::Mesh> lowerHull;
    // Index of the cross-section sub-mesh in each part (-1 when the cut crosses nothing).
    int crossSectionSubMesh = -1;
};

// The plane passes through `point` with normal `normal` (need not be unit length). A mesh the
// plane does not cross comes back whole on its side. Throws std::invalid_argument for a zero
// normal.
SlicedHull SliceMesh(const engine::Mesh& mesh, glm::vec3 point, glm::vec3 normal);

}  // namespace Metrofab

#pragma once
// Flat meshes from integer polygon paths (micrometres) by constrained Delaunay triangulation,
// and primitive grid meshes.

#include "citymodel/Clipping.h"

#include <memory>

namespace engine {
class Mesh;
}

namespace Metrofab::Utility {

// Triangulates the paths into a mesh lying at height yAxis: vertices (x, yAxis, y) in the
// triangulator's order, triangles turned clockwise seen from above, UV (x, z), normals,
// bounds and tangents. With more than one path, a path of negative area is a hole. Paths
// that cannot be taken (empty, a hole without an interior point) are dropped. Returns
// nullptr when the input holds fewer than minPoints points.
// skipEmptyFirst: empty paths are dropped before anything else (the immediate-draw form).
std::shared_ptr<engine::Mesh> TriangulatePaths(const ClipperLib::Paths& shapes, float yAxis, int minPoints = 3);
std::shared_ptr<engine::Mesh> TriangulatePaths(const Clipper2Lib::Paths64& paths, float yAxis, int minPoints = 3);

std::shared_ptr<engine::Mesh> CreatePlaneMesh(float width, float height, int resX, int resY);
std::shared_ptr<engine::Mesh> CreateQuadMesh();

}  // namespace Metrofab::Utility

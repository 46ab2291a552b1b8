#pragma once
// The generated buildings of a city extract standing in the world. The building and roof
// layers that `metrofab generate` writes ("buildings.glb", "roofs.glb": map metres, x east,
// z north, mirrored to glTF's right-handed axes) are read back into one object per building:
// walls raised from the outer edges of its footprint to its height, its roof on top (a flat
// top where the layer has none), drawn by a mesh renderer and matched by a triangle-mesh
// collider on a layer the avatar does not walk on, so that the avatar's controller is
// stopped by the walls and walks the streets between them.
//
// The layers' map origin (their metres' (0, 0)) stands at `mapOrigin` in the world. Each
// building is seated on the ground below it (the colliders of `groundMask`) once that ground
// is there: its walls reach from below the lowest ground under its outline to its height
// above the highest, so none floats and none is buried on a slope. Buildings whose ground has
// not streamed in yet wait, inactive.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/render/Color.h"

namespace engine {
class Material;
class Mesh;
}  // namespace engine

namespace OmbrelMap {

// The world map's non-walkable layer: the avatar's ground probe and controller meet it as an
// obstacle.
inline constexpr int kGeneratedBuildingLayer = 4;

// A boundary edge of a footprint, with the unit normal pointing into the footprint.
struct FootprintEdge {
  glm::vec2 a{0.0f}, b{0.0f};
  glm::vec2 inward{0.0f};
};

// One building as the layer files give it, in map metres on the engine's axes.
struct GeneratedBuildingRecord {
  std::string name;
  std::string osmType;  // "way", "relation" or empty
  uint64_t osmId = 0;
  std::string typeName;
  float startHeight = 0.0f;  // of its lowest part above the ground
  float height = 0.0f;       // from there to the top of its walls
  engine::Color colour{0.8f, 0.78f, 0.74f, 1.0f};
  engine::Color roofColour{0.62f, 0.33f, 0.25f, 1.0f};
  // The footprint's triangles at y = 0, facing up.
  std::shared_ptr<engine::Mesh> footprint;
  // The roof at its altitude above the ground; nullptr where the roof layer has none.
  std::shared_ptr<engine::Mesh> roof;
  // The footprint's boundary edges: its outer rings and its courtyards.
  std::vector<FootprintEdge> edges;
  glm::vec2 centre{0.0f};  // of the footprint's bounds
};

// Reads "buildings.glb" of a layer folder and matches "roofs.glb" (when present) to it by
// OSM type and id. Throws std::runtime_error naming the file when the building layer is
// missing or a file is not a glTF binary of the layer's form; a building whose data is out of
// range (no triangles, a height that is not a finite non-negative number) is left out,
// logged and counted in `skipped`; a node without a mesh (a footprint the roads took whole)
// is passed over.
std::vector<GeneratedBuildingRecord> ReadGeneratedBuildings(const std::filesystem::path& directory,
                                                            size_t* skipped = nullptr);

// The walls and the roof (or a flat top) of a building relative to its centre, standing on
// ground between groundLow and groundHigh: sub-mesh 0 the walls, 1 the roof.
std::shared_ptr<engine::Mesh> BuildGeneratedBuildingMesh(const GeneratedBuildingRecord& record, float groundLow,
                                                         float groundHigh, float sink);

class GeneratedBuilding : public engine::MonoBehaviour {
 public:
  GeneratedBuildingRecord record;
  bool placed = false;
  float groundLow = 0.0f, groundHigh = 0.0f;  // heights under it, relative to the buildings' root

  // Whether a point (map metres) lies on the footprint.
  bool Contains(glm::vec2 mapMetres) const;
};

class GeneratedBuildings : public engine::MonoBehaviour {
 public:
  std::filesystem::path directory;  // the folder `metrofab generate --out` wrote
  glm::vec3 mapOrigin{0.0f};        // where the layers' (0, 0) stands in the world
  int layer = kGeneratedBuildingLayer;
  int groundMask = 0;     // the ground's layers; 0 stands every building at the origin's height
  float sink = 0.5f;      // how far the walls reach below the lowest ground
  int seatsPerFrame = 64;  // buildings tried per frame while their ground is missing

  // A root object "Generated buildings" at mapOrigin carrying the loader: the one call a
  // scene makes. Loading starts with the object's first frame.
  static GeneratedBuildings* Create(const std::filesystem::path& directory, glm::vec3 mapOrigin, int groundMask,
                                    int layer = kGeneratedBuildingLayer);

  // Reads the layers and makes the (inactive) building objects; false, with the error
  // logged, when the layers cannot be read. Start calls it when it has not run.
  bool Load();
  size_t Count() const { return buildings_.size(); }
  size_t Placed() const { return placed_; }
  std::vector<GeneratedBuilding*> Buildings() const;

 protected:
  void Start() override;
  void Update() override;

 private:
  bool Seat(GeneratedBuilding& b);
  std::shared_ptr<engine::Material> MaterialOf(engine::Color colour);

  bool loaded_ = false;
  std::vector<engine::Ref<GeneratedBuilding>> buildings_;
  size_t placed_ = 0;
  size_t next_ = 0;
  std::vector<std::pair<engine::Color, std::shared_ptr<engine::Material>>> materials_;
};

}  // namespace OmbrelMap

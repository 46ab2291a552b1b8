// The generated buildings in the world: the demo extract's building and roof layers, written
// by the authoring tool, stand on a terrain; the avatar walks down a street between them and
// is stopped by a wall. A small hand-made layer shows the meshes' form and how bad data is
// left out.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

#include "AvatarWorld.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/terrain/Terrain.h"
#include "worldmap/GeneratedBuildings.h"

namespace worldtest {
namespace {

namespace fs = std::filesystem;
using OmbrelMap::GeneratedBuilding;
using OmbrelMap::GeneratedBuildingRecord;
using OmbrelMap::GeneratedBuildings;

constexpr int kGround = 15;  // the demo tiles' layer
const char* kDemo = "/usr/share/doc/python-osmnx-doc/examples/tests/input_data/planet_10.068,48.135_10.071,48.137.osm";

// The demo extract's layers, generated once for the test program and removed at its end.
struct TempLayers {
  fs::path dir;
  ~TempLayers() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
};
const fs::path& DemoLayers() {
  static const TempLayers layers{[] {
    const fs::path dir = fs::temp_directory_path() / ("ombrel-generated-buildings-" + std::to_string(getpid()));
    fs::remove_all(dir);
    const pid_t pid = fork();
    if (pid == 0) {
      if (!freopen("/dev/null", "w", stdout)) _exit(127);
      execl(METROFAB_EXE, "metrofab", "generate", kDemo, "--out", dir.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("metrofab generate failed");
    return dir;
  }()};
  return layers.dir;
}

// Gently rolling ground over the extract: 256 m square, 1.5 to about 7 m high.
engine::Terrain* RollingTerrain(glm::vec3 southWest) {
  auto data = std::make_shared<engine::TerrainData>();
  data->SetHeightmapResolution(65);
  data->SetSize({256, 20, 256});
  std::vector<float> h(65 * 65);
  for (int z = 0; z < 65; ++z)
    for (int x = 0; x < 65; ++x)
      h[size_t(z * 65 + x)] = (1.5f + 0.015f * float(x * 4) + 0.8f * std::sin(float(z) * 0.3f) * std::cos(float(x) * 0.2f)) / 20.0f;
  data->SetHeights(h);
  auto* go = engine::GameObject::Create("Terrain");
  go->SetLayer(kGround);
  go->transform()->SetPosition(southWest);
  auto* terrain = go->AddComponent<engine::Terrain>();
  terrain->terrainData = data;
  go->AddComponent<engine::TerrainCollider>()->SetTerrainData(data);
  return terrain;
}

float GroundAt(glm::vec2 xz) {
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast({xz.x, 500, xz.y}, {0, -1, 0}, hit, 1000.0f, 1 << kGround)) return std::nanf("");
  return hit.point.y;
}

// What the avatar's controller ran into.
class HitLog : public engine::MonoBehaviour, public engine::PhysicsMessages {
 public:
  std::set<engine::GameObject*> hit;
  void OnControllerColliderHit(const engine::ControllerColliderHit& h) override {
    if (h.layer == OmbrelMap::kGeneratedBuildingLayer) hit.insert(h.gameObject);
  }
};

struct Segment {
  glm::vec2 a, b;
};

// The centre lines of the demo's streets, from the road layer's twin in map metres.
std::vector<Segment> StreetSegments(const fs::path& dir) {
  std::vector<Segment> out;
  std::ifstream in(dir / "roads.metres.geojson");
  const auto j = nlohmann::json::parse(in);
  std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& g) {
    if (g.at("type") == "GeometryCollection") {
      for (const auto& part : g.at("geometries")) visit(part);
    } else if (g.at("type") == "LineString") {
      const auto& c = g.at("coordinates");
      for (size_t i = 0; i + 1 < c.size(); ++i)
        out.push_back({{c[i][0].get<float>(), c[i][1].get<float>()}, {c[i + 1][0].get<float>(), c[i + 1][1].get<float>()}});
    }
  };
  for (const auto& f : j.at("features"))
    if (f.at("properties").value("street", std::string()) != "") visit(f.at("geometry"));
  return out;
}

class GeneratedBuildingsWorld : public AvatarTest {
 protected:
  void SetUp() override {
    AvatarTest::SetUp();
    RollingTerrain({-16, 0, -32});
  }
  // Whether a point (map metres) is on any footprint.
  bool OnAFootprint(glm::vec2 p) const {
    for (auto* b : layer->Buildings())
      if (b->Contains(p)) return true;
    return false;
  }
  // Buildings whose footprint reaches within `reach` of the segment's midpoint on each side.
  std::pair<int, int> Sides(const Segment& s, float reach) const {
    const glm::vec2 d = glm::normalize(s.b - s.a), n(-d.y, d.x), mid = (s.a + s.b) * 0.5f;
    std::set<GeneratedBuilding*> left, right;
    for (float along = -10; along <= 10; along += 2)
      for (float off = 2; off <= reach; off += 1)
        for (auto* b : layer->Buildings()) {
          if (b->Contains(mid + d * along + n * off)) left.insert(b);
          if (b->Contains(mid + d * along - n * off)) right.insert(b);
        }
    return {int(left.size()), int(right.size())};
  }
  OmbrelMap::MapPlayerMovement* Avatar(glm::vec2 at) {
    auto* avatar = MakeAvatar({at.x, GroundAt(at) + 0.1f, at.y});
    avatar->_walkableLayer = 1 << kGround;
    avatar->_nonWalkableLayer = 1 << OmbrelMap::kGeneratedBuildingLayer;
    hits = avatar->gameObject()->AddComponent<HitLog>();
    return avatar;
  }
  // Holds the stick straight up with the camera turned to face `direction`.
  void Face(glm::vec2 direction) {
    camera->transform()->SetRotation(engine::Euler({45, glm::degrees(std::atan2(direction.x, direction.y)), 0}));
  }
  GeneratedBuildings* layer = nullptr;
  HitLog* hits = nullptr;
};

TEST_F(GeneratedBuildingsWorld, TheDemoBuildingsStandOnTheTerrainWithTheirRoofsAndColliders) {
  const auto records = OmbrelMap::ReadGeneratedBuildings(DemoLayers());
  ASSERT_GT(records.size(), 20u);
  layer = GeneratedBuildings::Create(DemoLayers(), {0, 0, 0}, 1 << kGround);
  Frames(2);
  ASSERT_EQ(layer->Count(), records.size());
  EXPECT_EQ(layer->Placed(), layer->Count());
  EXPECT_TRUE(log.Contains("[Buildings] all " + std::to_string(records.size()) + " buildings stand on the ground"));
  size_t hipped = 0;
  for (auto* b : layer->Buildings()) {
    const auto& rec = b->record;
    EXPECT_EQ(b->gameObject()->layer(), OmbrelMap::kGeneratedBuildingLayer);
    EXPECT_TRUE(b->gameObject()->activeInHierarchy());
    ASSERT_NE(b->GetComponent<engine::MeshCollider>(), nullptr);
    const auto mesh = b->GetComponent<engine::MeshFilter>()->sharedMesh;
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->subMeshCount(), 2);
    EXPECT_EQ(b->GetComponent<engine::MeshRenderer>()->sharedMaterials().size(), 2u);
    // Its walls reach below the ground at every corner and its top stands its height above it.
    const engine::Bounds world = b->GetComponent<engine::MeshRenderer>()->bounds();
    for (const auto& e : rec.edges) {
      const float g = GroundAt(e.a);
      ASSERT_FALSE(std::isnan(g)) << rec.name;
      EXPECT_LT(world.min().y, g) << rec.name;
      EXPECT_GE(world.max().y, g + rec.startHeight + rec.height - 1e-3f) << rec.name;
    }
    hipped += rec.roof != nullptr && rec.roof->bounds.max().y > rec.startHeight + rec.height + 0.5f;
    // From above, a ray on the buildings' layer meets its roof at the footprint's centre (a
    // neighbour's eaves may be met as well).
    const glm::vec2 c = rec.centre;
    if (b->Contains(c)) {
      bool met = false;
      for (const auto& hit : engine::Physics::RaycastAll({c.x, 500, c.y}, {0, -1, 0}, 1000.0f,
                                                         1 << OmbrelMap::kGeneratedBuildingLayer))
        if (engine::Collider::FromHit(hit)->gameObject() == b->gameObject()) {
          met = true;
          EXPECT_GE(hit.point.y, b->groundHigh + rec.startHeight + rec.height - 0.01f) << rec.name;
        }
      EXPECT_TRUE(met) << rec.name;
    }
  }
  EXPECT_GT(hipped, 10u);  // the roof layer's hipped roofs rise above the walls
}

TEST_F(GeneratedBuildingsWorld, TheAvatarWalksDownAStreetBetweenTheBuildingsAndIsStoppedByAWall) {
  layer = GeneratedBuildings::Create(DemoLayers(), {0, 0, 0}, 1 << kGround);
  Frames(2);
  ASSERT_EQ(layer->Placed(), layer->Count());

  // The street segment of at least 20 m, clear of footprints for 2 m either side, with the
  // most buildings on its emptier side.
  Segment street{};
  int best = -1;
  for (const auto& s : StreetSegments(DemoLayers())) {
    const float length = glm::distance(s.a, s.b);
    if (length < 20) continue;
    const glm::vec2 d = (s.b - s.a) / length, n(-d.y, d.x);
    bool clear = true;
    for (float t = 0; t <= length && clear; t += 0.5f)
      for (float off : {-2.0f, 0.0f, 2.0f}) clear = clear && !OnAFootprint(s.a + d * t + n * off);
    if (!clear) continue;
    const auto [left, right] = Sides(s, 25);
    if (std::min(left, right) > best) {
      best = std::min(left, right);
      street = s;
    }
  }
  ASSERT_GE(best, 1) << "no street between buildings";
  const float length = glm::distance(street.a, street.b);
  const glm::vec2 d = (street.b - street.a) / length;

  // Down the street: nothing stops it, it never stands on a footprint.
  auto* avatar = Avatar(street.a + d * 2.0f);
  Face(d);
  Frames(2);
  finger.Hold({0, 1});
  const int frames = int((length - 4.0f) / 10.0f * 60.0f);
  for (int i = 0; i < frames; ++i) {
    Frames(1);
    const glm::vec3 p = avatar->transform()->position();
    ASSERT_FALSE(OnAFootprint({p.x, p.z})) << "frame " << i;
  }
  finger.Release();
  Frames(2);
  glm::vec3 p = avatar->transform()->position();
  const glm::vec2 walked = glm::vec2(p.x, p.z) - (street.a + d * 2.0f);
  EXPECT_GT(glm::dot(walked, d), 0.8f * (length - 4.0f));
  EXPECT_LT(std::fabs(walked.x * d.y - walked.y * d.x), 1.0f);  // straight along it
  EXPECT_TRUE(hits->hit.empty());
  EXPECT_TRUE(avatar->IsGrounded());

  // Then straight at the nearest wall beside the street, square to it.
  const glm::vec2 from(p.x, p.z);
  GeneratedBuilding* target = nullptr;
  glm::vec2 wall(0.0f), inward(0.0f);
  float nearest = std::numeric_limits<float>::infinity();
  for (auto* b : layer->Buildings())
    for (const auto& e : b->record.edges) {
      const glm::vec2 ab = e.b - e.a;
      const float t = glm::dot(from - e.a, ab) / glm::dot(ab, ab);
      if (t < 0.2f || t > 0.8f || glm::length(ab) < 4.0f) continue;
      const glm::vec2 q = e.a + ab * t;
      if (glm::dot(from - q, e.inward) >= 0) continue;  // seen from inside that building
      if (glm::distance(from, q) < nearest) {
        nearest = glm::distance(from, q);
        target = b;
        wall = q;
        inward = e.inward;
      }
    }
  ASSERT_NE(target, nullptr);
  ASSERT_LT(nearest, 30.0f);
  Face(inward);
  finger.Hold({0, 1});
  for (int i = 0; i < int((nearest + 6.0f) / 10.0f * 60.0f); ++i) {
    Frames(1);
    p = avatar->transform()->position();
    ASSERT_FALSE(OnAFootprint({p.x, p.z})) << "frame " << i;
  }
  finger.Release();
  Frames(2);
  p = avatar->transform()->position();
  // At the wall, the capsule's radius from it, on the street side.
  const float gap = glm::dot(wall - glm::vec2(p.x, p.z), inward);
  EXPECT_GT(gap, 0.3f);
  EXPECT_LT(gap, 1.0f);
  EXPECT_TRUE(hits->hit.count(target->gameObject())) << "the controller met " << hits->hit.size() << " other walls";
}

// ---- a hand-made layer ----

// One node of a glTF layer as the authoring tool writes it: engine triangles with z mirrored
// and the winding turned, extras carrying the building's figures.
struct NodeSpec {
  std::string name;
  std::vector<glm::vec3> points;  // engine axes
  std::vector<uint32_t> triangles;
  tinygltf::Value::Object extras;
  size_t extraPositions = 0;  // claimed beyond what the buffer holds
};

void WriteLayer(const fs::path& file, const std::vector<NodeSpec>& nodes) {
  tinygltf::Model m;
  m.asset.version = "2.0";
  m.buffers.emplace_back();
  auto& buf = m.buffers[0].data;
  tinygltf::Material mat;
  mat.pbrMetallicRoughness.baseColorFactor = {0.5, 0.25, 0.125, 1.0};
  m.materials.push_back(mat);
  tinygltf::Scene scene;
  for (const auto& n : nodes) {
    if (n.triangles.empty()) {  // a node without a mesh
      tinygltf::Node node;
      node.name = n.name;
      node.extras = tinygltf::Value(n.extras);
      m.nodes.push_back(node);
      scene.nodes.push_back(int(m.nodes.size() - 1));
      continue;
    }
    auto view = [&](const void* data, size_t bytes) {
      tinygltf::BufferView v;
      v.buffer = 0;
      v.byteOffset = buf.size();
      v.byteLength = bytes;
      const auto* p = static_cast<const unsigned char*>(data);
      buf.insert(buf.end(), p, p + bytes);
      while (buf.size() % 4) buf.push_back(0);
      m.bufferViews.push_back(v);
      return int(m.bufferViews.size() - 1);
    };
    std::vector<float> pos;
    for (const auto& p : n.points) pos.insert(pos.end(), {p.x, p.y, -p.z});
    std::vector<uint32_t> idx;
    for (size_t t = 0; t + 2 < n.triangles.size(); t += 3) idx.insert(idx.end(), {n.triangles[t], n.triangles[t + 2], n.triangles[t + 1]});
    tinygltf::Accessor pa;
    pa.bufferView = view(pos.data(), pos.size() * 4);
    pa.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    pa.type = TINYGLTF_TYPE_VEC3;
    pa.count = n.points.size() + n.extraPositions;
    m.accessors.push_back(pa);
    tinygltf::Accessor ia;
    ia.bufferView = view(idx.data(), idx.size() * 4);
    ia.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    ia.type = TINYGLTF_TYPE_SCALAR;
    ia.count = idx.size();
    m.accessors.push_back(ia);
    tinygltf::Primitive prim;
    prim.attributes["POSITION"] = int(m.accessors.size() - 2);
    prim.indices = int(m.accessors.size() - 1);
    prim.material = 0;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    tinygltf::Mesh mesh;
    mesh.primitives.push_back(prim);
    m.meshes.push_back(mesh);
    tinygltf::Node node;
    node.name = n.name;
    node.mesh = int(m.meshes.size() - 1);
    node.extras = tinygltf::Value(n.extras);
    m.nodes.push_back(node);
    scene.nodes.push_back(int(m.nodes.size() - 1));
  }
  m.scenes.push_back(scene);
  m.defaultScene = 0;
  tinygltf::TinyGLTF gltf;
  ASSERT_TRUE(gltf.WriteGltfSceneToFile(&m, file.string(), false, false, false, true));
}

tinygltf::Value::Object Figures(const std::string& id, double height, double start = 0) {
  tinygltf::Value::Object o;
  o.emplace("osm_id_text", tinygltf::Value(id));
  o.emplace("osm_type", tinygltf::Value(std::string("way")));
  o.emplace("height", tinygltf::Value(height));
  o.emplace("start_height", tinygltf::Value(start));
  return o;
}

// A 10 m square at (x, z) with a 4 m courtyard in its middle, at the map's drawing height.
NodeSpec Courtyard(const std::string& id, float x, float z, double height) {
  NodeSpec n{"(Building) " + id, {}, {}, Figures(id, height)};
  const float y = 290;
  n.points = {{x, y, z}, {x + 10, y, z}, {x + 10, y, z + 10}, {x, y, z + 10},
              {x + 3, y, z + 3}, {x + 7, y, z + 3}, {x + 7, y, z + 7}, {x + 3, y, z + 7}};
  // Up-facing ring between the outer square and the courtyard.
  n.triangles = {0, 4, 1, 1, 4, 5, 1, 5, 2, 2, 5, 6, 2, 6, 3, 3, 6, 7, 3, 7, 0, 0, 7, 4};
  return n;
}

class HandMadeLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    dir = fs::temp_directory_path() / ("ombrel-hand-layer-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    engine::Engine::Reset();
  }
  fs::path dir;
  engine::LogCapture log;
};

TEST_F(HandMadeLayer, WallsFaceOutOfTheFootprintAndIntoItsCourtyardUnderAFlatTop) {
  WriteLayer(dir / "buildings.glb", {Courtyard("7", 20, 40, 6)});
  const auto records = OmbrelMap::ReadGeneratedBuildings(dir);
  ASSERT_EQ(records.size(), 1u);
  const GeneratedBuildingRecord& r = records[0];
  EXPECT_EQ(r.osmId, 7u);
  EXPECT_EQ(r.osmType, "way");
  EXPECT_FLOAT_EQ(r.height, 6.0f);
  EXPECT_EQ(r.colour, (engine::Color{0.5f, 0.25f, 0.125f, 1.0f}));
  EXPECT_EQ(r.roof, nullptr);
  EXPECT_EQ(r.edges.size(), 8u);  // four outside, four round the courtyard
  EXPECT_EQ(r.centre, glm::vec2(25, 45));

  const auto mesh = OmbrelMap::BuildGeneratedBuildingMesh(r, 1.0f, 2.0f, 0.5f);
  const auto walls = mesh->GetSubMesh(0), top = mesh->GetSubMesh(1);
  EXPECT_EQ(walls.indexCount, 8 * 6);
  EXPECT_EQ(top.indexCount, 8 * 3);
  double wallArea = 0;
  for (int t = walls.indexStart; t < walls.indexStart + walls.indexCount; t += 3) {
    const glm::vec3 a = mesh->vertices[size_t(mesh->triangles[size_t(t)])], b = mesh->vertices[size_t(mesh->triangles[size_t(t + 1)])],
                    c = mesh->vertices[size_t(mesh->triangles[size_t(t + 2)])];
    const glm::vec3 n = glm::cross(b - a, c - a);
    wallArea += glm::length(n) / 2;
    EXPECT_NEAR(n.y, 0.0f, 1e-4f);
    // Relative to the centre: outside walls face away from it, courtyard walls towards it.
    const glm::vec3 mid = (a + b + c) / 3.0f;
    const bool courtyard = std::fabs(mid.x) < 2.5f && std::fabs(mid.z) < 2.5f;
    EXPECT_EQ(glm::dot(glm::vec2(n.x, n.z), glm::vec2(mid.x, mid.z)) < 0, courtyard) << mid.x << "," << mid.z;
  }
  // From 0.5 m below the lowest ground (1 m) to 6 m above the highest (2 m): 7.5 m high.
  EXPECT_NEAR(wallArea, (4 * 10 + 4 * 4) * 7.5, 1e-2);
  for (int t = top.indexStart; t < top.indexStart + top.indexCount; t += 3) {
    const glm::vec3 a = mesh->vertices[size_t(mesh->triangles[size_t(t)])], b = mesh->vertices[size_t(mesh->triangles[size_t(t + 1)])],
                    c = mesh->vertices[size_t(mesh->triangles[size_t(t + 2)])];
    EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
    EXPECT_FLOAT_EQ(a.y, 8.0f);
  }
  EXPECT_FLOAT_EQ(mesh->bounds.min().y, 0.5f);
  EXPECT_FLOAT_EQ(mesh->bounds.max().y, 8.0f);
}

TEST_F(HandMadeLayer, BadBuildingsAreLeftOutAndBadFilesRefused) {
  NodeSpec outOfRange = Courtyard("2", 0, 0, 6);
  outOfRange.triangles[4] = 99;
  NodeSpec notFinite = Courtyard("3", 0, 0, 6);
  notFinite.points[2].x = std::numeric_limits<float>::quiet_NaN();
  NodeSpec negative = Courtyard("4", 0, 0, -3);
  NodeSpec text = Courtyard("5", 0, 0, 6);
  text.extras["height"] = tinygltf::Value(std::string("tall"));
  NodeSpec empty = Courtyard("6", 0, 0, 6);
  empty.triangles.clear();
  NodeSpec overrun = Courtyard("7", 0, 0, 6);
  overrun.extraPositions = 1000000;
  WriteLayer(dir / "buildings.glb", {Courtyard("1", 0, 0, 6), outOfRange, notFinite, negative, text, empty, overrun});
  size_t skipped = 0;
  const auto records = OmbrelMap::ReadGeneratedBuildings(dir, &skipped);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].osmId, 1u);
  EXPECT_EQ(skipped, 5u);  // the node without a mesh is no error
  EXPECT_EQ(log.Count(engine::LogType::Warning), 5);
  for (const char* why : {"names a vertex it does not have", "not a finite number", "not a finite non-negative number",
                          "reaches beyond its buffer"})
    EXPECT_TRUE(log.Contains(why)) << why;

  // No layer, or a file that is not glTF: nothing is made and the error says which file.
  struct Case {
    const char* name;
    std::function<void()> prepare;
    const char* message;
  } cases[] = {
      {"no folder", [&] { fs::remove_all(dir); }, "no building layer at"},
      {"not glTF", [&] { std::ofstream(dir / "buildings.glb") << "not a binary"; }, "cannot read the glTF binary"},
  };
  for (const auto& c : cases) {
    engine::Engine::Reset();
    log.Clear();
    fs::create_directories(dir);
    c.prepare();
    auto* loader = GeneratedBuildings::Create(dir, {0, 0, 0}, 0);
    engine::Engine::RunFrames(2, 1.0 / 60.0);
    EXPECT_EQ(loader->Count(), 0u) << c.name;
    EXPECT_TRUE(log.Contains(c.message, engine::LogType::Error)) << c.name;
  }
}

TEST_F(HandMadeLayer, BuildingsWaitForTheirGroundAndTakeTheirRoofsFromTheRoofLayer) {
  WriteLayer(dir / "buildings.glb", {Courtyard("1", 0, 0, 6), Courtyard("2", 100, 0, 3)});
  // A pyramid roof over building 1 only, rising 2 m above its 6 m walls.
  NodeSpec roof{"(Building) 1", {{0, 6, 0}, {10, 6, 0}, {10, 6, 10}, {0, 6, 10}, {5, 8, 5}}, {0, 4, 1, 1, 4, 2, 2, 4, 3, 3, 4, 0},
                Figures("1", 6)};
  WriteLayer(dir / "roofs.glb", {roof});
  auto* loader = GeneratedBuildings::Create(dir, {-50, 0, 0}, 1 << kGround);
  engine::Engine::RunFrames(2, 1.0 / 60.0);
  ASSERT_EQ(loader->Count(), 2u);
  EXPECT_EQ(loader->Placed(), 0u);  // no ground yet
  for (auto* b : loader->Buildings()) EXPECT_FALSE(b->gameObject()->activeInHierarchy());

  // Ground streams in under the first only (the map's (0, 0) is at world x = -50).
  auto* ground = engine::GameObject::Create("Tile");
  ground->SetLayer(kGround);
  ground->transform()->SetPosition({-50, 2.5f, 5});
  ground->AddConfiguredComponent<engine::BoxCollider>([](engine::BoxCollider& b) { b.size = {30, 1, 30}; });
  engine::Engine::RunFrames(2, 1.0 / 60.0);
  EXPECT_EQ(loader->Placed(), 1u);
  auto all = loader->Buildings();
  GeneratedBuilding* first = all[0]->record.osmId == 1 ? all[0] : all[1];
  GeneratedBuilding* second = first == all[0] ? all[1] : all[0];
  EXPECT_TRUE(first->placed);
  EXPECT_FALSE(second->placed);
  EXPECT_NEAR(first->groundHigh, 3.0f, 0.01f);  // (the physics' collision margin)
  ASSERT_NE(first->record.roof, nullptr);
  const auto mesh = first->GetComponent<engine::MeshFilter>()->sharedMesh;
  EXPECT_NEAR(mesh->bounds.max().y, first->groundHigh + 8.0f, 1e-4f);  // the roof's top on the ground
  EXPECT_EQ(first->transform()->position(), glm::vec3(-45, 0, 5));
}

}  // namespace
}  // namespace worldtest

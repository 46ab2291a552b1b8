/*
 * Reads building footprints and optional roofs from two glTF binaries, checks them, and stands
 * them on the map's ground as meshes with colliders. Load turns the files into records in the
 * root's local coordinates and makes one inactive child object per record. Update then goes round
 * the unplaced children, a limited number per frame, and Seat casts rays at the ground; once they
 * all hit, BuildGeneratedBuildingMesh extrudes the walls from the footprint's boundary edges and
 * the object is activated. A fault in one node costs only that building or roof, while a file that
 * cannot be read stops the whole load.
 */
#include "worldmap/GeneratedBuildings.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <tiny_gltf.h>

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace OmbrelMap {

namespace {

using engine::Debug;
namespace fs = std::filesystem;

constexpr float kCastHeight = 2000.0f;  // above the root: higher than any ground of the map

// Marks a fault confined to one node. ReadGeneratedBuildings catches it per node and goes on;
// other runtime errors pass through to Load.
struct BadFile : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The bytes of an accessor's elements, bounds-checked against its view and buffer.
struct Elements {
  // Stays null when count is 0, so it may be read only inside a loop over count.
  const unsigned char* first = nullptr;
  size_t stride = 0, count = 0;
};

Elements Access(const tinygltf::Model& m, int index, int type, const std::vector<int>& componentTypes,
                const std::string& what) {
  // Indices in the file are plain numbers that may be negative or too large, so each is checked
  // before it is used to look anything up.
  if (index < 0 || static_cast<size_t>(index) >= m.accessors.size()) throw BadFile(what + " has no accessor");
  const auto& a = m.accessors[static_cast<size_t>(index)];
  if (a.sparse.isSparse) throw BadFile(what + " is sparse");
  if (a.type != type ||
      std::find(componentTypes.begin(), componentTypes.end(), a.componentType) == componentTypes.end())
    throw BadFile(what + " is not of the expected element type");
  Elements e;
  e.count = a.count;
  // An empty accessor is accepted before its view is looked at, so it needs none.
  if (e.count == 0) return e;
  if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m.bufferViews.size())
    throw BadFile(what + " has no buffer view");
  const auto& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
  if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m.buffers.size()) throw BadFile(what + " has no buffer");
  const auto& buffer = m.buffers[static_cast<size_t>(v.buffer)].data;
  const size_t size = static_cast<size_t>(tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType))) *
                      static_cast<size_t>(tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)));
  // A stride of 0 means tightly packed elements: 12 bytes for a position of three floats.
  e.stride = v.byteStride ? v.byteStride : size;
  // A stride below the element size would make elements overlap. The upper limit, together with
  // the check of count against the view's length below, also keeps stride * (count - 1) from
  // wrapping around. For example, four 12-byte positions at stride 16 need 48 + 12 = 60 bytes: a
  // view of 60 passes, one of 59 is refused.
  if (e.stride < size || e.stride > 252) throw BadFile(what + " has a stride glTF does not allow");
  // Each step checked on its own, so that no sum wraps around.
  if (v.byteLength > buffer.size() || v.byteOffset > buffer.size() - v.byteLength || a.byteOffset > v.byteLength ||
      e.count > v.byteLength || e.stride * (e.count - 1) > v.byteLength - a.byteOffset ||
      size > v.byteLength - a.byteOffset - e.stride * (e.count - 1))
    throw BadFile(what + " reaches beyond its buffer");
  e.first = buffer.data() + v.byteOffset + a.byteOffset;
  return e;
}

std::vector<glm::vec3> Positions(const tinygltf::Model& m, int index, const std::string& what) {
  const Elements e = Access(m, index, TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT}, what);
  std::vector<glm::vec3> out(e.count);
  for (size_t i = 0; i < e.count; ++i) {
    float xyz[3];
    // Copied bytewise, because the offset and stride in the file need not suit the alignment of a
    // float.
    std::memcpy(xyz, e.first + i * e.stride, sizeof xyz);
    if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2]))
      throw BadFile(what + " has a position that is not a finite number");
    out[i] = {xyz[0], xyz[1], xyz[2]};
  }
  return out;
}

// Widens the three index types glTF permits to 32 bits. Each value must be below the primitive's
// own vertex count, since NodeMesh and the steps after it use the indices without checking again.
std::vector<uint32_t> Indices(const tinygltf::Model& m, int index, size_t vertices, const std::string& what) {
  const Elements e = Access(m, index, TINYGLTF_TYPE_SCALAR,
                            {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                             TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                            what);
  const int type = m.accessors[static_cast<size_t>(index)].componentType;
  std::vector<uint32_t> out(e.count);
  for (size_t i = 0; i < e.count; ++i) {
    const unsigned char* p = e.first + i * e.stride;
    uint32_t v = 0;
    if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
      v = *p;
    } else if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
      uint16_t s;
      std::memcpy(&s, p, sizeof s);
      v = s;
    } else {
      std::memcpy(&v, p, sizeof v);
    }
    if (v >= vertices) throw BadFile(what + " names a vertex it does not have");
    out[i] = v;
  }
  return out;
}

// The node's own transform only: nodes are read as a flat list, so a parent's transform plays no
// part. A full matrix takes precedence over the separate parts, which are otherwise combined as
// translation * rotation * scale, so scale acts on a point first.
glm::mat4 NodeMatrix(const tinygltf::Node& n) {
  if (n.matrix.size() == 16) {
    glm::dmat4 d = glm::make_mat4(n.matrix.data());
    return glm::mat4(d);
  }
  glm::mat4 t(1.0f);
  if (n.translation.size() == 3)
    t = glm::translate(t, glm::vec3(glm::dvec3(n.translation[0], n.translation[1], n.translation[2])));
  // glTF stores a quaternion as x, y, z, w, while this constructor takes w first.
  if (n.rotation.size() == 4)
    t *= glm::mat4_cast(glm::quat(glm::dquat(n.rotation[3], n.rotation[0], n.rotation[1], n.rotation[2])));
  if (n.scale.size() == 3) t = glm::scale(t, glm::vec3(glm::dvec3(n.scale[0], n.scale[1], n.scale[2])));
  return t;
}

// A node's triangles on the engine's axes: glTF's z mirrored back and the winding turned
// back with it. The first material's base colour goes to colour.
std::shared_ptr<engine::Mesh> NodeMesh(const tinygltf::Model& m, const tinygltf::Node& node, const std::string& what,
                                       engine::Color* colour) {
  // Null, here and for a mesh without triangles, means there is nothing to draw and is no fault by
  // itself; the caller decides. A roof is then passed over, a building refused.
  if (node.mesh < 0) return nullptr;
  if (static_cast<size_t>(node.mesh) >= m.meshes.size()) throw BadFile(what + " names a mesh it does not have");
  const glm::mat4 matrix = NodeMatrix(node);
  auto mesh = std::make_shared<engine::Mesh>();
  for (const auto& prim : m.meshes[static_cast<size_t>(node.mesh)].primitives) {
    // A mode of -1 is one left unset, which counts as triangles. Lines, points, strips and fans
    // are passed over.
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
    const auto pos = prim.attributes.find("POSITION");
    if (pos == prim.attributes.end()) throw BadFile(what + " has a primitive without positions");
    const auto points = Positions(m, pos->second, what + " positions");
    std::vector<uint32_t> idx;
    if (prim.indices >= 0) {
      idx = Indices(m, prim.indices, points.size(), what + " indices");
    } else {
      // Without indices, the vertices are taken in order, three to a triangle.
      for (uint32_t i = 0; i < points.size(); ++i) idx.push_back(i);
    }
    if (idx.size() % 3 != 0) throw BadFile(what + " has a triangle list that is not whole triangles");
    // Indices count from the start of their own primitive, so they are moved up by the vertices
    // already in the mesh: after a primitive of 8 points, index 0 of the next becomes 8.
    const int base = mesh->vertexCount();
    for (const auto& p : points) {
      const glm::vec3 w = glm::vec3(matrix * glm::vec4(p, 1.0f));
      mesh->vertices.emplace_back(w.x, w.y, -w.z);
    }
    for (size_t t = 0; t < idx.size(); t += 3)
      mesh->triangles.insert(mesh->triangles.end(), {base + static_cast<int>(idx[t]), base + static_cast<int>(idx[t + 2]),
                                                     base + static_cast<int>(idx[t + 1])});
    if (colour && prim.material >= 0 && static_cast<size_t>(prim.material) < m.materials.size()) {
      const auto& f = m.materials[static_cast<size_t>(prim.material)].pbrMetallicRoughness.baseColorFactor;
      if (f.size() == 4)
        *colour = {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]), static_cast<float>(f[3])};
      // Clears only the local pointer, so later primitives cannot overwrite the colour. If the
      // first material's factor does not have four parts, the caller's default stays.
      colour = nullptr;
    }
  }
  if (mesh->triangles.empty()) return nullptr;
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

const tinygltf::Value* Extra(const tinygltf::Node& n, const char* key) {
  if (!n.extras.IsObject() || !n.extras.Has(key)) return nullptr;
  return &n.extras.Get(key);
}

// Absent and not a string both give an empty text, so the caller cannot tell them apart.
std::string ExtraText(const tinygltf::Node& n, const char* key) {
  const auto* v = Extra(n, key);
  return v && v->IsString() ? v->Get<std::string>() : std::string();
}

// A number of the extras, or fallback when absent; nullopt when present but not a number.
std::optional<double> ExtraNumber(const tinygltf::Node& n, const char* key, double fallback) {
  const auto* v = Extra(n, key);
  if (!v) return fallback;
  if (!v->IsNumber()) return std::nullopt;
  return v->GetNumberAsDouble();
}

// The text form is preferred because a double holds whole numbers exactly only up to 2^53:
// 9007199254740993 would come back as 9007199254740992. The text must be digits to its very end;
// otherwise the numeric field is tried. A result of 0 means no id, and roofs are then matched by
// name.
uint64_t ExtraId(const tinygltf::Node& n) {
  const std::string text = ExtraText(n, "osm_id_text");
  uint64_t id = 0;
  const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (ec == std::errc() && p == text.data() + text.size() && !text.empty()) return id;
  const auto number = ExtraNumber(n, "osm_id", 0);
  // The upper limit lies just under 2^64, beyond which the cast would be undefined. NaN fails the
  // first comparison and gives 0 too.
  return number && *number >= 0 && *number < 1.8e19 ? static_cast<uint64_t>(*number) : 0;
}

tinygltf::Model ReadGlb(const fs::path& file) {
  tinygltf::Model model;
  tinygltf::TinyGLTF loader;
  std::string err, warn;
  // Throws a plain runtime_error and not BadFile, so an unreadable file is not mistaken for one
  // bad node.
  if (!loader.LoadBinaryFromFile(&model, &err, &warn, file.string()))
    throw std::runtime_error("cannot read the glTF binary " + file.string() + ": " + (err.empty() ? warn : err));
  return model;
}

// Edges used by one triangle only, with the points welded by position; each edge's normal
// points towards the third corner of its triangle.
std::vector<FootprintEdge> BoundaryEdges(const engine::Mesh& mesh) {
  // Only points with exactly equal x and z are merged. Without this, triangles that repeat a
  // corner as separate vertices would seem to share no edge, and inner edges would become walls.
  std::map<std::pair<float, float>, int> weld;
  std::vector<glm::vec2> points;
  std::vector<int> id(mesh.vertices.size());
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const auto key = std::make_pair(mesh.vertices[i].x, mesh.vertices[i].z);
    auto [it, added] = weld.emplace(key, static_cast<int>(points.size()));
    if (added) points.emplace_back(key.first, key.second);
    id[i] = it->second;
  }
  struct Use {
    int count = 0;
    // Overwritten by each triangle that uses the edge, so it has a definite meaning only while
    // count is 1.
    int third = 0;
  };
  std::map<std::pair<int, int>, Use> uses;
  for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
    int corner[3];
    for (size_t k = 0; k < 3; ++k) corner[k] = id[static_cast<size_t>(mesh.triangles[t + k])];
    for (int k = 0; k < 3; ++k) {
      const int a = corner[k], b = corner[(k + 1) % 3], c = corner[(k + 2) % 3];
      // Two corners welded into one leave an edge of no length.
      if (a == b) continue;
      // The smaller index goes first, so both directions of an edge meet in one entry. A square
      // cut into triangles 0,1,2 and 0,2,3 uses the diagonal 0-2 twice and its four sides once
      // each, so just the sides remain.
      Use& u = uses[{std::min(a, b), std::max(a, b)}];
      ++u.count;
      u.third = c;
    }
  }
  std::vector<FootprintEdge> out;
  // Edges come out in order of their welded indices, not along the outline, and a to b has no
  // fixed sense around the footprint. Users must go by the inward normal.
  for (const auto& [e, u] : uses) {
    if (u.count != 1) continue;
    FootprintEdge edge;
    edge.a = points[static_cast<size_t>(e.first)];
    edge.b = points[static_cast<size_t>(e.second)];
    const glm::vec2 along = edge.b - edge.a;
    glm::vec2 n(-along.y, along.x);
    const float length = glm::length(n);
    // Written as a negation so that a NaN length is skipped along with a tiny one, before the
    // division.
    if (!(length > 1e-6f)) continue;
    n /= length;
    // For an edge from (0,0) to (4,0) the perpendicular is (0,1). With the third corner at (2,-3)
    // the dot product is -3, so the normal is turned to (0,-1).
    if (glm::dot(n, points[static_cast<size_t>(u.third)] - edge.a) < 0) n = -n;
    edge.inward = n;
    out.push_back(edge);
  }
  return out;
}

// Tells on which side of each edge p lies. Mixed signs mean outside, so either winding works, and
// a point on an edge, where a side is 0, counts as inside.
bool InTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  auto side = [](glm::vec2 o, glm::vec2 u, glm::vec2 v) { return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x); };
  const float d1 = side(p, a, b), d2 = side(p, b, c), d3 = side(p, c, a);
  const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

}  // namespace

// Throws if the building file is missing or unreadable. The roof file may be missing, but one that
// is there and cannot be read throws as well. The skipped count covers buildings only: a refused
// roof leaves its building with a flat top.
std::vector<GeneratedBuildingRecord> ReadGeneratedBuildings(const fs::path& directory, size_t* skipped) {
  if (skipped) *skipped = 0;
  const fs::path file = directory / "buildings.glb";
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) throw std::runtime_error("no building layer at " + file.string());
  const tinygltf::Model buildings = ReadGlb(file);

  // Roofs by (OSM type, id), else by name.
  std::map<std::tuple<std::string, uint64_t, std::string>, std::pair<std::shared_ptr<engine::Mesh>, engine::Color>> roofs;
  const fs::path roofFile = directory / "roofs.glb";
  if (fs::is_regular_file(roofFile, ec)) {
    const tinygltf::Model r = ReadGlb(roofFile);
    for (const auto& node : r.nodes) {
      const std::string what = roofFile.filename().string() + " node '" + node.name + "'";
      // The colour of a roof whose material gives none.
      engine::Color colour{0.62f, 0.33f, 0.25f, 1.0f};
      try {
        auto mesh = NodeMesh(r, node, what, &colour);
        if (!mesh) continue;
        // The name enters the key only when the id is 0, so a roof and its building may differ in
        // name as long as type and id agree. A later roof with the same key replaces the earlier
        // one.
        const uint64_t id = ExtraId(node);
        roofs[{ExtraText(node, "osm_type"), id, id ? std::string() : node.name}] = {mesh, colour};
      } catch (const BadFile& e) {
        Debug::LogWarning(std::string("[Buildings] ") + e.what() + ": the roof is left out");
      }
    }
  }

  std::vector<GeneratedBuildingRecord> out;
  for (const auto& node : buildings.nodes) {
    if (node.mesh < 0) continue;  // a footprint the roads took whole: nothing stands there
    const std::string what = file.filename().string() + " node '" + node.name + "'";
    try {
      GeneratedBuildingRecord rec;
      rec.name = node.name;
      rec.osmType = ExtraText(node, "osm_type");
      rec.osmId = ExtraId(node);
      rec.typeName = ExtraText(node, "type");
      const auto start = ExtraNumber(node, "start_height", 0), height = ExtraNumber(node, "height", 0);
      // A missing height counts as 0 and passes; a value that is not a number is refused. The
      // limit on the sum keeps the top of the building within 10000 of its ground.
      if (!start || !height || !std::isfinite(*start) || !std::isfinite(*height) || *start < 0 || *height < 0 ||
          *start + *height > 1e4)
        throw BadFile(what + " has a height that is not a finite non-negative number");
      rec.startHeight = static_cast<float>(*start);
      rec.height = static_cast<float>(*height);
      rec.footprint = NodeMesh(buildings, node, what, &rec.colour);
      if (!rec.footprint) throw BadFile(what + " has no footprint triangles");
      // The map mesh lies at the map's drawing height: the footprint goes to the ground.
      for (auto& v : rec.footprint->vertices) v.y = 0.0f;
      for (size_t t = 0; t + 2 < rec.footprint->triangles.size(); t += 3) {
        auto& tri = rec.footprint->triangles;
        const glm::vec3 a = rec.footprint->vertices[static_cast<size_t>(tri[t])],
                        b = rec.footprint->vertices[static_cast<size_t>(tri[t + 1])],
                        c = rec.footprint->vertices[static_cast<size_t>(tri[t + 2])];
        // Turns each triangle to face up, since the flat footprint also serves as the roof. For a
        // (0,0,0), b (1,0,0), c (0,0,1) the cross product's y is -1, so b and c change places.
        if (glm::cross(b - a, c - a).y < 0) std::swap(tri[t + 1], tri[t + 2]);
      }
      // NodeMesh worked these out before the points were flattened and rewound, so they are
      // renewed. The bounds must be right before the centre is taken from them.
      rec.footprint->RecalculateNormals();
      rec.footprint->RecalculateBounds();
      rec.edges = BoundaryEdges(*rec.footprint);
      const auto& bounds = rec.footprint->bounds;
      rec.centre = {bounds.center.x, bounds.center.z};
      // This key has to be formed just as it was when the roofs were stored, or no roof is found.
      const auto roof = roofs.find({rec.osmType, rec.osmId, rec.osmId ? std::string() : rec.name});
      if (roof != roofs.end()) {
        rec.roof = roof->second.first;
        rec.roofColour = roof->second.second;
      }
      // Added only after the last step that can refuse the node, so no half-read record gets into
      // the result.
      out.push_back(std::move(rec));
    } catch (const BadFile& e) {
      if (skipped) ++*skipped;
      Debug::LogWarning(std::string("[Buildings] ") + e.what() + ": the building is left out");
    }
  }
  return out;
}

std::shared_ptr<engine::Mesh> BuildGeneratedBuildingMesh(const GeneratedBuildingRecord& r, float groundLow,
                                                         float groundHigh, float sink) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = r.name;
  // Vertices are made relative to the centre, where Load puts the object. Heights stay relative to
  // the root.
  const glm::vec3 shift(r.centre.x, 0.0f, r.centre.y);
  // The top is measured from the highest ground, while walls that start at the ground reach below
  // the lowest, so that a slope leaves no gap. With ground from 2 to 5, height 10 and sink 1, the
  // walls run from 1 to 15. With a start height of 4 they run from 9 to 19, and the sink plays no
  // part.
  const float top = groundHigh + r.startHeight + r.height;
  const float bottom = r.startHeight > 0.0f ? groundHigh + r.startHeight : groundLow - sink;

  // Walls: one quad per boundary edge, facing away from the footprint.
  if (top > bottom)
    for (const auto& e : r.edges) {
      const glm::vec2 n = -e.inward;
      // Each wall gets four vertices of its own, so its normals stay flat and corners look sharp.
      const int base = mesh->vertexCount();
      const float length = glm::length(e.b - e.a);
      mesh->vertices.insert(mesh->vertices.end(),
                            {glm::vec3(e.a.x, bottom, e.a.y) - shift, glm::vec3(e.b.x, bottom, e.b.y) - shift,
                             glm::vec3(e.b.x, top, e.b.y) - shift, glm::vec3(e.a.x, top, e.a.y) - shift});
      for (int k = 0; k < 4; ++k) mesh->normals.emplace_back(n.x, 0.0f, n.y);
      // The texture runs with the wall's length and height in mesh units, so it is not stretched
      // on long or tall walls.
      mesh->uv.insert(mesh->uv.end(), {{0.0f, bottom}, {length, bottom}, {length, top}, {0.0f, top}});
      // Wound so that cross(b - a, c - a), the side the mesh's normals come from, points out.
      const glm::vec3 v0 = mesh->vertices[static_cast<size_t>(base)], v1 = mesh->vertices[static_cast<size_t>(base + 1)],
                      v2 = mesh->vertices[static_cast<size_t>(base + 2)];
      // Needed per edge, as a to b may run either way. For a (0,0), b (4,0) facing (0,-1), the
      // cross product points along +z, the dot product is negative, and the second order is used.
      if (glm::dot(glm::cross(v1 - v0, v2 - v0), glm::vec3(n.x, 0.0f, n.y)) > 0)
        mesh->triangles.insert(mesh->triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
      else
        mesh->triangles.insert(mesh->triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
  // Marks where the wall triangles end. The two submeshes below are split here, so walls must be
  // complete before the cap is added.
  const int wallIndices = static_cast<int>(mesh->triangles.size());

  // The roof at its altitude, or the footprint as a flat top.
  const engine::Mesh* cap = r.roof ? r.roof.get() : r.footprint.get();
  if (cap) {
    // A roof's vertices already carry their height above the ground, so only the ground is added.
    // The footprint lies at 0 and has to be raised to the full top.
    const float lift = r.roof ? groundHigh : top;
    const int base = mesh->vertexCount();
    for (const auto& v : cap->vertices) {
      mesh->vertices.push_back(glm::vec3(v.x, v.y + lift, v.z) - shift);
      mesh->uv.emplace_back(v.x, v.z);
    }
    for (int t : cap->triangles) mesh->triangles.push_back(base + t);
    // Straight up is the fallback when the cap does not have one normal per vertex, as the mesh
    // needs normals and vertices in equal number.
    std::vector<glm::vec3> capNormals(cap->vertices.size(), glm::vec3(0, 1, 0));
    if (cap->normals.size() == cap->vertices.size()) capNormals = cap->normals;
    mesh->normals.insert(mesh->normals.end(), capNormals.begin(), capNormals.end());
  }
  // Walls first, cap second: Seat lists its materials in the same order. Without walls the first
  // submesh is simply empty.
  mesh->subMeshes = {{0, wallIndices, 0}, {wallIndices, static_cast<int>(mesh->triangles.size()) - wallIndices, 0}};
  mesh->RecalculateBounds();
  return mesh;
}

// Takes a point in the root's local x and z, as the record keeps them, not relative to the
// building's centre. It reads the record alone, so it also answers for a building not yet placed.
bool GeneratedBuilding::Contains(glm::vec2 p) const {
  const auto* f = record.footprint.get();
  if (!f) return false;
  for (size_t t = 0; t + 2 < f->triangles.size(); t += 3) {
    const glm::vec3 a = f->vertices[static_cast<size_t>(f->triangles[t])], b = f->vertices[static_cast<size_t>(f->triangles[t + 1])],
                    c = f->vertices[static_cast<size_t>(f->triangles[t + 2])];
    if (InTriangle(p, {a.x, a.z}, {b.x, b.z}, {c.x, c.z})) return true;
  }
  return false;
}

GeneratedBuildings* GeneratedBuildings::Create(const fs::path& directory, glm::vec3 mapOrigin, int groundMask, int layer) {
  auto* go = engine::GameObject::Create("Generated buildings");
  // The records' coordinates are local to this object, so moving it here puts the whole layer at
  // the map's origin.
  go->transform()->SetPosition(mapOrigin);
  return go->AddConfiguredComponent<GeneratedBuildings>([&](GeneratedBuildings& g) {
    g.directory = directory;
    g.mapOrigin = mapOrigin;
    g.groundMask = groundMask;
    g.layer = layer;
  });
}

std::vector<GeneratedBuilding*> GeneratedBuildings::Buildings() const {
  std::vector<GeneratedBuilding*> out;
  // References that no longer lead to a building are passed over, so the result can be shorter
  // than buildings_.
  for (const auto& b : buildings_)
    if (auto* p = b.Get()) out.push_back(p);
  return out;
}

bool GeneratedBuildings::Load() {
  if (loaded_) return true;
  // Set before the work, so a failed load is not tried again; a later call returns true without
  // reading anything.
  loaded_ = true;
  // Seat shifts a bit by the layer number, which is defined only within this range.
  if (layer < 0 || layer > 31) {
    Debug::LogError(fmt::format("[Buildings] layer {} is not a physics layer (0 to 31)", layer));
    return false;
  }
  std::vector<GeneratedBuildingRecord> records;
  size_t skipped = 0;
  try {
    records = ReadGeneratedBuildings(directory, &skipped);
  } catch (const std::exception& e) {
    Debug::LogError(std::string("[Buildings] ") + e.what());
    return false;
  }
  for (auto& rec : records) {
    auto* go = engine::GameObject::Create(rec.name.empty() ? std::string("Building") : rec.name, transform());
    go->SetLayer(layer);
    go->transform()->SetLocalPosition({rec.centre.x, 0.0f, rec.centre.y});
    // Hidden until Seat has given it a mesh at the right height.
    go->SetActive(false);
    auto* b = go->AddComponent<GeneratedBuilding>();
    // The record is moved away here, so its name and centre have to be used before this line.
    b->record = std::move(rec);
    buildings_.emplace_back(b);
  }
  Debug::Log(fmt::format("[Buildings] {} generated buildings read from {}{}", buildings_.size(), directory.string(),
                         skipped ? fmt::format(" ({} left out)", skipped) : std::string()));
  return true;
}

void GeneratedBuildings::Start() { Load(); }

void GeneratedBuildings::Update() {
  if (placed_ == buildings_.size() || buildings_.empty()) return;
  const size_t count = buildings_.size();
  size_t tries = 0;
  // Zero or a negative setting lifts the limit, and every unplaced building is tried in one frame.
  const size_t budget = seatsPerFrame > 0 ? static_cast<size_t>(seatsPerFrame) : count;
  for (size_t k = 0; k < count && tries < budget; ++k) {
    auto* b = buildings_[next_].Get();
    // The position is kept between frames, so buildings whose ground is missing do not hold up the
    // rest. With 10 unplaced buildings and a limit of 4, the frames try 0 to 3, then 4 to 7, then
    // 8, 9, 0 and 1. Those already placed cost nothing of the limit.
    next_ = (next_ + 1) % count;
    if (!b || b->placed) continue;
    ++tries;
    if (Seat(*b)) ++placed_;
  }
  // Logged once, because the next Update returns at its first line.
  if (placed_ == count) Debug::Log(fmt::format("[Buildings] all {} buildings stand on the ground", count));
}

// All or nothing: every probe must hit before anything is added to the object, so a building that
// returns false is unchanged and can be tried again. Without a ground mask it is placed at height
// 0 of the root.
bool GeneratedBuildings::Seat(GeneratedBuilding& b) {
  const auto& rec = b.record;
  float low = 0.0f, high = 0.0f;
  // The building's layer is never its own ground.
  const int mask = groundMask & ~(1 << layer);
  if (mask != 0) {
    engine::Transform* root = transform();
    // The centre and one end of each boundary edge are sampled to find the spread of the ground.
    std::vector<glm::vec2> probes{rec.centre};
    for (const auto& e : rec.edges) probes.push_back(e.a);
    bool first = true;
    for (const auto& p : probes) {
      const glm::vec3 at = root->TransformPoint({p.x, kCastHeight, p.y});
      engine::RaycastHit hit;
      // The ray starts above the root and is twice that height long, so it reaches as far below
      // the root as it began above it. Triggers do not count as ground.
      if (!engine::Physics::World().Raycast(at, {0, -1, 0}, hit, 2.0f * kCastHeight, mask, engine::QueryTriggers::Ignore))
        return false;  // that ground has not streamed in
      // Back in the root's space, where the mesh heights are measured. Hits at 2, 5 and 3 give a
      // low of 2 and a high of 5.
      const float h = root->InverseTransformPoint(hit.point).y;
      low = first ? h : std::min(low, h);
      high = first ? h : std::max(high, h);
      first = false;
    }
  }
  auto mesh = BuildGeneratedBuildingMesh(rec, low, high, sink);
  engine::GameObject* go = b.gameObject();
  go->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  // One material per submesh, walls then cap. The collider below shares the drawn mesh, so the two
  // cannot differ.
  renderer->SetSharedMaterials({MaterialOf(rec.colour), MaterialOf(rec.roofColour)});
  go->AddComponent<engine::MeshCollider>()->SetSharedMesh(mesh);
  b.groundLow = low;
  b.groundHigh = high;
  b.placed = true;
  // Comes last, so the object first becomes active with its mesh, materials and collider in place.
  go->SetActive(true);
  return true;
}

// Buildings of exactly the same colour share one material, so a change to it shows on all of them.
std::shared_ptr<engine::Material> GeneratedBuildings::MaterialOf(engine::Color colour) {
  for (const auto& [c, m] : materials_)
    if (c == colour) return m;
  auto shader = engine::Shader::Find("Standard");
  if (!shader) shader = engine::Shader::Register("Standard");
  auto material = std::make_shared<engine::Material>(shader);
  material->name = "Generated building";
  material->color = colour;
  materials_.emplace_back(colour, material);
  return material;
}

}  // namespace OmbrelMap

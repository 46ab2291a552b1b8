/*
 * Turns a layer's objects into three files: a glTF binary, GeoJSON in degrees and GeoJSON in
 * metres. Loose outline rings are first sorted into polygons with holes by GroupRings, whose ring
 * directions the area sum and the GeoJSON output rely on. Write builds all the bytes in memory
 * through Glb and GeoJson and only then puts them on disk. Meshes go to the glTF file alone, while
 * rings, lines and points go to the GeoJSON files alone; the properties go to both.
 */
#include "citylayers/LayerWriter.h"

#include "platform/Paths.h"
#include "platform/render/Mesh.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>
#include <tuple>

namespace Metrofab::Layers {

namespace {

using ojson = nlohmann::ordered_json;

// Casts a ray from p towards +x and flips the answer at each edge it crosses. An empty ring gives
// false, since the loop does not run.
bool InsideRing(const Ring& ring, glm::dvec2 p) {
    bool in = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const glm::dvec2 a = ring[j], b = ring[i];
        // An edge counts only when its ends lie on different sides of p.y, so a corner at that
        // height is not counted twice, and a level edge is skipped before its zero height could be
        // divided by.
        if ((a.y < p.y) != (b.y < p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x)) in = !in;
    }
    return in;
}

// Whether ring a lies inside ring b: most corners of a are inside b (clipped rings never
// cross but may share a corner).
bool RingInside(const Ring& a, const Ring& b) {
    size_t inside = 0;
    for (const auto& p : a)
        if (InsideRing(b, p)) ++inside;
    // More than half is needed: for four corners, three inside will do and two will not. An empty
    // ring is inside nothing.
    return inside * 2 > a.size();
}

// GeoJSON wants the first position of a ring repeated at its end; a ring that already does so is
// left alone.
Ring Closed(Ring r) {
    if (!r.empty() && r.front() != r.back()) r.push_back(r.front());
    return r;
}

// Degrees of the metres-per-degree series of GeoCoord::GetMapCoord at a latitude.
void Factors(double latitude, double& lonFactor, double& latFactor) {
    const float p = static_cast<float>(latitude) * 0.017453292f;
    // At the equator all cosines are 1, giving about 111319.46 metres per degree of longitude and
    // 110574.27 per degree of latitude.
    lonFactor = static_cast<double>(std::cos(p) * 111412.84f + std::cos(3.0f * p) * -93.5f + std::cos(5.0f * p) * 0.118f);
    latFactor = static_cast<double>(std::cos(2.0f * p) * -559.82f + 111132.92f + std::cos(4.0f * p) * 1.175f +
                                    std::cos(6.0f * p) * -0.0023f);
}

// GeoJSON puts longitude before latitude, which matches x east, y north in the metre version.
ojson Position(const LayerWriter&, glm::dvec2 metres, const GeoCoord& origin, bool wgs84) {
    if (!wgs84) return ojson::array({metres.x, metres.y});
    const GeoCoord g = MetresToGeo(origin, metres);
    return ojson::array({g.longitude, g.latitude});
}

// Copies a JSON value into tinygltf's own value type, going down into arrays and objects. Null
// gives an empty Value.
tinygltf::Value ToValue(const ojson& j) {
    if (j.is_boolean()) return tinygltf::Value(j.get<bool>());
    // tinygltf's integer is an int, so a larger whole number such as 3000000000 falls through to
    // the double below.
    if (j.is_number_integer() && j >= std::numeric_limits<int>::min() && j <= std::numeric_limits<int>::max())
        return tinygltf::Value(j.get<int>());
    if (j.is_number()) return tinygltf::Value(j.get<double>());
    if (j.is_string()) return tinygltf::Value(j.get<std::string>());
    if (j.is_array()) {
        tinygltf::Value::Array a;
        for (const auto& e : j) a.push_back(ToValue(e));
        return tinygltf::Value(std::move(a));
    }
    if (j.is_object()) {
        tinygltf::Value::Object o;
        for (const auto& [k, v] : j.items()) o.emplace(k, ToValue(v));
        return tinygltf::Value(std::move(o));
    }
    return tinygltf::Value();
}

// Copies the raw bytes of count elements to the end of the buffer and returns where they start.
// The start is padded to a multiple of 4, as glTF requires for float and 32-bit index data: a
// buffer of 6 bytes would first grow to 8. T must be a plain type that can be copied byte by byte.
template <class T>
size_t Append(std::vector<unsigned char>& buffer, const T* data, size_t count) {
    while (buffer.size() % 4 != 0) buffer.push_back(0);
    const size_t offset = buffer.size();
    buffer.resize(offset + sizeof(T) * count);
    std::memcpy(buffer.data() + offset, data, sizeof(T) * count);
    return offset;
}

// Describes a byte range of buffer 0, the single buffer Glb makes, and returns the view's index
// for use by an accessor. Views and accessors refer to each other by position, so neither list may
// be reordered later.
int AddView(tinygltf::Model& m, size_t offset, size_t length, int target) {
    tinygltf::BufferView v;
    v.buffer = 0;
    v.byteOffset = offset;
    v.byteLength = length;
    v.target = target;
    m.bufferViews.push_back(v);
    return static_cast<int>(m.bufferViews.size() - 1);
}

// The count is in elements, not floats or bytes: 8 vertices are 8 VEC3 elements, though they take
// 24 floats.
int AddAccessor(tinygltf::Model& m, int view, int componentType, size_t count, int type) {
    tinygltf::Accessor a;
    a.bufferView = view;
    a.componentType = componentType;
    a.count = count;
    a.type = type;
    m.accessors.push_back(a);
    return static_cast<int>(m.accessors.size() - 1);
}

}  // namespace

// Works for open and closed rings alike, because a repeated end point adds a zero term. The square
// (0,0), (1,0), (1,1), (0,1) sums to 2 and returns 1; the same corners in reverse return -1.
double SignedArea(const Ring& ring) {
    double a = 0.0;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) a += ring[j].x * ring[i].y - ring[i].x * ring[j].y;
    return a * 0.5;
}

// Nesting depth decides the role of a ring. For a block with a courtyard and a pavilion in that
// yard, the block lies in 0 rings and is an outer ring, the courtyard lies in 1 and is a hole, and
// the pavilion lies in 2 and starts a polygon of its own.
std::vector<Polygon> GroupRings(const std::vector<Ring>& input) {
    std::vector<Ring> rings;
    for (const auto& r : input) {
        Ring open = r;
        // Works on open rings, so that the repeated corner does not count twice in the containment
        // vote or towards the minimum of three points.
        if (open.size() > 1 && open.front() == open.back()) open.pop_back();
        if (open.size() >= 3) rings.push_back(std::move(open));
    }
    const size_t n = rings.size();
    std::vector<double> areas(n);
    for (size_t i = 0; i < n; ++i) areas[i] = std::fabs(SignedArea(rings[i]));
    // containers[k]: the rings holding ring k.
    std::vector<std::vector<size_t>> containers(n);
    // Only a strictly larger ring can be a container, so two rings never contain each other. Two
    // identical rings therefore both stay outer rings. The cost grows with the square of the ring
    // count.
    for (size_t k = 0; k < n; ++k)
        for (size_t j = 0; j < n; ++j)
            if (j != k && areas[j] > areas[k] && RingInside(rings[k], rings[j])) containers[k].push_back(j);
    std::vector<Polygon> polygons;
    std::vector<int> polygonOf(n, -1);
    // All outer rings are placed before any hole, because a hole may come earlier in the input
    // than the ring that holds it.
    for (size_t k = 0; k < n; ++k) {
        if (containers[k].size() % 2 != 0) continue;
        Ring outer = rings[k];
        if (SignedArea(outer) < 0) std::reverse(outer.begin(), outer.end());
        polygonOf[k] = static_cast<int>(polygons.size());
        polygons.push_back({Closed(std::move(outer))});
    }
    for (size_t k = 0; k < n; ++k) {
        if (containers[k].size() % 2 == 0) continue;
        // The smallest outer ring that holds this hole.
        int best = -1;
        // Odd-depth containers have no polygon and are passed over, so a hole at depth 3 goes to
        // the ring at depth 2 and not to the one at depth 0.
        for (size_t j : containers[k])
            if (polygonOf[j] >= 0 && (best < 0 || areas[j] < areas[static_cast<size_t>(best)])) best = static_cast<int>(j);
        // A hole for which no outer ring was found is dropped.
        if (best < 0) continue;
        Ring hole = rings[k];
        if (SignedArea(hole) > 0) std::reverse(hole.begin(), hole.end());
        polygons[static_cast<size_t>(polygonOf[static_cast<size_t>(best)])].push_back(Closed(std::move(hole)));
    }
    return polygons;
}

// Relies on holes running clockwise as GroupRings leaves them: their areas are negative, so an
// outer ring of 100 with a hole of 20 sums to 80.
double PolygonArea(const std::vector<Polygon>& polygons) {
    double a = 0.0;
    for (const auto& p : polygons)
        for (const auto& r : p) a += SignedArea(r);
    return a;
}

GeoCoord MetresToGeo(const GeoCoord& origin, glm::dvec2 metres) {
    // The series is evaluated at the point's own latitude: a few fixed-point steps find it.
    double latitude = origin.latitude, lonFactor = 0, latFactor = 0;
    // Each pass recomputes the factor at the latitude last found. The factor changes very little
    // with latitude, so the steps shrink quickly.
    for (int i = 0; i < 4; ++i) {
        Factors(latitude, lonFactor, latFactor);
        latitude = origin.latitude + metres.y / latFactor;
    }
    // Once more at the final latitude, since the longitude factor from the loop belongs to the
    // step before it.
    Factors(latitude, lonFactor, latFactor);
    return {latitude, origin.longitude + metres.x / lonFactor};
}

LayerWriter::LayerWriter(std::filesystem::path directory, GeoCoord origin)
    : directory_(std::move(directory)), origin_(origin) {}

// Builds one feature per object, with its properties and whatever geometry it has. The areas are
// computed from the metre rings in both versions, so they do not depend on wgs84.
ojson LayerWriter::GeoJson(const Layer& layer, bool wgs84) const {
    ojson features = ojson::array();
    for (const auto& o : layer.objects) {
        ojson geometries = ojson::array();
        const auto polygons = GroupRings(o.rings);
        if (!polygons.empty()) {
            ojson polys = ojson::array();
            for (const auto& p : polygons) {
                ojson rings = ojson::array();
                for (const auto& r : p) {
                    ojson ring = ojson::array();
                    for (const auto& v : r) ring.push_back(Position(*this, v, origin_, wgs84));
                    rings.push_back(std::move(ring));
                }
                polys.push_back(std::move(rings));
            }
            // One polygon is written as a Polygon with its list of rings; several need the extra
            // nesting level of a MultiPolygon.
            if (polys.size() == 1)
                geometries.push_back({{"type", "Polygon"}, {"coordinates", polys[0]}});
            else
                geometries.push_back({{"type", "MultiPolygon"}, {"coordinates", polys}});
        }
        for (const auto& l : o.lines) {
            ojson line = ojson::array();
            for (const auto& v : l) line.push_back(Position(*this, v, origin_, wgs84));
            geometries.push_back({{"type", "LineString"}, {"coordinates", line}});
        }
        for (const auto& v : o.points)
            geometries.push_back({{"type", "Point"}, {"coordinates", Position(*this, v, origin_, wgs84)}});
        // Stays null for an object without rings, lines or points, which GeoJSON allows for a
        // feature without a place. A single geometry is written bare, and only a mixture is
        // wrapped in a collection.
        ojson geometry;
        if (geometries.size() == 1)
            geometry = geometries[0];
        else if (!geometries.empty())
            geometry = {{"type", "GeometryCollection"}, {"geometries", geometries}};
        ojson properties = {{"name", o.name}, {"osm_id", o.osmId}, {"osm_type", o.osmType}, {"type", o.typeName}};
        if (!polygons.empty()) properties["area"] = PolygonArea(polygons);
        // Assigned last, so an object's own property replaces a standard one of the same name,
        // "area" included.
        for (const auto& [k, v] : o.properties.items()) properties[k] = v;
        features.push_back({{"type", "Feature"}, {"properties", properties}, {"geometry", geometry}});
    }
    ojson doc = {{"type", "FeatureCollection"}, {"name", layer.name}};
    for (const auto& [k, v] : layer.properties.items()) doc[k] = v;
    if (!wgs84) {
        // Not RFC 7946: planar metres east and north of the map origin, for exact comparisons.
        doc["units"] = "metres";
        doc["origin"] = ojson::array({origin_.longitude, origin_.latitude});
    }
    // Set after the layer's own members, so that none of them can replace the features.
    doc["features"] = std::move(features);
    return doc;
}

// Gives each object a node, with or without a mesh, so that the extras of mesh-less objects are
// kept. All vertex and index data go into one buffer, and each mesh becomes one triangle
// primitive.
std::vector<unsigned char> LayerWriter::Glb(const Layer& layer) const {
    tinygltf::Model m;
    m.asset.version = "2.0";
    m.asset.generator = "metrofab";
    m.buffers.emplace_back();
    // This reference lives as long as m.buffers does not grow; adding a second buffer could leave
    // it dangling.
    std::vector<unsigned char>& buffer = m.buffers[0].data;
    tinygltf::Scene scene;
    scene.name = layer.name;
    // Objects with the same type name and the same colour share one material; the value is its
    // index in the model.
    std::map<std::tuple<std::string, float, float, float, float>, int> materials;

    for (const auto& o : layer.objects) {
        tinygltf::Node node;
        node.name = o.name;
        tinygltf::Value::Object extras;
        extras.emplace("osm_id", tinygltf::Value(static_cast<double>(o.osmId)));
        // A double holds whole numbers exactly only up to 2^53, so the id is also kept as text
        // with all its digits.
        extras.emplace("osm_id_text", tinygltf::Value(std::to_string(o.osmId)));
        extras.emplace("osm_type", tinygltf::Value(o.osmType));
        extras.emplace("type", tinygltf::Value(o.typeName));
        // Unlike the assignment in GeoJson, emplace keeps an entry that is already there, so an
        // own property named "type" does not replace the standard one.
        for (const auto& [k, v] : o.properties.items()) extras.emplace(k, ToValue(v));
        node.extras = tinygltf::Value(std::move(extras));

        const engine::Mesh* mesh = o.mesh.get();
        if (mesh && !mesh->triangles.empty()) {
            const auto key = std::make_tuple(o.typeName, o.colour.r, o.colour.g, o.colour.b, o.colour.a);
            auto found = materials.find(key);
            if (found == materials.end()) {
                tinygltf::Material mat;
                mat.name = o.typeName;
                mat.pbrMetallicRoughness.baseColorFactor = {o.colour.r, o.colour.g, o.colour.b, o.colour.a};
                mat.pbrMetallicRoughness.metallicFactor = 0.0;
                mat.pbrMetallicRoughness.roughnessFactor = 1.0;
                mat.doubleSided = false;
                // glTF ignores alpha in its default opaque mode, so a translucent colour needs
                // blending to show.
                if (o.colour.a < 1.0f) mat.alphaMode = "BLEND";
                m.materials.push_back(mat);
                found = materials.emplace(key, static_cast<int>(m.materials.size() - 1)).first;
            }
            // The engine is left-handed: mirror z and reverse the winding for glTF's
            // right-handed axes, so viewers show the map the right way round.
            std::vector<float> positions, normals, uvs;
            // glTF requires the bounds of the POSITION accessor, so they are gathered from the
            // mirrored vertices. Infinite starting values let the first vertex set both.
            glm::vec3 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
            for (size_t i = 0; i < mesh->vertices.size(); ++i) {
                const glm::vec3 v(mesh->vertices[i].x, mesh->vertices[i].y, -mesh->vertices[i].z);
                positions.insert(positions.end(), {v.x, v.y, v.z});
                lo = glm::min(lo, v);
                hi = glm::max(hi, v);
                // A vertex without a normal points up and one without a texture coordinate gets
                // (0,0), so the attribute arrays all keep the same length.
                const glm::vec3 n = i < mesh->normals.size() ? mesh->normals[i] : glm::vec3(0, 1, 0);
                normals.insert(normals.end(), {n.x, n.y, -n.z});
                const glm::vec2 t = i < mesh->uv.size() ? mesh->uv[i] : glm::vec2(0.0f);
                uvs.insert(uvs.end(), {t.x, t.y});
            }
            std::vector<uint32_t> indices;
            indices.reserve(mesh->triangles.size());
            // Swapping the last two corners makes (0,1,2) into (0,2,1). Without it the mirrored
            // faces would turn their backs, which single-sided materials do not show. An
            // incomplete triple at the end is left out.
            for (size_t t = 0; t + 2 < mesh->triangles.size(); t += 3)
                indices.insert(indices.end(), {static_cast<uint32_t>(mesh->triangles[t]),
                                               static_cast<uint32_t>(mesh->triangles[t + 2]),
                                               static_cast<uint32_t>(mesh->triangles[t + 1])});
            const size_t count = mesh->vertices.size();
            // Append runs before the body of AddView, so the view receives the offset at which
            // these floats begin. Lengths are in bytes, 4 for each float.
            const int pv = AddView(m, Append(buffer, positions.data(), positions.size()), positions.size() * 4,
                                   TINYGLTF_TARGET_ARRAY_BUFFER);
            const int pa = AddAccessor(m, pv, TINYGLTF_COMPONENT_TYPE_FLOAT, count, TINYGLTF_TYPE_VEC3);
            m.accessors[static_cast<size_t>(pa)].minValues = {lo.x, lo.y, lo.z};
            m.accessors[static_cast<size_t>(pa)].maxValues = {hi.x, hi.y, hi.z};
            const int nv = AddView(m, Append(buffer, normals.data(), normals.size()), normals.size() * 4,
                                   TINYGLTF_TARGET_ARRAY_BUFFER);
            const int na = AddAccessor(m, nv, TINYGLTF_COMPONENT_TYPE_FLOAT, count, TINYGLTF_TYPE_VEC3);
            const int uv = AddView(m, Append(buffer, uvs.data(), uvs.size()), uvs.size() * 4,
                                   TINYGLTF_TARGET_ARRAY_BUFFER);
            const int ua = AddAccessor(m, uv, TINYGLTF_COMPONENT_TYPE_FLOAT, count, TINYGLTF_TYPE_VEC2);
            const int iv = AddView(m, Append(buffer, indices.data(), indices.size()), indices.size() * 4,
                                   TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
            const int ia = AddAccessor(m, iv, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, indices.size(),
                                       TINYGLTF_TYPE_SCALAR);
            tinygltf::Primitive prim;
            prim.attributes["POSITION"] = pa;
            prim.attributes["NORMAL"] = na;
            prim.attributes["TEXCOORD_0"] = ua;
            // A four-component first channel: its last two components follow as the second
            // channel. Vertex colours of the facades are shader inputs (random values), not
            // colours to show, so they go in an application attribute.
            if (mesh->uv4.size() == count) {
                std::vector<float> zw;
                zw.reserve(count * 2);
                for (const auto& t : mesh->uv4) zw.insert(zw.end(), {t.z, t.w});
                const int zv = AddView(m, Append(buffer, zw.data(), zw.size()), zw.size() * 4,
                                       TINYGLTF_TARGET_ARRAY_BUFFER);
                prim.attributes["TEXCOORD_1"] = AddAccessor(m, zv, TINYGLTF_COMPONENT_TYPE_FLOAT, count, TINYGLTF_TYPE_VEC2);
            }
            // A filled four-component channel is what marks a mesh whose colours are exported;
            // colours of other meshes are left out. glTF demands a leading underscore for
            // application attributes.
            if (!mesh->uv4.empty() && mesh->colors.size() == count) {
                std::vector<float> rgba;
                rgba.reserve(count * 4);
                for (const auto& c : mesh->colors) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
                const int cv = AddView(m, Append(buffer, rgba.data(), rgba.size()), rgba.size() * 4,
                                       TINYGLTF_TARGET_ARRAY_BUFFER);
                prim.attributes["_RANDOM"] = AddAccessor(m, cv, TINYGLTF_COMPONENT_TYPE_FLOAT, count, TINYGLTF_TYPE_VEC4);
            }
            prim.indices = ia;
            prim.material = found->second;
            prim.mode = TINYGLTF_MODE_TRIANGLES;
            tinygltf::Mesh gm;
            gm.name = o.name;
            gm.primitives.push_back(prim);
            m.meshes.push_back(gm);
            node.mesh = static_cast<int>(m.meshes.size() - 1);
        }
        m.nodes.push_back(node);
        scene.nodes.push_back(static_cast<int>(m.nodes.size() - 1));
    }
    m.scenes.push_back(scene);
    m.defaultScene = 0;
    // A layer without meshes has no binary data, and glTF does not allow a buffer of zero length.
    if (buffer.empty()) m.buffers.clear();

    tinygltf::TinyGLTF gltf;
    std::ostringstream out;
    if (!gltf.WriteGltfSceneToStream(&m, out, false, true))
        throw std::runtime_error("the glTF binary of layer " + layer.name + " cannot be written");
    const std::string bytes = out.str();
    return {bytes.begin(), bytes.end()};
}

// All three contents are ready before the first file is written, so a failed conversion, such as
// dump throwing on text that is not valid UTF-8, changes nothing on disk.
std::vector<WrittenFile> LayerWriter::Write(const Layer& layer) const {
    const auto glb = Glb(layer);
    const std::string geo = GeoJson(layer, true).dump();
    const std::string metres = GeoJson(layer, false).dump();
    std::vector<WrittenFile> written;
    // Records a file only after it was written, so the returned list holds finished files with
    // their sizes in bytes.
    auto put = [&](const std::string& file, const std::string& bytes) {
        const auto path = directory_ / file;
        engine::Paths::WriteFileAtomically(path, bytes);
        written.push_back({path, bytes.size()});
    };
    put(layer.name + ".glb", std::string(glb.begin(), glb.end()));
    put(layer.name + ".geojson", geo);
    put(layer.name + ".metres.geojson", metres);
    return written;
}

}  // namespace Metrofab::Layers

#pragma once
// Writes the objects of any generated layer as a glTF binary file (.glb) and as GeoJSON: one
// file in WGS84 (RFC 7946) and a twin in map metres. Files are written to a temporary name
// and renamed, so a failed run leaves no half file behind.

#include "citymodel/GeoCoord.h"

#include "platform/render/Color.h"

#include <nlohmann/json.hpp>

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Mesh;
}

namespace Metrofab::Layers {

// Map metres: x east, y north.
using Ring = std::vector<glm::dvec2>;

// One generated object as the writers see it.
struct LayerObject {
    std::string name;
    uint64_t osmId = 0;
    std::string osmType;   // "way", "relation", "node", or empty for a made object
    std::string typeName;  // its type record's name
    engine::Color colour{1, 1, 1, 1};
    // Mesh in map-space world coordinates (engine axes: x east, y up, z north), or none.
    std::shared_ptr<const engine::Mesh> mesh;
    // Outline rings (either direction): holes are found by containment.
    std::vector<Ring> rings;
    std::vector<std::vector<glm::dvec2>> lines;
    std::vector<glm::dvec2> points;
    // Further properties of the GeoJSON feature and of the glTF node's extras.
    nlohmann::ordered_json properties = nlohmann::ordered_json::object();
};

struct Layer {
    std::string name;  // file stem: surfaces -> surfaces.glb, surfaces.geojson, surfaces.metres.geojson
    std::vector<LayerObject> objects;
    // Further members of the GeoJSON feature collection.
    nlohmann::ordered_json properties = nlohmann::ordered_json::object();
};

// A polygon: its outer ring counter-clockwise, then its holes clockwise (y north).
using Polygon = std::vector<Ring>;
// Groups rings into polygons: a ring inside an odd number of others is a hole of the smallest
// outer ring that holds it. Rings of fewer than three points are dropped.
std::vector<Polygon> GroupRings(const std::vector<Ring>& rings);
// Area of the polygons (outer minus holes) in square metres.
double PolygonArea(const std::vector<Polygon>& polygons);
// Signed shoelace area, positive counter-clockwise.
double SignedArea(const Ring& ring);

// Map metres back to degrees: the inverse of GeoCoord::GetMapCoord against origin.
GeoCoord MetresToGeo(const GeoCoord& origin, glm::dvec2 metres);

struct WrittenFile {
    std::filesystem::path path;
    uintmax_t bytes = 0;
};

class LayerWriter {
public:
    LayerWriter(std::filesystem::path directory, GeoCoord origin);

    // Writes the three files of the layer. Throws std::runtime_error when a file cannot be
    // written; the files already in place stay untouched.
    std::vector<WrittenFile> Write(const Layer& layer) const;

    nlohmann::ordered_json GeoJson(const Layer& layer, bool wgs84) const;
    // The glTF binary bytes of the layer.
    std::vector<unsigned char> Glb(const Layer& layer) const;

private:
    std::filesystem::path directory_;
    GeoCoord origin_;
};

}  // namespace Metrofab::Layers

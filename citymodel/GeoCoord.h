#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>

namespace Metrofab {

class MapCoord;

// A geographic position in degrees.
class GeoCoord {
public:
    double latitude = 0.0;
    double longitude = 0.0;

    GeoCoord() = default;
    GeoCoord(const GeoCoord&) = default;
    GeoCoord& operator=(const GeoCoord&) = default;
    GeoCoord(double _latitude, double _longitude) : latitude(_latitude), longitude(_longitude) {}

    // Planar metres of this position relative to origin, minus offset. The metres-per-degree
    // series is evaluated at this position's latitude in single precision.
    MapCoord GetMapCoord(const GeoCoord& origin, glm::vec2 offset = {0.0f, 0.0f}) const;
    // This position moved moveX metres east and moveY metres north on a sphere.
    GeoCoord GetLocation(double moveX, double moveY) const;
    std::string ToString() const;
};

// A planar position in metres relative to the map origin (x east, y north).
class MapCoord {
public:
    double x = 0.0;
    double y = 0.0;

    MapCoord() = default;
    MapCoord(double _x, double _y) : x(_x), y(_y) {}
    explicit MapCoord(glm::vec3 pos) : x(pos.x), y(pos.z) {}

    void Set(double _x, double _y) { x = _x; y = _y; }
    // The world position (x, 0, y).
    glm::vec3 GetPosition() const { return {static_cast<float>(x), 0.0f, static_cast<float>(y)}; }
};

// General format of a double ("G"): shortest round-trip digits, locale-independent.
std::string FormatGeneral(double value);

} // namespace Metrofab

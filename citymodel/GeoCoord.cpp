#include "citymodel/GeoCoord.h"

#include <charconv>
#include <cmath>

namespace Metrofab {

namespace {
constexpr double kEarthRadius = 6378137.0;
constexpr double kPi32 = 3.1415927410125732; // float pi widened
}

MapCoord GeoCoord::GetMapCoord(const GeoCoord& origin, glm::vec2 offset) const {
    const float p = static_cast<float>(latitude) * 0.017453292f;
    const float lonFactor = std::cos(p) * 111412.84f + std::cos(3.0f * p) * -93.5f + std::cos(5.0f * p) * 0.118f;
    const float latFactor = std::cos(2.0f * p) * -559.82f + 111132.92f + std::cos(4.0f * p) * 1.175f +
                            std::cos(6.0f * p) * -0.0023f;
    const double x = (longitude - origin.longitude) * static_cast<double>(lonFactor) - offset.x;
    const double y = (latitude - origin.latitude) * static_cast<double>(latFactor) - offset.y;
    return {x, y};
}

GeoCoord GeoCoord::GetLocation(double moveX, double moveY) const {
    const double lat = latitude + (moveY / kEarthRadius) * 180.0 / kPi32;
    const float c = std::cos((static_cast<float>(latitude) * 3.1415927f) / 180.0f);
    const float scaled = c * 6378137.0f;
    const double lon = longitude + moveX / static_cast<double>(scaled) * 180.0 / kPi32;
    return {lat, lon};
}

std::string FormatGeneral(double value) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::string GeoCoord::ToString() const {
    return "Lat: " + FormatGeneral(latitude) + ", Lon:" + FormatGeneral(longitude);
}

} // namespace Metrofab

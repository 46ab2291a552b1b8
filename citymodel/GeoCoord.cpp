/*
 * Converts between degrees and planar metres, and writes doubles as text. GetMapCoord scales
 * degree differences by a latitude-dependent series, while GetLocation goes from metres back to
 * degrees with a plain sphere. The two use different models, so a round trip through both returns
 * only approximately to its start. ToString builds its text through FormatGeneral.
 */
#include "citymodel/GeoCoord.h"

#include <charconv>
#include <cmath>

namespace Metrofab {

namespace {
constexpr double kEarthRadius = 6378137.0;
// Slightly above true pi, this matches the float constant used for the cosine in GetLocation;
// changing it shifts the resulting degrees.
constexpr double kPi32 = 3.1415927410125732; // float pi widened
}

MapCoord GeoCoord::GetMapCoord(const GeoCoord& origin, glm::vec2 offset) const {
    const float p = static_cast<float>(latitude) * 0.017453292f;
    const float lonFactor = std::cos(p) * 111412.84f + std::cos(3.0f * p) * -93.5f + std::cos(5.0f * p) * 0.118f;
    const float latFactor = std::cos(2.0f * p) * -559.82f + 111132.92f + std::cos(4.0f * p) * 1.175f +
                            std::cos(6.0f * p) * -0.0023f;
    // The subtraction is done in double before scaling, so nearby positions keep their small
    // differences. With this equal to origin the result is minus offset.
    const double x = (longitude - origin.longitude) * static_cast<double>(lonFactor) - offset.x;
    const double y = (latitude - origin.latitude) * static_cast<double>(latFactor) - offset.y;
    return {x, y};
}

GeoCoord GeoCoord::GetLocation(double moveX, double moveY) const {
    const double lat = latitude + (moveY / kEarthRadius) * 180.0 / kPi32;
    const float c = std::cos((static_cast<float>(latitude) * 3.1415927f) / 180.0f);
    const float scaled = c * 6378137.0f;
    // A degree of longitude shrinks with the cosine of latitude, so the same moveX gives a larger
    // change away from the equator.
    const double lon = longitude + moveX / static_cast<double>(scaled) * 180.0 / kPi32;
    return {lat, lon};
}

std::string FormatGeneral(double value) {
    // Shortest round-trip digits; plain notation for decimal exponents -5 < e < 15, else
    // d.dddE+XX with at least two exponent digits.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string sci(buf, res.ptr);
    const size_t ePos = sci.find('e');
    if (ePos == std::string::npos) return sci;  // inf, nan
    const bool negative = sci[0] == '-';
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < ePos; ++i)
        if (sci[i] != '.') digits += sci[i];
    // The digits now hold no point, and the exponent places it: 51.5 gives "515" and 1, 1500 gives
    // "15" and 3.
    const int exponent = std::stoi(sci.substr(ePos + 1));
    std::string out = negative ? "-" : "";
    if (exponent > -5 && exponent < 15) {
        if (exponent < 0) {
            // For 0.00012 the exponent is -4, so three zeros precede "12".
            out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        } else if (static_cast<size_t>(exponent) + 1 >= digits.size()) {
            // For 1500, 3 + 1 - 2 gives two padding zeros.
            out += digits + std::string(static_cast<size_t>(exponent) + 1 - digits.size(), '0');
        } else {
            out += digits.substr(0, static_cast<size_t>(exponent) + 1) + "." +
                   digits.substr(static_cast<size_t>(exponent) + 1);
        }
        return out;
    }
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    const int absExp = exponent < 0 ? -exponent : exponent;
    out += exponent < 0 ? "E-" : "E+";
    // Pads to two digits, so 0.00001 becomes "1E-05".
    if (absExp < 10) out += '0';
    return out + std::to_string(absExp);
}

std::string GeoCoord::ToString() const {
    return "Lat: " + FormatGeneral(latitude) + ", Lon:" + FormatGeneral(longitude);
}

} // namespace Metrofab

/*
 * Turns latitude and longitude into distances and web-map tile numbers, fills polygons into grids
 * and parses numbers from text. The forward tile functions get the tile count from a masked 32-bit
 * shift and the inverse from std::pow, so the two directions match for zoom 0 to 30. Both
 * FillPolygon overloads run one scan-line template. The parsers rest on std::from_chars, which
 * ignores the locale, and answer unreadable numbers with a zero or false result.
 */
#include "citymodel/UtilityGeo.h"

#include "citymodel/Log.h"
#include "citymodel/Single.h"
#include "citymodel/UtilityGeometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace Metrofab::Utility {

namespace {
constexpr double kPi = std::numbers::pi;
double Rad(double d) { return d * kPi / 180.0; }

// 1 << (zoom & 31) in 32-bit signed arithmetic, as the tile maths has always computed it.
double TileCount(int zoom) {
    return static_cast<double>(static_cast<int32_t>(uint32_t{1} << (static_cast<uint32_t>(zoom) & 31u)));
}
}  // namespace

double GetDistance(const GeoCoord& location1, const GeoCoord& location2) {
    const double phi1 = Rad(location1.latitude), phi2 = Rad(location2.latitude);
    const double dPhi = Rad(location2.latitude - location1.latitude);
    const double dLambda = Rad(location2.longitude - location1.longitude);
    const double s1 = std::sin(dPhi / 2), s2 = std::sin(dLambda / 2);
    // Haversine form, which stays accurate for near points. Longitudes need no wrapping: from 179
    // to -179 the half difference is -179 degrees, whose squared sine equals that of 1 degree. One
    // degree along the equator comes to about 111319.5.
    const double a = s1 * s1 + std::cos(phi1) * std::cos(phi2) * s2 * s2;
    return 2.0 * std::atan2(std::sqrt(a), std::sqrt(1.0 - a)) * 6378137.0;
}

// Web Mercator position in tile units: the whole part names the tile, the fraction the place
// inside it, and y grows southwards. Latitude 0, longitude 0 at zoom 1 gives (1, 1).
glm::vec2 WorldToTilePos(const GeoCoord& location, int zoom) {
    const double n = TileCount(zoom);
    const double phi = Rad(location.latitude);
    const double x = (location.longitude + 180.0) / 360.0 * n;
    const double y = (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / kPi) / 2.0 * n;
    return {static_cast<float>(x), static_cast<float>(y)};
}

// Repeats the formula in double instead of truncating WorldToTilePos, whose float result could
// round up into the next tile at high zoom.
glm::ivec2 WorldToTile(const GeoCoord& location, int zoom) {
    const double n = TileCount(zoom);
    const double phi = Rad(location.latitude);
    const double x = (location.longitude + 180.0) / 360.0 * n;
    const double y = (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / kPi) / 2.0 * n;
    auto toInt = [](double v) {
        // Tested before the cast, since converting a double that int cannot hold is undefined;
        // latitudes close to -90 can drive the logarithm to infinity.
        if (!std::isfinite(v) || v >= 2147483648.0 || v < -2147483648.0)
            throw std::out_of_range("Utility::WorldToTile - tile number outside the integer range");
        return static_cast<int>(v);
    };
    return {toInt(x), toInt(y)};
}

// Inverse of the tile formula. Whole tile numbers give the north-west corner, so add 0.5 to both
// for the middle of the tile.
GeoCoord TileToWorldPos(double tile_x, double tile_y, int zoom) {
    const double n = std::pow(2.0, zoom);
    const double lon = tile_x / n * 360.0 - 180.0;
    const double lat = std::atan(std::sinh(kPi - 2.0 * kPi * tile_y / n)) * 57.29577951308232;
    return GeoCoord(RoundToSingle(lat), RoundToSingle(lon));
}

bool PointInPolygon(const std::vector<MapCoord>& poly, float x, float y) {
    return detail::EvenOdd(poly, x, y, [](const MapCoord& p) { return p.x; }, [](const MapCoord& p) { return p.y; });
}

namespace {

int Truncate(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// For each row, collects where the polygon's edges cross it, sorts the columns and fills between
// pairs. The square (1,0), (4,0), (4,3), (1,3) crosses rows 1 to 3 at columns 1 and 4, which sets
// columns 1, 2 and 3 there; row 0 has no crossing.
template <class T>
void Fill(const std::vector<MapCoord>& poly, Array2D<T>& grid, int size, T value) {
    std::vector<int> nodes(poly.size());
    for (int r = 0; r < size; ++r) {
        int count = 0;
        const double y = r;
        for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
            const double yi = poly[i].y, yj = poly[j].y;
            // An edge counts its end with the larger y but not the other, so a vertex lying on a
            // row is not counted twice where the outline passes through, and crossings stay
            // paired. Horizontal edges fail both tests, which keeps yj - yi from being zero.
            if ((yi < y && yj >= y) || (yj < y && yi >= y))
                nodes[static_cast<size_t>(count++)] =
                    Truncate(poly[i].x + (y - yi) / (yj - yi) * (poly[j].x - poly[i].x));
        }
        // Gnome sort, as few crossings as a row has.
        for (int k = 0; k < count - 1;) {
            if (nodes[static_cast<size_t>(k)] > nodes[static_cast<size_t>(k + 1)]) {
                std::swap(nodes[static_cast<size_t>(k)], nodes[static_cast<size_t>(k + 1)]);
                if (k > 0) --k;
            } else {
                ++k;
            }
        }
        for (int k = 0; k + 1 < count; k += 2) {
            int& a = nodes[static_cast<size_t>(k)];
            int& b = nodes[static_cast<size_t>(k + 1)];
            if (a >= size) break;
            if (b > 0) {
                a = std::max(a, 0);
                b = std::min(b, size);
                for (int x = a; x < b; ++x) grid(static_cast<size_t>(x), static_cast<size_t>(r)) = value;
            }
        }
    }
}

// Trims white space, allows a leading '+', and parses the rest as a float.
std::errc ParseFloat(std::string_view s, float& out) {
    const auto first = s.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) return std::errc::invalid_argument;
    s = s.substr(first, s.find_last_not_of(" \t\r\n\f\v") - first + 1);
    // from_chars takes no leading plus. In "+-5" it is kept, so that the text fails to parse
    // instead of reading as -5.
    if (s.size() > 1 && s[0] == '+' && s[1] != '-') s.remove_prefix(1);
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec == std::errc() && ptr != s.data() + s.size()) return std::errc::invalid_argument;
    if (ec == std::errc() && !std::isfinite(out)) return std::errc::invalid_argument;
    return ec;
}

}  // namespace

void FillPolygon(const std::vector<MapCoord>& poly, Array2D<bool>& grid, int size, bool assignment) {
    Fill<bool>(poly, grid, size, assignment);
}

void FillPolygon(const std::vector<MapCoord>& poly, Array2D<float>& grid, int size, float value) {
    Fill<float>(poly, grid, size, value);
}

// Parts after the second are ignored: "1.5, 2,9" gives (1.5, 2). "3," has an empty second part and
// gives (3, 0).
glm::vec2 StringToVector2(const std::string& str) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = str.find(',', start);
        parts.push_back(str.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (parts.size() < 2) throw std::out_of_range("Utility::StringToVector2 - \"" + str + "\" has no second part");
    float v[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        float f = 0;
        const std::errc ec = ParseFloat(parts[static_cast<size_t>(i)], f);
        if (ec == std::errc()) {
            v[i] = f;
        } else if (ec == std::errc::result_out_of_range) {
            LogInfo("Utility::StringToVector2 - " + parts[static_cast<size_t>(i)] + " is outside the range of a Float.");
        } else {
            LogInfo("Utility::StringToVector2 - Unable to convert " + parts[static_cast<size_t>(i)] + " to a Float.");
        }
    }
    return {v[0], v[1]};
}

// Converts the longest leading run of digits and ignores the rest: "12 m" gives 12. Leading
// spaces, a plus, a lone minus and values beyond int return false with result 0.
bool ConvertStringToInt(const std::string& input, int& result, bool allowNegative) {
    size_t n = 0;
    if (allowNegative && !input.empty() && input[0] == '-') n = 1;
    while (n < input.size() && input[n] >= '0' && input[n] <= '9') ++n;
    result = 0;
    if (n == 0) return false;
    int v = 0;
    auto [ptr, ec] = std::from_chars(input.data(), input.data() + n, v);
    if (ec != std::errc() || ptr != input.data() + n) return false;
    result = v;
    return true;
}

// As ConvertStringToInt, with one decimal point allowed: "2.5.1" gives 2.5. An exponent is not
// part of the run, so "1e5" gives 1.
bool ConvertStringToFloat(const std::string& input, float& result, bool allowNegative) {
    size_t n = 0;
    bool point = false;
    if (allowNegative && !input.empty() && input[0] == '-') n = 1;
    while (n < input.size()) {
        const char c = input[n];
        if (c >= '0' && c <= '9') {
            ++n;
        } else if (c == '.' && !point) {
            point = true;
            ++n;
        } else {
            break;
        }
    }
    result = 0;
    if (n == 0) return false;
    float v = 0;
    auto [ptr, ec] = std::from_chars(input.data(), input.data() + n, v, std::chars_format::fixed);
    if (ec != std::errc() || ptr != input.data() + n || !std::isfinite(v)) return false;
    result = v;
    return true;
}

uint32_t PowerOfTwo(int value) { return uint32_t{1} << (static_cast<uint32_t>(value) & 31u); }

bool HasFlagByIndex(int bitmask, int index) {
    return (static_cast<uint32_t>(bitmask) >> (static_cast<uint32_t>(index) & 31u)) & 1u;
}

// All bits of value must be set: 6 does not have flag 3, since 6 & 3 is 2. A value of 0 gives
// true.
bool HasFlagByValue(int bitmask, int value) { return (bitmask & value) == value; }

int Wrap(int value, int min, int max) {
    // Both ends belong to the range, hence the + 1, and 64 bits hold it even for the full int
    // span. Wrap(10, 0, 9) gives 0; for Wrap(-1, 0, 9) the remainder is -1 and becomes 9.
    const int64_t range = static_cast<int64_t>(max) - min + 1;
    if (range < 1) throw std::invalid_argument("Utility::Wrap - max must not be below min");
    int64_t m = (static_cast<int64_t>(value) - min) % range;
    if (m < 0) m += range;
    return static_cast<int>(min + m);
}

}  // namespace Metrofab::Utility

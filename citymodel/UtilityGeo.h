#pragma once
// Geographic distances, web-map tiles, polygon tests and fills over map coordinates, number
// parsing from tag values, bit flags and integer wrapping.

#include "citymodel/GeoCoord.h"
#include "citymodel/NativeArrayExtensions.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Metrofab::Utility {

double GetDistance(const GeoCoord& location1, const GeoCoord& location2);
glm::vec2 WorldToTilePos(const GeoCoord& location, int zoom);
glm::ivec2 WorldToTile(const GeoCoord& location, int zoom);
GeoCoord TileToWorldPos(double tile_x, double tile_y, int zoom);

bool PointInPolygon(const std::vector<MapCoord>& poly, float x, float y);
// Scan-line fill of the rows 0 .. size - 1; the grid is indexed (column, row). Cells
// outside the grid throw std::out_of_range.
void FillPolygon(const std::vector<MapCoord>& poly, Array2D<bool>& grid, int size, bool assignment);
void FillPolygon(const std::vector<MapCoord>& poly, Array2D<float>& grid, int size, float value);

// "x,y" with locale-independent numbers; a part that is not a number logs and gives 0.
// Throws std::out_of_range when there is no second part.
glm::vec2 StringToVector2(const std::string& str);
bool ConvertStringToInt(const std::string& input, int& result, bool allowNegative);
bool ConvertStringToFloat(const std::string& input, float& result, bool allowNegative);

uint32_t PowerOfTwo(int value);
bool HasFlagByIndex(int bitmask, int index);
bool HasFlagByValue(int bitmask, int value);
// Throws std::invalid_argument when max < min.
int Wrap(int value, int min, int max);
inline glm::vec3 GetVector3(glm::vec2 v, float y_axis) { return {v.x, y_axis, v.y}; }

}  // namespace Metrofab::Utility

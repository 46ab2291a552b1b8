#pragma once
// The land under the map: surfaces of one land type cut from a GeoJSON coastline, or one
// rectangle over the whole map area when there is none.

#include "citymodel/MapLayers.h"

#include <optional>
#include <string>

namespace Metrofab::Layers {

class MapSurfaces;

class Coastline : public Metrofab::Coastline {
public:
    static constexpr const char* GEOJSON_FEATURES = "features";
    static constexpr const char* GEOJSON_GEOMETRY = "geometry";
    static constexpr const char* GEOJSON_COORDINATES = "coordinates";

    std::optional<std::string> jsonCoastline;
    int surfaceLand = 0;

    void Process();
    void CreateDefault();

private:
    MapSurfaces* SurfaceLayer() const;
};

}  // namespace Metrofab::Layers

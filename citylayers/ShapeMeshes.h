#pragma once
// The shape mesh step of a generation run: a low fence template stretched along the outlines
// of chosen surface types, one element per 4 m, on every terrain tile of the map area, and
// the result as a layer for the writers.

#include "citylayers/LayerWriter.h"

#include <string>
#include <vector>

namespace Metrofab {
class Data;
}

namespace Metrofab::Layers {

class MapSurfaces;

struct ShapeMeshProfile {
    // Names of the surface types that are fenced.
    std::vector<std::string> surfaceTypes{"Forest", "Park", "Grass", "Farmland", "Sports", "Cemetery"};
    float spacing = 4.0f;    // metres between nodes along an outline: the template's length
    float bandWidth = 0.3f;  // between the outer and the inner outline
    float height = 1.0f;
};

struct ShapeMeshResult {
    Layer layer;
    size_t elements = 0;
    size_t failures = 0;  // outlines whose nodes could not be paired or set up
};

// Builds the elements, bakes them into one world-space mesh per surface and removes the
// working objects again.
ShapeMeshResult BuildShapeMeshes(MapSurfaces& surfaces, const Data& data, const ShapeMeshProfile& profile = {});

}  // namespace Metrofab::Layers

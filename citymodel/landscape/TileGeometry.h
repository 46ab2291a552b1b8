#pragma once
// The plane geometry of one terrain tile's square: touch tests, clipping of integer
// outlines (micrometres, X = world x, Y = world z) and of segments to the square's edges.

#include <functional>
#include <optional>
#include <vector>

#include <polyclipping/clipper.hpp>
#include <glm/glm.hpp>

#include "citymodel/Clipping.h"

namespace Metrofab {

// The square x0 <= x <= x0 + s, z0 <= z <= z0 + s, both bounds included.
struct TileSquare {
    float x0 = 0, z0 = 0, s = 0;

    bool Contains(float x, float z) const { return x >= x0 && x <= x0 + s && z >= z0 && z <= z0 + s; }
    bool ContainsGrown(float x, float z, float buffer) const {
        return x0 - buffer <= x && x <= x0 + s + buffer && z0 - buffer <= z && z <= z0 + s + buffer;
    }

    // The closed clip path of the square grown by buffer; with a parent's world x/z the
    // path is expressed in the parent's frame.
    ClipperLib::Path ClipRectangle(float buffer, std::optional<glm::vec2> parentXZ = std::nullopt) const;
    void AddClip(ClipperLib::Clipper& clipper, float buffer, std::optional<glm::vec2> parentXZ = std::nullopt) const;
    ClipperLib::Paths ClipPolys(const ClipperLib::Paths& polys, float buffer,
                                std::optional<glm::vec2> parentXZ = std::nullopt) const;
    ClipperLib::Paths ClipLines(const ClipperLib::Paths& lines, float buffer,
                                std::optional<glm::vec2> parentXZ = std::nullopt) const;

    // Whether any of the rings touches the square: a point within the grown square, an edge
    // crossing a tile edge, or a ring that encloses the square.
    bool RingsTouch(const ClipperLib::Paths& rings, float buffer) const;

    // Moves whichever end of the segment lies beyond a tile edge onto that edge.
    void ClipSegment(glm::vec3& start, glm::vec3& end) const;
};

// Index of the dominant weight: strictly greater than the best so far, starting from 0,
// so ties go to the lower index and all-zero weights give 0.
int DominantLayer(const std::vector<float>& weights);

// Raises peak and lowers nadir to the heights sampled inside the polygon (x/z of area) on a
// grid of `resolution` metres and at its points; returns (peak + nadir) / 2.
// Throws std::invalid_argument for a resolution that is not greater than zero.
float HeightInArea(const std::vector<glm::vec3>& area, float& peak, float& nadir, float resolution,
                   const std::function<float(float x, float z)>& sample);

// World point (X / 10^6, 0, Y / 10^6) of an integer outline point.
glm::vec3 FromIntPoint(const ClipperLib::IntPoint& p);

}  // namespace Metrofab

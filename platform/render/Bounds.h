/*
 * Stores a box as centre and half sizes and derives the corners on demand, so growing it goes
 * through the corners and back.
 */
#pragma once
// Axis-aligned box given by centre and extents (half sizes).

#include <glm/glm.hpp>

namespace engine {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    Bounds() = default;
    // Takes the full size, not the extents: a size of 4 gives extents of 2.
    Bounds(glm::vec3 c, glm::vec3 size) : center(c), extents(size * 0.5f) {}

    glm::vec3 size() const { return extents * 2.0f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    void SetMinMax(glm::vec3 mn, glm::vec3 mx) {
        center = (mn + mx) * 0.5f;
        extents = (mx - mn) * 0.5f;
    }
    // A default box counts as a point at the origin, which stays included: adding (4, 0, 0) gives
    // centre 2 and extent 2 on x.
    void Encapsulate(glm::vec3 p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void Encapsulate(const Bounds& b) {
        SetMinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
    }
    bool Contains(glm::vec3 p) const {
        return glm::all(glm::greaterThanEqual(p, min())) && glm::all(glm::lessThanEqual(p, max()));
    }
    bool operator==(const Bounds&) const = default;
};

}  // namespace engine

#pragma once
// One 3D road piece built by the authoring tooling: the Shapes of its pavement, curb and
// drains, and the curb and drain outlines merged into integer polygons.

#include "citylayers/Shape.h"

#include "platform/Component.h"
#include "platform/Ref.h"

#include <polyclipping/clipper.hpp>

#include <glm/glm.hpp>

#include <vector>

namespace Metrofab {

class Highway : public engine::MonoBehaviour {
public:
    std::vector<glm::vec3> points;
    int index = 0;
    engine::Ref<Layers::Shape> pavement;
    engine::Ref<Layers::Shape> curb;
    std::vector<engine::Ref<Layers::Shape>> drains;
    bool orientation = false;
    ClipperLib::Paths poly;
    ClipperLib::Paths polyWithOffset;

    // The curb's first outline as one polygon, merged with non-zero filling into `poly`.
    bool CalculatePoly();
    // The drains' first outlines merged into `polyWithOffset`.
    bool CalculatePolyWithOffset();
};

}  // namespace Metrofab

/*
 * Computes roof outlines by offsetting the footprints with Clipper2 and draws the hipped roof they
 * give as gizmos. CalculateRoofShapes does the geometry in integer units of a millionth of a metre
 * and returns float points; it is static, so it can run without a Plot. OnDrawGizmos calls it
 * again on each draw with the current fields, so the preview follows changed settings without any
 * stored state. The arc tolerance comes from the city data and has a default when there is none.
 */
#include "citylayers/Plot.h"

#include "citylayers/MapBuildings.h"
#include "citylayers/MapSurfaces.h"

#include "citymodel/Clipping.h"
#include "citymodel/Data.h"
#include "citymodel/UtilityPolygon.h"

#include "platform/Transform.h"

#include <algorithm>
#include <stdexcept>

namespace Metrofab::Layers {

namespace {

// Any corner type other than Rounded and Angles gets the square join.
Clipper2Lib::JoinType JoinOf(CornerType corner) {
    switch (corner) {
        case CornerType::Rounded: return Clipper2Lib::JoinType::Round;
        case CornerType::Angles: return Clipper2Lib::JoinType::Miter;
        default: return Clipper2Lib::JoinType::Square;
    }
}

// Clipper2's offset keeps the orientation of its input: when the path holding the lowermost
// vertex (largest y, then smallest x) runs negative, the whole solution comes out reversed.
// Clipper 6 always answers with positive outers, so the solution is turned back here.
Clipper2Lib::Paths64 OffsetKeepingOrientation(const Clipper2Lib::Paths64& paths, double delta, CornerType corner,
                                              double arcTolerance) {
    // Stays null when no path has three points; nothing is reversed in that case.
    const Clipper2Lib::Path64* lowest = nullptr;
    Clipper2Lib::Point64 low;
    for (const auto& path : paths) {
        if (path.size() < 3) continue;
        for (const auto& p : path)
            if (!lowest || p.y > low.y || (p.y == low.y && p.x < low.x)) {
                lowest = &path;
                low = p;
            }
    }
    // The sign has to be taken from the input, because it is the input's direction that the offset
    // carries over to all its output paths.
    const bool reversed = lowest && Clipper2Lib::Area(*lowest) < 0.0;
    Clipper2Lib::Paths64 out =
        Clipper2Lib::InflatePaths(paths, delta, JoinOf(corner), Clipper2Lib::EndType::Polygon, 2.0, arcTolerance);
    if (reversed)
        for (auto& path : out) std::reverse(path.begin(), path.end());
    return out;
}

// Clipper2 expects the tolerance in path units: the default of 0.01 m becomes about 10000.
double ArcToleranceUnits() {
    const Data* data = MapSurfaces::GetData();
    return static_cast<double>(data ? data->arcTolerance : 0.01f) * 1000000.0;
}

}  // namespace

// The cast comes before the division, so a pitch below the unit gives a fraction. With a unit of
// 12, a pitch of 6 gives 0.5.
float Plot::GetRoofPitchRatio(int pitch) { return static_cast<float>(pitch) / Data::ROOF_UNIT; }

void Plot::CalculateRoofShapes(const std::vector<Shape*>& shapes, float overhang, CornerType corner,
                               std::vector<std::vector<glm::vec2>>& polyShapes,
                               std::vector<std::vector<glm::vec2>>& holeShapes, bool worldSpace) {
    // Null shapes and shapes without a path are skipped. The rest are offset together in one call,
    // so footprints that overlap once grown merge into one outline. An overhang of 0.5 m is a
    // delta of 500000 units.
    Clipper2Lib::Paths64 paths;
    for (Shape* s : shapes)
        if (s && s->GetPathCount(false) > 0) paths.push_back(Clipping::SetPath(s->GetPositions(0, false, worldSpace)));
    const auto result = OffsetKeepingOrientation(paths, static_cast<double>(overhang) * 1000000.0, corner,
                                                 ArcToleranceUnits());
    for (const auto& path : result) {
        std::vector<glm::vec2> kept;
        kept.reserve(path.size());
        for (size_t i = 0; i < path.size(); ++i) {
            const auto& p = path[i];
            const auto& next = path[(i + 1) % path.size()];
            const double dx = static_cast<double>(p.x - next.x), dy = static_cast<double>(p.y - next.y);
            // The limit is a squared distance in units: points 31 apart give 961 and the first is
            // dropped, 32 apart give 1024 and it stays. The last point is compared with the first,
            // so a repeated closing point goes too. The size test keeps a single point from being
            // compared with itself.
            if (path.size() > 1 && dx * dx + dy * dy <= 1000.0) continue;
            kept.push_back(Clipping::GetVector2(p));
        }
        (Clipper2Lib::Area(path) >= 0.0 ? holeShapes : polyShapes).push_back(std::move(kept));
    }
}

void Plot::OnDrawGizmos() {
    MapBuilding* building = mapBuilding.Get();
    if (!drawGizmos || !building || roofType != ROOF::Hipped) return;
    std::vector<std::vector<glm::vec2>> outlines, holes;
    CalculateRoofShapes(building->GetComponents<Shape>(), roofOverhang, roofCorner, outlines, holes, true);
    const float multiplier = GetRoofPitchRatio();
    // The outlines are in world space, so the base height must be as well: the object's own height
    // plus the roof altitude.
    const float base = transform()->position().y + roofAltitude;
    engine::Gizmos::color = engine::Color{1, 0, 0, 1};
    for (const auto& outline : outlines) {
        const auto faces = Utility::GetSkeleton(outline, multiplier, base, &holes);
        // An outline without a skeleton is passed over, and the others are still drawn.
        if (!faces || faces->empty()) continue;
        for (const auto& face : *faces)
            for (size_t i = 0; i < face.size(); ++i) {
                engine::Gizmos::DrawWireSphere(face[i], 0.1f);
                // The modulo joins the last corner to the first and so closes the face.
                engine::Gizmos::DrawLine(face[i], face[(i + 1) % face.size()]);
            }
        try {
            for (const auto& p : Utility::GetSkeletonPoints(outline, multiplier, base))
                engine::Gizmos::DrawWireSphere(p, 0.2f);
        } catch (const std::runtime_error&) {
            // The faces were drawn; the inner points of a skeleton that cannot be rebuilt are not.
        }
    }
}

}  // namespace Metrofab::Layers

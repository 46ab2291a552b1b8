/*
 * Turns the outlines of a road piece into merged integer polygons. Both methods take the first
 * path of their Shapes, feed it to a Clipper as closed subjects and store the union, replacing the
 * previous result.
 */
#include "citylayers/Highway.h"

#include "citymodel/Clipping.h"

namespace Metrofab {

namespace {

// The height is dropped: x and z become the polygon's two axes. A missing shape or one without
// paths gives an empty path, which the callers leave out.
ClipperLib::Path FirstPath(const Layers::Shape* shape) {
    ClipperLib::Path path;
    if (!shape || shape->GetPathCount(false) == 0) return path;
    for (const auto& p : shape->GetPositions(0, false, false)) path.push_back(ToIntPoint(p.x, p.z));
    return path;
}

// Outer rings and holes come back in one flat list.
ClipperLib::Paths Union(ClipperLib::Clipper& clipper) {
    ClipperLib::PolyTree tree;
    clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    ClipperLib::Paths out;
    ClipperLib::ClosedPathsFromPolyTree(tree, out);
    return out;
}

}  // namespace

// Without a usable curb the polygon ends up empty, and the result is still true.
bool Highway::CalculatePoly() {
    ClipperLib::Clipper clipper;
    const auto path = FirstPath(curb.Get());
    if (!path.empty()) clipper.AddPath(path, ClipperLib::ptSubject, true);
    poly = Union(clipper);
    return true;
}

bool Highway::CalculatePolyWithOffset() {
    ClipperLib::Clipper clipper;
    for (const auto& d : drains) {
        const auto path = FirstPath(d.Get());
        if (!path.empty()) clipper.AddPath(path, ClipperLib::ptSubject, true);
    }
    polyWithOffset = Union(clipper);
    return true;
}

}  // namespace Metrofab

#pragma once
// The 2-D painter of custom elements: paths of lines and arcs, filled (non-zero or even-odd
// rule) or stroked (width, caps, joins), recorded as triangles into the element's meshes. Each
// Fill or Stroke becomes disjoint triangles of one tint, so a mesh covers every pixel once; a
// shape of more than 65,535 vertices is split over several meshes, never wrapped.

#include <glm/vec2.hpp>

#include <cstddef>
#include <vector>

#include "platform/ui/Style.h"

namespace engine::UIElements {

class MeshGenerationContext;

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Bevel, Round };
enum class FillRule { NonZero, OddEven };
// On screen (y downwards): clockwise turns the angle up, as in the element's local space.
enum class ArcDirection { Clockwise, CounterClockwise };

class Painter2D {
 public:
  // Largest number of vertices one recorded mesh takes (16-bit indices).
  static constexpr std::size_t kMaxMeshVertices = 65535;
  // Arcs are flattened into chords no farther than this from the true circle (pixels).
  static constexpr float kTolerance = 0.1f;

  explicit Painter2D(MeshGenerationContext& ctx) : _ctx(ctx) {}

  float lineWidth = 1.0f;
  Color strokeColor = Color::white();
  Color fillColor = Color::white();
  LineCap lineCap = LineCap::Butt;
  LineJoin lineJoin = LineJoin::Miter;
  float miterLimit = 10.0f;

  void BeginPath();
  void MoveTo(glm::vec2 p);
  // From the current point (a move when there is none).
  void LineTo(glm::vec2 p);
  // Angles in degrees, 0 to the right; a line joins the current point to the arc's start.
  // A sweep of 360 degrees or more draws the whole circle.
  void Arc(glm::vec2 center, float radius, float startDegrees, float endDegrees,
           ArcDirection direction = ArcDirection::Clockwise);
  void ClosePath();
  void Fill(FillRule rule = FillRule::NonZero);
  void Stroke();

  // Meshes this painter has recorded so far.
  std::size_t MeshCount() const { return _meshCount; }

 private:
  struct SubPath {
    std::vector<glm::vec2> points;
    bool closed = false;
  };
  using Polygon = std::vector<glm::vec2>;
  SubPath& Current();
  void Emit(const std::vector<Polygon>& polygons, FillRule rule, const Color& colour);

  MeshGenerationContext& _ctx;
  std::vector<SubPath> _paths;
  std::size_t _meshCount = 0;
};

}  // namespace engine::UIElements

// The 2-D painter: fill rules, stroke widths, caps and joins measured by the area its
// triangles cover, disjoint triangles, and shapes past the 16-bit vertex range split over
// several meshes instead of wrapping their indices.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

#include "platform/ui/Painter2D.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/VisualElement.h"

using namespace engine::UIElements;

namespace {

// Records what `paint` does on a throw-away element.
std::vector<MeshWriteData> Record(const std::function<void(Painter2D&)>& paint) {
  // The element is declared before the context that refers to it, so it outlives it. The meshes
  // are returned by value and outlast both.
  VisualElement e;
  MeshGenerationContext ctx(e);
  paint(ctx.painter2D());
  return ctx.Meshes();
}

// Adds up absolute triangle areas, so winding does not matter and a spot covered twice counts
// twice. The tests rely on this: overlapping triangles push the total above the expected area.
double Area(const std::vector<MeshWriteData>& meshes) {
  double a = 0;
  for (const auto& m : meshes)
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      // Using at() makes an index outside the mesh throw instead of reading foreign memory.
      auto p = m.vertices.at(m.indices[i]).position, q = m.vertices.at(m.indices[i + 1]).position,
           r = m.vertices.at(m.indices[i + 2]).position;
      a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
    }
  return a;
}

// Adds one closed sub-path and neither begins nor fills the path, so callers can combine several
// squares in a single fill. The turn is clockwise as seen with y pointing down.
void Square(Painter2D& p, float x, float y, float s, bool clockwise = true) {
  p.MoveTo({x, y});
  if (clockwise) {
    p.LineTo({x + s, y});
    p.LineTo({x + s, y + s});
    p.LineTo({x, y + s});
  } else {
    p.LineTo({x, y + s});
    p.LineTo({x + s, y + s});
    p.LineTo({x + s, y});
  }
  p.ClosePath();
}

}  // namespace

// Two squares of area 100 overlap in a 5 x 5 patch. The union is 200 - 25 = 175; leaving the patch
// open gives 200 - 50 = 150. With opposite turns the windings cancel to zero in the patch, so
// non-zero leaves it open as well.
TEST(Painter2D, FillRulesDecideWhereOverlappingSubPathsAreFilled) {
  struct Case {
    const char* name;
    bool sameTurn;
    FillRule rule;
    double area;
  } cases[] = {
      {"same turn, non-zero: the union", true, FillRule::NonZero, 175},
      {"same turn, even-odd: the overlap is a hole", true, FillRule::OddEven, 150},
      {"opposite turns, non-zero: the overlap is a hole", false, FillRule::NonZero, 150},
      {"opposite turns, even-odd", false, FillRule::OddEven, 150},
  };
  for (const auto& c : cases) {
    auto meshes = Record([&](Painter2D& p) {
      p.BeginPath();
      Square(p, 0, 0, 10);
      Square(p, 5, 5, 10, c.sameTurn);
      p.Fill(c.rule);
    });
    EXPECT_NEAR(Area(meshes), c.area, 1e-3) << c.name;
  }
  // A pentagram: non-zero fills its middle, even-odd leaves it open.
  auto star = [](FillRule rule) {
    return Area(Record([&](Painter2D& p) {
      p.BeginPath();
      for (int k = 0; k < 5; ++k) {
        // Starts at the top and moves 144 degrees each time, skipping one corner of the pentagon,
        // so the outline crosses itself and winds twice around the middle.
        double a = -M_PI / 2 + k * 4 * M_PI / 5;
        glm::vec2 v{static_cast<float>(100 * std::cos(a)), static_cast<float>(100 * std::sin(a))};
        k == 0 ? p.MoveTo(v) : p.LineTo(v);
      }
      p.ClosePath();
      p.Fill(rule);
    }));
  };
  double inner = 100 * std::sin(M_PI / 10) / std::cos(M_PI / 5);  // radius of the middle pentagon
  double pentagon = 2.5 * inner * inner * std::sin(2 * M_PI / 5);
  // The rules differ only in the middle pentagon, so subtracting the two areas isolates it: the
  // inner radius is about 38.2 and the area about 3469.
  EXPECT_NEAR(star(FillRule::NonZero) - star(FillRule::OddEven), pentagon, 0.05);
}

TEST(Painter2D, StrokeWidthsCapsAndJoinsCoverTheirArea) {
  struct Case {
    const char* name;
    bool corner;  // an L instead of a straight line
    LineCap cap;
    LineJoin join;
    double area, tolerance;
  } cases[] = {
      {"butt", false, LineCap::Butt, LineJoin::Miter, 20, 1e-3},
      {"square caps add half a width at each end", false, LineCap::Square, LineJoin::Miter, 24, 1e-3},
      {"round caps add a disc", false, LineCap::Round, LineJoin::Miter, 20 + M_PI, 0.15},
      {"miter join fills the corner", true, LineCap::Butt, LineJoin::Miter, 40, 1e-3},
      {"bevel join cuts it", true, LineCap::Butt, LineJoin::Bevel, 39.5, 1e-3},
      {"round join rounds it", true, LineCap::Butt, LineJoin::Round, 39 + M_PI / 4, 0.04},
  };
  for (const auto& c : cases) {
    auto meshes = Record([&](Painter2D& p) {
      p.lineWidth = 2;
      p.lineCap = c.cap;
      p.lineJoin = c.join;
      p.BeginPath();
      p.MoveTo({0, 0});
      p.LineTo({10, 0});
      if (c.corner) p.LineTo({10, 10});
      p.Stroke();
    });
    EXPECT_NEAR(Area(meshes), c.area, c.tolerance) << c.name;
  }
  // A stroked closed circle is a ring: the triangles cover it once, with no overlap.
  auto ring = Record([](Painter2D& p) {
    p.lineWidth = 4;
    p.lineJoin = LineJoin::Round;
    p.lineCap = LineCap::Round;
    p.BeginPath();
    // The full sweep has to count as closed even without ClosePath. Round caps of radius 2 laid
    // over the ring would add about 12.6 to the area, well beyond the tolerance of 2.
    p.Arc({0, 0}, 50, 0, 360);
    p.Stroke();
  });
  EXPECT_NEAR(Area(ring), M_PI * (52 * 52 - 48 * 48), 2.0);
}

TEST(Painter2D, ArcsFollowTheirDirectionAndSweep) {
  // Going from the centre to the arc and back makes a pie slice whose area is proportional to the
  // sweep.
  auto sector = [](float from, float to, ArcDirection dir) {
    return Area(Record([&](Painter2D& p) {
      p.BeginPath();
      p.MoveTo({0, 0});
      p.Arc({0, 0}, 100, from, to, dir);
      p.LineTo({0, 0});
      p.Fill();
    }));
  };
  double disc = M_PI * 100 * 100;
  EXPECT_NEAR(sector(0, 90, ArcDirection::Clockwise), disc / 4, disc * 0.002);
  // The same two angles taken the other way round sweep 270 degrees, hence three quarters of the
  // disc.
  EXPECT_NEAR(sector(0, 90, ArcDirection::CounterClockwise), disc * 3 / 4, disc * 0.002);
  EXPECT_NEAR(sector(-30, 330, ArcDirection::Clockwise), disc, disc * 0.002);
  // Equal angles mean no sweep at all, not a full turn.
  EXPECT_NEAR(sector(10, 10, ArcDirection::Clockwise), 0, 1e-6);
  // Values that are not numbers draw nothing and break nothing.
  auto nothing = Record([](Painter2D& p) {
    p.BeginPath();
    p.Arc({NAN, 0}, 10, 0, 360);
    p.Arc({0, 0}, INFINITY, 0, 360);
    p.LineTo({0, NAN});
    p.Fill();
    p.lineWidth = NAN;
    p.Stroke();
  });
  EXPECT_TRUE(nothing.empty());
}

TEST(Painter2D, ShapesPastSixtyFiveThousandVerticesAreSplitNeverWrapped) {
  VisualElement e;
  MeshGenerationContext ctx(e);
  auto& p = ctx.painter2D();
  p.BeginPath();
  const int squares = 20000;  // four corners each: 80,000 vertices
  // Rows are 2 apart and the squares 1 high, so none touch or overlap. Each one therefore needs
  // exactly two triangles and adds exactly 1 to the area.
  for (int i = 0; i < squares; ++i) Square(p, static_cast<float>(i % 7), static_cast<float>(2 * i), 1);
  p.Fill();
  const auto& meshes = ctx.Meshes();
  ASSERT_GE(meshes.size(), 2u);
  EXPECT_EQ(p.MeshCount(), meshes.size());
  size_t triangles = 0;
  for (const auto& m : meshes) {
    EXPECT_LE(m.vertices.size(), 65535u);
    // Indices count from the start of their own mesh. A wrapped index could still be in range, so
    // the triangle count and area below are needed too.
    for (auto i : m.indices) ASSERT_LT(i, m.vertices.size());
    triangles += m.indices.size() / 3;
  }
  EXPECT_EQ(triangles, 2u * squares);
  EXPECT_NEAR(Area(meshes), squares, 1e-2);
  // Asking for one such mesh directly is refused with a clear error.
  try {
    ctx.Allocate(70000, 3);
    // Reached only if Allocate did not throw; FAIL records the failure and returns from the test.
    FAIL() << "a mesh of 70000 vertices was allocated";
  } catch (const std::length_error& err) {
    EXPECT_NE(std::string(err.what()).find("65535"), std::string::npos) << err.what();
  }
  // The limit itself is still allowed: 65535 passes, while 70000 is refused above.
  EXPECT_NO_THROW(ctx.Allocate(65535, 3));
}

TEST(Painter2D, ARecordedShapeIsDrawnOnceByTheRenderer) {
  // A half-transparent stroke whose pieces overlap at every joint still blends once.
  Panel panel(100, 100);
  auto e = std::make_shared<VisualElement>();
  e->style().position = Position::Absolute;
  e->style().width = Length(100);
  e->style().height = Length(100);
  e->generateVisualContent += [](MeshGenerationContext& ctx) {
    auto& p = ctx.painter2D();
    p.strokeColor = Color{1, 1, 1, 0.5f};
    p.lineWidth = 10;
    p.lineJoin = LineJoin::Round;
    p.BeginPath();
    p.Arc({50, 50}, 30, 0, 360);
    p.ClosePath();
    p.Stroke();
  };
  panel.visualTree().Add(e);
  auto img = RenderPanel(panel);
  int uneven = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      double d = std::hypot(x + 0.5 - 50, y + 0.5 - 50);
      // The stroke spans radii 25 to 35. Staying 1.5 pixels inside both edges leaves out pixels
      // that are only partly covered.
      if (d < 26.5 || d > 33.5) continue;  // well inside the ring
      int r = img.rgba[(static_cast<size_t>(y) * 100 + x) * 4];
      // White at half opacity gives about 128 when blended once over black. A pixel blended twice
      // would reach about 191 and be counted here.
      uneven += std::abs(r - 128) > 2;
    }
  EXPECT_EQ(uneven, 0);
}

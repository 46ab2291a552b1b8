/*
 * Paints the shadow as a 20-vertex mesh, rebuilt whenever the toolkit asks for the element's
 * content. Vertices 4 to 7 form a solid inner rectangle and the other sixteen form a transparent
 * outline, so the blending of vertex colours between them makes the soft edge. The index list is
 * fixed and relies on the exact order in which the vertices are pushed.
 */
#include "framework/ui/Shadow.h"

#include <cmath>

#include "platform/ui/Markup.h"

using namespace engine::UIElements;

Shadow::Shadow() {
  generateVisualContent += [this](MeshGenerationContext& ctx) { OnGenerateVisualContent(ctx); };
}

const std::vector<std::uint16_t>& Shadow::Indices() {
  // Two triangles fill each of the four side bands and two the inside. Each corner is a fan of
  // three triangles around its solid inner vertex.
  static const std::vector<std::uint16_t> indices = {
      1, 6, 5, 2, 6, 1, 6, 11, 8, 6, 8, 7, 4, 7, 3, 4, 3, 0, 10, 5, 4, 10, 4, 9, 5, 6, 4, 6, 7, 4,  // bands, inner
      2, 12, 6, 12, 13, 6, 13, 11, 6,                                                            // top right
      7, 8, 14, 14, 15, 7, 15, 3, 7,                                                             // bottom right
      4, 0, 16, 16, 17, 4, 17, 9, 4,                                                             // bottom left
      5, 10, 18, 18, 19, 5, 19, 1, 5};                                                           // top left
  return indices;
}

void Shadow::OnGenerateVisualContent(MeshGenerationContext& ctx) {
  Rect cr = contentRect();
  float w = cr.width, h = cr.height;
  // The fade is r wide and straddles the element's edge: a radius of 10 puts the solid part 5
  // inside and the outline 5 outside.
  float r = static_cast<float>(shadowCornerRadius), c = r / 2;
  Color solid = resolvedStyle().color;
  // Keeping the red, green and blue of the solid colour means only the alpha changes across the
  // fade.
  clearColor = Color{solid.r, solid.g, solid.b, 0};
  Color32 s32(solid), c32(clearColor);
  auto rad = [](float deg) { return deg * static_cast<float>(M_PI) / 180.0f; };
  struct P { float x, y; bool solid; };
  std::vector<P> p = {
      {c, h + c, false}, {c, -c, false}, {w - c, -c, false}, {w - c, h + c, false},
      {c, h - c, true}, {c, c, true}, {w - c, c, true}, {w - c, h - c, true},
      {w + c, h - c, false}, {-c, h - c, false}, {-c, c, false}, {w + c, c, false},
  };
  // Angles run clockwise from straight up, around the inner corner. At 0 and 90 degrees the arc
  // would meet vertices 2 and 11, so only the two points between are added. With r = 10, 30
  // degrees lies 5 right of and about 8.7 above the corner.
  for (float t : {30.0f, 60.0f}) p.push_back({w - c + r * std::sin(rad(t)), c - r * std::cos(rad(t)), false});
  for (float t : {120.0f, 150.0f}) p.push_back({w - c + r * std::sin(rad(t)), h - c - r * std::cos(rad(t)), false});
  for (float t : {210.0f, 240.0f}) p.push_back({c + r * std::sin(rad(t)), h - c - r * std::cos(rad(t)), false});
  for (float t : {300.0f, 330.0f}) p.push_back({c + r * std::sin(rad(t)), c - r * std::cos(rad(t)), false});
  k_Vertices.assign(p.size(), Vertex{});
  float cx = w / 2, cy = h / 2;
  for (size_t i = 0; i < p.size(); ++i) {
    float x = p[i].x + static_cast<float>(shadowOffsetX), y = p[i].y + static_cast<float>(shadowOffsetY);
    // Only the outline is scaled, after the offset and about the unshifted centre. With w = 100, r
    // = 10, offset 10 and scale 1.1, the right edge goes from 105 to 115, then to 121.5.
    if (i < 4 || i > 7) {
      x = cx + (x - cx) * shadowScale;
      y = cy + (y - cy) * shadowScale;
    }
    k_Vertices[i].position = {x, y, 0};
    k_Vertices[i].tint = p[i].solid ? s32 : c32;
  }
  auto& mesh = ctx.Allocate(k_Vertices.size(), Indices().size());
  mesh.SetAllVertices(k_Vertices);
  mesh.SetAllIndices(Indices());
}

namespace {
class ShadowTraits : public UxmlTraits {
 public:
  void Init(VisualElement& ve, const UxmlAttributeBag& bag, const CreationContext& cc) override {
    UxmlTraits::Init(ve, bag, cc);
    auto& s = static_cast<Shadow&>(ve);
    s.shadowCornerRadius = UxmlIntAttributeDescription{"shadow-corner-radius", 10}.GetValueFromBag(bag, cc);
    // In code the scale starts at 0, which would draw the outline into the centre, so an element
    // not made from markup has to set it.
    s.shadowScale = UxmlFloatAttributeDescription{"shadow-scale", 1.1f}.GetValueFromBag(bag, cc);
    s.shadowOffsetX = UxmlIntAttributeDescription{"shadow-offset-x", 0}.GetValueFromBag(bag, cc);
    s.shadowOffsetY = UxmlIntAttributeDescription{"shadow-offset-y", 0}.GetValueFromBag(bag, cc);
  }
};
}  // namespace

void Shadow::RegisterFactory() { UxmlFactoryRegistry::Instance().Register<Shadow, ShadowTraits>("Shadow"); }

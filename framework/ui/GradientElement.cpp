/*
 * Turns custom style properties into a list of colour stops and paints them as vertex colours on a
 * mesh. Style resolution fills the gradient fields, and mesh generation later reads them, asking
 * ColorAt for the colour at each vertex. A linear gradient needs one quad, while a radial one uses
 * a grid. Text that cannot be parsed is dropped or falls back to a default instead of raising an
 * error.
 */
#include "framework/ui/GradientElement.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/ui/Markup.h"

using namespace engine::UIElements;

namespace OmbrelUI {

std::vector<Vertex> GradientElement::_quadVertices(4);
// Two triangles over the corners in the order OnGenerateVisualContent lists them: bottom left, top
// left, top right, bottom right. Changing one order means changing the other.
const std::vector<std::uint16_t> GradientElement::_quadIndices = {0, 1, 2, 2, 3, 0};

static std::string Lower(std::string s) {
  // The cast to unsigned char matters, since tolower is undefined for negative char values.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Runs of separators count as one, so extra spaces between a colour and its position do no harm.
static std::vector<std::string> SplitDropEmpty(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (c == sep) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else cur += c;
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

GradientElement::GradientElement() {
  generateVisualContent += [this](MeshGenerationContext& ctx) { OnGenerateVisualContent(ctx); };
  RegisterCallback<CustomStyleResolvedEvent>([this](CustomStyleResolvedEvent&) { OnCustomStyleResolved(); });
}

// Expects entries such as "#ff0000 0%, #0000ff 50%", which give offsets 0 and 0.5. A number
// without a percent sign is already a fraction. Colours must contain no commas or spaces, because
// the text is split at those first; an entry without a valid colour and position is skipped.
std::vector<GradientElement::GradientStop> GradientElement::ParseStops(const std::string& text) {
  std::vector<GradientStop> stops;
  for (auto& raw : SplitDropEmpty(text, ',')) {
    std::string entry(Trim(raw));
    if (entry.empty()) continue;
    auto parts = SplitDropEmpty(entry, ' ');
    if (parts.size() < 2) continue;
    Color c;
    if (!TryParseHtmlColor(parts[0], c)) continue;
    std::string pos(Trim(parts[1]));
    float v;
    if (!pos.empty() && pos.back() == '%') {
      if (!ParseFloat(pos.substr(0, pos.size() - 1), v)) continue;
      v /= 100;
    } else if (!ParseFloat(pos, v)) continue;
    stops.push_back({std::clamp(v, 0.0f, 1.0f), c});
  }
  // ColorAt relies on ascending offsets. The stable sort keeps stops with equal offsets in written
  // order, which decides the colour on each side of a hard edge.
  std::stable_sort(stops.begin(), stops.end(), [](auto& a, auto& b) { return a.offset < b.offset; });
  return stops;
}

static bool Percent(const std::string& token, float& out) {
  if (token.size() < 2 || token.back() != '%') return false;
  float v;
  if (!ParseFloat(token.substr(0, token.size() - 1), v)) return false;
  out = std::clamp(v / 100, 0.0f, 1.0f);
  return true;
}

// Two tokens are read as horizontal, then vertical; a word that does not fit its axis counts as
// the centre. A single percentage sets the horizontal position, so "25%" gives 0.25, 0.5.
glm::vec2 GradientElement::ParseRadialPosition(const std::string& text) {
  if (Trim(text).empty()) return {0.5f, 0.5f};
  auto tokens = SplitDropEmpty(text, ' ');
  if (tokens.size() >= 2) {
    auto comp = [](std::string t, bool horizontal) {
      t = Lower(t);
      float v;
      if (Percent(t, v)) return v;
      if (horizontal) return t == "left" ? 0.0f : t == "right" ? 1.0f : 0.5f;
      return t == "top" ? 0.0f : t == "bottom" ? 1.0f : 0.5f;
    };
    return {comp(tokens[0], true), comp(tokens[1], false)};
  }
  std::string t = Lower(tokens[0]);
  float v;
  if (Percent(t, v)) return {v, 0.5f};
  if (t == "top") return {0.5f, 0};
  if (t == "bottom") return {0.5f, 1};
  if (t == "left") return {0, 0.5f};
  if (t == "right") return {1, 0.5f};
  return {0.5f, 0.5f};
}

Color GradientElement::ColorAt(const std::vector<GradientStop>& stops, float f) {
  if (stops.empty()) return Color::white();
  if (f <= stops.front().offset) return stops.front().color;
  if (f >= stops.back().offset) return stops.back().color;
  for (size_t i = 0; i + 1 < stops.size(); ++i) {
    const auto& a = stops[i];
    const auto& b = stops[i + 1];
    if (a.offset <= f && f <= b.offset) {
      float span = b.offset - a.offset;
      float t = span > 0 ? std::clamp((f - a.offset) / span, 0.0f, 1.0f) : 0.0f;
      return {a.color.r + (b.color.r - a.color.r) * t, a.color.g + (b.color.g - a.color.g) * t,
              a.color.b + (b.color.b - a.color.b) * t, a.color.a + (b.color.a - a.color.a) * t};
    }
  }
  return Color::white();
}

void GradientElement::OnCustomStyleResolved() {
  const auto& cs = customStyle();
  std::string text;
  _gradientType = GradientType::Linear;
  if (cs.TryGetValue("--gradient-type", text)) {
    std::string t = Lower(std::string(Trim(text)));
    if (t == "radial" || t == "1") _gradientType = GradientType::Radial;
  }
  float angle = 0;
  _gradientAngle = cs.TryGetValue("--gradient-angle", angle) ? angle : 0.0f;
  // A stop list takes precedence over the from/to pair. If none of its entries is valid the list
  // stays empty, and ColorAt then returns white.
  if (cs.TryGetValue("--gradient-stops", text) && !Trim(text).empty()) {
    _gradientStops = ParseStops(text);
  } else {
    Color c;
    // Without the property, the last known colour is kept, unlike the type and angle, which go
    // back to their defaults.
    if (cs.TryGetValue("--gradient-from", c)) _gradientFrom = c;
    if (cs.TryGetValue("--gradient-to", c)) _gradientTo = c;
    _gradientStops = {{0, _gradientFrom}, {1, _gradientTo}};
  }
  if (_gradientType == GradientType::Radial) {
    _radialPositionNormalized = cs.TryGetValue("--gradient-radial-position", text) ? ParseRadialPosition(text) : glm::vec2{0.5f, 0.5f};
  }
}

void GradientElement::OnGenerateVisualContent(MeshGenerationContext& ctx) {
  Rect cr = contentRect();
  float w = cr.width, h = cr.height;
  if (w < 0.1f || h < 0.1f) return;
  // Before any style resolution the element paints its initial from/to colours.
  std::vector<GradientStop> stops = _gradientStops.empty() && !customStyle().Values().size()
                                        ? std::vector<GradientStop>{{0, _gradientFrom}, {1, _gradientTo}}
                                        : _gradientStops;
  if (_gradientType == GradientType::Linear) {
    glm::vec2 pos[4] = {{0, h}, {0, 0}, {w, 0}, {w, h}};
    float a = _gradientAngle * static_cast<float>(M_PI) / 180.0f;
    float p[4], lo = 0, hi = 0;
    for (int i = 0; i < 4; ++i) {
      // Projects each corner on the gradient direction: 0 degrees runs top to bottom, 90 degrees
      // left to right.
      p[i] = pos[i].x * std::sin(a) + pos[i].y * std::cos(a);
      lo = i == 0 ? p[i] : std::min(lo, p[i]);
      hi = i == 0 ? p[i] : std::max(hi, p[i]);
    }
    for (int i = 0; i < 4; ++i) {
      // Scaling by the projected range puts 0 and 1 exactly on the outermost corners. A square at
      // 45 degrees gets 0 at the top left, 1 at the bottom right and 0.5 at the other two.
      float f = hi - lo > 0 ? (p[i] - lo) / (hi - lo) : 0.0f;
      _quadVertices[static_cast<size_t>(i)].position = {pos[i].x, pos[i].y, 0};
      _quadVertices[static_cast<size_t>(i)].tint = Color32(ColorAt(stops, f));
    }
    auto& mesh = ctx.Allocate(4, 6);
    mesh.SetAllVertices(_quadVertices);
    mesh.SetAllIndices(_quadIndices);
    return;
  }
  glm::vec2 C{w * _radialPositionNormalized.x, h * _radialPositionNormalized.y};
  // The radius reaches the farthest corner, so the last offset falls there: a centred gradient on
  // 200 by 100 has a radius of about 111.8.
  float R = 0;
  for (glm::vec2 corner : {glm::vec2{0, 0}, glm::vec2{w, 0}, glm::vec2{0, h}, glm::vec2{w, h}})
    R = std::max(R, std::hypot(corner.x - C.x, corner.y - C.y));
  // Distance from the centre does not change linearly across a quad, so the colours are sampled on
  // a grid of 8 by 8 cells, which has 9 by 9 vertices.
  std::vector<Vertex> vertices(81);
  for (int j = 0; j <= 8; ++j)
    for (int k = 0; k <= 8; ++k) {
      glm::vec2 v{w * static_cast<float>(k) / 8, h * static_cast<float>(j) / 8};
      float f = R > 0 ? std::clamp(std::hypot(v.x - C.x, v.y - C.y) / R, 0.0f, 1.0f) : 0.0f;
      auto& out = vertices[static_cast<size_t>(9 * j + k)];
      out.position = {v.x, v.y, 0};
      out.tint = Color32(ColorAt(stops, f));
    }
  std::vector<std::uint16_t> indices;
  indices.reserve(384);
  for (int j = 0; j < 8; ++j)
    for (int k = 0; k < 8; ++k) {
      auto v = static_cast<std::uint16_t>(9 * j + k);
      // A row holds 9 vertices, so +1 is the right neighbour, +9 the one below and +10 the
      // diagonal. The winding matches that of the linear quad.
      for (int d : {0, 1, 10, 10, 9, 0}) indices.push_back(static_cast<std::uint16_t>(v + d));
    }
  auto& mesh = ctx.Allocate(vertices.size(), indices.size());
  mesh.SetAllVertices(vertices);
  mesh.SetAllIndices(indices);
}

void GradientElement::RegisterFactory() {
  UxmlFactoryRegistry::Instance().Register<GradientElement, UxmlTraits>("OmbrelUI.GradientElement");
}

}  // namespace OmbrelUI

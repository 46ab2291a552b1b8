/*
 * Draws a panel's element tree into a Cairo image and copies the result out as a texture or a PNG
 * file. RenderPanel refreshes layout and meshes first, then DrawElement walks the tree from the
 * root, painting a parent before its children and handing its position down. Textures hold
 * straight RGBA bytes while Cairo wants colour premultiplied by alpha, so ToSurface converts on
 * the way in and RenderPanel converts back on the way out. MeasureText stands apart and reads only
 * font metrics.
 */
#include "platform/ui/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/vec2.hpp>

#include "platform/ui/Controls.h"

// Fontconfig keeps its caches until the process ends; the leak checker is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace engine::UIElements {

// Measuring and drawing both select this face; with different faces the text would no longer fit
// the sizes measured for it.
static constexpr const char* kFont = "DejaVu Sans";

// The width is the advance, not the inked extent, so trailing spaces count, and the height belongs
// to the font, the same for every string of one size.
glm::vec2 MeasureText(const std::string& text, float fontSize) {
  if (text.empty()) return {0, 0};
  static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  static cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, fontSize);
  cairo_text_extents_t te;
  cairo_font_extents_t fe;
  cairo_text_extents(cr, text.c_str(), &te);
  cairo_font_extents(cr, &fe);
  return {static_cast<float>(te.x_advance), static_cast<float>(fe.height)};
}

static void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // The radius is held to half the shorter side so that opposite corners cannot overlap: 50 on a
  // 100 by 20 box becomes 10 and gives a pill.
  r = std::min({r, w / 2, h / 2});
  if (r <= 0) { cairo_rectangle(cr, x, y, w, h); return; }
  // Cairo joins each arc to the previous end with a straight line, which draws the sides; the new
  // sub-path stops a stray line from an earlier point to the first arc.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

static cairo_surface_t* ToSurface(const Texture2D& t) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, t.width, t.height);
  cairo_surface_flush(s);
  unsigned char* d = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      const auto* p = &t.rgba[(static_cast<size_t>(y) * t.width + x) * 4];
      std::uint32_t a = p[3];
      // Premultiply: (200, 100, 0) at alpha 128 becomes (100, 50, 0), packed as one native-endian
      // 32-bit word with alpha on top.
      std::uint32_t r = p[0] * a / 255, g = p[1] * a / 255, b = p[2] * a / 255;
      *reinterpret_cast<std::uint32_t*>(d + y * stride + x * 4) = (a << 24) | (r << 16) | (g << 8) | b;
    }
  cairo_surface_mark_dirty(s);
  return s;
}

static void DrawImage(cairo_t* cr, const Texture2D& tex, double x, double y, double w, double h, const Color& tint,
                      ScaleMode mode = ScaleMode::StretchToFill) {
  // An empty texture would divide by zero in the scales below.
  if (tex.width <= 0 || tex.height <= 0 || w <= 0 || h <= 0) return;
  cairo_surface_t* s = ToSurface(tex);
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  if (mode == ScaleMode::ScaleAndCrop) {
    // One scale for both axes, large enough to cover the box; the overflow is cut evenly.
    double k = std::max(w / tex.width, h / tex.height);
    // A 100x50 texture in a 50x50 box gets k = max(0.5, 1) = 1 and shifts by (50 - 100) / 2 = -25,
    // losing 25 pixels on either side.
    cairo_translate(cr, x + (w - tex.width * k) / 2, y + (h - tex.height * k) / 2);
    cairo_scale(cr, k, k);
  } else {
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / tex.width, h / tex.height);
  }
  // The source is fixed to the transform in force at this call, so it is set after translate and
  // scale.
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_paint_with_alpha(cr, tint.a);
  cairo_restore(cr);
  cairo_surface_destroy(s);
}

// A mesh of one tint is drawn as the union of its triangles: one anti-aliased fill, each
// pixel covered once however the triangles meet. False when the tints differ.
static bool DrawSolidMesh(cairo_t* cr, const MeshWriteData& mesh, double x, double y, float scale) {
  // True tells the caller that nothing is left to draw, so empty and fully transparent meshes
  // return it too.
  if (mesh.vertices.empty()) return true;
  const Color32 tint = mesh.vertices.front().tint;
  for (const auto& v : mesh.vertices)
    if (!(v.tint == tint)) return false;
  if (tint.a == 0) return true;
  cairo_new_path(cr);
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    glm::dvec2 p[3];
    bool ok = true;
    for (int k = 0; k < 3 && ok; ++k) {
      auto idx = mesh.indices[i + static_cast<size_t>(k)];
      ok = idx < mesh.vertices.size();
      if (ok) p[k] = {x + mesh.vertices[idx].position.x * scale, y + mesh.vertices[idx].position.y * scale};
    }
    if (!ok) continue;
    // Twice the signed area. Turning every triangle the same way keeps winding numbers from
    // cancelling where triangles overlap: (0,0), (0,10), (10,0) gives -100, so its last two points
    // are swapped. Zero area or non-finite coordinates skip the triangle.
    double area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (area == 0 || !std::isfinite(area)) continue;
    if (area < 0) std::swap(p[1], p[2]);
    cairo_move_to(cr, p[0].x, p[0].y);
    cairo_line_to(cr, p[1].x, p[1].y);
    cairo_line_to(cr, p[2].x, p[2].y);
    cairo_close_path(cr);
  }
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_source_rgba(cr, tint.r / 255.0, tint.g / 255.0, tint.b / 255.0, tint.a / 255.0);
  cairo_fill(cr);
  return true;
}

// The origin is the parent's corner in panel units; scale is applied only when pixel values are
// made, so positions add up unscaled down the tree.
static void DrawElement(cairo_t* cr, VisualElement& e, float scale, glm::vec2 origin) {
  const auto& s = e.resolvedStyle();
  if (s.display == DisplayStyle::None) return;
  Rect l = e.layout();
  glm::vec2 pos = origin + glm::vec2{l.x, l.y};
  double x = pos.x * scale, y = pos.y * scale, w = l.width * scale, h = l.height * scale;
  bool visible = s.visibility == Visibility::Visible;  // inherited: children of a hidden element hide too
  bool group = s.opacity < 1.0f;
  if (s.opacity <= 0.0f) return;
  // The element and its subtree collect in a separate layer that is blended once at the end.
  // Fading each piece alone would let a parent show through its overlapping children.
  if (group) cairo_push_group(cr);
  // A hidden element skips its own painting only; the children below are still visited and test
  // their own visibility.
  if (visible) {
    double radius = s.borderRadius * scale;
    if (s.backgroundColor.a > 0) {
      RoundedRect(cr, x, y, w, h, radius);
      cairo_set_source_rgba(cr, s.backgroundColor.r, s.backgroundColor.g, s.backgroundColor.b, s.backgroundColor.a);
      cairo_fill(cr);
    }
    if (s.backgroundImage) DrawImage(cr, *s.backgroundImage, x, y, w, h, s.backgroundImageTint, s.backgroundScaleMode);
    if (auto* img = dynamic_cast<Image*>(&e); img && img->image) DrawImage(cr, *img->image, x, y, w, h, Color::white());
    for (auto& mesh : e.RecordedMeshes()) {
      if (mesh.indices.size() < 3) continue;
      if (DrawSolidMesh(cr, mesh, x, y, scale)) continue;
      cairo_pattern_t* p = cairo_pattern_create_mesh();
      for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vertex* v[3];
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
          auto idx = mesh.indices[i + static_cast<size_t>(k)];
          if (idx >= mesh.vertices.size()) { ok = false; break; }
          v[k] = &mesh.vertices[idx];
        }
        if (!ok) continue;
        cairo_mesh_pattern_begin_patch(p);
        cairo_mesh_pattern_move_to(p, x + v[0]->position.x * scale, y + v[0]->position.y * scale);
        cairo_mesh_pattern_line_to(p, x + v[1]->position.x * scale, y + v[1]->position.y * scale);
        cairo_mesh_pattern_line_to(p, x + v[2]->position.x * scale, y + v[2]->position.y * scale);
        for (unsigned k = 0; k < 3; ++k)
          cairo_mesh_pattern_set_corner_color_rgba(p, k, v[k]->tint.r / 255.0, v[k]->tint.g / 255.0, v[k]->tint.b / 255.0, v[k]->tint.a / 255.0);
        cairo_mesh_pattern_end_patch(p);
      }
      cairo_set_source(cr, p);
      cairo_paint(cr);
      cairo_pattern_destroy(p);
    }
    if (s.borderWidth > 0 && s.borderColor.a > 0) {
      double bw = s.borderWidth * scale;
      // A stroke is centred on its path, so the path is inset by half the width: at 4 pixels it
      // runs 2 inside the box, and the outer edge of the line meets the box edge.
      RoundedRect(cr, x + bw / 2, y + bw / 2, w - bw, h - bw, std::max(0.0, radius - bw / 2));
      cairo_set_line_width(cr, bw);
      cairo_set_source_rgba(cr, s.borderColor.r, s.borderColor.g, s.borderColor.b, s.borderColor.a);
      cairo_stroke(cr);
    }
    if (auto* t = dynamic_cast<TextElement*>(&e); t && !t->text().empty()) {
      Rect cr2 = e.contentRect();
      cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
      cairo_set_font_size(cr, s.fontSize * scale);
      cairo_text_extents_t te;
      cairo_font_extents_t fe;
      cairo_text_extents(cr, t->text().c_str(), &te);
      cairo_font_extents(cr, &fe);
      double cx = x + cr2.x * scale, cy = y + cr2.y * scale, cw = cr2.width * scale, ch = cr2.height * scale;
      // Cairo places text by its baseline, hence the ascent is added to the top of the line.
      // Centring 60 pixels of text in 100 starts it at 20.
      double tx = cx, ty = cy + fe.ascent;
      if (s.textAlign == TextAnchor::MiddleCenter || s.textAlign == TextAnchor::UpperCenter) tx = cx + (cw - te.x_advance) / 2;
      if (s.textAlign == TextAnchor::MiddleCenter || s.textAlign == TextAnchor::MiddleLeft) ty = cy + (ch - fe.height) / 2 + fe.ascent;
      cairo_save(cr);
      cairo_rectangle(cr, x, y, w, h);
      cairo_clip(cr);
      cairo_move_to(cr, tx, ty);
      cairo_set_source_rgba(cr, s.color.r, s.color.g, s.color.b, s.color.a);
      cairo_show_text(cr, t->text().c_str());
      cairo_restore(cr);
    }
  }
  bool clip = s.overflow == Overflow::Hidden;
  if (clip) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
  }
  for (auto& c : e.hierarchyChildren()) DrawElement(cr, *c, scale, pos);
  // The clip is restored before the group is popped, because Cairo requires saves made inside a
  // group to be undone inside it.
  if (clip) cairo_restore(cr);
  if (group) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, s.opacity);
  }
}

Texture2D RenderPanel(Panel& panel, const RenderOptions& options) {
  panel.UpdateStylesAndLayout();
  panel.Repaint();
  int W = std::max(1, panel.screenWidth()), H = std::max(1, panel.screenHeight());
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_t* cr = cairo_create(surface);
  const auto& c = options.clearColor;
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
  cairo_paint(cr);
  DrawElement(cr, panel.visualTree(), panel.scale(), {0, 0});
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  Texture2D out(W, H);
  const unsigned char* d = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      std::uint32_t px = *reinterpret_cast<const std::uint32_t*>(d + y * stride + x * 4);
      std::uint8_t a = px >> 24;
      // Undoes the premultiplying with rounding: 100 at alpha 128 gives (25500 + 64) / 128 = 199.
      // Alpha 0 has no colour to recover and would divide by zero.
      auto un = [a](std::uint32_t v) { return a ? static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (v * 255 + a / 2) / a)) : std::uint8_t{0}; };
      auto* o = &out.rgba[(static_cast<size_t>(y) * W + x) * 4];
      o[0] = un((px >> 16) & 255); o[1] = un((px >> 8) & 255); o[2] = un(px & 255); o[3] = a;
    }
  cairo_surface_destroy(surface);
  return out;
}

void WritePng(const Texture2D& image, const std::string& path) {
  cairo_surface_t* s = ToSurface(image);
  auto status = cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write PNG " + path + ": " + cairo_status_to_string(status));
}

void RenderPanelToPng(Panel& panel, const std::string& path, const RenderOptions& options) {
  WritePng(RenderPanel(panel, options), path);
}

}  // namespace engine::UIElements

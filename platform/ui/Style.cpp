/*
 * Turns style text into typed values and style sheets into rules. LoadFromFile reads a sheet and
 * Parse cuts it into selectors and declarations, which stay plain text until ApplyOne matches a
 * name against the property table and ParseInto picks the ParseStyleValue overload for that
 * property's type. Inline text takes the same ApplyOne path, so both accept the same names and
 * values. Broken sheet structure throws, while a bad name or value comes back as an error string
 * and leaves that property as it was. Colour, timing and PNG helpers stand alongside.
 */
#include "platform/ui/Style.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace engine::UIElements {

// The result is a view into the caller's text and lives no longer than that text. The casts to
// unsigned char matter because std::isspace is undefined for negative values.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

static std::string Lower(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// Accepts a number only if it fills the whole trimmed text, so "12px" fails here and units must be
// cut off first. On failure out keeps its value.
bool ParseFloat(std::string_view text, float& out) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  float v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars also reads "inf" and "nan"; the finite test turns them away before they become
  // style values.
  if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

Color32::Color32(const Color& c) {
  // Clamping comes before rounding so that a channel of 1.2 gives 255 instead of wrapping; 0.5
  // gives 127.5, rounded to 128.
  auto q = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  r = q(c.r); g = q(c.g); b = q(c.b); a = q(c.a);
}

static int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool TryParseHtmlColor(std::string_view text, Color& out) {
  text = Trim(text);
  if (text.empty()) return false;
  if (text.front() == '#') {
    auto h = text.substr(1);
    for (char c : h) if (Hex(c) < 0) return false;
    // A single digit stands for itself doubled: 8 gives 8 * 17 = 136, the same as 88 in the long
    // form.
    auto one = [&](size_t i) { return Hex(h[i]) * 17 / 255.0f; };
    auto two = [&](size_t i) { return (Hex(h[i]) * 16 + Hex(h[i + 1])) / 255.0f; };
    switch (h.size()) {
      case 3: out = {one(0), one(1), one(2), 1}; return true;
      case 4: out = {one(0), one(1), one(2), one(3)}; return true;
      case 6: out = {two(0), two(2), two(4), 1}; return true;
      case 8: out = {two(0), two(2), two(4), two(6)}; return true;
      default: return false;
    }
  }
  std::string low = Lower(text);
  if (low.rfind("rgb", 0) == 0) {
    auto open = low.find('('), close = low.rfind(')');
    if (open == std::string::npos || close != low.size() - 1) return false;
    bool alpha = low.substr(0, open) == "rgba";
    if (!alpha && low.substr(0, open) != "rgb") return false;
    std::vector<float> parts;
    std::string inner = low.substr(open + 1, close - open - 1);
    std::stringstream ss(inner);
    std::string item;
    while (std::getline(ss, item, ',')) {
      float v;
      if (!ParseFloat(item, v)) return false;
      parts.push_back(v);
    }
    if (parts.size() != (alpha ? 4u : 3u)) return false;
    // Colour channels run from 0 to 255 but alpha from 0 to 1: "rgba(255, 0, 0, 0.5)" gives {1, 0,
    // 0, 0.5}. Larger numbers are not clamped here; Color32 does that on conversion.
    out = {parts[0] / 255.0f, parts[1] / 255.0f, parts[2] / 255.0f, alpha ? parts[3] : 1.0f};
    return true;
  }
  static const std::map<std::string, Color> names = {
      {"red", {1, 0, 0, 1}},          {"cyan", {0, 1, 1, 1}},       {"blue", {0, 0, 1, 1}},
      {"darkblue", {0, 0, 160 / 255.0f, 1}}, {"lightblue", {173 / 255.0f, 216 / 255.0f, 230 / 255.0f, 1}},
      {"purple", {128 / 255.0f, 0, 128 / 255.0f, 1}}, {"yellow", {1, 1, 0, 1}}, {"lime", {0, 1, 0, 1}},
      {"fuchsia", {1, 0, 1, 1}},      {"white", {1, 1, 1, 1}},      {"silver", {192 / 255.0f, 192 / 255.0f, 192 / 255.0f, 1}},
      {"grey", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}}, {"gray", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
      {"black", {0, 0, 0, 1}},        {"orange", {1, 165 / 255.0f, 0, 1}}, {"brown", {165 / 255.0f, 42 / 255.0f, 42 / 255.0f, 1}},
      {"maroon", {128 / 255.0f, 0, 0, 1}}, {"green", {0, 128 / 255.0f, 0, 1}}, {"olive", {128 / 255.0f, 128 / 255.0f, 0, 1}},
      {"navy", {0, 0, 128 / 255.0f, 1}}, {"teal", {0, 128 / 255.0f, 128 / 255.0f, 1}}, {"aqua", {0, 1, 1, 1}},
      {"magenta", {1, 0, 1, 1}},      {"transparent", {0, 0, 0, 0}}, {"clear", {0, 0, 0, 0}}};
  auto it = names.find(low);
  if (it == names.end()) return false;
  out = it->second;
  return true;
}

// Shared by the enum parsers: compares the trimmed, lowered text with each keyword, so table
// entries must be lower case. No match leaves out untouched.
template <class E>
static bool Keyword(std::string_view text, E& out, std::initializer_list<std::pair<const char*, E>> table) {
  std::string low = Lower(Trim(text));
  for (auto& [k, v] : table)
    if (low == k) { out = v; return true; }
  return false;
}

// The type of the second argument picks the overload, so a property gets its parser from the type
// of its slot.
bool ParseStyleValue(std::string_view t, DisplayStyle& o) { return Keyword(t, o, {{"flex", DisplayStyle::Flex}, {"none", DisplayStyle::None}}); }
bool ParseStyleValue(std::string_view t, Visibility& o) { return Keyword(t, o, {{"visible", Visibility::Visible}, {"hidden", Visibility::Hidden}}); }
bool ParseStyleValue(std::string_view t, Position& o) { return Keyword(t, o, {{"relative", Position::Relative}, {"absolute", Position::Absolute}}); }
bool ParseStyleValue(std::string_view t, FlexDirection& o) { return Keyword(t, o, {{"column", FlexDirection::Column}, {"row", FlexDirection::Row}}); }
bool ParseStyleValue(std::string_view t, ScaleMode& o) {
  return Keyword(t, o, {{"stretch-to-fill", ScaleMode::StretchToFill}, {"scale-and-crop", ScaleMode::ScaleAndCrop}});
}
bool ParseStyleValue(std::string_view t, Overflow& o) { return Keyword(t, o, {{"visible", Overflow::Visible}, {"hidden", Overflow::Hidden}}); }
bool ParseStyleValue(std::string_view t, Align& o) {
  return Keyword(t, o, {{"auto", Align::Auto}, {"flex-start", Align::FlexStart}, {"center", Align::Center}, {"flex-end", Align::FlexEnd}, {"stretch", Align::Stretch}});
}
bool ParseStyleValue(std::string_view t, Justify& o) {
  return Keyword(t, o, {{"flex-start", Justify::FlexStart}, {"center", Justify::Center}, {"flex-end", Justify::FlexEnd}, {"space-between", Justify::SpaceBetween}});
}
bool ParseStyleValue(std::string_view t, TextAnchor& o) {
  return Keyword(t, o, {{"upper-left", TextAnchor::UpperLeft}, {"upper-center", TextAnchor::UpperCenter}, {"middle-left", TextAnchor::MiddleLeft}, {"middle-center", TextAnchor::MiddleCenter}});
}

bool ParseStyleValue(std::string_view text, Length& out) {
  text = Trim(text);
  if (Lower(text) == "auto") { out = Length::Auto(); return true; }
  LengthUnit unit = LengthUnit::Pixel;
  // "50%" becomes 50 Percent, while "12px" and a bare "12" both become 12 Pixel. The size tests
  // leave a lone "%" or "px" in place, and ParseFloat then rejects it.
  if (text.size() > 1 && text.back() == '%') { unit = LengthUnit::Percent; text.remove_suffix(1); }
  else if (text.size() > 2 && text.substr(text.size() - 2) == "px") text.remove_suffix(2);
  float v;
  if (!ParseFloat(text, v)) return false;
  out = Length(v, unit);
  return true;
}

bool ParseStyleValue(std::string_view text, float& out) {
  text = Trim(text);
  if (text.size() > 2 && text.substr(text.size() - 2) == "px") text.remove_suffix(2);
  return ParseFloat(text, out);
}

bool ParseStyleValue(std::string_view text, Color& out) { return TryParseHtmlColor(text, out); }

bool ParseStyleValue(std::string_view text, std::vector<float>& out) {
  // Built aside and moved out at the end, so one bad entry leaves the old list whole.
  std::vector<float> result;
  std::string s(text);
  std::stringstream ss(s);
  std::string item;
  while (std::getline(ss, item, ',')) {
    std::string_view t = Trim(item);
    float scale = 1;
    // Times are kept in seconds: "200ms, 0.5s" gives {0.2, 0.5}. The ms test must come first
    // because ms also ends in s, and cutting only that letter would leave "200m".
    if (t.size() > 2 && t.substr(t.size() - 2) == "ms") { t.remove_suffix(2); scale = 0.001f; }
    else if (t.size() > 1 && t.back() == 's') t.remove_suffix(1);
    float v;
    if (!ParseFloat(t, v)) return false;
    result.push_back(v * scale);
  }
  if (result.empty()) return false;
  out = std::move(result);
  return true;
}

bool ParseStyleValue(std::string_view text, std::vector<std::string>& out) {
  std::vector<std::string> result;
  std::stringstream ss{std::string(text)};
  std::string item;
  while (std::getline(ss, item, ',')) {
    std::string name = Lower(Trim(item));
    if (name.empty() || name.find_first_of(" \t") != std::string::npos) return false;
    result.push_back(std::move(name));
  }
  if (result.empty()) return false;
  out = std::move(result);
  return true;
}

static bool ParseTiming(std::string_view text, TimingFunction& out) {
  return Keyword(text, out, {{"ease", TimingFunction::Ease}, {"linear", TimingFunction::Linear}, {"ease-in", TimingFunction::EaseIn},
                             {"ease-out", TimingFunction::EaseOut}, {"ease-in-out", TimingFunction::EaseInOut}});
}

bool ParseStyleValue(std::string_view text, std::vector<TimingFunction>& out) {
  std::vector<TimingFunction> result;
  std::stringstream ss{std::string(text)};
  std::string item;
  while (std::getline(ss, item, ',')) {
    TimingFunction f;
    if (!ParseTiming(item, f)) return false;
    result.push_back(f);
  }
  if (result.empty()) return false;
  out = std::move(result);
  return true;
}

float Ease(TimingFunction f, float t) {
  // Written as a negated test so that NaN also ends here and gives 0.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  // The standard cubic Bezier curves, solved for x by bisection (monotonic in t).
  auto bezier = [t](float x1, float y1, float x2, float y2) {
    // One coordinate of a cubic Bezier whose end points are fixed at 0 and 1; a and b are the two
    // inner control values. For EaseInOut at u = 0.5, x is 0.1575 + 0.2175 + 0.125 = 0.5.
    auto at = [](float a, float b, float u) { return 3 * a * u * (1 - u) * (1 - u) + 3 * b * u * u * (1 - u) + u * u * u; };
    float lo = 0, hi = 1, u = t;
    // Each step halves the interval holding the u whose x equals t; x never falls as u grows, so
    // one comparison decides which half to keep. Forty halvings go past what a float can tell
    // apart.
    for (int i = 0; i < 40; ++i) {
      u = (lo + hi) * 0.5f;
      if (at(x1, x2, u) < t) lo = u; else hi = u;
    }
    return at(y1, y2, u);
  };
  switch (f) {
    case TimingFunction::Linear: return t;
    case TimingFunction::Ease: return bezier(0.25f, 0.1f, 0.25f, 1.0f);
    case TimingFunction::EaseIn: return bezier(0.42f, 0.0f, 1.0f, 1.0f);
    case TimingFunction::EaseOut: return bezier(0.0f, 0.0f, 0.58f, 1.0f);
    case TimingFunction::EaseInOut: return bezier(0.42f, 0.0f, 0.58f, 1.0f);
  }
  return t;
}

bool ParseStyleValue(std::string_view text, TexturePtr& out, const std::string& baseDirectory) {
  text = Trim(text);
  // "none" is a success with a null texture, unlike a failed load, which returns false.
  if (Lower(text) == "none") { out = nullptr; return true; }
  if (text.rfind("url(", 0) != 0 || text.back() != ')') return false;
  // Drops the 4 characters of "url(" and the closing bracket: "url(a.png)" has 10 characters, and
  // 10 - 5 leaves the 5 of "a.png".
  auto inner = Trim(text.substr(4, text.size() - 5));
  if (inner.size() >= 2 && (inner.front() == '"' || inner.front() == '\'')) inner = inner.substr(1, inner.size() - 2);
  std::filesystem::path p(std::string{inner});
  if (p.is_relative() && !baseDirectory.empty()) p = std::filesystem::path(baseDirectory) / p;
  out = Texture2D::LoadPng(p.string());
  return out != nullptr;
}

std::shared_ptr<Texture2D> Texture2D::LoadPng(const std::string& path) {
  std::error_code ec;  // a name the file system refuses (a part over 255 bytes) is no image
  if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  // Cairo reports failure through the surface's status and not by a null pointer, and even a
  // failed surface is passed to destroy.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) { cairo_surface_destroy(s); return nullptr; }
  // The decoded PNG may be in another pixel format, for example one without alpha. Painting it on
  // an ARGB32 surface lets the loop below read a single layout.
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
  cairo_t* cr = cairo_create(img);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(img);
  auto tex = std::make_shared<Texture2D>(cairo_image_surface_get_width(img), cairo_image_surface_get_height(img));
  tex->name = std::filesystem::path(path).stem().string();
  const unsigned char* data = cairo_image_surface_get_data(img);
  int stride = cairo_image_surface_get_stride(img);
  for (int y = 0; y < tex->height; ++y)
    for (int x = 0; x < tex->width; ++x) {
      std::uint32_t px = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
      std::uint8_t a = px >> 24, r = (px >> 16) & 255, g = (px >> 8) & 255, b = px & 255;
      // Cairo's pixels are premultiplied, so colour is divided by alpha again: 100 at alpha 128
      // gives 199. Alpha 0 yields black and avoids the division.
      auto un = [a](std::uint8_t c) { return a ? static_cast<std::uint8_t>(std::min(255, c * 255 / a)) : std::uint8_t{0}; };
      auto* d = &tex->rgba[(static_cast<size_t>(y) * tex->width + x) * 4];
      d[0] = un(r); d[1] = un(g); d[2] = un(b); d[3] = a;
    }
  cairo_surface_destroy(img);
  cairo_surface_destroy(s);
  return tex;
}

// ---- style sheets ----

static StyleSelectorPart ParseSelectorPart(std::string_view token) {
  // "Button.primary#ok" becomes type Button, class primary and id ok. Each name runs up to the
  // next '.', '#' or ':'.
  StyleSelectorPart part;
  size_t i = 0;
  auto readIdent = [&]() {
    size_t s = i;
    while (i < token.size() && token[i] != '.' && token[i] != '#' && token[i] != ':') ++i;
    return std::string(token.substr(s, i - s));
  };
  if (i < token.size() && token[i] != '.' && token[i] != '#' && token[i] != ':') {
    part.type = readIdent();
    // The universal selector is stored as an empty type, so it adds nothing to specificity.
    if (part.type == "*") part.type.clear();
  }
  while (i < token.size()) {
    char c = token[i++];
    std::string ident = readIdent();
    if (c == '.') part.classes.push_back(ident);
    else if (c == '#') part.id = ident;
    else part.unsupported = true;  // pseudo-class
  }
  return part;
}

// Works in two passes: comments are removed first, then the text is cut at braces. Each
// comma-separated selector becomes a rule of its own. A structural error throws std::runtime_error
// and no sheet is returned.
std::shared_ptr<StyleSheet> StyleSheet::Parse(std::string_view text, const std::string& baseDirectory) {
  auto sheet = std::make_shared<StyleSheet>();
  sheet->_baseDirectory = baseDirectory;
  std::string src;
  // Strip comments, keep line breaks for messages.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      auto end = text.find("*/", i + 2);
      if (end == std::string_view::npos) throw std::runtime_error("style sheet: unterminated comment");
      for (size_t k = i; k < end + 2; ++k) if (text[k] == '\n') src += '\n';
      i = end + 1;
    } else src += text[i];
  }
  size_t pos = 0;
  int order = 0;
  auto lineOf = [&](size_t p) { return 1 + std::count(src.begin(), src.begin() + static_cast<long>(std::min(p, src.size())), '\n'); };
  while (true) {
    auto open = src.find('{', pos);
    if (open == std::string::npos) {
      if (!Trim(std::string_view(src).substr(pos)).empty())
        throw std::runtime_error("style sheet: text without a rule at line " + std::to_string(lineOf(pos)));
      break;
    }
    auto close = src.find('}', open);
    if (close == std::string::npos) throw std::runtime_error("style sheet: missing '}' at line " + std::to_string(lineOf(open)));
    std::string selectors = src.substr(pos, open - pos);
    std::string body = src.substr(open + 1, close - open - 1);
    // The body ends at the first '}', so a '{' inside it means a nested block or a missing
    // bracket.
    if (body.find('{') != std::string::npos) throw std::runtime_error("style sheet: nested '{' at line " + std::to_string(lineOf(open)));
    std::vector<std::pair<std::string, std::string>> decls;
    std::stringstream bs(body);
    std::string decl;
    while (std::getline(bs, decl, ';')) {
      auto d = Trim(decl);
      if (d.empty()) continue;
      auto colon = d.find(':');
      if (colon == std::string_view::npos) throw std::runtime_error("style sheet: declaration without ':' at line " + std::to_string(lineOf(open)));
      decls.emplace_back(std::string(Trim(d.substr(0, colon))), std::string(Trim(d.substr(colon + 1))));
    }
    std::stringstream ss(selectors);
    std::string sel;
    while (std::getline(ss, sel, ',')) {
      auto s = Trim(sel);
      if (s.empty()) throw std::runtime_error("style sheet: empty selector at line " + std::to_string(lineOf(pos)));
      StyleRule rule;
      std::stringstream ts{std::string(s)};
      std::string tok;
      while (ts >> tok) {
        if (tok == ">") continue;  // child combinator read as descendant
        rule.selector.push_back(ParseSelectorPart(tok));
      }
      // An id counts 100, a class 10 and a type 1: "#menu Button.big" scores 100 + 10 + 1 = 111.
      for (auto& p : rule.selector)
        rule.specificity += (p.id.empty() ? 0 : 100) + 10 * static_cast<int>(p.classes.size()) + (p.type.empty() ? 0 : 1);
      rule.order = order++;
      // Copied, not moved, because the next selector in the list needs the same declarations.
      rule.declarations = decls;
      sheet->_rules.push_back(std::move(rule));
    }
    pos = close + 1;
  }
  return sheet;
}

std::shared_ptr<StyleSheet> StyleSheet::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("style sheet not found: " + path);
  std::stringstream buf;
  buf << in.rdbuf();
  // The sheet keeps its folder as the base directory, against which url() paths can be resolved.
  return Parse(buf.str(), std::filesystem::path(path).parent_path().string());
}

template <class T>
static bool ParseInto(std::string_view value, std::optional<T>& slot, const std::string&) {
  // Parsing into a temporary keeps a failed value out of the slot. The unused last parameter gives
  // this and the texture overload the same call, which the property macro relies on.
  T v{};
  if (!ParseStyleValue(value, v)) return false;
  slot = v;
  return true;
}
// Chosen over the template for texture slots, since only images need the base directory. After
// "none" the slot is set and holds null, which differs from a slot never set.
static bool ParseInto(std::string_view value, std::optional<TexturePtr>& slot, const std::string& base) {
  TexturePtr v;
  if (!ParseStyleValue(value, v, base)) return false;
  slot = v;
  return true;
}

static std::vector<std::string> ApplyOne(InlineStyle& style, const std::string& name, std::string_view value, const std::string& base) {
  std::vector<std::string> errors;
  bool known = false;
// Expands to one test per property in the table. Because known is set before parsing, a bad value
// is reported as such and not as an unknown name.
#define OMBREL_X(T, m, css, def, inh)                                                   \
  if (name == css) {                                                                    \
    known = true;                                                                       \
    if (!ParseInto(value, style.m, base)) errors.push_back("bad value for " + name + ": " + std::string(value)); \
  }
  OMBREL_UI_STYLE_PROPERTIES(OMBREL_X)
#undef OMBREL_X
  // Shorthands.
  auto four = [&](const char* a, const char* b, const char* c, const char* d) {
    // Each side goes back through ApplyOne under its long name, so sides that parse are stored
    // even when another one fails.
    known = true;
    std::vector<std::string> parts;
    std::stringstream ss{std::string(value)};
    std::string p;
    while (ss >> p) parts.push_back(p);
    if (parts.empty() || parts.size() > 4) { errors.push_back("bad value for " + name); return; }
    // Missing sides follow CSS: "4 8" gives top and bottom 4, right and left 8; with three values
    // the left side copies the right.
    std::string t = parts[0], r = parts.size() > 1 ? parts[1] : t, bt = parts.size() > 2 ? parts[2] : t, l = parts.size() > 3 ? parts[3] : r;
    for (auto& [n, v] : std::vector<std::pair<const char*, std::string>>{{a, t}, {b, r}, {c, bt}, {d, l}}) {
      auto e = ApplyOne(style, n, v, base);
      errors.insert(errors.end(), e.begin(), e.end());
    }
  };
  if (name == "transition") {
    // "property duration [timing] [delay], ...": the four lists, entry by entry.
    known = true;
    // The four lists grow together, one entry per item, so the same index describes one
    // transition. "opacity 0.2s ease-in 100ms, width 1s" gives durations 0.2s,1s, delays 100ms,0s
    // and timings ease-in,ease.
    std::vector<std::string> properties, durations, delays, timings;
    std::stringstream items{std::string(value)};
    std::string item;
    while (std::getline(items, item, ',')) {
      std::stringstream words(item);
      std::string w, property = "all", duration = "0s", delay = "0s", timing = "ease";
      int times = 0;
      while (words >> w) {
        TimingFunction f;
        std::vector<float> one;
        // Order matters: timing keywords are tested first, otherwise "linear" would be taken for a
        // property name.
        if (ParseTiming(w, f))
          timing = w;
        else if (!w.empty() && (std::isdigit(static_cast<unsigned char>(w[0])) || w[0] == '.' || w[0] == '-') &&
                 ParseStyleValue(w, one))
          (times++ == 0 ? duration : delay) = w;  // the first time is the duration, the second the delay
        else
          property = w;
      }
      properties.push_back(property);
      durations.push_back(duration);
      delays.push_back(delay);
      timings.push_back(timing);
    }
    // The lists are joined back into text so the ordinary property parsers check and store them.
    auto join = [](const std::vector<std::string>& v) {
      std::string out;
      for (auto& x : v) out += (out.empty() ? "" : ",") + x;
      return out;
    };
    for (auto& [n, v] : std::vector<std::pair<const char*, std::string>>{{"transition-property", join(properties)},
                                                                         {"transition-duration", join(durations)},
                                                                         {"transition-delay", join(delays)},
                                                                         {"transition-timing-function", join(timings)}}) {
      auto e = ApplyOne(style, n, v, base);
      errors.insert(errors.end(), e.begin(), e.end());
    }
  }
  if (name == "margin") four("margin-top", "margin-right", "margin-bottom", "margin-left");
  if (name == "padding") four("padding-top", "padding-right", "padding-bottom", "padding-left");
  if (!known) errors.push_back("unknown style property: " + name);
  return errors;
}

// Unlike Parse, this does not throw on a malformed declaration: it notes the error and goes on
// with the next. A property given twice ends with its last valid value.
std::vector<std::string> ApplyInlineStyleText(InlineStyle& style, std::string_view text, const std::string& baseDirectory) {
  std::vector<std::string> errors;
  std::stringstream ss{std::string(text)};
  std::string decl;
  while (std::getline(ss, decl, ';')) {
    auto d = Trim(decl);
    if (d.empty()) continue;
    auto colon = d.find(':');
    if (colon == std::string_view::npos) { errors.push_back("declaration without ':': " + std::string(d)); continue; }
    auto e = ApplyOne(style, std::string(Trim(d.substr(0, colon))), Trim(d.substr(colon + 1)), baseDirectory);
    errors.insert(errors.end(), e.begin(), e.end());
  }
  return errors;
}

// Used by the resolver: a rule's declaration into an inline-shaped overlay.
std::vector<std::string> ApplyDeclaration(InlineStyle& style, const std::string& name, std::string_view value, const std::string& base) {
  // Errors are returned, not thrown, and a shorthand such as margin may set several fields at
  // once.
  return ApplyOne(style, name, value, base);
}

}  // namespace engine::UIElements

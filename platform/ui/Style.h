#pragma once
// Style values of the retained UI: lengths, colours, keywords, the inline style an element
// carries, the resolved style the layout and the renderer read, and style sheets of class rules.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Color.h"

namespace engine::UIElements {

// The UI shares the engine's colour.
using Color = engine::Color;
// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", rgb()/rgba() and the common colour names.
bool TryParseHtmlColor(std::string_view text, Color& out);

// 8-bit colour, as vertex tints carry it; rounded like the GPU's unorm conversion.
struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  Color32() = default;
  Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  explicit Color32(const Color& c);
  bool operator==(const Color32&) const = default;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
  bool operator==(const Rect&) const = default;
};

enum class LengthUnit { Pixel, Percent, Auto };
struct Length {
  float value = 0;
  LengthUnit unit = LengthUnit::Pixel;
  Length() = default;
  Length(float v, LengthUnit u = LengthUnit::Pixel) : value(v), unit(u) {}
  static Length Percent(float v) { return {v, LengthUnit::Percent}; }
  static Length Auto() { return {0, LengthUnit::Auto}; }
  bool IsAuto() const { return unit == LengthUnit::Auto; }
  // Pixels for a containing extent; auto gives fallback.
  float Resolve(float containing, float fallback = 0) const {
    if (unit == LengthUnit::Auto) return fallback;
    return unit == LengthUnit::Percent ? containing * value / 100.0f : value;
  }
  bool operator==(const Length&) const = default;
};

enum class DisplayStyle { Flex, None };
enum class Visibility { Visible, Hidden };
enum class Position { Relative, Absolute };
enum class FlexDirection { Column, Row };
enum class Overflow { Visible, Hidden };
enum class Align { Auto, FlexStart, Center, FlexEnd, Stretch };
enum class Justify { FlexStart, Center, FlexEnd, SpaceBetween };
enum class TextAnchor { UpperLeft, UpperCenter, MiddleLeft, MiddleCenter };
// How a background image meets its box: stretched to it, or scaled evenly to cover it, centred
// and cropped.
enum class ScaleMode { StretchToFill, ScaleAndCrop };
// Whether text breaks at word boundaries to stay within its box ("normal"), or keeps to one
// line per line break ("nowrap").
enum class WhiteSpace { Normal, NoWrap };
// Easing curves of style transitions.
enum class TimingFunction { Ease, Linear, EaseIn, EaseOut, EaseInOut };
// The eased fraction of a transition at linear progress t (0..1).
float Ease(TimingFunction f, float t);

// Pixel image in memory: RGBA, 8 bits per channel, rows from the top.
struct Texture2D {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  std::string name;
  Texture2D() = default;
  Texture2D(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
  // Reads a PNG file; empty pointer when the file is missing or not a PNG.
  static std::shared_ptr<Texture2D> LoadPng(const std::string& path);
};
using TexturePtr = std::shared_ptr<Texture2D>;

// Every property: type, member, style-sheet name, default, inherited from the parent.
#define OMBREL_UI_STYLE_PROPERTIES(X)                                         \
  X(DisplayStyle, display, "display", DisplayStyle::Flex, false)              \
  X(Visibility, visibility, "visibility", Visibility::Visible, true)          \
  X(Position, position, "position", Position::Relative, false)                \
  X(Length, left, "left", Length::Auto(), false)                              \
  X(Length, top, "top", Length::Auto(), false)                                \
  X(Length, right, "right", Length::Auto(), false)                            \
  X(Length, bottom, "bottom", Length::Auto(), false)                          \
  X(Length, width, "width", Length::Auto(), false)                            \
  X(Length, height, "height", Length::Auto(), false)                          \
  X(Length, minWidth, "min-width", Length::Auto(), false)                     \
  X(Length, minHeight, "min-height", Length::Auto(), false)                   \
  X(Length, maxWidth, "max-width", Length::Auto(), false)                     \
  X(Length, maxHeight, "max-height", Length::Auto(), false)                   \
  X(Length, marginLeft, "margin-left", Length(0), false)                      \
  X(Length, marginRight, "margin-right", Length(0), false)                    \
  X(Length, marginTop, "margin-top", Length(0), false)                        \
  X(Length, marginBottom, "margin-bottom", Length(0), false)                  \
  X(Length, paddingLeft, "padding-left", Length(0), false)                    \
  X(Length, paddingRight, "padding-right", Length(0), false)                  \
  X(Length, paddingTop, "padding-top", Length(0), false)                      \
  X(Length, paddingBottom, "padding-bottom", Length(0), false)                \
  X(float, flexGrow, "flex-grow", 0.0f, false)                                \
  X(float, flexShrink, "flex-shrink", 1.0f, false)                            \
  X(FlexDirection, flexDirection, "flex-direction", FlexDirection::Column, false) \
  X(Align, alignItems, "align-items", Align::Stretch, false)                  \
  X(Justify, justifyContent, "justify-content", Justify::FlexStart, false)    \
  X(Overflow, overflow, "overflow", Overflow::Visible, false)                 \
  X(float, opacity, "opacity", 1.0f, false)                                   \
  X(Color, backgroundColor, "background-color", Color::clear(), false)        \
  X(Color, color, "color", Color::black(), true)                              \
  X(Color, borderColor, "border-color", Color::clear(), false)                \
  X(float, borderWidth, "border-width", 0.0f, false)                          \
  X(float, borderRadius, "border-radius", 0.0f, false)                        \
  X(TexturePtr, backgroundImage, "background-image", nullptr, false)          \
  X(Color, backgroundImageTint, "-unity-background-image-tint-color", Color::white(), false) \
  X(ScaleMode, backgroundScaleMode, "-unity-background-scale-mode", ScaleMode::StretchToFill, false) \
  X(float, fontSize, "font-size", 14.0f, true)                                \
  X(TextAnchor, textAlign, "-unity-text-align", TextAnchor::UpperLeft, true)  \
  X(WhiteSpace, whiteSpace, "white-space", WhiteSpace::Normal, true)          \
  X(std::vector<std::string>, transitionProperty, "transition-property", std::vector<std::string>{"all"}, false) \
  X(std::vector<float>, transitionDuration, "transition-duration", std::vector<float>{}, false) \
  X(std::vector<float>, transitionDelay, "transition-delay", std::vector<float>{}, false) \
  X(std::vector<TimingFunction>, transitionTimingFunction, "transition-timing-function", std::vector<TimingFunction>{}, false)

// What an element sets on itself; an unset property falls to the style sheets, then the default.
struct InlineStyle {
#define OMBREL_X(T, m, css, def, inh) std::optional<T> m;
  OMBREL_UI_STYLE_PROPERTIES(OMBREL_X)
#undef OMBREL_X
};

struct ResolvedStyle {
#define OMBREL_X(T, m, css, def, inh) T m = def;
  OMBREL_UI_STYLE_PROPERTIES(OMBREL_X)
#undef OMBREL_X
};

// One rule: a selector and its declarations, custom "--" properties included.
struct StyleSelectorPart {
  std::string type;                  // empty: any
  std::string id;                    // empty: any
  std::vector<std::string> classes;  // all must be present
  bool unsupported = false;          // pseudo-classes never match here
};
struct StyleRule {
  std::vector<StyleSelectorPart> selector;  // descendant chain, last part is the subject
  int specificity = 0;
  int order = 0;
  std::vector<std::pair<std::string, std::string>> declarations;

  // The declarations as parsed the first time the rule applies (a rule's text does not change
  // once its sheet is read), so that styles resolved every frame do not parse them again.
  struct Parsed {
    InlineStyle style;
    std::vector<std::pair<std::string, std::string>> custom;  // the "--" properties, in order
    std::vector<std::string> errors;
  };
  mutable std::shared_ptr<const Parsed> parsed;
};

class StyleSheet {
 public:
  // Parses the sheet text ("selector, selector { property: value; }", /* comments */).
  // Throws std::runtime_error naming the line on malformed input.
  static std::shared_ptr<StyleSheet> Parse(std::string_view text, const std::string& baseDirectory = "");
  static std::shared_ptr<StyleSheet> LoadFromFile(const std::string& path);
  const std::vector<StyleRule>& Rules() const { return _rules; }
  const std::string& BaseDirectory() const { return _baseDirectory; }

 private:
  std::vector<StyleRule> _rules;
  std::string _baseDirectory;
};
using StyleSheetPtr = std::shared_ptr<StyleSheet>;

// Parsing of one declaration value into a property's type; false on a value that does not read.
bool ParseStyleValue(std::string_view text, DisplayStyle& out);
bool ParseStyleValue(std::string_view text, Visibility& out);
bool ParseStyleValue(std::string_view text, Position& out);
bool ParseStyleValue(std::string_view text, FlexDirection& out);
bool ParseStyleValue(std::string_view text, Overflow& out);
bool ParseStyleValue(std::string_view text, Align& out);
bool ParseStyleValue(std::string_view text, Justify& out);
bool ParseStyleValue(std::string_view text, TextAnchor& out);
bool ParseStyleValue(std::string_view text, ScaleMode& out);  // "stretch-to-fill", "scale-and-crop"
bool ParseStyleValue(std::string_view text, WhiteSpace& out);  // "normal", "nowrap"
bool ParseStyleValue(std::string_view text, Length& out);
bool ParseStyleValue(std::string_view text, float& out);
bool ParseStyleValue(std::string_view text, Color& out);
bool ParseStyleValue(std::string_view text, std::vector<float>& out);  // durations, "0.3s, 100ms"
bool ParseStyleValue(std::string_view text, std::vector<std::string>& out);  // property names, "opacity, height"
bool ParseStyleValue(std::string_view text, std::vector<TimingFunction>& out);  // "ease-in, linear"
bool ParseStyleValue(std::string_view text, TexturePtr& out, const std::string& baseDirectory = "");

// Applies "name: value; name: value" to an inline style (markup's style attribute).
// Unknown names and unreadable values are reported through the returned messages.
std::vector<std::string> ApplyInlineStyleText(InlineStyle& style, std::string_view text, const std::string& baseDirectory = "");

// Locale-independent float reading of a whole token.
bool ParseFloat(std::string_view text, float& out);
std::string_view Trim(std::string_view s);

}  // namespace engine::UIElements

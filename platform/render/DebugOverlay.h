#pragma once
// The immediate-mode debug overlay: labels drawn during a frame's overlay pass are recorded
// (rectangle, text, alignment, font size, colour). An optional sink prints them.

#include <functional>
#include <string>
#include <vector>

#include "platform/render/Color.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct OverlayRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const OverlayRect&) const = default;
};

struct GUIStyle {
    TextAnchor alignment = TextAnchor::UpperLeft;
    int fontSize = 0;
    Color textColor = Color::white();
};

struct OverlayLabel {
    OverlayRect rect;
    std::string text;
    GUIStyle style;
};

class DebugOverlay {
public:
    static void Label(const OverlayRect& rect, const std::string& text, const GUIStyle& style);
    static const std::vector<OverlayLabel>& Labels();
    static void BeginFrame();  // forgets the previous frame's labels

    // The screen the overlay covers, in pixels.
    static int ScreenWidth();
    static int ScreenHeight();
    static void SetScreenSize(int width, int height);

    // Called with every label as it is drawn (the headless game prints some of them).
    static void SetSink(std::function<void(const OverlayLabel&)> sink);
};

}  // namespace engine

#pragma once
// Software picture of a panel (Cairo): backgrounds, borders, opacity, text in DejaVu Sans,
// images, and the custom meshes elements recorded. The panel should have been updated and
// repainted; Render does both once more so the picture matches the tree.

#include <string>

#include "platform/ui/VisualElement.h"

namespace engine::UIElements {

struct RenderOptions {
  Color clearColor{0, 0, 0, 1};
};

// The panel at its screen size in pixels.
Texture2D RenderPanel(Panel& panel, const RenderOptions& options = {});
// Writes the picture as PNG; throws std::runtime_error when the file cannot be written.
void RenderPanelToPng(Panel& panel, const std::string& path, const RenderOptions& options = {});
// Writes any texture as PNG.
void WritePng(const Texture2D& image, const std::string& path);

// Size of a single line of text in the UI font, panel units.
glm::vec2 MeasureText(const std::string& text, float fontSize);

}  // namespace engine::UIElements

#pragma once
// An element that paints a linear or radial colour gradient over its content rectangle,
// configured through custom style properties.

#include <glm/vec2.hpp>

#include <string>
#include <vector>

#include "platform/ui/VisualElement.h"

namespace OmbrelUI {

class GradientElement : public engine::UIElements::VisualElement {
 public:
  enum class GradientType { Linear = 0, Radial = 1 };
  struct GradientStop {
    float offset = 0;
    engine::UIElements::Color color;
  };

  GradientElement();
  std::string typeName() const override { return "GradientElement"; }

  GradientType gradientType() const { return _gradientType; }
  float gradientAngle() const { return _gradientAngle; }
  const std::vector<GradientStop>& gradientStops() const { return _gradientStops; }
  glm::vec2 radialPositionNormalized() const { return _radialPositionNormalized; }

  static std::vector<GradientStop> ParseStops(const std::string& text);
  static glm::vec2 ParseRadialPosition(const std::string& text);
  static engine::UIElements::Color ColorAt(const std::vector<GradientStop>& stops, float f);
  static void RegisterFactory();

 private:
  void OnCustomStyleResolved();
  void OnGenerateVisualContent(engine::UIElements::MeshGenerationContext& ctx);

  GradientType _gradientType = GradientType::Linear;
  float _gradientAngle = 0;
  std::vector<GradientStop> _gradientStops;
  engine::UIElements::Color _gradientFrom{1, 1, 1, 1};
  engine::UIElements::Color _gradientTo{0, 0, 0, 1};
  glm::vec2 _radialPositionNormalized{0.5f, 0.5f};

  // Painting is one element at a time on the main thread, so every instance shares the quad.
  static std::vector<engine::UIElements::Vertex> _quadVertices;
  static const std::vector<std::uint16_t> _quadIndices;
};

}  // namespace OmbrelUI

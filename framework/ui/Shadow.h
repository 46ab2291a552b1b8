#pragma once
// A soft rounded drop shadow painted as one mesh under the element's children, tinted by the
// element's colour style.

#include <vector>

#include "platform/ui/VisualElement.h"

class Shadow : public engine::UIElements::VisualElement {
 public:
  Shadow();
  std::string typeName() const override { return "Shadow"; }

  int shadowCornerRadius = 0;
  float shadowScale = 0;
  int shadowOffsetX = 0;
  int shadowOffsetY = 0;
  int shadowCornerSubdivisions() const { return 3; }
  std::vector<engine::UIElements::Vertex> k_Vertices;
  engine::UIElements::Color clearColor = engine::UIElements::Color::clear();

  static const std::vector<std::uint16_t>& Indices();
  static void RegisterFactory();

 private:
  void OnGenerateVisualContent(engine::UIElements::MeshGenerationContext& ctx);
};

#pragma once
// Frosted glass: while attached to a panel the element refreshes on a timer, captures the main
// camera into a screen-sized target, blurs it in two passes of the blur material, and shows
// the part under its own rectangle as its background.

#include <glm/vec4.hpp>

#include <functional>
#include <memory>
#include <string>

#include "platform/render/Material.h"
#include "platform/ui/VisualElement.h"

namespace engine {
class Camera;
}

namespace OmbrelUI::Components {

class BlurElement : public engine::UIElements::VisualElement {
 public:
  static constexpr const char* ShaderName = "Ombrel/UIBlur";

  BlurElement();
  std::string typeName() const override { return "BlurElement"; }

  std::shared_ptr<engine::Material> blurMaterial;
  std::shared_ptr<engine::UIElements::Texture2D> backgroundTexture;
  std::shared_ptr<engine::UIElements::Texture2D> tempTexture;
  std::shared_ptr<engine::UIElements::Texture2D> displayTexture;

  float BlurAmount() const { return blurAmount; }
  void SetBlurAmount(float v) { blurAmount = v; }
  engine::UIElements::Color TintColor() const { return tintColor; }
  void SetTintColor(engine::UIElements::Color c) { tintColor = c; }
  float UpdateInterval() const { return updateInterval; }
  void SetUpdateInterval(float seconds) { updateInterval = seconds; }
  engine::UIElements::ScheduledItemPtr scheduledItem() const { return _scheduledItem; }
  // Milliseconds between refreshes of the running timer.
  static std::int64_t IntervalMs(float seconds) { return static_cast<std::int64_t>(seconds * 1000); }

  void Refresh();
  int refreshCount() const { return _refreshes; }

  // How the headless engine "renders" a camera into a target; by default the test pattern.
  static std::function<void(engine::Camera&, engine::UIElements::Texture2D&)>& CameraRenderer();
  // Nothing is drawn here, so the camera's picture is a test pattern that moves with the
  // camera: a sky gradient above a horizon set by its pitch, green checker squares below
  // that slide with its position.
  static void RenderTestPattern(const engine::Camera& camera, engine::UIElements::Texture2D& target);
  // The material's full-screen copy along one direction, as the blur shader does it.
  static void Blit(const engine::UIElements::Texture2D& source, engine::UIElements::Texture2D& target, float blurAmount,
                   engine::UIElements::Color tint, glm::vec4 direction);

  static void RegisterFactory();

 private:
  friend class BlurElementTraits;
  void MakeRenderTargets(int width, int height);
  float blurAmount = 4;
  engine::UIElements::Color tintColor{1, 1, 1, 1};
  float updateInterval = 0.01f;
  engine::UIElements::ScheduledItemPtr _scheduledItem;
  int _refreshes = 0;
};

}  // namespace OmbrelUI::Components

#include "framework/ui/BlurElement.h"

#include <algorithm>
#include <cmath>

#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Markup.h"

using namespace engine::UIElements;

namespace OmbrelUI::Components {

void BlurElement::RenderTestPattern(const engine::Camera& camera, Texture2D& target) {
  // The horizon follows the camera's pitch; the ground's checker squares (64 pixels, one
  // per 10 m) slide with its position, so that the picture moves with the camera.
  const glm::vec3 position = camera.transform()->position();
  const glm::vec3 forward = camera.transform()->forward();
  const int w = target.width, h = target.height;
  const int horizon = std::clamp(static_cast<int>(std::lround(h * (0.5f + 0.5f * forward.y))), 0, h);
  const int shiftX = static_cast<int>(std::lround(position.x * 6.4f)), shiftY = static_cast<int>(std::lround(position.z * 6.4f));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto* p = &target.rgba[(static_cast<size_t>(y) * w + x) * 4];
      if (y < horizon) {  // sky: deep blue at the top, pale at the horizon
        const float t = horizon > 1 ? static_cast<float>(y) / static_cast<float>(horizon - 1) : 1.0f;
        p[0] = static_cast<std::uint8_t>(std::lround(70 + 110 * t));
        p[1] = static_cast<std::uint8_t>(std::lround(130 + 80 * t));
        p[2] = static_cast<std::uint8_t>(std::lround(220 + 20 * t));
      } else {  // ground: two greens in squares
        const bool light = ((((x + shiftX) >> 6) + ((y - horizon + shiftY) >> 6)) & 1) != 0;
        p[0] = light ? 90 : 60;
        p[1] = light ? 170 : 140;
        p[2] = light ? 80 : 70;
      }
      p[3] = 255;
    }
}

std::function<void(engine::Camera&, Texture2D&)>& BlurElement::CameraRenderer() {
  static std::function<void(engine::Camera&, Texture2D&)> renderer = [](engine::Camera& camera, Texture2D& target) {
    RenderTestPattern(camera, target);
  };
  return renderer;
}

BlurElement::BlurElement() {
  if (auto shader = engine::Shader::Find(ShaderName)) {
    blurMaterial = std::make_shared<engine::Material>(shader);
  } else {
    engine::Debug::LogError(std::string("Shader '") + ShaderName + "' not found! Make sure to include it in the build.");
  }
  MakeRenderTargets(1080, 1920);
  RegisterCallback<AttachToPanelEvent>([this](AttachToPanelEvent& e) {
    if (e.destinationPanel) MakeRenderTargets(e.destinationPanel->screenWidth(), e.destinationPanel->screenHeight());
    _scheduledItem = schedule().Execute([this] { Refresh(); });
    _scheduledItem->Every(IntervalMs(updateInterval));
  });
  RegisterCallback<DetachFromPanelEvent>([this](DetachFromPanelEvent&) {
    if (_scheduledItem) _scheduledItem->Pause();
    _scheduledItem.reset();
  });
}

void BlurElement::MakeRenderTargets(int width, int height) {
  backgroundTexture.reset();
  tempTexture.reset();
  backgroundTexture = std::make_shared<Texture2D>(std::max(1, width), std::max(1, height));
  tempTexture = std::make_shared<Texture2D>(std::max(1, width), std::max(1, height));
}

void BlurElement::Blit(const Texture2D& source, Texture2D& target, float amount, Color tint, glm::vec4 direction) {
  if (target.width != source.width || target.height != source.height) target = Texture2D(source.width, source.height);
  int radius = std::max(0, static_cast<int>(std::lround(amount)));
  int dx = direction.x != 0 ? 1 : 0, dy = direction.y != 0 ? 1 : 0;
  float channel[4] = {tint.r, tint.g, tint.b, tint.a};
  for (int y = 0; y < source.height; ++y)
    for (int x = 0; x < source.width; ++x) {
      float sum[4] = {0, 0, 0, 0};
      int n = 0;
      for (int k = -radius; k <= radius; ++k) {
        int sx = std::clamp(x + k * dx, 0, source.width - 1), sy = std::clamp(y + k * dy, 0, source.height - 1);
        const auto* p = &source.rgba[(static_cast<size_t>(sy) * source.width + sx) * 4];
        for (int c = 0; c < 4; ++c) sum[c] += p[c];
        ++n;
      }
      auto* o = &target.rgba[(static_cast<size_t>(y) * target.width + x) * 4];
      for (int c = 0; c < 4; ++c) o[c] = static_cast<std::uint8_t>(std::clamp(sum[c] / static_cast<float>(n) * channel[c], 0.0f, 255.0f));
    }
}

void BlurElement::Refresh() {
  if (!engine::Application::isPlaying() || !blurMaterial) return;
  Panel* p = panel();
  if (!p) return;
  int screenW = p->screenWidth(), screenH = p->screenHeight();
  if (!backgroundTexture || backgroundTexture->width != screenW || backgroundTexture->height != screenH) MakeRenderTargets(screenW, screenH);
  engine::Camera* camera = engine::Camera::main();
  if (!camera) {
    engine::Debug::LogWarning("[BlurElement] Main camera not found to capture the background.");
    return;
  }
  ++_refreshes;
  if (CameraRenderer()) CameraRenderer()(*camera, *backgroundTexture);
  blurMaterial->floats["_BlurAmount"] = blurAmount;
  blurMaterial->colors["_TintColor"] = tintColor;
  // The tint is applied once, in the first pass, so that it is not squared.
  blurMaterial->vectors["_Direction"] = {1, 0, 0, 0};
  Blit(*backgroundTexture, *tempTexture, blurAmount, tintColor, blurMaterial->vectors["_Direction"]);
  blurMaterial->vectors["_Direction"] = {0, 1, 0, 0};
  Blit(*tempTexture, *backgroundTexture, blurAmount, Color::white(), blurMaterial->vectors["_Direction"]);
  // Panel units are taken as screen pixels scaled by the screen height over 600.
  float s = static_cast<float>(screenH) / 600.0f;
  Rect r = worldBound();
  float T_w = static_cast<float>(backgroundTexture->width), T_h = static_cast<float>(backgroundTexture->height);
  float left = std::clamp(r.x * s, 0.0f, T_w);
  float cropW = std::clamp(r.width * s, 0.0f, T_w - left);
  float bottom = std::clamp(static_cast<float>(screenH) - (r.y + r.height) * s, 0.0f, T_h);
  float cropH = std::clamp(r.height * s, 0.0f, T_h - bottom);
  int w = static_cast<int>(std::nearbyint(cropW)), h = static_cast<int>(std::nearbyint(cropH));
  if (w <= 0 || h <= 0) return;
  if (!displayTexture || displayTexture->width != w || displayTexture->height != h) {
    displayTexture = std::make_shared<Texture2D>(w, h);
    style().backgroundImage = displayTexture;
  }
  // Rows of the render target count from the bottom; the texture's rows from the top.
  int x0 = static_cast<int>(left), yBottom = static_cast<int>(bottom);
  for (int y = 0; y < h; ++y) {
    int sy = backgroundTexture->height - 1 - (yBottom + (h - 1 - y));
    sy = std::clamp(sy, 0, backgroundTexture->height - 1);
    for (int x = 0; x < w; ++x) {
      int sx = std::clamp(x0 + x, 0, backgroundTexture->width - 1);
      const auto* src = &backgroundTexture->rgba[(static_cast<size_t>(sy) * backgroundTexture->width + sx) * 4];
      auto* dst = &displayTexture->rgba[(static_cast<size_t>(y) * w + x) * 4];
      dst[0] = src[0]; dst[1] = src[1]; dst[2] = src[2]; dst[3] = 255;  // no alpha
    }
  }
  style().backgroundImage = displayTexture;
  MarkDirtyRepaint();
}

class BlurElementTraits : public UxmlTraits {
 public:
  void Init(VisualElement& ve, const UxmlAttributeBag& bag, const CreationContext& cc) override {
    UxmlTraits::Init(ve, bag, cc);
    auto& b = static_cast<BlurElement&>(ve);
    b.blurAmount = UxmlFloatAttributeDescription{"blur-amount", 1}.GetValueFromBag(bag, cc);
    b.tintColor = UxmlColorAttributeDescription{"tint-color", Color::white()}.GetValueFromBag(bag, cc);
    b.updateInterval = UxmlFloatAttributeDescription{"update-interval", 0.1f}.GetValueFromBag(bag, cc);
  }
};

void BlurElement::RegisterFactory() {
  UxmlFactoryRegistry::Instance().Register<BlurElement, BlurElementTraits>("OmbrelUI.Components.BlurElement");
}

}  // namespace OmbrelUI::Components

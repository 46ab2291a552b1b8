#pragma once
// Fades a set of images in or out over a fixed duration. The images are UI toolkit
// elements; only their opacity (the alpha) changes.

#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "platform/Component.h"
#include "platform/ui/VisualElement.h"

namespace Utilities {

class ChangeAlpha : public engine::MonoBehaviour {
 public:
  std::vector<std::weak_ptr<engine::UIElements::VisualElement>> _images;
  float _duration = 1.0f;

  // Cancels the running fade, if any, and starts a new one from the direction's start.
  void FadeAll(bool fadeIn);
  engine::Task<void> FadeImages(bool fadeIn, std::stop_token token);

 private:
  std::optional<std::stop_source> cts;
};

}  // namespace Utilities

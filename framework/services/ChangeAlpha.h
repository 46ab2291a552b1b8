#pragma once
// Fades a set of canvas images in or out over a fixed duration; only their colour's alpha
// changes.

#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/Canvas.h"

namespace Utilities {

class ChangeAlpha : public engine::MonoBehaviour {
 public:
  std::vector<engine::Ref<engine::UI::Image>> _images;
  float _duration = 1.0f;

  // Cancels the running fade, if any, and starts a new one from the direction's start.
  void FadeAll(bool fadeIn);
  engine::Task<void> FadeImages(bool fadeIn, std::stop_token token);

 private:
  std::optional<std::stop_source> cts;
};

}  // namespace Utilities

/*
 * Fades images by setting their alpha once per frame from the elapsed time. FadeAll owns the stop
 * source and starts FadeImages as a detached task.
 */
#include "framework/services/ChangeAlpha.h"

#include <algorithm>

#include "platform/Time.h"

namespace Utilities {

void ChangeAlpha::FadeAll(bool fadeIn) {
  if (cts) cts->request_stop();
  // A stop source cannot be re-armed, so the new fade needs a fresh one; the old token still
  // reports the stop.
  cts.emplace();
  FadeImages(fadeIn, cts->get_token()).Forget();
}

engine::Task<void> ChangeAlpha::FadeImages(bool fadeIn, std::stop_token token) {
  const float start = fadeIn ? 0.0f : 1.0f;
  const float end = fadeIn ? 1.0f : 0.0f;
  float elapsed = 0.0f;
  while (elapsed < _duration) {
    if (token.stop_requested()) co_return;
    elapsed += engine::Time::deltaTime();
    float t = std::clamp(elapsed / _duration, 0.0f, 1.0f);
    float alpha = start + (end - start) * t;
    for (auto& ref : _images) {
      engine::UI::Image* image = ref.Get();
      if (!image) co_return;  // a missing image ends the fade
      image->color.a = alpha;
    }
    co_await engine::NextFrame();
  }
  // Sets the exact end value. With a duration of zero the loop is skipped and the images jump
  // straight here.
  for (auto& ref : _images)
    if (engine::UI::Image* image = ref.Get()) image->color.a = end;
}

}  // namespace Utilities

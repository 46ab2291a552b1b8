/*
 * Holds one process-wide path, empty until set, in a function-local static that setter and getter
 * share.
 */
#include "platform/ui/Screenshot.h"

namespace engine::UIElements {

namespace {
std::filesystem::path& Slot() {
  static std::filesystem::path p;
  return p;
}
}  // namespace

void SetScreenshotPath(const std::filesystem::path& file) { Slot() = file; }
const std::filesystem::path& ScreenshotPath() { return Slot(); }

}  // namespace engine::UIElements

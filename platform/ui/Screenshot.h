#pragma once
// Where the game run writes a picture of its main panel when it ends (empty: nowhere).

#include <filesystem>

namespace engine::UIElements {

void SetScreenshotPath(const std::filesystem::path& file);
const std::filesystem::path& ScreenshotPath();

}  // namespace engine::UIElements

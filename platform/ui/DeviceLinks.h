#pragma once
// The phone's clipboard and its opening of web and mail links. Nothing leaves the process:
// the clipboard is a string, and every link asked to open is recorded for tests and tools.

#include <string>
#include <vector>

namespace engine::Device {

std::string SystemCopyBuffer();
void SetSystemCopyBuffer(const std::string& text);
void OpenURL(const std::string& url);
std::vector<std::string> OpenedUrls();
void ClearOpenedUrls();

}  // namespace engine::Device

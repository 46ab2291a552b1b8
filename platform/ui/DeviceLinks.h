#pragma once
// The phone's clipboard and its opening of links. Nothing leaves the process: the clipboard
// is a string, and every link handed over is recorded for tests and tools. Web pages and mail
// are two requests: OpenURL takes only http and https addresses, OpenMailLink only "mailto:"
// links; anything else is refused with a warning and not recorded. (The app's own page in
// the system settings is a request of its own: engine::SystemScreens::OpenAppSettings.)

#include <string>
#include <vector>

namespace engine::Device {

std::string SystemCopyBuffer();
void SetSystemCopyBuffer(const std::string& text);

// An absolute http or https address with a host, no blanks or control characters, and no
// user part before the host.
bool IsWebAddress(const std::string& url);
// Opens a web page; false for anything that is not a web address.
bool OpenURL(const std::string& url);
std::vector<std::string> OpenedUrls();
void ClearOpenedUrls();

// Hands a "mailto:" link (fields percent-encoded, so no blanks or control characters) to the
// mail program; false for anything else.
bool OpenMailLink(const std::string& link);
std::vector<std::string> OpenedMailLinks();
void ClearOpenedMailLinks();

}  // namespace engine::Device

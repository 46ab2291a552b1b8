#include "framework/notifications/Debugger.h"

#include <fstream>
#include <sstream>

#include "framework/notifications/Notification.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/http/HttpClient.h"
#include "platform/ui/DeviceLinks.h"

namespace Debug_Error {

using internal_notifications::ErrorNotification;
using internal_notifications::NotificationManager;

const std::filesystem::path& Debugger::logFilePath() {
  static const std::filesystem::path path = engine::Application::persistentDataPath() / "GameErrors.log";
  return path;
}

void Debugger::SetUpLogger() {}

void Debugger::CriticalError(const std::string& message, const std::string& debugError, engine::Action<> okButton) {
  engine::Debug::LogError(debugError);
  NotificationManager::ShowError(std::make_shared<ErrorNotification>(ErrorNotification{message, debugError, std::move(okButton)}));
}

void Debugger::Warning(const std::string& message, engine::Action<> okButton) {
  NotificationManager::ShowWarning(std::make_shared<ErrorNotification>(ErrorNotification{message, "", std::move(okButton)}));
}

std::string Debugger::EscapeDataString(const std::string& text) { return engine::http::PercentEncode(text); }

bool Debugger::IsValidRecipient(const std::string& address) {
  for (unsigned char c : address)
    if (c == '?' || c == '&' || c == '#' || c == '%' || c <= 0x20 || c == 0x7F) return false;
  return true;
}

static std::string Tail(const std::string& text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t start = text.size() - maxBytes;
  while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;  // not mid-character
  return text.substr(start);
}

std::string Debugger::BuildMailLink(const std::string& address, const std::string& subject, const std::string& body) {
  if (!IsValidRecipient(address)) return "";
  std::string fullBody = body;
  std::error_code ec;
  if (std::filesystem::is_regular_file(logFilePath(), ec)) {
    std::ifstream in(logFilePath(), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    fullBody += "\r\n\r\nAttached game log:\n " + Tail(content.str(), MaxAttachedLogBytes);
  }
  // The whole body is escaped once, so the link stays one valid URI.
  return "mailto:" + address + "?subject=" + EscapeDataString(subject) + "&body=" + EscapeDataString(fullBody);
}

bool Debugger::SendErrorLogByEmail(const std::string& address, const std::string& subject, const std::string& body) {
  std::string link = BuildMailLink(address, subject, body);
  if (link.empty()) {
    engine::Debug::LogError("[Debugger] Refused mail recipient: it may not carry ?, &, #, %, blanks or control characters.");
    return false;
  }
  return engine::Device::OpenMailLink(link);
}

}  // namespace Debug_Error

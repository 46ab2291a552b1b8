#pragma once
// Reporting failures to the player, and handing the game's error log to a mail program.

#include <filesystem>
#include <string>

#include "platform/Event.h"

namespace Debug_Error {

class Debugger {
 public:
  // Longest log tail attached to a mail link, in bytes; mail programs refuse longer links.
  static constexpr std::size_t MaxAttachedLogBytes = 8 * 1024;

  static const std::filesystem::path& logFilePath();
  static void SetUpLogger();
  // Logs the technical text as an error, then opens the error panel with a copy button.
  static void CriticalError(const std::string& message, const std::string& debugError, engine::Action<> okButton);
  static void Warning(const std::string& message, engine::Action<> okButton);
  // Opens a "mailto:" link with the subject, the body and the tail of the log. An address that
  // could smuggle link fields (?, &, #, %, blanks, control characters) is refused: false.
  static bool SendErrorLogByEmail(const std::string& address, const std::string& subject, const std::string& body);

  // The link SendErrorLogByEmail opens, or an empty text for a refused address.
  static std::string BuildMailLink(const std::string& address, const std::string& subject, const std::string& body);
  // RFC 3986 percent-encoding of every byte outside the unreserved set.
  static std::string EscapeDataString(const std::string& text);
  static bool IsValidRecipient(const std::string& address);
};

}  // namespace Debug_Error

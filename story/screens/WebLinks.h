#pragma once
// Opens web pages for the screens: only http and https addresses with a host reach the
// phone's link opener; anything else is refused with a warning.

#include <string>

namespace WebLinks {

bool IsWebAddress(const std::string& url);
// Whether the link was handed to the opener.
bool Open(const std::string& url);

}  // namespace WebLinks

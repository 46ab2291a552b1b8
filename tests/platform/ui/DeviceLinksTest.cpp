// The link opener of the phone stand-in: web pages only through OpenURL, mail only through
// OpenMailLink; whatever else is handed over is refused, logged (escaped) and not recorded.

#include <gtest/gtest.h>

#include "platform/Debug.h"
#include "platform/ui/DeviceLinks.h"

using namespace engine;

namespace {

// The opened links are kept in static records, so they are emptied before and after each test;
// otherwise the exact list comparisons would see entries from other tests.
class DeviceLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    Device::ClearOpenedUrls();
    Device::ClearOpenedMailLinks();
  }
  void TearDown() override { SetUp(); }
};

}  // namespace

TEST_F(DeviceLinks, OnlyWebAddressesOpenAsPages) {
  // The scheme is matched without regard to case and a port is allowed. Refused are other schemes,
  // a missing scheme or host, a user part before the host, and raw spaces or line breaks anywhere
  // in the address.
  struct Case {
    std::string url;
    bool opens;
  } cases[] = {
      {"https://www.ombrel.example/feedback/", true},
      {"http://ombrel.example", true},
      {"HTTPS://Ombrel.example/a?b=c#d", true},
      {"https://ombrel.example:8443/x", true},
      {"app-settings:", false},
      {"mailto:support@example.org", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"https://", false},
      {"https:///path", false},
      {"https://user@evil.example/", false},
      {"https://:8080/", false},
      {"https://a.example/ b", false},
      {"https://a.example/\nforged line", false},
      {"//ombrel.example/", false},
      {"", false},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    // A new capture for each case, so that a warning from an earlier link cannot satisfy the check
    // for this one.
    LogCapture log;
    EXPECT_EQ(Device::OpenURL(c.url), c.opens) << c.url;
    EXPECT_EQ(Device::IsWebAddress(c.url), c.opens) << c.url;
    EXPECT_EQ(log.Contains("Refusing to open a link that is not a web address", LogType::Warning), !c.opens) << c.url;
    if (c.opens) expected.push_back(c.url);
  }
  // Accepted links are recorded in call order with their text unchanged, including the upper-case
  // scheme.
  EXPECT_EQ(Device::OpenedUrls(), expected);
  EXPECT_TRUE(Device::OpenedMailLinks().empty());
}

TEST_F(DeviceLinks, MailLinksAreTheirOwnRequest) {
  EXPECT_TRUE(Device::OpenMailLink("mailto:support@example.org?subject=Hi%20there&body=b"));
  // A recipient is not required, and the scheme may be in upper case.
  EXPECT_TRUE(Device::OpenMailLink("MAILTO:?subject=s"));
  // The line break case matters because mail headers are separated by CR LF: passed on raw, the
  // text after it could be read as a further header.
  for (const char* bad : {"https://www.ombrel.example/", "app-settings:", "mailto:a b@c", "mailto:a@b\r\nBcc: x", "mailto", ""}) {
    LogCapture log;
    EXPECT_FALSE(Device::OpenMailLink(bad)) << bad;
    EXPECT_TRUE(log.Contains("Refusing to open a mail link", LogType::Warning)) << bad;
  }
  EXPECT_EQ(Device::OpenedMailLinks(), (std::vector<std::string>{"mailto:support@example.org?subject=Hi%20there&body=b",
                                                                 "MAILTO:?subject=s"}));
  EXPECT_TRUE(Device::OpenedUrls().empty());
}

TEST_F(DeviceLinks, ARefusedLinkIsLoggedEscapedAndCutShort) {
  LogCapture log;
  // The line feed has the code 0x0a and must appear as the visible text \x0a. Written raw, it
  // would start a new log line that looks like a genuine error entry.
  Device::OpenURL("app-settings:\n[Error] forged" + std::string(500, 'x'));
  EXPECT_TRUE(log.Contains("\"app-settings:\\x0a[Error] forged", LogType::Warning));
  EXPECT_FALSE(log.Contains("\n[Error] forged"));
  // The link ends in 500 x's; finding no run of 300 shows that the message was shortened, without
  // tying the test to an exact length.
  EXPECT_FALSE(log.Contains(std::string(300, 'x')));
}

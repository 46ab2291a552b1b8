/*
 * Tests error reporting by mail and the toasts raised for rewards, without any notification view.
 * Raised subscribes to the static NotificationManager events and collects what the code under test
 * sends, so toasts and errors can be checked as plain data. DebuggerTest gives the mail tests a
 * temporary directory and removes the log before and after each test, since its presence changes
 * the link that is built. The reward tests register the sprites whose icons they check and
 * unregister them at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/notifications/Debugger.h"
#include "framework/notifications/NotificationsUtils.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/Paths.h"
#include "platform/ui/DeviceLinks.h"

using namespace engine;
using namespace internal_notifications;
using Debug_Error::Debugger;

namespace {

// Collects notifications for as long as it lives. The handlers capture this, so an instance must
// stay where it was constructed; a copy would still write into the original.
struct Raised {
  std::vector<NotificationPtr> toasts;
  std::vector<ErrorNotificationPtr> errors, warnings;
  // Kept as members so that the destructor can unsubscribe the very handlers that the constructor
  // added.
  Action<NotificationPtr> onToast{[this](NotificationPtr n) { toasts.push_back(n); }};
  Action<ErrorNotificationPtr> onError{[this](ErrorNotificationPtr n) { errors.push_back(n); }};
  Action<ErrorNotificationPtr> onWarning{[this](ErrorNotificationPtr n) { warnings.push_back(n); }};
  Raised() {
    NotificationManager::OnDisplayNotification() += onToast;
    NotificationManager::OnDisplayError() += onError;
    NotificationManager::OnDisplayWarning() += onWarning;
  }
  // The events are static, so a handler left behind would write into destroyed vectors at the next
  // notification.
  ~Raised() {
    NotificationManager::OnDisplayNotification() -= onToast;
    NotificationManager::OnDisplayError() -= onError;
    NotificationManager::OnDisplayWarning() -= onWarning;
  }
};

// Undoes percent escapes: "a%26b" becomes "a&b". The index moves by 2 here and by 1 in the loop
// header, past all three characters. A '%' with fewer than two characters after it is copied as it
// stands, and one followed by non-hex text makes std::stoi throw.
std::string Decode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else out += s[i];
  }
  return out;
}

// The log's path is fixed at the first use, so every test here uses the same directory.
struct DebuggerTest : ::testing::Test {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "ombrel_debugger_test";
  void SetUp() override {
    std::filesystem::create_directories(dir);
    Paths::SetPersistentDataPath(dir);
    std::filesystem::remove(dir / "GameErrors.log");
  }
  void TearDown() override { std::filesystem::remove(dir / "GameErrors.log"); }
};

}  // namespace

TEST_F(DebuggerTest, MailLinkEscapesEverythingOnceAndAttachesTheLogTail) {
  // If something else in the process had fixed the path earlier, the log written below would go
  // unread, so the test stops here.
  ASSERT_EQ(Debugger::logFilePath(), dir / "GameErrors.log");
  std::string link = Debugger::BuildMailLink("dev@example.org", "Crash report", "a&b?c d");
  // There is no log file yet, so the body holds the given text alone. A second escaping would turn
  // %26 into %2526.
  EXPECT_EQ(link, "mailto:dev@example.org?subject=Crash%20report&body=a%26b%3Fc%20d");
  {
    // The inner block closes the stream, which flushes the log before the link is built. Binary
    // mode keeps the byte count the same on each platform.
    std::ofstream log(dir / "GameErrors.log", std::ios::binary);
    // The file is 16 + 3 = 19 bytes longer than the attachment limit, so a tail within the limit
    // loses the whole first line and still ends in END.
    log << "line 1 &x=1?y#z\n" << std::string(Debugger::MaxAttachedLogBytes, 'L') << "END";
  }
  link = Debugger::BuildMailLink("", "s", "b");
  // A search anchored at position 0 that returns 0 means the link starts with this text.
  EXPECT_EQ(link.rfind("mailto:?subject=s&body=b%0D%0A%0D%0AAttached%20game%20log%3A%0A%20", 0), 0u) << link.substr(0, 80);
  // One valid URI: only unreserved characters and escapes after the two field markers.
  std::string bodyPart = link.substr(link.find("&body=") + 6);
  EXPECT_EQ(bodyPart.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~%"), std::string::npos);
  std::string body = Decode(bodyPart);
  EXPECT_EQ(body.find("line 1"), std::string::npos);  // cut: only the tail
  EXPECT_EQ(body.substr(body.size() - 3), "END");
  // The text before the log decodes to 25 bytes: the b, two line breaks of two bytes, the
  // 18-character label, a line feed and a space. The allowance of 40 leaves some room.
  EXPECT_LE(body.size(), Debugger::MaxAttachedLogBytes + 40);
}

TEST_F(DebuggerTest, RecipientsThatCouldAddLinkFieldsAreRefused) {
  Device::ClearOpenedUrls();
  Device::ClearOpenedMailLinks();
  // These hold the marks that open, join or escape link parts, and also spaces, line breaks and
  // control characters. A line break or "?cc=" could otherwise add recipients or headers to the
  // mail.
  for (std::string bad : {"a@b.c?cc=x", "a@b.c&bcc=x", "a@b#c", "a%40b", "a b@c", "a@b\r\nX", "a\tb", "a\x7f"}) {
    // A fresh capture in each round keeps an earlier refusal from satisfying the check for a later
    // recipient.
    LogCapture log;
    EXPECT_FALSE(Debugger::SendErrorLogByEmail(bad, "s", "b")) << bad;
    EXPECT_TRUE(log.Contains("Refused mail recipient", LogType::Error));
  }
  EXPECT_TRUE(Device::OpenedMailLinks().empty());
  EXPECT_TRUE(Debugger::SendErrorLogByEmail("support@example.org", "s", "b"));
  ASSERT_EQ(Device::OpenedMailLinks().size(), 1u);
  EXPECT_EQ(Device::OpenedMailLinks()[0].rfind("mailto:support@example.org?subject=s&body=b", 0), 0u);
  // A mail request of its own: the web link opener refuses "mailto:".
  EXPECT_TRUE(Device::OpenedUrls().empty());
}

TEST_F(DebuggerTest, CriticalErrorLogsTheTechnicalTextBeforeThePanelOpens) {
  Raised raised;
  LogCapture log;
  bool loggedFirst = false;
  // Runs while the error event is being raised, so it sees the log as it was at that moment.
  // Checking after CriticalError returned could not prove the order.
  Action<ErrorNotificationPtr> check([&](ErrorNotificationPtr) { loggedFirst = log.Contains("stack trace", LogType::Error); });
  NotificationManager::OnDisplayError() += check;
  Debugger::CriticalError("Something broke", "stack trace", nullptr);
  // The handler refers to local variables and must be removed before they go out of scope.
  NotificationManager::OnDisplayError() -= check;
  EXPECT_TRUE(loggedFirst);
  ASSERT_EQ(raised.errors.size(), 1u);
  EXPECT_EQ(raised.errors[0]->Message, "Something broke");
  EXPECT_EQ(raised.errors[0]->DebugError, "stack trace");
  EXPECT_FALSE(raised.errors[0]->OkButton);
  // A warning has no technical text, so its DebugError stays empty.
  Debugger::Warning("Careful", [] {});
  ASSERT_EQ(raised.warnings.size(), 1u);
  EXPECT_EQ(raised.warnings[0]->DebugError, "");
}

TEST(NotificationsUtilsTest, RewardsRaiseOneToastPerPositiveResourceInDeclaredOrder) {
  Engine::Reset();
  for (const char* n : {"Sap", "Fire", "Water", "Sand", "Air"})
    Resources::RegisterSprite(std::string("Icons/") + n, std::make_shared<Sprite>(Sprite{n, std::make_shared<UIElements::Texture2D>(1, 1)}));
  // The first case sets Fire before Sap and still expects Sap first, so the order comes from the
  // resource list and not from the assignments. Exp and Merlion raise no toast, and neither does
  // the negative Water amount.
  struct Case { std::function<void(OmbrelApi::ResourcesMapDto&)> set; std::vector<std::string> messages; std::vector<std::string> icons; } cases[] = {
      {[](auto& r) { r.Fire = 3; r.Sap = 10; }, {"You gained +10 in Sap", "You gained +3 in Fire"}, {"Sap", "Fire"}},
      {[](auto& r) { r.Exp = 100; r.Merlion = true; }, {}, {}},
      {[](auto& r) { r.Water = -5; r.Sand = 1; }, {"You gained +1 in Sand"}, {"Sand"}},
  };
  for (auto& c : cases) {
    // Created anew for each case, so the count covers that case's toasts alone.
    Raised raised;
    OmbrelApi::ResourcesMapDto rewards;
    c.set(rewards);
    OmbrelMap::NotificationsUtils::ShowRewardsNotification(rewards);
    Engine::Tick(0.01);
    ASSERT_EQ(raised.toasts.size(), c.messages.size());
    for (size_t i = 0; i < c.messages.size(); ++i) {
      EXPECT_EQ(raised.toasts[i]->Message(), c.messages[i]);
      ASSERT_NE(raised.toasts[i]->Icon, nullptr);
      EXPECT_EQ(raised.toasts[i]->Icon->name, c.icons[i]);
    }
  }
  for (const char* n : {"Sap", "Fire", "Water", "Sand", "Air"}) Resources::UnregisterSprite(std::string("Icons/") + n);
}

// An energy reward differs from the resource rewards above in that a zero amount is announced too.
TEST(NotificationsUtilsTest, EnergyRewardSendsSapThenEnergyEvenAtZero) {
  Engine::Reset();
  Resources::RegisterSprite("Icons/Air", std::make_shared<Sprite>(Sprite{"Air", std::make_shared<UIElements::Texture2D>(1, 1)}));
  Raised raised;
  OmbrelApi::PortalCheckInClaimDto claim;
  // The 7 appears as the Sap toast and the energy toast reports 0; the 3 raises no toast.
  claim.Rewards = OmbrelApi::PortalCheckInRewardsDto{0, 7, 3, {}};
  OmbrelMap::NotificationsUtils::ShowEnergyRewardNotification(claim, OmbrelApi::EEnergyType::Air);
  // No tick runs before this check, so both toasts must be raised within the call itself.
  ASSERT_EQ(raised.toasts.size(), 2u);
  EXPECT_EQ(raised.toasts[0]->Message(), "You gained +7 in Sap");
  EXPECT_EQ(raised.toasts[1]->Message(), "You gained +0 Energy");
  EXPECT_EQ(raised.toasts[1]->Icon->name, "Air");
  Resources::UnregisterSprite("Icons/Air");
  using OmbrelMap::NotificationsUtils;
  // A value outside the enum falls back to the Sap icon instead of failing.
  EXPECT_EQ(NotificationsUtils::GetNotificationIconForEnergyType(static_cast<OmbrelApi::EEnergyType>(42)), NotificationIcon::Sap);
  EXPECT_EQ(NotificationsUtils::GetNotificationIconForEnergyType(OmbrelApi::EEnergyType::Heart), NotificationIcon::Heart);
  // Exp and SuperTree have no icon, and the result is empty instead of a default icon.
  EXPECT_FALSE(NotificationsUtils::GetNotificationIconForResourceType(OmbrelApi::EResourceType::Exp));
  EXPECT_FALSE(NotificationsUtils::GetNotificationIconForResourceType(OmbrelApi::EResourceType::SuperTree));
}

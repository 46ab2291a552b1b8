// Local push notifications on the wall clock, in several time zones, with the
// permission dialog answered by the test.
#include <gtest/gtest.h>

#include "framework/services/PushNotifications.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/device/Permissions.h"

using namespace PushNotifications;
namespace LN = engine::LocalNotifications;
using namespace std::chrono_literals;

namespace {

// Notifications, permissions and the wall clock are shared by the whole process, so one test's
// leftovers would change the next one's result. A test sets the clock and the permission first,
// builds the scene, runs frames, and then reads what is pending.
class PushNotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    LN::Reset();
    engine::Permissions::Reset();
    // The content records and the controller's channel record share this one object, so a
    // notification built by Content always refers to a channel the controller knows. The first
    // argument, "daily", is the id the tests expect to see registered.
    channelId_ = std::make_shared<ChannelId>("daily", "unused-id");
  }
  void TearDown() override {
    engine::Engine::Reset();
    LN::Reset();
    engine::Permissions::Reset();
    // SetUp leaves the clock and the zone alone, so they are put back here. Otherwise a test that
    // froze the time in 2030 would hand that time to whatever runs next.
    engine::WallClock::UseRealTime();
    engine::WallClock::SetTimeZone("");
  }

  // The date goes in as text, day first ("31-12-2030 20:00:00"), and is parsed by the code under
  // test.
  std::shared_ptr<const PushNotificationContent> Content(std::string title, std::string date) {
    return std::make_shared<PushNotificationContent>(channelId_, std::move(title), "Come back!", std::move(date));
  }

  // A scene with the controller and its Android component.
  NotificationsController* Scene(std::vector<std::shared_ptr<const PushNotificationContent>> contents) {
    auto* go = engine::GameObject::Create("Notifications");
    // The callback captures the contents parameter by reference and moves out of it, so it has to
    // run before Scene returns, and once.
    auto* android = go->AddConfiguredComponent<AndroidNotifications>(
        [&](AndroidNotifications& a) { a._notificationContent = std::move(contents); });
    auto* ios = go->AddComponent<IOsNotifications>();
    // The controller comes last because its fields need the pointers to the two components created
    // above.
    return go->AddConfiguredComponent<NotificationsController>([&](NotificationsController& c) {
      c._androidNotifications = android;
      c._iosNotifications = ios;
      c._channelsData = {std::make_shared<ChannelData>("Daily reminders", channelId_, "One a day",
                                                       LN::Importance::High, "unused display name")};
    });
  }

  std::shared_ptr<ChannelId> channelId_;
};

}  // namespace

TEST_F(PushNotificationsTest, ChannelsUseTheRecordsNames) {
  // With the permission given beforehand there is no dialog to wait for, and a single tick is
  // enough to see the result.
  engine::Permissions::Grant(engine::Permissions::kPostNotifications);
  Scene({});
  engine::Engine::Tick();
  ASSERT_EQ(LN::Channels().size(), 1u);
  EXPECT_EQ(LN::Channels()[0].id, "daily");
  EXPECT_EQ(LN::Channels()[0].name, "Daily reminders");
  EXPECT_EQ(LN::Channels()[0].description, "One a day");
  EXPECT_EQ(LN::Channels()[0].importance, LN::Importance::High);
}

TEST_F(PushNotificationsTest, FireDateIsLocalTimeInTheDevicesZone) {
  // Epochs from `TZ=<zone> date -d "2030-12-31 20:00:00" +%s`.
  struct Case {
    const char* zone;
    // The same wall time is a different instant in each zone. Singapore is 8 hours ahead of UTC,
    // so its epoch is 28800 smaller: 1924977600 - 28800 = 1924948800. New York is 5 hours behind
    // in winter, so 18000 is added.
    long long epoch;
  } cases[] = {{"UTC", 1924977600}, {"Asia/Singapore", 1924948800}, {"America/New_York", 1924995600}, {"Europe/Madrid", 1924974000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    engine::Engine::Reset();
    LN::Reset();
    // The date text carries no offset, so the zone has to be in place before the scene turns it
    // into an instant.
    engine::WallClock::SetTimeZone(c.zone);
    engine::WallClock::Set(std::chrono::system_clock::from_time_t(1900000000));  // March 2030
    engine::Permissions::Grant(engine::Permissions::kPostNotifications);
    Scene({Content("New year", "31-12-2030 20:00:00")});
    engine::Engine::Tick();
    auto pending = LN::Pending();
    ASSERT_EQ(pending.size(), 1u);
    const auto& n = pending[0];
    EXPECT_EQ(n.notification.fireTime, std::chrono::system_clock::from_time_t(c.epoch));
    EXPECT_EQ(engine::WallClock::FormatLocal(n.notification.fireTime), "2030-12-31 20:00:00");
    EXPECT_EQ(n.channelId, "daily");
    EXPECT_EQ(n.notification.title, "New year");
    EXPECT_EQ(n.notification.text, "Come back!");
    EXPECT_EQ(n.notification.smallIcon, "logo");
    EXPECT_EQ(n.notification.largeIcon, "large_icon");
  }
}

TEST_F(PushNotificationsTest, PastAndBadlyWrittenDatesAreSkipped) {
  engine::WallClock::SetTimeZone("Asia/Singapore");
  // Now: 2030-06-01 12:00:00 local.
  auto now = *engine::WallClock::FromLocal({2030, 6, 1, 12, 0, 0, 0});
  engine::WallClock::Set(now);
  engine::Permissions::Grant(engine::Permissions::kPostNotifications);
  engine::LogCapture log;
  // The first three dates sit around the limit: one second before now, exactly now, and one minute
  // after. A time equal to now is already too late. The fourth has the year first and cannot be
  // read; by the logged message it falls back to the current time, which is skipped like "now".
  Scene({Content("past", "01-06-2030 11:59:59"), Content("now", "01-06-2030 12:00:00"),
         Content("soon", "01-06-2030 12:01:00"), Content("year first", "2030-12-31 20:00:00")});
  engine::Engine::Tick();
  auto pending = LN::Pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].notification.title, "soon");
  EXPECT_EQ(pending[0].notification.fireTime, now + 60s);
  // Comparing the whole list also shows that dates in the past are dropped without an error.
  EXPECT_EQ(log.Messages(engine::LogType::Error),
            (std::vector<std::string>{"Invalid date format. Returning default DateTime.Now."}));
}

TEST_F(PushNotificationsTest, TwoRunsLeaveOneCopyOfEach) {
  engine::WallClock::Set(std::chrono::system_clock::from_time_t(1900000000));
  engine::Permissions::Grant(engine::Permissions::kPostNotifications);
  for (int run = 0; run < 2; ++run) {
    // Only the scene is reset between the runs. The pending notifications stay, as they would on a
    // device after a restart, so without a cleanup the second run would leave four.
    engine::Engine::Reset();
    Scene({Content("a", "31-12-2030 20:00:00"), Content("b", "01-01-2031 09:00:00")});
    engine::Engine::Tick();
  }
  auto pending = LN::Pending();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].notification.title, "a");
  EXPECT_EQ(pending[1].notification.title, "b");
}

TEST_F(PushNotificationsTest, PermissionDialogIsWaitedForFrameByFrame) {
  struct Case {
    LN::PermissionStatus answer;
    bool scheduled;
  } cases[] = {{LN::PermissionStatus::Allowed, true},
               {LN::PermissionStatus::Denied, false},
               {LN::PermissionStatus::DeniedDontAskAgain, false},
               {LN::PermissionStatus::NotificationsBlockedForApp, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(LN::ToString(c.answer));
    engine::Engine::Reset();
    LN::Reset();
    engine::Permissions::Reset();
    engine::WallClock::Set(std::chrono::system_clock::from_time_t(1900000000));
    // Something scheduled by an earlier run stays unless permission is given.
    LN::RegisterNotificationChannel({"daily", "Daily reminders", "", LN::Importance::Default});
    LN::Notification old;
    old.title = "old";
    // An hour ahead keeps the old notification pending during the few frames the test runs.
    old.fireTime = engine::WallClock::Now() + 1h;
    LN::SendNotification(old, "daily");

    Scene({Content("new", "31-12-2030 20:00:00")});
    // Five frames without an answer must produce one request, not one per frame, and must leave
    // the old notification alone.
    engine::Engine::RunFrames(5);
    EXPECT_EQ(LN::PermissionRequestCount(), 1);
    ASSERT_EQ(LN::Pending().size(), 1u);
    LN::AnswerPendingRequests(c.answer);
    engine::Engine::RunFrames(2);
    auto pending = LN::Pending();
    ASSERT_EQ(pending.size(), 1u);
    // The count is one whatever the answer, so the title tells the cases apart: permission
    // replaces "old" with "new", and any refusal keeps "old".
    EXPECT_EQ(pending[0].notification.title, c.scheduled ? "new" : "old");
  }
}

TEST_F(PushNotificationsTest, UnknownChannelIsLoggedAndTheRestStillScheduled) {
  engine::WallClock::Set(std::chrono::system_clock::from_time_t(1900000000));
  engine::Permissions::Grant(engine::Permissions::kPostNotifications);
  // The controller's list holds just "daily", so this id has no channel. The stray goes first in
  // the list to show that its failure does not stop the loop before "ok".
  auto stray = std::make_shared<PushNotificationContent>(std::make_shared<ChannelId>("nowhere"), "stray", "",
                                                         "31-12-2030 20:00:00");
  engine::LogCapture log;
  Scene({stray, Content("ok", "31-12-2030 20:00:00")});
  engine::Engine::Tick();
  ASSERT_EQ(LN::Pending().size(), 1u);
  EXPECT_EQ(LN::Pending()[0].notification.title, "ok");
  EXPECT_TRUE(log.Contains("nowhere", engine::LogType::Error));
}

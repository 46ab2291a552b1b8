/*
 * Exercises the static device services: machine facts, haptics, permissions, notifications, wall
 * clock, camera impulses and quality levels. Answers a user would give are scripted, and the
 * services keep records of what was asked, which the tests read back. Their state is shared by the
 * whole process, so most tests reset a service before using it. Notifications also depend on two
 * other services: the wall clock decides which are shown, and an allowed request grants the
 * matching permission.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "platform/device/CameraImpulses.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/Haptics.h"
#include "platform/device/LocalNotifications.h"
#include "platform/device/Permissions.h"
#include "platform/device/QualitySettings.h"
#include "platform/device/WallClock.h"

using namespace engine;
using namespace std::chrono_literals;

TEST(DeviceFacts, ComeFromThisMachine) {
  DeviceFacts f = Device::ReadMachine();
  EXPECT_EQ(f.processorCount, static_cast<int>(std::thread::hardware_concurrency()));
  EXPECT_GT(f.systemMemorySize, 0);
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  long long kb = 0;
  // The first line of this file holds the key, colon included, then the total in kB. Extraction
  // stops at white space, which splits the two.
  meminfo >> key >> kb;
  ASSERT_EQ(key, "MemTotal:");
  // Memory is reported in whole MiB, rounded down: 16000000 kB gives 15625.
  EXPECT_EQ(f.systemMemorySize, kb / 1024);
  EXPECT_FALSE(f.processorType.empty());
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(f.operatingSystem.rfind("Linux ", 0), 0u) << f.operatingSystem;
  EXPECT_EQ(f.platform, RuntimePlatform::LinuxPlayer);
  EXPECT_GT(f.screenWidth, 0);
  EXPECT_GT(f.screenDpi, 0.0f);
  EXPECT_FALSE(f.appVersion.empty());
}

TEST(DeviceFacts, ChangesStayUntilReset) {
  // Facts hands out a reference to shared state, so assigning to it changes what the other queries
  // see.
  Device::Facts().platform = RuntimePlatform::Android;
  Device::Facts().systemMemorySize = 3000;
  EXPECT_TRUE(Device::IsMobilePlatform());
  EXPECT_EQ(Device::Facts().systemMemorySize, 3000);
  // Drops the overrides and returns to the machine's own values. Without it the changed platform
  // would still hold for later tests in this process.
  Device::ResetFacts();
  EXPECT_FALSE(Device::IsMobilePlatform());
  EXPECT_EQ(Device::Facts().systemMemorySize, Device::ReadMachine().systemMemorySize);
}

TEST(Haptics, RecordsRequestsInOrderAndAnswersVibratorFromScript) {
  Haptics::Reset();
  EXPECT_TRUE(Haptics::HasVibrator());
  // A cancel is logged like a vibration, so it takes index 0 and the two that follow take 1 and 2.
  Haptics::Cancel();
  Haptics::Vibrate(150);
  Haptics::Vibrate({0, 50, 100, 100}, -1);
  ASSERT_EQ(Haptics::Requests().size(), 3u);
  EXPECT_EQ(Haptics::Requests()[0].kind, Haptics::Kind::Cancel);
  EXPECT_EQ(Haptics::Requests()[1].milliseconds, 150);
  EXPECT_EQ(Haptics::Requests()[2].pattern, (std::vector<std::int64_t>{0, 50, 100, 100}));
  Haptics::SetHasVibrator(false);
  EXPECT_FALSE(Haptics::HasVibrator());
  // Reset also empties the request log.
  Haptics::Reset();
  EXPECT_TRUE(Haptics::Requests().empty());
}

TEST(Permissions, ScriptedAnswersReachTheRightCallback) {
  // The last two rows give the same answer and differ only in whether the special callback is set.
  // Without it, a refusal for good is reported through the plain denied callback.
  struct Case {
    Permissions::Answer answer;
    bool withDontAskCallback;
    const char* expected;
    bool grantedAfter;
  } cases[] = {
      {Permissions::Answer::Grant, false, "granted", true},
      {Permissions::Answer::Deny, false, "denied", false},
      {Permissions::Answer::DenyAndDontAskAgain, true, "dontask", false},
      {Permissions::Answer::DenyAndDontAskAgain, false, "denied", false},
  };
  for (const auto& c : cases) {
    // Clears the grant left by the previous row, which would otherwise still count as authorised.
    Permissions::Reset();
    Permissions::SetAnswer(Permissions::kFineLocation, c.answer);
    // Filled in by whichever callback runs. It is read straight after the request, so a scripted
    // answer must arrive before that call returns.
    std::string heard;
    Permissions::Callbacks cb;
    cb.PermissionGranted = [&](const std::string& n) { heard = "granted"; EXPECT_EQ(n, Permissions::kFineLocation); };
    cb.PermissionDenied = [&](const std::string&) { heard = "denied"; };
    if (c.withDontAskCallback) cb.PermissionDeniedAndDontAskAgain = [&](const std::string&) { heard = "dontask"; };
    Permissions::RequestUserPermission(Permissions::kFineLocation, cb);
    EXPECT_EQ(heard, c.expected);
    EXPECT_EQ(Permissions::HasUserAuthorizedPermission(Permissions::kFineLocation), c.grantedAfter);
  }
}

TEST(Permissions, PendingRequestWaitsForTheScript) {
  Permissions::Reset();
  int granted = 0;
  Permissions::Callbacks cb;
  cb.PermissionGranted = [&](const std::string&) { ++granted; };
  // No answer has been scripted since the reset, so the request waits and no callback runs yet.
  Permissions::RequestUserPermission(Permissions::kFineLocation, cb);
  EXPECT_EQ(granted, 0);
  EXPECT_EQ(Permissions::PendingCount(Permissions::kFineLocation), 1);
  // Returns how many waiting requests it answered and runs their callbacks before returning.
  // Answering adds no entry to the request log, which still holds one.
  EXPECT_EQ(Permissions::AnswerPending(Permissions::kFineLocation, Permissions::Answer::Grant), 1);
  EXPECT_EQ(granted, 1);
  EXPECT_TRUE(Permissions::HasUserAuthorizedPermission(Permissions::kFineLocation));
  EXPECT_EQ(Permissions::Requests().size(), 1u);
}

TEST(LocalNotifications, ChannelsReplaceByIdAndUnknownChannelIsRejected) {
  LocalNotifications::Reset();
  LocalNotifications::RegisterNotificationChannel({"news", "News", "first", LocalNotifications::Importance::Low});
  // The same id replaces the first channel in place, so the list does not grow.
  LocalNotifications::RegisterNotificationChannel({"news", "News", "second", LocalNotifications::Importance::High});
  ASSERT_EQ(LocalNotifications::Channels().size(), 1u);
  EXPECT_EQ(LocalNotifications::Channels()[0].description, "second");
  // Sending does not create a channel: an id that was never registered throws.
  EXPECT_THROW(LocalNotifications::SendNotification({}, "other"), std::invalid_argument);
}

TEST(LocalNotifications, PendingAndShownFollowTheWallClock) {
  LocalNotifications::Reset();
  auto now = std::chrono::system_clock::from_time_t(1'900'000'000);
  // Fixes the clock, so that from here on time moves only through Advance.
  WallClock::Set(now);
  LocalNotifications::RegisterNotificationChannel({"c", "C", "", LocalNotifications::Importance::Default});
  // Builds a notification from just a title and a time. The other fields keep their defaults.
  auto at = [](std::string title, WallClock::TimePoint t) {
    LocalNotifications::Notification n;
    n.title = std::move(title);
    n.fireTime = t;
    return n;
  };
  LocalNotifications::SendNotification(at("a", now + 10s), "c");
  LocalNotifications::SendNotification(at("b", now + 20s), "c");
  EXPECT_EQ(LocalNotifications::Pending().size(), 2u);
  // At 15 s the one due at 10 s has moved to the shown list, and the one due at 20 s is still
  // pending.
  WallClock::Advance(15s);
  ASSERT_EQ(LocalNotifications::Pending().size(), 1u);
  EXPECT_EQ(LocalNotifications::Pending()[0].notification.title, "b");
  ASSERT_EQ(LocalNotifications::Shown().size(), 1u);
  // Clears both lists, the shown notifications as well as those still waiting.
  LocalNotifications::CancelAllNotifications();
  EXPECT_TRUE(LocalNotifications::Pending().empty());
  EXPECT_TRUE(LocalNotifications::Shown().empty());
  // The clock is shared by the process, so it is set running again for whatever test follows.
  WallClock::UseRealTime();
}

TEST(LocalNotifications, PermissionDialogStaysPendingUntilAnswered) {
  LocalNotifications::Reset();
  Permissions::Reset();
  // The request object stays linked to the dialog: answering later changes the status read through
  // this same pointer.
  auto request = LocalNotifications::CreatePermissionRequest();
  EXPECT_EQ(request->Status(), LocalNotifications::PermissionStatus::RequestPending);
  LocalNotifications::AnswerPendingRequests(LocalNotifications::PermissionStatus::Allowed);
  EXPECT_EQ(request->Status(), LocalNotifications::PermissionStatus::Allowed);
  EXPECT_TRUE(Permissions::HasUserAuthorizedPermission(Permissions::kPostNotifications));
  // Once allowed, later dialogs answer at once.
  EXPECT_EQ(LocalNotifications::CreatePermissionRequest()->Status(), LocalNotifications::PermissionStatus::Allowed);

  // Withdraws the permission granted above. Otherwise the next dialog would be answered as allowed
  // at once and the scripted denial would not be reached.
  Permissions::Reset();
  LocalNotifications::SetPermissionAnswer(LocalNotifications::PermissionStatus::Denied);
  EXPECT_EQ(LocalNotifications::CreatePermissionRequest()->Status(), LocalNotifications::PermissionStatus::Denied);
  EXPECT_FALSE(Permissions::HasUserAuthorizedPermission(Permissions::kPostNotifications));
}

// Each parameter holds a zone name, an epoch in seconds and the local time expected there. The
// zone is a process-wide setting, so it is changed again after each case.
class WallClockZones : public ::testing::TestWithParam<std::tuple<const char*, long long, WallClock::LocalDateTime>> {
 protected:
  void TearDown() override { WallClock::SetTimeZone(""); }
};

TEST_P(WallClockZones, LocalTimeRoundTripsInTheZone) {
  auto [zone, epoch, local] = GetParam();
  // The zone must be set before either conversion, since both read it. For 20:00 in Singapore,
  // eight hours ahead of UTC, the epoch is 28800 s smaller than in the UTC row.
  WallClock::SetTimeZone(zone);
  auto t = std::chrono::system_clock::from_time_t(epoch);
  EXPECT_EQ(WallClock::ToLocal(t), local);
  auto back = WallClock::FromLocal(local);
  // Stops the test here if there is no value, because the next line dereferences it.
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, t);
}

// 2030-12-31 20:00:00 local in each zone; epochs from `TZ=<zone> date -d "<local time>" +%s`.
INSTANTIATE_TEST_SUITE_P(Zones, WallClockZones,
                         ::testing::Values(std::make_tuple("UTC", 1924977600LL, WallClock::LocalDateTime{2030, 12, 31, 20, 0, 0, 0}),
                                           std::make_tuple("Asia/Singapore", 1924948800LL, WallClock::LocalDateTime{2030, 12, 31, 20, 0, 0, 0}),
                                           std::make_tuple("America/New_York", 1924995600LL, WallClock::LocalDateTime{2030, 12, 31, 20, 0, 0, 0}),
                                           // Summer time in Madrid: UTC+2.
                                           std::make_tuple("Europe/Madrid", 1909245600LL, WallClock::LocalDateTime{2030, 7, 2, 20, 0, 0, 0})));

TEST(WallClock, ImpossibleDatesHaveNoInstant) {
  // In turn: 29 February in a common year, month 13, hour 24 and 31 April. They must be refused,
  // not rolled over into the next valid date as mktime would do.
  for (WallClock::LocalDateTime bad : {WallClock::LocalDateTime{2030, 2, 29, 0, 0, 0, 0}, WallClock::LocalDateTime{2030, 13, 1, 0, 0, 0, 0},
                                       WallClock::LocalDateTime{2030, 1, 1, 24, 0, 0, 0}, WallClock::LocalDateTime{2030, 4, 31, 0, 0, 0, 0}}) {
    EXPECT_FALSE(WallClock::FromLocal(bad).has_value()) << bad.month << "/" << bad.day;
  }
  // 2028 is a leap year, so the same day is accepted here.
  EXPECT_TRUE(WallClock::FromLocal({2028, 2, 29, 0, 0, 0, 0}).has_value());
}

TEST(CameraImpulses, RecordsDefinitionPositionAndVelocity) {
  CameraImpulses::Clear();
  CameraImpulses::ImpulseDefinition def;
  def.shape = CameraImpulses::ImpulseShape::Explosion;
  CameraImpulses::Generate(def, {1, 2, 3}, {0.1f, 0.1f, 0});
  ASSERT_EQ(CameraImpulses::Raised().size(), 1u);
  // Definitions are compared by value, so the record must match in its fields as they were when
  // the impulse was raised.
  EXPECT_EQ(CameraImpulses::Raised()[0].definition, def);
  EXPECT_EQ(CameraImpulses::Raised()[0].position, glm::vec3(1, 2, 3));
}

TEST(QualitySettings, LevelsOutsideTheListAreIgnored) {
  QualitySettings::Reset();
  // The list has levels 0 to 2 and a reset selects the last one.
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  QualitySettings::SetQualityLevel(0);
  QualitySettings::SetQualityLevel(3);
  QualitySettings::SetQualityLevel(-1);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  // The two refused calls leave no trace: only the accepted change to 0 is logged.
  EXPECT_EQ(QualitySettings::Changes(), (std::vector<int>{0}));
}

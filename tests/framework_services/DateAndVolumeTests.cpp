/*
 * Checks two conversions against tables of inputs and results: linear volume to mixer decibels,
 * and notification dates to and from text. They need no engine objects, preferences or fixture, so
 * each case stands alone and prints its input when it fails.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/services/AudioVolume.h"
#include "framework/services/NotificationDate.h"

using engine::WallClock::LocalDateTime;

// The result is 20 * log10(linear), held between -80 and 1 dB. 0.00005 would give about -86 and
// becomes -80, and 2.0 would give about 6 and becomes 1. Zero, negative values and NaN go to the
// floor.
TEST(AudioVolume, LinearGainToMixerDecibels) {
  struct Case {
    float linear, db;
  } cases[] = {{1.0f, 0.0f},        {0.5f, -6.0206f}, {0.1f, -20.0f},   {0.0f, -80.0f},  {0.0001f, -80.0f},
               {0.00005f, -80.0f},  {-1.0f, -80.0f},  {1.122f, 0.9999f}, {2.0f, 1.0f},   {NAN, -80.0f}};
  for (const auto& c : cases) EXPECT_NEAR(Audios::VolumeToDecibels(c.linear), c.db, 1e-3) << c.linear;
}

// A near miss gives no value, never a guessed date. The calendar counts too: 29 February passes in
// 2028, a leap year, and fails in 2030.
TEST(NotificationDate, ParsesOnlyTheExactPattern) {
  struct Case {
    const char* text;
    std::optional<LocalDateTime> parsed;
  } cases[] = {
      {"31-12-2030 20:00:00", LocalDateTime{2030, 12, 31, 20, 0, 0, 0}},
      {"01-02-2031 07:05:09", LocalDateTime{2031, 2, 1, 7, 5, 9, 0}},
      {"29-02-2028 00:00:00", LocalDateTime{2028, 2, 29, 0, 0, 0, 0}},
      {"2030-12-31 20:00:00", std::nullopt},  // year first
      {"1-12-2030 20:00:00", std::nullopt},
      {"31-12-2030 8:00:00", std::nullopt},
      {"31-12-2030 20:00", std::nullopt},
      {" 31-12-2030 20:00:00", std::nullopt},
      {"31-12-2030 20:00:00 ", std::nullopt},
      {"31/12/2030 20:00:00", std::nullopt},
      {"31-12-2030T20:00:00", std::nullopt},
      {"32-12-2030 20:00:00", std::nullopt},
      {"29-02-2030 20:00:00", std::nullopt},
      {"31-12-2030 24:00:00", std::nullopt},
      {"31-12-2030 20:60:00", std::nullopt},
      {"3a-12-2030 20:00:00", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(PushNotifications::ParseNotificationDate(c.text), c.parsed) << c.text;
}

TEST(NotificationDate, FormatsWithLeadingZeros) {
  // The struct starts with the year, the text with the day.
  EXPECT_EQ(PushNotifications::FormatNotificationDate({2031, 2, 1, 7, 5, 9, 0}), "01-02-2031 07:05:09");
}

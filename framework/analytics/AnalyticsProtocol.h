#pragma once
// The pieces of an analytics request that need no session: the start body from the
// device's facts, build numbers, device tiers, platform names, status names and paths.

#include <optional>
#include <string>
#include <string_view>

#include "framework/analytics/AnalyticsModels.h"
#include "platform/device/DeviceInfo.h"

namespace Ombrel::Analytics {

// "(x, y, z)" with two decimals each and always a decimal point.
std::string PositionToString(float x, float y, float z);

// The first eight characters of a build id read as a signed 32-bit hexadecimal number,
// then its remainder by 1000 (toward zero). None when the id is too short or not hex.
std::optional<int> BuildNumber(std::string_view buildId);

std::string DetermineDeviceTier(int systemMemoryMb, int processorCount);
std::string GetPlatformString(engine::RuntimePlatform platform);
// SHA-256 of the UTF-8 bytes, as 64 lower-case hex digits.
std::string HashDeviceId(std::string_view id);

// The status's name ("NotFound"), or its number when it has none.
std::string StatusName(int status);

// A session id as one path segment: everything but unreserved characters is
// percent-encoded, so that an id from the server cannot change the address.
std::string EncodePathSegment(std::string_view text);

struct StartBodyOptions {
  bool hashDeviceId = false;
  bool sendDeviceId = true;
};

// The start request's body. `buildWarning` receives a message when the build id cannot
// be read; the build number is then 0.
Models::StartSessionDto BuildStartSessionDto(const engine::DeviceFacts& facts, const std::string& country,
                                             const StartBodyOptions& options, std::string* buildWarning);

}  // namespace Ombrel::Analytics

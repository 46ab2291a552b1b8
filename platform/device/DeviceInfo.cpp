/*
 * Collects machine facts from Linux system files and uname, trying a second source where the first
 * yields nothing. ReadMachine() builds a fresh set each time, while Current() holds the run's
 * single copy, filled on first use. Facts() hands that copy out for editing, so a changed platform
 * also changes what IsMobilePlatform() answers.
 */
#include "platform/device/DeviceInfo.h"

#include <sys/utsname.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <thread>

#ifndef OMBREL_APP_VERSION
#define OMBREL_APP_VERSION ""
#endif
#ifndef OMBREL_BUILD_GUID
#define OMBREL_BUILD_GUID ""
#endif

namespace engine {
namespace {

std::string Trim(std::string s) {
  auto notSpace = [](unsigned char c) { return c != ' ' && c != '\t' && c != '\n' && c != '\r'; };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
  // base() of the reverse iterator is one past the last kept character. Text of nothing but
  // whitespace is already empty here.
  s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
  return s;
}

// A file that can't be opened gives an empty string, which ReadMachine() takes as the cue for its
// next source.
std::string ReadFirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  if (in) std::getline(in, line);
  return Trim(line);
}

// The value after "key:" on the first line of a "key : value" file that starts with key.
std::string FindField(const char* path, std::string_view key) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, key.size(), key) != 0) continue;
    auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    // The prefix test alone would let the key "model" match a "model name" line, so the whole
    // trimmed name must be equal.
    if (Trim(line.substr(0, colon)) != key) continue;
    return Trim(line.substr(colon + 1));
  }
  return {};
}

// Parsing stops at the first non-digit: "16384 kB" gives 16384 and "2400.12" gives 2400. Text with
// no leading number, or one too large, gives 0.
long long LeadingNumber(const std::string& text) {
  long long value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, value);
  (void)ptr;
  return ec == std::errc() ? value : 0;
}

std::string OsRelease() {
  std::ifstream in("/etc/os-release");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("PRETTY_NAME=", 0) == 0) {
      // 12 is the length of "PRETTY_NAME=".
      std::string value = line.substr(12);
      value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
      return value;
    }
  }
  return {};
}

DeviceFacts& Current() {
  static DeviceFacts facts = Device::ReadMachine();
  return facts;
}

}  // namespace

namespace Device {

DeviceFacts ReadMachine() {
  DeviceFacts f;
  f.deviceUniqueIdentifier = ReadFirstLine("/etc/machine-id");
  if (f.deviceUniqueIdentifier.empty()) f.deviceUniqueIdentifier = ReadFirstLine("/var/lib/dbus/machine-id");

  utsname uts{};
  const bool haveUts = uname(&uts) == 0;
  f.deviceModel = ReadFirstLine("/sys/class/dmi/id/product_name");
  if (f.deviceModel.empty() && haveUts) f.deviceModel = uts.machine;

  std::string distro = OsRelease();
  if (haveUts) {
    f.operatingSystem = std::string(uts.sysname) + " " + uts.release;
    if (!distro.empty()) f.operatingSystem += " " + distro;
  } else {
    f.operatingSystem = distro;
  }

  f.processorType = FindField("/proc/cpuinfo", "model name");
  if (f.processorType.empty() && haveUts) f.processorType = uts.machine;
  // The standard library may return 0 here when the count can't be determined.
  f.processorCount = static_cast<int>(std::thread::hardware_concurrency());

  long long khz = LeadingNumber(ReadFirstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"));
  if (khz > 0) {
    // The kernel file is in kHz: 3600000 becomes 3600 MHz. The fallback below is in MHz already
    // and loses its decimals.
    f.processorFrequency = static_cast<int>(khz / 1000);
  } else {
    f.processorFrequency = static_cast<int>(LeadingNumber(FindField("/proc/cpuinfo", "cpu MHz")));
  }

  long long memKb = LeadingNumber(FindField("/proc/meminfo", "MemTotal"));
  // MemTotal is in kB, so 16384000 becomes 16000; a missing field leaves 0.
  f.systemMemorySize = static_cast<int>(memKb / 1024);

  // A headless run has no graphics device.
  f.graphicsDeviceName = "Null Device";
  // No screen on this machine: a common phone's.
  f.screenWidth = 1080;
  f.screenHeight = 1920;
  f.screenDpi = 420.0f;

  f.appVersion = OMBREL_APP_VERSION;
  f.buildGUID = OMBREL_BUILD_GUID;
  f.platform = RuntimePlatform::LinuxPlayer;
  return f;
}

DeviceFacts& Facts() { return Current(); }

// Assigns into the existing object, so references obtained from Facts() stay valid and show the
// new values.
void ResetFacts() { Current() = ReadMachine(); }

bool IsMobilePlatform() {
  auto p = Current().platform;
  return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

}  // namespace Device
}  // namespace engine

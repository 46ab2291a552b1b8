#pragma once
// Request and answer records of the analytics session protocol, and their JSON forms.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace Ombrel::Analytics::Models {

using Json = nlohmann::ordered_json;

// Values of an event's data map: texts or 32-bit integers.
using EventValue = std::variant<std::string, std::int32_t>;
// Kept in the order the caller gave.
using EventData = std::vector<std::pair<std::string, EventValue>>;

struct App {
  std::string version;
  std::int32_t build = 0;
  std::string platform;
};

struct Screen {
  std::int32_t w = 0;
  std::int32_t h = 0;
  std::int32_t dpi = 0;
};

struct Device {
  std::string id;
  std::string model;
  std::string os;
  std::string cpu;
  std::int32_t cpuCores = 0;
  std::int32_t cpuFreqMhz = 0;
  std::string gpu;
  std::int32_t ram = 0;
  Screen screen;
};

struct Geo {
  std::string country;
};

struct StartSessionDto {
  App app;
  Device device;
  Geo geo;
  std::map<std::string, std::string> props;
};

struct Event {
  std::string type;
  std::optional<EventData> data;
};

struct EndSessionDto {
  std::string reason;
};

struct StartSessionResponseDto {
  std::optional<std::string> id;
  std::optional<std::string> startedAt;
};

struct IpInfoResponse {
  std::string Country;
};

Json ToJson(const StartSessionDto& dto);
Json ToJson(const Event& dto);
Json ToJson(const EndSessionDto& dto);

// Compact JSON text; throws nlohmann::json::exception for texts that are not UTF-8.
std::string Serialize(const Json& json);

// Readers match member names without regard to case and ignore unknown members. They
// throw std::runtime_error when the text is not a JSON object or a known member has
// the wrong type.
StartSessionResponseDto ParseStartSessionResponse(const std::string& text);
IpInfoResponse ParseIpInfoResponse(const std::string& text);

}  // namespace Ombrel::Analytics::Models

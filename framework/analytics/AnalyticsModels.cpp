#include "framework/analytics/AnalyticsModels.h"

#include "platform/JsonRead.h"

#include <stdexcept>

namespace Ombrel::Analytics::Models {
namespace {

bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto la = static_cast<unsigned char>(a[i]);
    auto lb = static_cast<unsigned char>(b[i]);
    if (la >= 'A' && la <= 'Z') la = static_cast<unsigned char>(la - 'A' + 'a');
    if (lb >= 'A' && lb <= 'Z') lb = static_cast<unsigned char>(lb - 'A' + 'a');
    if (la != lb) return false;
  }
  return true;
}

Json ParseObject(const std::string& text, const char* record) {
  Json json = engine::ReadJsonOrDiscarded(text);
  if (json.is_discarded()) throw std::runtime_error(std::string(record) + ": the answer is not JSON");
  if (!json.is_object()) throw std::runtime_error(std::string(record) + ": the answer is not a JSON object");
  return json;
}

// The first member whose name matches `name` without case, or null.
const Json* Member(const Json& object, const std::string& name) {
  for (auto it = object.begin(); it != object.end(); ++it)
    if (SameNoCase(it.key(), name)) return &it.value();
  return nullptr;
}

std::optional<std::string> OptionalText(const Json& object, const std::string& name, const char* record) {
  const Json* value = Member(object, name);
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (!value->is_string()) throw std::runtime_error(std::string(record) + ": member '" + name + "' is not a text");
  return value->get<std::string>();
}

}  // namespace

Json ToJson(const StartSessionDto& dto) {
  Json props = Json::object();
  for (auto& [k, v] : dto.props) props[k] = v;
  return Json{
      {"app", {{"version", dto.app.version}, {"build", dto.app.build}, {"platform", dto.app.platform}}},
      {"device",
       {{"id", dto.device.id},
        {"model", dto.device.model},
        {"os", dto.device.os},
        {"cpu", dto.device.cpu},
        {"cpuCores", dto.device.cpuCores},
        {"cpuFreqMhz", dto.device.cpuFreqMhz},
        {"gpu", dto.device.gpu},
        {"ram", dto.device.ram},
        {"screen", {{"w", dto.device.screen.w}, {"h", dto.device.screen.h}, {"dpi", dto.device.screen.dpi}}}}},
      {"geo", {{"country", dto.geo.country}}},
      {"props", props},
  };
}

Json ToJson(const Event& dto) {
  Json json = Json::object();
  json["type"] = dto.type;
  if (!dto.data) {
    json["data"] = nullptr;
    return json;
  }
  Json data = Json::object();
  for (auto& member : *dto.data) {
    const auto& key = member.first;  // a named reference: clang 14 cannot capture a structured binding
    std::visit([&](const auto& v) { data[key] = v; }, member.second);
  }
  json["data"] = std::move(data);
  return json;
}

Json ToJson(const EndSessionDto& dto) { return Json{{"reason", dto.reason}}; }

std::string Serialize(const Json& json) { return json.dump(); }

StartSessionResponseDto ParseStartSessionResponse(const std::string& text) {
  Json json = ParseObject(text, "StartSessionResponseDto");
  StartSessionResponseDto dto;
  dto.id = OptionalText(json, "id", "StartSessionResponseDto");
  dto.startedAt = OptionalText(json, "startedAt", "StartSessionResponseDto");
  return dto;
}

IpInfoResponse ParseIpInfoResponse(const std::string& text) {
  Json json = ParseObject(text, "IpInfoResponse");
  IpInfoResponse dto;
  dto.Country = OptionalText(json, "country", "IpInfoResponse").value_or("");
  return dto;
}

}  // namespace Ombrel::Analytics::Models

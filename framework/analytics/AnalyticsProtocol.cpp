#include "framework/analytics/AnalyticsProtocol.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "platform/http/HttpClient.h"
#include "platform/http/Sha256.h"

namespace Ombrel::Analytics {

std::string PositionToString(float x, float y, float z) {
  // fmt formats without the C locale, so the separator is always '.'.
  return fmt::format("({:.2f}, {:.2f}, {:.2f})", x, y, z);
}

std::optional<int> BuildNumber(std::string_view buildId) {
  if (buildId.size() < 8) return std::nullopt;
  std::string_view head = buildId.substr(0, 8);
  std::uint32_t bits = 0;
  auto [ptr, ec] = std::from_chars(head.data(), head.data() + head.size(), bits, 16);
  if (ec != std::errc() || ptr != head.data() + head.size()) return std::nullopt;
  auto value = static_cast<std::int32_t>(bits);
  return static_cast<int>(value % 1000);
}

std::string DetermineDeviceTier(int systemMemoryMb, int processorCount) {
  if (processorCount >= 8 && systemMemoryMb >= 8192) return "high";
  if (processorCount >= 4 && systemMemoryMb >= 4096) return "mid";
  return "low";
}

std::string GetPlatformString(engine::RuntimePlatform platform) {
  switch (platform) {
    case engine::RuntimePlatform::OSXPlayer: return "mac";
    case engine::RuntimePlatform::WindowsPlayer: return "pc";
    case engine::RuntimePlatform::IPhonePlayer: return "ios";
    case engine::RuntimePlatform::Android: return "android";
    case engine::RuntimePlatform::WebGLPlayer: return "web";
    case engine::RuntimePlatform::LinuxPlayer: break;
  }
  return "unknown";
}

std::string HashDeviceId(std::string_view id) { return engine::http::Sha256Hex(id); }

std::string StatusName(int status) {
  switch (status) {
    case 100: return "Continue";
    case 101: return "SwitchingProtocols";
    case 102: return "Processing";
    case 103: return "EarlyHints";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "NonAuthoritativeInformation";
    case 204: return "NoContent";
    case 205: return "ResetContent";
    case 206: return "PartialContent";
    case 207: return "MultiStatus";
    case 208: return "AlreadyReported";
    case 226: return "IMUsed";
    case 300: return "MultipleChoices";
    case 301: return "MovedPermanently";
    case 302: return "Found";
    case 303: return "SeeOther";
    case 304: return "NotModified";
    case 305: return "UseProxy";
    case 306: return "Unused";
    case 307: return "TemporaryRedirect";
    case 308: return "PermanentRedirect";
    case 400: return "BadRequest";
    case 401: return "Unauthorized";
    case 402: return "PaymentRequired";
    case 403: return "Forbidden";
    case 404: return "NotFound";
    case 405: return "MethodNotAllowed";
    case 406: return "NotAcceptable";
    case 407: return "ProxyAuthenticationRequired";
    case 408: return "RequestTimeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "LengthRequired";
    case 412: return "PreconditionFailed";
    case 413: return "RequestEntityTooLarge";
    case 414: return "RequestUriTooLong";
    case 415: return "UnsupportedMediaType";
    case 416: return "RequestedRangeNotSatisfiable";
    case 417: return "ExpectationFailed";
    case 421: return "MisdirectedRequest";
    case 422: return "UnprocessableEntity";
    case 423: return "Locked";
    case 424: return "FailedDependency";
    case 426: return "UpgradeRequired";
    case 428: return "PreconditionRequired";
    case 429: return "TooManyRequests";
    case 431: return "RequestHeaderFieldsTooLarge";
    case 451: return "UnavailableForLegalReasons";
    case 500: return "InternalServerError";
    case 501: return "NotImplemented";
    case 502: return "BadGateway";
    case 503: return "ServiceUnavailable";
    case 504: return "GatewayTimeout";
    case 505: return "HttpVersionNotSupported";
    case 506: return "VariantAlsoNegotiates";
    case 507: return "InsufficientStorage";
    case 508: return "LoopDetected";
    case 510: return "NotExtended";
    case 511: return "NetworkAuthenticationRequired";
    default: return std::to_string(status);
  }
}

std::string EncodePathSegment(std::string_view text) {
  std::string out = engine::http::PercentEncode(text);
  // "." and ".." are unreserved but would still climb the path.
  if (out == "." || out == "..") {
    std::string dots;
    for (std::size_t i = 0; i < out.size(); ++i) dots += "%2E";
    return dots;
  }
  return out;
}

Models::StartSessionDto BuildStartSessionDto(const engine::DeviceFacts& facts, const std::string& country,
                                             const StartBodyOptions& options, std::string* buildWarning) {
  Models::StartSessionDto dto;
  dto.app.version = facts.appVersion;
  if (auto build = BuildNumber(facts.buildGUID)) {
    dto.app.build = *build;
  } else {
    dto.app.build = 0;
    if (buildWarning)
      *buildWarning = fmt::format("Build id '{}' cannot be read as a build number; sending build 0", facts.buildGUID);
  }
  dto.app.platform = GetPlatformString(facts.platform);

  if (!options.sendDeviceId) dto.device.id = "anonymous";
  else if (options.hashDeviceId) dto.device.id = HashDeviceId(facts.deviceUniqueIdentifier);
  else dto.device.id = facts.deviceUniqueIdentifier;
  dto.device.model = facts.deviceModel;
  dto.device.os = facts.operatingSystem;
  dto.device.cpu = facts.processorType;
  dto.device.cpuCores = facts.processorCount;
  dto.device.cpuFreqMhz = facts.processorFrequency > 0 ? facts.processorFrequency : 0;
  dto.device.gpu = facts.graphicsDeviceName;
  dto.device.ram = facts.systemMemorySize;
  dto.device.screen.w = facts.screenWidth;
  dto.device.screen.h = facts.screenHeight;
  dto.device.screen.dpi = static_cast<int>(std::trunc(facts.screenDpi));

  dto.geo.country = country;
  dto.props["deviceTier"] = DetermineDeviceTier(facts.systemMemorySize, facts.processorCount);
  return dto;
}

}  // namespace Ombrel::Analytics

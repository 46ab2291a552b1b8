/*
 * Paints a radar disc and animates its pulses from a shared look record. The setters write into
 * that record or the cone heading, raise an event where one exists and mark the control for
 * repaint where needed. The scheduler runs UpdatePulses, which starts bursts and grows the pulses;
 * OnGenerateVisualContent later reads the same list and record to draw them. RadarElementTraits
 * fills a fresh record from markup and hands it over through ApplyConfiguration.
 */
#include "worldmap/RadarElement.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/Time.h"
#include "platform/ui/Painter2D.h"

namespace OmbrelMap {

using namespace engine::UIElements;

namespace {

constexpr float kEpsilon = 0.00001f;
constexpr int kMaxInnerCircles = 10;
constexpr int kMaxPulsesPerBurst = 5;

glm::vec2 Normalised(glm::vec2 v) {
  float len = std::sqrt(v.x * v.x + v.y * v.y);
  return len > kEpsilon ? v / len : glm::vec2(0.0f);
}

}  // namespace

RadarElement::RadarElement() : config(RadarConfiguration::Default()) {
  // Painting and the scheduled tick both call back into this object, so its pulse list and record
  // are the only link between them.
  generateVisualContent += [this](MeshGenerationContext& ctx) { OnGenerateVisualContent(ctx); };
  style().width = Length::Auto();
  style().height = Length::Auto();
  style().minWidth = Length(50);
  style().minHeight = Length(50);
  style().flexGrow = 1.0f;
  RegisterCallback<ClickEvent>([this](ClickEvent&) { OnRadarClicked.Invoke(); });
  RegisterCallback<PointerEnterEvent>([this](PointerEnterEvent&) { OnRadarHovered.Invoke(); });
  RegisterCallback<PointerLeaveEvent>([this](PointerLeaveEvent&) { OnRadarUnhovered.Invoke(); });
  RegisterCallback<PointerMoveEvent>([this](PointerMoveEvent& e) { OnRadarPointerMoved.Invoke(e.localPosition); });
  schedule().Execute([this] { UpdatePulses(); })->Every(kPulseTickMs);
}

void RadarElement::ApplyConfiguration(std::shared_ptr<RadarConfiguration> record) {
  if (!record) record = RadarConfiguration::Default();
  // Compared before the move replaces the old record. Passing the record already held finds no
  // difference, so only OnConfigurationChanged is raised.
  bool frequencyChanged =
      record->pulseDelay != config->pulseDelay || record->simultaneousPulses != config->simultaneousPulses;
  bool speedChanged = record->pulseSpeed != config->pulseSpeed;
  config = std::move(record);
  if (frequencyChanged) OnPulseFrequencyChanged.Invoke(config->PulseFrequency());
  if (speedChanged) OnPulseSpeedChanged.Invoke(config->pulseSpeed);
  OnConfigurationChanged.Invoke(config);
  MarkDirtyRepaint();
}

void RadarElement::SetConeDirection(glm::vec2 direction) {
  glm::vec2 d = Normalised(direction);
  // An infinite component divides to NaN, which would stay in the heading and spoil later
  // comparisons, so it is dropped here.
  if (!std::isfinite(d.x) || !std::isfinite(d.y)) return;
  glm::vec2 delta = d - coneDirection;
  // Changes this small are ignored, which spares listeners and the painter when the same heading
  // is set repeatedly.
  if (std::sqrt(delta.x * delta.x + delta.y * delta.y) <= 0.001f) return;
  coneDirection = d;
  OnConeDirectionChanged.Invoke(d);
  MarkDirtyRepaint();
}

void RadarElement::SetConeDirectionFromAngle(float a) {
  float r = a * 3.14159265f / 180.0f;
  // The sine is negated because the heading's y points up while screen angles run clockwise: 90
  // degrees gives (0, -1), the bottom of the disc.
  SetConeDirection({std::cos(r), -std::sin(r)});
}

void RadarElement::SetConeAmplitude(float degrees) {
  // Written into the shared record, so whoever applied it sees the new value too.
  config->coneAmplitude = std::clamp(degrees, 0.0f, 360.0f);
  MarkDirtyRepaint();
}

void RadarElement::SetConeColor(engine::Color colour) {
  config->coneColor = colour;
  MarkDirtyRepaint();
}

void RadarElement::SetPulseFrequency(float f) {
  // The floor of 0.1 avoids division by zero and limits the delay to 10 seconds; a frequency of
  // 0.5 gives a delay of 2 seconds.
  float d = 1.0f / std::max(f, 0.1f);
  if (std::abs(config->pulseDelay - d) > 0.001f) {
    config->pulseDelay = d;
    OnPulseFrequencyChanged.Invoke(f);
    MarkDirtyRepaint();
  }
}

void RadarElement::SetPulseSpeed(float s) {
  // At speed 0 UpdatePulses starts no new bursts, and pulses already growing stop where they are.
  s = std::max(s, 0.0f);
  if (std::abs(config->pulseSpeed - s) > 0.001f) {
    config->pulseSpeed = s;
    OnPulseSpeedChanged.Invoke(s);
  }
}

void RadarElement::SetSimultaneousPulses(int n) {
  config->simultaneousPulses = std::clamp(n, 1, kMaxPulsesPerBurst);
  OnPulseFrequencyChanged.Invoke(config->PulseFrequency());
}

void RadarElement::PointConeToPosition(glm::vec2 target, glm::vec2 centre) {
  glm::vec2 d = target - centre;
  float len = std::sqrt(d.x * d.x + d.y * d.y);
  SetConeDirection(len > kEpsilon ? d / len : glm::vec2(0.0f));
}

// The factor is 180 / pi. The starting heading (0, 1) gives -90 degrees, the top of the disc.
float RadarElement::GetConeAngleInDegrees() const { return std::atan2(-coneDirection.y, coneDirection.x) * 57.29578f; }

void RadarElement::CreatePulseBurst(float now) {
  // Clamped again because the record is shared and can be changed without going through the
  // setter.
  int count = std::clamp(config->simultaneousPulses, 1, kMaxPulsesPerBurst);
  if (activePulses.size() + static_cast<std::size_t>(count) > kMaxActivePulses) return;
  // Start times are staggered by pulseSpacing: three pulses at the default 0.3 begin at now, now +
  // 0.3 and now + 0.6.
  for (int i = 0; i < count; ++i) activePulses.emplace_back(now + config->pulseSpacing * static_cast<float>(i), i);
}

void RadarElement::UpdatePulses() { UpdatePulses(engine::Time::time()); }

void RadarElement::UpdatePulses(float now) {
  if (!config->enablePulse) return;
  // Time advances by a fixed step per call, whatever the real interval; the clock value only
  // decides when a pulse may start. With a delay of 1, the burst comes on tick 63, at 1.008.
  timeSinceLastPulse += kPulseTick;
  if (timeSinceLastPulse >= config->pulseDelay) {
    // A pulse that cannot grow would never reach the rim and leave the list.
    if (config->pulseSpeed > 0.0f) CreatePulseBurst(now);
    timeSinceLastPulse = 0.0f;
  }
  // Runs backwards so that an erase does not shift pulses still to be visited.
  for (std::size_t i = activePulses.size(); i-- > 0;) {
    auto& p = activePulses[i];
    if (p.startTime > now) continue;
    // At the default speed of 2 a pulse grows by 0.032 a tick and is dropped on its 32nd, when it
    // would reach 1.024.
    float r = p.radius + config->pulseSpeed * kPulseTick;
    if (r >= 1.0f) activePulses.erase(activePulses.begin() + static_cast<std::ptrdiff_t>(i));
    else p.radius = r;
  }
  MarkDirtyRepaint();
}

void RadarElement::OnGenerateVisualContent(MeshGenerationContext& ctx) {
  Rect content = contentRect();
  float w = content.width, h = content.height;
  float size = std::min(w, h);
  radarSize = size;
  // The comparison is written this way round so that a NaN size is refused as well as an empty
  // one.
  if (!(size > 0.0f)) return;
  const RadarConfiguration& c = *config;
  float R = size / 2.0f;
  glm::vec2 centre{w / 2.0f, h / 2.0f};
  Painter2D& painter = ctx.painter2D();
  painter.lineWidth = 1.0f;
  painter.lineCap = LineCap::Round;
  painter.lineJoin = LineJoin::Round;

  // Disc.
  painter.fillColor = c.radarColor;
  painter.BeginPath();
  painter.Arc(centre, R, 0.0f, 360.0f);
  painter.Fill(FillRule::NonZero);

  // Outer circle and rings.
  painter.strokeColor = c.borderColor;
  painter.lineWidth = c.borderWidth;
  painter.fillColor = engine::Color::clear();
  painter.BeginPath();
  painter.Arc(centre, R, 0.0f, 360.0f);
  painter.Stroke();
  int rings = std::clamp(c.innerCircleCount, 0, kMaxInnerCircles);
  for (int i = 1; i <= rings; ++i) {
    // Rings shrink inward by circleOffset: 0.2 gives 0.8, 0.6 and 0.4 of the radius. At 0.25 a
    // fourth ring would have radius 0, so the loop ends there.
    float f = 1.0f - c.circleOffset * static_cast<float>(i);
    if (f <= 0.0f) break;
    painter.BeginPath();
    painter.Arc(centre, f * R, 0.0f, 360.0f);
    painter.Stroke();
  }

  // Cone.
  if (c.showCone && c.coneAmplitude > 0.0f) {
    glm::vec2 d = Normalised(coneDirection);
    // Same conversion as GetConeAngleInDegrees. Heading (0, 1) with amplitude 45 fills from -112.5
    // to -67.5 degrees, a wedge centred on the top.
    float angle = std::atan2(-d.y, d.x) * 57.29578f;
    float half = std::min(c.coneAmplitude, 360.0f) / 2.0f;
    painter.fillColor = c.coneColor;
    painter.BeginPath();
    painter.MoveTo(centre);
    painter.Arc(centre, R, angle - half, angle + half, ArcDirection::Clockwise);
    painter.LineTo(centre);
    painter.Fill(FillRule::NonZero);
  }

  // Pulses.
  if (c.enablePulse) {
    for (const auto& p : activePulses) {
      float r = p.radius;
      // Pulses waiting for their start time still have radius 0 and are not drawn.
      if (!(r > 0.0f)) continue;
      // The line thickens from 0.5 at the centre to pulseWidth at half radius, without a jump:
      // with width 4, r = 0.25 gives 0.5 * 3.5 + 0.5 = 2.25.
      float width = r > 0.5f ? c.pulseWidth : std::clamp(2.0f * r, 0.0f, 1.0f) * (c.pulseWidth - 0.5f) + 0.5f;
      float fade = std::clamp(1.0f - 0.2f * static_cast<float>(p.pulseIndex), 0.0f, 1.0f);
      engine::Color colour = c.pulseColor;
      // Later pulses of a burst are fainter, and each one fades toward the rim: index 1 at r =
      // 0.25 gives 0.8 * 0.75 = 0.6 of the pulse colour's alpha.
      colour.a = fade * (1.0f - r) * c.pulseColor.a;
      painter.strokeColor = colour;
      painter.lineWidth = width;
      painter.BeginPath();
      painter.Arc(centre, r * R, 0.0f, 360.0f);
      painter.Stroke();
    }
  }
}

// ---- markup ----

void RadarElementTraits::Init(VisualElement& ve, const UxmlAttributeBag& bag, const CreationContext& cc) {
  UxmlTraits::Init(ve, bag, cc);
  // The cast relies on these traits being registered only together with RadarElement, as
  // RegisterFactory does.
  auto& radar = static_cast<RadarElement&>(ve);
  // Starting from defaults matters for pulseSpacing, which no attribute sets.
  auto record = RadarConfiguration::Default();
  const RadarConfiguration defaults;
  // A value that is not a finite number keeps its default.
  auto real = [&](const char* name, float fallback) {
    float v = UxmlFloatAttributeDescription{name, fallback}.GetValueFromBag(bag, cc);
    if (std::isfinite(v)) return v;
    cc.Warn(std::string("attribute \"") + name + "\": not a finite number; using its default");
    return fallback;
  };
  // Out-of-range counts are corrected with a warning and the load goes on: an inner-circle-count
  // of 25 becomes 10.
  auto ranged = [&](const char* name, int value, int lo, int hi) {
    int v = std::clamp(value, lo, hi);
    if (v != value)
      cc.Warn(std::string("attribute \"") + name + "\": " + std::to_string(value) + " is outside " + std::to_string(lo) +
              ".." + std::to_string(hi) + "; using " + std::to_string(v));
    return v;
  };
  record->radarColor = UxmlColorAttributeDescription{"radar-color", defaults.radarColor}.GetValueFromBag(bag, cc);
  record->borderColor = UxmlColorAttributeDescription{"border-color", defaults.borderColor}.GetValueFromBag(bag, cc);
  record->innerCircleCount =
      ranged("inner-circle-count",
             UxmlIntAttributeDescription{"inner-circle-count", defaults.innerCircleCount}.GetValueFromBag(bag, cc), 0,
             kMaxInnerCircles);
  record->circleOffset = real("circle-offset", defaults.circleOffset);
  // Negative widths are raised to 0 without a warning.
  record->borderWidth = std::max(0.0f, real("border-width", defaults.borderWidth));
  record->pulseColor = UxmlColorAttributeDescription{"pulse-color", defaults.pulseColor}.GetValueFromBag(bag, cc);
  record->pulseWidth = std::max(0.0f, real("pulse-width", defaults.pulseWidth));
  record->pulseSpeed = real("pulse-speed", defaults.pulseSpeed);
  record->pulseDelay = real("pulse-delay", defaults.pulseDelay);
  record->simultaneousPulses =
      ranged("simultaneous-pulses",
             UxmlIntAttributeDescription{"simultaneous-pulses", defaults.simultaneousPulses}.GetValueFromBag(bag, cc), 1,
             kMaxPulsesPerBurst);
  record->enablePulse = UxmlBoolAttributeDescription{"enable-pulse", defaults.enablePulse}.GetValueFromBag(bag, cc);
  record->coneColor = UxmlColorAttributeDescription{"cone-color", defaults.coneColor}.GetValueFromBag(bag, cc);
  record->coneAmplitude = std::clamp(real("cone-amplitude", defaults.coneAmplitude), 0.0f, 360.0f);
  record->showCone = UxmlBoolAttributeDescription{"show-cone", defaults.showCone}.GetValueFromBag(bag, cc);
  // Applied once, after the record is complete, so listeners see no half-filled look.
  radar.ApplyConfiguration(record);
}

void RadarElement::RegisterFactory() {
  static std::once_flag once;
  // Repeated or concurrent calls register the names a single time. Both names lead to the same
  // element, so markup may use the plain or the qualified one.
  std::call_once(once, [] {
    auto& registry = UxmlFactoryRegistry::Instance();
    registry.Register<RadarElement, RadarElementTraits>("RadarElement");
    registry.Register<RadarElement, RadarElementTraits>("OmbrelMap.RadarElement");
  });
}

}  // namespace OmbrelMap

/*
 * Follows a set of transforms around a centre and drives a radar control from the nearest one in
 * range. UpdateRadar is the main path: it measures the targets, chooses the primary, feeds that
 * distance through the settings' curves to the control and turns the cone a step toward the
 * bearing. Initialize must supply the centre first, since UpdateRadar does nothing without it. The
 * settings record is shared with the caller and corrected in place, and smoothedDirection carries
 * the cone's heading from one update to the next.
 */
#include "worldmap/Radar.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/GameObject.h"
#include "platform/Time.h"

namespace OmbrelMap {

namespace {

constexpr float kEpsilon = 0.00001f;

// A vector too short to give a direction becomes zero instead of being divided by almost nothing;
// a NaN length fails the comparison and gives zero too.
glm::vec2 Normalised(glm::vec2 v) {
  float len = glm::length(v);
  return len > kEpsilon ? v / len : glm::vec2(0.0f);
}

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// ---- curves ----

float RadarCurve::Evaluate(float t) const {
  if (keys.empty()) return 0.0f;
  if (t <= keys.front().x) return keys.front().y;
  // Keys must ascend in x, because the first key at or beyond t ends the segment. With keys (0, 1)
  // and (1, 4), t = 0.5 gives 1 + 3 * 0.5 = 2.5.
  for (std::size_t i = 1; i < keys.size(); ++i)
    if (t <= keys[i].x) {
      float span = keys[i].x - keys[i - 1].x;
      float u = span > 0 ? (t - keys[i - 1].x) / span : 1.0f;
      return keys[i - 1].y + (keys[i].y - keys[i - 1].y) * u;
    }
  return keys.back().y;
}

engine::Color RadarGradient::Evaluate(float t) const {
  // An empty key list leaves its part at white or full opacity.
  glm::vec3 c(1.0f);
  float a = 1.0f;
  auto blend = [t](const auto& keys, auto get) {
    using V = decltype(get(keys.front()));
    if (t <= keys.front().time) return get(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i)
      if (t <= keys[i].time) {
        float span = keys[i].time - keys[i - 1].time;
        float u = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
        // The cast gives this return the same type as the other two, which the lambda's deduced
        // return type requires.
        return V(get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * u);
      }
    return get(keys.back());
  };
  if (!colorKeys.empty()) c = blend(colorKeys, [](const ColorKey& k) { return k.colour; });
  if (!alphaKeys.empty()) a = blend(alphaKeys, [](const AlphaKey& k) { return k.alpha; });
  return engine::Color{c.r, c.g, c.b, a};
}

// ---- handler ----

std::shared_ptr<RadarSettings> RadarHandler::Sane(std::shared_ptr<RadarSettings> s) {
  if (!s) return std::make_shared<RadarSettings>();
  // The range divides every distance: a range below 1 (0 included) is refused.
  if (!std::isfinite(s->maxRange) || s->maxRange < 1.0f) s->maxRange = RadarSettings{}.maxRange;
  // This edits the caller's own record: 0 becomes 1 and 25 becomes 10.
  s->maxTargets = std::clamp(s->maxTargets, 1, 10);
  return s;
}

RadarHandler::RadarHandler(RadarElement* element, std::shared_ptr<RadarSettings> s)
    : radarElement(element), settings(Sane(std::move(s))) {
  if (!element) throw std::invalid_argument("Value cannot be null. (Parameter 'element')");
  smoothedDirection = element->GetConeDirection();
}

void RadarHandler::Initialize(engine::Transform* center, engine::Transform* vision) {
  radarCenterTransform = center;
  visionDirectionTransform = vision ? vision : center;
  // Shows the full-range look until a primary is measured: t = 1, which the default curves turn
  // into amplitude 15, frequency 3 and speed 4.
  ApplyDistanceBasedSettings(settings->maxRange);
}

void RadarHandler::SetSettings(std::shared_ptr<RadarSettings> s) {
  settings = Sane(std::move(s));
  if (primaryTarget) ApplyDistanceBasedSettings(primaryTarget->distance);
}

void RadarHandler::AddTarget(engine::Transform* target, std::string id) {
  if (!target || disposed) return;
  if (id.empty()) id = std::to_string(target->GetInstanceID());
  // A known id is pointed at the new transform and raises no event.
  for (auto& t : trackedTargets)
    if (t->id == id) {
      t->transform = target;
      t->isActive = true;
      return;
    }
  auto t = std::make_shared<RadarTarget>();
  t->transform = target;
  t->id = id;
  t->lastUpdateTime = engine::Time::time();
  trackedTargets.push_back(t);
  OnTargetAcquired.Invoke(t.get());
  // New entries go to the back, so the front is the oldest: with maxTargets 3, a fourth target
  // pushes out the first.
  if (static_cast<int>(trackedTargets.size()) > settings->maxTargets) RemoveTarget(trackedTargets.front()->id);
}

void RadarHandler::RemoveTarget(const std::string& id) {
  auto it = std::find_if(trackedTargets.begin(), trackedTargets.end(), [&](const TargetPtr& t) { return t->id == id; });
  if (it == trackedTargets.end()) return;
  // This copy keeps the target alive past the erase, for the event and the comparison with the
  // primary.
  TargetPtr removed = *it;
  trackedTargets.erase(it);
  OnTargetLost.Invoke(removed.get());
  if (removed != primaryTarget) return;
  primaryTarget = NearestActive();
  if (primaryTarget) {
    OnPrimaryTargetChanged.Invoke(primaryTarget.get());
  } else {
    isTracking = false;
    OnTrackingStateChanged.Invoke(false);
  }
}

void RadarHandler::ClearAllTargets() {
  // Looping over a copy means a listener that adds or removes targets cannot invalidate the
  // iteration.
  auto targets = trackedTargets;
  for (auto& t : targets) OnTargetLost.Invoke(t.get());
  trackedTargets.clear();
  primaryTarget = nullptr;
  isTracking = false;
  OnTrackingStateChanged.Invoke(false);
}

void RadarHandler::UpdateRadar() {
  if (disposed || !radarCenterTransform) return;
  float now = engine::Time::time();
  if (now - lastTrackingUpdate < TRACKING_UPDATE_RATE) return;
  lastTrackingUpdate = now;
  // The refresh must come before the choice, because NearestActive only compares stored distances
  // and flags.
  RefreshTargets(now);
  ChoosePrimary();
  if (primaryTarget) {
    ApplyDistanceBasedSettings(primaryTarget->distance);
    UpdateConeDirection(CalculateTargetDirection());
  }
  OnTargetsUpdated.Invoke(trackedTargets);
}

void RadarHandler::RefreshTargets(float now) {
  glm::vec3 c = radarCenterTransform->position();
  // Runs backwards so that erasing entry i leaves the indices still to be visited unchanged.
  for (int i = static_cast<int>(trackedTargets.size()) - 1; i >= 0; --i) {
    TargetPtr t = trackedTargets[i];
    auto* tr = t->transform.Get();
    if (!tr) {
      trackedTargets.erase(trackedTargets.begin() + i);
      OnTargetLost.Invoke(t.get());
      continue;
    }
    glm::vec3 p = tr->position();
    if (!Finite(p) || !Finite(c)) {
      // A position that is not a number is no measure: the target sits this tick out.
      t->isActive = false;
      continue;
    }
    glm::vec3 d = p - c;
    t->distance = glm::length(d);
    // Distance is three-dimensional but direction lies on the ground plane: an offset of (3, 4, 0)
    // gives distance 5 and direction (1, 0).
    t->direction = Normalised({d.x, d.z});
    t->lastUpdateTime = now;
    t->isActive = !(t->distance > settings->maxRange);
  }
}

RadarHandler::TargetPtr RadarHandler::NearestActive() const {
  TargetPtr best;
  for (const auto& t : trackedTargets)
    if (t->isActive && (!best || t->distance < best->distance)) best = t;
  return best;
}

void RadarHandler::ChoosePrimary() {
  TargetPtr best = NearestActive();
  if (best != primaryTarget) {
    primaryTarget = best;
    OnPrimaryTargetChanged.Invoke(best.get());
    bool tracking = best != nullptr;
    // Switching from one target to another while tracking changes the primary only; the state
    // event is kept for a real change of the flag.
    if (tracking != isTracking) {
      isTracking = tracking;
      OnTrackingStateChanged.Invoke(tracking);
    }
  }
  if (primaryTarget) currentTargetDistance = primaryTarget->distance;
}

void RadarHandler::ApplyDistanceBasedSettings(float d) {
  // With the default range of 100, a distance of 50 gives t = 0.5: amplitude 67.5, frequency 1.75,
  // speed 2.5.
  float t = std::clamp(d / settings->maxRange, 0.0f, 1.0f);
  if (settings->autoAmplitude) radarElement->SetConeAmplitude(settings->amplitudeCurve.Evaluate(t));
  if (settings->autoFrequency) radarElement->SetPulseFrequency(settings->frequencyCurve.Evaluate(t));
  if (settings->autoSpeed) radarElement->SetPulseSpeed(settings->speedCurve.Evaluate(t));
  if (settings->autoColor) radarElement->SetConeColor(settings->colorGradient.Evaluate(t));
}

glm::vec2 RadarHandler::CalculateTargetDirection() const {
  if (!primaryTarget) return smoothedDirection;
  auto* tr = primaryTarget->transform.Get();
  auto* c = radarCenterTransform.Get();
  if (!tr || !c) return smoothedDirection;
  glm::vec3 v = tr->position() - c->position();
  float len = glm::length(v);
  v = len > kEpsilon ? v / len : glm::vec3(0.0f);
  // Uses the vision transform's axes, right as x and forward as y, so a target straight ahead
  // gives (0, 1) whichever way the viewer faces.
  if (auto* vision = visionDirectionTransform.Get())
    return Normalised({glm::dot(v, vision->right()), glm::dot(v, vision->forward())});
  return Normalised({v.x, v.z});
}

void RadarHandler::UpdateConeDirection(glm::vec2 bearing) {
  float lengths = glm::length(bearing) * glm::length(smoothedDirection);
  float angle = 0.0f;
  // A zero vector has no angle and counts as 0 degrees. The clamp keeps rounding from pushing the
  // cosine outside the domain of acos.
  if (lengths >= 1e-15f)
    angle = glm::degrees(std::acos(std::clamp(glm::dot(bearing, smoothedDirection) / lengths, -1.0f, 1.0f)));
  if (angle <= settings->deadZone) return;
  // k is the share of the gap closed in this step: speed 2 with a delta of 0.016 closes 3.2 %. The
  // cap at 1 prevents overshoot.
  float k = std::clamp(settings->trackSpeed * engine::Time::deltaTime(), 0.0f, 1.0f);
  smoothedDirection += (bearing - smoothedDirection) * k;
  radarElement->SetConeDirection(smoothedDirection);
}

// Bypasses the dead zone and the smoothing; a later update with a primary turns on from this
// heading.
void RadarHandler::SetManualDirection(glm::vec2 direction) {
  smoothedDirection = Normalised(direction);
  if (radarElement) radarElement->SetConeDirection(smoothedDirection);
}

void RadarHandler::SetManualDirectionFromAngle(float a) {
  float r = glm::radians(a);
  SetManualDirection({std::cos(r), std::sin(r)});
}

void RadarHandler::SetDetectionRange(float range) {
  if (!std::isfinite(range)) return;
  settings->maxRange = std::max(range, 1.0f);
  OnDetectionRangeChanged.Invoke(settings->maxRange);
  // Re-marks at once which targets are in range; the primary is chosen again at the next working
  // UpdateRadar.
  if (radarCenterTransform) RefreshTargets(engine::Time::time());
}

void RadarHandler::StartTracking() {
  if (isTracking || !primaryTarget) return;
  isTracking = true;
  OnTrackingStateChanged.Invoke(true);
}

void RadarHandler::StopTracking() {
  if (!isTracking) return;
  isTracking = false;
  OnTrackingStateChanged.Invoke(false);
}

std::vector<RadarHandler::TargetPtr> RadarHandler::GetActiveTargets() const {
  std::vector<TargetPtr> out;
  for (const auto& t : trackedTargets)
    if (t->isActive) out.push_back(t);
  return out;
}

glm::vec2 RadarHandler::WorldPositionToRadarDirection(glm::vec3 position) const {
  auto* c = radarCenterTransform.Get();
  if (!c) return {0.0f, 1.0f};
  glm::vec3 d = position - c->position();
  return Normalised({d.x, d.z});
}

glm::vec3 RadarHandler::RadarDirectionToWorldDirection(glm::vec2 direction) {
  glm::vec2 d = Normalised(direction);
  return {d.x, 0.0f, d.y};
}

void RadarHandler::Dispose() {
  // Lets the destructor follow an explicit call without effect. The settings record is kept, so
  // GetSettings still has something to return.
  if (disposed) return;
  OnTargetAcquired.Clear();
  OnTargetLost.Clear();
  OnPrimaryTargetChanged.Clear();
  OnDetectionRangeChanged.Clear();
  OnTrackingStateChanged.Clear();
  OnTargetsUpdated.Clear();
  trackedTargets.clear();
  primaryTarget = nullptr;
  radarElement = nullptr;
  radarCenterTransform = nullptr;
  visionDirectionTransform = nullptr;
  disposed = true;
}

}  // namespace OmbrelMap

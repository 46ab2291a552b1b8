/*
 * Declares the data the tracking works on and the handler that runs it. RadarSettings holds the
 * curves and gradient, evaluated at distance divided by maxRange, and RadarTarget holds what the
 * last refresh measured. A caller builds the handler on an existing control, calls Initialize with
 * a centre, adds targets and then calls UpdateRadar regularly; changes come back through the
 * events. Dispose ends its use, and the destructor calls it as well.
 */
#pragma once
// The radar's tracking: targets by id, and the handler that measures them, picks the nearest
// as primary and turns the control's cone toward it, sizing and colouring it by the distance.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "platform/render/Color.h"
#include "worldmap/RadarElement.h"

namespace OmbrelMap {

class RadarTarget {
 public:
  engine::Ref<engine::Transform> transform;
  float distance = 0.0f;
  glm::vec2 direction{0.0f};
  float lastUpdateTime = 0.0f;
  // Set by each refresh: true up to and including maxRange, false beyond it or when a position is
  // not finite. Only active targets can become primary.
  bool isActive = true;
  std::string id;
};

// A curve of two or more keys, linear between them and flat beyond.
struct RadarCurve {
  std::vector<glm::vec2> keys;
  float Evaluate(float t) const;
};

// Colour and alpha are keyed separately, and times must ascend within each list.
struct RadarGradient {
  struct ColorKey {
    float time;
    glm::vec3 colour;
  };
  struct AlphaKey {
    float time;
    float alpha;
  };
  std::vector<ColorKey> colorKeys;
  std::vector<AlphaKey> alphaKeys;
  engine::Color Evaluate(float t) const;
};

struct RadarSettings {
  float maxRange = 100.0f;
  float minRange = 10.0f;
  bool autoAmplitude = true;
  bool autoFrequency = true;
  bool autoSpeed = true;
  bool autoColor = true;
  // Keys are (distance / maxRange, value): the cone narrows from 120 degrees at the centre to 15
  // at the edge of the range.
  RadarCurve amplitudeCurve{{{0, 120}, {1, 15}}};
  RadarCurve frequencyCurve{{{0, 0.5f}, {1, 3}}};
  RadarCurve speedCurve{{{0, 1}, {1, 4}}};
  RadarGradient colorGradient{{{0, {1, 0, 0}}, {0.5f, {1, 0.92156863f, 0.015686275f}}, {1, {0, 1, 0}}},
                              {{0, 0.8f}, {1, 0.4f}}};
  float trackSpeed = 2.0f;
  // Degrees between bearing and cone up to which the cone holds still, so small movements do not
  // make it jitter.
  float deadZone = 5.0f;
  bool multiTarget = false;
  int maxTargets = 3;
  bool showAllCones = false;
};

class RadarHandler {
 public:
  // Seconds between two working UpdateRadar calls, so at most about 20 a second.
  static constexpr float TRACKING_UPDATE_RATE = 0.05f;
  using TargetPtr = std::shared_ptr<RadarTarget>;

  // Throws std::invalid_argument naming "element" without a control. A `maxRange` that is
  // not a finite number of at least 1 is refused: the default range is kept.
  RadarHandler(RadarElement* element, std::shared_ptr<RadarSettings> settings = nullptr);
  ~RadarHandler() { Dispose(); }

  engine::Event<RadarTarget*> OnTargetAcquired;
  engine::Event<RadarTarget*> OnTargetLost;
  engine::Event<RadarTarget*> OnPrimaryTargetChanged;
  engine::Event<float> OnDetectionRangeChanged;
  engine::Event<bool> OnTrackingStateChanged;
  // Passes the handler's live list by reference; a listener that wants to keep it must copy it.
  engine::Event<const std::vector<TargetPtr>&> OnTargetsUpdated;

  void Initialize(engine::Transform* center, engine::Transform* vision = nullptr);
  void SetSettings(std::shared_ptr<RadarSettings> settings);
  void AddTarget(engine::Transform* target, std::string id = {});
  void RemoveTarget(const std::string& id);
  void ClearAllTargets();
  int TargetCount() const { return static_cast<int>(trackedTargets.size()); }
  void UpdateRadar();
  void SetManualDirection(glm::vec2 direction);
  void SetManualDirectionFromAngle(float degrees);
  void SetDetectionRange(float range);
  void StartTracking();
  void StopTracking();
  // Null without a primary. The pointer does not keep the target alive, so do not hold it across
  // updates.
  RadarTarget* GetPrimaryTarget() const { return primaryTarget.get(); }
  bool IsTracking() const { return isTracking; }
  const RadarSettings& GetSettings() const { return *settings; }
  float GetCurrentTargetDistance() const { return currentTargetDistance; }
  glm::vec2 GetCurrentDirection() const { return smoothedDirection; }
  std::vector<TargetPtr> GetAllTargets() const { return trackedTargets; }
  std::vector<TargetPtr> GetActiveTargets() const;
  glm::vec2 WorldPositionToRadarDirection(glm::vec3 position) const;
  static glm::vec3 RadarDirectionToWorldDirection(glm::vec2 direction);
  void Dispose();

 private:
  void RefreshTargets(float now);
  TargetPtr NearestActive() const;
  void ChoosePrimary();
  void ApplyDistanceBasedSettings(float distance);
  glm::vec2 CalculateTargetDirection() const;
  void UpdateConeDirection(glm::vec2 bearing);
  static std::shared_ptr<RadarSettings> Sane(std::shared_ptr<RadarSettings> s);

  // Borrowed, not owned: the control must stay alive while the handler is in use. Dispose only
  // clears the pointer.
  RadarElement* radarElement;
  // Shared with the caller and never null, since Sane substitutes a default record.
  std::shared_ptr<RadarSettings> settings;
  bool disposed = false;
  engine::Ref<engine::Transform> radarCenterTransform;
  engine::Ref<engine::Transform> visionDirectionTransform;
  std::vector<TargetPtr> trackedTargets;
  TargetPtr primaryTarget;
  float lastTrackingUpdate = 0.0f;
  // The largest float until a primary is first measured; after the primary is lost, the last
  // measured distance stays.
  float currentTargetDistance = std::numeric_limits<float>::max();
  bool isTracking = false;
  glm::vec2 smoothedDirection{0.0f, 1.0f};
};

}  // namespace OmbrelMap

#pragma once
// The radar control: a disc with rings, a cone turned toward the radar direction and pulses
// of light growing from the centre in bursts, painted with the toolkit's 2-D painter. Its look
// is a RadarConfiguration record it shares with whoever applied it; markup declares it as
// <RadarElement> with one attribute per look value.

#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/Event.h"
#include "platform/render/Color.h"
#include "platform/ui/Markup.h"
#include "platform/ui/VisualElement.h"

namespace OmbrelMap {

struct RadarConfiguration {
  engine::Color radarColor{0.2f, 0.8f, 0.3f, 0.3f};
  engine::Color borderColor{0.2f, 0.8f, 0.3f, 0.8f};
  engine::Color pulseColor{0.2f, 0.8f, 0.3f, 1.0f};
  engine::Color coneColor{1.0f, 0.8f, 0.2f, 0.4f};
  int innerCircleCount = 3;
  float circleOffset = 0.2f;
  float borderWidth = 2.0f;
  float pulseWidth = 4.0f;
  float pulseSpeed = 2.0f;
  float pulseDelay = 1.0f;
  int simultaneousPulses = 1;
  float pulseSpacing = 0.3f;
  bool enablePulse = true;
  float coneAmplitude = 45.0f;
  bool showCone = true;

  // A new record with the defaults, every time.
  static std::shared_ptr<RadarConfiguration> Default() { return std::make_shared<RadarConfiguration>(); }
  // Bursts per second; 0 when the delay is not positive.
  float PulseFrequency() const { return pulseDelay > 0.0f ? 1.0f / pulseDelay : 0.0f; }
};

class RadarElement : public engine::UIElements::VisualElement {
 public:
  struct PulseData {
    float radius = 0.0f;     // fraction of the disc radius; dropped on reaching 1
    float startTime = 0.0f;  // game-clock seconds at which it begins to grow
    int pulseIndex = 0;      // position in its burst
    PulseData() = default;
    PulseData(float start, int index) : startTime(start), pulseIndex(index) {}
  };
  // Pulse time of one tick, and the tick's period on the toolkit's scheduler.
  static constexpr float kPulseTick = 0.016f;
  static constexpr int kPulseTickMs = 16;
  // Most pulses alive at once: a crawling speed with bursts at every tick would grow the list
  // without end, so a burst that would pass this is skipped.
  static constexpr std::size_t kMaxActivePulses = 1000;

  RadarElement();
  std::string typeName() const override { return "RadarElement"; }
  // Registers the markup factory under "RadarElement" and "OmbrelMap.RadarElement" (once).
  static void RegisterFactory();

  engine::Event<glm::vec2> OnConeDirectionChanged;
  engine::Event<float> OnPulseFrequencyChanged;
  engine::Event<float> OnPulseSpeedChanged;
  engine::Event<std::shared_ptr<RadarConfiguration>> OnConfigurationChanged;
  engine::Event<> OnRadarClicked;
  engine::Event<> OnRadarHovered;
  engine::Event<> OnRadarUnhovered;
  engine::Event<glm::vec2> OnRadarPointerMoved;

  // None means a new default record. The record is kept, not copied.
  void ApplyConfiguration(std::shared_ptr<RadarConfiguration> record);
  const std::shared_ptr<RadarConfiguration>& GetConfiguration() const { return config; }
  float GetPulseFrequency() const { return config->PulseFrequency(); }
  void SetConeDirection(glm::vec2 direction);
  // Screen angle in degrees, clockwise from the right of the disc.
  void SetConeDirectionFromAngle(float degrees);
  void SetConeAmplitude(float degrees);
  void SetConeColor(engine::Color colour);
  void SetPulseFrequency(float frequency);
  void SetPulseSpeed(float speed);
  void SetSimultaneousPulses(int count);
  void PointConeToPosition(glm::vec2 target, glm::vec2 centre);
  float GetConeAngleInDegrees() const;
  glm::vec2 GetConeDirection() const { return coneDirection; }

  // One pulse tick at the game clock's time (what the scheduler runs), or at `now`.
  void UpdatePulses();
  void UpdatePulses(float now);
  const std::vector<PulseData>& ActivePulses() const { return activePulses; }
  float RadarSize() const { return radarSize; }

  void OnGenerateVisualContent(engine::UIElements::MeshGenerationContext& ctx);

 private:
  void CreatePulseBurst(float now);

  std::shared_ptr<RadarConfiguration> config;
  glm::vec2 coneDirection{0.0f, 1.0f};
  std::vector<PulseData> activePulses;
  float timeSinceLastPulse = 0.0f;
  float radarSize = 200.0f;
};

// Reads the look attributes into a fresh default record and applies it. Markup comes with
// downloaded content, so counts and lengths are held to the ranges the control can draw.
class RadarElementTraits : public engine::UIElements::UxmlTraits {
 public:
  void Init(engine::UIElements::VisualElement& ve, const engine::UIElements::UxmlAttributeBag& bag,
            const engine::UIElements::CreationContext& cc) override;
};

}  // namespace OmbrelMap

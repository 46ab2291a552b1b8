#pragma once
// The radar on screen: finds the radar control in its UI document, owns the handler that
// tracks the targets, runs it every frame, can follow objects by tag, and gives the story its
// calls: AddTarget, RemoveTarget, ShowUI and HideUI.
//
// In a scene:
//   auto* radar = RadarUI::Create(assets / "ui/Radar/Radar.uxml", player->transform());
//   radar->HideUI();                        // the story shows it when a cat is on the map
//   radar->AddTarget(cat->transform(), "cat0");
//   radar->ShowUI();
// It sets itself up on its first frame (autoSetupOnStart).

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "platform/render/Gizmos.h"
#include "platform/ui/UIDocument.h"
#include "worldmap/Radar.h"

namespace OmbrelMap {

class RadarUI : public engine::MonoBehaviour, public engine::GizmoDrawer {
 public:
  // Bindings a scene may hook to; TriggerSceneEvents feeds the last three.
  struct RadarUIEvents {
    engine::Event<> OnRadarSetupComplete;
    engine::Event<std::string> OnTargetAcquiredEvent;
    engine::Event<std::string> OnTargetLostEvent;
    engine::Event<bool> OnTrackingStateChangedEvent;
  };

  // UI references.
  engine::Ref<engine::UIDocument> uiDocument;  // empty: the document on this object
  std::string radarElementName = "radar";
  // Transform references.
  engine::Ref<engine::Transform> radarCenterTransform;
  engine::Ref<engine::Transform> visionDirectionTransform;  // empty: the centre's own axes
  // Configuration: given to the control at setup and shared with it.
  std::shared_ptr<RadarConfiguration> radarConfiguration = RadarConfiguration::Default();
  std::shared_ptr<RadarSettings> radarSettings = std::make_shared<RadarSettings>();
  // Auto setup.
  bool autoSetupOnStart = true;
  bool autoFindCenterTransform = true;
  // Target management.
  std::vector<engine::Ref<engine::Transform>> initialTargets;
  bool trackTargetsWithTag = false;
  std::string targetTag = "Enemy";
  bool autoUpdateTargets = true;
  float targetUpdateInterval = 1.0f;
  // Debug.
  bool showDebugInfo = false;
  bool logEvents = false;

  RadarUIEvents sceneEvents;
  engine::Event<RadarTarget*> OnTargetAcquired;
  engine::Event<RadarTarget*> OnTargetLost;
  engine::Event<RadarTarget*> OnPrimaryTargetChanged;
  engine::Event<bool> OnTrackingStateChanged;

  // A new object named `objectName` with a UI document showing the radar markup at
  // `sortingOrder` and a RadarUI centred on `center`. Throws std::runtime_error when the
  // markup cannot be read.
  static RadarUI* Create(const std::string& markupPath, engine::Transform* center, float sortingOrder = 25.0f,
                         const std::string& objectName = "RadarUI");

  RadarHandler* Handler() const { return _handler.get(); }
  RadarElement* Element() const { return radarElement.get(); }
  bool IsInitialized() const { return _handler && radarElement; }

  void SetupRadar();
  void AddTarget(engine::Transform* target, const std::string& id);
  void RemoveTarget(const std::string& id);
  void ClearAllTargets();
  void SetDetectionRange(float range);
  void SetManualDirection(glm::vec2 direction);
  void SetManualDirectionFromAngle(float degrees);
  void StartTracking();
  void StopTracking();
  void ApplyConfiguration(std::shared_ptr<RadarConfiguration> configuration);
  void UpdateSettings(std::shared_ptr<RadarSettings> settings);
  RadarTarget* GetPrimaryTarget() const;
  std::vector<RadarHandler::TargetPtr> GetAllTargets() const;
  std::vector<RadarHandler::TargetPtr> GetActiveTargets() const;
  float GetCurrentTargetDistance() const;
  bool IsTracking() const;
  glm::vec2 GetCurrentDirection() const;
  glm::vec2 WorldPositionToRadarDirection(glm::vec3 position) const;
  void PointToWorldPosition(glm::vec3 position);
  void TriggerSceneEvents();
  void ShowUI();
  void HideUI();

  // Authoring validation: keeps the authored values in their ranges.
  void OnValidate();
  // The authoring view's overlay, when showDebugInfo is on.
  void OnDrawGizmos() override;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void UpdateTargetList();
  engine::UIDocument* Document();

  std::unique_ptr<RadarHandler> _handler;
  std::shared_ptr<RadarElement> radarElement;  // kept alive while the handler drives it
  float lastTargetUpdate = 0.0f;
  bool _forwardersSubscribed = false;
};

}  // namespace OmbrelMap

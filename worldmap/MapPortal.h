#pragma once
// Portals: map entities at landmarks the player checks in at. A claimed portal fades its
// renderers' "_isOff" to 1, stays off for the claim and fades back; claims asked with the
// save flag are kept in the preferences and resumed when a portal of that id is set up.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/model/PortalRecords.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/render/MaterialProperties.h"
#include "platform/render/MeshRenderer.h"
#include "worldmap/EnergyCatalogues.h"
#include "worldmap/MapEntity.h"
#include "worldmap/PortalClaims.h"
#include "worldmap/PortalData.h"

namespace OmbrelMap {

using OmbrelApi::GetMapPortalDto;

class MapPortalBase;

class PortalVisualController {
 public:
  static constexpr const char* kIsOff = "_isOff";
  explicit PortalVisualController(MapPortalBase* owner) : _portalOwner(owner) {}

  engine::Task<void> FadeIn();
  engine::Task<void> FadeOut();
  void Cleanup();
  void SetIsOff(float value);
  // The value last written for a renderer (0 before any).
  float IsOff(const engine::Renderer* renderer) const;
  const std::vector<engine::Ref<engine::Renderer>>& Renderers() const { return _portalRenderers; }

 private:
  void GatherRenderers();
  // Owned by the portal (first parameter): it ends with it, and stops once the controller is gone.
  static engine::Task<void> Fade(MapPortalBase& owner, float from, float to);

  MapPortalBase* _portalOwner;
  std::vector<engine::Ref<engine::Renderer>> _portalRenderers;
  bool _materialsLoaded = false;
  engine::MaterialProperties _propertyBlock;
  // Per-renderer property blocks (the renderers' materials are left alone).
  std::map<const engine::Renderer*, engine::MaterialProperties> _blocks;
};

class MapPortalBase : public TypedMapEntity<GetMapPortalDto> {
 public:
  void SetPortalClaimed(float durationMinutes, bool save);
  void SetLocalPortalClaimed(float durationMinutes);
  void CheckPreviousClaimState();
  virtual void InitializeEntity() = 0;

  bool IsInitialized() const { return _isInitialized; }
  bool IsClaimRunning() const { return !_claimRoutine.IsDone(); }
  PortalVisualController* VisualController() const { return _visualController.get(); }
  std::string PortalId() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnSetup() override;
  void OnCleanUp() override;

 private:
  engine::Task<void> ClaimRoutine(float durationMinutes);

  engine::Coroutine _claimRoutine;
  std::unique_ptr<PortalVisualController> _visualController;
  bool _isInitialized = false;
};

class MapPortal : public MapPortalBase {
 public:
  std::shared_ptr<PortalDataSO> portalDataSO;
  std::shared_ptr<MapPortalEnergyTypePrefabsSO> _portalPrefabs;
  // Raised by the portal card after a claim.
  engine::Event<> OnPortalClaimed;

  const std::shared_ptr<PortalDataSO>& PortalData() const { return portalDataSO; }
  void InitializeEntity() override;
  engine::GameObject* PortalModel() const { return _model.Get(); }

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::GameObject> _model;
};

class MapBuildingPortal : public MapPortalBase {
 public:
  static constexpr float BASE_INTERACTION_DISTANCE = 25.0f;
  static constexpr float BASE_FOCUS_DISTANCE = 10.0f;
  static constexpr float BASE_MESH_SIZE = 10.0f;

  engine::Transform* CenterTransform() const;
  void InitializeEntity() override;

 private:
  engine::Ref<engine::Transform> _centerTransform;
};

}  // namespace OmbrelMap

/*
 * Runs the life of a map portal: set-up builds its record and visuals, a claim fades its renderers
 * to off, waits and fades back, and clean-up undoes all of it. OnSetup must come first, since the
 * claim methods do nothing until it has set _isInitialized. A claim runs as one coroutine per
 * portal, which drives the visual controller frame by frame and finally drops the saved entry.
 * Claims outlive the portal object through PortalClaimManager, keyed by portal id; a portal
 * without an id still fades but is neither saved nor registered. The two concrete portals differ
 * in how InitializeEntity gets a record, a model or a size.
 */
#include "worldmap/MapPortal.h"

#include <algorithm>
#include <random>

#include <fmt/format.h>

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/render/Material.h"

std::string PortalDataSO::NewId() {
  static std::mt19937_64 rng{std::random_device{}()};
  std::uniform_int_distribution<int> nibble(0, 15);
  std::string id;
  const char* hex = "0123456789abcdef";
  for (int i = 0; i < 32; ++i) {
    // Dashes go in before digits 8, 12, 16 and 20, giving the 8-4-4-4-12 grouping and 36
    // characters in all.
    if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
    int v = nibble(rng);
    if (i == 12) v = 4;                    // version 4
    // Keeps the two low bits of the random digit and forces the high ones to 10, so the result is
    // 8, 9, a or b: 14 gives 8 | 2 = 10, written "a".
    if (i == 16) v = 8 | (v & 3);          // RFC 4122 variant
    id += hex[v];
  }
  return id;
}

namespace OmbrelMap {

namespace {

// Tests that the material has the property, not its value, so a stored 0 still counts.
bool HasIsOff(const engine::Renderer* r) {
  return r && r->sharedMaterial && r->sharedMaterial->floats.count(PortalVisualController::kIsOff) != 0;
}

}  // namespace

// ---- visual controller ----

void PortalVisualController::GatherRenderers() {
  _portalRenderers.clear();
  // A building uses just the renderer on its own object; other portals search their children,
  // where the instantiated model sits.
  if (auto* building = dynamic_cast<MapBuildingPortal*>(_portalOwner)) {
    auto* own = building->GetComponent<engine::Renderer>();
    if (HasIsOff(own)) _portalRenderers.emplace_back(own);
    _materialsLoaded = true;
    return;
  }
  for (auto* r : _portalOwner->GetComponentsInChildren<engine::Renderer>(true))
    if (HasIsOff(r)) _portalRenderers.emplace_back(r);
  // Stays false while nothing is found, so a model that arrives later is picked up by the next
  // SetIsOff.
  _materialsLoaded = !_portalRenderers.empty();
}

void PortalVisualController::SetIsOff(float value) {
  if (!_materialsLoaded || _portalRenderers.empty()) GatherRenderers();
  for (const auto& ref : _portalRenderers) {
    auto* r = ref.Get();
    if (!r) continue;
    // Starts from the renderer's earlier block, so other properties stored in it survive the
    // write.
    _propertyBlock = _blocks[r];
    _propertyBlock.floats[kIsOff] = value;
    _blocks[r] = _propertyBlock;
  }
}

float PortalVisualController::IsOff(const engine::Renderer* renderer) const {
  auto it = _blocks.find(renderer);
  return it == _blocks.end() ? 0.0f : it->second.GetFloat(kIsOff);
}

// Moves the value linearly over one second of summed frame time. With frames of 0.4 s a fade from
// 0 to 1 writes 0, 0.4 and 0.8, then leaves the loop at 1.2.
engine::Task<void> PortalVisualController::Fade(MapPortalBase& owner, float from, float to) {
  float elapsed = 0.0f;
  while (elapsed < 1.0f) {
    // Fetched anew after each wait, because OnCleanUp may have destroyed the controller in
    // between.
    auto* controller = owner.VisualController();
    if (!controller) co_return;
    controller->SetIsOff(from + (to - from) * std::clamp(elapsed, 0.0f, 1.0f));
    co_await engine::NextFrame();
    elapsed += engine::Time::deltaTime();
  }
  // The loop ends without writing the end value, so it is set exactly here.
  if (auto* controller = owner.VisualController()) controller->SetIsOff(to);
}

engine::Task<void> PortalVisualController::FadeIn() { return Fade(*_portalOwner, 0.0f, 1.0f); }
engine::Task<void> PortalVisualController::FadeOut() { return Fade(*_portalOwner, 1.0f, 0.0f); }

void PortalVisualController::Cleanup() {
  _portalRenderers.clear();
  _blocks.clear();
  _materialsLoaded = false;
}

// ---- portal base ----

std::string MapPortalBase::PortalId() const {
  const auto& d = Data();
  return d && d->Id ? *d->Id : std::string();
}

void MapPortalBase::OnEnable() {
  MapEntity::OnEnable();
  if (auto id = PortalId(); !id.empty()) PortalRegistry::RegisterPortal(id, this);
}

// The portal leaves every list it is in, so nothing freed stays reachable through the registry.
void MapPortalBase::OnDisable() { PortalRegistry::UnregisterEverywhere(this); }
void MapPortalBase::OnDestroy() { PortalRegistry::UnregisterEverywhere(this); }

// The order matters: InitializeEntity supplies the record that PortalId reads, and resuming a
// claim needs both the controller and _isInitialized. Registration is repeated here because the id
// may not have been known in OnEnable.
void MapPortalBase::OnSetup() {
  InitializeEntity();
  _visualController = std::make_unique<PortalVisualController>(this);
  _isInitialized = true;
  CheckPreviousClaimState();
  if (auto id = PortalId(); !id.empty()) PortalRegistry::RegisterPortal(id, this);
}

void MapPortalBase::OnCleanUp() {
  PortalRegistry::UnregisterEverywhere(this);
  // A claim routine ends with its portal's clean-up; its saved entry stays for the next set-up.
  StopCoroutine(_claimRoutine);
  _claimRoutine = {};
  if (_visualController) _visualController->Cleanup();
  _visualController.reset();
  _isInitialized = false;
  // Takes the last child each time until none is left, the model or "MeshCenter" included. The
  // destruction has to be immediate: a deferred one would leave childCount unchanged and the loop
  // would not end.
  auto* t = transform();
  while (t->childCount() > 0) engine::Object::DestroyImmediate(t->GetChild(t->childCount() - 1)->gameObject());
}

// Saves before starting the routine, so a claim on a set-up but inactive portal is still stored
// and can resume at a later set-up.
void MapPortalBase::SetPortalClaimed(float durationMinutes, bool save) {
  if (!_isInitialized) return;
  if (save)
    if (auto id = PortalId(); !id.empty()) PortalClaimManager::SaveClaimState(id, durationMinutes);
  SetLocalPortalClaimed(durationMinutes);
}

void MapPortalBase::SetLocalPortalClaimed(float durationMinutes) {
  if (!_isInitialized || !isActiveAndEnabled()) return;
  // A new claim replaces the running one. Left alive, the older routine would fade the portal back
  // at its own time and remove the newer claim's saved entry.
  StopCoroutine(_claimRoutine);
  _claimRoutine = StartCoroutine(ClaimRoutine(durationMinutes));
}

void MapPortalBase::CheckPreviousClaimState() {
  auto id = PortalId();
  if (id.empty()) return;
  auto saved = PortalClaimManager::GetSavedClaimData(id);
  // Resumes with the time left, not the full duration; an expired entry starts nothing.
  if (saved && saved->IsStillClaimed()) SetLocalPortalClaimed(saved->RemainingTimeMinutes());
}

engine::Task<void> MapPortalBase::ClaimRoutine(float durationMinutes) {
  if (_visualController) co_await _visualController->FadeIn();
  // Minutes to seconds: 30 becomes 1800. The two one-second fades come on top of this wait.
  co_await engine::WaitSeconds(static_cast<double>(durationMinutes) * 60.0);
  if (_visualController) co_await _visualController->FadeOut();
  if (auto id = PortalId(); !id.empty()) PortalClaimManager::RemoveClaimState(id);
}

// ---- scene portal ----

void MapPortal::Awake() {
  MapPortalBase::Awake();
  InitializeEntity();
}

void MapPortal::InitializeEntity() {
  // Awake and OnSetup both get here, so a record that is already present is kept and the scene
  // asset fills in only when there is none.
  if (!Data() && portalDataSO) {
    auto record = std::make_shared<GetMapPortalDto>();
    record->Name = portalDataSO->portalName;
    record->EnergyType = portalDataSO->energyType;
    record->PortalType = portalDataSO->portalType;
    record->Id = portalDataSO->Id;
    record->Location = std::nullopt;
    SetData(std::move(record));
  }
  // An existing model blocks a second one; without a prefab for the energy type, _model stays
  // empty and the next call tries again.
  if (_model || !Data() || !_portalPrefabs) return;
  if (auto prefab = _portalPrefabs->GetPrefab(Data()->EnergyType)) _model = engine::Instantiate(prefab, transform());
}

// ---- building portal ----

engine::Transform* MapBuildingPortal::CenterTransform() const {
  auto* c = _centerTransform.Get();
  return c ? c : transform();
}

void MapBuildingPortal::InitializeEntity() {
  auto renderers = GetComponentsInChildren<engine::Renderer>(true);
  // Without renderers this unit box remains, small enough for the scale below to stay at 1.
  engine::Bounds box(transform()->position(), glm::vec3(1.0f));
  if (!renderers.empty()) {
    // Starts from a point on the mesh rather than the portal's origin, which would stretch the box
    // if the mesh lies away from its pivot.
    box = engine::Bounds(renderers.front()->bounds().center, glm::vec3(0.0f));
    for (auto* r : renderers) {
      auto b = r->bounds();
      box.Encapsulate(b.min());
      box.Encapsulate(b.max());
    }
    auto* centre = engine::GameObject::Create("MeshCenter");
    centre->transform()->SetPosition(box.center);
    centre->transform()->SetParent(transform(), true);
    _centerTransform = centre->transform();
    glm::vec3 s = box.size();
    auto vec = [](glm::vec3 v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); };
    engine::Debug::Log(fmt::format("Created center transform at: {0}, Size: {1}", vec(box.center), vec(s)));
  } else {
    _centerTransform = transform();
  }
  glm::vec3 s = box.size();
  float size = std::max({s.x, s.y, s.z});
  // Scales by the longest side and never below 1. A side of 40 gives 4, so interaction 100 and
  // focus 40; a side of 6 keeps the base 25 and 10.
  float scale = std::max(1.0f, size / BASE_MESH_SIZE);
  _interactionDistance = scale * BASE_INTERACTION_DISTANCE;
  auto& focus = GetFocusSettings();
  focus.SetBaseFocusDistance(scale * BASE_FOCUS_DISTANCE);
  focus.SetUseCustomFocusDistance(true);
  engine::Debug::Log(fmt::format("Adjusted settings for mesh - Size: {0}, ", size) +
                     fmt::format("Interaction Distance: {0}, ", _interactionDistance) +
                     fmt::format("Focus Distance: {0}", focus.BaseFocusDistance()));
  focus.SetTarget(CenterTransform()->gameObject());
  focus.SetAllowOrbitCamera(true);
  focus.SetAllowCameraCollision(false);
}

}  // namespace OmbrelMap

/*
 * Connects a radar control in a UI document to a handler that does the target work. SetupRadar
 * finds the control, builds the handler on it and forwards the handler's events to this
 * component's own; nearly everything else relies on that handler and does nothing, or returns a
 * default, while it is absent. Each frame Update runs the handler first and then, at intervals,
 * matches its targets to the objects carrying a tag. The configuration and settings records are
 * shared pointers, so a change made here is seen by whoever else holds the same record.
 */
#include "worldmap/RadarUI.h"

#include <algorithm>
#include <limits>
#include <set>

#include <fmt/format.h>

#include "framework/ui/UIElementsUtilities.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Time.h"

namespace OmbrelMap {

using engine::Debug;

// The markup is loaded before the object is created, so a failed load throws without leaving a
// half-built object behind. The document component comes before the RadarUI because the second
// configuring callback stores a pointer to it.
RadarUI* RadarUI::Create(const std::string& markupPath, engine::Transform* center, float sortingOrder,
                         const std::string& objectName) {
  RadarElement::RegisterFactory();
  auto asset = engine::UIElements::VisualTreeAsset::LoadFromFile(markupPath);
  auto* object = engine::GameObject::Create(objectName);
  auto* document = object->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) {
    d.visualTreeAsset = asset;
    d.sortingOrder = sortingOrder;
  });
  return object->AddConfiguredComponent<RadarUI>([&](RadarUI& r) {
    r.uiDocument = document;
    r.radarCenterTransform = center;
  });
}

// An assigned document wins. Otherwise the one on this object is looked up and kept, and the
// search is repeated on later calls for as long as none is found.
engine::UIDocument* RadarUI::Document() {
  if (!uiDocument) uiDocument = GetComponent<engine::UIDocument>();
  return uiDocument.Get();
}

void RadarUI::Start() {
  if (autoSetupOnStart) SetupRadar();
}

// May be called again: the control, handler and event forwards are kept, while the centre,
// configuration, initial targets and tag scan are applied anew. A missing document or control logs
// an error and returns before a handler exists, so a later call can still complete the work.
void RadarUI::SetupRadar() {
  auto* document = Document();
  if (autoFindCenterTransform && !radarCenterTransform) radarCenterTransform = transform();
  if (!document) {
    Debug::LogError("[RadarUI] No UIDocument found on " + gameObject()->name());
    return;
  }
  if (!radarElement) {
    auto* root = document->rootVisualElement();
    auto* found = root ? root->Q<RadarElement>(radarElementName) : nullptr;
    // Shared ownership is taken because the handler receives only a raw pointer to the control. If
    // no owner can be obtained, the pointer stays null and the error below is reported just as for
    // a missing control.
    if (found) radarElement = std::static_pointer_cast<RadarElement>(found->SharedFromThisOrNull());
    if (!radarElement) {
      Debug::LogError("[RadarUI] RadarElement '" + radarElementName + "' not found in UI");
      return;
    }
  }
  if (!_handler) {
    _handler = std::make_unique<RadarHandler>(radarElement.get(), radarSettings);
    _forwardersSubscribed = false;
  }
  if (auto* centre = radarCenterTransform.Get()) _handler->Initialize(centre, visionDirectionTransform.Get());
  if (radarConfiguration) radarElement->ApplyConfiguration(radarConfiguration);

  // Once per handler: a second set-up must not forward every event twice.
  if (!_forwardersSubscribed) {
    _forwardersSubscribed = true;
    // The forwards are attached before any target is added below, so events raised while adding
    // them already reach this component's listeners. Capturing `this` works because the handler
    // belongs to this component and is released in OnDestroy.
    _handler->OnTargetAcquired += [this](RadarTarget* t) {
      if (logEvents) Debug::Log("[RadarUI] Target acquired: " + t->id);
      OnTargetAcquired.Invoke(t);
    };
    _handler->OnTargetLost += [this](RadarTarget* t) {
      if (logEvents) Debug::Log("[RadarUI] Target lost: " + t->id);
      OnTargetLost.Invoke(t);
    };
    _handler->OnPrimaryTargetChanged += [this](RadarTarget* t) {
      // A null target is a valid value here and means that no target is primary, so listeners must
      // check for it.
      if (logEvents) Debug::Log("[RadarUI] Primary target changed: " + (t ? t->id : std::string("None")));
      OnPrimaryTargetChanged.Invoke(t);
    };
    _handler->OnTrackingStateChanged += [this](bool tracking) {
      if (logEvents) Debug::Log(fmt::format("[RadarUI] Tracking state: {0}", tracking ? "True" : "False"));
      OnTrackingStateChanged.Invoke(tracking);
    };
  }

  for (auto& t : initialTargets)
    if (auto* target = t.Get()) _handler->AddTarget(target);
  // The first tag scan happens at once instead of waiting for the update interval to pass.
  if (trackTargetsWithTag && !targetTag.empty()) UpdateTargetList();
  if (logEvents) Debug::Log("[RadarUI] Radar setup complete on " + gameObject()->name());
}

void RadarUI::Update() {
  if (!_handler || !radarElement) return;
  _handler->UpdateRadar();
  float now = engine::Time::time();
  // The comparison is strict: with an interval of 1 and a last scan at 3.2, the next one runs on
  // the first frame later than 4.2. The time is stored even if UpdateTargetList returns early
  // because tag tracking is off.
  if (autoUpdateTargets && now - lastTargetUpdate > targetUpdateInterval) {
    UpdateTargetList();
    lastTargetUpdate = now;
  }
}

void RadarUI::OnDestroy() {
  if (_handler) _handler->Dispose();
  _handler.reset();
}

// Makes the handler's list match the tagged objects, using each object's instance id as text for
// the target id. New objects are added first, then entries that no longer belong are dropped. The
// tag rules the whole list: a target added under another id, such as "cat0", is dropped too.
void RadarUI::UpdateTargetList() {
  if (!_handler || !trackTargetsWithTag || targetTag.empty()) return;
  std::set<std::string> seen;
  for (auto* object : engine::GameObject::FindGameObjectsWithTag(targetTag)) {
    std::string id = std::to_string(object->GetInstanceID());
    seen.insert(id);
    // Read again for each object, so targets added earlier in this pass count as known.
    auto tracked = _handler->GetAllTargets();
    bool known = std::any_of(tracked.begin(), tracked.end(), [&](const auto& t) { return t->id == id; });
    if (!known) _handler->AddTarget(object->transform(), id);
  }
  // The loop walks a copy of the list, so removing targets from the handler does not disturb the
  // iteration. An entry goes if its id was not seen or its transform is gone.
  auto targets = _handler->GetAllTargets();
  for (auto it = targets.rbegin(); it != targets.rend(); ++it)
    if (!seen.count((*it)->id) || !(*it)->transform) _handler->RemoveTarget((*it)->id);
}

// The cone is shown only while the handler has a target, so the count is read after the change:
// removing the last one takes it from 1 to 0 and switches the cone off.
void RadarUI::AddTarget(engine::Transform* target, const std::string& id) {
  if (!_handler) return;
  _handler->AddTarget(target, id);
  if (radarConfiguration) {
    radarConfiguration->showCone = _handler->TargetCount() > 0;
    if (radarElement) radarElement->ApplyConfiguration(radarConfiguration);
  }
  Debug::Log("[RadarUI] Add target: " + id);
}

void RadarUI::RemoveTarget(const std::string& id) {
  if (!_handler) return;
  _handler->RemoveTarget(id);
  if (radarConfiguration) {
    radarConfiguration->showCone = _handler->TargetCount() > 0;
    if (radarElement) radarElement->ApplyConfiguration(radarConfiguration);
  }
  Debug::Log("[RadarUI] Removed target: " + id);
}

void RadarUI::ClearAllTargets() {
  if (!_handler) return;
  _handler->ClearAllTargets();
  // The control holds the same record and sees the switch at its next repaint.
  if (radarConfiguration) radarConfiguration->showCone = _handler->TargetCount() > 0;
}

// This and the forwarding calls below are dropped without a handler; the value is not stored for a
// later setup.
void RadarUI::SetDetectionRange(float range) {
  if (_handler) _handler->SetDetectionRange(range);
}
void RadarUI::SetManualDirection(glm::vec2 direction) {
  if (_handler) _handler->SetManualDirection(direction);
}
void RadarUI::SetManualDirectionFromAngle(float degrees) {
  if (_handler) _handler->SetManualDirectionFromAngle(degrees);
}
void RadarUI::StartTracking() {
  if (_handler) _handler->StartTracking();
}
void RadarUI::StopTracking() {
  if (_handler) _handler->StopTracking();
}

// Works before setup as well: the record is kept and SetupRadar hands it to the control.
// UpdateSettings does the same for the handler.
void RadarUI::ApplyConfiguration(std::shared_ptr<RadarConfiguration> configuration) {
  radarConfiguration = std::move(configuration);
  if (radarElement) radarElement->ApplyConfiguration(radarConfiguration);
}

void RadarUI::UpdateSettings(std::shared_ptr<RadarSettings> settings) {
  radarSettings = std::move(settings);
  if (_handler) _handler->SetSettings(radarSettings);
}

RadarTarget* RadarUI::GetPrimaryTarget() const { return _handler ? _handler->GetPrimaryTarget() : nullptr; }
std::vector<RadarHandler::TargetPtr> RadarUI::GetAllTargets() const {
  return _handler ? _handler->GetAllTargets() : std::vector<RadarHandler::TargetPtr>{};
}
std::vector<RadarHandler::TargetPtr> RadarUI::GetActiveTargets() const {
  return _handler ? _handler->GetActiveTargets() : std::vector<RadarHandler::TargetPtr>{};
}
float RadarUI::GetCurrentTargetDistance() const {
  // Without a handler the distance is the largest float, so a test such as "closer than 10" fails
  // instead of passing on a zero.
  return _handler ? _handler->GetCurrentTargetDistance() : std::numeric_limits<float>::max();
}
bool RadarUI::IsTracking() const { return _handler && _handler->IsTracking(); }
glm::vec2 RadarUI::GetCurrentDirection() const { return _handler ? _handler->GetCurrentDirection() : glm::vec2(0, 1); }
glm::vec2 RadarUI::WorldPositionToRadarDirection(glm::vec3 position) const {
  return _handler ? _handler->WorldPositionToRadarDirection(position) : glm::vec2(0, 1);
}
// The direction is computed once from the given position; call again if the position or the centre
// moves.
void RadarUI::PointToWorldPosition(glm::vec3 position) {
  if (_handler) _handler->SetManualDirection(_handler->WorldPositionToRadarDirection(position));
}

// Subscribes the scene events rather than firing them. Call it after SetupRadar, and once per
// handler: every call adds another set of forwards, so two calls would deliver each event twice.
void RadarUI::TriggerSceneEvents() {
  if (!_handler) return;
  _handler->OnTargetAcquired += [this](RadarTarget* t) { sceneEvents.OnTargetAcquiredEvent.Invoke(t->id); };
  _handler->OnTargetLost += [this](RadarTarget* t) { sceneEvents.OnTargetLostEvent.Invoke(t->id); };
  _handler->OnTrackingStateChanged += [this](bool b) { sceneEvents.OnTrackingStateChangedEvent.Invoke(b); };
}

void RadarUI::ShowUI() {
  if (auto* d = Document())
    if (auto* root = d->rootVisualElement()) UIElementsUtilities::Display(*root, true);
}

void RadarUI::HideUI() {
  if (auto* d = Document())
    if (auto* root = d->rootVisualElement()) UIElementsUtilities::Display(*root, false);
}

void RadarUI::OnValidate() {
  if (radarSettings) {
    // The maximum is fixed first because it is the upper bound for the minimum, and clamp needs a
    // lower bound no greater than the upper. A maximum of 0.5 with a minimum of 3 becomes 1 and 1.
    radarSettings->maxRange = std::max(radarSettings->maxRange, 1.0f);
    radarSettings->minRange = std::clamp(radarSettings->minRange, 0.0f, radarSettings->maxRange);
    radarSettings->maxTargets = std::clamp(radarSettings->maxTargets, 1, 10);
  }
  if (radarConfiguration) radarConfiguration->showCone = !initialTargets.empty();
}

void RadarUI::OnDrawGizmos() {
  auto* centre = radarCenterTransform.Get();
  if (!showDebugInfo || !centre) return;
  using engine::Gizmos;
  glm::vec3 c = centre->position();
  // Once a handler exists its settings are drawn, as those are the ones in use.
  const RadarSettings& s = _handler ? _handler->GetSettings() : *radarSettings;
  Gizmos::color = engine::Color{0, 1, 0, 1};
  Gizmos::DrawWireSphere(c, s.maxRange);
  Gizmos::color = engine::Color{1, 0.92156863f, 0.015686275f, 1};
  Gizmos::DrawWireSphere(c, s.minRange);
  glm::vec2 d = GetCurrentDirection();
  Gizmos::color = engine::Color{1, 0, 0, 1};
  // The radar direction is two-dimensional: its y component becomes world z, so the default (0, 1)
  // draws along +z.
  Gizmos::DrawLine(c, c + glm::vec3(d.x, 0, d.y) * 20.0f);
  auto* vision = visionDirectionTransform ? visionDirectionTransform.Get() : centre;
  Gizmos::color = engine::Color{0, 0, 1, 1};
  Gizmos::DrawLine(c, c + vision->forward() * 15.0f);
  RadarTarget* primary = GetPrimaryTarget();
  for (const auto& t : GetActiveTargets()) {
    auto* tr = t->transform.Get();
    if (!tr) continue;
    Gizmos::color = t.get() == primary ? engine::Color{1, 0, 0, 1} : engine::Color::white();
    Gizmos::DrawWireSphere(tr->position(), 2.0f);
    Gizmos::color = engine::Color{0, 1, 1, 1};
    Gizmos::DrawLine(c, tr->position());
  }
}

}  // namespace OmbrelMap

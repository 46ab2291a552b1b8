/*
 * Carries out the tap reaction of map entities: a tap raises the shared interaction event when the
 * avatar is within reach. Setup and Cleanup forward to the OnSetup and OnCleanUp hooks, and Focus
 * hands the entity's own settings to FocusEvents.
 */
#include "worldmap/MapEntity.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "worldmap/MapPlayerMovement.h"

namespace OmbrelMap {

engine::Event<>& MapEntity::OnInteracted() {
  static engine::Event<> event;
  // A function-local static is initialised once, so the reset listener is added on the first call
  // and not again.
  static const bool hooked = (engine::Engine::AddResetListener([] { event.Clear(); }), true);
  (void)hooked;
  return event;
}

engine::Ref<MapPlayerMovement>& MapEntity::_cachedPlayer() {
  static engine::Ref<MapPlayerMovement> player;
  return player;
}

void MapEntity::OnEnable() { SetChildrenActive(true); }

void MapEntity::Setup(const std::shared_ptr<void>&, const std::type_info&) { OnSetup(); }
void MapEntity::Cleanup() { OnCleanUp(); }
void MapEntity::Focus() { FocusEvents::SetFocus(_focusSettings); }
void MapEntity::Unfocus() { FocusEvents::ClearFocus(); }

void MapEntity::SetChildrenActive(bool active) {
  auto* t = transform();
  for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetActive(active);
}

bool MapEntity::AreChildrenActive() const {
  auto* t = transform();
  for (int i = 0; i < t->childCount(); ++i)
    if (t->GetChild(i)->gameObject()->activeSelf()) return true;
  return false;
}

bool MapEntity::IsPlayerCloseEnough() const {
  auto& cached = _cachedPlayer();
  // Looked up again while there is none (or the one found was destroyed).
  if (!cached) cached = engine::Ref<MapPlayerMovement>(engine::Object::FindObjectOfType<MapPlayerMovement>());
  auto* player = cached.Get();
  if (!player) return false;
  glm::vec3 d = player->transform()->position() - transform()->position();
  // Squared lengths spare a square root: at distance 5, offsets of 3 and 4 give 25 <= 25, which
  // still counts as near.
  return glm::dot(d, d) <= _interactionDistance * _interactionDistance;
}

void MapEntity::InvokeOnInteracted() {
  if (IsPlayerCloseEnough()) OnInteracted().Invoke();
}

}  // namespace OmbrelMap

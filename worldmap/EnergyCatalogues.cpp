/*
 * Looks up art by energy or portal type and plays pooled effects. The list lookups return the
 * first match, so a later duplicate has no effect, and a missing key gives white, null or an empty
 * list without a log. A request for an effect goes from the static entry to the handler's
 * instance, waits out any delay in a coroutine, and then shows the type's object, which is created
 * on first use and kept for the next.
 */
#include "worldmap/EnergyCatalogues.h"

#include <fmt/format.h>

#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace OmbrelMap {

void detail::WarnNoValue(EEnergyType type) {
  engine::Debug::LogWarning(fmt::format("No value found for energy type {0}", OmbrelApi::MemberName(type)));
}

engine::Color EnergyTypeColorSO::GetColor(EEnergyType energyType) const {
  for (const auto& e : EnergyTypeColors)
    if (e.energyType == energyType) return e.color;
  return engine::Color::white();
}

TextureRef EnergyTypeIconsSO::GetIcon(EEnergyType energyType) const {
  for (const auto& e : EnergyTypeIcons)
    if (e.energyType == energyType) return e.Icon;
  return nullptr;
}

TextureRef PortalDefaultImagesSO::GetCardImage(EPortalType portalType) const {
  for (const auto& e : portalImagesList)
    if (e.portalType == portalType) return e.cardImage;
  return nullptr;
}

std::vector<TextureRef> PortalDefaultImagesSO::GetItems(EPortalType portalType) const {
  for (const auto& e : portalImagesList)
    if (e.portalType == portalType) return e.items;
  return {};
}

// The result points into the list, so it is valid only until SkillsClientInfo is changed.
const SkillClientInfoDataSO::SkillClientInfo* SkillClientInfoDataSO::GetSkillInfo(const std::string& id) const {
  for (const auto& e : SkillsClientInfo)
    if (e.Id == id) return &e;
  return nullptr;
}

}  // namespace OmbrelMap

namespace OmbrelUI {

using OmbrelMap::EEnergyType;

void VFXHandler::ShowVFX(EEnergyType energyType, float delay) {
  if (auto* handler = Instance()) handler->PlayEnergyVFX(energyType, delay);
}

void VFXHandler::PlayEnergyVFX(EEnergyType energyType, float delay) {
  if (!_vfxEnergyTypesSO) {
    engine::Debug::LogError("VFXEnergyTypesSO not assigned in VFXHandler!");
    return;
  }
  // A zero or negative delay shows the effect within this call, without starting a coroutine for
  // the wait.
  if (delay <= 0.0f) {
    ShowEnergyVFXImmediate(energyType);
    return;
  }
  StartCoroutine(ShowAfter(energyType, delay));
}

engine::GameObject* VFXHandler::PooledEffect(EEnergyType energyType) const {
  // find() adds no empty entry for a type that was never shown. An entry whose reference yields
  // null reads as absent too, so the next show creates a new object.
  auto it = _energyVfxPool.find(energyType);
  return it == _energyVfxPool.end() ? nullptr : it->second.Get();
}

engine::Task<void> VFXHandler::ShowAfter(EEnergyType energyType, float delay) {
  co_await engine::WaitSeconds(delay);
  ShowEnergyVFXImmediate(energyType);
}

void VFXHandler::ShowEnergyVFXImmediate(EEnergyType energyType) {
  engine::GameObject* effect = PooledEffect(energyType);
  if (!effect) {
    OmbrelMap::TemplateRef prefab = _vfxEnergyTypesSO->GetValue(energyType);
    if (!prefab) {
      engine::Debug::LogWarning(
          fmt::format("No VFX prefab found for energy type: {0}", OmbrelApi::MemberName(energyType)));
      return;
    }
    effect = engine::Instantiate(prefab, transform());
    effect->SetActive(false);
    _energyVfxPool[energyType] = effect;
  }
  effect->SetActive(true);
  StartCoroutine(HideAfter(effect, _defaultDisplayDuration));
}

engine::Task<void> VFXHandler::HideAfter(engine::Ref<engine::GameObject> effect, float seconds) {
  co_await engine::WaitSeconds(seconds);
  // The reference is read again after the wait, because the object may have been destroyed in the
  // meantime.
  if (auto* go = effect.Get()) go->SetActive(false);
}

}  // namespace OmbrelUI

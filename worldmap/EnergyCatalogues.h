#pragma once
// Art keyed by energy type or portal type. The generic catalogue keeps one value per energy
// type in a map rebuilt when it loads and warns on a missing key; the list catalogues search
// their list for the first match and fall back quietly.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/model/Enums.h"
#include "framework/singleton/MonoSingleton.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Task.h"
#include "platform/Debug.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/ui/Style.h"

namespace OmbrelMap {

using OmbrelApi::EEnergyType;
using OmbrelApi::EPortalType;

using TemplateRef = std::shared_ptr<const engine::ObjectTemplate>;
// Pictures as the user interface shows them.
using TextureRef = engine::UIElements::TexturePtr;
using MaterialRef = std::shared_ptr<engine::Material>;

namespace detail {
void WarnNoValue(EEnergyType type);
}

template <class T>
class EnergyTypeMapperSO {
 public:
  struct EnergyTypeValuePair {
    EEnergyType energyType{};
    T value{};
  };

  virtual ~EnergyTypeMapperSO() = default;
  // The asset's load and enable hooks.
  virtual void OnValidate() { InitializeValueMap(); }
  virtual void OnEnable() { InitializeValueMap(); }

  // Reset in the authoring tools: one empty pair per energy type, in declaration order.
  void InitializeEnergyTypesList() {
    _energyValues.clear();
    for (const auto& e : OmbrelApi::EnumTraits<EEnergyType>::entries) _energyValues.push_back({e.value, T{}});
  }

  virtual void InitializeValueMap() {
    _valueMap.clear();
    for (const auto& pair : _energyValues)
      if (pair.value) _valueMap[pair.energyType] = pair.value;
  }

  virtual T GetValue(EEnergyType energyType) const {
    auto it = _valueMap.find(energyType);
    if (it != _valueMap.end()) return it->second;
    detail::WarnNoValue(energyType);
    return T{};
  }

  std::vector<EnergyTypeValuePair>& EnergyValues() { return _energyValues; }

 protected:
  std::vector<EnergyTypeValuePair> _energyValues;

 private:
  std::map<EEnergyType, T> _valueMap;
};

class MapPortalEnergyTypePrefabsSO : public EnergyTypeMapperSO<TemplateRef> {
 public:
  TemplateRef GetPrefab(EEnergyType energyType) const { return GetValue(energyType); }
};

class PortalEnergyTypeMaterialsSO : public EnergyTypeMapperSO<MaterialRef> {
 public:
  MaterialRef GetMaterial(EEnergyType energyType) const { return GetValue(energyType); }
};

class VFXEnergyTypesSO : public EnergyTypeMapperSO<TemplateRef> {
 public:
  TemplateRef GetVFX(EEnergyType energyType) const { return GetValue(energyType); }
};

class EnergyTypeColorSO {
 public:
  struct EnergyColor {
    EEnergyType energyType{};
    engine::Color color = engine::Color::white();
  };
  std::vector<EnergyColor> EnergyTypeColors;
  // Opaque white when nothing matches.
  engine::Color GetColor(EEnergyType energyType) const;
};

class EnergyTypeIconsSO {
 public:
  struct SkillClientInfo {
    EEnergyType energyType{};
    TextureRef Icon;
  };
  std::vector<SkillClientInfo> EnergyTypeIcons;
  TextureRef GetIcon(EEnergyType energyType) const;
};

class PortalDefaultImagesSO {
 public:
  struct PortalImages {
    EPortalType portalType{};
    TextureRef cardImage;
    std::vector<TextureRef> items;
  };
  std::vector<PortalImages> portalImagesList;
  TextureRef GetCardImage(EPortalType portalType) const;
  std::vector<TextureRef> GetItems(EPortalType portalType) const;
};

class SkillClientInfoDataSO {
 public:
  struct SkillClientInfo {
    std::string Id;
    std::string Name;
    TextureRef Icon;
    std::string Description;
  };
  std::vector<SkillClientInfo> SkillsClientInfo;
  // The first entry whose id equals `id` exactly.
  const SkillClientInfo* GetSkillInfo(const std::string& id) const;
};

class EnergyTypeColorData {
 public:
  struct EnergyTypeColor {
    engine::Color color = engine::Color::white();
  };
  std::vector<EnergyTypeColor> energyTypeColors;
};

}  // namespace OmbrelMap

namespace OmbrelUI {

// Plays the effect of an energy type: one object per type, made on first use under the
// handler, shown (optionally after a delay) and hidden again after the display time.
class VFXHandler : public Singleton::MonoSingleton<VFXHandler> {
 public:
  struct VFXEntry {
    std::string id;
    OmbrelMap::TemplateRef vfxPrefab;
  };

  std::shared_ptr<OmbrelMap::VFXEnergyTypesSO> _vfxEnergyTypesSO;
  float _defaultDisplayDuration = 2.0f;

  static void ShowVFX(OmbrelMap::EEnergyType energyType, float delay = 0.0f);
  void PlayEnergyVFX(OmbrelMap::EEnergyType energyType, float delay = 0.0f);
  // The pooled object of a type, or null before its first show.
  engine::GameObject* PooledEffect(OmbrelMap::EEnergyType energyType) const;

 private:
  void ShowEnergyVFXImmediate(OmbrelMap::EEnergyType energyType);
  engine::Task<void> ShowAfter(OmbrelMap::EEnergyType energyType, float delay);
  engine::Task<void> HideAfter(engine::Ref<engine::GameObject> effect, float seconds);

  std::map<OmbrelMap::EEnergyType, engine::Ref<engine::GameObject>> _energyVfxPool;
};

}  // namespace OmbrelUI

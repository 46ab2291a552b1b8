#pragma once
// The portal card: a tap on a portal within reach fills it from the portal's authored data
// and raises the bottom sheet; "Collect" plays the energy effect, claims the portal for 30
// minutes (saved), raises the portal's claimed event and closes the sheet.

#include <memory>
#include <stop_token>
#include <string>

#include "framework/ui/BottomSheet.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UIDocument.h"
#include "worldmap/EnergyCatalogues.h"
#include "worldmap/MapPortal.h"

class PortalUI : public engine::MonoBehaviour {
 public:
  static constexpr float kClaimMinutes = 30.0f;
  static constexpr const char* kSapIcon = "Icons/Sap_Icon";

  engine::Ref<OmbrelUI::BottomSheet> _bottomSheet;
  std::shared_ptr<OmbrelMap::EnergyTypeIconsSO> _energyTypeIcons;
  std::shared_ptr<OmbrelMap::EnergyTypeColorSO> _energyTypeColors;
  std::shared_ptr<OmbrelMap::PortalDefaultImagesSO> _portalDefaultImages;

  void ShowPortal(OmbrelMap::TypedMapEntity<OmbrelMap::GetMapPortalDto>* entity,
                  std::shared_ptr<OmbrelMap::GetMapPortalDto> record);
  void Claim();
  void OnSheetClosed(OmbrelUI::BottomSheet::ESheetState state);
  void SetDataFromSO(const PortalDataSO& data);
  void SetActionButtonColor(OmbrelMap::EEnergyType energyType);
  void SetEnergyIcon(OmbrelMap::EEnergyType energyType);
  void SetAddress(const std::string& address);
  void SetCardImage(const OmbrelMap::TextureRef& picture);
  void SetItems(const std::vector<OmbrelMap::TextureRef>& pictures);
  // One gallery entry: a container holding a thumbnail of the picture.
  void SetItemImage(const OmbrelMap::TextureRef& texture);
  // Fill the card from a full portal record (nothing when the token is cancelled).
  void SetData(const OmbrelApi::GetPortalDto& record, std::stop_token token = {});
  void SetPartnerInfo(const OmbrelApi::GetPortalDto& record);
  const std::string& PartnerUrl() const { return partnerUrl; }
  const std::string& PartnerPortalId() const { return partnerPortalId; }
  void ResetData();
  void FocusEntity(OmbrelMap::MapEntity* entity);
  void ClearFocusEntity();

  OmbrelMap::MapEntity* CurrentEntity() const { return _currentMapEntity.Get(); }
  engine::UIElements::VisualElement* Element(const std::string& name) const;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::UIElements::VisualElement* _root = nullptr;
  engine::UIElements::ScrollView* _scrollView = nullptr;
  engine::UIElements::Label *_name = nullptr, *_energyAmount = nullptr, *_sapAmount = nullptr, *_address = nullptr;
  engine::UIElements::Label *_partnerTitle = nullptr, *_partnerDescription = nullptr;
  engine::UIElements::VisualElement *_cardImage = nullptr, *_rewards = nullptr, *_addressContainer = nullptr,
                                    *_items = nullptr, *_partnerSection = nullptr;
  engine::UIElements::Image *_energyIcon = nullptr, *_sapIconImage = nullptr;
  engine::UIElements::Button *_partnerButton = nullptr, *_actionButton = nullptr;
  engine::Ref<OmbrelMap::MapEntity> _currentMapEntity;
  std::string partnerUrl, partnerPortalId;
  int _clickHandler = 0;
};

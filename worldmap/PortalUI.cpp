/*
 * Connects the portal card's controls to the entity that was tapped. Start finds the controls by
 * name and subscribes to the interaction, click and sheet events; OnDestroy takes those
 * subscriptions back. ShowPortal remembers the focused entity, Claim acts on it later, and the
 * sheet's closed event lets it go. The document, its controls and the sheet may each be absent, so
 * uses are guarded and a partial layout still works.
 */
#include "worldmap/PortalUI.h"

#include <exception>

#include <fmt/format.h>

#include "framework/ui/UIElementsUtilities.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"

using namespace engine::UIElements;
using OmbrelMap::EEnergyType;
using OmbrelMap::GetMapPortalDto;
using OmbrelMap::MapPortal;
using OmbrelMap::TypedMapEntity;
using Sheet = OmbrelUI::BottomSheet;

namespace {

// The search resumes after the inserted text, so a replacement that contains the searched text
// cannot loop. The searched text must not be empty, since that would match at every step.
std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  return s;
}

}  // namespace

VisualElement* PortalUI::Element(const std::string& name) const { return _root ? _root->Q(name) : nullptr; }

void PortalUI::Start() {
  // Without a document all control pointers stay null, yet the subscriptions below are still made.
  auto* doc = GetComponent<engine::UIDocument>();
  _root = doc ? doc->rootVisualElement() : nullptr;
  if (_root) {
    _scrollView = _root->Q<ScrollView>("ScrollView");
    _name = _root->Q<Label>("name");
    _cardImage = _root->Q("card-image");
    _rewards = _root->Q("rewards-container");
    _energyIcon = _root->Q<Image>("energy-icon");
    _energyAmount = _root->Q<Label>("energy-amount");
    _sapIconImage = _root->Q<Image>("sap-icon");
    _sapAmount = _root->Q<Label>("sap-amount");
    _addressContainer = _root->Q("address-container");
    _address = _root->Q<Label>("address");
    _items = _root->Q("items-container");
    _partnerSection = _root->Q("partner-section");
    _partnerTitle = _root->Q<Label>("partner-title");
    _partnerDescription = _root->Q<Label>("partner-description");
    _partnerButton = _root->Q<Button>("partner-button");
    _actionButton = _root->Q<Button>("action-button");
  }
  // The event belongs to the entity type, not to one portal, so a single subscription covers them
  // all. It also outlives this card, which is why OnDestroy must remove it.
  TypedMapEntity<GetMapPortalDto>::OnInteracted() += engine::Action<TypedMapEntity<GetMapPortalDto>*, std::shared_ptr<GetMapPortalDto>>(
      this, &PortalUI::ShowPortal);
  if (_actionButton) {
    // The handler is a lambda, so the returned number is kept to remove it later; 0 stands for no
    // handler.
    _clickHandler = _actionButton->clicked.Add([this] { Claim(); });
    _actionButton->setText("Collect");
  }
  if (auto* sheet = _bottomSheet.Get()) sheet->OnSheetClosed += engine::Action<Sheet::ESheetState>(this, &PortalUI::OnSheetClosed);
  if (_sapIconImage)
    if (auto sprite = engine::Resources::LoadSprite(kSapIcon)) _sapIconImage->style().backgroundImage = sprite->texture;
}

void PortalUI::OnDestroy() {
  // Removal builds a new Action from the same object and method as in Start; the two must stay in
  // step.
  TypedMapEntity<GetMapPortalDto>::OnInteracted() -= engine::Action<TypedMapEntity<GetMapPortalDto>*, std::shared_ptr<GetMapPortalDto>>(
      this, &PortalUI::ShowPortal);
  if (_actionButton && _clickHandler) _actionButton->clicked.Remove(_clickHandler);
  if (auto* sheet = _bottomSheet.Get()) sheet->OnSheetClosed -= engine::Action<Sheet::ESheetState>(this, &PortalUI::OnSheetClosed);
}

void PortalUI::ShowPortal(TypedMapEntity<GetMapPortalDto>* entity, std::shared_ptr<GetMapPortalDto> record) {
  auto* portal = entity ? entity->GetComponent<MapPortal>() : nullptr;
  auto* sheet = _bottomSheet.Get();
  // A card opens only from the closed state, so a tap while one is up changes neither the card nor
  // the focused entity.
  if (!portal || !sheet || sheet->CurrentState() != Sheet::ESheetState::CLOSED) return;
  FocusEntity(entity);
  // Cleared before filling, so text and pictures of the previous portal cannot remain where the
  // new one has no data.
  ResetData();
  sheet->SetState(Sheet::ESheetState::PEEK);
  // Only the vertical offset returns to the top; the horizontal one is kept.
  if (_scrollView) _scrollView->setScrollOffset({_scrollView->scrollOffset().x, 0.0f});
  if (portal->PortalData()) SetDataFromSO(*portal->PortalData());
  // The button colour is the one part taken from the record; with a null record it keeps its last
  // value.
  if (record) SetActionButtonColor(record->EnergyType);
  if (_actionButton) _actionButton->SetEnabled(true);
}

// The entity is looked up again because it may have gone since the card opened, in which case
// nothing happens. The claim is made before the event is raised, so listeners run after it. An
// exception is logged here and leaves the sheet open, as closing is the last step.
void PortalUI::Claim() {
  try {
    auto* entity = _currentMapEntity.Get();
    auto* portal = entity ? entity->GetComponent<MapPortal>() : nullptr;
    if (!portal) return;
    if (portal->PortalData()) OmbrelUI::VFXHandler::ShowVFX(portal->PortalData()->energyType, 0.0f);
    portal->SetPortalClaimed(kClaimMinutes, true);
    portal->OnPortalClaimed.Invoke();
    // Focus is not released here; OnSheetClosed does that when the sheet reports its closed state.
    if (auto* sheet = _bottomSheet.Get()) sheet->SetState(Sheet::ESheetState::CLOSED);
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
  }
}

void PortalUI::OnSheetClosed(Sheet::ESheetState state) {
  if (state == Sheet::ESheetState::CLOSED) ClearFocusEntity();
}

// Returns the card to a blank state. The address container and the button colour are left alone;
// SetAddress and SetActionButtonColor set them.
void PortalUI::ResetData() {
  if (_name) _name->setText("");
  if (_energyAmount) _energyAmount->setText("");
  if (_sapAmount) _sapAmount->setText("");
  if (_address) _address->setText("");
  if (_cardImage) _cardImage->style().backgroundImage = nullptr;
  if (_energyIcon) _energyIcon->image = nullptr;
  // SetPartnerInfo is what brings the section and its button back.
  if (_partnerSection) UIElementsUtilities::Display(*_partnerSection, false);
  if (_partnerButton) UIElementsUtilities::Display(*_partnerButton, false);
  if (_partnerTitle) _partnerTitle->setText("");
  if (_partnerDescription) _partnerDescription->setText("");
  partnerUrl.clear();
  partnerPortalId.clear();
  if (_rewards) UIElementsUtilities::Hide(*_rewards);
  if (_items) _items->Clear();
}

void PortalUI::SetDataFromSO(const PortalDataSO& data) {
  if (_name) _name->setText(data.portalName);
  if (_energyAmount) _energyAmount->setText(fmt::format("+{0}", data.energyReward));
  if (_sapAmount) _sapAmount->setText(fmt::format("+{0}", data.sapReward));
  if (_rewards) {
    // Show undoes the Hide from ResetData, while Display decides whether the block is there at
    // all. One positive reward is enough: 0 energy and 5 sap show as "+0" and "+5".
    UIElementsUtilities::Show(*_rewards);
    UIElementsUtilities::Display(*_rewards, data.energyReward > 0 || data.sapReward > 0);
  }
  SetEnergyIcon(data.energyType);
  SetAddress(data.address);
  SetCardImage(data.cardImage);
  SetItems(data.items);
}

void PortalUI::SetActionButtonColor(EEnergyType energyType) {
  if (_actionButton && _energyTypeColors) _actionButton->style().backgroundColor = _energyTypeColors->GetColor(energyType);
}

void PortalUI::SetEnergyIcon(EEnergyType energyType) {
  if (_energyIcon && _energyTypeIcons) _energyIcon->image = _energyTypeIcons->GetIcon(energyType);
}

// An empty address hides the whole container; otherwise "A|B" is shown as "A, B".
void PortalUI::SetAddress(const std::string& address) {
  if (_addressContainer) UIElementsUtilities::Display(*_addressContainer, !address.empty());
  if (_address) _address->setText(ReplaceAll(address, "|", ", "));
}

void PortalUI::SetCardImage(const OmbrelMap::TextureRef& picture) {
  if (_cardImage) _cardImage->style().backgroundImage = picture;
}

// Entries are appended, so the list has to be emptied by ResetData first or pictures pile up.
void PortalUI::SetItems(const std::vector<OmbrelMap::TextureRef>& pictures) {
  for (const auto& p : pictures) SetItemImage(p);
}

void PortalUI::SetItemImage(const OmbrelMap::TextureRef& texture) {
  if (!_items) return;
  auto container = std::make_shared<VisualElement>();
  container->AddToClassList("image-container");
  auto thumb = std::make_shared<Image>();
  thumb->AddToClassList("image-thumbnail");
  thumb->image = texture;
  container->Add(thumb);
  _items->Add(container);
}

// The token is checked once, on entry. Nothing is reset here: the card image and the items stay as
// they are, and the partner part is touched only when the record has a partner.
void PortalUI::SetData(const OmbrelApi::GetPortalDto& record, std::stop_token token) {
  if (token.stop_requested()) return;
  if (_name) _name->setText(record.Name.value_or(""));
  if (_rewards) UIElementsUtilities::Show(*_rewards);
  // A record without rewards shows none to collect.
  int energy = record.Rewards ? record.Rewards->Energy : 0;
  int sap = record.Rewards ? record.Rewards->Sap : 0;
  if (_energyAmount) _energyAmount->setText(fmt::format("+{0}", energy));
  if (_sapAmount) _sapAmount->setText(fmt::format("+{0}", sap));
  SetEnergyIcon(record.EnergyType);
  SetAddress(record.Address.value_or(""));
  if (record.Partner) SetPartnerInfo(record);
}

void PortalUI::SetPartnerInfo(const OmbrelApi::GetPortalDto& record) {
  if (_partnerSection) UIElementsUtilities::Display(*_partnerSection, true);
  if (!record.Partner) return;
  const auto& partner = *record.Partner;
  if (_partnerTitle) _partnerTitle->setText(partner.Title.value_or(""));
  // A description that is present but empty counts as missing, and so does the link below.
  bool described = partner.Description && !partner.Description->empty();
  if (_partnerDescription) {
    UIElementsUtilities::Display(*_partnerDescription, described);
    _partnerDescription->setText(described ? *partner.Description : "");
  }
  bool linked = partner.Url && !partner.Url->empty();
  if (_partnerButton) UIElementsUtilities::Display(*_partnerButton, linked);
  // Link and portal id are set as a pair; without a link both keep their earlier values, which
  // ResetData leaves empty.
  if (linked) {
    partnerUrl = *partner.Url;
    partnerPortalId = record.Id.value_or("");
  }
}

// An entity focused earlier is not unfocused here; ShowPortal gets this far only with the sheet
// closed.
void PortalUI::FocusEntity(OmbrelMap::MapEntity* entity) {
  _currentMapEntity = entity;
  if (entity) entity->Focus();
}

void PortalUI::ClearFocusEntity() {
  // The reference is cleared even if the entity is gone, so a second call does nothing.
  if (auto* e = _currentMapEntity.Get()) e->Unfocus();
  _currentMapEntity = nullptr;
}

#pragma once
// The authored data of one portal: what the portal entity, its card and the story read.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "worldmap/EnergyCatalogues.h"

class PortalDataSO {
 public:
  std::string portalName;
  OmbrelMap::EEnergyType energyType{};
  OmbrelMap::EPortalType portalType{};
  // A new lower-case GUID when the asset is created.
  std::string Id = NewId();
  glm::vec3 worldPosition{0.0f};
  int energyReward = 0;
  int sapReward = 0;
  OmbrelMap::TextureRef cardImage;
  std::vector<OmbrelMap::TextureRef> items;
  // Lines separated by "|".
  std::string address;
  bool isPartner = false;
  std::string partnerTitle;
  std::string partnerDescription;
  std::string partnerUrl;

  static std::string NewId();
};

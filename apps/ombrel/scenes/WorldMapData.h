#pragma once
// The demo world as data: the world record ("WorldMap/World") with its terrain tiles, avatar,
// interface, encounter and story steps, the portals' authored data and the energy-type
// catalogues, read from the content's JSON records. Every reader throws std::runtime_error
// naming the member that is missing or wrong.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "framework/services/AudioManager.h"
#include "story/conversations/CharacterConversation.h"
#include "story/encounter/EncounterStats.h"
#include "worldmap/EnergyCatalogues.h"
#include "worldmap/PortalData.h"

namespace WorldMapScene {

using Json = nlohmann::ordered_json;

// A place and a heading (degrees clockwise from north, +z).
struct Pose {
  std::string name;
  glm::vec3 position{0.0f};
  float heading = 0.0f;
};

struct TilesRecord {
  std::string startScene = "Demo";
  int tileSize = 128;
  int radius = 3;  // tiles from the centre tile (0, 0) to the grid's edge
  int range = 2;   // streaming range around the camera, in tiles
  int layer = 15;
  float originThreshold = 300.0f;
  // The tile scenes of the grid, "<start> (x, y)".
  std::vector<std::string> SceneNames() const;
  // Whether a point lies on the grid (x and z within its half width).
  bool Covers(glm::vec3 p) const;
};

struct CharacterRecord {
  std::string name;
  Character_Conversations::CharacterNpc npc = Character_Conversations::CharacterNpc::Sky;
  glm::vec3 position{0.0f};
  float heading = 0.0f;
  std::vector<std::string> dialogs;  // dialogue graph keys, played in order
};

struct CatFriendRecord {
  std::string Name, Description, Icon;
  std::array<std::string, 4> Chips{};
};

struct CatRecord {
  std::string name;
  std::string radarId;
  glm::vec3 position{0.0f};
  WildEncounters::EWildEncounterDifficultyLevel difficulty = WildEncounters::EWildEncounterDifficultyLevel::Easy;
  bool active = true;  // whether the cat is out when the scene starts
  CatFriendRecord friendInfo;
};

struct LandmarkCameraRecord {
  std::string name;
  glm::vec3 position{0.0f}, lookAt{0.0f};
};

struct StepRecord {
  std::string step;                     // "Intro", "Wheel", ...
  std::string quest;                    // quest key; empty for the intro
  std::string portalName, portalRecord;  // empty for the intro
  std::optional<LandmarkCameraRecord> landmarkCamera;
  CharacterRecord character;
  std::vector<std::string> closingDialogs;
  CatRecord cat;
  Pose characterMarker, stepEndMarker, afterTalkMarker;
};

struct UiRecord {
  std::string resources, portalCard, hud, feedback, quests, questTemplates, cats, catCard, dialog, encounter, sapIcon, radar;
};

struct EncounterRecord {
  std::string name, bubble, bomb, sounds;
  std::vector<std::string> stats;
};

struct CatalogueKeys {
  std::string portalModels, portalMaterials, energyEffects, energyColors, energyIcons, portalDefaultImages, skillsInfo,
      energyColorData;
};

// The generated buildings of the demo extract: the layer folder `metrofab generate` wrote,
// relative to the persistent data directory, and where the layers' (0, 0) stands.
struct BuildingsRecord {
  std::string folder;
  glm::vec3 mapOrigin{0.0f};
};

struct WorldRecord {
  TilesRecord tiles;
  std::optional<BuildingsRecord> buildings;
  Pose avatar;
  float avatarSpeed = 8.0f;
  float portalInteractionDistance = 8.0f;
  CatalogueKeys catalogues;
  UiRecord ui;
  EncounterRecord encounter;
  std::vector<StepRecord> steps;  // the intro first, then the landmark steps in story order
};

WorldRecord ReadWorldRecord(const Json& j);

// Pictures are sprite resources by path ("Portals/Wheel"); a path that names none gives no
// picture.
using PictureLoader = std::function<OmbrelMap::TextureRef(const std::string& path)>;
OmbrelMap::TextureRef LoadPicture(const std::string& path);

PortalDataSO ReadPortalData(const Json& j, const PictureLoader& pictures = LoadPicture);

// The energy-type catalogues. Templates and materials are inline records.
std::shared_ptr<OmbrelMap::MapPortalEnergyTypePrefabsSO> ReadPortalModels(const Json& j);
std::shared_ptr<OmbrelMap::PortalEnergyTypeMaterialsSO> ReadPortalMaterials(const Json& j);
std::shared_ptr<OmbrelMap::VFXEnergyTypesSO> ReadEnergyEffects(const Json& j);
std::shared_ptr<OmbrelMap::EnergyTypeColorSO> ReadEnergyColors(const Json& j);
std::shared_ptr<OmbrelMap::EnergyTypeIconsSO> ReadEnergyIcons(const Json& j, const PictureLoader& pictures = LoadPicture);
std::shared_ptr<OmbrelMap::PortalDefaultImagesSO> ReadPortalDefaultImages(const Json& j,
                                                                          const PictureLoader& pictures = LoadPicture);
std::shared_ptr<OmbrelMap::SkillClientInfoDataSO> ReadSkillsInfo(const Json& j, const PictureLoader& pictures = LoadPicture);
std::shared_ptr<OmbrelMap::EnergyTypeColorData> ReadEnergyColorData(const Json& j);

// The encounter's sounds record: clips by name with pitch and volume.
struct EncounterSounds {
  Audios::AudioClipInfo bubblePop, bombPop, music;
  std::vector<Audios::AudioClipInfo> cats;
};
EncounterSounds ReadEncounterSounds(const Json& j);

// Member names exactly ("Fire", "Green_space").
OmbrelMap::EEnergyType ReadEnergyType(const Json& j, const std::string& where);
OmbrelMap::EPortalType ReadPortalType(const Json& j, const std::string& where);

}  // namespace WorldMapScene

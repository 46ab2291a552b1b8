#pragma once
// The world-map scene ("WorldMap"), built from the demo content: its root object "World map"
// reads the world record and everything it names from the asset catalogue, then places the
// map root and tile streamer, the main camera with the orbit and focus cameras, the avatar,
// the portal card, the HUD with the quest and cats screens, the conversation view, the bubble
// encounter and, per story step, the portal, character, cat, markers and landmark camera.
// Every object has a stable name (the story's field names: "portalWheel", "npcWheel",
// "catWheel", "landmarkCamWheel", "newPosWheel", "newPlayerPosWheel", ...). When all is
// placed, OnBuilt() is raised with the builder; its Objects() hold the references.

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/ombrel/scenes/WorldMapData.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/Task.h"
#include "platform/camera/CameraRig.h"
#include "platform/ui/UIDocument.h"
#include "story/conversations/CharacterConversation.h"
#include "story/dialog/DialogGraph.h"
#include "story/encounter/BubbleWildEncounter.h"
#include "story/encounter/Creature.h"
#include "story/quests/LocalQuestSO.h"
#include "story/quests/QuestsManager.h"
#include "story/screens/PawFriendsUI.h"
#include "story/screens/QuestUI.h"
#include "worldmap/GeneratedBuildings.h"
#include "worldmap/MapCameras.h"
#include "worldmap/MapPlayerMovement.h"
#include "worldmap/MapPortal.h"
#include "worldmap/PortalUI.h"
#include "worldmap/RadarUI.h"
#include "worldmap/hud/HUD.h"

namespace WorldMapScene {

inline constexpr const char* kScene = "WorldMap";
inline constexpr const char* kWorldRecord = "WorldMap/World";
inline constexpr const char* kRoot = "World map";

// One story step as placed: index 0 is the intro, 1 to 5 the landmark steps.
struct StepObjects {
  std::string step;
  engine::Ref<OmbrelMap::MapPortal> portal;                           // none for the intro
  engine::Ref<engine::GameObject> landmarkCamera;                     // none for the intro
  engine::Ref<Character_Conversations::CharacterConversation> character;
  std::vector<Tellweave::DialogNodeGraphPtr> firstDialogs, closingDialogs;
  engine::Ref<engine::GameObject> cat;
  engine::Ref<WildEncounters::WildEncounterActivator> catActivator;
  std::string catRadarId;
  PawFriendsInfoPtr catFriend;
  engine::Ref<engine::Transform> characterMarker, stepEndMarker, afterTalkMarker;
  LocalQuestPtr quest;                                                // none for the intro
};

struct Catalogues {
  std::shared_ptr<OmbrelMap::MapPortalEnergyTypePrefabsSO> portalModels;
  std::shared_ptr<OmbrelMap::PortalEnergyTypeMaterialsSO> portalMaterials;
  std::shared_ptr<OmbrelMap::VFXEnergyTypesSO> energyEffects;
  std::shared_ptr<OmbrelMap::EnergyTypeColorSO> energyColors;
  std::shared_ptr<OmbrelMap::EnergyTypeIconsSO> energyIcons;
  std::shared_ptr<OmbrelMap::PortalDefaultImagesSO> portalDefaultImages;
  std::shared_ptr<OmbrelMap::SkillClientInfoDataSO> skillsInfo;
  std::shared_ptr<OmbrelMap::EnergyTypeColorData> energyColorData;
};

struct WorldObjects {
  engine::Ref<engine::GameObject> mapRoot, streamer;
  engine::Ref<OmbrelMap::GeneratedBuildings> buildings;  // none without a buildings record
  engine::Ref<engine::Camera> mainCamera;
  engine::Ref<OmbrelMap::MapPlayerMovement> avatar;
  engine::Ref<OmbrelMap::VirtualOrbitCamera> orbitCamera;
  engine::Ref<OmbrelMap::VirtualFocusCamera> focusCamera;
  engine::Ref<engine::VirtualCamera> orbitVirtualCamera, focusVirtualCamera;
  engine::Ref<PortalUI> portalCard;
  engine::Ref<OmbrelUI::BottomSheet> portalSheet;
  engine::Ref<QuestsManager> questsManager;
  engine::Ref<QuestUI> questScreen;
  engine::Ref<PawFriendsUI> catsScreen;
  engine::Ref<HUD> hud;
  engine::Ref<HudUI> hudFeedback;
  engine::Ref<Tellweave::DialogBehaviour> dialogRunner;
  engine::Ref<engine::UIDocument> dialogView;
  engine::Ref<WildEncounters::BubbleWildEncounter> encounter;
  engine::Ref<engine::UIDocument> encounterView;
  engine::Ref<OmbrelMap::RadarUI> radar;  // on the object "Radar", centred on the avatar
  std::vector<StepObjects> steps;         // the intro, then Wheel, Dome, Art, Merlion, MarinaBay
  Catalogues catalogues;
};

class WorldMapBuilder : public engine::MonoBehaviour {
 public:
  // The assets folder (markup and sprites are read from its "ui" folder).
  std::filesystem::path assets = "assets";

  // Raised once per built world, after every object is placed.
  static engine::Event<WorldMapBuilder*>& OnBuilt();

  bool IsBuilt() const { return _built; }
  bool Failed() const { return !_error.empty(); }
  const std::string& Error() const { return _error; }
  const WorldRecord& Record() const { return _record; }
  const WorldObjects& Objects() const { return _objects; }
  // The step of that name ("Intro", "Wheel", ...), or null.
  const StepObjects* Step(const std::string& name) const;

 protected:
  void Start() override;

 private:
  engine::Task<void> Build();
  engine::Task<Json> LoadRecord(std::string key);
  void Place(const std::vector<Json>& portals);
  // A new root object in the builder's own scene (the scene it was loaded with).
  engine::GameObject* Root(const std::string& name) const;

  WorldRecord _record;
  WorldObjects _objects;
  bool _built = false;
  std::string _error;
};

// Registers the scene under kScene and the template builders of the portal models and
// energy effects.
void RegisterScene(const std::filesystem::path& assets);

}  // namespace WorldMapScene

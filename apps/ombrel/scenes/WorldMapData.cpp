/*
 * Checks parsed JSON member by member and fills plain records and shared catalogue objects from
 * it. Small helpers fetch one typed value; the larger readers are built from them and hand down a
 * dotted path, such as world.steps[2].cat, that ends up in the error text. A reader returns a
 * filled result or leaves by exception. ReadWorldRecord yields only the keys of catalogues and
 * portal records, so their JSON is passed to the other readers separately. Pictures come through a
 * PictureLoader, which lets a caller replace the resource lookup.
 */
#include "apps/ombrel/scenes/WorldMapData.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/ui/UIDocument.h"

namespace WorldMapScene {

namespace {

// Never returns, which is why Member, ReadNpc and ReadDifficulty can end with a call to it and no
// return value. A message reads "'world.tiles.radius': is missing".
[[noreturn]] void Bad(const std::string& where, const std::string& what) {
  throw std::runtime_error(fmt::format("'{}': {}", where, what));
}

// The reference points into j, so j must outlive it. A member that is present but null is found
// here and is refused later by the caller's type check.
const Json& At(const Json& j, const char* key, const std::string& where) {
  if (!j.is_object()) Bad(where, "is not an object");
  auto it = j.find(key);
  if (it == j.end()) Bad(where + "." + key, "is missing");
  return *it;
}

// An empty text passes; readers that need content test for it themselves, as ReadPortalData does
// for Id.
std::string Str(const Json& j, const char* key, const std::string& where) {
  const Json& v = At(j, key, where);
  if (!v.is_string()) Bad(where + "." + key, "is not a text");
  return v.get<std::string>();
}

// The fallback stands in for an absent member only. One that is present with the wrong type, null
// included, still throws; the other "Or" readers keep the same rule.
std::string StrOr(const Json& j, const char* key, const std::string& where, std::string fallback = {}) {
  if (!j.is_object() || !j.contains(key)) return fallback;
  return Str(j, key, where);
}

// Takes the value itself and not a key, so it also serves list elements in Vec3 and Colour.
double Num(const Json& v, const std::string& where) {
  if (!v.is_number()) Bad(where, "is not a number");
  double d = v.get<double>();
  if (!std::isfinite(d)) Bad(where, "is not a finite number");
  return d;
}

float Float(const Json& j, const char* key, const std::string& where) {
  return static_cast<float>(Num(At(j, key, where), where + "." + key));
}

float FloatOr(const Json& j, const char* key, const std::string& where, float fallback) {
  if (!j.is_object() || !j.contains(key)) return fallback;
  return Float(j, key, where);
}

// A number written as 128.0 is refused, since the JSON library stores it as floating point. The
// limit of one million either way is tested before narrowing to int.
int Int(const Json& j, const char* key, const std::string& where) {
  const Json& v = At(j, key, where);
  if (!v.is_number_integer()) Bad(where + "." + key, "is not a whole number");
  auto n = v.get<long long>();
  if (n < -1000000 || n > 1000000) Bad(where + "." + key, "is out of range");
  return static_cast<int>(n);
}

int IntOr(const Json& j, const char* key, const std::string& where, int fallback) {
  if (!j.is_object() || !j.contains(key)) return fallback;
  return Int(j, key, where);
}

// Only true and false count; 0, 1 and "true" are refused.
bool BoolOr(const Json& j, const char* key, const std::string& where, bool fallback) {
  if (!j.is_object() || !j.contains(key)) return fallback;
  const Json& v = j.at(key);
  if (!v.is_boolean()) Bad(where + "." + key, "is not true or false");
  return v.get<bool>();
}

// An empty list passes; a caller that needs entries checks for them, as ReadWorldRecord does for
// the steps.
const Json& Array(const Json& j, const char* key, const std::string& where) {
  const Json& v = At(j, key, where);
  if (!v.is_array()) Bad(where + "." + key, "is not a list");
  return v;
}

// Exactly three numbers are needed. An error in one of them names the whole member, not the index.
glm::vec3 Vec3(const Json& j, const char* key, const std::string& where) {
  const Json& v = At(j, key, where);
  std::string w = where + "." + key;
  if (!v.is_array() || v.size() != 3) Bad(w, "is not a list of three numbers");
  return {static_cast<float>(Num(v[0], w)), static_cast<float>(Num(v[1], w)), static_cast<float>(Num(v[2], w))};
}

// The fourth number is optional and alpha starts at 1: [0.2, 0.4, 0.6] gives (0.2, 0.4, 0.6, 1).
// Values are not clamped.
engine::Color Colour(const Json& v, const std::string& where) {
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) Bad(where, "is not a colour (three or four numbers)");
  float c[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i < v.size(); ++i) c[i] = static_cast<float>(Num(v[i], where));
  return {c[0], c[1], c[2], c[3]};
}

// A wrong entry is reported with its index, as in "world.encounter.stats[1]".
std::vector<std::string> Strings(const Json& j, const char* key, const std::string& where) {
  std::vector<std::string> out;
  const Json& list = Array(j, key, where);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_string()) Bad(fmt::format("{}.{}[{}]", where, key, i), "is not a text");
    out.push_back(list[i].get<std::string>());
  }
  return out;
}

// Searches the enum's table of entries for an exact, case-sensitive match, so an enum member can
// be read only if it has an entry there.
template <class E>
E Member(const Json& j, const std::string& where) {
  if (!j.is_string()) Bad(where, "is not a text");
  const auto& text = j.get_ref<const std::string&>();
  for (const auto& e : OmbrelApi::EnumTraits<E>::entries)
    if (e.name == text) return e.value;
  Bad(where, fmt::format("'{}' is not a member of {}", text, OmbrelApi::EnumTraits<E>::typeName));
}

// The position is required; name and heading may be left out. A missing name stays empty, and
// ReadWorldRecord fills one in for the avatar.
Pose ReadPose(const Json& j, const std::string& where) {
  Pose p;
  p.name = StrOr(j, "name", where);
  p.position = Vec3(j, "position", where);
  p.heading = FloatOr(j, "heading", where, 0.0f);
  return p;
}

// The accepted names are listed by hand, so another character needs a line here and a place in the
// error text.
Character_Conversations::CharacterNpc ReadNpc(const Json& j, const std::string& where) {
  using Character_Conversations::CharacterNpc;
  std::string s = Str(j, "npc", where);
  if (s == "Sky") return CharacterNpc::Sky;
  if (s == "Viki") return CharacterNpc::Viki;
  if (s == "Kai") return CharacterNpc::Kai;
  Bad(where + ".npc", "'" + s + "' is not a character (Sky, Viki or Kai)");
}

// Compares with DifficultyName, so the spelling accepted in the data follows that function.
WildEncounters::EWildEncounterDifficultyLevel ReadDifficulty(const Json& j, const std::string& where) {
  using WildEncounters::EWildEncounterDifficultyLevel;
  std::string s = Str(j, "difficulty", where);
  for (auto d : {EWildEncounterDifficultyLevel::Easy, EWildEncounterDifficultyLevel::Normal, EWildEncounterDifficultyLevel::Hard})
    if (s == WildEncounters::DifficultyName(d)) return d;
  Bad(where + ".difficulty", "'" + s + "' is not Easy, Normal or Hard");
}

// Reads one step without knowing its place in the story. Portal, landmark camera and quest are
// therefore optional here; ReadWorldRecord then demands them from the second step on.
StepRecord ReadStep(const Json& j, const std::string& where) {
  StepRecord s;
  s.step = Str(j, "step", where);
  s.quest = StrOr(j, "quest", where);
  if (j.contains("portal")) {
    const Json& p = At(j, "portal", where);
    s.portalName = Str(p, "name", where + ".portal");
    s.portalRecord = Str(p, "record", where + ".portal");
  }
  if (j.contains("landmarkCamera")) {
    const Json& c = At(j, "landmarkCamera", where);
    std::string w = where + ".landmarkCamera";
    s.landmarkCamera = LandmarkCameraRecord{Str(c, "name", w), Vec3(c, "position", w), Vec3(c, "lookAt", w)};
  }
  const Json& c = At(j, "character", where);
  std::string cw = where + ".character";
  s.character.name = Str(c, "name", cw);
  s.character.npc = ReadNpc(c, cw);
  s.character.position = Vec3(c, "position", cw);
  s.character.heading = FloatOr(c, "heading", cw, 0.0f);
  s.character.dialogs = Strings(c, "dialogs", cw);
  // Belongs to the step, not to the character. The list must be present but may be empty.
  s.closingDialogs = Strings(j, "closingDialogs", where);
  const Json& cat = At(j, "cat", where);
  std::string kw = where + ".cat";
  s.cat.name = Str(cat, "name", kw);
  s.cat.radarId = Str(cat, "radarId", kw);
  s.cat.position = Vec3(cat, "position", kw);
  s.cat.difficulty = ReadDifficulty(cat, kw);
  s.cat.active = BoolOr(cat, "active", kw, true);
  // Without a friend record all the friend's texts stay empty; with one, only Name is required.
  if (cat.contains("friend")) {
    const Json& f = At(cat, "friend", kw);
    std::string fw = kw + ".friend";
    s.cat.friendInfo.Name = Str(f, "Name", fw);
    s.cat.friendInfo.Description = StrOr(f, "Description", fw);
    s.cat.friendInfo.Icon = StrOr(f, "Icon", fw);
    if (f.contains("Chips")) {
      auto chips = Strings(f, "Chips", fw);
      // There is room for four chips: of six listed the first four are kept, and with two listed
      // the other two stay empty.
      for (std::size_t i = 0; i < chips.size() && i < 4; ++i) s.cat.friendInfo.Chips[i] = chips[i];
    }
  }
  // All three markers are required, even for the intro.
  const Json& m = At(j, "markers", where);
  s.characterMarker = ReadPose(At(m, "character", where + ".markers"), where + ".markers.character");
  s.stepEndMarker = ReadPose(At(m, "stepEnd", where + ".markers"), where + ".markers.stepEnd");
  s.afterTalkMarker = ReadPose(At(m, "afterTalk", where + ".markers"), where + ".markers.afterTalk");
  return s;
}

// Shared by the catalogues that pair an energy type with a value. Value is deduced from the reader
// passed in, so a caller names only the catalogue type.
template <class Catalogue, class Value>
std::shared_ptr<Catalogue> ReadMapper(const Json& j, const char* what, Value (*read)(const Json&, const std::string&)) {
  auto out = std::make_shared<Catalogue>();
  const Json& list = Array(j, "energyValues", what);
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string w = fmt::format("{}.energyValues[{}]", what, i);
    out->EnergyValues().push_back({ReadEnergyType(At(list[i], "energyType", w), w + ".energyType"), read(At(list[i], "value", w), w + ".value")});
  }
  // Called after the loop so that it sees the complete list.
  out->OnEnable();
  return out;
}

// The params are copied whole and only tested for being an object; their content is left to the
// builder named here.
OmbrelMap::TemplateRef ReadTemplate(const Json& j, const std::string& where) {
  auto t = std::make_shared<engine::ObjectTemplate>();
  t->name = Str(j, "name", where);
  t->builder = Str(j, "builder", where);
  if (j.contains("params")) {
    if (!j.at("params").is_object()) Bad(where + ".params", "is not an object");
    t->params = j.at("params");
  }
  return t;
}

OmbrelMap::MaterialRef ReadMaterial(const Json& j, const std::string& where) {
  std::string shaderName = Str(j, "shader", where);
  // A shader name that is not yet known is registered on the spot, so a record can name a shader
  // nobody has set up before.
  auto shader = engine::Shader::Find(shaderName);
  if (!shader) shader = engine::Shader::Register(shaderName);
  auto m = std::make_shared<engine::Material>(shader);
  m->name = StrOr(j, "name", where);
  if (j.contains("colors")) {
    const Json& c = At(j, "colors", where);
    if (!c.is_object()) Bad(where + ".colors", "is not an object");
    // Property names are taken as they come; only the values are checked. The name joins the path,
    // so an error points at the single colour.
    for (const auto& [k, v] : c.items()) m->colors[k] = Colour(v, where + ".colors." + k);
  }
  if (j.contains("floats")) {
    const Json& f = At(j, "floats", where);
    if (!f.is_object()) Bad(where + ".floats", "is not an object");
    for (const auto& [k, v] : f.items()) m->SetFloat(k, static_cast<float>(Num(v, where + ".floats." + k)));
  }
  return m;
}

}  // namespace

// Runs row by row with x changing fastest. Radius 3 gives 7 x 7 = 49 names, from "Demo (-3, -3)"
// and "Demo (-2, -3)" to "Demo (3, 3)"; radius 0 gives just the centre tile.
std::vector<std::string> TilesRecord::SceneNames() const {
  std::vector<std::string> names;
  for (int y = -radius; y <= radius; ++y)
    for (int x = -radius; x <= radius; ++x) names.push_back(fmt::format("{} ({}, {})", startScene, x, y));
  return names;
}

// The grid is centred on the origin, so its half width is (2 * radius + 1) * tileSize / 2: radius
// 3 and size 128 give 448. A point at x = 447 is covered, one at exactly 448 is not; height plays
// no part.
bool TilesRecord::Covers(glm::vec3 p) const {
  float half = (2.0f * static_cast<float>(radius) + 1.0f) * static_cast<float>(tileSize) * 0.5f;
  return std::abs(p.x) < half && std::abs(p.z) < half;
}

OmbrelMap::EEnergyType ReadEnergyType(const Json& j, const std::string& where) { return Member<OmbrelMap::EEnergyType>(j, where); }
OmbrelMap::EPortalType ReadPortalType(const Json& j, const std::string& where) { return Member<OmbrelMap::EPortalType>(j, where); }

// Reads the sections in a fixed order and stops at the first error, so a record with several
// mistakes reports them one per attempt.
WorldRecord ReadWorldRecord(const Json& j) {
  const std::string w = "world";
  WorldRecord r;
  const Json& t = At(j, "tiles", w);
  r.tiles.startScene = Str(t, "startScene", "world.tiles");
  r.tiles.tileSize = Int(t, "tileSize", "world.tiles");
  r.tiles.radius = Int(t, "radius", "world.tiles");
  // These three fallbacks repeat the defaults in TilesRecord; a change to one belongs in both
  // places.
  r.tiles.range = IntOr(t, "range", "world.tiles", 2);
  r.tiles.layer = IntOr(t, "layer", "world.tiles", 15);
  r.tiles.originThreshold = FloatOr(t, "originThreshold", "world.tiles", 300.0f);
  // Tested before anything uses the grid: radius 64 already means 129 x 129 = 16641 tile scenes.
  if (r.tiles.tileSize < 16 || r.tiles.radius < 0 || r.tiles.radius > 64 || r.tiles.layer < 0 || r.tiles.layer > 31)
    Bad("world.tiles", "tile size below 16, radius outside 0..64 or layer outside 0..31");
  if (j.contains("buildings")) {
    const Json& b = At(j, "buildings", w);
    BuildingsRecord buildings{Str(b, "folder", "world.buildings"), Vec3(b, "mapOrigin", "world.buildings")};
    // A folder inside the data directory: relative, without any ".." step.
    std::filesystem::path folder(buildings.folder);
    // A path such as "C:maps" counts as relative on Windows though it names a drive, hence the
    // separate test for a root name.
    bool inside = !buildings.folder.empty() && folder.is_relative() && !folder.has_root_name();
    // Any ".." part is refused, even in "a/../b", which would end up inside; "maps/demo" passes.
    for (const auto& part : folder) inside = inside && part != "..";
    if (!inside) Bad("world.buildings.folder", "is not a folder inside the data directory");
    r.buildings = buildings;
  }
  r.avatar = ReadPose(At(j, "avatar", w), "world.avatar");
  if (r.avatar.name.empty()) r.avatar.name = "Avatar";
  // The speed stands beside the pose in the same avatar object, but is kept outside Pose.
  r.avatarSpeed = FloatOr(At(j, "avatar", w), "speed", "world.avatar", 8.0f);
  r.portalInteractionDistance = FloatOr(j, "portalInteractionDistance", w, 8.0f);
  const Json& c = At(j, "catalogues", w);
  const std::string cw = "world.catalogues";
  // Filled by position, so the order must match the fields of CatalogueKeys. They are all strings,
  // and a swapped pair would still compile.
  r.catalogues = {Str(c, "portalModels", cw), Str(c, "portalMaterials", cw), Str(c, "energyEffects", cw),
                  Str(c, "energyColors", cw),  Str(c, "energyIcons", cw),     Str(c, "portalDefaultImages", cw),
                  Str(c, "skillsInfo", cw),    Str(c, "energyColorData", cw)};
  const Json& u = At(j, "ui", w);
  const std::string uw = "world.ui";
  // By position again: these twelve follow the field order of UiRecord.
  r.ui = {Str(u, "resources", uw), Str(u, "portalCard", uw), Str(u, "hud", uw),     Str(u, "feedback", uw),
          Str(u, "quests", uw),    Str(u, "questTemplates", uw), Str(u, "cats", uw), Str(u, "catCard", uw),
          Str(u, "dialog", uw),    Str(u, "encounter", uw),  Str(u, "sapIcon", uw), Str(u, "radar", uw)};
  const Json& e = At(j, "encounter", w);
  r.encounter.name = Str(e, "name", "world.encounter");
  r.encounter.bubble = Str(e, "bubble", "world.encounter");
  r.encounter.bomb = Str(e, "bomb", "world.encounter");
  r.encounter.stats = Strings(e, "stats", "world.encounter");
  // May be left out, which leaves the key empty; the other encounter members are required.
  r.encounter.sounds = StrOr(e, "sounds", "world.encounter");
  const Json& steps = Array(j, "steps", w);
  for (std::size_t i = 0; i < steps.size(); ++i) r.steps.push_back(ReadStep(steps[i], fmt::format("world.steps[{}]", i)));
  // The test for an empty list comes first, because front() on an empty vector is undefined.
  if (r.steps.empty() || !r.steps.front().portalRecord.empty()) Bad("world.steps", "does not begin with the intro (a step without a portal)");
  // Starts at 1 to skip the intro. A later step that lacks one of the three is refused here, so
  // code using landmark steps can rely on them.
  for (std::size_t i = 1; i < r.steps.size(); ++i)
    if (r.steps[i].portalRecord.empty() || r.steps[i].quest.empty() || !r.steps[i].landmarkCamera)
      Bad(fmt::format("world.steps[{}]", i), "a landmark step needs its quest, portal and landmark camera");
  return r;
}

// Gives null both for an empty path and for a path without a sprite, so a missing picture is not
// an error.
OmbrelMap::TextureRef LoadPicture(const std::string& path) {
  if (path.empty()) return nullptr;
  auto sprite = engine::Resources::LoadSprite(path);
  return sprite ? sprite->texture : nullptr;
}

// Expects the portal record as the root object. Names, types, Id and position are required;
// rewards fall back to 0 and the partner texts to empty.
PortalDataSO ReadPortalData(const Json& j, const PictureLoader& pictures) {
  const std::string w = "portal";
  PortalDataSO d;
  d.portalName = Str(j, "portalName", w);
  d.energyType = ReadEnergyType(At(j, "energyType", w), "portal.energyType");
  d.portalType = ReadPortalType(At(j, "portalType", w), "portal.portalType");
  d.Id = Str(j, "Id", w);
  if (d.Id.empty()) Bad("portal.Id", "is empty");
  d.worldPosition = Vec3(j, "worldPosition", w);
  d.energyReward = IntOr(j, "energyReward", w, 0);
  d.sapReward = IntOr(j, "sapReward", w, 0);
  // With no cardImage the loader is still called, with an empty path, so a custom PictureLoader
  // has to accept one.
  d.cardImage = pictures(StrOr(j, "cardImage", w));
  // A picture that is not found is still added, as null, so items keep the order and count of the
  // record.
  if (j.contains("items"))
    for (const auto& item : Strings(j, "items", w)) d.items.push_back(pictures(item));
  d.address = StrOr(j, "address", w);
  d.isPartner = BoolOr(j, "isPartner", w, false);
  d.partnerTitle = StrOr(j, "partnerTitle", w);
  d.partnerDescription = StrOr(j, "partnerDescription", w);
  d.partnerUrl = StrOr(j, "partnerUrl", w);
  return d;
}

// Shares ReadTemplate with ReadEnergyEffects: both catalogues hold object templates.
std::shared_ptr<OmbrelMap::MapPortalEnergyTypePrefabsSO> ReadPortalModels(const Json& j) {
  return ReadMapper<OmbrelMap::MapPortalEnergyTypePrefabsSO>(j, "portalModels", &ReadTemplate);
}

std::shared_ptr<OmbrelMap::PortalEnergyTypeMaterialsSO> ReadPortalMaterials(const Json& j) {
  return ReadMapper<OmbrelMap::PortalEnergyTypeMaterialsSO>(j, "portalMaterials", &ReadMaterial);
}

std::shared_ptr<OmbrelMap::VFXEnergyTypesSO> ReadEnergyEffects(const Json& j) {
  return ReadMapper<OmbrelMap::VFXEnergyTypesSO>(j, "energyEffects", &ReadTemplate);
}

// Has its own loop because its list and member names differ from those ReadMapper expects; no
// OnEnable call follows here.
std::shared_ptr<OmbrelMap::EnergyTypeColorSO> ReadEnergyColors(const Json& j) {
  auto out = std::make_shared<OmbrelMap::EnergyTypeColorSO>();
  const Json& list = Array(j, "EnergyTypeColors", "energyColors");
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string w = fmt::format("energyColors.EnergyTypeColors[{}]", i);
    out->EnergyTypeColors.push_back({ReadEnergyType(At(list[i], "energyType", w), w + ".energyType"), Colour(At(list[i], "color", w), w + ".color")});
  }
  return out;
}

// The Icon member is required, yet its path may find no sprite; the entry then holds whatever the
// loader returned, null with LoadPicture.
std::shared_ptr<OmbrelMap::EnergyTypeIconsSO> ReadEnergyIcons(const Json& j, const PictureLoader& pictures) {
  auto out = std::make_shared<OmbrelMap::EnergyTypeIconsSO>();
  const Json& list = Array(j, "EnergyTypeIcons", "energyIcons");
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string w = fmt::format("energyIcons.EnergyTypeIcons[{}]", i);
    out->EnergyTypeIcons.push_back({ReadEnergyType(At(list[i], "energyType", w), w + ".energyType"), pictures(Str(list[i], "Icon", w))});
  }
  return out;
}

// One entry per listed portal type, with an optional card image and an optional list of item
// pictures.
std::shared_ptr<OmbrelMap::PortalDefaultImagesSO> ReadPortalDefaultImages(const Json& j, const PictureLoader& pictures) {
  auto out = std::make_shared<OmbrelMap::PortalDefaultImagesSO>();
  const Json& list = Array(j, "portalImagesList", "portalDefaultImages");
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string w = fmt::format("portalDefaultImages.portalImagesList[{}]", i);
    OmbrelMap::PortalDefaultImagesSO::PortalImages images;
    images.portalType = ReadPortalType(At(list[i], "portalType", w), w + ".portalType");
    images.cardImage = pictures(StrOr(list[i], "cardImage", w));
    if (list[i].contains("items"))
      for (const auto& item : Strings(list[i], "items", w)) images.items.push_back(pictures(item));
    out->portalImagesList.push_back(std::move(images));
  }
  return out;
}

// Id and Name are required. Icon and Description may be missing; the icon's loader then gets an
// empty path.
std::shared_ptr<OmbrelMap::SkillClientInfoDataSO> ReadSkillsInfo(const Json& j, const PictureLoader& pictures) {
  auto out = std::make_shared<OmbrelMap::SkillClientInfoDataSO>();
  const Json& list = Array(j, "SkillsClientInfo", "skillsInfo");
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string w = fmt::format("skillsInfo.SkillsClientInfo[{}]", i);
    out->SkillsClientInfo.push_back(
        {Str(list[i], "Id", w), Str(list[i], "Name", w), pictures(StrOr(list[i], "Icon", w)), StrOr(list[i], "Description", w)});
  }
  return out;
}

// An entry holds a colour and no energy type, so its place in the list is all that tells it apart;
// file order is kept.
std::shared_ptr<OmbrelMap::EnergyTypeColorData> ReadEnergyColorData(const Json& j) {
  auto out = std::make_shared<OmbrelMap::EnergyTypeColorData>();
  const Json& list = Array(j, "energyTypeColors", "energyColorData");
  for (std::size_t i = 0; i < list.size(); ++i)
    out->energyTypeColors.push_back({Colour(At(list[i], "color", fmt::format("energyColorData.energyTypeColors[{}]", i)),
                                      fmt::format("energyColorData.energyTypeColors[{}].color", i))});
  return out;
}

namespace {

// Fills only the clip's name and length; no audio data is read here. Length, pitch and volume
// default to 1.
Audios::AudioClipInfo ReadClip(const Json& j, const std::string& where) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = Str(j, "Clip", where);
  clip->length = FloatOr(j, "Length", where, 1.0f);
  float pitch = FloatOr(j, "Pitch", where, 1.0f), volume = FloatOr(j, "Volume", where, 1.0f);
  // A pitch of 0 is refused and 3 is allowed; a volume of 0, which is silence, and 1 are both
  // allowed.
  if (pitch <= 0.0f || pitch > 3.0f || volume < 0.0f || volume > 1.0f) Bad(where, "pitch outside (0, 3] or volume outside [0, 1]");
  return Audios::AudioClipInfo(clip, pitch, volume);
}

}  // namespace

// The two pops and the music are required. catSounds must be present but may be empty, so a caller
// picking a cat sound has to check the count first.
EncounterSounds ReadEncounterSounds(const Json& j) {
  EncounterSounds s;
  s.bubblePop = ReadClip(At(j, "bubblePopSound", "sounds"), "sounds.bubblePopSound");
  s.bombPop = ReadClip(At(j, "bombPopSound", "sounds"), "sounds.bombPopSound");
  s.music = ReadClip(At(j, "music", "sounds"), "sounds.music");
  const Json& cats = Array(j, "catSounds", "sounds");
  for (std::size_t i = 0; i < cats.size(); ++i) s.cats.push_back(ReadClip(cats[i], fmt::format("sounds.catSounds[{}]", i)));
  return s;
}

}  // namespace WorldMapScene

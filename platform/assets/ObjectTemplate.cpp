/*
 * Reads template files and builds game objects from them through builders registered by name.
 * Parse checks the shape of the JSON but not whether the builder exists; Instantiate looks it up
 * and throws if it is absent, so registration has to come first. Each object made this way carries
 * a TemplateOrigin holding its template, which is what the copying Instantiate starts from.
 */
#include "platform/assets/ObjectTemplate.h"

#include "platform/Transform.h"
#include "platform/JsonRead.h"

#include <map>
#include <stdexcept>

namespace engine {

namespace {
// The function-local static is built on first use, so builders can be registered during static
// initialisation in any order.
std::map<std::string, TemplateRegistry::Builder>& Builders() {
  static std::map<std::string, TemplateRegistry::Builder> builders;
  return builders;
}
}  // namespace

ObjectTemplate ObjectTemplate::Parse(const std::string& jsonText, const std::string& origin) {
  nlohmann::ordered_json j;
  try {
    j = ReadJson(jsonText);
  } catch (const std::exception& e) {
    throw std::runtime_error("template " + origin + ": not JSON: " + e.what());
  }
  if (!j.is_object() || !j.contains("builder") || !j["builder"].is_string())
    throw std::runtime_error("template " + origin + ": needs a text 'builder'");
  ObjectTemplate t;
  t.builder = j["builder"].get<std::string>();
  // A missing or non-text name is no error; the builder's name is used instead.
  t.name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : t.builder;
  if (j.contains("params")) {
    if (!j["params"].is_object()) throw std::runtime_error("template " + origin + ": 'params' must be an object");
    t.params = j["params"];
  }
  return t;
}

// Registering a name again replaces its earlier builder.
void TemplateRegistry::Register(const std::string& name, Builder build) { Builders()[name] = std::move(build); }
bool TemplateRegistry::Contains(const std::string& name) { return Builders().count(name) != 0; }
void TemplateRegistry::Unregister(const std::string& name) { Builders().erase(name); }

GameObject* Instantiate(const std::shared_ptr<const ObjectTemplate>& t, Transform* parent) {
  if (!t) throw std::runtime_error("Instantiate: no template");
  auto it = Builders().find(t->builder);
  if (it == Builders().end()) throw std::runtime_error("Instantiate: no template builder named '" + t->builder + "'");
  auto build = it->second;  // the builder may register others
  GameObject* go = parent ? GameObject::Create(t->name, parent) : GameObject::Create(t->name);
  // Attached before the builder runs, so the builder can already find the origin on the object.
  go->AddComponent<TemplateOrigin>(t);
  build(*go, t->params);
  return go;
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
  auto* origin = original.GetComponent<TemplateOrigin>();
  if (origin == nullptr)
    throw std::runtime_error("Instantiate: '" + original.name() + "' was not made from a template and cannot be copied");
  // The copy is rebuilt from the template's params, so changes made to the original's components
  // since then do not carry over.
  GameObject* copy = Instantiate(origin->Template(), parent);
  copy->SetName(original.name());
  copy->SetLayer(original.layer());
  copy->SetTag(original.tag());
  // The pose is copied in local terms, so under a different parent the copy can end up elsewhere
  // in the world.
  copy->transform()->SetLocalPosition(original.transform()->localPosition());
  copy->transform()->SetLocalRotation(original.transform()->localRotation());
  copy->transform()->SetLocalScale(original.transform()->localScale());
  if (!original.activeSelf()) copy->SetActive(false);
  return copy;
}

}  // namespace engine

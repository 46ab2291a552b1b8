#pragma once
// Object templates: what a template asset describes and how copies are made. A template
// names a builder registered in code, which adds the components; every object made from
// a template remembers it (TemplateOrigin), so such an object can be copied again.
//
// Template asset file:  { "name": "Coin", "builder": "Coin", "params": { ... } }

#include "platform/Component.h"
#include "platform/GameObject.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace engine {

struct ObjectTemplate {
  std::string name;
  std::string builder;
  nlohmann::ordered_json params = nlohmann::ordered_json::object();

  // Throws std::runtime_error naming the problem.
  static ObjectTemplate Parse(const std::string& jsonText, const std::string& origin);
};

class TemplateRegistry {
 public:
  using Builder = std::function<void(GameObject&, const nlohmann::ordered_json& params)>;
  static void Register(const std::string& name, Builder build);
  static bool Contains(const std::string& name);
  static void Unregister(const std::string& name);
};

// Carried by every object made from a template.
class TemplateOrigin : public Component {
 public:
  explicit TemplateOrigin(std::shared_ptr<const ObjectTemplate> t) : _template(std::move(t)) {}
  const std::shared_ptr<const ObjectTemplate>& Template() const { return _template; }

 private:
  std::shared_ptr<const ObjectTemplate> _template;
};

// A new object from the template, under `parent` (at the active scene's root when null).
// Throws std::runtime_error for a builder that is not registered.
GameObject* Instantiate(const std::shared_ptr<const ObjectTemplate>& t, Transform* parent = nullptr);
// A copy of an object that was made from a template: built anew from it, with the
// original's name, layer, tag, active flag and local pose. Throws std::runtime_error for
// other objects.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

}  // namespace engine

#pragma once
// The bridge between scene objects and the UI: the main panel (ticked once per frame in the
// paint phase, its scheduler on the engine's real clock), the UIDocument component that shows
// one markup document on it, and the built-in resources (sprites and object templates).

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/ui/Markup.h"

namespace engine {

namespace UIElements {

// The game's one screen panel. Created on first use at the device's screen size; it keeps its
// frame hook across engine resets.
class UIRuntime {
 public:
  static Panel& MainPanel();
  // Replaces the main panel (tests use their own screen); documents re-attach to the new one.
  static void ResetMainPanel(int screenWidth, int screenHeight, float scale);
};

}  // namespace UIElements

// Shows one markup document on the main panel while enabled; sortingOrder puts it above
// documents of lower order.
class UIDocument : public MonoBehaviour {
 public:
  std::shared_ptr<UIElements::VisualTreeAsset> visualTreeAsset;
  float sortingOrder = 0;
  // The document's root: built from the asset the first time the component is enabled.
  UIElements::VisualElement* rootVisualElement();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Build();
  std::shared_ptr<UIElements::TemplateContainer> _root;
};

struct Sprite {
  std::string name;
  UIElements::TexturePtr texture;
};

// Built-in resources by path without extension ("Icons/Fire"): sprites are PNG files under
// the resource directory (or registered in code); object templates are registered builders.
class Resources {
 public:
  static void SetDirectory(const std::string& directory);
  static std::string Directory();
  static void RegisterSprite(const std::string& path, std::shared_ptr<Sprite> sprite);
  static void UnregisterSprite(const std::string& path);
  static std::shared_ptr<Sprite> LoadSprite(const std::string& path);
  using Template = std::function<GameObject*()>;
  static void RegisterTemplate(const std::string& path, Template build);
  static void UnregisterTemplate(const std::string& path);
  static bool HasTemplate(const std::string& path);
  // A new object from the template, or nullptr when none is registered.
  static GameObject* Instantiate(const std::string& path);
};

}  // namespace engine

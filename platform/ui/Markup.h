#pragma once
// Markup documents: XML whose elements are built by factories registered under their
// qualified names ("Namespace.Type"; a type without namespace under its bare name). Each
// factory's traits read typed kebab-case attributes with defaults and apply them after the
// element is constructed and before it joins a panel.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"

namespace engine::UIElements {

class UxmlAttributeBag {
 public:
  std::map<std::string, std::string> values;
  bool TryGetAttributeValue(const std::string& name, std::string& out) const {
    auto it = values.find(name);
    if (it == values.end()) return false;
    out = it->second;
    return true;
  }
};

struct CreationContext {
  std::string baseDirectory;
  std::vector<std::string>* warnings = nullptr;
  void Warn(const std::string& m) const;
};

// Text to a typed value; false when the text does not read.
bool ParseAttribute(const std::string& text, std::string& out);
bool ParseAttribute(const std::string& text, int& out);
bool ParseAttribute(const std::string& text, float& out);
bool ParseAttribute(const std::string& text, bool& out);
bool ParseAttribute(const std::string& text, Color& out);

template <class T>
struct UxmlTypedAttributeDescription {
  std::string name;
  T defaultValue{};
  // The attribute's value, or the default when absent; an unreadable value warns and gives the default.
  T GetValueFromBag(const UxmlAttributeBag& bag, const CreationContext& cc) const {
    std::string text;
    if (!bag.TryGetAttributeValue(name, text)) return defaultValue;
    T v{};
    if (ParseAttribute(text, v)) return v;
    cc.Warn("attribute \"" + name + "\": cannot read \"" + text + "\"; using its default");
    return defaultValue;
  }
};
using UxmlStringAttributeDescription = UxmlTypedAttributeDescription<std::string>;
using UxmlIntAttributeDescription = UxmlTypedAttributeDescription<int>;
using UxmlFloatAttributeDescription = UxmlTypedAttributeDescription<float>;
using UxmlBoolAttributeDescription = UxmlTypedAttributeDescription<bool>;
using UxmlColorAttributeDescription = UxmlTypedAttributeDescription<Color>;

// An enumeration attribute read by member name (exact letter case), through a name table.
template <class E>
struct UxmlEnumAttributeDescription {
  std::string name;
  E defaultValue{};
  std::vector<std::pair<std::string, E>> members;
  E GetValueFromBag(const UxmlAttributeBag& bag, const CreationContext& cc) const {
    std::string text;
    if (!bag.TryGetAttributeValue(name, text)) return defaultValue;
    for (auto& [n, v] : members)
      if (n == text) return v;
    cc.Warn("attribute \"" + name + "\": unknown member \"" + text + "\"; using its default");
    return defaultValue;
  }
};

// Traits of the plain element: name, class, style, picking-mode, tooltip, enabled.
class UxmlTraits {
 public:
  virtual ~UxmlTraits() = default;
  virtual void Init(VisualElement& ve, const UxmlAttributeBag& bag, const CreationContext& cc);
};

class TextElementTraits : public UxmlTraits {
 public:
  void Init(VisualElement& ve, const UxmlAttributeBag& bag, const CreationContext& cc) override;
};
class ProgressBarTraits : public UxmlTraits {
 public:
  void Init(VisualElement& ve, const UxmlAttributeBag& bag, const CreationContext& cc) override;
};
class TextFieldTraits : public UxmlTraits {
 public:
  void Init(VisualElement& ve, const UxmlAttributeBag& bag, const CreationContext& cc) override;
};
class ImageTraits : public UxmlTraits {
 public:
  void Init(VisualElement& ve, const UxmlAttributeBag& bag, const CreationContext& cc) override;
};

struct UxmlFactory {
  std::function<ElementPtr()> create;
  std::shared_ptr<UxmlTraits> traits;
};

class UxmlFactoryRegistry {
 public:
  // The registry, with the standard elements under "engine.UIElements.<Type>" and "<Type>".
  static UxmlFactoryRegistry& Instance();
  void Register(const std::string& qualifiedName, UxmlFactory factory);
  template <class TElement, class TTraits = UxmlTraits>
  void Register(const std::string& qualifiedName) {
    Register(qualifiedName, UxmlFactory{[] { return std::make_shared<TElement>(); }, std::make_shared<TTraits>()});
  }
  const UxmlFactory* Find(const std::string& qualifiedName) const;

 private:
  std::map<std::string, UxmlFactory> _factories;
};

// A parsed markup document. CloneTree builds a fresh element tree each time.
class VisualTreeAsset {
 public:
  // Throws std::runtime_error for unreadable XML; unknown element types and bad attribute values
  // are reported as warnings when cloned (an unknown type becomes a plain element).
  static std::shared_ptr<VisualTreeAsset> FromString(const std::string& xml, const std::string& baseDirectory = "");
  static std::shared_ptr<VisualTreeAsset> LoadFromFile(const std::string& path);
  std::shared_ptr<TemplateContainer> CloneTree() const;
  void CloneTree(VisualElement& target) const;
  const std::vector<std::string>& Warnings() const { return _warnings; }

 private:
  struct Node {
    std::string qualifiedName;
    UxmlAttributeBag attributes;
    std::vector<std::string> styleSources;
    std::vector<Node> children;
  };
  ElementPtr Build(const Node& n) const;
  Node _root;
  std::string _baseDirectory;
  mutable std::vector<std::string> _warnings;
  friend struct MarkupParser;
};

}  // namespace engine::UIElements

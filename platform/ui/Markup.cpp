/*
 * Turns XML text into a stored node tree, then builds live elements from that tree on each clone.
 * Parsing resolves namespaces and keeps attribute values as raw text; building looks up a factory
 * by qualified name, creates the element, lets the factory's traits convert the text, then adds
 * style sheets and children. Unreadable XML, too deep nesting and a missing markup file throw
 * while loading, whereas unknown types, unreadable values and failing style sheets become warnings
 * and the build carries on. Those warnings gather in the asset's mutable list, which grows with
 * each clone that reports something.
 */
#include "platform/ui/Markup.h"

#include <pugixml.hpp>

#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace engine::UIElements {

void CreationContext::Warn(const std::string& m) const {
  // The list is optional; the log gets the message either way.
  if (warnings) warnings->push_back(m);
  UiLogWarning(m);
}

bool ParseAttribute(const std::string& text, std::string& out) { out = text; return true; }
bool ParseAttribute(const std::string& text, float& out) { return ParseFloat(text, out); }
// The whole trimmed text must be a number: "12px" fails because parsing stops at the p, and a
// value too large for int fails through ec. On failure out keeps its old value.
bool ParseAttribute(const std::string& text, int& out) {
  auto t = Trim(text);
  if (!t.empty() && t.front() == '+') {  // from_chars takes no plus sign
    t.remove_prefix(1);
    // Without the digit test "+-5" would pass, because the remaining "-5" is a valid number to
    // from_chars.
    if (t.empty() || !std::isdigit(static_cast<unsigned char>(t.front()))) return false;
  }
  int v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size()) return false;
  out = v;
  return true;
}
bool ParseAttribute(const std::string& text, bool& out) {
  std::string low(Trim(text));
  // tolower is undefined for negative char values, hence the cast. "TRUE" reads as true, while "1"
  // is refused.
  for (auto& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (low == "true") { out = true; return true; }
  if (low == "false") { out = false; return true; }
  return false;
}
bool ParseAttribute(const std::string& text, Color& out) { return TryParseHtmlColor(text, out); }

// Derived traits call this first, so the common attributes are in place before their own are read.
// An absent attribute leaves the constructed state alone, except for enabled, which is then set to
// true.
void UxmlTraits::Init(VisualElement& ve, const UxmlAttributeBag& bag, const CreationContext& cc) {
  std::string v;
  if (bag.TryGetAttributeValue("name", v)) ve.name = v;
  if (bag.TryGetAttributeValue("class", v)) {
    // Extraction splits at runs of whitespace, so an empty value adds no class.
    std::stringstream ss(v);
    std::string c;
    while (ss >> c) ve.AddToClassList(c);
  }
  if (bag.TryGetAttributeValue("style", v))
    for (auto& m : ApplyInlineStyleText(ve.style(), v, cc.baseDirectory)) cc.Warn(m);
  if (bag.TryGetAttributeValue("picking-mode", v)) {
    // Letter case matters here, unlike for booleans; an unknown word leaves the mode as it was.
    if (v == "Ignore") ve.pickingMode = PickingMode::Ignore;
    else if (v == "Position") ve.pickingMode = PickingMode::Position;
    else cc.Warn("attribute \"picking-mode\": unknown member \"" + v + "\"");
  }
  if (bag.TryGetAttributeValue("tooltip", v)) ve.tooltip = v;
  ve.SetEnabled(UxmlBoolAttributeDescription{"enabled", true}.GetValueFromBag(bag, cc));
}

void TextElementTraits::Init(VisualElement& ve, const UxmlAttributeBag& bag, const CreationContext& cc) {
  UxmlTraits::Init(ve, bag, cc);
  // The cast is checked, so an element that is not a TextElement gets just the common attributes.
  if (auto* t = dynamic_cast<TextElement*>(&ve)) t->setText(UxmlStringAttributeDescription{"text", ""}.GetValueFromBag(bag, cc));
}

void ProgressBarTraits::Init(VisualElement& ve, const UxmlAttributeBag& bag, const CreationContext& cc) {
  UxmlTraits::Init(ve, bag, cc);
  // This cast is unchecked: the factory paired with these traits must create a ProgressBar. The
  // TextField and Image traits carry the same precondition.
  auto& p = static_cast<ProgressBar&>(ve);
  p.lowValue = UxmlFloatAttributeDescription{"low-value", 0}.GetValueFromBag(bag, cc);
  p.highValue = UxmlFloatAttributeDescription{"high-value", 100}.GetValueFromBag(bag, cc);
  // Set after both limits, so whatever the setter does with the range sees the final one.
  p.setValue(UxmlFloatAttributeDescription{"value", 0}.GetValueFromBag(bag, cc));
  p.setTitle(UxmlStringAttributeDescription{"title", ""}.GetValueFromBag(bag, cc));
}

void TextFieldTraits::Init(VisualElement& ve, const UxmlAttributeBag& bag, const CreationContext& cc) {
  UxmlTraits::Init(ve, bag, cc);
  auto& f = static_cast<TextField&>(ve);
  f.label = UxmlStringAttributeDescription{"label", ""}.GetValueFromBag(bag, cc);
  f.maxLength = UxmlIntAttributeDescription{"max-length", -1}.GetValueFromBag(bag, cc);
  std::string v;
  // Absent differs from empty: without the attribute the field keeps its constructed value, while
  // value="" sets an empty one.
  if (bag.TryGetAttributeValue("value", v)) f.SetValueWithoutNotify(v);
}

void ImageTraits::Init(VisualElement& ve, const UxmlAttributeBag& bag, const CreationContext& cc) {
  UxmlTraits::Init(ve, bag, cc);
  std::string src;
  if (bag.TryGetAttributeValue("src", src)) {
    std::filesystem::path p(src);
    // With base "ui", "icons/a.png" becomes "ui/icons/a.png"; an absolute path, or one with an
    // empty base, is used unchanged.
    if (p.is_relative() && !cc.baseDirectory.empty()) p = std::filesystem::path(cc.baseDirectory) / p;
    auto tex = Texture2D::LoadPng(p.string());
    if (!tex) cc.Warn("image not found: " + p.string());
    static_cast<Image&>(ve).image = tex;
  }
}

UxmlFactoryRegistry& UxmlFactoryRegistry::Instance() {
  // Built once, on first use, and not deleted, so the registry stays usable while other static
  // objects are destroyed at exit.
  static UxmlFactoryRegistry* r = [] {
    auto* reg = new UxmlFactoryRegistry();
    // Two keys let documents with and without a namespace declaration find the same type. Both
    // entries share one traits object, so traits should hold no per-element state.
    auto both = [&](const std::string& n, UxmlFactory f) {
      reg->Register("engine.UIElements." + n, f);
      reg->Register(n, f);
    };
    both("VisualElement", {[] { return std::make_shared<VisualElement>(); }, std::make_shared<UxmlTraits>()});
    both("Label", {[] { return std::make_shared<Label>(); }, std::make_shared<TextElementTraits>()});
    both("Button", {[] { return std::make_shared<Button>(); }, std::make_shared<TextElementTraits>()});
    both("Image", {[] { return std::make_shared<Image>(); }, std::make_shared<ImageTraits>()});
    both("ProgressBar", {[] { return std::make_shared<ProgressBar>(); }, std::make_shared<ProgressBarTraits>()});
    both("TextField", {[] { return std::make_shared<TextField>(); }, std::make_shared<TextFieldTraits>()});
    both("ScrollView", {[] { return std::make_shared<ScrollView>(); }, std::make_shared<UxmlTraits>()});
    return reg;
  }();
  return *r;
}

void UxmlFactoryRegistry::Register(const std::string& qualifiedName, UxmlFactory factory) {
  // A repeated name replaces the earlier factory, which lets a caller override a standard element.
  _factories[qualifiedName] = std::move(factory);
}

const UxmlFactory* UxmlFactoryRegistry::Find(const std::string& qualifiedName) const {
  auto it = _factories.find(qualifiedName);
  // The pointer stays valid while other names are registered, since std::map does not move its
  // entries.
  return it == _factories.end() ? nullptr : &it->second;
}

struct MarkupParser {
  // Reading, building and laying out the tree recurse once per level.
  static constexpr int kMaxDepth = 256;

  // Takes ns by value, so a declaration reaches this element and its descendants but not its
  // siblings. The outermost element has depth 1.
  static void Read(const pugi::xml_node& x, std::map<std::string, std::string> ns, VisualTreeAsset::Node& out,
                   int depth = 1) {
    if (depth > kMaxDepth)
      throw std::runtime_error("markup: elements nested deeper than " + std::to_string(kMaxDepth) + " levels");
    // Declarations are gathered in a pass of their own because an element may use a prefix that it
    // declares itself.
    for (auto a : x.attributes()) {
      std::string n = a.name();
      if (n == "xmlns") ns[""] = a.value();
      else if (n.rfind("xmlns:", 0) == 0) ns[n.substr(6)] = a.value();
    }
    std::string tag = x.name();
    std::string prefix, local = tag;
    if (auto c = tag.find(':'); c != std::string::npos) { prefix = tag.substr(0, c); local = tag.substr(c + 1); }
    auto it = ns.find(prefix);
    std::string space = it == ns.end() ? "" : it->second;
    // With xmlns:ui="engine.UIElements", the tag ui:Label becomes "engine.UIElements.Label". An
    // undeclared prefix is dropped, leaving "Label".
    out.qualifiedName = space.empty() ? local : space + "." + local;
    for (auto a : x.attributes()) {
      std::string n = a.name();
      if (n == "xmlns" || n.rfind("xmlns:", 0) == 0 || n.find(':') != std::string::npos) continue;
      out.attributes.values[n] = a.value();
    }
    for (auto c : x.children()) {
      if (c.type() != pugi::node_element) continue;
      std::string ct = c.name();
      std::string cl = ct.substr(ct.find(':') == std::string::npos ? 0 : ct.find(':') + 1);
      // A Style child, whatever its prefix, becomes a style source of its parent and not an
      // element; anything nested in it is ignored.
      if (cl == "Style") {
        out.styleSources.push_back(c.attribute("src").value());
        continue;
      }
      out.children.emplace_back();
      // The reference to the new child holds during the recursion, which appends to that child's
      // own vector and not to this one.
      Read(c, ns, out.children.back(), depth + 1);
    }
  }
};

std::shared_ptr<VisualTreeAsset> VisualTreeAsset::FromString(const std::string& xml, const std::string& baseDirectory) {
  pugi::xml_document doc;
  auto res = doc.load_string(xml.c_str());
  if (!res) throw std::runtime_error(std::string("markup: ") + res.description() + " at offset " + std::to_string(res.offset));
  auto top = doc.document_element();
  auto asset = std::make_shared<VisualTreeAsset>();
  asset->_baseDirectory = baseDirectory;
  // Read copies all names and values into strings, so the nodes outlive doc.
  MarkupParser::Read(top, {}, asset->_root);
  return asset;
}

std::shared_ptr<VisualTreeAsset> VisualTreeAsset::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("markup not found: " + path);
  std::stringstream buf;
  buf << in.rdbuf();
  // The file's own directory becomes the base for relative image and style paths.
  return FromString(buf.str(), std::filesystem::path(path).parent_path().string());
}

ElementPtr VisualTreeAsset::Build(const Node& n) const {
  CreationContext cc{_baseDirectory, &_warnings};
  const UxmlFactory* f = UxmlFactoryRegistry::Instance().Find(n.qualifiedName);
  ElementPtr e;
  if (!f) {
    cc.Warn("unknown element type: " + n.qualifiedName);
    e = std::make_shared<VisualElement>();
    UxmlTraits{}.Init(*e, n.attributes, cc);
  } else {
    e = f->create();
    f->traits->Init(*e, n.attributes, cc);
  }
  for (auto& src : n.styleSources) {
    std::filesystem::path p(src);
    if (p.is_relative() && !_baseDirectory.empty()) p = std::filesystem::path(_baseDirectory) / p;
    // Caught per sheet, so one that fails does not stop the others or the children.
    try {
      e->AddStyleSheet(StyleSheet::LoadFromFile(p.string()));
    } catch (const std::exception& ex) {
      cc.Warn(ex.what());
    }
  }
  for (auto& c : n.children) e->Add(Build(c));
  return e;
}

std::shared_ptr<TemplateContainer> VisualTreeAsset::CloneTree() const {
  auto root = std::make_shared<TemplateContainer>();
  CloneTree(*root);
  return root;
}

void VisualTreeAsset::CloneTree(VisualElement& target) const {
  CreationContext cc{_baseDirectory, &_warnings};
  for (auto& src : _root.styleSources) {
    std::filesystem::path p(src);
    if (p.is_relative() && !_baseDirectory.empty()) p = std::filesystem::path(_baseDirectory) / p;
    try {
      target.AddStyleSheet(StyleSheet::LoadFromFile(p.string()));
    } catch (const std::exception& ex) {
      cc.Warn(ex.what());
    }
  }
  // The outermost element is not built: its style sheets and children go straight to the target,
  // and its attributes are not applied.
  for (auto& c : _root.children) target.Add(Build(c));
}

}  // namespace engine::UIElements

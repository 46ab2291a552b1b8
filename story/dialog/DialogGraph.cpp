/*
 * Turns a JSON asset into a graph of dialogue nodes and fills variables into the texts those nodes
 * return. Loading has two stages: nodes are made in list order and indexed by id, then links are
 * resolved through that index, so a node may name one that comes later. Structural errors throw,
 * while links that lead nowhere are collected and logged. Texts are stored raw and substituted on
 * each read through the node's pointer back to its graph, so a changed variable shows up the next
 * time a text is asked for.
 */
#include "story/dialog/DialogGraph.h"

#include <stdexcept>
#include <unordered_map>

#include "platform/Debug.h"
#include "platform/JsonRead.h"
#include "platform/ui/UIDocument.h"

namespace Tellweave {

namespace {
// Indexed by the enum's numeric value, and searched by State() to get that value back, so the
// order here must match the enum's.
constexpr const char* kStateNames[] = {"Idle", "Greeting", "Talking", "IdleAlt", "TalkingAlt", "Goodbye"};

// Copies the text, handing each '{' to `at`, which appends what stands for it and returns
// where the copy goes on, or npos to keep the brace as it is.
template <class At>
std::string ScanBraces(const std::string& text, At at) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t p = text.find('{', i);
    if (p == std::string::npos) {
      out.append(text, i, std::string::npos);
      break;
    }
    out.append(text, i, p - i);
    // `at` must return a position beyond p, or the loop would stand still. What it appends to
    // `out` is never scanned again, because the search runs on `text`.
    std::size_t next = at(p, out);
    if (next == std::string::npos) {
      out += '{';
      // Steps past this one brace only, so a brace right behind it gets its own try: with the key
      // "player", "{{player}" keeps the first brace and still has the rest replaced.
      i = p + 1;
    } else {
      i = next;
    }
  }
  return out;
}
}  // namespace

// The range check makes a value outside the enum come out as "Idle" instead of reading past the
// table.
const char* ToString(ECharacterConversationState state) {
  auto i = static_cast<int>(state);
  return i >= 0 && i < 6 ? kStateNames[i] : "Idle";
}

// ---- texts ----

std::string SentenceNode::GetCharacterName() const {
  // A node that belongs to no graph returns its raw text. NodeGraph is a plain pointer, so a node
  // kept alive elsewhere must not be read this way after its graph is gone.
  return NodeGraph ? NodeGraph->ApplyVariables(_sentence.CharacterName) : _sentence.CharacterName;
}
std::string SentenceNode::GetText() const { return NodeGraph ? NodeGraph->ApplyVariables(_sentence.Text) : _sentence.Text; }

std::string AnswerNode::GetAnswerText(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= Answers.size()) return "";
  const std::string& text = Answers[static_cast<std::size_t>(index)];
  return NodeGraph ? NodeGraph->ApplyVariables(text) : text;
}

std::string DialogNodeGraph::ApplyVariables(const std::string& text) const {
  if (text.empty() || Variables.empty()) return text;
  return ScanBraces(text, [&](std::size_t p, std::string& out) {
    for (const auto& v : Variables) {
      const std::size_t k = v.Key.size();
      // For "Hi {player}!" the brace is at p = 3 and the key has k = 6 characters, so the closing
      // brace must be at 10 and copying resumes at 11. The length test comes first to keep that
      // index inside the text.
      if (p + 1 + k < text.size() && text[p + 1 + k] == '}' && text.compare(p + 1, k, v.Key) == 0) {
        out += v.Value;
        return p + 2 + k;
      }
    }
    return std::string::npos;
  });
}

std::string DialogNodeGraph::GetVariableValue(const std::string& key) const {
  for (const auto& v : Variables)
    if (v.Key == key) return v.Value;
  // An unknown key comes back as its placeholder, the same form in which ApplyVariables leaves it
  // in a text.
  return "{" + key + "}";
}

// Changes the first variable with this key, which is also the one ApplyVariables picks, and never
// adds one: an unknown key changes nothing and returns false.
bool DialogNodeGraph::SetVariableValue(const std::string& key, const std::string& value) {
  for (auto& v : Variables)
    if (v.Key == key) {
      v.Value = value;
      return true;
    }
  return false;
}

// `from` is dereferenced unchecked and must not be null. ParentNode is written only when the
// target is a sentence, as that field belongs to SentenceNode.
void DialogNodeGraph::Link(const std::shared_ptr<SentenceNode>& from, const std::shared_ptr<Node>& to) {
  from->ChildNode = to;
  from->ConnectedNodesList.push_back(to);
  if (auto s = std::dynamic_pointer_cast<SentenceNode>(to)) s->ParentNode = from;
}

void DialogNodeGraph::Link(const std::shared_ptr<SentenceNode>& question, const std::shared_ptr<AnswerNode>& answers,
                           const std::vector<std::shared_ptr<SentenceNode>>& children) {
  if (question) {
    question->ChildNode = answers;
    question->ConnectedNodesList.push_back(answers);
    answers->ParentSentenceNode = question;
  }
  for (const auto& c : children) {
    answers->ChildSentenceNodes.push_back(c);
    if (c) {
      answers->ConnectedNodesList.push_back(c);
      c->ParentNode = answers;
    }
  }
}

std::string DialogUtils::HighlightVariables(const std::string& text) {
  if (text.empty()) return text;
  return ScanBraces(text, [&](std::size_t p, std::string& out) {
    // The search ends at a closing brace or a line break, whichever comes first, so a brace left
    // open on its line stays plain text and cannot swallow the next line. Empty braces count as a
    // match with nothing inside.
    std::size_t close = text.find_first_of("}\n\r", p + 1);
    if (close == std::string::npos || text[close] != '}') return std::string::npos;
    out += "<color=#00CFFF>{";
    out.append(text, p + 1, close - p - 1);
    out += "}</color>";
    return close + 1;
  });
}

// ---- UTF-8 ----

namespace Utf8 {

// The lead byte's high bits give the length, and `i` must be below the text's size. For "é",
// stored as C3 A9, C3 shifted right by 5 is 6, so the length is 2.
std::size_t CodePointLength(const std::string& text, std::size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
  // A sequence cut off by the end of the text is taken byte by byte, as is one whose following
  // bytes are not continuation bytes. The result is thus never 0, on which the loops in
  // CodePointCount and Prefix rely to move on.
  if (i + len > text.size()) return 1;
  for (std::size_t k = 1; k < len; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
  return len;
}

std::size_t CodePointCount(const std::string& text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); i += CodePointLength(text, i)) ++count;
  return count;
}

std::string Prefix(const std::string& text, std::size_t count) {
  std::size_t i = 0;
  for (; i < text.size() && count > 0; --count) i += CodePointLength(text, i);
  return text.substr(0, i);
}

}  // namespace Utf8

// ---- the asset ----

namespace {

using Json = nlohmann::json;

[[noreturn]] void Refuse(const std::string& graphId, const std::string& why) {
  throw std::runtime_error("dialog graph '" + graphId + "': " + why);
}

std::string AsText(const Json* v, const char* key, const std::string& graphId, const std::string& fallback = "") {
  if (!v || v->is_null()) return fallback;
  if (!v->is_string()) Refuse(graphId, std::string("'") + key + "' is not a text");
  return v->get<std::string>();
}

template <class T>
T AsValue(const Json* v, const char* key, const std::string& graphId, T fallback) {
  if (!v || v->is_null()) return fallback;
  // bool is tested first because it is an integral type too. An int takes only numbers written as
  // integers, so 3.0 is refused, whereas a float accepts both 1 and 0.5.
  bool ok = std::is_same_v<T, bool> ? v->is_boolean() : std::is_integral_v<T> ? v->is_number_integer() : v->is_number();
  if (!ok) Refuse(graphId, std::string("'") + key + "' has the wrong type");
  return v->get<T>();
}

std::vector<std::string> AsTexts(const Json* v, const char* key, const std::string& graphId) {
  std::vector<std::string> out;
  if (!v || v->is_null()) return out;
  if (!v->is_array()) Refuse(graphId, std::string("'") + key + "' is not a list");
  out.reserve(v->size());
  for (const auto& e : *v) {
    if (!e.is_string()) Refuse(graphId, std::string("'") + key + "' holds a value that is not a text");
    out.push_back(e.get<std::string>());
  }
  return out;
}

const Json* Member(const Json& j, const char* key) {
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

// A node's members, gathered in one pass over its object (unknown members are ignored).
struct NodeFields {
  // These point into the asset and copy nothing; null means the member was absent. The asset must
  // outlive this struct, which it does inside LoadDialogGraph.
  const Json *id = nullptr, *kind = nullptr, *characterName = nullptr, *text = nullptr, *sprite = nullptr;
  const Json *child = nullptr, *parent = nullptr, *isExternal = nullptr, *externalName = nullptr;
  const Json *nameKey = nullptr, *textKey = nullptr, *answers = nullptr, *answerKeys = nullptr;
  const Json *question = nullptr, *children = nullptr, *amount = nullptr, *animation = nullptr, *fade = nullptr;

  explicit NodeFields(const Json& n) {
    // Maps a JSON name to the pointer it fills; a new member needs a field above and a row here.
    static const std::pair<const char*, const Json* NodeFields::*> names[] = {
        {"id", &NodeFields::id},
        {"kind", &NodeFields::kind},
        {"CharacterName", &NodeFields::characterName},
        {"Text", &NodeFields::text},
        {"CharacterSprite", &NodeFields::sprite},
        {"ChildNode", &NodeFields::child},
        {"ParentNode", &NodeFields::parent},
        {"isExternalFunc", &NodeFields::isExternal},
        {"externalFunctionName", &NodeFields::externalName},
        {"CharacterNameKey", &NodeFields::nameKey},
        {"SentenceTextKey", &NodeFields::textKey},
        {"Answers", &NodeFields::answers},
        {"AnswerKeys", &NodeFields::answerKeys},
        {"ParentSentenceNode", &NodeFields::question},
        {"ChildSentenceNodes", &NodeFields::children},
        {"amountOfAnswers", &NodeFields::amount},
        {"animation", &NodeFields::animation},
        {"crossFadeTime", &NodeFields::fade}};
    for (const auto& [key, value] : n.get_ref<const Json::object_t&>())
      for (const auto& [name, slot] : names)
        if (key == name) {
          this->*slot = &value;
          break;
        }
  }
};

// A missing animation means Idle, but a name outside the table refuses the whole graph.
ECharacterConversationState State(const Json* v, const std::string& graphId) {
  std::string name = AsText(v, "animation", graphId, "Idle");
  for (int i = 0; i < 6; ++i)
    if (name == kStateNames[i]) return static_cast<ECharacterConversationState>(i);
  Refuse(graphId, "unknown animation state '" + name + "'");
}

}  // namespace

DialogGraphLoad LoadDialogGraph(const std::string& text) {
  Json j;
  try {
    j = engine::ReadJson<Json>(text);
  } catch (const Json::exception& e) {
    throw std::runtime_error(std::string("dialog graph is not JSON: ") + e.what());
  }
  return LoadDialogGraph(j);
}

DialogGraphLoad LoadDialogGraph(const Json& a) {
  if (!a.is_object()) throw std::runtime_error("dialog graph is not an object");
  DialogGraphLoad load;
  auto g = std::make_shared<DialogNodeGraph>();
  load.graph = g;
  g->id = AsText(Member(a, "id"), "id", "");
  const std::string& gid = g->id;
  g->SpawnNPC = AsValue<bool>(Member(a, "SpawnNPC"), "SpawnNPC", gid, true);
  g->CharacterNpcIndex = AsValue<int>(Member(a, "CharacterNpcIndex"), "CharacterNpcIndex", gid, 0);
  g->_localizationTableName = AsText(Member(a, "localizationTableName"), "localizationTableName", gid);
  g->_characterNamesLocalizationName =
      AsText(Member(a, "characterNamesLocalizationName"), "characterNamesLocalizationName", gid);
  if (auto it = a.find("Variables"); it != a.end() && !it->is_null()) {
    if (!it->is_array()) Refuse(gid, "'Variables' is not a list");
    for (const auto& v : *it) {
      if (!v.is_object()) Refuse(gid, "a variable is not an object");
      g->Variables.push_back({AsText(Member(v, "Key"), "Key", gid), AsText(Member(v, "Value"), "Value", gid)});
    }
  }
  auto list = a.find("NodesList");
  if (list == a.end() || list->is_null()) {
    // The empty optional tells "no list" apart from a list that holds no nodes.
    g->NodesList.reset();
    return load;
  }
  if (!list->is_array()) Refuse(gid, "'NodesList' is not a list");

  // First the nodes, in list order, then their links by id.
  const std::size_t count = list->size();
  // Maps an id to a position in NodesList. The same position stands for the same node in
  // `sentences`, `fields` and `nodes`.
  std::unordered_map<std::string, std::size_t> byId;
  byId.reserve(count);
  std::vector<SentenceNode*> sentences(count, nullptr);  // null for an answer node
  g->NodesList->reserve(count);
  std::vector<NodeFields> fields;
  fields.reserve(count);
  for (const auto& n : *list) {
    if (!n.is_object()) Refuse(gid, "a node is not an object");
    const NodeFields& f = fields.emplace_back(n);
    std::string nodeId = AsText(f.id, "id", gid);
    if (nodeId.empty()) Refuse(gid, "a node has no id");
    std::string kind = AsText(f.kind, "kind", gid);
    Node* node = nullptr;
    if (kind == "sentence") {
      auto s = g->AddNode<SentenceNode>(nodeId);
      s->_sentence = Sentence(AsText(f.characterName, "CharacterName", gid), AsText(f.text, "Text", gid));
      s->_isExternalFunc = AsValue<bool>(f.isExternal, "isExternalFunc", gid, false);
      s->_externalFunctionName = AsText(f.externalName, "externalFunctionName", gid);
      s->CharacterNameKey = AsText(f.nameKey, "CharacterNameKey", gid);
      s->SentenceTextKey = AsText(f.textKey, "SentenceTextKey", gid);
      if (std::string sprite = AsText(f.sprite, "CharacterSprite", gid); !sprite.empty()) {
        s->_sentence.CharacterSprite = engine::Resources::LoadSprite(sprite);
        // A portrait that cannot be found is only reported: the node stays, with a null sprite.
        if (!s->_sentence.CharacterSprite) load.problems.push_back("node '" + nodeId + "': portrait '" + sprite + "' not found");
      }
      sentences[g->NodesList->size() - 1] = s.get();
      node = s.get();
    } else if (kind == "answer") {
      auto an = g->AddNode<AnswerNode>(nodeId);
      an->Answers = AsTexts(f.answers, "Answers", gid);
      an->AnswerKeys = AsTexts(f.answerKeys, "AnswerKeys", gid);
      an->_amountOfAnswers = AsValue<int>(f.amount, "amountOfAnswers", gid, static_cast<int>(an->Answers.size()));
      node = an.get();
    } else {
      Refuse(gid, "node '" + nodeId + "' has no known kind ('sentence' or 'answer')");
    }
    node->animation = State(f.animation, gid);
    node->crossFadeTime = AsValue<float>(f.fade, "crossFadeTime", gid, 0.1f);
    // nodeId may already be moved from here, so the message takes the id from the node. For a
    // duplicate, emplace keeps the first entry and returns false.
    if (!byId.emplace(std::move(nodeId), g->NodesList->size() - 1).second)
      Refuse(gid, "two nodes have the id '" + node->id + "'");
  }

  auto& nodes = *g->NodesList;
  // The position of the node an id names; count (none) when it does not exist.
  auto find = [&](const std::string& from, const std::string& to, const char* role) {
    auto it = byId.find(to);
    if (it != byId.end()) return it->second;
    load.problems.push_back("node '" + from + "': " + role + " '" + to + "' does not exist");
    return count;
  };
  // An explicit parent wins over the one a link implies.
  std::vector<bool> explicitParent(count, false);
  // The first link in list order that reaches a sentence becomes its parent, and later ones leave
  // it alone. If sentences 0 and 3 both name sentence 5 as child, its parent is 0.
  auto adopt = [&](std::size_t child, const std::shared_ptr<Node>& parent) {
    SentenceNode* s = sentences[child];
    if (s && !explicitParent[child] && s->ParentNode.expired()) s->ParentNode = parent;
  };
  // Must finish before the links are followed, or adopt() could give a parent to a sentence that
  // names its own. The flag is set before the lookup, so a sentence whose named parent does not
  // exist ends up with none rather than with an implied one.
  for (std::size_t i = 0; i < count; ++i)
    if (SentenceNode* s = sentences[i])
      if (std::string parent = AsText(fields[i].parent, "ParentNode", gid); !parent.empty()) {
        explicitParent[i] = true;
        if (std::size_t p = find(s->id, parent, "parent"); p < count) s->ParentNode = nodes[p];
      }
  for (std::size_t i = 0; i < count; ++i) {
    const NodeFields& f = fields[i];
    if (SentenceNode* s = sentences[i]) {
      if (std::string child = AsText(f.child, "ChildNode", gid); !child.empty())
        if (std::size_t c = find(s->id, child, "child"); c < count) {
          s->ChildNode = nodes[c];
          s->ConnectedNodesList.push_back(nodes[c]);
          adopt(c, nodes[i]);
        }
      continue;
    }
    // Only two kinds get past the first loop, so a node with no entry in `sentences` is an
    // AnswerNode and the cast holds.
    auto* an = static_cast<AnswerNode*>(nodes[i].get());
    if (std::string q = AsText(f.question, "ParentSentenceNode", gid); !q.empty())
      if (std::size_t p = find(an->id, q, "question"); p < count && sentences[p])
        an->ParentSentenceNode = std::static_pointer_cast<SentenceNode>(nodes[p]);
    for (const auto& childId : AsTexts(f.children, "ChildSentenceNodes", gid)) {
      std::shared_ptr<SentenceNode> child;
      if (std::size_t c = find(an->id, childId, "child"); c < count) {
        if (sentences[c]) {
          child = std::static_pointer_cast<SentenceNode>(nodes[c]);
          an->ConnectedNodesList.push_back(child);
          adopt(c, nodes[i]);
        } else {
          load.problems.push_back("node '" + an->id + "': child '" + childId + "' is not a sentence");
        }
      }
      // Pushed even when empty, to keep children lined up with answers: for "yes", "gone", "no"
      // with "gone" missing, index 2 still leads to "no".
      an->ChildSentenceNodes.push_back(std::move(child));
    }
    if (an->Answers.size() < an->ChildSentenceNodes.size())
      load.problems.push_back("node '" + an->id + "': " + std::to_string(an->Answers.size()) + " answer texts for " +
                              std::to_string(an->ChildSentenceNodes.size()) + " children");
  }
  for (const auto& p : load.problems) engine::Debug::LogWarning("Dialog graph '" + gid + "': " + p);
  return load;
}

}  // namespace Tellweave

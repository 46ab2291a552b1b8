#include "story/dialog/DialogGraph.h"

#include <stdexcept>
#include <unordered_map>

#include "platform/Debug.h"
#include "platform/ui/UIDocument.h"

namespace Tellweave {

namespace {
constexpr const char* kStateNames[] = {"Idle", "Greeting", "Talking", "IdleAlt", "TalkingAlt", "Goodbye"};
}

const char* ToString(ECharacterConversationState state) {
  auto i = static_cast<int>(state);
  return i >= 0 && i < 6 ? kStateNames[i] : "Idle";
}

// ---- texts ----

std::string SentenceNode::GetCharacterName() const {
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
  std::string out;
  out.reserve(text.size());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    std::size_t p = text.find('{', i);
    if (p == std::string::npos) {
      out.append(text, i, std::string::npos);
      break;
    }
    out.append(text, i, p - i);
    bool matched = false;
    for (const auto& v : Variables) {
      const std::size_t k = v.Key.size();
      if (p + 1 + k < n && text[p + 1 + k] == '}' && text.compare(p + 1, k, v.Key) == 0) {
        out += v.Value;
        i = p + 2 + k;
        matched = true;
        break;
      }
    }
    if (!matched) {
      out += '{';
      i = p + 1;
    }
  }
  return out;
}

std::string DialogNodeGraph::GetVariableValue(const std::string& key) const {
  for (const auto& v : Variables)
    if (v.Key == key) return v.Value;
  return "{" + key + "}";
}

bool DialogNodeGraph::SetVariableValue(const std::string& key, const std::string& value) {
  for (auto& v : Variables)
    if (v.Key == key) {
      v.Value = value;
      return true;
    }
  return false;
}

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
  std::string out;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    std::size_t p = text.find('{', i);
    if (p == std::string::npos) {
      out.append(text, i, std::string::npos);
      break;
    }
    out.append(text, i, p - i);
    std::size_t close = text.find_first_of("}\n\r", p + 1);
    if (close != std::string::npos && text[close] == '}') {
      out += "<color=#00CFFF>{";
      out.append(text, p + 1, close - p - 1);
      out += "}</color>";
      i = close + 1;
    } else {
      out += '{';
      i = p + 1;
    }
  }
  return out;
}

// ---- UTF-8 ----

namespace Utf8 {

std::size_t CodePointLength(const std::string& text, std::size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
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

std::string Text(const Json& j, const char* key, const std::string& graphId, const std::string& fallback = "") {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return fallback;
  if (!it->is_string()) Refuse(graphId, std::string("'") + key + "' is not a text");
  return it->get<std::string>();
}

template <class T>
T Value(const Json& j, const char* key, const std::string& graphId, T fallback) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return fallback;
  bool ok = std::is_same_v<T, bool> ? it->is_boolean() : std::is_integral_v<T> ? it->is_number_integer() : it->is_number();
  if (!ok) Refuse(graphId, std::string("'") + key + "' has the wrong type");
  return it->get<T>();
}

std::vector<std::string> Texts(const Json& j, const char* key, const std::string& graphId) {
  std::vector<std::string> out;
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return out;
  if (!it->is_array()) Refuse(graphId, std::string("'") + key + "' is not a list");
  out.reserve(it->size());
  for (const auto& e : *it) {
    if (!e.is_string()) Refuse(graphId, std::string("'") + key + "' holds a value that is not a text");
    out.push_back(e.get<std::string>());
  }
  return out;
}

ECharacterConversationState State(const Json& j, const std::string& graphId) {
  std::string name = Text(j, "animation", graphId, "Idle");
  for (int i = 0; i < 6; ++i)
    if (name == kStateNames[i]) return static_cast<ECharacterConversationState>(i);
  Refuse(graphId, "unknown animation state '" + name + "'");
}

}  // namespace

DialogGraphLoad LoadDialogGraph(const std::string& text) {
  Json j;
  try {
    j = Json::parse(text);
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
  g->id = Text(a, "id", "");
  const std::string& gid = g->id;
  g->SpawnNPC = Value<bool>(a, "SpawnNPC", gid, true);
  g->CharacterNpcIndex = Value<int>(a, "CharacterNpcIndex", gid, 0);
  g->_localizationTableName = Text(a, "localizationTableName", gid);
  g->_characterNamesLocalizationName = Text(a, "characterNamesLocalizationName", gid);
  if (auto it = a.find("Variables"); it != a.end() && !it->is_null()) {
    if (!it->is_array()) Refuse(gid, "'Variables' is not a list");
    for (const auto& v : *it) {
      if (!v.is_object()) Refuse(gid, "a variable is not an object");
      g->Variables.push_back({Text(v, "Key", gid), Text(v, "Value", gid)});
    }
  }
  auto list = a.find("NodesList");
  if (list == a.end() || list->is_null()) {
    g->NodesList.reset();
    return load;
  }
  if (!list->is_array()) Refuse(gid, "'NodesList' is not a list");

  // First the nodes, in list order, then their links by id.
  std::unordered_map<std::string, std::shared_ptr<Node>> byId;
  byId.reserve(list->size());
  g->NodesList->reserve(list->size());
  for (const auto& n : *list) {
    if (!n.is_object()) Refuse(gid, "a node is not an object");
    std::string nodeId = Text(n, "id", gid);
    if (nodeId.empty()) Refuse(gid, "a node has no id");
    std::string kind = Text(n, "kind", gid);
    std::shared_ptr<Node> node;
    if (kind == "sentence") {
      auto s = g->AddNode<SentenceNode>(nodeId);
      s->_sentence = Sentence(Text(n, "CharacterName", gid), Text(n, "Text", gid));
      s->_isExternalFunc = Value<bool>(n, "isExternalFunc", gid, false);
      s->_externalFunctionName = Text(n, "externalFunctionName", gid);
      s->CharacterNameKey = Text(n, "CharacterNameKey", gid);
      s->SentenceTextKey = Text(n, "SentenceTextKey", gid);
      if (std::string sprite = Text(n, "CharacterSprite", gid); !sprite.empty()) {
        s->_sentence.CharacterSprite = engine::Resources::LoadSprite(sprite);
        if (!s->_sentence.CharacterSprite) load.problems.push_back("node '" + nodeId + "': portrait '" + sprite + "' not found");
      }
      node = s;
    } else if (kind == "answer") {
      auto an = g->AddNode<AnswerNode>(nodeId);
      an->Answers = Texts(n, "Answers", gid);
      an->AnswerKeys = Texts(n, "AnswerKeys", gid);
      an->_amountOfAnswers = Value<int>(n, "amountOfAnswers", gid, static_cast<int>(an->Answers.size()));
      node = an;
    } else {
      Refuse(gid, "node '" + nodeId + "' has no known kind ('sentence' or 'answer')");
    }
    node->animation = State(n, gid);
    node->crossFadeTime = Value<float>(n, "crossFadeTime", gid, 0.1f);
    if (!byId.emplace(nodeId, node).second) Refuse(gid, "two nodes have the id '" + nodeId + "'");
  }

  auto find = [&](const std::string& from, const std::string& to, const char* role) -> std::shared_ptr<Node> {
    auto it = byId.find(to);
    if (it != byId.end()) return it->second;
    load.problems.push_back("node '" + from + "': " + role + " '" + to + "' does not exist");
    return nullptr;
  };
  std::vector<bool> explicitParent(g->NodesList->size(), false);
  std::unordered_map<const Node*, std::size_t> position;
  position.reserve(g->NodesList->size());
  for (std::size_t i = 0; i < g->NodesList->size(); ++i) position.emplace((*g->NodesList)[i].get(), i);
  auto adopt = [&](const std::shared_ptr<Node>& child, const std::shared_ptr<Node>& parent) {
    auto s = std::dynamic_pointer_cast<SentenceNode>(child);
    if (s && !explicitParent[position[s.get()]] && s->ParentNode.expired()) s->ParentNode = parent;
  };

  std::size_t index = 0;
  for (const auto& n : *list) {
    const auto& node = (*g->NodesList)[index];
    if (auto s = std::dynamic_pointer_cast<SentenceNode>(node)) {
      if (std::string parent = Text(n, "ParentNode", gid); !parent.empty()) {
        explicitParent[index] = true;
        s->ParentNode = find(s->id, parent, "parent");
      }
    }
    ++index;
  }
  index = 0;
  for (const auto& n : *list) {
    const auto& node = (*g->NodesList)[index++];
    if (auto s = std::dynamic_pointer_cast<SentenceNode>(node)) {
      if (std::string child = Text(n, "ChildNode", gid); !child.empty())
        if (auto c = find(s->id, child, "child")) {
          s->ChildNode = c;
          s->ConnectedNodesList.push_back(c);
          adopt(c, s);
        }
    } else if (auto an = std::dynamic_pointer_cast<AnswerNode>(node)) {
      if (std::string q = Text(n, "ParentSentenceNode", gid); !q.empty())
        if (auto p = std::dynamic_pointer_cast<SentenceNode>(find(an->id, q, "question"))) an->ParentSentenceNode = p;
      for (const auto& childId : Texts(n, "ChildSentenceNodes", gid)) {
        std::shared_ptr<SentenceNode> child;
        if (auto c = find(an->id, childId, "child")) {
          child = std::dynamic_pointer_cast<SentenceNode>(c);
          if (!child) load.problems.push_back("node '" + an->id + "': child '" + childId + "' is not a sentence");
        }
        an->ChildSentenceNodes.push_back(child);
        if (child) {
          an->ConnectedNodesList.push_back(child);
          adopt(child, an);
        }
      }
      if (an->Answers.size() < an->ChildSentenceNodes.size())
        load.problems.push_back("node '" + an->id + "': " + std::to_string(an->Answers.size()) + " answer texts for " +
                                std::to_string(an->ChildSentenceNodes.size()) + " children");
    }
  }
  for (const auto& p : load.problems) engine::Debug::LogWarning("Dialog graph '" + gid + "': " + p);
  return load;
}

}  // namespace Tellweave

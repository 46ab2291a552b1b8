#pragma once
// Dialogue graphs: sentence nodes (one line by a named character) and answer nodes (a
// choice, each answer leading to its own sentence), with text variables.
//
// A graph owns its nodes; links between nodes are weak, so a link to a node that does not
// exist is simply empty. Graphs are authored as JSON assets:
//
// { "id": "intro", "SpawnNPC": true, "CharacterNpcIndex": 0,
//   "localizationTableName": "", "characterNamesLocalizationName": "",
//   "Variables": [ { "Key": "player", "Value": "Ren" } ],
//   "NodesList": [
//     { "id": "hello", "kind": "sentence", "CharacterName": "Sky", "Text": "Hi {player}!",
//       "CharacterSprite": "Portraits/Sky", "ChildNode": "ask", "animation": "Greeting",
//       "crossFadeTime": 0.2, "isExternalFunc": false, "externalFunctionName": "" },
//     { "id": "ask", "kind": "answer", "ParentSentenceNode": "hello",
//       "Answers": ["Yes", "No"], "ChildSentenceNodes": ["yes", "no"] }, ... ] }
//
// A sentence's parent is the node whose ChildNode names it (or the answer node that lists
// it); "ParentNode" may also be given explicitly.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace engine {
struct Sprite;
}

namespace Tellweave {

enum class ECharacterConversationState { Idle = 0, Greeting = 1, Talking = 2, IdleAlt = 3, TalkingAlt = 4, Goodbye = 5 };
// The member's name, which is also the animation state's name.
const char* ToString(ECharacterConversationState state);

class DialogNodeGraph;

struct Sentence {
  std::string CharacterName;
  std::string Text;
  std::shared_ptr<engine::Sprite> CharacterSprite;
  Sentence() = default;
  Sentence(std::string name, std::string text) : CharacterName(std::move(name)), Text(std::move(text)) {}
};

struct DialogVariable {
  std::string Key;
  std::string Value;
};

class Node {
 public:
  virtual ~Node() = default;
  std::string id;  // the asset's node id
  std::vector<std::weak_ptr<Node>> ConnectedNodesList;
  DialogNodeGraph* NodeGraph = nullptr;
  ECharacterConversationState animation = ECharacterConversationState::Idle;
  float crossFadeTime = 0.1f;
  // Authoring layout, never read while playing.
  glm::vec4 Rect{0, 0, 0, 0};
  bool IsDragging = false;
  bool IsSelected = false;
  float StandardHeight = 0;
};

class SentenceNode : public Node {
 public:
  Sentence _sentence;
  std::weak_ptr<Node> ParentNode;
  std::weak_ptr<Node> ChildNode;
  bool _isExternalFunc = false;
  std::string _externalFunctionName;
  std::string CharacterNameKey, SentenceTextKey;
  std::string _externalButtonLabel;

  Sentence GetSentence() const { return _sentence; }
  std::string GetCharacterName() const;
  std::string GetText() const;
  std::shared_ptr<engine::Sprite> GetCharacterSprite() const { return _sentence.CharacterSprite; }
  bool IsExternalFunc() const { return _isExternalFunc; }
  const std::string& GetExternalFunctionName() const { return _externalFunctionName; }
};

class AnswerNode : public Node {
 public:
  int _amountOfAnswers = 1;
  std::vector<std::string> Answers;
  std::vector<std::string> AnswerKeys;
  std::weak_ptr<SentenceNode> ParentSentenceNode;
  std::vector<std::weak_ptr<SentenceNode>> ChildSentenceNodes;
  float _currentAnswerNodeHeight = 115;

  // The answer with the graph's variables applied; the empty text outside the answers.
  std::string GetAnswerText(int index) const;
};

class DialogNodeGraph : public std::enable_shared_from_this<DialogNodeGraph> {
 public:
  // Nodes point back at their graph, so a graph stays where it was made.
  DialogNodeGraph() = default;
  DialogNodeGraph(const DialogNodeGraph&) = delete;
  DialogNodeGraph& operator=(const DialogNodeGraph&) = delete;

  // Absent when the asset has no node list at all.
  std::optional<std::vector<std::shared_ptr<Node>>> NodesList = std::vector<std::shared_ptr<Node>>{};
  std::vector<DialogVariable> Variables;
  bool SpawnNPC = true;
  int CharacterNpcIndex = 0;
  std::string _localizationTableName;
  std::string _characterNamesLocalizationName;
  std::weak_ptr<Node> NodeToDrawLineFrom;
  glm::vec2 LinePosition{0, 0};
  bool IsLocalizationSetUp = false;
  std::string id;

  const std::string& LocalizationTableName() const { return _localizationTableName; }
  const std::string& CharacterNamesLocalizationName() const { return _characterNamesLocalizationName; }

  // Every "{Key}" replaced by its value in one pass over the text: a value that itself names
  // a variable stays as it is. The first variable of a key wins.
  std::string ApplyVariables(const std::string& text) const;
  std::string GetVariableValue(const std::string& key) const;
  bool SetVariableValue(const std::string& key, const std::string& value);

  // Makes a node of this graph (appended to the node list).
  template <class T>
  std::shared_ptr<T> AddNode(std::string nodeId = "") {
    auto n = std::make_shared<T>();
    n->id = std::move(nodeId);
    n->NodeGraph = this;
    if (!NodesList) NodesList.emplace();
    NodesList->push_back(n);
    return n;
  }
  // Links a sentence to what follows it (and back).
  static void Link(const std::shared_ptr<SentenceNode>& from, const std::shared_ptr<Node>& to);
  // Links an answer node under its question and to the sentences its answers lead to.
  static void Link(const std::shared_ptr<SentenceNode>& question, const std::shared_ptr<AnswerNode>& answers,
                   const std::vector<std::shared_ptr<SentenceNode>>& children);
};

using DialogNodeGraphPtr = std::shared_ptr<DialogNodeGraph>;

struct DialogGraphLoad {
  DialogNodeGraphPtr graph;
  // What the check found: links to nodes that do not exist (the branch ends there) and
  // answer nodes with fewer answer texts than children.
  std::vector<std::string> problems;
};

// Reads a graph asset. Throws std::runtime_error for text that is not a graph (not JSON, a
// node without id or kind, two nodes of one id, a value of the wrong type); the problems the
// graph can be played with are returned and logged as warnings.
DialogGraphLoad LoadDialogGraph(const std::string& text);
DialogGraphLoad LoadDialogGraph(const nlohmann::json& asset);

class DialogUtils {
 public:
  // Wraps each match of "\{(.*?)\}" (the shortest "{...}" on one line) in a colour tag of
  // colour 00CFFF.
  static std::string HighlightVariables(const std::string& text);
};

// UTF-8 helpers: the typewriter and the views count whole code points.
namespace Utf8 {
// Byte length of the code point starting at `i` (1 for a byte that starts none).
std::size_t CodePointLength(const std::string& text, std::size_t i);
std::size_t CodePointCount(const std::string& text);
// The first `count` code points.
std::string Prefix(const std::string& text, std::size_t count);
}  // namespace Utf8

}  // namespace Tellweave

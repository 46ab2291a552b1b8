#pragma once
// The dialogue runner: plays one graph at a time, hands each sentence to the views through
// its events, types it one code point at a time on the game clock, waits for the continue
// hook's callback, and follows the graph until a node leads nowhere.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Task.h"
#include "story/dialog/DialogGraph.h"

namespace Tellweave {

class DialogExternalFunctionsHandler {
 public:
  // Bound actions return nothing (an empty value).
  using ExternalFunction = std::function<std::any()>;

  void BindExternalFunction(const std::string& name, std::function<void()> action);
  void BindExternalFunctionBase(const std::string& name, ExternalFunction function);
  std::any CallExternalFunction(const std::string& name);

 private:
  std::map<std::string, ExternalFunction> _externals;
};

class DialogBehaviour : public engine::MonoBehaviour {
 public:
  float _dialogCharDelay = 0.05f;
  engine::Event<> _onDialogStarted;

  engine::Event<> SentenceNodeActivated;
  engine::Event<std::string, std::string> SentenceNodeActivatedWithParameter;
  engine::Event<> SentenceStarted;
  engine::Event<> DialogTextCharWrote;
  engine::Event<std::string> DialogTextSkipped;
  engine::Event<> SentenceEnded;
  engine::Event<> AnswerNodeActivated;
  engine::Event<int, std::string> AnswerNodeSetUp;
  engine::Event<int, AnswerNode*> AnswerButtonSetUp;
  engine::Event<int> AnswerNodeActivatedWithParameter;
  engine::Event<int> MaxAmountOfAnswerButtonsCalculated;

  // The continue hook: called with a callback once a sentence is typed; the runner moves on
  // when that callback has been called.
  std::function<void(std::function<void()>)> WaitForContinueInput;

  bool IsCanSkippingText() const { return _isCanSkippingText; }
  void SetIsCanSkippingText(bool value) { _isCanSkippingText = value; }

  AnswerNode* CurrentAnswerNode() const { return _currentAnswerNode.get(); }
  SentenceNode* CurrentSentenceNode() const { return _currentSentenceNode.get(); }
  DialogExternalFunctionsHandler* ExternalFunctionsHandler() const { return _externalFunctionsHandler.get(); }
  const DialogNodeGraphPtr& CurrentNodeGraph() const { return _currentNodeGraph; }
  Node* CurrentNode() const { return _currentNode.get(); }
  bool IsDialogStarted() const { return _isDialogStarted; }
  bool IsCurrentSentenceTyping() const { return _isCurrentSentenceTyping; }
  int MaxAmountOfAnswerButtons() const { return _maxAmountOfAnswerButtons; }

  void StartDialog(const DialogNodeGraphPtr& graph);
  void SetCharDelay(float seconds) { _dialogCharDelay = seconds; }
  void BindExternalFunction(const std::string& name, std::function<void()> action);
  void AddListenerToDialogFinishedEvent(engine::Action<> listener) { _onDialogFinished.Add(std::move(listener)); }
  void RemoveListenerFromDialogFinishedEvent(const engine::Action<>& listener) { _onDialogFinished.Remove(listener); }
  void ForceSkipCurrentSentence();
  // Makes a node current and plays it (views pass the sentence an answer leads to); the
  // node's graph becomes the graph being played. A node of no graph is refused with a warning.
  void SetCurrentNodeAndHandleDialogGraph(Node* node);

 protected:
  void Awake() override;

 private:
  void HandleDialogGraphCurrentNode(const std::shared_ptr<Node>& node);
  void HandleSentenceNode(const std::shared_ptr<SentenceNode>& node);
  void HandleAnswerNode(const std::shared_ptr<AnswerNode>& node);
  void CalculateMaxAmountOfAnswerButtons();
  void EndDialog();
  engine::Task<void> WriteDialogText(std::string text);

  bool _isCanSkippingText = true;
  engine::Event<> _onDialogFinished;
  DialogNodeGraphPtr _currentNodeGraph;
  std::shared_ptr<Node> _currentNode;
  std::shared_ptr<AnswerNode> _currentAnswerNode;
  std::shared_ptr<SentenceNode> _currentSentenceNode;
  int _maxAmountOfAnswerButtons = 0;
  bool _isDialogStarted = false;
  bool _isCurrentSentenceSkipped = false;
  bool _isCurrentSentenceTyping = false;
  std::unique_ptr<DialogExternalFunctionsHandler> _externalFunctionsHandler;
};

}  // namespace Tellweave

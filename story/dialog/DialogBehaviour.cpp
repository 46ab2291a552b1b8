/*
 * Walks a dialogue graph one node at a time and reports each step through events. StartDialog
 * picks the first node, HandleDialogGraphCurrentNode sends it to the sentence or answer path, and
 * the WriteDialogText coroutine carries a sentence on to its child. An answer node starts no
 * coroutine: the runner rests there until SetCurrentNodeAndHandleDialogGraph is called with the
 * chosen sentence. Both paths finish in EndDialog when nothing follows.
 */
#include "story/dialog/DialogBehaviour.h"

#include <algorithm>
#include <cmath>

#include "platform/Debug.h"

namespace Tellweave {

using engine::Debug;

// ---- external functions ----

void DialogExternalFunctionsHandler::BindExternalFunction(const std::string& name, std::function<void()> action) {
  // The wrapper gives a plain action the value-returning form the map stores; an empty action is
  // still bound and does nothing when called.
  BindExternalFunctionBase(name, [action = std::move(action)]() -> std::any {
    if (action) action();
    return {};
  });
}

// The first binding of a name wins: a second one is dropped with a warning and the stored function
// stays.
void DialogExternalFunctionsHandler::BindExternalFunctionBase(const std::string& name, ExternalFunction function) {
  if (_externals.count(name)) {
    Debug::LogWarning("This function (" + name + ") is already binded");
    return;
  }
  _externals.emplace(name, std::move(function));
}

std::any DialogExternalFunctionsHandler::CallExternalFunction(const std::string& name) {
  auto it = _externals.find(name);
  if (it == _externals.end()) {
    Debug::LogWarning("There is no function with name '" + name + "'");
    return {};
  }
  // Calling an empty std::function would throw, so a name bound to one yields an empty value
  // instead.
  return it->second ? it->second() : std::any();
}

// ---- the runner ----

void DialogBehaviour::Awake() {
  if (!_externalFunctionsHandler) _externalFunctionsHandler = std::make_unique<DialogExternalFunctionsHandler>();
}

void DialogBehaviour::BindExternalFunction(const std::string& name, std::function<void()> action) {
  // Binding may come before Awake, so the handler is made on demand; Awake keeps an existing one
  // and the early bindings with it.
  if (!_externalFunctionsHandler) _externalFunctionsHandler = std::make_unique<DialogExternalFunctionsHandler>();
  _externalFunctionsHandler->BindExternalFunction(name, std::move(action));
}

void DialogBehaviour::StartDialog(const DialogNodeGraphPtr& graph) {
  _isDialogStarted = true;
  // A graph without nodes ends at once, so whoever waits for the end is not left waiting
  // and nothing of an earlier dialogue is played again.
  if (!graph || !graph->NodesList) {
    Debug::LogWarning("Dialog Graph's node list is empty");
    StopAllCoroutines();
    EndDialog();
    return;
  }
  _onDialogStarted.Invoke();
  _currentNodeGraph = graph;
  const auto& nodes = *graph->NodesList;
  if (nodes.empty()) {
    Debug::LogWarning("The list of nodes in the DialogNodeGraph is empty");
    StopAllCoroutines();
    EndDialog();
    return;
  }
  // The opening node is the first sentence with no parent and a live child. With an answer node,
  // its reply and then a parentless sentence leading to the answers, the third is chosen. A lone
  // sentence has no child, so the front of the list is used.
  std::shared_ptr<Node> first;
  for (const auto& n : nodes) {
    auto s = std::dynamic_pointer_cast<SentenceNode>(n);
    if (s && s->ParentNode.expired() && !s->ChildNode.expired()) {
      first = s;
      break;
    }
  }
  _currentNode = first ? first : nodes.front();
  CalculateMaxAmountOfAnswerButtons();
  HandleDialogGraphCurrentNode(_currentNode);
}

// The maximum is kept from graph to graph: after one with 4 answers, a graph with 2 still reports
// 4.
void DialogBehaviour::CalculateMaxAmountOfAnswerButtons() {
  if (_currentNodeGraph && _currentNodeGraph->NodesList)
    for (const auto& n : *_currentNodeGraph->NodesList)
      if (auto a = std::dynamic_pointer_cast<AnswerNode>(n))
        _maxAmountOfAnswerButtons = std::max(_maxAmountOfAnswerButtons, static_cast<int>(a->Answers.size()));
  MaxAmountOfAnswerButtonsCalculated.Invoke(_maxAmountOfAnswerButtons);
}

void DialogBehaviour::SetCurrentNodeAndHandleDialogGraph(Node* node) {
  if (!node) return;
  // The runner keeps the node's graph alive for as long as it plays one of its nodes.
  DialogNodeGraphPtr graph = node->NodeGraph ? node->NodeGraph->weak_from_this().lock() : nullptr;
  // The node comes as a raw pointer, so its owning pointer is found by address in the graph's
  // list. A refused node leaves the current dialogue untouched.
  std::shared_ptr<Node> shared;
  if (graph && graph->NodesList)
    for (const auto& n : *graph->NodesList)
      if (n.get() == node) {
        shared = n;
        break;
      }
  if (!shared) {
    Debug::LogWarning("Dialog node '" + node->id + "' belongs to no graph");
    return;
  }
  _currentNodeGraph = std::move(graph);
  _currentNode = shared;
  HandleDialogGraphCurrentNode(shared);
}

void DialogBehaviour::HandleDialogGraphCurrentNode(const std::shared_ptr<Node>& node) {
  // Stops the previous sentence's coroutine, which could otherwise go on typing or advance the
  // graph a second time.
  StopAllCoroutines();
  if (auto s = std::dynamic_pointer_cast<SentenceNode>(node))
    HandleSentenceNode(s);
  else if (auto a = std::dynamic_pointer_cast<AnswerNode>(node))
    HandleAnswerNode(a);
}

void DialogBehaviour::HandleSentenceNode(const std::shared_ptr<SentenceNode>& node) {
  _currentSentenceNode = node;
  // Cleared for each sentence, so a skip never carries over to the next one.
  _isCurrentSentenceSkipped = false;
  SentenceNodeActivated.Invoke();
  std::string name = node->GetCharacterName();
  std::string text = node->GetText();
  SentenceNodeActivatedWithParameter.Invoke(name, text);
  if (node->IsExternalFunc()) {
    if (!_externalFunctionsHandler) _externalFunctionsHandler = std::make_unique<DialogExternalFunctionsHandler>();
    _externalFunctionsHandler->CallExternalFunction(node->GetExternalFunctionName());
  }
  StartCoroutine(WriteDialogText(std::move(text)));
}

void DialogBehaviour::HandleAnswerNode(const std::shared_ptr<AnswerNode>& node) {
  _currentAnswerNode = node;
  AnswerNodeActivated.Invoke();
  int offered = 0;
  for (std::size_t i = 0; i < node->ChildSentenceNodes.size(); ++i) {
    // Offering stops at the first missing child: with children 0 and 1 live, 2 gone and 3 live,
    // two answers are offered.
    if (node->ChildSentenceNodes[i].expired()) break;
    const int index = static_cast<int>(i);
    if (AnswerNodeSetUp.IsSet()) AnswerNodeSetUp.Invoke(index, i < node->Answers.size() ? node->Answers[i] : std::string());
    AnswerButtonSetUp.Invoke(index, node.get());
    ++offered;
  }
  if (offered > 0)
    AnswerNodeActivatedWithParameter.Invoke(offered);
  else
    EndDialog();
}

void DialogBehaviour::EndDialog() {
  // Cleared before the listeners run, so one that starts a new dialogue does not have its flag
  // overwritten here.
  _isDialogStarted = false;
  _onDialogFinished.Invoke();
}

void DialogBehaviour::ForceSkipCurrentSentence() {
  if (_isDialogStarted && _isCanSkippingText && !_isCurrentSentenceSkipped) _isCurrentSentenceSkipped = true;
}

engine::Task<void> DialogBehaviour::WriteDialogText(std::string text) {
  _isCurrentSentenceTyping = true;
  SentenceStarted.Invoke();
  // The delay is authored in single precision; to the microsecond it is what was meant.
  const double delay = std::round(static_cast<double>(_dialogCharDelay) * 1e6) / 1e6;
  // Steps by code point, so a two-byte letter raises one event. A skip is noticed at the next
  // character; one made during the last delay raises no skipped event, as every character has been
  // announced by then.
  for (std::size_t i = 0; i < text.size(); i += Utf8::CodePointLength(text, i)) {
    if (_isCurrentSentenceSkipped) {
      DialogTextSkipped.Invoke(text);
      _isCurrentSentenceTyping = false;
      break;
    }
    DialogTextCharWrote.Invoke();
    co_await engine::WaitSeconds(delay);
  }
  _isCurrentSentenceTyping = false;
  SentenceEnded.Invoke();

  // The flag is shared with the callback, so a late call stays valid after this coroutine has been
  // stopped. Without a hook the wait lasts until the coroutine is stopped.
  auto proceed = std::make_shared<bool>(false);
  if (WaitForContinueInput) WaitForContinueInput([proceed] { *proceed = true; });
  auto continued = [proceed] { return *proceed; };
  // A hook that answers at once still waits for the next frame, so a run of sentences never
  // nests one handling inside the other.
  if (*proceed)
    co_await engine::NextFrame();
  else
    co_await engine::WaitUntil(continued);

  if (auto sentence = std::dynamic_pointer_cast<SentenceNode>(_currentNode))
    if (auto child = sentence->ChildNode.lock()) {
      _currentNode = child;
      // This starts the child's own handling, so the coroutine must return at once and not fall
      // through to EndDialog.
      HandleDialogGraphCurrentNode(child);
      co_return;
    }
  EndDialog();
}

}  // namespace Tellweave

/*
 * Shows a runner's dialogue on a sentence panel and an answer panel, switching one off as the
 * other comes on. Runner events drive nearly everything: the button count builds the answer
 * buttons when a graph starts, sentence events fill and reveal the text, and answer events label,
 * wire and then show the buttons. Control goes back to the runner through a button's click, which
 * plays the sentence behind that answer. One index ties together a button, its label and the
 * node's child.
 */
#include "story/dialog/DialogDisplayer.h"

#include <algorithm>

#include "platform/Debug.h"
#include "platform/GameObject.h"

namespace Tellweave {

using engine::Debug;

std::string RevealText::VisibleText() const {
  // A negative count is raised to 0 before the cast, since -1 as an unsigned size would show the
  // whole text.
  return Utf8::Prefix(text, static_cast<std::size_t>(std::max(0, maxVisibleCharacters)));
}

// ---- sentence panel ----

void SentencePanel::ResetDialogText() {
  // Only the count goes to zero; the old string stays in the text object, hidden, until Setup
  // replaces it.
  if (auto* t = _dialogText.Get()) t->maxVisibleCharacters = 0;
  _currentFullText.clear();
}

void SentencePanel::ShowFullDialogText(const std::string& text) {
  _currentFullText = text;
  if (auto* t = _dialogText.Get()) {
    t->text = text;
    // Counts code points, not bytes, to match the reveal: "né" takes 3 bytes in UTF-8 but gives 2.
    t->maxVisibleCharacters = static_cast<int>(Utf8::CodePointCount(text));
  }
}

void SentencePanel::IncreaseMaxVisibleCharacters() {
  if (auto* t = _dialogText.Get())
    if (t->maxVisibleCharacters < INT_MAX) ++t->maxVisibleCharacters;
}

// Leaves the visible count alone, so after ResetDialogText the new sentence is in place but hidden
// until characters are announced.
void SentencePanel::Setup(const std::string& name, const std::string& text) {
  if (auto* n = _dialogNameText.Get()) n->text = name;
  if (auto* t = _dialogText.Get()) t->text = text;
  _currentFullText = text;
}

// ---- answer panel ----

void AnswerPanel::SetUpButtons(int count) {
  DeleteAllExistingButtons();
  if (!_answerButtonTemplate) return;
  for (int i = 0; i < count; ++i) {
    engine::GameObject* go = engine::Instantiate(_answerButtonTemplate, _parentTransform.Get());
    auto* button = go->GetComponent<engine::UI::Button>();
    if (!button) button = go->GetComponentInChildren<engine::UI::Button>(true);
    // Both lists get an entry for every instance, even when no button or text was found, so an
    // index means the same answer in each.
    _buttons.emplace_back(button);
    _buttonTexts.emplace_back(go->GetComponentInChildren<engine::UI::Text>(true));
  }
}

void AnswerPanel::DeleteAllExistingButtons() {
  for (auto& b : _buttons)
    if (auto* button = b.Get()) engine::Object::Destroy(button->gameObject());
  _buttons.clear();
  _buttonTexts.clear();
}

engine::UI::Button* AnswerPanel::GetButtonByIndex(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= _buttons.size()) return nullptr;
  return _buttons[static_cast<std::size_t>(index)].Get();
}

engine::UI::Text* AnswerPanel::GetButtonTextByIndex(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= _buttonTexts.size()) return nullptr;
  return _buttonTexts[static_cast<std::size_t>(index)].Get();
}

// Adds to the listeners already on the button, whereas SetUpAnswerButtonsClickEvent clears them
// first.
void AnswerPanel::AddButtonOnClickListener(int index, engine::Action<> action) {
  if (auto* b = GetButtonByIndex(index)) b->onClick.Add(std::move(action));
}

void AnswerPanel::EnableCertainAmountOfButtons(int count) {
  if (_buttons.empty()) {
    Debug::LogWarning("Please assign button list!");
    return;
  }
  // Switches buttons on but none off, so it relies on DisableAllButtons having run: of 4 buttons
  // with 2 answers, 0 and 1 appear and 2 and 3 stay hidden. A count beyond the list is harmless,
  // as the lookup returns null.
  for (int i = 0; i < count; ++i)
    if (auto* b = GetButtonByIndex(i)) b->gameObject()->SetActive(true);
}

void AnswerPanel::DisableAllButtons() {
  for (auto& b : _buttons)
    if (auto* button = b.Get()) button->gameObject()->SetActive(false);
}

// ---- the displayer ----

void DialogDisplayer::SetPanelActive(engine::MonoBehaviour* panel, bool active) {
  if (!panel) {
    Debug::LogWarning("Game object is null");
    return;
  }
  panel->gameObject()->SetActive(active);
}

// Adds or removes every runner-event handler of this view, in the one order they are wired.
void DialogDisplayer::Subscribe(DialogBehaviour& r, bool add) {
  // Removal passes a newly built action, not the one that was added, so both passes must name the
  // same object and method for them to match.
  auto hook = [add](auto& event, auto handler) {
    if (add)
      event.Add(handler);
    else
      event.Remove(handler);
  };
  using D = DialogDisplayer;
  hook(r.AnswerButtonSetUp, engine::Action<int, AnswerNode*>(this, &D::SetUpAnswerButtonsClickEvent));
  hook(r.DialogTextCharWrote, engine::Action<>(this, &D::IncreaseVisibleCharacters));
  hook(r.DialogTextSkipped, engine::Action<std::string>(this, &D::ShowFullText));
  hook(r.SentenceNodeActivated, engine::Action<>(this, &D::EnableDialogSentencePanel));
  hook(r.SentenceNodeActivatedWithParameter, engine::Action<std::string, std::string>(this, &D::SetUpSentence));
  hook(r.AnswerNodeActivated, engine::Action<>(this, &D::EnableDialogAnswerPanel));
  hook(r.AnswerNodeActivatedWithParameter, engine::Action<int>(this, &D::EnableAnswerButtons));
  hook(r.MaxAmountOfAnswerButtonsCalculated, engine::Action<int>(this, &D::SetUpAnswerButtons));
  hook(r.AnswerNodeSetUp, engine::Action<int, std::string>(this, &D::SetUpAnswerText));
}

void DialogDisplayer::OnEnable() {
  auto* r = _dialogBehaviour.Get();
  if (!r) return;
  // The finished listener is added once and stays across disabling, as the panels are
  // hidden at the end even while the view is off; it goes when the view is destroyed.
  if (!_finishedListenerAdded) {
    r->AddListenerToDialogFinishedEvent(engine::Action<>(this, &DialogDisplayer::HideDialog));
    _finishedListenerAdded = true;
  }
  Subscribe(*r, true);
  // Remembers the runner that was really wired, so OnDisable unhooks that one even if
  // _dialogBehaviour has been pointed elsewhere since.
  _subscribed = r;
}

void DialogDisplayer::OnDisable() {
  if (auto* r = _subscribed.Get()) Subscribe(*r, false);
}

void DialogDisplayer::OnDestroy() {
  if (auto* r = _dialogBehaviour.Get()) r->RemoveListenerFromDialogFinishedEvent(engine::Action<>(this, &DialogDisplayer::HideDialog));
}

// Hides both panels because a dialogue can end on a sentence or on an answer node without
// children.
void DialogDisplayer::HideDialog() {
  SetPanelActive(_dialogAnswerPanel.Get(), false);
  SetPanelActive(_dialogSentencePanel.Get(), false);
}

void DialogDisplayer::SetUpAnswerButtonsClickEvent(int index, AnswerNode* answerNode) {
  auto* panel = _dialogAnswerPanel.Get();
  auto* button = panel ? panel->GetButtonByIndex(index) : nullptr;
  if (!button || !answerNode || index < 0 || static_cast<std::size_t>(index) >= answerNode->ChildSentenceNodes.size())
    return;
  // Buttons are reused by later answer nodes of the graph, so the earlier answer's click has to go
  // first or one tap would play both.
  button->onClick.Clear();
  // The click holds the sentence weakly and does not keep the graph alive; once the sentence or
  // the runner is gone, a tap does nothing.
  std::weak_ptr<SentenceNode> child = answerNode->ChildSentenceNodes[static_cast<std::size_t>(index)];
  engine::Ref<DialogBehaviour> runner = _dialogBehaviour;
  button->onClick.Add([runner, child] {
    auto target = child.lock();
    if (auto* r = runner.Get(); r && target) r->SetCurrentNodeAndHandleDialogGraph(target.get());
  });
}

void DialogDisplayer::IncreaseVisibleCharacters() {
  if (auto* p = _dialogSentencePanel.Get()) p->IncreaseMaxVisibleCharacters();
}

void DialogDisplayer::ShowFullText(std::string text) {
  if (auto* p = _dialogSentencePanel.Get()) p->ShowFullDialogText(text);
}

void DialogDisplayer::EnableDialogSentencePanel() {
  auto* p = _dialogSentencePanel.Get();
  // The count is zeroed before the panel appears, so the last sentence does not show again, and
  // once more after activation. The runner sends the new text only after this handler, so the
  // reset does not erase it.
  if (p) p->ResetDialogText();
  SetPanelActive(p, true);
  SetPanelActive(_dialogAnswerPanel.Get(), false);
  if (p) p->ResetDialogText();
}

void DialogDisplayer::SetUpSentence(std::string name, std::string text) {
  if (auto* p = _dialogSentencePanel.Get()) p->Setup(name, text);
}

void DialogDisplayer::EnableDialogAnswerPanel() {
  auto* a = _dialogAnswerPanel.Get();
  // All buttons go off before the panel comes on; the runner then labels and wires each offered
  // answer, and EnableAnswerButtons shows them last.
  if (a) a->DisableAllButtons();
  SetPanelActive(a, true);
  SetPanelActive(_dialogSentencePanel.Get(), false);
}

void DialogDisplayer::EnableAnswerButtons(int count) {
  if (auto* a = _dialogAnswerPanel.Get()) a->EnableCertainAmountOfButtons(count);
}

void DialogDisplayer::SetUpAnswerButtons(int count) {
  // Rebuilds the buttons each time the runner reports its maximum, which happens whenever a graph
  // with nodes starts.
  if (auto* a = _dialogAnswerPanel.Get()) a->SetUpButtons(count);
}

void DialogDisplayer::SetUpAnswerText(int index, std::string text) {
  auto* a = _dialogAnswerPanel.Get();
  auto* label = a ? a->GetButtonTextByIndex(index) : nullptr;
  if (!label) return;
  auto* r = _dialogBehaviour.Get();
  // The runner sets its current answer node before raising this event, so the text comes from the
  // node being offered; the passed string is the fallback.
  label->text = r && r->CurrentAnswerNode() ? r->CurrentAnswerNode()->GetAnswerText(index) : text;
}

void DialogDisplayer::RefreshAnswerTexts() {
  auto* r = _dialogBehaviour.Get();
  auto* a = _dialogAnswerPanel.Get();
  if (!r || !a || !r->CurrentAnswerNode()) return;
  AnswerNode* node = r->CurrentAnswerNode();
  // Bounded by both answers and buttons, as either may be fewer: a running maximum of 4 leaves
  // spare buttons for a node with 2 answers. Buttons switched off were not offered and keep their
  // labels.
  for (int i = 0; i < static_cast<int>(node->Answers.size()) && i < a->GetButtonCount(); ++i) {
    auto* b = a->GetButtonByIndex(i);
    auto* label = a->GetButtonTextByIndex(i);
    if (b && label && b->gameObject()->activeSelf()) label->text = node->GetAnswerText(i);
  }
}

}  // namespace Tellweave

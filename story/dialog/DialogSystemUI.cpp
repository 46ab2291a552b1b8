/*
 * Shows a conversation in a UI document and passes clicks back as events. Initialize has to find
 * its elements first, since the display methods return at once while _ready is false. SetSentence
 * stores a text and blanks the label, ShowNextChar then uncovers one more code point per call, and
 * ShowFullText puts up a whole text at once. Visibility has two levels: root and overlay for the
 * view as a whole, panel and button classes for its contents.
 */
#include "story/dialog/DialogSystemUI.h"

#include <fmt/format.h>

#include "framework/ui/UIElementsUtilities.h"
#include "platform/Debug.h"
#include "story/dialog/DialogGraph.h"

using namespace engine::UIElements;
namespace Utf8 = Tellweave::Utf8;

void DialogSystemUI::Initialize(engine::UIDocument* document) {
  _ready = false;
  _uiDocument = document;
  if (!_uiDocument) {
    engine::Debug::LogError("[DialogSystemUI] The UIDocument component is missing");
    return;
  }
  VisualElement* top = _uiDocument->rootVisualElement();
  std::string missing;
  // Remembers the first missing name only. Lookups inside an element are skipped when that element
  // itself is missing, so the log names the outer gap.
  auto need = [&](auto* e, const char* name) {
    if (!e && missing.empty()) missing = name;
    return e;
  };
  _root = need(top ? top->Q("Root") : nullptr, "Root");
  _overlay = need(top ? top->Q("Overlay") : nullptr, "Overlay");
  _container = need(top ? top->Q("Container") : nullptr, "Container");
  if (_root) {
    _dialogPanel = need(_root->Q("DialogPanel"), "DialogPanel");
    _dialogIcon = need(_root->Q("DialogIcon"), "DialogIcon");
    _dialogImage = need(_root->Q("DialogImage"), "DialogImage");
    _nextArrow = need(_root->Q("NextArrow"), "NextArrow");
    _scrollView = need(_root->Q<ScrollView>("ButtonsScroll"), "ButtonsScroll");
  }
  if (_dialogPanel) {
    _titleName = need(_dialogPanel->Q<Label>("DialogName"), "DialogName");
    _dialogText = need(_dialogPanel->Q<Label>("DialogLabel"), "DialogLabel");
  }
  if (_scrollView) _buttonContainer = need(_scrollView->Q("ButtonContainer"), "ButtonContainer");
  // Past this point the element pointers are known to be non-null, which the other methods rely on
  // after testing _ready.
  if (!missing.empty() || !_root) {
    engine::Debug::LogError("[DialogSystemUI] The dialog document has no element \"" + missing + "\"");
    return;
  }
  _buttonContainer->Clear();
  for (int i = 0; i < 3; ++i) {
    auto button = std::make_shared<Button>();
    button->name = fmt::format("Button{0}", i + 1);
    // `i` is captured by value, so "Button1" reports answer 0. The listener also holds `this`, so
    // the view must not move or go away while its buttons can be clicked.
    button->clicked.Add([this, i] { OnAnswerSelected.Invoke(i); });
    button->style().backgroundColor = Color(1, 1, 1, 1);
    _buttonContainer->Add(button);
    _buttons[static_cast<std::size_t>(i)] = button;
  }
  _container->RegisterCallback<ClickEvent>([this](ClickEvent&) { OnDialogClick.Invoke(); });
  // Set before the calls below because SetButtons does nothing while the view is not ready.
  _ready = true;
  UIElementsUtilities::Display(*_dialogPanel, false);
  SetButtons(false);
}

engine::UIElements::VisualElement* DialogSystemUI::Element(const std::string& name) const {
  if (!_uiDocument) return nullptr;
  auto* top = _uiDocument->rootVisualElement();
  return top ? top->Q(name) : nullptr;
}

void DialogSystemUI::SetButtons(bool show) {
  if (!_ready) return;
  _scrollView->RemoveFromClassList(show ? HIDE_BUTTONS : SHOW_BUTTONS);
  _scrollView->AddToClassList(show ? SHOW_BUTTONS : HIDE_BUTTONS);
}

void DialogSystemUI::SetSentence(const std::string& name, const std::string& text) {
  if (!_ready) return;
  UIElementsUtilities::Display(*_dialogPanel, true);
  _titleName->setText(name);
  _fullText = text;
  // Counted in code points, not bytes, to match Prefix: "é!" has 3 bytes but takes 2 steps.
  _fullTextLength = static_cast<int>(Utf8::CodePointCount(text));
  _visibleCharCount = 0;
  _dialogText->setText("");
  SetButtons(false);
}

void DialogSystemUI::ShowNextChar() {
  if (!_ready || _visibleCharCount >= _fullTextLength) return;
  ++_visibleCharCount;
  _dialogText->setText(Utf8::Prefix(_fullText, static_cast<std::size_t>(_visibleCharCount)));
}

void DialogSystemUI::ShowFullText(const std::string& text) {
  if (!_ready) return;
  _dialogText->setText(text);
  // With the current sentence's own text this brings the count to _fullTextLength, so further
  // ShowNextChar calls change nothing.
  _visibleCharCount = static_cast<int>(Utf8::CodePointCount(text));
}

void DialogSystemUI::SetAnswers(const std::vector<std::string>& texts) {
  if (!_ready) return;
  SetButtons(true);
  for (std::size_t i = 0; i < _buttons.size(); ++i) {
    // Texts beyond the third are not shown; with two texts the third button is hidden and keeps
    // its old caption.
    if (i < texts.size()) _buttons[i]->setText(texts[i]);
    UIElementsUtilities::Display(*_buttons[i], i < texts.size());
  }
}

void DialogSystemUI::HideAll() {
  if (!_ready) return;
  UIElementsUtilities::Display(*_dialogPanel, false);
  SetButtons(false);
}

void DialogSystemUI::HideUI() {
  if (!_ready) return;
  UIElementsUtilities::Display(*_root, false);
  UIElementsUtilities::Display(*_overlay, false);
}

void DialogSystemUI::ShowUI() {
  if (!_ready) return;
  UIElementsUtilities::Display(*_root, true);
  UIElementsUtilities::Display(*_overlay, true);
}

void DialogSystemUI::SetSprite(const std::shared_ptr<engine::Sprite>& sprite) {
  if (!_ready) return;
  if (!sprite) {
    UIElementsUtilities::Display(*_dialogIcon, false);
    return;
  }
  _dialogImage->style().backgroundImage = sprite->texture;
  UIElementsUtilities::Display(*_dialogIcon, true);
}

void DialogSystemUI::ShowContinueIndicator() {
  if (_ready) UIElementsUtilities::Display(*_nextArrow, true);
}
void DialogSystemUI::HideContinueIndicator() {
  if (_ready) UIElementsUtilities::Display(*_nextArrow, false);
}

#pragma once
// The conversation view on a UI document: the speaker's name, the sentence revealed one
// character (code point) at a time, the portrait, a continue arrow and up to three answer
// buttons. A plain object; its owner feeds it the runner's events and turns its two events
// into runner calls.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UIDocument.h"

class DialogSystemUI {
 public:
  static constexpr const char* HIDE_BUTTONS = "hide-buttons";
  static constexpr const char* SHOW_BUTTONS = "show-buttons";

  engine::Event<int> OnAnswerSelected;
  engine::Event<> OnDialogClick;

  // Looks up the view's elements and makes the three answer buttons. Without a document, or
  // with a document that lacks one of the elements, the error is logged and the view stays
  // unusable (every other call does nothing).
  void Initialize(engine::UIDocument* document);
  void HideAll();
  void SetSentence(const std::string& name, const std::string& text);
  void ShowNextChar();
  void ShowFullText(const std::string& text);
  void SetAnswers(const std::vector<std::string>& texts);
  void HideUI();
  void ShowUI();
  void SetSprite(const std::shared_ptr<engine::Sprite>& sprite);
  void ShowContinueIndicator();
  void HideContinueIndicator();

  bool IsReady() const { return _ready; }
  engine::UIElements::VisualElement* Element(const std::string& name) const;
  const std::array<std::shared_ptr<engine::UIElements::Button>, 3>& Buttons() const { return _buttons; }
  int VisibleCharCount() const { return _visibleCharCount; }

 private:
  void SetButtons(bool show);

  engine::UIDocument* _uiDocument = nullptr;
  engine::UIElements::VisualElement* _root = nullptr;
  engine::UIElements::VisualElement* _overlay = nullptr;
  engine::UIElements::VisualElement* _container = nullptr;
  engine::UIElements::VisualElement* _dialogPanel = nullptr;
  engine::UIElements::VisualElement* _dialogIcon = nullptr;
  engine::UIElements::VisualElement* _dialogImage = nullptr;
  engine::UIElements::VisualElement* _nextArrow = nullptr;
  engine::UIElements::Label* _titleName = nullptr;
  engine::UIElements::Label* _dialogText = nullptr;
  engine::UIElements::ScrollView* _scrollView = nullptr;
  engine::UIElements::VisualElement* _buttonContainer = nullptr;
  std::array<std::shared_ptr<engine::UIElements::Button>, 3> _buttons;
  std::string _fullText;
  int _fullTextLength = 0;
  int _visibleCharCount = 0;
  bool _ready = false;
};

#pragma once
// The stock panel view over legacy canvas panels: a sentence panel whose text reveals one
// character at a time and an answer panel that makes its buttons from a template. It wires
// itself to its runner but installs no continue hook.

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/ui/Canvas.h"
#include "story/dialog/DialogBehaviour.h"

namespace Tellweave {

// A canvas text that shows only its first maxVisibleCharacters code points.
class RevealText : public engine::UI::Text {
 public:
  int maxVisibleCharacters = INT_MAX;
  std::string VisibleText() const;
};

class SentencePanel : public engine::MonoBehaviour {
 public:
  engine::Ref<RevealText> _dialogNameText;
  engine::Ref<RevealText> _dialogText;
  engine::Ref<engine::UI::Image> _dialogCharacterImage;

  void ResetDialogText();
  void ShowFullDialogText(const std::string& text);
  void IncreaseMaxVisibleCharacters();
  void Setup(const std::string& name, const std::string& text);
  const std::string& CurrentFullText() const { return _currentFullText; }

 private:
  std::string _currentFullText;
};

class AnswerPanel : public engine::MonoBehaviour {
 public:
  // The answer button's template: an object with a canvas button and, in its children, the
  // button's text.
  std::shared_ptr<const engine::ObjectTemplate> _answerButtonTemplate;
  engine::Ref<engine::Transform> _parentTransform;

  void SetUpButtons(int count);
  void DeleteAllExistingButtons();
  int GetButtonCount() const { return static_cast<int>(_buttons.size()); }
  // Null outside the buttons.
  engine::UI::Button* GetButtonByIndex(int index) const;
  engine::UI::Text* GetButtonTextByIndex(int index) const;
  void AddButtonOnClickListener(int index, engine::Action<> action);
  void EnableCertainAmountOfButtons(int count);
  void DisableAllButtons();

 private:
  std::vector<engine::Ref<engine::UI::Button>> _buttons;
  std::vector<engine::Ref<engine::UI::Text>> _buttonTexts;
};

class DialogDisplayer : public engine::MonoBehaviour {
 public:
  engine::Ref<DialogBehaviour> _dialogBehaviour;
  engine::Ref<SentencePanel> _dialogSentencePanel;
  engine::Ref<AnswerPanel> _dialogAnswerPanel;

  // After a language change: the shown answers read their texts again.
  void RefreshAnswerTexts();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Subscribe(DialogBehaviour& runner, bool add);
  void HideDialog();
  void SetUpAnswerButtonsClickEvent(int index, AnswerNode* answerNode);
  void IncreaseVisibleCharacters();
  void ShowFullText(std::string text);
  void EnableDialogSentencePanel();
  void SetUpSentence(std::string name, std::string text);
  void EnableDialogAnswerPanel();
  void EnableAnswerButtons(int count);
  void SetUpAnswerButtons(int count);
  void SetUpAnswerText(int index, std::string text);
  static void SetPanelActive(engine::MonoBehaviour* panel, bool active);

  engine::Ref<DialogBehaviour> _subscribed;
  bool _finishedListenerAdded = false;
};

}  // namespace Tellweave

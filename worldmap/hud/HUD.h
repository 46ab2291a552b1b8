#pragma once
// The world map's overlay buttons. HUD: the quest button with its dot and highlight, the
// cats button with its dot and the paw amount; it opens both screens and hides while a
// bottom sheet is open. HudUI: the feedback button, hidden while the portal card's sheet is
// expanded or a toast is on screen.

#include "framework/ui/BottomSheet.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/Controls.h"
#include "story/screens/PawFriendsUI.h"
#include "story/screens/QuestUI.h"

class HUD : public engine::MonoBehaviour {
 public:
  engine::Ref<QuestUI> _questUI;
  engine::Ref<PawFriendsUI> _pawFriendsUI;

  void OpenQuestScreen();
  void OpenPawFriendsScreen();
  void OnQuestNotificationChange(bool show);
  void OnPawNotificationChange(bool show);
  void ShowUI();
  void HideUI();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnQuestCompleted(OmbrelApi::GetCharacterQuestDto quest);
  void OnQuestClaimed(OmbrelApi::GetCharacterQuestDto quest);
  void OnSheetStateChanged(OmbrelUI::BottomSheet::ESheetState state);
  void OnPawAmountChanged(int amount);
  void OnNewCatUnlocked() { OnPawNotificationChange(true); }

  engine::UIElements::VisualElement* _container = nullptr;
  engine::UIElements::VisualElement* _questNoty = nullptr;
  engine::UIElements::VisualElement* _pawNoty = nullptr;
  engine::UIElements::Label* _pawAmount = nullptr;
  engine::UIElements::Button* _questButton = nullptr;
  engine::UIElements::Button* _leaderboardButton = nullptr;
  int _questClick = 0;
  int _leaderboardClick = 0;
  bool _catsWired = false;
};

class HudUI : public engine::MonoBehaviour {
 public:
  // The feedback form's address: the build settings' "feedback" link.
  static std::string FEEDBACK_URL();
  engine::Ref<OmbrelUI::BottomSheet> _portalsUISheetController;

  void OpenFeedbackForm();
  void ShowFeedbackButton();
  void HideFeedbackButton();
  void ShowFeedbackButton(OmbrelUI::BottomSheet::ESheetState) { ShowFeedbackButton(); }
  void HideFeedbackButton(OmbrelUI::BottomSheet::ESheetState) { HideFeedbackButton(); }
  void SetButtonVisibility(bool visible);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::UIElements::Button* _feedbackButton = nullptr;
  int _feedbackClick = 0;
  engine::Ref<OmbrelUI::BottomSheet> _subscribedSheet;
};

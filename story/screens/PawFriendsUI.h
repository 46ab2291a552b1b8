#pragma once
// The cats screen: one card per cat in a vertical scroll view (locked cards show only the
// name), a row of icons mirroring which cats are unlocked, and the paw-point total. Opening
// the screen scrolls to the most recently unlocked cat.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/ui/Markup.h"
#include "platform/ui/UIDocument.h"

class MOCK_VelmoraObserver;

// One cat's configuration; shared by the screen and whatever unlocks the cat.
class PawFriendsInfoSo {
 public:
  std::string Name;
  std::string Description;
  engine::UIElements::TexturePtr Icon;
  engine::UIElements::TexturePtr Image;
  std::array<std::string, 4> Chips{};
  std::string Url;  // empty: the link does nothing
  bool IsLocked = true;
  engine::Event<bool> OnUnlock;

  void ChangeLockState(bool locked) {
    IsLocked = locked;
    OnUnlock.Invoke(locked);
  }
};
using PawFriendsInfoPtr = std::shared_ptr<PawFriendsInfoSo>;

class PawFriendsUI : public engine::MonoBehaviour {
 public:
  static constexpr const char* UNLOCK_CONTAINER = "Unlocked";
  static constexpr const char* LOCK_CONTAINER = "Locked";
  static constexpr const char* UNLOCK_ICON = "unlock-icon";
  static constexpr const char* LOCK_ICON = "lock-icon";

  // Authored.
  std::shared_ptr<engine::UIElements::VisualTreeAsset> catCardTemplate;
  std::vector<PawFriendsInfoPtr> pawFriendsInfoSos;
  // The story controller that reports the paw points; may be empty.
  engine::Ref<MOCK_VelmoraObserver> _observer;

  engine::Event<> NewCatUnlocked;
  engine::Event<int> PawAmountChanged;

  void ShowScreen();
  void HideScreen();
  void SetScrollIndex(int index) { _currentScrollIndex = index; }
  void SetPawAmount(int amount);

  int CurrentScrollIndex() const { return _currentScrollIndex; }
  engine::UIElements::VisualElement* Card(int index) const;
  engine::UIElements::ScrollView* ScrollView() const { return scrollView; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::UIElements::ElementPtr BuildCard(int index);
  void ApplyLockState(int index, bool locked);
  void OnLinkClicked(int index);
  void ScrollToCard(int index, float desiredTopOffset);
  static void SetIconLock(engine::UIElements::VisualElement* icon, bool locked);
  bool HasCat(int index) const { return index >= 0 && index < static_cast<int>(pawFriendsInfoSos.size()) && pawFriendsInfoSos[static_cast<std::size_t>(index)]; }

  engine::UIDocument* _uiDocument = nullptr;
  engine::UIElements::VisualElement* _root = nullptr;
  engine::UIElements::VisualElement* _overlay = nullptr;
  engine::UIElements::VisualElement* _screenView = nullptr;
  engine::UIElements::ScrollView* scrollView = nullptr;
  engine::UIElements::Button* _closeButton = nullptr;
  engine::UIElements::Label* _pawAmount = nullptr;
  engine::UIElements::VisualElement* _iconTab = nullptr;
  std::map<int, engine::UIElements::ElementPtr> _scrollIndex;
  int _currentScrollIndex = 0;
  engine::Action<int> _pawHandler;
};

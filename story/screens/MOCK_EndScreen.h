#pragma once
// The end screen of the partner story: switched on when the story ends, it opens three web
// pages (the community chat invitation, the partner's site, the feedback form) and starts a
// new game from the first scene of the build. The pages come from the build settings and
// only http and https addresses are opened.

#include <string>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/Task.h"

class MOCK_VelmoraObserver;

class MOCK_EndScreen : public engine::MonoBehaviour {
 public:
  // Build-settings links read for the three pages.
  static constexpr const char* kCommunityLink = "community";
  static constexpr const char* kPartnerLink = "partner";
  static constexpr const char* kFeedbackLink = "feedback";

  // Defaults from the build settings (BuildSettings::Current()); set before the component joins.
  std::string discordUrl;
  std::string velmoraUrl;
  std::string feedbackUrl;
  // The story whose progress a new game resets; without one the progress files are deleted.
  engine::Ref<MOCK_VelmoraObserver> _observer;

  // Raised when "PlayAgain-Button" is clicked, before the progress is reset.
  engine::Event<> OnPlayAgain;

  MOCK_EndScreen();
  void EnableEndScreen();
  bool Wired() const { return _wired; }

 private:
  engine::Task<void> Enable();
  void PlayAgain();
  bool _wired = false;
};

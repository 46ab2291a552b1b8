#pragma once
// Runtime permissions, the location service's state and the system screens the game
// can open. The player's answers come from a script: a request is answered at once
// with the scripted answer, or stays pending until the script answers it.

#include <functional>
#include <string>
#include <vector>

namespace engine::Permissions {

inline constexpr const char* kFineLocation = "android.permission.ACCESS_FINE_LOCATION";
inline constexpr const char* kPostNotifications = "android.permission.POST_NOTIFICATIONS";

struct Callbacks {
  std::function<void(const std::string&)> PermissionDenied;
  std::function<void(const std::string&)> PermissionGranted;
  std::function<void(const std::string&)> PermissionDeniedAndDontAskAgain;
};

enum class Answer { Pending, Grant, Deny, DenyAndDontAskAgain };

bool HasUserAuthorizedPermission(const std::string& name);
// Asks the player; the matching callback runs when the answer is known (at once for a
// scripted answer). A permission already granted is answered granted.
void RequestUserPermission(const std::string& name, Callbacks callbacks = {});

// Script and recorder.
void Grant(const std::string& name);
void Revoke(const std::string& name);
void SetAnswer(const std::string& name, Answer answer);  // for the following requests
// Answers every pending request for `name`; returns how many were answered.
int AnswerPending(const std::string& name, Answer answer);
int PendingCount(const std::string& name);
const std::vector<std::string>& Requests();  // permission names, in request order
void Reset();

}  // namespace engine::Permissions

namespace engine::LocationService {

bool IsEnabledByUser();
void SetEnabledByUser(bool enabled);  // script; off by default until set

}  // namespace engine::LocationService

namespace engine::SystemScreens {

// Android: starts an activity from the current activity with an intent of this action.
void StartActivity(const std::string& intentAction);
const std::vector<std::string>& StartedActivities();
// iPhone: the game's own page in the system settings (what "app-settings:" stands for there).
// A request of its own: the link opener takes web addresses only.
void OpenAppSettings();
int AppSettingsOpenings();
void Reset();

}  // namespace engine::SystemScreens

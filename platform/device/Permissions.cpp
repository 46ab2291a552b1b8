/*
 * Plays the part of the system's permission dialogs, location switch and system screens, each with
 * its own process-wide state. A permission request is logged, then either answered through
 * Deliver() or queued until AnswerPending() takes it out and delivers. Deliver() runs the
 * callbacks on the caller's stack, so an immediate answer arrives before RequestUserPermission()
 * returns.
 */
#include "platform/device/Permissions.h"

#include <map>
#include <set>

namespace engine::Permissions {
namespace {

struct Pending {
  std::string name;
  Callbacks callbacks;
};

struct State {
  std::set<std::string> granted;
  std::map<std::string, Answer> answers;
  std::vector<Pending> pending;
  std::vector<std::string> requests;
};

State& S() {
  static State state;
  return state;
}

void Deliver(const std::string& name, const Callbacks& cb, Answer answer) {
  switch (answer) {
    case Answer::Grant:
      // Recorded before the callback runs, so HasUserAuthorizedPermission() is already true inside
      // it.
      S().granted.insert(name);
      if (cb.PermissionGranted) cb.PermissionGranted(name);
      break;
    case Answer::Deny:
      if (cb.PermissionDenied) cb.PermissionDenied(name);
      break;
    case Answer::DenyAndDontAskAgain:
      // Callers that did not ask for the "don't ask again" answer hear a plain denial.
      if (cb.PermissionDeniedAndDontAskAgain) cb.PermissionDeniedAndDontAskAgain(name);
      else if (cb.PermissionDenied) cb.PermissionDenied(name);
      break;
    // Both callers handle Pending before they get here.
    case Answer::Pending:
      break;
  }
}

}  // namespace

bool HasUserAuthorizedPermission(const std::string& name) { return S().granted.count(name) > 0; }

void RequestUserPermission(const std::string& name, Callbacks callbacks) {
  // Logged before any decision, so requests for a granted permission show up too.
  S().requests.push_back(name);
  if (S().granted.count(name)) {
    Deliver(name, callbacks, Answer::Grant);
    return;
  }
  auto it = S().answers.find(name);
  // A name without a scripted answer waits like one scripted as Pending.
  Answer answer = it == S().answers.end() ? Answer::Pending : it->second;
  if (answer == Answer::Pending) {
    S().pending.push_back(Pending{name, std::move(callbacks)});
    return;
  }
  Deliver(name, callbacks, answer);
}

// Changes the granted set only: queued requests stay queued and no callback runs.
void Grant(const std::string& name) { S().granted.insert(name); }
void Revoke(const std::string& name) { S().granted.erase(name); }
void SetAnswer(const std::string& name, Answer answer) { S().answers[name] = answer; }

int AnswerPending(const std::string& name, Answer answer) {
  if (answer == Answer::Pending) return 0;
  std::vector<Pending> matched;
  auto& pending = S().pending;
  for (auto it = pending.begin(); it != pending.end();) {
    if (it->name == name) {
      // Matches leave the queue before any callback runs, since a callback that queues a request
      // could invalidate the iterators. With A, B, A queued, answering A takes two in their order,
      // leaves B and returns 2.
      matched.push_back(std::move(*it));
      it = pending.erase(it);
    } else {
      ++it;
    }
  }
  // Callbacks may request again; they see the list already updated.
  for (auto& p : matched) Deliver(p.name, p.callbacks, answer);
  return static_cast<int>(matched.size());
}

int PendingCount(const std::string& name) {
  int n = 0;
  for (auto& p : S().pending) n += p.name == name ? 1 : 0;
  return n;
}

const std::vector<std::string>& Requests() { return S().requests; }

// Queued requests are dropped without their callbacks being run.
void Reset() { S() = State{}; }

}  // namespace engine::Permissions

namespace engine::LocationService {
namespace {
// Separate from the permission state, so Permissions::Reset() leaves it as it is.
bool& Enabled() {
  static bool enabled = false;
  return enabled;
}
}  // namespace

bool IsEnabledByUser() { return Enabled(); }
void SetEnabledByUser(bool enabled) { Enabled() = enabled; }

}  // namespace engine::LocationService

namespace engine::SystemScreens {
namespace {
std::vector<std::string>& Started() {
  static std::vector<std::string> started;
  return started;
}
int& SettingsOpenings() {
  static int openings = 0;
  return openings;
}
}  // namespace

void StartActivity(const std::string& intentAction) { Started().push_back(intentAction); }
const std::vector<std::string>& StartedActivities() { return Started(); }
void OpenAppSettings() { ++SettingsOpenings(); }
int AppSettingsOpenings() { return SettingsOpenings(); }
// Clears the recorded activities and the settings count together; permissions and the location
// switch are not touched.
void Reset() {
  Started().clear();
  SettingsOpenings() = 0;
}

}  // namespace engine::SystemScreens

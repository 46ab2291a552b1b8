/*
 * Holds channels, sent notifications and permission requests in one process-wide state. No timer
 * runs: Pending() and Shown() split the same list by comparing fire times with the wall clock when
 * called. A permission request is settled from an existing grant or the scripted answer, or stays
 * open until AnswerPendingRequests(); an Allowed answer is passed on to Permissions.
 */
#include "platform/device/LocalNotifications.h"

#include <algorithm>
#include <stdexcept>

#include "platform/device/Permissions.h"

namespace engine::LocalNotifications {
namespace {

struct State {
  std::vector<Channel> channels;
  std::vector<Scheduled> scheduled;
  // Cancelling doesn't rewind this, so ids are not reused until Reset() starts again at 1.
  int nextId = 1;
  PermissionStatus answer = PermissionStatus::RequestPending;
  // Weak, because the caller owns the request; one that was dropped is skipped when answers
  // arrive.
  std::vector<std::weak_ptr<PermissionRequest>> open;
  int requestCount = 0;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

const char* ToString(PermissionStatus status) {
  switch (status) {
    case PermissionStatus::NotRequested: return "NotRequested";
    case PermissionStatus::Allowed: return "Allowed";
    case PermissionStatus::Denied: return "Denied";
    case PermissionStatus::DeniedDontAskAgain: return "DeniedDontAskAgain";
    case PermissionStatus::RequestPending: return "RequestPending";
    case PermissionStatus::NotificationsBlockedForApp: return "NotificationsBlockedForApp";
  }
  return "?";
}

void RegisterNotificationChannel(const Channel& channel) {
  auto& channels = S().channels;
  auto it = std::find_if(channels.begin(), channels.end(), [&](const Channel& c) { return c.id == channel.id; });
  // Overwriting in place keeps the channel's position in the list.
  if (it != channels.end()) *it = channel;
  else channels.push_back(channel);
}

const std::vector<Channel>& Channels() { return S().channels; }

int SendNotification(const Notification& notification, const std::string& channelId) {
  auto& channels = S().channels;
  bool known = std::any_of(channels.begin(), channels.end(), [&](const Channel& c) { return c.id == channelId; });
  // Thrown before an id is taken, so a failed send changes nothing.
  if (!known) throw std::invalid_argument("No notification channel with id '" + channelId + "'");
  int id = S().nextId++;
  S().scheduled.push_back(Scheduled{id, channelId, notification});
  return id;
}

void CancelAllNotifications() { S().scheduled.clear(); }

std::vector<Scheduled> Pending() {
  // One clock reading serves the whole list. A fire time equal to now is not pending; Shown()
  // takes it.
  auto now = WallClock::Now();
  std::vector<Scheduled> out;
  for (auto& s : S().scheduled)
    if (s.notification.fireTime > now) out.push_back(s);
  return out;
}

std::vector<Scheduled> Shown() {
  auto now = WallClock::Now();
  std::vector<Scheduled> out;
  for (auto& s : S().scheduled)
    if (s.notification.fireTime <= now) out.push_back(s);
  return out;
}

std::shared_ptr<PermissionRequest> CreatePermissionRequest() {
  auto request = std::make_shared<PermissionRequest>();
  // Counts every request, including those settled by an existing grant.
  ++S().requestCount;
  if (Permissions::HasUserAuthorizedPermission(Permissions::kPostNotifications)) {
    request->status_ = PermissionStatus::Allowed;
    return request;
  }
  // A scripted Allowed also records the grant, so later requests succeed at the check above even
  // if the script then changes to Denied.
  request->status_ = S().answer;
  if (request->status_ == PermissionStatus::RequestPending) S().open.push_back(request);
  else if (request->status_ == PermissionStatus::Allowed) Permissions::Grant(Permissions::kPostNotifications);
  return request;
}

void SetPermissionAnswer(PermissionStatus status) { S().answer = status; }

void AnswerPendingRequests(PermissionStatus status) {
  // RequestPending is no answer, so the open requests stay listed for a later call.
  if (status == PermissionStatus::RequestPending) return;
  for (auto& weak : S().open)
    if (auto request = weak.lock()) request->status_ = status;
  S().open.clear();
  // The grant is made even when no request was open.
  if (status == PermissionStatus::Allowed) Permissions::Grant(Permissions::kPostNotifications);
}

int PermissionRequestCount() { return S().requestCount; }

// Permissions keeps its own state, so a grant made from here survives this reset.
void Reset() { S() = State{}; }

}  // namespace engine::LocalNotifications

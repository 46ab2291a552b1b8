/*
 * Holds the list of quest records built from local definitions and hands out filtered and sorted
 * copies of it. A definition enters through Track, which also subscribes to its update event; a
 * later change to the definition rebuilds its record and raises OnQuestsDataUpdated. Claiming and
 * completing work on the stored records and announce the result through static events. Start must
 * run before tabs have strategies, and OnDestroy takes the subscriptions back. The checker at the
 * end delays update requests so that a burst of them leads to one update.
 */
#include "story/quests/QuestsManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include <fmt/format.h>

#include "framework/notifications/Notification.h"
#include "framework/notifications/NotificationsUtils.h"
#include "platform/Debug.h"

using namespace OmbrelApi;
using engine::Debug;

namespace {

// A record without an objective list counts as zero, so it matches neither the more-than-one nor
// the exactly-one filter below.
std::size_t ObjectiveCount(const GetCharacterQuestDto& q) { return q.Objectives ? q.Objectives->size() : 0; }

// A completed quest stays open until it is claimed, which keeps it visible while its reward is
// waiting.
bool Open(const GetCharacterQuestDto& q) {
  return q.Status == ECharacterQuestStatus::In_progress || q.Status == ECharacterQuestStatus::Completed;
}

template <class Pred>
QuestList Where(const QuestList& quests, Pred pred) {
  QuestList out;
  for (const auto& q : quests)
    if (pred(q)) out.push_back(q);
  return out;
}

// Records hold extension members whose map type cannot be assigned, only built: replace one
// by building the new value in its place.
void Replace(GetCharacterQuestDto& slot, GetCharacterQuestDto value) {
  // The value parameter is already a separate object, so it stays intact when the slot's old
  // record is destroyed. Between these two lines the slot holds no live record, so nothing may
  // read it there.
  std::destroy_at(&slot);
  std::construct_at(&slot, std::move(value));
}

// A stable sort through positions, for the same reason.
template <class Less>
QuestList StableSorted(const QuestList& quests, Less less) {
  // Just the positions are sorted, and the records are then copied once in that order: positions
  // 2, 0, 1 over A, B, C give C, A, B. Equal quests keep their list order.
  std::vector<std::size_t> order(quests.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return less(quests[a], quests[b]); });
  QuestList out;
  out.reserve(quests.size());
  for (std::size_t i : order) out.push_back(quests[i]);
  return out;
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// -1 when a ranks first, 1 when b does; a ratio that is no number ranks below every number.
int CompareDescending(double a, double b) {
  // Every ordered comparison with NaN is false, so without this check NaN would tie with all
  // numbers and break the consistent ordering that the sort relies on.
  bool an = std::isnan(a), bn = std::isnan(b);
  if (an || bn) return an == bn ? 0 : (an ? 1 : -1);
  if (a > b) return -1;
  if (a < b) return 1;
  return 0;
}

double BestObjectiveRatio(const GetCharacterQuestDto& q) {
  // Starting from NaN lets the first real ratio win. Objectives at 1 of 4 and 3 of 5 give 0.6, an
  // objective at 0 of 0 is passed over, and a quest with no usable ratio returns NaN.
  double best = NaN;
  if (!q.Objectives) return best;
  for (const auto& o : *q.Objectives) {
    double r = o.Progress / static_cast<double>(o.Target);
    if (CompareDescending(r, best) < 0) best = r;
  }
  return best;
}

bool AnyObjectiveStarted(const GetCharacterQuestDto& q) {
  if (!q.Objectives) return false;
  return std::any_of(q.Objectives->begin(), q.Objectives->end(), [](const auto& o) { return o.Progress > 0; });
}

}  // namespace

// ---- strategies ----

QuestList EventsTabFilterStrategy::Filter(const QuestList& quests) const {
  return Where(quests, [](const auto& q) { return ObjectiveCount(q) > 1 && Open(q); });
}
QuestList HistoryTabFilterStrategy::Filter(const QuestList& quests) const {
  return Where(quests, [](const auto& q) { return q.Status == ECharacterQuestStatus::Claimed; });
}
QuestList FieldsTabFilterStrategy::Filter(const QuestList& quests) const {
  return Where(quests, [](const auto& q) { return ObjectiveCount(q) == 1 && Open(q); });
}

// Each key decides only when the ones before it tie: completed quests first, then started ones,
// then the highest objective ratio, the highest overall ratio and the earliest start. Of two
// started quests whose best objectives stand at 0.25 and 0.6, the second comes first.
QuestList DefaultQuestSortStrategy::Sort(const QuestList& quests) const {
  return StableSorted(quests, [](const GetCharacterQuestDto& a, const GetCharacterQuestDto& b) {
    bool ac = a.Status == ECharacterQuestStatus::Completed, bc = b.Status == ECharacterQuestStatus::Completed;
    if (ac != bc) return ac;
    bool as = AnyObjectiveStarted(a), bs = AnyObjectiveStarted(b);
    if (as != bs) return as;
    if (int c = CompareDescending(BestObjectiveRatio(a), BestObjectiveRatio(b))) return c < 0;
    // Records made by ToDto have zero progress, so they tie here at 0 unless their target is 0 as
    // well, which gives NaN and ranks last.
    if (int c = CompareDescending(a.Progress / a.Target, b.Progress / b.Target)) return c < 0;
    return a.StartedAt.UtcTicks() < b.StartedAt.UtcTicks();
  });
}

QuestList HistoryQuestSortStrategy::Sort(const QuestList& quests) const {
  return StableSorted(quests, [](const GetCharacterQuestDto& a, const GetCharacterQuestDto& b) {
    // The latest claim comes first; UTC ticks make records with different offsets comparable.
    return a.ClaimedAt.UtcTicks() > b.ClaimedAt.UtcTicks();
  });
}

// ---- the manager ----

engine::Event<GetCharacterQuestDto>& QuestsManager::OnQuestCompleted() {
  // Created on first use and shared by all managers in the process, so listeners can subscribe
  // before a manager exists.
  static engine::Event<GetCharacterQuestDto> e;
  return e;
}
engine::Event<GetCharacterQuestDto>& QuestsManager::OnQuestClaimed() {
  static engine::Event<GetCharacterQuestDto> e;
  return e;
}
engine::Event<bool>& QuestsManager::OnQuestNotify() {
  static engine::Event<bool> e;
  return e;
}

void QuestsManager::Start() {
  SetFilterStrategy(0, std::make_shared<EventsTabFilterStrategy>());
  SetFilterStrategy(1, std::make_shared<HistoryTabFilterStrategy>());
  SetSortStrategy(0, std::make_shared<DefaultQuestSortStrategy>());
  SetSortStrategy(1, std::make_shared<HistoryQuestSortStrategy>());
  // Runs before the handler below is added, so the update raised by this first fill does not also
  // raise OnQuestNotify.
  InjectLocalQuests();
  OnQuestsDataUpdated.Add(engine::Action<>::Keyed(this, 0, [] { OnQuestNotify().Invoke(true); }));
}

void QuestsManager::OnDestroy() {
  // The handlers capture this manager, and a definition can outlive it, so each must be removed
  // here or a later change would call into a destroyed object. Definitions already gone fail the
  // lock and are skipped.
  for (auto& s : _definitionHandlers)
    if (auto d = s.definition.lock()) d->OnQuestUpdated.Remove(s.handler);
  _definitionHandlers.clear();
  OnQuestsDataUpdated.Clear();
  OnQuestCompleted().Clear();
  OnQuestClaimed().Clear();
  OnQuestNotify().Clear();
}

bool QuestsManager::Listed(const std::string& id) const {
  if (!_allQuestsData) return false;
  return std::any_of(_allQuestsData->begin(), _allQuestsData->end(), [&](const auto& q) { return q.Id == id; });
}

// A record with a known id is replaced at its old position; a new one goes to the end.
void QuestsManager::ReplaceOrAppend(GetCharacterQuestDto record) {
  if (!_allQuestsData) _allQuestsData.emplace();
  for (auto& q : *_allQuestsData)
    if (q.Id == record.Id) {
      Replace(q, std::move(record));
      return;
    }
  _allQuestsData->push_back(std::move(record));
}

void QuestsManager::RefreshFrom(const LocalQuestSO& definition, Refresh kind) {
  if (kind == Refresh::Configured) Debug::Log("Local quest " + definition.title + " updated, refreshing...");
  if (kind == Refresh::Injected) Debug::Log("Local quest " + definition.title + " updated, refreshing list...");
  GetCharacterQuestDto fresh = definition.ToDto();
  // For configured quests, finished objectives decide: the record becomes Completed even when the
  // definition's own status was not moved on.
  if (kind == Refresh::Configured && definition.IsCompleted()) fresh.Status = ECharacterQuestStatus::Completed;
  ReplaceOrAppend(std::move(fresh));
  OnQuestsDataUpdated.Invoke();
}

// Appends without looking for duplicates, so callers must check Listed first.
void QuestsManager::Track(const LocalQuestPtr& definition, const GetCharacterQuestDto& record, Refresh kind) {
  if (!_allQuestsData) _allQuestsData.emplace();
  _allQuestsData->push_back(record);
  _localQuestIds.insert(definition->questId);
  // Remembers the starting status, so CheckForCompletedQuests announces a later change and not the
  // state the quest arrived with.
  _lastKnownQuestStatuses[definition->questId] = definition->status;
  // The definition's event holds the handler, so capturing a shared pointer would make the
  // definition keep itself alive. The tag in the next statement grows with each call, giving every
  // handler of this manager its own key.
  std::weak_ptr<LocalQuestSO> weak = definition;
  auto handler = engine::Action<>::Keyed(this, _nextHandlerTag++, [this, weak, kind] {
    auto d = weak.lock();
    if (!d) return;
    if (kind == Refresh::Injected)
      HandleLocalQuestUpdated(*d);
    else
      RefreshFrom(*d, kind);
  });
  definition->OnQuestUpdated.Add(handler);
  _definitionHandlers.push_back({weak, handler});
}

void QuestsManager::InjectLocalQuests() {
  if (!_allQuestsData) _allQuestsData.emplace();
  for (const auto& definition : _localQuests) {
    if (!definition) continue;
    GetCharacterQuestDto record = definition->ToDto();
    // ToDto always fills in the id, so it can be dereferenced here.
    if (Listed(*record.Id)) {
      Debug::LogWarning("Quest " + *record.Id + " already exists, skipping.");
      continue;
    }
    Track(definition, record, Refresh::Configured);
  }
  // Raised once after the whole loop, so listeners see the complete list and not each step.
  OnQuestsDataUpdated.Invoke();
}

// Does its work before returning, so the task is already finished. An exception is stored in the
// task and reaches the caller when it is awaited or checked. Definitions already listed are passed
// over, which makes repeated calls add only new ones.
engine::Task<bool> QuestsManager::UpdateQuestsData() {
  try {
    Debug::Log("Updating quests (Local only)");
    if (!_allQuestsData) _allQuestsData.emplace();
    for (const auto& definition : _localQuests) {
      if (!definition || Listed(definition->questId)) continue;
      Track(definition, definition->ToDto(), Refresh::Updated);
    }
    OnQuestsDataUpdated.Invoke();
    return engine::Task<bool>::FromResult(true);
  } catch (...) {
    return engine::Task<bool>::FromException(std::current_exception());
  }
}

// A null definition or a listed id leaves the list as it was and raises nothing. Otherwise the
// record is in the list before either event is raised.
void QuestsManager::InjectQuest(const LocalQuestPtr& definition) {
  if (!definition) return;
  GetCharacterQuestDto record = definition->ToDto();
  if (!_allQuestsData) _allQuestsData.emplace();
  if (Listed(*record.Id)) {
    Debug::LogWarning("Quest " + *record.Id + " already exists, skipping injection.");
    return;
  }
  Track(definition, record, Refresh::Injected);
  Debug::Log("Quest " + *record.Id + " injected successfully.");
  OnQuestNotify().Invoke(true);
  OnQuestsDataUpdated.Invoke();
}

engine::Task<Result<GetCharacterQuestDto>> QuestsManager::TryClaim(const std::string& questId) {
  using R = Result<GetCharacterQuestDto>;
  Debug::Log("Trying to claim quest " + questId + " in local mode...");
  std::size_t index = 0;
  bool found = false;
  if (_allQuestsData)
    for (; index < _allQuestsData->size(); ++index)
      if ((*_allQuestsData)[index].Id == questId) {
        found = true;
        break;
      }
  if (!found) {
    Debug::LogWarning("Quest " + questId + " not found.");
    return engine::Task<R>::FromResult(R::Failure(std::make_exception_ptr(std::runtime_error("Quest not found")), std::nullopt));
  }
  // A copy, not a reference: the handlers invoked below may add to the list, and its growth would
  // leave a reference dangling.
  GetCharacterQuestDto record = (*_allQuestsData)[index];
  // Only Completed can be claimed, so a second claim of the same quest fails here because its
  // status is Claimed by then. Failures come back as a Result, not as a faulted task.
  if (record.Status != ECharacterQuestStatus::Completed) {
    Debug::LogWarning("Quest " + questId + " is not completed yet.");
    return engine::Task<R>::FromResult(
        R::Failure(std::make_exception_ptr(std::runtime_error("Quest not completed")), std::nullopt));
  }
  record.Status = ECharacterQuestStatus::Claimed;
  Replace((*_allQuestsData)[index], record);
  OnQuestClaimed().Invoke(record);
  OnQuestsDataUpdated.Invoke();
  Debug::Log("Quest " + questId + " claimed successfully (local).");
  return engine::Task<R>::FromResult(R::Success(std::move(record)));
}

engine::Task<std::optional<QuestList>> QuestsManager::GetQuests(std::optional<ECharacterQuestStatus> status) {
  using T = engine::Task<std::optional<QuestList>>;
  // Only a list that was never created triggers a load; an empty one is returned as empty. The
  // update is finished on return, so its fault can be tested at once.
  if (!_allQuestsData) {
    auto update = UpdateQuestsData();
    if (update.IsFaulted()) return T::FromException(update.State()->error);
  }
  if (!_allQuestsData) return T::FromResult(std::optional<QuestList>());
  // With no status given, claimed quests are left out; a caller that wants the history has to ask
  // for Claimed.
  QuestList out = status ? Where(*_allQuestsData, [&](const auto& q) { return q.Status == *status; })
                         : Where(*_allQuestsData, Open);
  return T::FromResult(std::optional<QuestList>(std::move(out)));
}

QuestList QuestsManager::FilterQuestsForTab(const QuestList& quests, int tabIndex) const {
  auto it = _filterStrategies.find(tabIndex);
  // A tab with no strategy, or a null one, gets the quests back unchanged; SortQuests follows the
  // same rule.
  return it == _filterStrategies.end() || !it->second ? quests : it->second->Filter(quests);
}

QuestList QuestsManager::SortQuests(const QuestList& quests, int tabIndex) const {
  auto it = _sortStrategies.find(tabIndex);
  return it == _sortStrategies.end() || !it->second ? quests : it->second->Sort(quests);
}

void QuestsManager::SetFilterStrategy(int tabIndex, std::shared_ptr<IQuestFilterStrategy> strategy) {
  _filterStrategies[tabIndex] = std::move(strategy);
}
void QuestsManager::SetSortStrategy(int tabIndex, std::shared_ptr<IQuestSortStrategy> strategy) {
  _sortStrategies[tabIndex] = std::move(strategy);
}

void QuestsManager::HandleQuestCompleted(const GetCharacterQuestDto& quest) {
  if (quest.Status != ECharacterQuestStatus::Completed) return;
  const std::string message = "You have completed a quest!";
  Debug::Log(message);
  internal_notifications::NotificationManager::AddNotification(
      internal_notifications::NotificationBuilder::CreateNotification().SetMessage(message).Build());
  OnQuestCompleted().Invoke(quest);
}

void QuestsManager::CheckForCompletedQuests(const QuestList& quests) {
  for (const auto& q : quests) {
    const std::string id = q.Id.value_or("");
    auto it = _lastKnownQuestStatuses.find(id);
    if (it != _lastKnownQuestStatuses.end()) {
      // Announces only the step from In_progress to Completed. A quest that was Completed at the
      // last check stays silent, while an unknown id first seen as Completed is announced by the
      // other branch.
      if (it->second == ECharacterQuestStatus::In_progress && q.Status == ECharacterQuestStatus::Completed)
        HandleQuestCompleted(q);
      _lastKnownQuestStatuses[id] = q.Status;
    } else {
      _lastKnownQuestStatuses[id] = q.Status;
      if (q.Status == ECharacterQuestStatus::Completed) HandleQuestCompleted(q);
    }
  }
}

void QuestsManager::CompleteLocalQuest(const std::string& questId) {
  if (!IsLocalQuest(questId)) {
    Debug::LogWarning("Quest " + questId + " is not a local quest.");
    return;
  }
  // A pointer into the list, so the status written below lands in the stored record. A quest in
  // any status but In_progress is refused, so a second call just logs a warning.
  GetCharacterQuestDto* record = nullptr;
  if (_allQuestsData)
    for (auto& q : *_allQuestsData)
      if (q.Id == questId) {
        record = &q;
        break;
      }
  if (!record || record->Status != ECharacterQuestStatus::In_progress) {
    Debug::LogWarning("Local quest " + questId + " is not in progress or not found.");
    return;
  }
  record->Status = ECharacterQuestStatus::Completed;
  HandleQuestCompleted(*record);
}

int QuestsManager::GetResourceValue(const ResourcesMapDto& r, EResourceType kind) {
  switch (kind) {
    case EResourceType::Exp: return r.Exp;
    case EResourceType::Sap: return r.Sap;
    case EResourceType::Fire: return r.Fire;
    case EResourceType::Water: return r.Water;
    case EResourceType::Vita: return r.Vita;
    case EResourceType::Bio: return r.Bio;
    case EResourceType::Air: return r.Air;
    case EResourceType::Heart: return r.Heart;
    case EResourceType::Mind: return r.Mind;
    case EResourceType::Sand: return r.Sand;
    // Landmarks are flags; they count as 1 when granted and 0 when not, so callers can treat every
    // resource as a number.
    case EResourceType::Merlion: return r.Merlion ? 1 : 0;
    case EResourceType::MarinaBay: return r.MarinaBay ? 1 : 0;
    case EResourceType::FlyWheel: return r.FlyWheel ? 1 : 0;
    case EResourceType::ArtScience: return r.ArtScience ? 1 : 0;
    case EResourceType::FlowerDome: return r.FlowerDome ? 1 : 0;
    case EResourceType::SuperTree: return r.SuperTree ? 1 : 0;
  }
  return 0;
}

void QuestsManager::SendNotification(const GetCharacterQuestDto& quest) {
  // Each level is optional, and if one is missing no notification is shown.
  if (quest.Quest && quest.Quest->Rewards && quest.Quest->Rewards->Resources)
    OmbrelMap::NotificationsUtils::ShowRewardsNotification(*quest.Quest->Rewards->Resources);
}

// ---- the checker ----

engine::Task<void> QuestsChecker::RequestQuestsUpdateAsync() {
  // The source exists only while a request waits out its delay. With a delay of 500 ms, a request
  // at 0 ms and another at 200 ms lead to one update at about 700 ms.
  if (_cancellationTokenSource) {
    // The waiting request ends here and now, so its busy flag no longer blocks this one.
    auto pending = std::move(_cancellationTokenSource);
    pending->request_stop();
    Debug::Log("Quest update operation was cancelled.");
    _isUpdating = false;
  }
  // Still busy without a source means the update itself is running, so this request is dropped
  // rather than queued.
  if (_isUpdating) co_return;
  auto source = std::make_shared<std::stop_source>();
  _cancellationTokenSource = source;
  _isUpdating = true;
  try {
    co_await engine::DelayMs(std::llround(static_cast<double>(_debounceTime) * 1000.0), source->get_token());
  } catch (const engine::OperationCanceledException&) {
    // Leaves the busy flag alone, because by now it belongs to the newer request.
    co_return;  // reported by the request that cancelled it
  }
  if (source->stop_requested()) co_return;
  // From here on the request can no longer be cancelled. The comparison keeps it from dropping a
  // source that a newer request has put in place.
  if (_cancellationTokenSource == source) _cancellationTokenSource.reset();
  try {
    if (auto* manager = _questsManager.Get()) co_await manager->UpdateQuestsData();
  } catch (const std::exception& e) {
    Debug::LogError(fmt::format("Error updating quests: {0}", e.what()));
  }
  // Also reached after a logged error or when the manager is gone, so the next request is not
  // blocked.
  _isUpdating = false;
}

namespace {
// Takes the task by value, so it lives in this coroutine until it ends. Cancellation passes
// silently, while other standard exceptions are logged, since nobody awaits the outcome.
engine::Task<void> ReportFailure(engine::Task<void> request) {
  try {
    co_await request;
  } catch (const engine::OperationCanceledException&) {
  } catch (const std::exception& e) {
    Debug::LogError(fmt::format("Error updating quests: {0}", e.what()));
  }
}
}  // namespace

void QuestsChecker::StartTriggeredRequest() { ReportFailure(RequestQuestsUpdateAsync()).Forget(); }

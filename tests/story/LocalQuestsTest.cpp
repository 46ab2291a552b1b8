// Local quests: definitions become quest records; objectives complete, show and refresh the
// list; claims succeed once; tabs filter and sort; the checker debounces refreshes.

#include <cmath>
#include <limits>

#include "StoryFixture.h"
#include "framework/notifications/Notification.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "story/quests/QuestsManager.h"

using namespace OmbrelApi;
using engine::LogType;

namespace {

// Objective targets count up from 1, so a three-objective quest has targets 1, 2 and 3, which sum
// to 6. The objective at index 2 starts hidden, so a test needs at least three objectives to see
// hiding and unhiding. Passing a status sets the quest's field alone; the objectives keep their
// default progress, so a quest built as Completed still holds undone objectives.
LocalQuestPtr Quest(const std::string& id, int objectives, ECharacterQuestStatus status = ECharacterQuestStatus::In_progress) {
  auto q = std::make_shared<LocalQuestSO>();
  q->questId = id;
  q->title = "Title " + id;
  q->status = status;
  for (int i = 0; i < objectives; ++i) {
    LocalQuestSO::ObjectiveData o;
    o.title = "Objective " + std::to_string(i);
    o.target = i + 1;
    o.hidden = i == 2;
    o.type = QuestObjectiveWithProgressDtoType::Visit_portal;
    q->objectives.push_back(o);
  }
  return q;
}

// Reads the text out of a stored exception by throwing it again, since an exception_ptr gives no
// direct access to what it holds. The pointer must not be null, and an exception that does not
// derive from std::exception passes through to the caller.
std::string Message(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return x.what();
  }
}

// Event handlers keep a raw pointer to this, so it has to outlive every event that can still be
// raised. Tests declare it on the stack before the manager and let TearDown drop the static
// handlers.
struct Counter {
  int updates = 0;
  std::vector<bool> notifies;
  std::vector<std::string> claimed;
};

class LocalQuests : public StoryTest {
 protected:
  // A manager in the scene, started (its first frame run) with the given definitions.
  QuestsManager* Manager(std::vector<LocalQuestPtr> definitions, Counter* counter = nullptr) {
    auto* go = engine::GameObject::Create("QuestsManager");
    // The definitions are set through the configuring callback, so they are in place before the
    // first frame, when the manager injects them.
    auto* m = go->AddConfiguredComponent<QuestsManager>([&](QuestsManager& q) { q._localQuests = definitions; });
    if (counter) {
      // Handlers go on before the frame runs, so the update raised by the first injection is
      // counted too. This event belongs to one manager, while the next two are static: a second
      // Manager call in the same test adds further handlers to them, and both counters then hear
      // the same notifications.
      m->OnQuestsDataUpdated.Add([counter] { ++counter->updates; });
      QuestsManager::OnQuestNotify().Add([counter](bool b) { counter->notifies.push_back(b); });
      QuestsManager::OnQuestClaimed().Add([counter](GetCharacterQuestDto q) { counter->claimed.push_back(*q.Id); });
    }
    engine::Engine::Tick();
    return m;
  }
  // The static events outlast a test, and their handlers point at locals of a test body that has
  // already returned. They are cleared before the base class tears the scene down, so nothing
  // raised during that step can reach a dead counter. The notification event is not cleared here;
  // a test that adds to it must clear it itself.
  void TearDown() override {
    QuestsManager::OnQuestNotify().Clear();
    QuestsManager::OnQuestClaimed().Clear();
    QuestsManager::OnQuestCompleted().Clear();
    StoryTest::TearDown();
  }
};

}  // namespace

TEST_F(LocalQuests, ADefinitionBecomesAQuestRecord) {
  auto q = Quest("q-1", 3);
  q->description = "Walk to the wheel";
  q->type = CharacterQuestDetailsDtoType::Community;
  q->assignment = EQuestAssignment::Manual;
  q->repeatable = EQuestRepeatFrequency::Weekly;
  q->objectives[1].progress = 0.5;
  q->exp = 10;
  // A negative amount checks that rewards are copied as authored, with no clamping to zero.
  q->sand = -3;
  q->flyWheel = true;
  GetCharacterQuestDto dto = q->ToDto();
  EXPECT_EQ(dto.Id, "q-1");
  EXPECT_EQ(dto.Character, "local_character");
  EXPECT_EQ(dto.Status, ECharacterQuestStatus::In_progress);
  // Objective 1 is at 0.5, yet the quest's own progress stays 0: partial progress on an objective
  // does not show at quest level.
  EXPECT_EQ(dto.Progress, 0);
  // The quest target is the sum of the objective targets, 1 + 2 + 3, with the hidden third one
  // included.
  EXPECT_EQ(dto.Target, 6.0);
  ASSERT_EQ(dto.Objectives->size(), 3u);
  const auto& o = (*dto.Objectives)[1];
  EXPECT_EQ(o.Title, "Objective 1");
  EXPECT_EQ(o.Target, 2);
  EXPECT_EQ(o.Progress, 0.5);
  EXPECT_FALSE(o.Completed);
  EXPECT_TRUE((*dto.Objectives)[2].Hidden);
  EXPECT_EQ(o.Type, QuestObjectiveWithProgressDtoType::Visit_portal);
  EXPECT_FALSE(o.Visit_portal.has_value()) << "the per-kind members stay empty";
  ASSERT_TRUE(dto.Quest.has_value());
  EXPECT_EQ(dto.Quest->Id, "q-1");
  EXPECT_EQ(dto.Quest->Title, "Title q-1");
  EXPECT_EQ(dto.Quest->Description, "Walk to the wheel");
  EXPECT_EQ(dto.Quest->Type, CharacterQuestDetailsDtoType::Community);
  EXPECT_EQ(dto.Quest->Assignment, EQuestAssignment::Manual);
  EXPECT_EQ(dto.Quest->Repeatable, EQuestRepeatFrequency::Weekly);
  EXPECT_EQ(dto.Quest->Status, CharacterQuestDetailsDtoStatus::Active);
  const auto& r = *dto.Quest->Rewards->Resources;
  EXPECT_EQ(r.Exp, 10);
  EXPECT_EQ(r.Sand, -3);
  EXPECT_TRUE(r.FlyWheel);
  EXPECT_FALSE(r.Merlion);
  EXPECT_FALSE(dto.Quest->Time.has_value());
  // A default DateTimeOffset stands for "not yet", so an open quest carries it as its completion
  // time.
  EXPECT_EQ(dto.CompletedAt, DateTimeOffset());
  EXPECT_NE(dto.StartedAt, DateTimeOffset()) << "dated now";

  // With no objectives there is nothing left to do, so the quest counts as completed and its
  // summed target is 0.
  auto empty = Quest("q-0", 0);
  EXPECT_TRUE(empty->IsCompleted());
  EXPECT_EQ(empty->ToDto().Target, 0);
}

TEST_F(LocalQuests, DefinitionRecordsAreReadByMemberName) {
  // Names are matched to members and enum values by their spelling. The second objective is an
  // empty object, which is accepted and takes its defaults, so a missing member is not an error.
  auto q = LocalQuestSO::FromJson(nlohmann::json::parse(R"({
    "questId": "wheel", "title": "Wheel", "type": "Community", "status": "Completed", "repeatable": "Monthly",
    "objectives": [ { "title": "Go", "target": 2, "hidden": true, "type": "Interact_wild_encounter" }, {} ],
    "sap": 30, "flowerDome": true })"));
  EXPECT_EQ(q->questId, "wheel");
  EXPECT_EQ(q->characterId, "local_character");
  EXPECT_EQ(q->type, CharacterQuestDetailsDtoType::Community);
  EXPECT_EQ(q->status, ECharacterQuestStatus::Completed);
  EXPECT_EQ(q->repeatable, EQuestRepeatFrequency::Monthly);
  ASSERT_EQ(q->objectives.size(), 2u);
  EXPECT_EQ(q->objectives[0].type, QuestObjectiveWithProgressDtoType::Interact_wild_encounter);
  EXPECT_TRUE(q->objectives[0].hidden);
  EXPECT_EQ(q->objectives[1].target, 1) << "the authored default";
  EXPECT_EQ(q->sap, 30);
  EXPECT_TRUE(q->flowerDome);
  EXPECT_EQ(q->ToDto().Quest->Rewards->Resources->Sap, 30);
  EXPECT_EQ(LocalQuestSO::FromJson(nlohmann::json::parse("{}"))->questId.size(), 36u) << "no id: a fresh one";
  // Each text is valid JSON, so the throw comes from FromJson and not from the parser. The cases
  // are a wrong root type, an unknown enum name, an enum given as a number, a fraction for a whole
  // number, an object in place of an array, and text for a number and for a flag. The JSON
  // library's own exceptions do not derive from std::runtime_error, so letting one escape would
  // fail this check.
  for (const char* bad : {"[]", R"({"status": "Done"})", R"({"status": 1})", R"({"sap": 1.5})", R"({"objectives": {}})",
                          R"({"objectives": [{"target": "two"}]})", R"({"merlion": "yes"})"})
    EXPECT_THROW(LocalQuestSO::FromJson(nlohmann::json::parse(bad)), std::runtime_error) << bad;
}

TEST_F(LocalQuests, GeneratedIdsAreLowerCaseHyphenatedGuids) {
  LocalQuestSO a, b;
  EXPECT_NE(a.questId, b.questId);
  ASSERT_EQ(a.questId.size(), 36u);
  // The groups have 8, 4, 4, 4 and 12 digits, which puts the hyphens at 8, 13, 18 and 23 and makes
  // 36 characters in all.
  for (std::size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ(a.questId[i], '-');
  EXPECT_EQ(a.questId.find_first_not_of("0123456789abcdef-"), std::string::npos);
  // OnValidate fills in an id that has been emptied, so a definition does not stay without one.
  a.questId.clear();
  a.OnValidate();
  EXPECT_EQ(a.questId.size(), 36u);
}

TEST_F(LocalQuests, ObjectivesCompleteAndTheStatusNeverDrops) {
  auto q = Quest("q", 2);
  int updates = 0;
  q->OnQuestUpdated.Add([&] { ++updates; });
  q->MarkObjectiveCompleted(0, true);
  EXPECT_EQ(q->objectives[0].progress, 1);
  EXPECT_EQ(q->status, ECharacterQuestStatus::In_progress);
  q->MarkObjectiveCompleted(1, true);
  EXPECT_EQ(q->status, ECharacterQuestStatus::Completed);
  // Undoing an objective puts its progress back to 0 and still raises an update, but the quest
  // stays Completed.
  q->MarkObjectiveCompleted(1, false);
  EXPECT_EQ(q->status, ECharacterQuestStatus::Completed);
  EXPECT_EQ(q->objectives[1].progress, 0);
  EXPECT_EQ(updates, 3);

  // Indexes on both sides of the range, 2 and -1 for two objectives, are met with a warning. They
  // raise no update: the count goes from 3 to 4 with the valid call that follows.
  q->MarkObjectiveCompleted(2, true);
  q->SetHiddenObjective(-1, true);
  EXPECT_TRUE(log.Contains("Objective on Index'2' not found in quest.", LogType::Warning));
  EXPECT_TRUE(log.Contains("Objective index '-1' not found in quest 'Title q'.", LogType::Warning));
  q->SetHiddenObjective(1, true);
  EXPECT_TRUE(q->objectives[1].hidden);
  EXPECT_EQ(updates, 4);
  q->SetStatus(ECharacterQuestStatus::In_progress);
  EXPECT_EQ(updates, 4) << "SetStatus raises nothing";
}

TEST_F(LocalQuests, StartInjectsDefinitionsAndChangesRefreshTheList) {
  // Two separate definitions share the id "a". The first one listed wins and the later one is
  // skipped, so the list holds a and b, with a at index 0.
  auto a = Quest("a", 2), dup = Quest("a", 1), b = Quest("b", 3);
  Counter c;
  QuestsManager* m = Manager({a, dup, b}, &c);
  ASSERT_TRUE(m->AllQuestsData().has_value());
  ASSERT_EQ(m->AllQuestsData()->size(), 2u);
  EXPECT_TRUE(log.Contains("Quest a already exists, skipping.", LogType::Warning));
  EXPECT_EQ(c.updates, 1);
  EXPECT_TRUE(c.notifies.empty()) << "the first injection does not notify";
  EXPECT_TRUE(m->IsLocalQuest("b"));

  a->MarkObjectiveCompleted(0, true);
  a->MarkObjectiveCompleted(1, true);
  EXPECT_TRUE(log.Contains("Local quest Title a updated, refreshing..."));
  EXPECT_EQ((*m->AllQuestsData())[0].Status, ECharacterQuestStatus::Completed);
  EXPECT_TRUE((*(*m->AllQuestsData())[0].Objectives)[1].Completed);
  // One update came from the start and one from each of the two objective changes. The notify
  // count is one lower because the start does not notify.
  EXPECT_EQ(c.updates, 3);
  EXPECT_EQ(c.notifies, (std::vector<bool>{true, true}));

  // Everything listed: nothing added, the list still reported, result true.
  auto update = m->UpdateQuestsData();
  ASSERT_TRUE(update.IsCompletedSuccessfully());
  EXPECT_TRUE(update.Result());
  EXPECT_EQ(m->AllQuestsData()->size(), 2u);
  EXPECT_EQ(c.updates, 4);
}

TEST_F(LocalQuests, InjectedQuestsAreListedOnceAndRefreshed) {
  Counter c;
  QuestsManager* m = Manager({}, &c);
  auto q = Quest("story-0", 3);
  m->InjectQuest(q);
  EXPECT_TRUE(log.Contains("Quest story-0 injected successfully."));
  EXPECT_EQ(c.notifies, (std::vector<bool>{true, true}));  // its own, then the list's
  EXPECT_EQ(c.updates, 2);
  m->InjectQuest(q);
  // A null quest is ignored, and a repeated id just logs a warning. Neither moves the update or
  // notify counts.
  m->InjectQuest(nullptr);
  EXPECT_TRUE(log.Contains("Quest story-0 already exists, skipping injection.", LogType::Warning));
  EXPECT_EQ(c.updates, 2);
  EXPECT_EQ(c.notifies.size(), 2u);

  // The story's check-in: objectives 0 and 1 done, 1 and 2 shown.
  q->objectives[1].hidden = true;
  q->MarkObjectiveCompleted(0, true);
  q->MarkObjectiveCompleted(1, true);
  q->SetHiddenObjective(1, false);
  q->SetHiddenObjective(2, false);
  EXPECT_TRUE(log.Contains("Local quest Title story-0 updated, refreshing list..."));
  // The record is looked up after the last change, so it shows the refreshed list. Objective 2 is
  // now visible but still undone, which keeps the quest In_progress.
  const auto& record = (*m->AllQuestsData())[0];
  EXPECT_TRUE((*record.Objectives)[1].Completed);
  EXPECT_FALSE((*record.Objectives)[2].Hidden);
  EXPECT_EQ(record.Status, ECharacterQuestStatus::In_progress);
  EXPECT_EQ(c.updates, 6);
}

TEST_F(LocalQuests, ACompletedQuestIsClaimedOnce) {
  auto done = Quest("done", 1), open = Quest("open", 1);
  // Completed before the manager exists, so the quest enters the list as Completed without a
  // notification. That leaves the claim as the sole source of the one notify counted below.
  done->MarkObjectiveCompleted(0, true);
  Counter c;
  QuestsManager* m = Manager({done, open}, &c);
  struct Case {
    const char* id;
    bool succeeds;
    const char* error;
  };
  // The order matters. The first claim of "done" turns its record to Claimed, so the second one
  // finds a record that is no longer Completed and fails with the same error as the open quest.
  for (Case k : {Case{"nobody", false, "Quest not found"}, Case{"open", false, "Quest not completed"},
                 Case{"done", true, ""}, Case{"done", false, "Quest not completed"}}) {
    auto t = m->TryClaim(k.id);
    ASSERT_TRUE(t.IsCompletedSuccessfully()) << k.id;
    const auto& r = t.Result();
    EXPECT_EQ(r.IsSuccess(), k.succeeds) << k.id;
    if (!k.succeeds) {
      EXPECT_EQ(Message(r.Exception()), k.error) << k.id;
      EXPECT_FALSE(r.Error().has_value());
    } else {
      EXPECT_EQ(r.Value().Status, ECharacterQuestStatus::Claimed);
    }
  }
  EXPECT_TRUE(log.Contains("Trying to claim quest done in local mode..."));
  EXPECT_TRUE(log.Contains("Quest nobody not found.", LogType::Warning));
  EXPECT_TRUE(log.Contains("Quest open is not completed yet.", LogType::Warning));
  EXPECT_TRUE(log.Contains("Quest done claimed successfully (local)."));
  EXPECT_EQ(c.claimed, (std::vector<std::string>{"done"}));
  EXPECT_EQ((*m->AllQuestsData())[0].Status, ECharacterQuestStatus::Claimed);
  EXPECT_EQ(done->status, ECharacterQuestStatus::Completed) << "the definition keeps its status";
  // A local claim sets the status but leaves the claim time unset, so sorting by claim time cannot
  // tell such records apart.
  EXPECT_EQ((*m->AllQuestsData())[0].ClaimedAt, DateTimeOffset());
  EXPECT_EQ(c.notifies.size(), 1u) << "a claim changes the list, which notifies";

  auto claimed = m->GetQuests(ECharacterQuestStatus::Claimed);
  ASSERT_TRUE(claimed.Result().has_value());
  EXPECT_EQ(claimed.Result()->size(), 1u);
  auto openOnes = m->GetQuests();
  ASSERT_EQ(openOnes.Result()->size(), 1u);
  EXPECT_EQ((*openOnes.Result())[0].Id, "open");
}

// A new game builds a new manager over the same definitions: the old one's handlers must be gone.
TEST_F(LocalQuests, ADestroyedManagerNoLongerHearsItsDefinitions) {
  auto q = Quest("kept", 2);
  Counter first;
  QuestsManager* old = Manager({q}, &first);
  auto injected = Quest("story", 1);
  old->InjectQuest(injected);
  // Destroying the manager must remove its handlers from listed and injected definitions alike,
  // because the definitions live on and would otherwise call into a dead object.
  engine::Object::DestroyImmediate(old->gameObject());
  EXPECT_EQ(q->OnQuestUpdated.Count(), 0u);
  EXPECT_EQ(injected->OnQuestUpdated.Count(), 0u);

  Counter second;
  QuestsManager* fresh = Manager({q}, &second);
  const int before = second.updates;
  q->MarkObjectiveCompleted(0, true);
  injected->MarkObjectiveCompleted(0, true);
  // The comparison uses the per-manager update count, since the static notify event reaches both
  // counters. The change to the injected quest adds nothing: the new manager was not given it.
  EXPECT_EQ(second.updates, before + 1) << "one refresh, by the live manager only";
  EXPECT_EQ(fresh->AllQuestsData()->size(), 1u);
}

TEST_F(LocalQuests, CompletingALocalQuestRaisesItsEventAndToast) {
  auto q = Quest("q", 2);
  QuestsManager* m = Manager({q});
  std::vector<std::string> completed, toasts;
  QuestsManager::OnQuestCompleted().Add([&](GetCharacterQuestDto d) { completed.push_back(*d.Id); });
  internal_notifications::NotificationManager::OnDisplayNotification().Add(
      [&](internal_notifications::NotificationPtr n) { toasts.push_back(n->Message()); });
  m->CompleteLocalQuest("elsewhere");
  EXPECT_TRUE(log.Contains("Quest elsewhere is not a local quest.", LogType::Warning));
  m->CompleteLocalQuest("q");
  // The quest is already Completed here, so this call logs a warning and adds no second event or
  // toast.
  m->CompleteLocalQuest("q");
  EXPECT_TRUE(log.Contains("Local quest q is not in progress or not found.", LogType::Warning));
  engine::Engine::Tick();
  EXPECT_EQ(completed, (std::vector<std::string>{"q"}));
  EXPECT_EQ(toasts, (std::vector<std::string>{"You have completed a quest!"}));

  // Status changes seen by the check: only In_progress -> Completed, or a first sight of Completed.
  GetCharacterQuestDto seen = Quest("fresh", 1, ECharacterQuestStatus::Completed)->ToDto();
  GetCharacterQuestDto again = Quest("q", 1, ECharacterQuestStatus::Completed)->ToDto();
  m->CheckForCompletedQuests({seen, again});
  // "q" is reported again although CompleteLocalQuest has already raised it, so that call does not
  // mark the quest as completed in the statuses the check remembers.
  EXPECT_EQ(completed, (std::vector<std::string>{"q", "fresh", "q"}));
  m->CheckForCompletedQuests({seen, again});
  EXPECT_EQ(completed.size(), 3u) << "both are now known as completed";
  // The handler refers to a local vector and TearDown leaves this event alone, so it has to be
  // removed before the test returns.
  internal_notifications::NotificationManager::OnDisplayNotification().Clear();
}

TEST_F(LocalQuests, ResourceValuesByKind) {
  ResourcesMapDto r;
  r.Exp = 5;
  r.Mind = 7;
  r.SuperTree = true;
  EXPECT_EQ(QuestsManager::GetResourceValue(r, EResourceType::Exp), 5);
  EXPECT_EQ(QuestsManager::GetResourceValue(r, EResourceType::Mind), 7);
  EXPECT_EQ(QuestsManager::GetResourceValue(r, EResourceType::Sand), 0);
  // Flags are read through the same numeric call as amounts: a set flag gives 1 and an unset one
  // 0.
  EXPECT_EQ(QuestsManager::GetResourceValue(r, EResourceType::SuperTree), 1);
  EXPECT_EQ(QuestsManager::GetResourceValue(r, EResourceType::Merlion), 0);
  EXPECT_EQ(QuestsManager::GetResourceValue(r, static_cast<EResourceType>(16)), 0);
}

// ---- tabs ----

namespace {
// Each objective pair is progress, then target. The quest's own progress and target are separate
// arguments and are not worked out from the objectives, so tests can set them apart. A claimedDay
// of 0 leaves ClaimedAt unset.
GetCharacterQuestDto Record(const std::string& id, ECharacterQuestStatus status, std::vector<std::pair<double, int>> objectives,
                            double progress = 0, double target = 0, int startedDay = 1, int claimedDay = 0) {
  GetCharacterQuestDto d;
  d.Id = id;
  d.Status = status;
  d.Progress = progress;
  d.Target = target;
  std::vector<QuestObjectiveWithProgressDto> list;
  for (auto [p, t] : objectives) {
    QuestObjectiveWithProgressDto o;
    o.Progress = p;
    o.Target = t;
    list.push_back(std::move(o));
  }
  d.Objectives = std::move(list);
  d.StartedAt = DateTimeOffset::FromParts(2025, 1, startedDay);
  if (claimedDay) d.ClaimedAt = DateTimeOffset::FromParts(2025, 2, claimedDay);
  return d;
}
std::vector<std::string> Ids(const QuestList& l) {
  std::vector<std::string> out;
  for (const auto& q : l) out.push_back(*q.Id);
  return out;
}
}  // namespace

TEST_F(LocalQuests, TabsFilterAndSortWithTheirStrategies) {
  using S = ECharacterQuestStatus;
  QuestsManager* m = Manager({});
  QuestList all = {Record("one-open", S::In_progress, {{0, 1}}), Record("two-open", S::In_progress, {{0, 1}, {0, 1}}),
                   Record("two-done", S::Completed, {{1, 1}, {1, 1}}), Record("two-failed", S::Failed, {{0, 1}, {0, 1}}),
                   Record("two-claimed", S::Claimed, {{1, 1}, {1, 1}}, 0, 0, 1, 3),
                   Record("one-claimed", S::Claimed, {{1, 1}}, 0, 0, 1, 5)};
  // Tab 0 takes the open and completed quests with two objectives and drops failed and claimed
  // ones. Tab 1 takes claimed quests whatever their objective count, and the Fields strategy takes
  // the open quest with a single objective. Filtering keeps list order.
  EXPECT_EQ(Ids(m->FilterQuestsForTab(all, 0)), (std::vector<std::string>{"two-open", "two-done"}));
  EXPECT_EQ(Ids(m->FilterQuestsForTab(all, 1)), (std::vector<std::string>{"two-claimed", "one-claimed"}));
  EXPECT_EQ(Ids(FieldsTabFilterStrategy().Filter(all)), (std::vector<std::string>{"one-open"}));
  // A tab number with no strategy gives the list back unfiltered.
  EXPECT_EQ(Ids(m->FilterQuestsForTab(all, 7)), Ids(all));
  // History puts the latest claim first: day 5 comes before day 3, the reverse of the filtered
  // order above.
  EXPECT_EQ(Ids(m->SortQuests(all, 1)).front(), "one-claimed");

  QuestList sortable = {
      Record("late-untouched", S::In_progress, {{0, 2}}, 0, 0, 9),
      Record("early-untouched", S::In_progress, {{0, 2}}, 0, 0, 2),
      Record("zero-over-zero", S::In_progress, {{0, 0}}, 0, 0, 1),
      Record("half", S::In_progress, {{1, 2}}, 0, 0, 5),
      Record("most", S::In_progress, {{3, 4}, {0, 1}}, 0, 0, 5),
      Record("done", S::Completed, {{0, 1}}, 0, 0, 20),
      Record("half-better-quest", S::In_progress, {{1, 2}}, 1, 2, 6),
  };
  // Completed comes first, even with the latest start and an objective at 0/1. "most" has 3/4 and
  // 0/1, which would average 0.375 and fall behind the 0.5 of "half", so a plain average would
  // fail here. The two halves tie, and the quest's own 1/2 wins despite its later start. Untouched
  // quests go by earlier start, but 0/0 ranks below 0/2 although it started first; dividing it
  // would give NaN, which breaks a sort's ordering.
  EXPECT_EQ(Ids(m->SortQuests(sortable, 0)),
            (std::vector<std::string>{"done", "most", "half-better-quest", "half", "early-untouched", "late-untouched",
                                      "zero-over-zero"}));
  // Equal keys keep list order; without claim times History keeps the list as it is.
  QuestList ties = {Record("x", S::Claimed, {}), Record("y", S::Claimed, {}), Record("z", S::Claimed, {})};
  EXPECT_EQ(Ids(m->SortQuests(ties, 1)), (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(Ids(m->SortQuests(ties, 0)), (std::vector<std::string>{"x", "y", "z"}));

  m->SetFilterStrategy(1, std::make_shared<FieldsTabFilterStrategy>());
  EXPECT_EQ(Ids(m->FilterQuestsForTab(all, 1)), (std::vector<std::string>{"one-open"}));
}

// ---- the checker ----

TEST_F(LocalQuests, RefreshRequestsAreDebounced) {
  QuestsManager* m = Manager({});
  auto* checker = m->gameObject()->AddConfiguredComponent<QuestsChecker>([&](QuestsChecker& c) { c._questsManager = m; });
  engine::Engine::Tick(0.01);
  // Messages from the start are dropped, because the checks below compare the whole log and count
  // refreshes from zero.
  log.Clear();
  auto count = [&] {
    int n = 0;
    for (const auto& s : log.Messages()) n += s == "Updating quests (Local only)";
    return n;
  };
  checker->RequestQuestsUpdateAsync().Forget();
  engine::Engine::RunFor(0.2, 100);
  auto second = checker->RequestQuestsUpdateAsync();
  // The second request cancels the waiting one at once, with no frame run in between.
  EXPECT_EQ(log.Messages(LogType::Log), (std::vector<std::string>{"Quest update operation was cancelled."}));
  // This reaches 0.69 s after the first request, past the point where it would have fired, so a
  // count of 0 also proves that the cancelled request did not run. The next 0.02 s carries the
  // second request over its half second, from 0.49 to 0.51.
  engine::Engine::RunFor(0.49, 100);
  EXPECT_EQ(count(), 0) << "0.49 s after the second request";
  EXPECT_FALSE(second.IsDone());
  engine::Engine::RunFor(0.02, 100);
  EXPECT_EQ(count(), 1) << "0.5 s after the second request";
  EXPECT_TRUE(second.IsCompletedSuccessfully());
  engine::Engine::RunFor(1, 100);
  EXPECT_EQ(count(), 1);

  // A trigger from any record event starts a request the same way.
  checker->HandleQuestTriggerEvent(42);
  // Waiting 0.6 s covers the half-second delay, so the trigger adds exactly one refresh to the
  // earlier one.
  engine::Engine::RunFor(0.6, 100);
  EXPECT_EQ(count(), 2);
}

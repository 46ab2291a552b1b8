// The partner story on a small scene: the whole story from the intro to the last step with
// its analytics, toasts and saves; rewards and claims outside their beat; a destroyed
// controller leaving nothing behind; and restarts that resume where play stood.

#include "../worldmap/LocalAnalytics.h"
#include "StoryScene.h"
#include "framework/analytics/Analytics.h"

using namespace storytest;
using OmbrelApi::ECharacterQuestStatus;

namespace {

// Gives nullopt both when the manager has no list yet and when the quest is not in it. An entry
// without an id is compared as an empty string.
std::optional<ECharacterQuestStatus> ListedStatus(QuestsManager* m, const std::string& id) {
  if (!m->AllQuestsData()) return std::nullopt;
  for (const auto& q : *m->AllQuestsData())
    if (q.Id.value_or("") == id) return q.Status;
  return std::nullopt;
}

glm::vec3 Pos(engine::Transform* t) { return t->position(); }

// Plays whole beats of the story for the tests. The helpers return void because ASSERT_ macros
// need that; a failed ASSERT_ leaves the helper but not the test that called it. The tests call
// p.Count() before using them, since the helpers wait on p.finished.
class StoryController : public StoryPartnerTest {
 protected:
  // Plays the intro: talk, cat, encounter, closing talk.
  void PlayIntro(Scene& s, Player& p) {
    ASSERT_TRUE(p.Talk(0));
    ASSERT_TRUE(s.cats[0]->activeSelf()) << "the intro cat appears after the intro talk";
    ASSERT_TRUE(s.story->HuntingTheCat());
    // Read after the opening talk has been counted, so the wait below ends with the closing talk
    // and not with the one already over.
    int before = p.finished[0];
    ASSERT_TRUE(p.WinEncounter(0));
    ASSERT_TRUE(p.WaitTalkEnd(0, before));
    // The step is read one frame after the talk has ended, not at the moment its end is counted.
    p.Frame();
    ASSERT_EQ(s.story->CurrentStep(), 0);
  }
  // Plays landmark step i (0..4) from its portal to its closing talk.
  void PlayStep(Scene& s, Player& p, int i) {
    // Characters, cats and encounters have an intro entry at index 0, while portals and quests do
    // not. Step 2 therefore uses portal 2 and quest 2 but character and encounter 3, and leaves
    // CurrentStep at 3.
    auto npc = static_cast<std::size_t>(i + 1);
    int before = p.finished[npc];
    p.ClaimPortal(i);
    ASSERT_TRUE(p.WaitTalkEnd(i + 1, before)) << "first talk of step " << i;
    p.Frame();
    ASSERT_TRUE(s.story->HuntingTheCat());
    p.RunFor(1.1);  // the cat goes on the radar a second after the talk started
    // Taken again because the first talk has raised the same character's count. With the old value
    // the wait for the closing talk would end at once.
    before = p.finished[npc];
    ASSERT_TRUE(p.WinEncounter(i + 1)) << "encounter of step " << i;
    ASSERT_TRUE(p.WaitTalkEnd(i + 1, before)) << "closing talk of step " << i;
    p.Frame();
    ASSERT_EQ(s.story->CurrentStep(), i + 1);
  }
};

}  // namespace

TEST_F(StoryController, TheWholeStoryPlaysFromTheIntroToTheLastStep) {
  worldtest::LocalAnalytics server;
  engine::Ref<Ombrel::Analytics::Analytics> analytics(engine::GameObject::Create("Analytics")->AddConfiguredComponent<Ombrel::Analytics::Analytics>(
      [&](Ombrel::Analytics::Analytics& a) {
        a.baseUrl = server.Url();
        a.analyticsKey = "k";
        a.sendCountry = false;
      }));
  Content content;
  Scene s = Build(content);
  Player p{s};
  p.Count();
  // The event counts at the end are exact and cover the whole story, so play starts only once the
  // analytics session exists.
  ASSERT_TRUE(p.RunUntil([&] { return analytics && analytics->SessionId().has_value(); }, 30));

  // First frame: intro cat and landmark characters, cats and portals but the first are off.
  EXPECT_FALSE(s.cats[0]->activeSelf());
  for (int i = 1; i < 6; ++i) {
    EXPECT_FALSE(s.npcs[static_cast<std::size_t>(i)]->gameObject()->activeSelf());
    EXPECT_FALSE(s.cats[static_cast<std::size_t>(i)]->activeSelf());
  }
  EXPECT_TRUE(s.portals[0]->gameObject()->activeSelf());
  for (int i = 1; i < 5; ++i) EXPECT_FALSE(s.portals[static_cast<std::size_t>(i)]->gameObject()->activeSelf());
  EXPECT_FALSE(s.radar->shown);

  PlayIntro(s, p);
  // The intro raises path 0 and landmark step i raises path i + 1. The value counts calls, so 1
  // also rules out a path raised twice.
  EXPECT_EQ(s.paths[0], 1);
  // The end of the intro already puts the first quest on the list, before its portal is claimed.
  EXPECT_EQ(ListedStatus(s.quests, content.quests[0]->questId), ECharacterQuestStatus::In_progress);
  EXPECT_EQ(Pos(s.avatar->transform()), StepEndPos(0));
  ASSERT_TRUE(SaveExists());
  EXPECT_EQ(Saved().currentStep, 0);
  EXPECT_TRUE(Saved().introCompleted);
  int points = s.story->PawPoints();
  EXPECT_GT(points, 0);

  for (int i = 0; i < 5; ++i) {
    auto idx = static_cast<std::size_t>(i);
    PlayStep(s, p, i);
    EXPECT_EQ(s.paths[idx + 1], 1);
    EXPECT_EQ(ListedStatus(s.quests, content.quests[idx]->questId), ECharacterQuestStatus::Completed) << i;
    EXPECT_TRUE(content.quests[idx]->IsCompleted());
    EXPECT_FALSE(s.radar->shown);
    // Saved after the move to the step-end marker: the file holds where the player stands.
    auto saved = Saved();
    EXPECT_EQ(saved.currentStep, i + 1);
    EXPECT_TRUE(saved.questsCompleted[idx]);
    EXPECT_EQ(saved.pawPoints, s.story->PawPoints());
    EXPECT_EQ(saved.playerPosition.ToVector3(), Pos(s.avatar->transform()));
    // The last step is left out: it has no following quest to start and does not move the avatar
    // to a marker, which is checked after the loop.
    if (i < 4) {
      EXPECT_EQ(Pos(s.avatar->transform()), StepEndPos(i + 1)) << i;
      EXPECT_EQ(ListedStatus(s.quests, content.quests[idx + 1]->questId), ECharacterQuestStatus::In_progress);
    }
    ASSERT_FALSE(s.comboLevels.empty());
    EXPECT_EQ(s.comboLevels.back(), i + 1) << "one combo level per finished step";
  }
  EXPECT_TRUE(log.Contains("All paths completed!"));
  {
    // The last save comes first, then the line.
    auto lines = log.Messages();
    auto done = std::find(lines.begin(), lines.end(), "All paths completed!");
    // rfind with position 0 matches a prefix only. If no such line exists, the iterator stays at
    // the end of the list, its index cannot be the smaller one, and the comparison below fails as
    // it should.
    auto saved = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.rfind("[Velmora SAVE] Progress saved - Step: 5,", 0) == 0;
    });
    EXPECT_LT(saved - lines.begin(), done - lines.begin());
  }
  EXPECT_EQ(Pos(s.avatar->transform()), AfterTalkPos(5)) << "the last step leaves the avatar where it is";
  // Five toasts for six encounters: the intro finishes no quest and gives none.
  EXPECT_EQ(std::count(toasts.begin(), toasts.end(), "Mission Completed!"), 5);
  EXPECT_GT(s.story->PawPoints(), points);

  // A claim on the quest screen is written at once, with the points.
  auto claim = s.quests->TryClaim(content.quests[2]->questId);
  // The claim has to be finished and saved without a frame in between. Quest 1 is completed but
  // was not claimed, so its flag must stay false.
  ASSERT_TRUE(claim.IsDone());
  EXPECT_TRUE(Saved().questsClaimed[2]);
  EXPECT_FALSE(Saved().questsClaimed[1]);

  // Analytics: every beat with its fields.
  // Events of one frame travel in parallel requests: wait until every one has arrived.
  ASSERT_TRUE(p.RunUntil([&] {
    // The totals follow from the story: five landmark steps give 5 quest starts, 5 completions and
    // 5 check-ins, and two step events each make 10. Six encounters, counting the intro's, send
    // one event at the start and one at the reward, which makes 12.
    return server.Events("quest_completed").size() == 5 && server.Events("WE_End").size() == 12 &&
           server.Events("quest_started").size() == 5 && server.Events("quest_step_reached").size() == 10 &&
           server.Events("portal_check_in").size() == 5;
  }, 60));
  auto started = server.Events("quest_started");
  ASSERT_EQ(started.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    auto& d = started[static_cast<std::size_t>(i)]["data"];
    EXPECT_EQ(d["quest_index"], i);
    EXPECT_EQ(d["quest_id"], content.quests[static_cast<std::size_t>(i)]->questId);
    // The step table begins with the intro, so quest 0 takes its name from entry 1.
    EXPECT_EQ(d["quest_name"], kSteps[static_cast<std::size_t>(i + 1)].step);
  }
  auto reached = server.Events("quest_step_reached");
  ASSERT_EQ(reached.size(), 10u);
  // Collected without regard to order, since requests sent in parallel can arrive in any order.
  // Ten events with each of the ten pairs found once leave no room for a duplicate or a stray.
  std::multiset<std::pair<int, int>> seen;
  for (auto& e : reached) seen.insert({e["data"]["quest_index"].get<int>(), e["data"]["step_index"].get<int>()});
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(seen.count({i, 1}), 1u);
    EXPECT_EQ(seen.count({i, 2}), 1u);
  }
  auto checkIns = server.Events("portal_check_in");
  ASSERT_EQ(checkIns.size(), 5u);
  std::set<std::string> names;
  for (auto& e : checkIns) {
    names.insert(e["data"]["Name"].get<std::string>());
    EXPECT_EQ(e["data"]["Id"].get<std::string>().size(), 36u);
  }
  EXPECT_EQ(names.count("Portal MarinaBay"), 1u);
  int starts = 0, ends = 0;
  for (auto& e : server.Events("WE_End")) {
    auto& d = e["data"];
    EXPECT_EQ(d["difficulty"], "Easy");
    EXPECT_EQ(d["position"].get<std::string>().front(), '(');
    // The start and the reward of an encounter share one event name. The performance field tells
    // them apart: a start carries just difficulty and position, hence the size of 2 below.
    if (d.contains("performance")) {
      ++ends;
      EXPECT_TRUE(d["paw_gain"].is_number_integer());
      EXPECT_TRUE(d["score_tier"].is_string());
    } else {
      ++starts;
      EXPECT_EQ(d.size(), 2u);
    }
  }
  EXPECT_EQ(starts, 6);
  EXPECT_EQ(ends, 6);
}

TEST_F(StoryController, ClaimsAndRewardsOutsideTheirBeatChangeNothing) {
  Content content;
  // With no wait after a claim, a portal's effects would show within the short runs below, so a
  // check that nothing happened means something.
  Scene s = Build(content, {.timeToWaitAfterClaimPortal = 0});
  Player p{s};
  p.Count();
  PlayIntro(s, p);
  int points = s.story->PawPoints();

  // Another step's portal: nothing.
  s.portals[1]->gameObject()->SetActive(true);
  p.ClaimPortal(1);
  // Longer than the one second a cat takes to reach the radar, so an empty radar here is not just
  // an early look.
  p.RunFor(1.5);
  EXPECT_FALSE(s.npcs[2]->gameObject()->activeSelf());
  EXPECT_TRUE(s.radar->targets.empty());
  // Switched off again so that, when it is found active later, it must have been opened by the
  // reward.
  s.portals[1]->gameObject()->SetActive(false);

  // A cat won while the portal is still open: no points, no next portal, no talk.
  s.cats[2]->SetActive(true);
  // Also serves as the starting count for the real first talk further down; the check that it has
  // not changed keeps it valid until then.
  int talks = p.finished[1];
  ASSERT_TRUE(p.WinEncounter(2));
  p.RunFor(3);
  EXPECT_EQ(s.story->PawPoints(), points);
  EXPECT_FALSE(s.portals[1]->gameObject()->activeSelf());
  EXPECT_EQ(p.finished[1], talks);
  EXPECT_FALSE(s.story->EncounterEnded());
  s.cats[2]->SetActive(false);
  p.RunFor(2);

  // The real beat: claim, talk; talking again before the cat is found changes nothing.
  p.ClaimPortal(0);
  ASSERT_TRUE(p.WaitTalkEnd(1, talks));
  p.Frame();
  glm::vec3 afterTalk = Pos(s.avatar->transform());
  EXPECT_EQ(afterTalk, AfterTalkPos(1));
  ASSERT_TRUE(p.Talk(1));
  EXPECT_TRUE(s.story->HuntingTheCat());
  EXPECT_EQ(s.story->CurrentStep(), 0);
  p.RunFor(1.1);
  // Radar targets are named by landmark step, so step 0 shows as cat0 although its object is
  // cats[1] in the scene.
  EXPECT_EQ(s.radar->targets.count("cat0"), 1u);

  // The reward opens the next portal before the closing talk; claiming it then does nothing.
  int before = p.finished[1];
  ASSERT_TRUE(p.WinEncounter(1));
  EXPECT_TRUE(s.portals[1]->gameObject()->activeSelf());
  EXPECT_EQ(s.radar->targets.count("cat0"), 0u);
  EXPECT_EQ(s.npcs[1]->transform()->position(), s.newPos[1]->position());
  // The portal is open but the closing talk is still running, so the step is still 0 and the claim
  // must not bring out the next character.
  p.ClaimPortal(1);
  p.Frame();
  EXPECT_FALSE(s.npcs[2]->gameObject()->activeSelf());
  // A second reward during the closing talk counts nothing either.
  int afterReward = s.story->PawPoints();
  EXPECT_GT(afterReward, points);
  // Raised directly, because a second encounter would take time and the closing talk could be over
  // by then.
  s.rig.encounter->OnRewardClaim.Invoke();
  EXPECT_EQ(s.story->PawPoints(), afterReward);
  ASSERT_TRUE(p.WaitTalkEnd(1, before));
  p.Frame();
  EXPECT_EQ(s.story->CurrentStep(), 1);
  EXPECT_EQ(std::count(toasts.begin(), toasts.end(), "Mission Completed!"), 1);
}

// The avatar, the encounter, the portals and the quest definitions all outlive the controller
// here, so it must take its listeners off them and undo its changes to the quests when it is
// destroyed.
TEST_F(StoryController, ADestroyedControllerHearsNothingAndResetsItsQuests) {
  Content content;
  Scene s = Build(content, {.timeToWaitAfterClaimPortal = 0});
  Player p{s};
  p.Count();
  PlayIntro(s, p);
  p.ClaimPortal(0);
  p.RunFor(0.5);
  // Shows that the quest has really been changed, so the clean state found after the destruction
  // comes from a reset.
  EXPECT_TRUE(content.quests[0]->objectives[0].completed);

  // Takes the listener counts in a fixed order, which the std::get indexes below depend on.
  // Comparing before and after shows that exactly one listener has gone, while those of the test
  // and the scene remain.
  auto countOf = [&] {
    return std::make_tuple(s.avatar->OnPawCollected.Count(), QuestsManager::OnQuestClaimed().Count(),
                           s.rig.encounter->OnRewardClaim.Count(), s.rig.encounter->OnEncounterStart.Count(),
                           s.npcs[0]->OnDialogFinished.Count(), s.npcs[1]->OnDialogFinished.Count(),
                           s.portals[0]->OnPortalClaimed.Count());
  };
  auto withStory = countOf();
  // Destroyed at once and not at the end of a frame, so the counts can be read on the next line.
  engine::Object::DestroyImmediate(s.story->gameObject());
  auto without = countOf();
  EXPECT_EQ(std::get<0>(without), std::get<0>(withStory) - 1);
  EXPECT_EQ(std::get<1>(without), std::get<1>(withStory) - 1);
  EXPECT_EQ(std::get<2>(without) + 1, std::get<2>(withStory));
  EXPECT_EQ(std::get<3>(without) + 1, std::get<3>(withStory));
  EXPECT_EQ(std::get<5>(without) + 1, std::get<5>(withStory));
  EXPECT_EQ(std::get<6>(without) + 1, std::get<6>(withStory));
  // Quests start clean for the next scene of the run.
  for (const auto& q : content.quests) {
    // In_progress is the clean state of a definition, together with an open first objective and
    // the two later ones hidden.
    EXPECT_EQ(q->status, ECharacterQuestStatus::In_progress);
    EXPECT_FALSE(q->objectives[0].completed);
    EXPECT_TRUE(q->objectives[1].hidden);
    EXPECT_TRUE(q->objectives[2].hidden);
  }
  // Events raised after the controller is gone reach no one (the sanitizer would tell).
  s.avatar->OnPawCollected.Invoke(3);
  s.rig.encounter->OnRewardClaim.Invoke();
  p.RunFor(2);

  // A new controller on the same long-lived avatar counts each paw once.
  auto* again = engine::GameObject::Create("VelmoraObserver2")->AddConfiguredComponent<MOCK_VelmoraObserver>(
      [&](MOCK_VelmoraObserver& v) { v.questWheel = content.quests[0]; });
  p.RunFor(0.1);
  // Taken from the new controller after it has started, so what it restored from the save does not
  // affect the check.
  int points = again->PawPoints();
  s.avatar->OnPawCollected.Invoke(3);
  EXPECT_EQ(again->PawPoints(), points + 3);
  // The same count as with the first controller: one listener has replaced the other, not joined
  // it.
  EXPECT_EQ(s.avatar->OnPawCollected.Count(), std::get<0>(withStory));
}

TEST_F(StoryController, ARestartResumesWhereContinuousPlayStood) {
  Content content;
  glm::vec3 stoodAt;
  int points = 0;
  {
    Scene s = Build(content, {.timeToWaitAfterClaimPortal = 0});
    Player p{s};
    p.Count();
    PlayIntro(s, p);
    PlayStep(s, p, 0);
    stoodAt = Pos(s.avatar->transform());
    points = s.story->PawPoints();
    auto claim = s.quests->TryClaim(content.quests[0]->questId);
    // Paws collected after the last save are lost on restart...
    s.avatar->OnPawCollected.Invoke(1000);
    s.avatar->OnPawCollected.Invoke(-1000);
  }
  ASSERT_TRUE(Saved().questsClaimed[0]);
  // Ends the first run. The inner scope has closed already, so no scene or player is left holding
  // pointers to its objects; what carries over to the second run is the save file.
  engine::Engine::Reset();
  Content fresh;  // a new run: the definitions are loaded again
  Scene s = Build(fresh);
  EXPECT_EQ(s.story->CurrentStep(), 1);
  EXPECT_EQ(s.story->PawPoints(), points);
  // The quest is both completed and claimed in the record, and the restored list shows the later
  // of the two states.
  EXPECT_EQ(ListedStatus(s.quests, fresh.quests[0]->questId), ECharacterQuestStatus::Claimed);
  EXPECT_EQ(ListedStatus(s.quests, fresh.quests[1]->questId), ECharacterQuestStatus::In_progress);
  EXPECT_TRUE(s.portals[1]->gameObject()->activeSelf());
  // Restoring step 1 raises the intro's path and that of the finished step again, once each, so
  // the new scene shows the same open paths.
  EXPECT_EQ(s.paths[0], 1);
  EXPECT_EQ(s.paths[1], 1);
  EXPECT_FALSE(s.cats[0]->activeSelf());
  // The pose is not applied while the scene is built. The next run of 0.6 s goes just past the 500
  // ms delay.
  EXPECT_NE(Pos(s.avatar->transform()), stoodAt);
  engine::Engine::RunFor(0.6);
  EXPECT_EQ(Pos(s.avatar->transform()), stoodAt) << "teleported 500 ms after the restore";
  ASSERT_FALSE(s.comboLevels.empty());
  EXPECT_EQ(s.comboLevels.back(), 1);
}

TEST_F(StoryController, SavedRecordsRestoreTheirSteps) {
  // One saved record and whether it should be restored. The rows below are filled by position, so
  // the order of the fields matters.
  struct Case {
    int step;
    bool intro;
    std::array<bool, 5> completed, claimed;
    bool restores;
  };
  // The first row is a normal record at step 2. The second has no progress at all. The third has a
  // step and a completed quest but no finished intro, and such a record must restore nothing.
  const Case cases[] = {
      {2, true, {true, true, false, false, false}, {true, false, false, false, false}, true},
      {-1, false, {}, {}, false},
      {1, false, {true, false, false, false, false}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    // The cases share one test body, so the engine is emptied before the next scene is built.
    engine::Engine::Reset();
    VelmoraSaveData d;
    d.currentStep = c.step;
    d.introCompleted = c.intro;
    d.questsCompleted = c.completed;
    d.questsClaimed = c.claimed;
    // The same pose in all cases, and one the avatar does not start at, so being there proves a
    // restore and being elsewhere proves there was none.
    d.playerPosition = SerializableVector3(glm::vec3(70, 0, 80));
    ASSERT_TRUE(VelmoraSaveManager::SaveProgress(d));
    Content content;
    Scene s = Build(content);
    EXPECT_TRUE(s.portals[0]->gameObject()->activeSelf());
    if (!c.restores) {
      // A missing list and an empty one both count as having no quests.
      EXPECT_FALSE(s.quests->AllQuestsData() && !s.quests->AllQuestsData()->empty());
      EXPECT_EQ(s.paths[0], 0);
      engine::Engine::RunFor(0.6);
      EXPECT_NE(Pos(s.avatar->transform()), glm::vec3(70, 0, 80));
      continue;
    }
    // The four statuses trace the record at step 2: quest 0 is completed and claimed, quest 1 is
    // completed, quest 2 is the current one, and quest 3 is not reached and so not listed.
    EXPECT_EQ(ListedStatus(s.quests, content.quests[0]->questId), ECharacterQuestStatus::Claimed);
    EXPECT_EQ(ListedStatus(s.quests, content.quests[1]->questId), ECharacterQuestStatus::Completed);
    EXPECT_EQ(ListedStatus(s.quests, content.quests[2]->questId), ECharacterQuestStatus::In_progress);
    EXPECT_FALSE(ListedStatus(s.quests, content.quests[3]->questId).has_value());
    EXPECT_TRUE(s.portals[2]->gameObject()->activeSelf());
    EXPECT_EQ(s.npcs[1]->transform()->position(), s.newPos[1]->position());
    EXPECT_FALSE(s.npcs[1]->gameObject()->activeSelf());
    EXPECT_NE(Pos(s.avatar->transform()), glm::vec3(70, 0, 80));
    engine::Engine::RunFor(0.6);
    EXPECT_EQ(Pos(s.avatar->transform()), glm::vec3(70, 0, 80));
    EXPECT_TRUE(log.Contains("[Velmora SAVE] Dome path event invoked"));
  }
}

TEST_F(StoryController, DeletingTheProgressOnStartWorksOnlyInDebugBuilds) {
  for (bool debug : {true, false}) {
    SCOPED_TRACE(debug);
    engine::Engine::Reset();
    MOCK_VelmoraObserver::SetDebugBuildOverride(debug);
    VelmoraSaveData d;
    d.currentStep = 3;
    d.introCompleted = true;
    ASSERT_TRUE(VelmoraSaveManager::SaveProgress(d));
    Content content;
    Scene s = Build(content, {.destroySaveOnStart = true});
    // The option is set in both rounds. In a debug build the file is deleted and the story starts
    // at -1; otherwise the file stays and step 3 is restored.
    EXPECT_EQ(SaveExists(), !debug);
    EXPECT_EQ(s.story->CurrentStep(), debug ? -1 : 3);
  }
}

namespace {

// An analytics client posting to `server`, once its session has started.
engine::Ref<Ombrel::Analytics::Analytics> StartAnalytics(worldtest::LocalAnalytics& server, Player& p) {
  engine::Ref<Ombrel::Analytics::Analytics> analytics(
      engine::GameObject::Create("Analytics")->AddConfiguredComponent<Ombrel::Analytics::Analytics>(
          [&](Ombrel::Analytics::Analytics& a) {
            a.baseUrl = server.Url();
            a.analyticsKey = "k";
            a.sendCountry = false;
          }));
  // EXPECT_ and not ASSERT_, because a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(p.RunUntil([&] { return analytics && analytics->SessionId().has_value(); }, 30));
  return analytics;
}

// Writes a consistent record without a pose: a step of 0 or more means the intro is done, and the
// quests before that step are completed. Step 0 completes none and step 5 completes all five; the
// min keeps a larger step inside the array.
void SaveRecord(int step, int points = 0) {
  VelmoraSaveData d;
  d.currentStep = step;
  d.pawPoints = points;
  d.introCompleted = step >= 0;
  for (int i = 0; i < std::min(step, 5); ++i) d.questsCompleted[static_cast<std::size_t>(i)] = true;
  ASSERT_TRUE(VelmoraSaveManager::SaveProgress(d));
}

}  // namespace

TEST_F(StoryController, AfterTheLastStepARewardChangesNothing) {
  worldtest::LocalAnalytics server;
  SaveRecord(5, 40);
  Content content;
  Scene s = Build(content);
  Player p{s};
  p.Count();
  auto analytics = StartAnalytics(server, p);
  p.RunFor(0.6);  // the restore is done
  ASSERT_EQ(s.story->CurrentStep(), 5);
  ASSERT_EQ(s.story->PawPoints(), 40);
  // Taken after the restore, so radar calls and talks it may have caused are not blamed on the
  // reward.
  const auto radarCalls = s.radar->calls.size();
  const auto finished = p.finished;

  s.cats[5]->SetActive(true);  // a cat the scene still shows
  ASSERT_TRUE(p.WinEncounter(5));
  p.RunFor(3);
  EXPECT_EQ(s.story->PawPoints(), 40) << "no step earned these paws";
  EXPECT_EQ(s.story->CurrentStep(), 5);
  EXPECT_EQ(p.finished, finished) << "no talk starts";
  EXPECT_FALSE(s.npcs[5]->gameObject()->activeSelf());
  EXPECT_EQ(s.radar->calls.size(), radarCalls);
  EXPECT_TRUE(toasts.empty());
  EXPECT_EQ(Saved().pawPoints, 40);
  // The encounter's start is still logged; once it has arrived, a reward would have too.
  auto started = [&] { return !server.Events("WE_End").empty(); };
  ASSERT_TRUE(p.RunUntil(started, 30));
  // The start event was sent before the reward, so its arrival shows that events get through; the
  // extra seconds leave time for a reward event to turn up if one was sent.
  p.RunFor(5);
  for (auto& e : server.Events("WE_End")) EXPECT_FALSE(e["data"].contains("performance")) << "no reward is logged";
}

TEST_F(StoryController, QuestEventsNameTheQuestByItsAssetNameEvenWhenItHasNone) {
  worldtest::LocalAnalytics server;
  // With the intro already done in the record, the first portal can be claimed without playing the
  // intro.
  SaveRecord(0);
  Content content;
  content.quests[0]->name.clear();  // a definition made in code has no asset name
  Scene s = Build(content, {.timeToWaitAfterClaimPortal = 0});
  Player p{s};
  auto analytics = StartAnalytics(server, p);
  p.RunFor(0.6);
  p.ClaimPortal(0);
  ASSERT_TRUE(p.RunUntil([&] { return !server.Events("quest_step_reached").empty(); }, 30));
  const nlohmann::json d = server.Events("quest_step_reached").front()["data"];
  EXPECT_EQ(d["quest_id"], content.quests[0]->questId);
  EXPECT_EQ(d["quest_index"], 0);
  // The field is sent as an empty string; it is neither left out nor filled with the quest's id.
  EXPECT_EQ(d["quest_name"], "");
  EXPECT_EQ(d["step_index"], 1);
}

TEST_F(StoryController, ARecordWithoutAPosePutsTheAvatarByThePreviousStepEnd) {
  struct Case {
    bool pose;
    const char* line;
  };
  // The log line tells which of the two ways of placing the avatar was taken.
  const Case cases[] = {{true, "[Velmora SAVE] Player teleported to saved position: (70.00, 0.00, 80.00)"},
                        {false, "[Velmora SAVE] Player teleported to last NPC position"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pose);
    engine::Engine::Reset();
    VelmoraSaveData d;
    d.currentStep = 2;
    d.introCompleted = true;
    d.questsCompleted = {true, true, false, false, false};
    if (c.pose) d.playerPosition = SerializableVector3(glm::vec3(70, 0, 80));
    ASSERT_TRUE(VelmoraSaveManager::SaveProgress(d));
    Content content;
    Scene s = Build(content);  // an offset of 3 from the markers
    engine::Engine::RunFor(0.6);
    EXPECT_TRUE(log.Contains(c.line));
    if (c.pose) continue;
    // Three units ahead of the Dome's step-end marker, facing back at it.
    engine::Transform* marker = s.stepEnd[2];
    // For example, a marker at (10, 0, 0) facing +z puts the avatar at (10, 0, 3), looking towards
    // -z.
    glm::vec3 expected = marker->position() + marker->forward() * 3.0f;
    glm::vec3 at = s.avatar->transform()->position();
    EXPECT_NEAR(glm::distance(at, expected), 0.0f, 1e-3f) << at.x << " " << at.z;
    glm::vec3 facing = s.avatar->transform()->forward();
    // Both directions have length one, so a dot product of 1 means the avatar looks exactly
    // against the marker's forward direction.
    EXPECT_NEAR(glm::dot(facing, -marker->forward()), 1.0f, 1e-3f);
  }
}

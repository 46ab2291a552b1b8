/*
 * Checks the small components that pass battle values on and those that alter damage. An
 * initializer makes a module, keeps its handler and forwards received values to it; listeners
 * subscribe on the module. Values that arrive before a handler exists are dropped, and asking for
 * a module again replaces the handler, so listeners of the old one hear nothing more.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "story/battle/BattleObservers.h"
#include "story/battle/DamageModifiers.h"

using namespace Battle::Observers;
using namespace Battle::DamageModifiers;

namespace {

class BattleObservers : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }
};

}  // namespace

TEST_F(BattleObservers, BoolObserverTellsEveryValueAndRestartRepeatsTheStoredOne) {
  auto* init = engine::GameObject::Create("Shield end")->AddComponent<BoolObserverInitialier>();
  init->OnReceiveValue(true);  // nothing before a handler exists
  init->Restart();
  EXPECT_EQ(init->Handler(), nullptr);

  // Creates the handler. The value received earlier was not kept for it, so it does not appear in
  // the heard list.
  init->InitializeAsync().Forget();
  ASSERT_NE(init->MyModule(), nullptr);
  std::vector<bool> heard;
  init->MyModule()->OnReceiveData() += [&](bool v) { heard.push_back(v); };
  // The same value is sent twice on purpose: the observer does not filter out repeats. Restart
  // then adds the third entry by sending the stored value again.
  init->OnReceiveValue(true);
  init->OnReceiveValue(true);
  init->Restart();
  EXPECT_EQ(heard, (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(init->Handler()->Value());
}

TEST_F(BattleObservers, HandlerWithoutSubscriberKeepsTheValueAndEachModuleIsNew) {
  auto* init = engine::GameObject::Create("Score")->AddComponent<LongObserverInitializer>();
  auto first = init->GetModule();
  init->OnReceiveValue(INT64_MAX);
  EXPECT_EQ(init->Handler()->Value(), INT64_MAX);
  auto second = init->GetModule();  // replaces the kept handler
  EXPECT_NE(first, second);
  EXPECT_EQ(init->Handler()->Value(), 0);
  std::vector<std::int64_t> heard;
  first->OnReceiveData() += [&](std::int64_t v) { heard.push_back(v); };
  init->OnReceiveValue(7);  // goes to the new handler only
  EXPECT_TRUE(heard.empty());
}

TEST_F(BattleObservers, ModifiersTurnDamageByTheirKind) {
  struct Case {
    std::shared_ptr<Modifier> modifier;
    std::optional<float> base;
    float in, out;
  };
  auto* go = engine::GameObject::Create("Modifiers");
  auto* add = go->AddComponent<AddictiveDamageModifierInitializer>();
  auto* pct = go->AddComponent<PercentageModifierInitializer>();
  auto* sub = go->AddComponent<SubstractionDamageModifierInitializer>();
  // Covers each kind first without and then with a value set. Untouched, adding and percentage
  // leave 40 alone, but subtracting already takes 1 and gives 39. The percentage is a factor: 40 *
  // 1.5 = 60.
  std::vector<Case> cases = {
      {add->GetModule(), std::nullopt, 40, 40}, {add->GetModule(), 5.0f, 40, 45},
      {pct->GetModule(), std::nullopt, 40, 40}, {pct->GetModule(), 1.5f, 40, 60},
      {sub->GetModule(), std::nullopt, 40, 39}, {sub->GetModule(), 10.0f, 40, 30},
  };
  for (auto& c : cases) {
    if (c.base) c.modifier->SetModfier(*c.base);
    EXPECT_FLOAT_EQ(c.modifier->GetModifyValue(c.in), c.out);
  }
  EXPECT_NE(pct->GetModule(), pct->GetModule());  // a new one every call
}

/*
 * Pins down how an event keeps and calls its handlers: in the order they were added, with one
 * Remove taking out one equal entry. What counts as equal is tried with member functions, free
 * functions and lambdas. Further cases throw from a handler and add one during a call. The named
 * handlers write to one shared list of strings, so a single comparison checks both order and
 * argument.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Event.h"

using namespace engine;

namespace {

struct Listener {
  std::vector<std::string>* out;
  std::string id;
  void OnValue(int v) { out->push_back(id + std::to_string(v)); }
};

std::vector<std::string>* g_out = nullptr;
// A free function carries no state of its own, so g_out must point at the test's list before the
// event is invoked.
void FreeHandler(int v) { g_out->push_back("free" + std::to_string(v)); }

}  // namespace

TEST(EventTest, InvokesInOrderAndRemovesTheLastEqualEntry) {
  std::vector<std::string> out;
  g_out = &out;
  Listener a{&out, "a"}, b{&out, "b"};
  Event<int> ev;
  EXPECT_FALSE(ev.IsSet());
  ev.Add({&a, &Listener::OnValue});
  ev.Add({&b, &Listener::OnValue});
  ev.Add(&FreeHandler);
  ev.Add({&a, &Listener::OnValue});
  ev.Invoke(1);
  EXPECT_EQ(out, (std::vector<std::string>{"a1", "b1", "free1", "a1"}));

  out.clear();
  EXPECT_TRUE(ev.Remove({&a, &Listener::OnValue}));  // the last "a" goes
  ev.Invoke(2);
  // Had the first "a" gone instead, this would read b2, free2, a2.
  EXPECT_EQ(out, (std::vector<std::string>{"a2", "b2", "free2"}));

  // Same member, other owner: not equal.
  Listener c{&out, "c"};
  EXPECT_FALSE(ev.Remove({&c, &Listener::OnValue}));
  EXPECT_TRUE(ev.Remove(&FreeHandler));
  EXPECT_TRUE(ev.Remove({&a, &Listener::OnValue}));
  EXPECT_TRUE(ev.Remove({&b, &Listener::OnValue}));
  EXPECT_FALSE(ev.IsSet());
}

TEST(EventTest, LambdasAreEqualOnlyToTheirCopies) {
  int n = 0;
  Action<> inc = [&] { ++n; };
  Action<> other = [&] { ++n; };
  Event<> ev;
  ev.Add(inc);
  ev.Add(inc);
  // The two lambdas read alike but are separate objects, so removing one does not match the other.
  EXPECT_FALSE(ev.Remove(other));
  ev.Invoke();
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(ev.Remove(inc));
  EXPECT_TRUE(ev.Remove(inc));
  EXPECT_FALSE(ev.IsSet());
  // An empty action is never added.
  ev.Add(Action<>{});
  EXPECT_EQ(ev.Count(), 0u);
}

TEST(EventTest, ThrowingHandlerEndsInvocationAndPropagates) {
  std::vector<int> seen;
  Event<> ev;
  ev.Add([&] { seen.push_back(1); });
  ev.Add([] { throw std::runtime_error("handler failed"); });
  ev.Add([&] { seen.push_back(3); });
  EXPECT_THROW(ev.Invoke(), std::runtime_error);
  EXPECT_EQ(seen, std::vector<int>{1});
}

TEST(EventTest, ChangesDuringInvocationApplyToTheNextOne) {
  Event<> ev;
  int calls = 0;
  Action<> late = [&] { ++calls; };
  ev.Add([&] {
    ++calls;
    ev.Add(late);
  });
  ev.Invoke();
  EXPECT_EQ(calls, 1);
  ev.Invoke();
  // The first call ran one handler, the second ran it and one late: 1 + 2 = 3.
  EXPECT_EQ(calls, 3);
  // Copies are independent values, as read-modify-write subscription expects.
  Event<> copy = ev;
  copy.Clear();
  EXPECT_TRUE(ev.IsSet());
}

/*
 * Checks the order in which command queues run their commands and report completion, by comparing
 * a shared text log. Each test command appends its name when executed and either reports back at
 * once or is held until the test finishes it by hand. Queues append their own "done" entry through
 * a handler, so one vector shows how commands, nested queues and completion interleave. The log is
 * held by raw pointer and must outlive every command and queue that writes to it.
 */
#include "framework/toolkit/CommandQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Commands;

namespace {

// Records its runs; reports back at once unless held.
struct Step : NodeCommand {
  std::string name;
  std::vector<std::string>* log;
  bool hold;
  Step(std::string n, std::vector<std::string>* l, bool h = false) : name(std::move(n)), log(l), hold(h) {}
  void Execute() override {
    log->push_back(name);
    // Reporting from inside Execute makes the queue move on within the same call, so a queue of
    // unheld steps is finished when its Execute returns.
    if (!hold) NotifyOnCommandDone();
  }
  void Finish() { NotifyOnCommandDone(); }
};

// The done handler is attached before the queue is returned, so a nested queue already has it when
// its parent is built. The tag is captured by value because the handler outlives this call.
template <class Q>
std::shared_ptr<Q> Queue(std::vector<NodeCommandPtr> cmds, std::vector<std::string>* log, const std::string& tag) {
  auto q = std::make_shared<Q>(cmds);
  q->OnExecutionDone().Add([log, tag] { log->push_back(tag + " done"); });
  return q;
}

}  // namespace

TEST(CommandQueue, RunsInOrderThenIsSpent) {
  std::vector<std::string> log;
  auto q = Queue<CommandQueue>({std::make_shared<Step>("1", &log), std::make_shared<Step>("2", &log),
                                std::make_shared<Step>("3", &log)},
                               &log, "q");
  q->Execute();
  EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "3", "q done"}));
  q->Execute();  // spent: straight to done
  EXPECT_EQ(log.back(), "q done");
  // Four entries from the first run plus a second "q done": no step ran again.
  EXPECT_EQ(log.size(), 5u);

  std::vector<std::string> empty;
  auto e = Queue<CommandQueue>({}, &empty, "e");
  e->Execute();
  EXPECT_EQ(empty, (std::vector<std::string>{"e done"}));
}

TEST(CommandQueue, LoopingQueueRefillsAndWaitsForExecute) {
  std::vector<std::string> log;
  auto held = std::make_shared<Step>("2", &log, true);
  auto q = Queue<LoopingCommandQueue>({std::make_shared<Step>("1", &log), held}, &log, "loop");
  q->Execute();
  EXPECT_EQ(log, (std::vector<std::string>{"1", "2"}));
  // The held step is the last one, so finishing it ends the pass and logs "loop done". Nothing
  // restarts until the next Execute.
  held->Finish();
  q->Execute();
  held->Finish();
  EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "loop done", "1", "2", "loop done"}));

  std::vector<std::string> none;
  auto e = Queue<LoopingCommandQueue>({}, &none, "e");
  e->Execute();
  e->Execute();
  EXPECT_EQ(none, (std::vector<std::string>{"e done", "e done"}));
}

TEST(CommandQueue, NestedQueueReportsToItsParentAfterItsOwnHandlers) {
  std::vector<std::string> log;
  auto held = std::make_shared<Step>("inner-b", &log, true);
  auto inner = Queue<CommandQueue>({std::make_shared<Step>("inner-a", &log), held}, &log, "inner");
  auto outer = Queue<LoopingCommandQueue>({std::make_shared<Step>("x", &log), inner, std::make_shared<Step>("y", &log)},
                                          &log, "outer");
  outer->Execute();
  EXPECT_EQ(log, (std::vector<std::string>{"x", "inner-a", "inner-b"}));  // y waits for the inner queue
  held->Finish();
  EXPECT_EQ(log, (std::vector<std::string>{"x", "inner-a", "inner-b", "inner done", "y", "outer done"}));
  // Second pass: the inner queue is spent and reports done at its turn.
  log.clear();
  outer->Execute();
  // The outer queue refills but the inner one does not, so inner-a and inner-b are absent from
  // this pass.
  EXPECT_EQ(log, (std::vector<std::string>{"x", "inner done", "y", "outer done"}));
}

TEST(CommandQueue, ExecuteWhileACommandRunsStartsTheNext) {
  std::vector<std::string> log;
  auto held = std::make_shared<Step>("1", &log, true);
  auto q = Queue<CommandQueue>({held, std::make_shared<Step>("2", &log, true)}, &log, "q");
  q->Execute();
  // "1" has not reported yet, but a second Execute starts "2" regardless. The third call finds no
  // command left and reports done, although neither step ever finished.
  q->Execute();
  EXPECT_EQ(log, (std::vector<std::string>{"1", "2"}));
  q->Execute();
  EXPECT_EQ(log.back(), "q done");
}

TEST(CommandQueue, EmptySlotIsRefused) {
  EXPECT_THROW(CommandQueue({nullptr}), std::invalid_argument);
  EXPECT_THROW(LoopingCommandQueue({nullptr}), std::invalid_argument);
}

TEST(CommandQueue, CommandReportingAfterItsQueueIsGoneReachesNothing) {
  for (bool looping : {false, true}) {
    std::vector<std::string> log;
    auto held = std::make_shared<Step>("held", &log, true);
    // The test keeps its own reference to the nested queue, so it survives the release of the top
    // queue and the two lifetimes can be ended one at a time.
    auto nested = std::make_shared<CommandQueue>(std::vector<NodeCommandPtr>{held});
    std::shared_ptr<ICommandQueue> top;
    if (looping)
      top = Queue<LoopingCommandQueue>({nested}, &log, "top");
    else
      top = Queue<CommandQueue>({nested}, &log, "top");
    top->Execute();
    top.reset();  // the holder of the top queue lets it go while a command still runs
    held->Finish();  // the nested queue finishes; its parent is gone
    nested.reset();
    held->Finish();  // and now its own queue is gone too
    // Any "top done" entry here would mean that a late report had reached a released queue's
    // handlers.
    EXPECT_EQ(log, (std::vector<std::string>{"held"})) << looping;
  }
}

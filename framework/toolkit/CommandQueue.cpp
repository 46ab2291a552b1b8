#include "framework/toolkit/CommandQueue.h"

#include <stdexcept>

namespace Commands {

CommandQueue::CommandQueue(const std::vector<NodeCommandPtr>& nodeCommands) {
  for (const auto& c : nodeCommands) {
    if (!c) throw std::invalid_argument("CommandQueue: empty command slot");
    c->SetCommandQueue(this);
    _nodeCommands.push_back(c);
  }
}

void CommandQueue::Execute() {
  if (_nodeCommands.empty())
    Done();
  else
    RunNextCommand();
}

void CommandQueue::NotifyCommandDone() { Execute(); }

void CommandQueue::RunNextCommand() {
  NodeCommandPtr next = _nodeCommands.front();
  _nodeCommands.pop_front();
  next->Execute();
}

void CommandQueue::Done() {
  if (_onExecutionDone) _onExecutionDone.Invoke();
  if (ICommandQueue* parent = _commandQueue.Get()) parent->NotifyCommandDone();
}

LoopingCommandQueue::LoopingCommandQueue(const std::vector<NodeCommandPtr>& nodeCommands) : _nodeCommandsArray(nodeCommands) {
  for (const auto& c : _nodeCommandsArray)
    if (!c) throw std::invalid_argument("LoopingCommandQueue: empty command slot");
  Refill();
}

void LoopingCommandQueue::Refill() {
  for (const auto& c : _nodeCommandsArray) {
    c->SetCommandQueue(this);
    _nodeCommands.push_back(c);
  }
}

void LoopingCommandQueue::Execute() {
  if (_nodeCommands.empty()) Refill();
  if (_nodeCommands.empty()) {
    Done();
    return;
  }
  RunNextCommand();
}

void LoopingCommandQueue::NotifyCommandDone() {
  if (_nodeCommands.empty())
    Done();
  else
    RunNextCommand();
}

void LoopingCommandQueue::RunNextCommand() {
  NodeCommandPtr next = _nodeCommands.front();
  _nodeCommands.pop_front();
  next->Execute();
}

void LoopingCommandQueue::Done() {
  Refill();
  if (_onExecutionDone) _onExecutionDone.Invoke();
  if (ICommandQueue* parent = _commandQueue.Get()) parent->NotifyCommandDone();
}

}  // namespace Commands

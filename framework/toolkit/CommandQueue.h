#pragma once
// Sequential command queues: a queue runs its commands one after another, each reporting
// back when it is finished; a queue is itself a command, so queues nest.

#include "platform/Event.h"

#include <deque>
#include <memory>
#include <vector>

namespace Commands {

class ICommandQueue;

// ICommand<> runs without a parameter, ICommand<P> with one.
template <class ParamType = void>
class ICommand {
 public:
  virtual ~ICommand() = default;
  virtual void Execute(ParamType param) = 0;
};

template <>
class ICommand<void> {
 public:
  virtual ~ICommand() = default;
  virtual void Execute() = 0;
};

class INodeCommand : public virtual ICommand<> {
 public:
  virtual void SetCommandQueue(ICommandQueue* commandQueue) = 0;
};

class ICommandQueue : public virtual INodeCommand {
 public:
  virtual engine::Event<>& OnExecutionDone() = 0;
  virtual void NotifyCommandDone() = 0;
};

using NodeCommandPtr = std::shared_ptr<INodeCommand>;

// Runs its commands once; afterwards it is spent and Execute() goes straight to done.
class CommandQueue : public ICommandQueue {
 public:
  explicit CommandQueue(const std::vector<NodeCommandPtr>& nodeCommands);

  engine::Event<>& OnExecutionDone() override { return _onExecutionDone; }
  void NotifyCommandDone() override;
  void SetCommandQueue(ICommandQueue* commandQueue) override { _commandQueue = commandQueue; }
  void Execute() override;
  // Only while commands remain.
  void RunNextCommand();

 private:
  void Done();
  std::deque<NodeCommandPtr> _nodeCommands;
  ICommandQueue* _commandQueue = nullptr;
  engine::Event<> _onExecutionDone;
};

// Refills itself with all its commands when a pass ends; the next Execute() runs the
// sequence again. It does not start a new pass by itself.
class LoopingCommandQueue : public ICommandQueue {
 public:
  explicit LoopingCommandQueue(const std::vector<NodeCommandPtr>& nodeCommands);

  engine::Event<>& OnExecutionDone() override { return _onExecutionDone; }
  void NotifyCommandDone() override;
  void SetCommandQueue(ICommandQueue* commandQueue) override { _commandQueue = commandQueue; }
  // Over no commands a pass is empty and completes at once.
  void Execute() override;
  void RunNextCommand();

 private:
  void Refill();
  void Done();
  std::deque<NodeCommandPtr> _nodeCommands;
  ICommandQueue* _commandQueue = nullptr;
  std::vector<NodeCommandPtr> _nodeCommandsArray;
  engine::Event<> _onExecutionDone;
};

class NodeCommand : public INodeCommand {
 public:
  void SetCommandQueue(ICommandQueue* commandQueue) override { _commandQueue = commandQueue; }

 protected:
  void NotifyOnCommandDone() {
    if (_commandQueue != nullptr) _commandQueue->NotifyCommandDone();
  }

 private:
  ICommandQueue* _commandQueue = nullptr;
};

}  // namespace Commands

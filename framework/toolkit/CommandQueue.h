#pragma once
// Sequential command queues: a queue runs its commands one after another, each reporting
// back when it is finished; a queue is itself a command, so queues nest.

#include "platform/Event.h"
#include "platform/Ref.h"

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

namespace detail {
// The queue a command reports to. Our own queues are tracked, so that a command that
// reports back after its queue is gone reaches nothing.
class QueueLink {
 public:
  void Set(ICommandQueue* queue) {
    _queue = queue;
    auto* lived = dynamic_cast<const engine::detail::Lived*>(queue);
    _life = lived ? lived->Life() : nullptr;
  }
  ICommandQueue* Get() const { return _life && !_life->alive ? nullptr : _queue; }

 private:
  ICommandQueue* _queue = nullptr;
  std::shared_ptr<engine::detail::LifeBlock> _life;
};
}  // namespace detail

// Runs its commands once; afterwards it is spent and Execute() goes straight to done.
class CommandQueue : public ICommandQueue, public engine::detail::Lived {
 public:
  explicit CommandQueue(const std::vector<NodeCommandPtr>& nodeCommands);

  engine::Event<>& OnExecutionDone() override { return _onExecutionDone; }
  void NotifyCommandDone() override;
  void SetCommandQueue(ICommandQueue* commandQueue) override { _commandQueue.Set(commandQueue); }
  void Execute() override;
  // Only while commands remain.
  void RunNextCommand();

 private:
  void Done();
  std::deque<NodeCommandPtr> _nodeCommands;
  detail::QueueLink _commandQueue;
  engine::Event<> _onExecutionDone;
};

// Refills itself with all its commands when a pass ends; the next Execute() runs the
// sequence again. It does not start a new pass by itself.
class LoopingCommandQueue : public ICommandQueue, public engine::detail::Lived {
 public:
  explicit LoopingCommandQueue(const std::vector<NodeCommandPtr>& nodeCommands);

  engine::Event<>& OnExecutionDone() override { return _onExecutionDone; }
  void NotifyCommandDone() override;
  void SetCommandQueue(ICommandQueue* commandQueue) override { _commandQueue.Set(commandQueue); }
  // Over no commands a pass is empty and completes at once.
  void Execute() override;
  void RunNextCommand();

 private:
  void Refill();
  void Done();
  std::deque<NodeCommandPtr> _nodeCommands;
  detail::QueueLink _commandQueue;
  std::vector<NodeCommandPtr> _nodeCommandsArray;
  engine::Event<> _onExecutionDone;
};

class NodeCommand : public INodeCommand {
 public:
  void SetCommandQueue(ICommandQueue* commandQueue) override { _commandQueue.Set(commandQueue); }

 protected:
  void NotifyOnCommandDone() {
    if (ICommandQueue* queue = _commandQueue.Get()) queue->NotifyCommandDone();
  }

 private:
  detail::QueueLink _commandQueue;
};

}  // namespace Commands

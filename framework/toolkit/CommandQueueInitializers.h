#pragma once
// Initializers that assemble command queues from authored node-command initializers. The
// node-command initializers must have been started before the queue initializer (earlier
// in the same group, or in a group that ran earlier).

#include "framework/initializer/MonoInitializer.h"
#include "framework/toolkit/CommandQueue.h"

#include <stdexcept>
#include <vector>

namespace Commands {

class NodeCommandInitializer : public Initializer::MonoInitializer<std::shared_ptr<INodeCommand>> {
 protected:
  std::shared_ptr<INodeCommand> GetModule() override { return GetNodeCommand(); }
  virtual std::shared_ptr<INodeCommand> GetNodeCommand() = 0;
};

namespace detail {
// The modules made so far, in order; a slot without a module is an authoring error.
inline std::vector<NodeCommandPtr> Modules(const std::vector<NodeCommandInitializer*>& initializers, const char* owner) {
  std::vector<NodeCommandPtr> out;
  for (std::size_t i = 0; i < initializers.size(); ++i) {
    NodeCommandPtr m = initializers[i] ? initializers[i]->MyModule() : nullptr;
    if (!m)
      throw std::logic_error(std::string(owner) + ": node command " + std::to_string(i) +
                             " has no module yet; start its initializer before this one");
    out.push_back(std::move(m));
  }
  return out;
}
}  // namespace detail

class CommandQueueInitializer : public Initializer::MonoInitializer<std::shared_ptr<ICommandQueue>> {
 public:
  std::vector<NodeCommandInitializer*> _nodeCommandInitializers;  // authored

 protected:
  std::shared_ptr<ICommandQueue> GetModule() override {
    return std::make_shared<CommandQueue>(detail::Modules(_nodeCommandInitializers, "CommandQueueInitializer"));
  }
};

class LoopingQueueInitializer : public Initializer::MonoInitializer<std::shared_ptr<ICommandQueue>> {
 public:
  std::vector<NodeCommandInitializer*> _nodeCommandInitializers;  // authored

 protected:
  std::shared_ptr<ICommandQueue> GetModule() override {
    return std::make_shared<LoopingCommandQueue>(detail::Modules(_nodeCommandInitializers, "LoopingQueueInitializer"));
  }
};

}  // namespace Commands

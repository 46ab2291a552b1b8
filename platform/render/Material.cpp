#include "platform/render/Material.h"

#include <mutex>

namespace engine {

namespace {
std::mutex& RegistryLock() {
    static std::mutex m;
    return m;
}
std::map<std::string, std::shared_ptr<Shader>>& Registry() {
    static std::map<std::string, std::shared_ptr<Shader>> r;
    return r;
}
}  // namespace

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    std::lock_guard lock(RegistryLock());
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}

std::shared_ptr<Shader> Shader::Register(const std::string& name) {
    std::lock_guard lock(RegistryLock());
    auto& slot = Registry()[name];
    if (!slot) slot = std::make_shared<Shader>(name);
    return slot;
}

void Shader::Unregister(const std::string& name) {
    std::lock_guard lock(RegistryLock());
    Registry().erase(name);
}

}  // namespace engine

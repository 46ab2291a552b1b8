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

namespace {
std::map<std::string, float>& Globals() {
    static std::map<std::string, float> globals;
    return globals;
}
}  // namespace

void Shader::SetGlobalFloat(const std::string& name, float value) {
    std::lock_guard lock(RegistryLock());
    Globals()[name] = value;
}

float Shader::GetGlobalFloat(const std::string& name) {
    std::lock_guard lock(RegistryLock());
    auto it = Globals().find(name);
    return it == Globals().end() ? 0.0f : it->second;
}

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

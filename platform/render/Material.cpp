/*
 * Keeps two process-wide stores behind static Shader methods: a registry of shaders by name, and
 * global floats and keyword switches. Each store has its own mutex, which every method holds for
 * its whole lookup or change. Both are built on first use, so static initialisers elsewhere can
 * call in.
 */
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
    // Registering a known name returns the existing shader, so all holders of that name share one
    // object.
    if (!slot) slot = std::make_shared<Shader>(name);
    return slot;
}

void Shader::Unregister(const std::string& name) {
    std::lock_guard lock(RegistryLock());
    // Only the registry's reference goes; current holders keep their shader, and a later Register
    // of the name makes a different object.
    Registry().erase(name);
}

namespace {
struct Globals {
    std::mutex lock;
    std::map<std::string, float> floats;
    std::map<std::string, bool> keywords;
};
Globals& TheGlobals() {
    static Globals g;
    return g;
}
}  // namespace

void Shader::SetGlobalFloat(const std::string& name, float value) {
    std::lock_guard lock(TheGlobals().lock);
    TheGlobals().floats[name] = value;
}

float Shader::GetGlobalFloat(const std::string& name) {
    std::lock_guard lock(TheGlobals().lock);
    auto it = TheGlobals().floats.find(name);
    return it == TheGlobals().floats.end() ? 0.0f : it->second;
}

void Shader::EnableKeyword(const std::string& keyword) {
    std::lock_guard lock(TheGlobals().lock);
    TheGlobals().keywords[keyword] = true;
}

void Shader::DisableKeyword(const std::string& keyword) {
    std::lock_guard lock(TheGlobals().lock);
    TheGlobals().keywords[keyword] = false;
}

bool Shader::IsKeywordEnabled(const std::string& keyword) {
    std::lock_guard lock(TheGlobals().lock);
    auto it = TheGlobals().keywords.find(keyword);
    // A keyword that was never set reads the same as a disabled one.
    return it != TheGlobals().keywords.end() && it->second;
}

}  // namespace engine

#include "platform/render/Material.h"

#include <mutex>

#include "platform/Engine.h"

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

namespace engine {

namespace {
struct Globals {
    std::map<std::string, float> floats;
    std::map<std::string, glm::vec4> vectors;
    std::map<std::string, std::shared_ptr<Texture2D>> textures;
    std::set<std::string> keywords;
};
Globals& G() {
    static Globals g;
    static const bool hooked = (Engine::AddResetListener([] { g = Globals{}; }), true);
    (void)hooked;
    return g;
}
template <class M>
auto Lookup(const M& map, const std::string& key, typename M::mapped_type fallback) {
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
}
}  // namespace

void Shader::SetGlobalFloat(const std::string& n, float v) { G().floats[n] = v; }
float Shader::GetGlobalFloat(const std::string& n) { return Lookup(G().floats, n, 0.0f); }
void Shader::SetGlobalVector(const std::string& n, glm::vec4 v) { G().vectors[n] = v; }
glm::vec4 Shader::GetGlobalVector(const std::string& n) { return Lookup(G().vectors, n, glm::vec4(0.0f)); }
void Shader::SetGlobalTexture(const std::string& n, std::shared_ptr<Texture2D> t) { G().textures[n] = std::move(t); }
std::shared_ptr<Texture2D> Shader::GetGlobalTexture(const std::string& n) { return Lookup(G().textures, n, nullptr); }
void Shader::EnableKeyword(const std::string& k) { G().keywords.insert(k); }
void Shader::DisableKeyword(const std::string& k) { G().keywords.erase(k); }
bool Shader::IsKeywordEnabled(const std::string& k) { return G().keywords.count(k) != 0; }
void Shader::ResetGlobals() { G() = Globals{}; }

float Material::GetFloat(const std::string& n) const { return Lookup(floats, n, 0.0f); }
glm::vec4 Material::GetVector(const std::string& n) const { return Lookup(vectors, n, glm::vec4(0.0f)); }
std::shared_ptr<Texture2D> Material::GetTexture(const std::string& n) const { return Lookup(textures, n, nullptr); }
bool Material::HasProperty(const std::string& n) const {
    return (shader && shader->properties.count(n)) || floats.count(n) || vectors.count(n) || textures.count(n) ||
           colors.count(n);
}

}  // namespace engine

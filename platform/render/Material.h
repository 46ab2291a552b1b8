#pragma once
// Shaders are known by name; a material is a shader with its properties. A shader may
// declare the property names it reads; shader globals and keywords are shared by every
// material.

#include "platform/render/Color.h"

#include <glm/vec4.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace engine {

class Texture2D;

class Shader {
public:
    explicit Shader(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    // The property names this shader reads (declared by whoever registers it).
    std::set<std::string> properties;

    // The registered shader of that name, or nullptr.
    static std::shared_ptr<Shader> Find(const std::string& name);
    static std::shared_ptr<Shader> Register(const std::string& name);
    static void Unregister(const std::string& name);

    static void SetGlobalFloat(const std::string& name, float v);
    static float GetGlobalFloat(const std::string& name);
    static void SetGlobalVector(const std::string& name, glm::vec4 v);
    static glm::vec4 GetGlobalVector(const std::string& name);
    static void SetGlobalTexture(const std::string& name, std::shared_ptr<Texture2D> t);
    static std::shared_ptr<Texture2D> GetGlobalTexture(const std::string& name);
    static void EnableKeyword(const std::string& keyword);
    static void DisableKeyword(const std::string& keyword);
    static bool IsKeywordEnabled(const std::string& keyword);
    // Forgets every global and keyword (a new run).
    static void ResetGlobals();

private:
    std::string name_;
};

class Material {
public:
    explicit Material(std::shared_ptr<Shader> shader) : shader(std::move(shader)) {}
    // A copy with its own properties: what a renderer's material instance starts from.
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::shared_ptr<Shader> shader;
    Color color = Color::white();
    std::string name;
    // Hidden from the authoring tool's property view; drawn all the same.
    bool hideInInspector = false;
    std::map<std::string, float> floats;
    std::map<std::string, Color> colors;
    std::map<std::string, glm::vec4> vectors;
    std::map<std::string, std::shared_ptr<Texture2D>> textures;
    std::set<std::string> keywords;

    static constexpr const char* MainTexture = "_MainTex";

    // Selecting a pass for immediate drawing; true when the pass exists.
    bool SetPass(int pass) const { return pass == 0 && shader != nullptr; }

    void SetFloat(const std::string& n, float v) { floats[n] = v; }
    float GetFloat(const std::string& n) const;
    void SetVector(const std::string& n, glm::vec4 v) { vectors[n] = v; }
    glm::vec4 GetVector(const std::string& n) const;
    void SetTexture(const std::string& n, std::shared_ptr<Texture2D> t) { textures[n] = std::move(t); }
    std::shared_ptr<Texture2D> GetTexture(const std::string& n) const;
    std::shared_ptr<Texture2D> mainTexture() const { return GetTexture(MainTexture); }
    void SetMainTexture(std::shared_ptr<Texture2D> t) { SetTexture(MainTexture, std::move(t)); }
    // Declared by the shader, or set on this material.
    bool HasProperty(const std::string& n) const;
    void EnableKeyword(const std::string& k) { keywords.insert(k); }
    void DisableKeyword(const std::string& k) { keywords.erase(k); }
    bool IsKeywordEnabled(const std::string& k) const { return keywords.count(k) != 0; }
};

}  // namespace engine

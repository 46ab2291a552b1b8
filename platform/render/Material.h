#pragma once
// Shaders are known by name; a material is a shader with its properties.

#include "platform/render/Color.h"

#include <glm/vec4.hpp>

#include <map>
#include <memory>
#include <string>

namespace engine {

class Shader {
public:
    explicit Shader(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    // The registered shader of that name, or nullptr.
    static std::shared_ptr<Shader> Find(const std::string& name);
    static std::shared_ptr<Shader> Register(const std::string& name);
    static void Unregister(const std::string& name);

    // Global properties every shader sees: floats by name and switched keywords.
    static void SetGlobalFloat(const std::string& name, float value);
    static float GetGlobalFloat(const std::string& name);  // 0 when never set
    static void EnableKeyword(const std::string& keyword);
    static void DisableKeyword(const std::string& keyword);
    static bool IsKeywordEnabled(const std::string& keyword);

private:
    std::string name_;
};

class Material {
public:
    explicit Material(std::shared_ptr<Shader> shader) : shader(std::move(shader)) {}
    std::shared_ptr<Shader> shader;
    Color color = Color::white();
    std::string name;
    // Hidden from the authoring tool's property view; drawn all the same.
    bool hideInInspector = false;
    std::map<std::string, float> floats;
    std::map<std::string, Color> colors;
    std::map<std::string, glm::vec4> vectors;
    // Selecting a pass for immediate drawing; true when the pass exists.
    bool SetPass(int pass) const { return pass == 0 && shader != nullptr; }
};

}  // namespace engine

#pragma once
// Texture, vector, float and buffer properties by name: what a material (or one draw)
// hands to its shader beyond the material's own colour and floats.

#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace engine {

class Texture2D;
class GraphicsBuffer;

struct MaterialProperties {
    std::map<std::string, std::shared_ptr<Texture2D>> textures;
    std::map<std::string, glm::vec4> vectors;
    std::map<std::string, float> floats;
    std::map<std::string, std::shared_ptr<GraphicsBuffer>> buffers;

    static constexpr const char* MainTexture = "_MainTex";

    std::shared_ptr<Texture2D> mainTexture() const { return GetTexture(MainTexture); }
    void SetTexture(const std::string& name, std::shared_ptr<Texture2D> t) { textures[name] = std::move(t); }
    std::shared_ptr<Texture2D> GetTexture(const std::string& name) const {
        auto it = textures.find(name);
        return it == textures.end() ? nullptr : it->second;
    }
    void SetFloat(const std::string& name, float v) { floats[name] = v; }
    void SetVector(const std::string& name, glm::vec4 v) { vectors[name] = v; }
    glm::vec4 GetVector(const std::string& name) const {
        auto it = vectors.find(name);
        return it == vectors.end() ? glm::vec4(0.0f) : it->second;
    }
    bool isEmpty() const { return textures.empty() && vectors.empty() && floats.empty() && buffers.empty(); }
    void Clear() { *this = MaterialProperties{}; }
    bool HasFloat(const std::string& name) const { return floats.count(name) != 0; }
    float GetFloat(const std::string& name) const {
        auto it = floats.find(name);
        return it == floats.end() ? 0.0f : it->second;
    }
    void SetBuffer(const std::string& name, std::shared_ptr<GraphicsBuffer> b) { buffers[name] = std::move(b); }
    std::shared_ptr<GraphicsBuffer> GetBuffer(const std::string& name) const {
        auto it = buffers.find(name);
        return it == buffers.end() ? nullptr : it->second;
    }
};

// Per-renderer overrides of a material's properties.
using MaterialPropertyBlock = MaterialProperties;

// A material as the instanced draws use it: the shared material and its named properties.
class Material;
struct MaterialBinding {
    std::shared_ptr<Material> material;
    std::shared_ptr<MaterialProperties> properties = std::make_shared<MaterialProperties>();
};

}  // namespace engine

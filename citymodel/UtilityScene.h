#pragma once
// Scene-object and platform helpers of the city package: bounds, children, layers, the
// static flag, the origin lock, render-pipeline queries, an authenticated request and type
// look-up by name; and the scene forms of the mesh builder.

#include "citymodel/Clipping.h"

#include "platform/http/HttpClient.h"
#include "platform/render/Bounds.h"
#include "platform/render/Color.h"

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {
class GameObject;
class Transform;
class Mesh;
class Material;
}  // namespace engine

namespace Metrofab::Utility {

engine::Bounds GetBounds(engine::GameObject* go);
std::optional<std::vector<engine::GameObject*>> GetChildren(engine::GameObject* parent);
void DestroyAllChildren(engine::Transform* transform);
std::optional<std::vector<engine::GameObject*>> FindSceneObjectsWithLayer(int layer);
void LockTransform(engine::Transform* transform);

// Layers are set on the object and its active descendants; with changeDefaultOnly only
// where the layer is still 0.
void SetLayer(engine::Transform* transform, int layer, bool changeDefaultOnly);
void SetStatic(engine::Transform* transform, bool makeStatic);

bool IsBuiltInPipeline();
bool IsHighDefinitionRenderPipeline();
bool IsUniversalRenderPipeline();
std::string GetRenderPipelineName();

// A GET request with HTTP basic authentication when both user name and password are given.
// encoding names the text encoding of the credentials ("utf-8", "ascii", "utf-16",
// "iso-8859-1"); another name throws std::invalid_argument.
engine::http::Request CreateSecureWebRequest(const std::string& url, const std::string& username,
                                             const std::string& password, const std::string& encoding);

// Types are known by name once registered; FindType matches the simple name (after the last
// '.' or "::") in registration order.
void RegisterType(const std::string& fullName, std::type_index type);
std::optional<std::type_index> FindType(const std::string& name);

// A static object (a new child named `name` of parent, or parent's own object when name is
// null) with a mesh filter, a renderer and a mesh collider for the triangulated paths; null
// when there is nothing to triangulate.
engine::GameObject* BuildMesh(const ClipperLib::Paths* shapes, const char* name, engine::Transform* parent,
                              engine::Color color, const std::string& shaderName, float yAxis, bool shadows);
engine::GameObject* BuildMesh(const Clipper2Lib::Paths64& paths, const char* name, engine::Transform* parent,
                              engine::Color color, const std::string& shaderName, float yAxis, bool shadows);
// Builds the mesh and material on first use (kept in the in/out arguments) and draws now.
void DrawMesh(const ClipperLib::Paths* shapes, std::shared_ptr<engine::Mesh>& mesh,
              std::shared_ptr<engine::Material>& material, engine::Color color, float yAxis);

inline constexpr const char* kDefaultShader = "Metrofab/Unlit";

}  // namespace Metrofab::Utility

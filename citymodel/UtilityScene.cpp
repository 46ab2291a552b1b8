/*
 * Works on scene objects, render pipeline checks, web requests, a type registry and the building
 * of mesh objects. Both BuildMesh forms run the same path: a material from NewMaterial, a mesh
 * from TriangulatePaths, then PlaceMesh, which attaches both to an object. DrawMesh draws without
 * creating an object and leaves its mesh and material with the caller. Text for the request header
 * goes through Encode and then Base64. The type registry is the only state kept here, and it is
 * used under its own lock.
 */
#include "citymodel/UtilityScene.h"

#include "citymodel/ObjectFlags.h"
#include "citymodel/UtilityMesh.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Graphics.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <stdexcept>

namespace Metrofab::Utility {

// Starts from the first renderer's bounds rather than from a default value, which could pull an
// unrelated position into the result. A null object, or one without renderers, gives default
// bounds.
engine::Bounds GetBounds(engine::GameObject* go) {
    if (!go) return {};
    const auto renderers = go->GetComponentsInChildren<engine::Renderer>(false);
    if (renderers.empty()) return {};
    engine::Bounds b = renderers.front()->bounds();
    for (size_t i = 1; i < renderers.size(); ++i) b.Encapsulate(renderers[i]->bounds());
    return b;
}

// A null parent gives no value, while a parent without children gives an empty list.
std::optional<std::vector<engine::GameObject*>> GetChildren(engine::GameObject* parent) {
    if (!parent) return std::nullopt;
    std::vector<engine::GameObject*> out;
    for (engine::Transform* child : parent->transform()->children()) out.push_back(child->gameObject());
    return out;
}

void DestroyAllChildren(engine::Transform* transform) {
    if (!transform) return;
    // The list is copied before the loop, so destroying a child cannot disturb the iteration.
    const std::vector<engine::Transform*> children = transform->children();
    for (engine::Transform* child : children) engine::Object::DestroyImmediate(child->gameObject());
}

std::optional<std::vector<engine::GameObject*>> FindSceneObjectsWithLayer(int layer) {
    std::vector<engine::GameObject*> out;
    engine::detail::ForEachGameObject(false, [&](engine::GameObject& go) {
        if (go.layer() == layer) out.push_back(&go);
        return true;
    });
    // No match is reported as no value, never as an empty list, so callers must test the optional
    // before using it.
    if (out.empty()) return std::nullopt;
    return out;
}

// The engine stand-in keeps no changed flag on transforms: a transform has changed exactly
// when it is away from the origin pose, which is all this lock needs to know.
void LockTransform(engine::Transform* transform) {
    if (!transform) return;
    const bool atOrigin = transform->position() == glm::vec3(0.0f) &&
                          transform->rotation() == glm::quat(1.0f, 0.0f, 0.0f, 0.0f) &&
                          transform->localScale() == glm::vec3(1.0f);
    // A transform already at the origin pose is left alone, so none of the setters run for it.
    if (atOrigin) return;
    transform->SetPosition(glm::vec3(0.0f));
    transform->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    transform->SetLocalScale(glm::vec3(1.0f));
}

void SetLayer(engine::Transform* transform, int layer, bool changeDefaultOnly) {
    if (!transform) return;
    engine::GameObject* root = transform->gameObject();
    // The given object takes the new layer in any case. changeDefaultOnly only protects objects
    // below it whose layer is not 0.
    root->SetLayer(layer);
    root->ForEachInHierarchy(false, [&](engine::GameObject& go) {
        if (!changeDefaultOnly || go.layer() == 0) go.SetLayer(layer);
        return true;
    });
}

void SetStatic(engine::Transform* transform, bool makeStatic) {
    if (!transform) return;
    // The objects are gathered first and flagged afterwards, so the flag table is not touched
    // during the walk.
    std::vector<engine::GameObject*> objects;
    transform->gameObject()->ForEachInHierarchy(false, [&](engine::GameObject& go) {
        objects.push_back(&go);
        return true;
    });
    for (engine::GameObject* go : objects) ObjectFlags::Of(*go).isStatic = makeStatic;
}

namespace {
bool IsHighDefinition(const engine::RenderPipelineAsset& a) {
    return a.typeFullName.find("HighDefinition") != std::string::npos;
}
}  // namespace

bool IsBuiltInPipeline() { return engine::GraphicsSettings::currentRenderPipeline() == nullptr; }
bool IsHighDefinitionRenderPipeline() {
    const auto p = engine::GraphicsSettings::currentRenderPipeline();
    return p && IsHighDefinition(*p);
}
// Any active pipeline whose type name lacks the high definition mark counts as universal, custom
// ones included. With no pipeline set, only IsBuiltInPipeline is true.
bool IsUniversalRenderPipeline() {
    const auto p = engine::GraphicsSettings::currentRenderPipeline();
    return p && !IsHighDefinition(*p);
}
// Reads the default pipeline, while the three tests above read the current one, so the name and
// the tests can refer to different assets. Without a default the name is empty.
std::string GetRenderPipelineName() {
    const auto& p = engine::GraphicsSettings::defaultRenderPipeline();
    return p ? p->name : std::string();
}

namespace {

// Code points of UTF-8 text; a malformed sequence gives U+FFFD.
std::vector<char32_t> DecodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The leading bits give the length: 110 starts two bytes, 1110 three and 11110 four. A
        // length of 0 marks a byte that cannot start a sequence, such as a stray continuation
        // byte.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((d >> 6) != 2) ok = false;
            // Each following byte adds six bits: C3 A9 starts with 3 and becomes 3 * 64 + 0x29 =
            // 0xE9.
            cp = (cp << 6) | (d & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only one byte is skipped after an error, so a valid character right behind it is
            // still read.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

// Turns UTF-8 text into the bytes of the named encoding; upper and lower case in the name do not
// matter. UTF-8 passes through unchecked. Characters the single-byte encodings cannot hold become
// a question mark, and an unknown name throws.
std::string Encode(const std::string& text, const std::string& encodingName) {
    std::string name;
    for (char c : encodingName) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "utf-8" || name == "utf8") return text;
    const auto cps = DecodeUtf8(text);
    std::string out;
    if (name == "ascii" || name == "us-ascii") {
        for (char32_t cp : cps) out += cp < 0x80 ? static_cast<char>(cp) : '?';
    } else if (name == "iso-8859-1" || name == "latin1") {
        for (char32_t cp : cps) out += cp < 0x100 ? static_cast<char>(cp) : '?';
    } else if (name == "utf-16" || name == "utf-16le" || name == "unicode") {
        // Writes the low byte first, and no byte order mark is put in front.
        auto unit = [&](uint16_t u) {
            out += static_cast<char>(u & 0xFF);
            out += static_cast<char>(u >> 8);
        };
        for (char32_t cp : cps) {
            if (cp >= 0x10000) {
                // Code points above 0xFFFF need two units. U+1F600 leaves 0xF600, whose upper ten
                // bits give D83D and whose lower ten give DE00.
                cp -= 0x10000;
                unit(static_cast<uint16_t>(0xD800 + (cp >> 10)));
                unit(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
            } else {
                unit(static_cast<uint16_t>(cp));
            }
        }
    } else {
        throw std::invalid_argument("Utility::CreateSecureWebRequest - unknown text encoding \"" + encodingName + "\"");
    }
    return out;
}

std::string Base64(const std::string& bytes) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Each full group of three bytes becomes four characters of six bits; the one or two bytes
    // left over are handled after the loop.
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += t[v >> 18];
        out += t[(v >> 12) & 63];
        out += t[(v >> 6) & 63];
        out += t[v & 63];
    }
    if (i < bytes.size()) {
        // The missing bytes count as zero bits, and padding fills the group to four: one byte
        // gives two characters and two equals signs, so "M" becomes "TQ==".
        uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += t[v >> 18];
        out += t[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? t[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

struct TypeEntry {
    std::string fullName;
    std::type_index type;
};
// The lock and the list are local statics, built at their first use, so types can be registered
// while other sources are still initialising their globals.
std::mutex& TypesLock() {
    static std::mutex m;
    return m;
}
std::vector<TypeEntry>& Types() {
    static std::vector<TypeEntry> t;
    return t;
}

// Cuts after the last dot or double colon, whichever comes later: "A.B::C" gives "C". A name
// without either is returned whole.
std::string SimpleName(const std::string& full) {
    size_t cut = 0;
    const size_t dot = full.rfind('.'), colons = full.rfind("::");
    if (dot != std::string::npos) cut = std::max(cut, dot + 1);
    if (colons != std::string::npos) cut = std::max(cut, colons + 2);
    return full.substr(cut);
}

// An unknown shader name falls back to the default shader, which is registered here if it cannot
// be found, so a wrong name does not stop the build.
std::shared_ptr<engine::Material> NewMaterial(const std::string& shaderName, engine::Color color) {
    auto shader = engine::Shader::Find(shaderName);
    if (!shader) shader = engine::Shader::Find(kDefaultShader);
    if (!shader) shader = engine::Shader::Register(kDefaultShader);  // the package's own shader is always there
    auto material = std::make_shared<engine::Material>(shader);
    material->color = color;
    return material;
}

// With a name, a new object is created and put under the parent if there is one. Without a name,
// the mesh goes onto the parent object itself, so a parent is then required.
engine::GameObject* PlaceMesh(std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material,
                              const char* name, engine::Transform* parent, bool shadows) {
    engine::GameObject* go = nullptr;
    if (name) {
        go = engine::GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent, true);
    } else {
        if (!parent) throw std::invalid_argument("Utility::BuildMesh - no name and no parent to build on");
        go = parent->gameObject();
    }
    ObjectFlags::Of(*go).isStatic = true;
    // Existing components are reused, so building on the same parent again replaces its mesh and
    // material rather than adding a second set.
    auto* filter = go->GetComponent<engine::MeshFilter>();
    if (!filter) filter = go->AddComponent<engine::MeshFilter>();
    filter->sharedMesh = mesh;
    auto* renderer = go->GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->sharedMaterial = std::move(material);
    // Shadows are only ever switched off here. With shadows true, a reused renderer keeps the
    // settings it has.
    if (!shadows) {
        renderer->shadowCastingMode = engine::ShadowCastingMode::Off;
        renderer->receiveShadows = false;
    }
    auto* collider = go->GetComponent<engine::MeshCollider>();
    if (!collider) collider = go->AddComponent<engine::MeshCollider>();
    // The collider shares the mesh with the filter. The pointer is moved only here, after the
    // filter has taken its copy.
    collider->SetSharedMesh(std::move(mesh));
    return go;
}

}  // namespace

engine::http::Request CreateSecureWebRequest(const std::string& url, const std::string& username,
                                             const std::string& password, const std::string& encoding) {
    engine::http::Request request;
    request.method = "GET";
    request.url = url;
    // The header is added only when both name and password are given; otherwise the request goes
    // out without one. The encoding is used only in the first case, so an unknown one throws only
    // then.
    if (!username.empty() && !password.empty())
        request.headers.emplace_back("Authorization", "Basic " + Base64(Encode(username + ":" + password, encoding)));
    return request;
}

// Repeated names are not rejected; FindType returns the entry registered first.
void RegisterType(const std::string& fullName, std::type_index type) {
    std::lock_guard g(TypesLock());
    Types().push_back({fullName, type});
}

// Only the last part of each registered name is compared, so a name passed with its namespace
// finds nothing.
std::optional<std::type_index> FindType(const std::string& name) {
    std::lock_guard g(TypesLock());
    for (const auto& e : Types())
        if (SimpleName(e.fullName) == name) return e.type;
    return std::nullopt;
}

// Returns null for missing or empty shapes and when too few points remain for a mesh. The object
// is created last, so these cases leave nothing behind in the scene.
engine::GameObject* BuildMesh(const ClipperLib::Paths* shapes, const char* name, engine::Transform* parent,
                              engine::Color color, const std::string& shaderName, float yAxis, bool shadows) {
    if (!shapes || shapes->empty()) return nullptr;
    auto material = NewMaterial(shaderName, color);
    auto mesh = TriangulatePaths(*shapes, yAxis, 3);
    if (!mesh) return nullptr;
    return PlaceMesh(std::move(mesh), std::move(material), name, parent, shadows);
}

// The Clipper2 form, with the same order of steps and the same null results.
engine::GameObject* BuildMesh(const Clipper2Lib::Paths64& paths, const char* name, engine::Transform* parent,
                              engine::Color color, const std::string& shaderName, float yAxis, bool shadows) {
    if (paths.empty()) return nullptr;
    auto material = NewMaterial(shaderName, color);
    auto mesh = TriangulatePaths(paths, yAxis, 3);
    if (!mesh) return nullptr;
    return PlaceMesh(std::move(mesh), std::move(material), name, parent, shadows);
}

// The mesh and material belong to the caller and are filled on the first call, then reused. Later
// changes to shapes, colour or yAxis show only after the caller clears them.
void DrawMesh(const ClipperLib::Paths* shapes, std::shared_ptr<engine::Mesh>& mesh,
              std::shared_ptr<engine::Material>& material, engine::Color color, float yAxis) {
    if (!shapes || shapes->empty()) return;
    if (!material) material = NewMaterial(kDefaultShader, color);
    if (!mesh) {
        mesh = TriangulatePaths(*shapes, yAxis, 3);
        // The material made above stays with the caller, and the next call tries the mesh again.
        if (!mesh) return;
    }
    material->SetPass(0);
    // The identity matrix is enough because the vertices already carry their final position and
    // height.
    engine::Graphics::DrawMesh(mesh, glm::mat4(1.0f), material);
}

}  // namespace Metrofab::Utility

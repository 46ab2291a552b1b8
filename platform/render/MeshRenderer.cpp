/*
 * Manages a renderer's material slots and computes world-space boxes. The first slot is the public
 * sharedMaterial and the others sit in more_; material() and materials() replace shared entries
 * with private copies and remember those copies to avoid cloning again. Bounds come from carrying
 * a mesh's local box through a matrix, either for one renderer or accumulated down a hierarchy.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

Bounds TransformBounds(const Bounds& local, const glm::mat4& m) {
    const glm::vec3 c = glm::vec3(m * glm::vec4(local.center, 1.0f));
    glm::vec3 e(0.0f);
    // Absolute values make each world axis collect the full reach of every local axis, so the
    // result encloses the rotated box. Extents (2, 1, 0) turned 90 degrees about z become (1, 2,
    // 0); signed terms could cancel or go negative.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e[i] += std::abs(m[j][i]) * local.extents[j];
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
}

namespace {
std::shared_ptr<Material> Instantiate(const std::shared_ptr<Material>& m) {
    if (!m) return nullptr;
    auto copy = std::make_shared<Material>(*m);
    copy->name = m->name + " (Instance)";
    return copy;
}
}  // namespace

std::shared_ptr<Material> Renderer::material() {
    if (!sharedMaterial) return nullptr;
    // The slot is public, so comparing it with the remembered copy is how a new assignment is
    // noticed.
    if (sharedMaterial != instanceOf0_) {
        instanceOf0_ = Instantiate(sharedMaterial);
        sharedMaterial = instanceOf0_;
    }
    return sharedMaterial;
}

std::vector<std::shared_ptr<Material>> Renderer::sharedMaterials() const {
    std::vector<std::shared_ptr<Material>> out;
    // An empty first slot is still listed when further slots exist, so that positions in the list
    // match slot numbers.
    if (sharedMaterial || !more_.empty()) out.push_back(sharedMaterial);
    out.insert(out.end(), more_.begin(), more_.end());
    return out;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    sharedMaterial = materials.empty() ? nullptr : materials.front();
    more_.assign(materials.empty() ? materials.end() : materials.begin() + 1, materials.end());
    instancesOfMore_.clear();
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    std::vector<std::shared_ptr<Material>> out;
    if (!sharedMaterial && more_.empty()) return out;
    out.push_back(material());
    instancesOfMore_.resize(more_.size());
    for (std::size_t i = 0; i < more_.size(); ++i) {
        // Null slots stay null. A material shared by two slots is copied once for each, so the
        // instances can then differ.
        if (more_[i] && more_[i] != instancesOfMore_[i]) more_[i] = instancesOfMore_[i] = Instantiate(more_[i]);
        out.push_back(more_[i]);
    }
    return out;
}

namespace {
// Walks depth first, passing each object's world matrix to its children so that no parent chain is
// climbed again. An inactive child ends its whole branch; the root is exempt because the caller
// has already checked it.
void Gather(const GameObject& go, const glm::mat4& parentWorld, bool first, Bounds& out, bool& any) {
    if (!first && !go.activeSelf()) return;
    const Transform* t = go.transform();
    glm::mat4 world = parentWorld * glm::translate(glm::mat4(1.0f), t->localPosition()) * glm::mat4_cast(t->localRotation()) *
                      glm::scale(glm::mat4(1.0f), t->localScale());
    const MeshFilter* filter = nullptr;
    bool filterSought = false;
    for (const auto& c : go.components()) {
        auto* r = dynamic_cast<const Renderer*>(c.get());
        if (!r) continue;
        Bounds b;
        if (dynamic_cast<const MeshRenderer*>(r)) {
            // The filter is looked up at most once per object, and only if it has a MeshRenderer.
            if (!filterSought) {
                filter = go.GetComponent<MeshFilter>();
                filterSought = true;
            }
            if (filter && filter->sharedMesh)
                b = TransformBounds(filter->sharedMesh->bounds, world);
            else
                b.center = glm::vec3(world[3]);
        } else {
            b = r->bounds();
        }
        // The first box replaces whatever the caller left in out; merging would stretch the result
        // to include it.
        if (!any) {
            out = b;
            any = true;
        } else {
            out.Encapsulate(b);
        }
    }
    for (int i = 0; i < t->childCount(); ++i) Gather(*t->GetChild(i)->gameObject(), world, false, out, any);
}
}  // namespace

bool RendererBoundsInChildren(const GameObject& root, Bounds& out) {
    bool any = false;
    // When this returns false, out is left untouched.
    if (!root.activeInHierarchy()) return false;
    const Transform* parent = root.transform()->parent();
    Gather(root, parent ? parent->localToWorldMatrix() : glm::mat4(1.0f), true, out, any);
    return any;
}

Bounds MeshRenderer::bounds() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh) {
        Bounds b;
        b.center = transform()->position();
        return b;
    }
    return TransformBounds(filter->sharedMesh->bounds, transform()->localToWorldMatrix());
}

}  // namespace engine

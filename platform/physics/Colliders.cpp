/*
 * Connects collider and rigid body components to the physics world. Components register themselves
 * in the shared ColliderSync, whose Push carries transforms, shapes and layers into the world,
 * while Pull brings simulated poses back to the transforms after a step. ReportTriggers compares
 * the overlaps of this step with those of the last one and sends enter, stay and exit messages.
 * EnsurePhysicsHooks ties these to the engine's frame phases and must have run before a component
 * relies on them, so OnEnable and Awake call it first. The rest builds shapes from scaled
 * component settings and keeps each rigid body alive in the world.
 */
#include "platform/physics/Colliders.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Contacts.h"
#include "platform/render/Mesh.h"

namespace engine {

// The one registry shared by all physics components. It holds Refs, not owning pointers, so
// entries for destroyed objects turn null and have to be checked or pruned.
struct ColliderSync {
    std::vector<Ref<Collider>> colliders;
    std::vector<Ref<Rigidbody>> bodies;
    bool hooked = false;

    static ColliderSync& Get() {
        static ColliderSync s;
        return s;
    }

    // Pushes moved or re-layered colliders into the world.
    void Push() {
        auto& w = Physics::World();
        std::erase_if(colliders, [](const Ref<Collider>& r) { return !r; });
        for (auto& ref : colliders) {
            Collider* c = ref.Get();
            // A disabled collider stays listed with id 0 and is passed over until it is enabled
            // again.
            if (!c->id_ || !w.HasCollider(c->id_)) continue;
            Transform* t = c->transform();
            glm::vec3 p = t->position();
            glm::quat q = t->rotation();
            // Compared with what was last pushed, so colliders that stand still cost no world
            // update.
            if (p != c->syncedPosition_ || q != c->syncedRotation_) {
                w.SetColliderPose(c->id_, p, q);
                c->syncedPosition_ = p;
                c->syncedRotation_ = q;
            }
            // Only resizable colliders have their shape rebuilt and compared at each sync, which
            // catches scale changes and direct edits of fields such as radius.
            if (c->Resizable()) {
                ShapeDesc now = c->BuildShape();
                const ShapeDesc& was = c->syncedShape_;
                if (now.halfExtents != was.halfExtents || now.radius != was.radius || now.height != was.height ||
                    now.center != was.center) {
                    try {
                        w.SetColliderShape(c->id_, now);
                        c->syncedShape_ = now;
                    } catch (const PhysicsError& e) {
                        Debug::LogError(std::string(e.what()) + " (" + c->gameObject()->name() + ")");
                        c->syncedShape_ = now;  // reported once; the old shape stays
                    }
                }
            }
            int layer = c->gameObject()->layer();
            if (layer != c->syncedLayer_) {
                w.SetColliderLayer(c->id_, layer);
                c->syncedLayer_ = layer;
            }
        }
        std::erase_if(bodies, [](const Ref<Rigidbody>& r) { return !r; });
        for (auto& ref : bodies) {
            Rigidbody* b = ref.Get();
            if (!b->body_ || !w.HasRigidBody(b->body_)) continue;
            // Bodies have no stored layer to compare with, so layer and active state are written
            // on every push.
            w.SetColliderLayer(w.BodyCollider(b->body_), b->gameObject()->layer());
            // The body of an inactive object stays in the world but is not simulated, and resumes
            // when the object is active again.
            SetBodySimulated(b->body_, b->gameObject()->activeInHierarchy());
        }
    }

    // Trigger contacts: every collider of an object that moves by itself (a character
    // controller or a rigid body) against what it overlaps, where one of the two is a trigger.
    // An object hears one enter and one exit per other collider, however many of its own
    // colliders touch it (the controller's capsule and a sensor box, say).
    using ContactKey = std::pair<const void*, const void*>;  // (receiving object, other collider)
    // Kept from one step to the next, during which either side may be destroyed, hence the Refs.
    struct Contact {
        Ref<Collider> self, other;
    };
    std::map<ContactKey, Contact> contacts;

    static bool Moves(const Collider& c) {
        GameObject* go = c.gameObject();
        return go->GetComponent<CharacterController>() || go->GetComponent<Rigidbody>();
    }

    // kind is 0 for enter, 1 for stay and anything else for exit. Receivers are collected up front
    // because a handler may change the component list, and both colliders are checked again before
    // each call because a handler may destroy them.
    static void Send(const Contact& contact, int kind) {
        Collider* self = contact.self.Get();
        if (!self || !contact.other.Get()) return;
        std::vector<Ref<Component>> targets;
        for (const auto& comp : self->gameObject()->components())
            if (dynamic_cast<PhysicsMessages*>(comp.get())) targets.emplace_back(comp.get());
        for (auto& r : targets) {
            Component* comp = r.Get();
            Collider* o = contact.other.Get();
            if (!o || !contact.self.Get()) return;
            if (!comp) continue;
            auto* b = dynamic_cast<Behaviour*>(comp);
            if (b && !b->isActiveAndEnabled()) continue;
            auto* m = dynamic_cast<PhysicsMessages*>(comp);
            if (kind == 0) m->OnTriggerEnter(*o);
            else if (kind == 1) m->OnTriggerStay(*o);
            else m->OnTriggerExit(*o);
        }
    }

    void ReportTriggers() {
        auto& w = Physics::World();
        std::map<ContactKey, Contact> now;
        auto add = [&](Collider* self, Collider* other) {
            Ref<GameObject> receiver(self->gameObject());
            Ref<Collider> o(other);
            // The key names the receiving object, not its collider, so a second collider of the
            // same object touching the same thing finds the key taken and adds no second message.
            ContactKey key{receiver.Block().get(), o.Block().get()};
            if (!now.count(key)) now[key] = Contact{Ref<Collider>(self), o};
        };
        // Works on a copy, so a change to the registered list cannot disturb the loop.
        std::vector<Ref<Collider>> live(colliders.begin(), colliders.end());
        for (auto& ref : live) {
            Collider* c = ref.Get();
            if (!c || !c->id_ || !w.HasCollider(c->id_) || !Moves(*c)) continue;
            for (ColliderId id : w.Overlapping(c->id_)) {
                if (w.GetColliderOwner(id) == nullptr || w.GetColliderBody(id)) continue;  // bodies carry no collider component
                auto* other = static_cast<Collider*>(w.GetColliderOwner(id));
                // Colliders of one object overlap by design and are not contacts.
                if (other->gameObject() == c->gameObject()) continue;
                if (!c->isTrigger() && !other->isTrigger()) continue;
                add(c, other);
                // The other side hears about it too, even if it does not move. When both move, the
                // pair is found from both ends and add keeps one entry for each direction.
                add(other, c);
            }
        }
        std::vector<std::pair<Contact, int>> messages;
        // If the last step had A and this one has A and B, A gets stay and B gets enter; had A
        // gone, it would get exit.
        for (auto& [key, contact] : now) messages.push_back({contact, contacts.count(key) ? 1 : 0});
        // No exit is sent when either side no longer exists.
        for (auto& [key, contact] : contacts)
            if (!now.count(key) && contact.self && contact.other) messages.push_back({contact, 2});
        // Stored before any message goes out, so the record is complete whatever the handlers do;
        // messages holds its own copies.
        contacts = std::move(now);
        for (auto& [contact, kind] : messages) Send(contact, kind);
    }

    // Rigid bodies move their objects.
    void Pull() {
        auto& w = Physics::World();
        for (auto& ref : bodies) {
            Rigidbody* b = ref.Get();
            // The list is not pruned here, so a body destroyed by a handler during the step shows
            // up as null.
            if (!b || !b->body_ || !w.HasRigidBody(b->body_)) continue;
            b->transform()->SetPosition(w.GetBodyPosition(b->body_));
            b->transform()->SetRotation(w.GetBodyRotation(b->body_));
        }
    }
};

namespace {
void InstallPhysicsHooks() {
    Physics::World().syncHook = [] { ColliderSync::Get().Push(); };
    // Triggers are reported before collision contacts at each step.
    Physics::World().stepHook = [] {
        ColliderSync::Get().ReportTriggers();
        ReportCollisionContacts();
    };
    // Both frame hooks are installed and each checks the mode when it runs, so changing the mode
    // needs no reinstalling and the two do not both step under one mode.
    Engine::AddFrameHook(FramePhase::FixedStep, [] {
        if (Physics::GetSimulationMode() != SimulationMode::FixedUpdate) return;
        Physics::OnFixedStep(Time::fixedDeltaTime());
        // Must follow the step, so that transforms show its result.
        ColliderSync::Get().Pull();
    });
    Engine::AddFrameHook(FramePhase::Update, [] {
        if (Physics::GetSimulationMode() != SimulationMode::Update) return;
        Physics::OnFrame(Time::deltaTime());
        ColliderSync::Get().Pull();
    }, -1000);
}
}  // namespace

void EnsurePhysicsHooks() {
    auto& s = ColliderSync::Get();
    if (s.hooked) return;
    // Stays true after a reset; the listener below reinstalls the hooks directly.
    s.hooked = true;
    InstallPhysicsHooks();
    // A reset drops every object, hook and body: start from an empty world with fresh hooks.
    Engine::AddResetListener([] {
        auto& st = ColliderSync::Get();
        st.colliders.clear();
        st.bodies.clear();
        st.contacts.clear();
        Physics::ResetWorld();
        InstallPhysicsHooks();
    });
}

// ---- Collider ----

void Collider::OnEnable() {
    EnsurePhysicsHooks();
    if (!HasShape()) return;
    auto& w = Physics::World();
    Transform* t = transform();
    // Records what the world is about to receive, so the next Push finds nothing to update.
    syncedPosition_ = t->position();
    syncedRotation_ = t->rotation();
    syncedLayer_ = gameObject()->layer();
    try {
        syncedShape_ = BuildShape();
        id_ = w.AddCollider(syncedShape_, syncedPosition_, syncedRotation_, syncedLayer_, this);
    } catch (const PhysicsError& e) {
        // A bad shape is logged, not thrown: the component stays enabled but has no collider in
        // the world, and Rebuild can try again later.
        id_ = 0;
        Debug::LogError(std::string(e.what()) + " (" + gameObject()->name() + ")");
        return;
    }
    // The flag may have been set while the collider was disabled, when there was no world entry to
    // take it.
    w.SetColliderTrigger(id_, trigger_);
    auto& list = ColliderSync::Get().colliders;
    // The entry survives disabling, so the search prevents a duplicate on each new enable.
    if (std::find(list.begin(), list.end(), Ref<Collider>(this)) == list.end()) list.push_back(Ref<Collider>(this));
}

void Collider::OnDisable() {
    if (id_) Physics::World().RemoveCollider(id_);
    id_ = 0;
}

// Removes and adds the collider again, so ids fetched earlier no longer refer to it. With no id,
// an enabled collider gets a fresh attempt, for example a mesh collider that had no mesh at first.
void Collider::Rebuild() {
    if (!id_) {
        if (isActiveAndEnabled()) OnEnable();
        return;
    }
    OnDisable();
    OnEnable();
}

void Collider::SetIsTrigger(bool trigger) {
    trigger_ = trigger;
    if (id_) Physics::World().SetColliderTrigger(id_, trigger);
}

Collider* Collider::FromHit(const RaycastHit& hit) {
    // For a body hit the owner is a Rigidbody, and casting it to Collider would be wrong.
    if (hit.body) return nullptr;
    return static_cast<Collider*>(hit.owner);
}

ShapeDesc BoxCollider::BuildShape() const {
    glm::vec3 scale = transform()->lossyScale();
    // The absolute value keeps extents positive under mirroring: size (2, 1, 1) at scale (-3, 1,
    // 1) gives half extents (3, 0.5, 0.5). The centre keeps the sign, so the offset is mirrored.
    ShapeDesc d = ShapeDesc::Box(glm::abs(size * scale) * 0.5f);
    d.center = center * scale;
    return d;
}

ShapeDesc SphereCollider::BuildShape() const {
    glm::vec3 s = glm::abs(transform()->lossyScale());
    // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 2, 3) becomes
    // 1.5.
    ShapeDesc d = ShapeDesc::Sphere(radius * std::max({s.x, s.y, s.z}));
    d.center = center * transform()->lossyScale();
    return d;
}

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    // While disabled the mesh is only stored; OnEnable builds the shape from it later.
    if (isActiveAndEnabled()) Rebuild();
}

ShapeDesc MeshCollider::BuildShape() const {
    // Ends up as a logged error when raised through OnEnable, which catches PhysicsError.
    if (!mesh_) throw PhysicsError("MeshCollider - no mesh");
    glm::vec3 s = transform()->lossyScale();
    std::vector<glm::vec3> verts;
    verts.reserve(mesh_->vertices.size());
    // The scale is baked into a copy of the vertices, leaving the shared mesh untouched for its
    // other users.
    for (auto& v : mesh_->vertices) verts.push_back(v * s);
    std::vector<std::uint32_t> idx;
    idx.reserve(mesh_->triangles.size());
    for (int i : mesh_->triangles) {
        // Checked before the cast, which would turn -1 into 4294967295.
        if (i < 0) throw PhysicsError("MeshCollider - negative index");
        idx.push_back(std::uint32_t(i));
    }
    return ShapeDesc::TriangleMesh(std::move(verts), std::move(idx));
}

// ---- Rigidbody ----

void Rigidbody::Awake() {
    EnsurePhysicsHooks();
    EnsureBody();
}

// Creates the body if there is none or if the world no longer has it, as after a reset, and then
// reapplies the remembered settings. It is const because the getters call it too, so even reading
// a velocity can create the body.
void Rigidbody::EnsureBody() const {
    auto* self = const_cast<Rigidbody*>(this);
    auto& w = Physics::World();
    if (body_ && w.HasRigidBody(body_)) return;
    self->body_ = w.AddRigidBody(shape, mass, transform()->position(), transform()->rotation(),
                                 gameObject()->layer(), self);
    if (kinematic_) w.SetKinematic(body_, true);
    w.SetSleepThreshold(body_, sleepThreshold_);
    // Restores the last velocity that was set, not the one the body had reached in simulation.
    w.SetVelocity(body_, velocity_);
    w.SetAngularVelocity(body_, angularVelocity_);
    auto& list = ColliderSync::Get().bodies;
    if (std::find(list.begin(), list.end(), Ref<Rigidbody>(self)) == list.end()) list.push_back(Ref<Rigidbody>(self));
}

void Rigidbody::OnDestroy() {
    if (body_) Physics::World().RemoveRigidBody(body_);
    body_ = 0;
}

glm::vec3 Rigidbody::position() const {
    EnsureBody();
    return Physics::World().GetBodyPosition(body_);
}
// Moves only the body; the transform follows at the next Pull.
void Rigidbody::SetPosition(glm::vec3 p) {
    EnsureBody();
    Physics::World().SetBodyPosition(body_, p);
}
// Asks the world, since velocity_ holds only the last value set and not the effect of forces or
// contacts.
glm::vec3 Rigidbody::velocity() const {
    EnsureBody();
    return Physics::World().GetVelocity(body_);
}
void Rigidbody::SetVelocity(glm::vec3 v) {
    EnsureBody();
    velocity_ = v;
    Physics::World().SetVelocity(body_, v);
}
glm::vec3 Rigidbody::angularVelocity() const {
    EnsureBody();
    return Physics::World().GetAngularVelocity(body_);
}
void Rigidbody::SetAngularVelocity(glm::vec3 w) {
    EnsureBody();
    angularVelocity_ = w;
    Physics::World().SetAngularVelocity(body_, w);
}
bool Rigidbody::isKinematic() const { return kinematic_; }
void Rigidbody::SetIsKinematic(bool k) {
    EnsureBody();
    kinematic_ = k;
    Physics::World().SetKinematic(body_, k);
}
float Rigidbody::sleepThreshold() const { return sleepThreshold_; }
void Rigidbody::SetSleepThreshold(float t) {
    EnsureBody();
    Physics::World().SetSleepThreshold(body_, t);
    // Stored after the world call, so an exception there leaves the remembered threshold
    // unchanged.
    sleepThreshold_ = t;
}
bool Rigidbody::IsSleeping() const {
    EnsureBody();
    return Physics::World().IsSleeping(body_);
}

Rigidbody* Rigidbody::FromHit(const RaycastHit& hit) {
    // Counterpart of Collider::FromHit: a hit carries a body id exactly when its owner may be cast
    // to Rigidbody.
    if (!hit.body) return nullptr;
    return static_cast<Rigidbody*>(hit.owner);
}

std::vector<Rigidbody*> Rigidbody::All() { return Object::FindObjectsOfType<Rigidbody>(); }

}  // namespace engine

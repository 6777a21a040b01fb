/*
 * Keeps a Bullet world in step with the engine's colliders and rigid bodies, simulates it and
 * answers ray, overlap and character-move queries. Registering a component only records it and
 * marks the bindings dirty; its Bullet object is built by the next sync, which queries and fixed
 * steps run first. Transforms lead and Bullet follows, except for simulated bodies, whose results
 * are written back to their transforms after a step. A fixed step also queues new trigger
 * overlaps, delivered later by AfterFixedStep. Objects in the Bullet world carry a user pointer to
 * their Body, through which filters and hits find the collider.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/log.h"
#include "engine/runtime/runtime.h"

namespace engine {

namespace {

btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
// Bullet takes x, y, z, w, but the engine's constructor takes w first; mixing them up compiles and
// gives wrong rotations.
Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

// The mask goes unsigned first, so a negative mask such as ~(1 << 2) shifts in zeros. That mask
// gives 0 for layer 2 and 1 for layer 3. The layer must be 0 to 31, as larger shifts are
// undefined.
bool LayerInMask(int layer, int mask) {
    return ((static_cast<uint32_t>(mask) >> layer) & 1u) != 0;
}

bool SeesTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}

} // namespace

// One collision object in Bullet's world: a collider, or a rigid body without one.
struct Body {
    // Null only in a body made by BindRigidbodies for a rigid body that has no usable collider;
    // `rb` is set then.
    Collider* collider = nullptr;
    Rigidbody* rb = nullptr;
    bool character = false;
    bool follower = false; // below a rigid body that moves it through its transform
    ShapeDesc desc;
    // The lossy scale built into the shape. The Bullet transform carries no scale, so a new scale
    // means a new shape.
    Vector3 scale{1, 1, 1};
    Vector3 offset{0, 0, 0}; // shape centre from the object's origin, in scaled object axes
    // Copies taken by the last Rebuild; NeedsRebuild compares them with the live components to
    // notice changes.
    bool trigger = false, kinematic = false;
    float mass = 0;
    // Bullet's height field reads these samples through a raw pointer, so they must outlive
    // `shape`. Members are destroyed in reverse order: object, then shape, then heights.
    std::vector<float> heights;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> obj;
    // The object's matrix when it was last posed; an equal matrix lets SyncBody leave the body
    // alone.
    Matrix4 lastMatrix{0.0f};
    bool posed = false;
    bool inWorld = false;

    GameObject* owner() const { return collider ? collider->gameObject() : rb->gameObject(); }
    btRigidBody* body() const { return rb ? static_cast<btRigidBody*>(obj.get()) : nullptr; }
    // Kinematic bodies count as movers here too; two bodies that both lack a mover never produce a
    // trigger entry.
    bool dynamic() const { return rb != nullptr || character || follower; }
    bool simulated() const { return rb && !kinematic && mass > 0; }
};

namespace {

// Who a query may see.
struct Filter {
    int mask = Physics::AllLayers;
    bool triggers = true;
    const btCollisionObject* ignore = nullptr;

    // Enabled state, trigger flag and layer are read live from the collider, so changing them
    // affects queries even before the next rebuild. Bodies without a collider are rejected, which
    // lets callers use the hit's collider unchecked.
    bool Accept(const btCollisionObject* o) const {
        if (o == ignore) return false;
        auto* b = static_cast<const Body*>(o->getUserPointer());
        if (!b || !b->collider || !b->collider->isActiveAndEnabled()) return false;
        if (b->collider->isTrigger && !triggers) return false;
        return LayerInMask(b->collider->gameObject()->layer(), mask);
    }
};

// One of Bullet's ray or sweep result callbacks that skips what the filter rejects.
template <class Base> struct Filtered : Base {
    Filtered(const btVector3& a, const btVector3& b, Filter f) : Base(a, b), filter(f) {}
    // Replaces Bullet's own group and mask test. It runs before the exact shape test, so a
    // rejected object cannot hide one behind it.
    bool needsCollision(btBroadphaseProxy* p) const override {
        return filter.Accept(static_cast<const btCollisionObject*>(p->m_clientObject));
    }
    Filter filter;
};
using ClosestRay = Filtered<btCollisionWorld::ClosestRayResultCallback>;
using AllRays = Filtered<btCollisionWorld::AllHitsRayResultCallback>;
using ClosestSweep = Filtered<btCollisionWorld::ClosestConvexResultCallback>;

// Collects touching objects; `depth` is the deepest penetration push for the probe (object A).
struct Contacts : btCollisionWorld::ContactResultCallback {
    explicit Contacts(Filter f, const btCollisionObject* probe, bool needDynamic = false)
        : filter(f), probe(probe), needDynamic(needDynamic) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        if (!filter.Accept(o)) return false;
        if (needDynamic) {
            // Trigger entries need something that moves on one side (a body or a character).
            auto* other = static_cast<const Body*>(o->getUserPointer());
            auto* self = static_cast<const Body*>(probe->getUserPointer());
            if (!other->dynamic() && !(self && self->dynamic())) return false;
        }
        return true;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet also reports near misses with a positive distance; gaps up to 1e-4 still count as
        // touching.
        if (cp.getDistance() > 1e-4f) return 0;
        const bool probeIsA = a->getCollisionObject() == probe;
        const btCollisionObject* other = probeIsA ? b->getCollisionObject() : a->getCollisionObject();
        hits.insert(other);
        // Contributions add up over contact points: two points 0.02 deep with the same upward
        // normal give a push of 0.04 upwards. Points that merely touch add nothing.
        if (cp.getDistance() < 0) {
            // m_normalWorldOnB points from B towards A.
            btVector3 n = probeIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
            push += n * -cp.getDistance();
            ++pushes;
        }
        return 0;
    }
    Filter filter;
    const btCollisionObject* probe;
    bool needDynamic;
    // A set, because one object can report several contact points. Its order follows addresses and
    // means nothing to callers.
    std::set<const btCollisionObject*> hits;
    btVector3 push{0, 0, 0};
    int pushes = 0;
};

// Broadphase pairs matter only where a simulated body is involved.
struct PairFilter : btOverlapFilterCallback {
    // Dropping the other pairs loses no trigger entries, since those come from contactTest, which
    // does not use the pair cache.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a =
            static_cast<const Body*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* b =
            static_cast<const Body*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        if (!a || !b) return false;
        return a->simulated() || b->simulated();
    }
};

// A ray hit on a collision object, `fraction` of the way along a ray of `length`.
RaycastHit MakeHit(const btVector3& point, const btVector3& normal, btScalar fraction, float length,
                   const btCollisionObject* o) {
    RaycastHit h;
    h.point = FromBt(point);
    h.normal = glm::normalize(FromBt(normal));
    // The fraction runs from 0 to 1 over the ray as cast, so `length` must be the clamped
    // distance: 0.25 of a 40 unit ray is 10.
    h.distance = fraction * length;
    h.collider = static_cast<const Body*>(o->getUserPointer())->collider;
    return h;
}

} // namespace

// Member order matters: the world holds pointers to the dispatcher, broadphase, solver and
// configuration, so it is declared after them and destroyed before them.
struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter pairFilter;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<Body>> bodies;
    std::set<Rigidbody*> rigidbodies;
    std::unordered_map<Rigidbody*, Body*> rbBodies; // rigid bodies without a collider
    // Set whenever a collider or rigid body is added or removed; the next Sync then pairs them
    // again and checks all bodies.
    bool bindingDirty = false;
    uint64_t syncedStamp = ~0ull;
    uint64_t syncedFrame = ~0ull;

    using Pair = std::pair<Collider*, Collider*>;
    // Pairs found overlapping by the last trigger search, lower address first, so that a pair has
    // one form whichever side found it.
    std::set<Pair> touching;
    struct TriggerEvent {
        Ref<Collider> a, b;
    };
    std::vector<TriggerEvent> events;

    Impl() {
        world.setGravity(ToBt(Physics::gravity));
        // Bullet then refreshes bounds only for active objects during a step, which is why Pose
        // updates the bounds of whatever it moves.
        world.setForceUpdateAllAabbs(false);
        world.getPairCache()->setOverlapFilterCallback(&pairFilter);
    }

    // The bodies are declared after the world and so die before it; without this the world would
    // be left holding pointers to freed objects.
    ~Impl() {
        for (auto& b : bodies)
            Unlink(*b);
    }

    void Unlink(Body& b) {
        if (!b.inWorld) return;
        if (b.body())
            world.removeRigidBody(b.body());
        else
            world.removeCollisionObject(b.obj.get());
        b.inWorld = false;
    }

    // Destroys the body, so `b` is dangling afterwards. Forgetting its touching pairs means a
    // collider added again while still overlapping counts as a new entry.
    void Erase(Body* b) {
        Unlink(*b);
        if (b->collider) {
            std::erase_if(touching,
                          [&](const Pair& p) { return p.first == b->collider || p.second == b->collider; });
            b->collider->m_body = nullptr;
        }
        std::erase_if(bodies, [&](auto& p) { return p.get() == b; });
    }

    // Null for a collider that is not registered; a registered one may still have no Bullet object
    // until the next sync.
    Body* BodyOf(const Collider* c) const { return static_cast<Body*>(c->m_body); }

    // Which rigid body moves which collider: the first enabled collider on the body's object.
    void BindRigidbodies() {
        bindingDirty = false;
        std::unordered_map<Body*, Rigidbody*> want;
        for (Rigidbody* rb : rigidbodies) {
            Body* found = nullptr;
            for (auto& comp : rb->gameObject()->components()) {
                auto* c = dynamic_cast<Collider*>(comp.get());
                // Character controllers are passed over, as MoveCharacter moves them rather than
                // the simulation.
                if (c && c->m_body && !dynamic_cast<CharacterController*>(c)) {
                    found = BodyOf(c);
                    break;
                }
            }
            auto own = rbBodies.find(rb);
            if (found) {
                want[found] = rb;
                // The rigid body now has a collider to move, so the stand-alone body made for it
                // earlier goes away. Erase changes `bodies`, which this loop does not iterate.
                if (own != rbBodies.end()) {
                    Erase(own->second);
                    rbBodies.erase(own);
                }
            } else if (own == rbBodies.end()) {
                // Without a collider the rigid body still needs something in Bullet to carry its
                // velocity, gravity and forces.
                auto b = std::make_unique<Body>();
                b->rb = rb;
                rbBodies[rb] = b.get();
                bodies.push_back(std::move(b));
            }
        }
        for (auto& b : bodies) {
            if (!b->collider) continue;
            auto it = want.find(b.get());
            Rigidbody* rb = it == want.end() ? nullptr : it->second;
            if (rb != b->rb) {
                b->rb = rb;
                b->shape.reset(); // rebuilt by the next sync
            }
            // A collider not driven directly but attached to a rigid body, such as a second
            // collider on the object or one on a child.
            b->follower = !rb && b->collider->attachedRigidbody() != nullptr;
        }
    }

    void BuildShape(Body& b) {
        const ShapeDesc& d = b.desc;
        Vector3 s = glm::abs(b.scale);
        // The centre keeps the sign of the scale while sizes use its absolute value. With x scale
        // -2, centre 1 and size 3, the offset is -2 and the half extent 3.
        b.offset = d.center * b.scale;
        switch (d.kind) {
        case ShapeDesc::Kind::Box:
            b.shape = std::make_unique<btBoxShape>(ToBt(glm::max(d.size * s * 0.5f, Vector3(1e-4f))));
            break;
        case ShapeDesc::Kind::Sphere:
            // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 3, 2)
            // becomes 1.5.
            b.shape = std::make_unique<btSphereShape>(std::max(d.radius * std::max({s.x, s.y, s.z}), 1e-4f));
            break;
        case ShapeDesc::Kind::Capsule: {
            int axis = std::clamp(d.direction, 0, 2);
            // The two axes across the capsule: for direction 1 (y) these are z and x. The larger
            // one scales the radius.
            float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            float r = std::max(d.radius * across, 1e-4f);
            // Bullet's capsule height excludes the round caps. Height 2 with radius 0.5 gives 1; a
            // height below twice the radius gives 0, which is a sphere.
            float h = std::max(d.height * s[axis] - 2 * r, 0.0f);
            if (axis == 0)
                b.shape = std::make_unique<btCapsuleShapeX>(r, h);
            else if (axis == 2)
                b.shape = std::make_unique<btCapsuleShapeZ>(r, h);
            else
                b.shape = std::make_unique<btCapsuleShape>(r, h);
            break;
        }
        case ShapeDesc::Kind::HeightField: {
            int res = d.resolution;
            // The product is taken as size_t so a large resolution cannot overflow int. `heights`
            // is tested for null before its size is read.
            const bool good = res >= 2 && d.heights && d.heights->size() == size_t(res) * res;
            if (!good) {
                Log::Errorf("height field of '{}' needs resolution >= 2 and resolution^2 heights; it is flat",
                            b.owner()->name);
                res = 2;
            }
            // Zero filled first, so a bad description leaves a flat 2 x 2 field, as the loop below
            // does not run when `good` is false.
            b.heights.assign(size_t(res) * res, 0.0f);
            // Both limits start at 0, so the bounds always include height 0, even if all samples
            // lie above it.
            float lo = 0, hi = 0;
            for (size_t i = 0; good && i < b.heights.size(); ++i) {
                b.heights[i] = (*d.heights)[i] * d.size.y;
                lo = std::min(lo, b.heights[i]);
                hi = std::max(hi, b.heights[i]);
            }
            // Flat ground would otherwise give bounds of no thickness.
            if (hi - lo < 1e-4f) hi = lo + 1e-4f;
            auto hf = std::make_unique<btHeightfieldTerrainShape>(res, res, b.heights.data(), 1.0f, lo, hi, 1,
                                                                  PHY_FLOAT, false);
            // Bullet's samples lie one unit apart, and n samples span n - 1 cells: size 100 with
            // resolution 5 needs a spacing of 25.
            const float sx = d.size.x / float(res - 1), sz = d.size.z / float(res - 1);
            hf->setLocalScaling(btVector3(sx * s.x, s.y, sz * s.z));
            // Bullet centres the field on its bounds; ours starts at the object's origin.
            b.offset = Vector3(d.size.x * 0.5f * s.x, (lo + hi) * 0.5f * s.y, d.size.z * 0.5f * s.z);
            b.shape = std::move(hf);
            break;
        }
        }
        b.shape->setUserPointer(&b);
    }

    // The order is fixed: leave the world, destroy the object, then replace the shape, because
    // Bullet keeps raw pointers from world to object and from object to shape.
    void Rebuild(Body& b) {
        Unlink(b);
        b.obj.reset();
        if (b.collider) {
            b.desc = b.collider->Describe();
            b.trigger = b.collider->isTrigger;
        } else {
            // A tiny trigger sphere stands in for the missing collider: it gives the body a shape
            // without letting it push anything.
            b.desc = ShapeDesc::Sphere(Vector3(0), 0.01f);
            b.trigger = true;
        }
        b.scale = b.owner()->transform().lossyScale();
        BuildShape(b);
        if (b.rb) {
            b.kinematic = b.rb->isKinematic;
            b.mass = b.rb->mass;
            bool concave = b.desc.kind == ShapeDesc::Kind::HeightField;
            // Bullet treats zero mass as immovable by the solver. `b.mass` keeps the component's
            // own value, since NeedsRebuild compares against that.
            float mass = (b.kinematic || concave || b.mass <= 0) ? 0.0f : b.mass;
            btVector3 inertia(0, 0, 0);
            if (mass > 0) b.shape->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.shape.get(), inertia);
            auto body = std::make_unique<btRigidBody>(info);
            if (mass <= 0)
                body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // A sleeping body would ignore velocities and forces handed over in StepBodies, so
            // these bodies never sleep.
            body->setActivationState(DISABLE_DEACTIVATION);
            if (b.rb->freezeRotation) body->setAngularFactor(0);
            // The new Bullet body starts at rest; this carries the linear velocity over, so
            // changing the mass in flight does not stop the body.
            body->setLinearVelocity(ToBt(b.rb->m_velocity));
            b.obj = std::move(body);
        } else {
            b.obj = std::make_unique<btCollisionObject>();
            b.obj->setCollisionShape(b.shape.get());
            b.obj->setCollisionFlags(b.character ? btCollisionObject::CF_KINEMATIC_OBJECT
                                                 : btCollisionObject::CF_STATIC_OBJECT);
            // Moved only by us; Bullet need not refresh its bounds every step.
            b.obj->forceActivationState(ISLAND_SLEEPING);
        }
        // Contacts are still detected but push nothing. The flag is added to the existing ones
        // because setCollisionFlags replaces the whole set.
        if (b.trigger)
            b.obj->setCollisionFlags(b.obj->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        b.obj->setUserPointer(&b);
        b.posed = false;
        // Posing comes before joining the world so the first broadphase bounds are right; Pose
        // skips its own bounds update while `inWorld` is false.
        Pose(b);
        // All group and mask bits are set, leaving the choice of pairs to PairFilter and of query
        // targets to Filter.
        if (b.body())
            world.addRigidBody(b.body(), -1, -1);
        else
            world.addCollisionObject(b.obj.get(), -1, -1);
        b.inWorld = true;
    }

    void Pose(Body& b) {
        Transform& t = b.owner()->transform();
        Quaternion q = t.rotation();
        // Bullet places shapes by their centre, so the scaled offset is turned with the object and
        // added to its position.
        btTransform x(ToBt(q), ToBt(t.position() + q * b.offset));
        b.obj->setWorldTransform(x);
        // Bullet derives a kinematic body's velocity from the interpolation transform, so both are
        // set together and a jump does not read as fast motion.
        if (btRigidBody* rb = b.body()) rb->setInterpolationWorldTransform(x);
        b.lastMatrix = t.localToWorldMatrix();
        b.posed = true;
        if (b.inWorld) world.updateSingleAabb(b.obj.get());
    }

    // A missing shape covers both a newly added body and one whose rigid body was just changed by
    // BindRigidbodies.
    bool NeedsRebuild(const Body& b) const {
        if (!b.shape) return true;
        if (b.collider) {
            if (b.collider->isTrigger != b.trigger) return true;
            if (!(b.collider->Describe() == b.desc)) return true;
        }
        if (b.rb && (b.rb->isKinematic != b.kinematic || b.rb->mass != b.mass)) return true;
        return false;
    }

    void SyncBody(Body& b) {
        if (NeedsRebuild(b)) {
            Rebuild(b);
            return;
        }
        const Matrix4& m = b.owner()->transform().localToWorldMatrix();
        if (b.posed && m == b.lastMatrix) return;
        // Moving and turning only need a new pose; a changed scale needs a new shape.
        if (b.owner()->transform().lossyScale() != b.scale) {
            Rebuild(b);
            return;
        }
        Pose(b);
    }

    void Sync(bool force) {
        if (bindingDirty) {
            BindRigidbodies();
            force = true;
        }
        const uint64_t stamp = Transform::changeStamp();
        // Repeated queries in one frame cost little while no transform changes. The frame check
        // makes sure that edits to collider or rigid body properties, which need not change the
        // stamp, are picked up in the next frame.
        if (!force && stamp == syncedStamp && Time::frameCount == syncedFrame) return;
        for (auto& b : bodies)
            SyncBody(*b);
        syncedStamp = Transform::changeStamp();
        syncedFrame = Time::frameCount;
    }

    void StepBodies(float dt) {
        bool any = false;
        for (auto& b : bodies) {
            if (!b->rb || !b->rb->isActiveAndEnabled()) continue;
            Rigidbody& r = *b->rb;
            btRigidBody* body = b->body();
            if (!b->simulated()) {
                // Forces given to a kinematic or massless body are dropped, not saved up to burst
                // out once it becomes simulated.
                r.m_force = r.m_torque = r.m_deltaV = Vector3(0);
                continue;
            }
            any = true;
            btVector3 v = body->getLinearVelocity();
            btVector3 w = body->getAngularVelocity();
            // A velocity assigned since the last step replaces Bullet's; otherwise Bullet's own
            // result carries on. Velocity changes in m_deltaV are added on top.
            if (r.m_velocitySet) v = ToBt(r.m_velocity);
            if (r.m_angularSet) w = ToBt(r.m_angularVelocity);
            v += ToBt(r.m_deltaV);
            // Dividing keeps the factor between 0 and 1 for any drag, so strong drag cannot
            // reverse the motion. Drag 1 at a step of 0.02 gives 1 / 1.02, about 0.98.
            v *= 1.0f / (1.0f + std::max(r.drag, 0.0f) * dt);
            w *= 1.0f / (1.0f + std::max(r.angularDrag, 0.0f) * dt);
            body->setLinearVelocity(v);
            body->setAngularVelocity(r.freezeRotation ? btVector3(0, 0, 0) : w);
            body->setAngularFactor(r.freezeRotation ? 0.0f : 1.0f);
            // Set anew for each body on each step, so changes to useGravity or Physics::gravity
            // apply at once.
            body->setGravity(r.useGravity ? ToBt(Physics::gravity) : btVector3(0, 0, 0));
            body->applyCentralForce(ToBt(r.m_force));
            body->applyTorque(ToBt(r.m_torque));
            r.m_force = r.m_torque = r.m_deltaV = Vector3(0);
            r.m_velocitySet = r.m_angularSet = false;
        }
        if (!any) return;
        // Zero substeps makes Bullet advance once by exactly `dt` instead of splitting time into
        // its own fixed steps.
        world.stepSimulation(dt, 0);
        for (auto& b : bodies) {
            if (!b->simulated() || !b->rb->isActiveAndEnabled()) continue;
            btRigidBody* body = b->body();
            const btTransform& x = body->getWorldTransform();
            Quaternion q = FromBt(x.getRotation());
            Transform& t = b->owner()->transform();
            // The reverse of Pose: the turned offset is taken off the shape's centre to get back
            // the object's origin.
            t.SetPositionAndRotation(FromBt(x.getOrigin()) - q * b->offset, q);
            // Recorded so that the next sync does not mistake this write for an outside move and
            // pose the body again.
            b->lastMatrix = t.localToWorldMatrix();
            b->rb->m_velocity = FromBt(body->getLinearVelocity());
            b->rb->m_angularVelocity = FromBt(body->getAngularVelocity());
        }
    }

    void FindTriggerEntries() {
        std::set<Pair> now;
        for (auto& b : bodies) {
            if (!b->collider || !b->trigger || !b->inWorld || !b->collider->isActiveAndEnabled()) continue;
            Filter f;
            // A trigger would otherwise find itself; the filter's defaults let in all layers and
            // other triggers.
            f.ignore = b->obj.get();
            Contacts cb(f, b->obj.get(), true);
            world.contactTest(b->obj.get(), cb);
            for (const btCollisionObject* o : cb.hits) {
                Collider* other = static_cast<const Body*>(o->getUserPointer())->collider;
                Collider* self = b->collider;
                // Two overlapping triggers find each other in turn, and ordering the pair makes
                // that a single entry.
                now.insert(self < other ? Pair(self, other) : Pair(other, self));
            }
        }
        // Only pairs absent from the last search raise an event, so a lasting overlap reports once
        // until the two separate.
        for (const Pair& p : now)
            if (!touching.count(p)) events.push_back({p.first, p.second});
        touching = std::move(now);
    }
};

PhysicsWorld::PhysicsWorld() : m(std::make_unique<Impl>()) {}
// Components can outlive this system, so their pointers back to it are cleared before the bodies
// are freed.
PhysicsWorld::~PhysicsWorld() {
    for (auto& b : m->bodies)
        if (b->collider) b->collider->m_body = nullptr, b->collider->m_physics = nullptr;
    for (Rigidbody* rb : m->rigidbodies)
        rb->m_physics = nullptr;
}

// Creates the system on first use and hands ownership to the world; a null world gives null.
PhysicsWorld* PhysicsWorld::Of(World* world) {
    if (!world) return nullptr;
    if (auto* p = world->GetSystem<PhysicsWorld>()) return p;
    return world->AddSystem(std::make_unique<PhysicsWorld>());
}

// Adding the same collider twice does nothing. The Body has neither shape nor Bullet object until
// the next sync.
void PhysicsWorld::Add(Collider* c) {
    if (c->m_body) return;
    auto b = std::make_unique<Body>();
    b->collider = c;
    b->character = dynamic_cast<CharacterController*>(c) != nullptr;
    c->m_body = b.get();
    c->m_physics = this;
    m->bodies.push_back(std::move(b));
    m->bindingDirty = true;
}

void PhysicsWorld::Remove(Collider* c) {
    if (auto* b = m->BodyOf(c)) m->Erase(b);
    c->m_body = nullptr;
    m->bindingDirty = true;
}

void PhysicsWorld::Add(Rigidbody* rb) {
    m->rigidbodies.insert(rb);
    rb->m_physics = this;
    m->bindingDirty = true;
}

// A collider this rigid body was moving stays registered and is rebuilt by the next sync.
void PhysicsWorld::Remove(Rigidbody* rb) {
    m->rigidbodies.erase(rb);
    if (auto it = m->rbBodies.find(rb); it != m->rbBodies.end()) {
        m->Erase(it->second);
        m->rbBodies.erase(it);
    }
    for (auto& b : m->bodies)
        if (b->rb == rb) b->rb = nullptr, b->shape.reset();
    m->bindingDirty = true;
}

void PhysicsWorld::SyncTransforms(bool force) {
    m->Sync(force);
}

// The forced sync brings in property edits before simulating, and triggers are searched last so
// they see where the step left the bodies.
void PhysicsWorld::FixedStep() {
    m->Sync(true);
    m->StepBodies(Time::fixedDeltaTime);
    m->FindTriggerEntries();
}

void PhysicsWorld::AfterFixedStep() {
    // Entries found during the step go out now, so behaviours never run inside Bullet's step.
    auto events = std::move(m->events);
    // A moved-from vector has unspecified contents, so it is cleared explicitly before reuse.
    m->events.clear();
    auto deliver = [](Collider* to, Collider* other) {
        // The collider's own object hears of it, and so does the rigid body's object above it.
        std::vector<Ref<Component>> comps;
        // Handlers may add or remove components, so the list is copied as Refs first and each is
        // checked again just before its call.
        for (auto& c : to->gameObject()->components())
            comps.emplace_back(c.get());
        if (Rigidbody* rb = to->attachedRigidbody(); rb && rb->gameObject() != to->gameObject())
            for (auto& c : rb->gameObject()->components())
                comps.emplace_back(c.get());
        for (auto& c : comps)
            if (c && c->isActiveAndEnabled()) c->OnTriggerEnter(other);
    };
    for (auto& e : events) {
        if (e.a && e.b) deliver(e.a, e.b);
        // Checked a second time because the first delivery may have destroyed either collider.
        if (e.a && e.b) deliver(e.b, e.a);
    }
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction q) {
    m->Sync(false);
    maxDistance = std::min(maxDistance, Physics::kMaxRayDistance);
    // Written this way round so that NaN fails as well as zero and negative distances. Infinity
    // has already been cut to kMaxRayDistance.
    if (!(maxDistance > 0)) return false;
    btVector3 from = ToBt(ray.origin), to = ToBt(ray.GetPoint(maxDistance));
    ClosestRay cb(from, to, Filter{layerMask, SeesTriggers(q), nullptr});
    m->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    hit = MakeHit(cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction, maxDistance,
                  cb.m_collisionObject);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                                 QueryTriggerInteraction q) {
    m->Sync(false);
    std::vector<RaycastHit> out;
    maxDistance = std::min(maxDistance, Physics::kMaxRayDistance);
    if (!(maxDistance > 0)) return out;
    btVector3 from = ToBt(ray.origin), to = ToBt(ray.GetPoint(maxDistance));
    AllRays cb(from, to, Filter{layerMask, SeesTriggers(q), nullptr});
    m->world.rayTest(from, to, cb);
    for (int i = 0; i < cb.m_collisionObjects.size(); ++i)
        out.push_back(MakeHit(cb.m_hitPointWorld[i], cb.m_hitNormalWorld[i], cb.m_hitFractions[i],
                              maxDistance, cb.m_collisionObjects[i]));
    // Bullet collects hits in the order it visits objects, not by distance.
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
    return out;
}

// Tests this one shape directly, without broadphase or Filter, so layer, trigger flag and query
// settings play no part.
bool PhysicsWorld::RaycastOne(const Collider* c, const Ray& ray, RaycastHit& hit, float maxDistance) {
    m->Sync(false);
    Body* b = m->BodyOf(c);
    if (!b || !b->obj) return false;
    maxDistance = std::min(maxDistance, Physics::kMaxRayDistance);
    btVector3 from = ToBt(ray.origin), to = ToBt(ray.GetPoint(maxDistance));
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), b->obj.get(),
                                    b->shape.get(), b->obj->getWorldTransform(), cb);
    if (!cb.hasHit()) return false;
    hit =
        MakeHit(cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction, maxDistance, b->obj.get());
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                                   QueryTriggerInteraction q) {
    m->Sync(false);
    btSphereShape shape(std::max(radius, 1e-4f));
    // A temporary object that never joins the world; contactTest only needs its shape and
    // transform.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    Contacts cb(Filter{layerMask, SeesTriggers(q), nullptr}, &probe);
    m->world.contactTest(&probe, cb);
    std::vector<Collider*> out;
    for (auto* o : cb.hits)
        out.push_back(static_cast<const Body*>(o->getUserPointer())->collider);
    return out;
}

// Sweeps the capsule along `delta`, slides what is left along each surface hit, then pushes out of
// remaining overlaps. The transform is updated as well as returned. An unregistered controller
// stays where it is.
PhysicsWorld::MoveResult PhysicsWorld::MoveCharacter(CharacterController* cc, const Vector3& delta) {
    m->Sync(false);
    MoveResult r;
    Transform& t = cc->transform();
    Body* self = m->BodyOf(cc);
    r.position = t.position();
    if (!self) return r;
    // Its own shape may have changed since the last sync of the frame.
    m->SyncBody(*self);
    if (!self->obj) return r;
    const btCollisionObject* selfObj = self->obj.get();

    // The synced body already holds the scaled upright capsule and its centre offset.
    auto* shape = static_cast<btConvexShape*>(self->shape.get());
    const Vector3 offset = t.rotation() * self->offset;
    const float skin = std::max(cc->skinWidth, 1e-3f);
    // A surface is walkable if its normal's y reaches this: a 45 degree limit gives about 0.707,
    // and flat ground has 1.
    const float groundCos = std::cos(std::clamp(cc->slopeLimit, 0.0f, 90.0f) * Deg2Rad);
    // Triggers never block a character, and its own object must be left out or each sweep would
    // hit it at once.
    Filter solid{cc->collisionMask, false, selfObj};
    // A move down that lands on walkable ground stays where it landed: standing on a slope
    // does not slide down it.
    const bool settling = glm::length(delta) > 1e-6f && glm::normalize(delta).y < -0.7f;

    Vector3 pos = r.position + offset;
    Vector3 remaining = delta;
    // Each pass deals with one surface; the limit stops endless bouncing in tight corners, and
    // movement still left is dropped.
    for (int i = 0; i < 5; ++i) {
        float len = glm::length(remaining);
        if (len < 1e-6f) break;
        Vector3 dir = remaining / len;
        // Sweep a skin further than asked, so a capsule resting a skin away still feels the surface.
        btVector3 from = ToBt(pos), to = ToBt(pos + dir * (len + skin));
        ClosestSweep cb(from, to, solid);
        m->world.convexSweepTest(shape, btTransform(btQuaternion::getIdentity(), from),
                                 btTransform(btQuaternion::getIdentity(), to), cb, 0);
        if (!cb.hasHit()) {
            pos += remaining;
            break;
        }
        // Stops a skin short of the surface. With len 1, skin 0.08 and a hit at fraction 0.5, it
        // travels 0.54 - 0.08 = 0.46. A start already within a skin gives 0 instead of moving
        // back.
        float travel = std::max(cb.m_closestHitFraction * (len + skin) - skin, 0.0f);
        travel = std::min(travel, len);
        pos += dir * travel;
        Vector3 n = FromBt(cb.m_hitNormalWorld);
        if (glm::length(n) < 1e-6f) break;
        n = glm::normalize(n);
        // With a 45 degree limit, a normal y of 1 is ground, -1 a ceiling and 0 a wall; slopes too
        // steep to walk on also count as sides.
        if (n.y >= groundCos) {
            r.below = true;
            if (settling) break;
        } else if (n.y <= -groundCos)
            r.above = true;
        else
            r.sides = true;
        Vector3 rest = dir * (len - travel);
        // Removes the part heading into the surface: a rest of (0.3, 0, 0.4) against a wall with
        // normal (-1, 0, 0) becomes (0, 0, 0.4).
        rest -= n * glm::dot(rest, n);
        // Never slide back against the asked direction (corners).
        if (glm::dot(rest, delta) <= 0) break;
        remaining = rest;
    }

    // Push out of anything we ended up inside (a mover that started in a wall, or a corner).
    btCollisionObject probe;
    probe.setCollisionShape(shape);
    // Tested afresh after each push, since leaving one surface can press into another; four rounds
    // bound the cost.
    for (int i = 0; i < 4; ++i) {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
        Contacts cb(solid, &probe);
        m->world.contactTest(&probe, cb);
        if (cb.pushes == 0) break;
        Vector3 push = FromBt(cb.push);
        if (glm::length(push) < 1e-5f) break;
        // Being pushed mostly upwards means standing on something, even if no sweep hit the
        // ground.
        if (glm::normalize(push).y >= groundCos) r.below = true;
        pos += push;
    }

    r.position = pos - offset;
    t.SetPosition(r.position);
    // Later queries in the frame then see the character in its new place, and the stored matrix
    // spares the next sync from posing it again.
    m->Pose(*self);
    return r;
}

// World-space box around the shape in its current pose; a default Bounds if the collider has no
// Bullet object.
Bounds PhysicsWorld::BoundsOf(const Collider* c) {
    m->Sync(false);
    Bounds out;
    Body* b = m->BodyOf(c);
    if (!b || !b->obj) return out;
    btVector3 lo, hi;
    b->shape->getAabb(b->obj->getWorldTransform(), lo, hi);
    out.center = FromBt((lo + hi) * 0.5f);
    out.extents = FromBt((hi - lo) * 0.5f);
    return out;
}

// The runtime installs physics before the other engine modules' systems.
STALLORA_SYSTEMS(10, [](Runtime& r) {
    // PhysicsWorld::Of may already have created the system, and a second one would split the
    // colliders between two worlds.
    if (!r.world().GetSystem<PhysicsWorld>()) r.world().AddSystem(std::make_unique<PhysicsWorld>());
});

} // namespace engine

// Collider queries, trigger entries, the character mover and rigid bodies.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/height_field_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Builds small scenes from boxes, spheres and a height field and compares what the physics reports
// with distances worked out by hand. Box and Mover place objects through their transforms;
// queries, bounds and mover results are read straight after a change, while trigger entries and
// rigid body motion are checked only once frames have run. TriggerLog sits on an object and keeps
// the names of the colliders it was told about, so a test can check both the order and the number
// of entries.
class TriggerLog : public Component {
public:
    std::vector<std::string> entered;
    void OnTriggerEnter(Collider* other) override { entered.push_back(other->name()); }
};
STALLORA_REFLECT(TriggerLog) {}

class PhysicsTest : public stallora_test::TestWorld {
protected:
    // The position is the box's centre and the size its full edge lengths, so a size of 2 at z 10
    // puts the near face at z 9.
    BoxCollider* Box(const std::string& name, Vector3 pos, Vector3 size, int layer = 0) {
        GameObject* g = GameObject::Create(name);
        g->SetLayer(layer);
        g->transform().SetPosition(pos);
        auto* b = g->AddComponent<BoxCollider>();
        b->size = size;
        return b;
    }
    // With height 2 the centre stands 1 above the ground, so a mover at y 1 just rests on a floor
    // whose top is at 0.
    CharacterController* Mover(Vector3 pos) {
        GameObject* g = GameObject::Create("mover");
        g->transform().SetPosition(pos);
        auto* cc = g->AddComponent<CharacterController>();
        cc->radius = 0.5f;
        cc->height = 2;
        return cc;
    }
};

TEST_F(PhysicsTest, RaycastHonoursLayerMaskLengthAndTriggers) {
    // Layer 8 is mask bit 1 << 8 = 256. The near face is at 9, so a ray of length 8.5 falls short,
    // and with every layer allowed this box must win over the one behind it.
    BoxCollider* target = Box("target", {0, 0, 10}, {2, 2, 2}, 8);
    Box("ignored", {0, 0, 20}, {2, 2, 2}, 2);
    struct Case {
        int mask;
        float length;
        bool hit;
    } cases[] = {
        {256, 100, true},
        {1, 100, false},
        {Physics::DefaultRaycastLayers, 100, true},
        {256, 8.5f, false},
        {Physics::AllLayers, 100, true},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool got = Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), hit, c.length, c.mask);
        EXPECT_EQ(got, c.hit) << "mask " << c.mask << " length " << c.length;
        if (got) {
            EXPECT_EQ(hit.collider, target);
            EXPECT_NEAR(hit.distance, 9, 1e-3);
            EXPECT_NEAR(hit.point.z, 9, 1e-3);
            EXPECT_NEAR(hit.normal.z, -1, 1e-3);
        }
    }
    // Layer 2 is left out of the default mask but can be asked for.
    target->SetEnabled(false);
    // Shows too that a disabled collider drops out of queries without a frame being run: the
    // target would otherwise be hit at 9.
    EXPECT_FALSE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1)));
    EXPECT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), 100, 1 << 2));
    // Triggers are seen unless the query says otherwise.
    target->SetEnabled(true);
    target->isTrigger = true;
    EXPECT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), 100, 256));
    // Same ray and mask as the line before, so only the trigger setting can turn the hit into a
    // miss.
    EXPECT_FALSE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), 100, 256, QueryTriggerInteraction::Ignore));
}

TEST_F(PhysicsTest, PosesFollowMovedAndScaledObjects) {
    BoxCollider* b = Box("box", {0, 0, 10}, {1, 1, 1});
    RaycastHit hit;
    b->transform().SetPosition({5, 0, 10});
    // No frame runs between the move and this ray, so queries must pick up the new pose
    // themselves.
    EXPECT_FALSE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit));
    ASSERT_TRUE(Physics::Raycast(Vector3(5, 0, 0), Vector3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3);
    // A parent's scale stretches the child's box.
    GameObject* parent = GameObject::Create("parent");
    b->transform().SetParent(&parent->transform());
    parent->transform().SetLocalScale({1, 1, 4});
    ASSERT_TRUE(Physics::Raycast(Vector3(5, 0, 0), Vector3(0, 0, 1), hit));
    EXPECT_NEAR(hit.point.z, 38, 1e-3); // the box centre went to z 40, half depth 2
    EXPECT_NEAR(b->bounds().extents.z, 2, 1e-3);
}

TEST_F(PhysicsTest, HitOnChildColliderReportsThatCollider) {
    GameObject* parent = GameObject::Create("Clickable");
    parent->transform().SetPosition({0, 0, 5});
    GameObject* child = GameObject::Create("hitbox");
    // Passing false keeps the local pose, so the hitbox lands on its parent at z 5.
    child->transform().SetParent(&parent->transform(), false);
    child->SetLayer(8);
    auto* c = child->AddComponent<SphereCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 100, 256));
    EXPECT_EQ(hit.collider, c);
    // The hit names the child's transform; code that wants the clickable object has to go up to
    // the parent itself.
    EXPECT_EQ(hit.transform()->parent()->gameObject(), parent);
    // The radius is never set here, so 5 - 4.5 pins the default at 0.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3);
}

TEST_F(PhysicsTest, LinecastAndRaycastAll) {
    Box("wall", {0, 0, 5}, {10, 10, 1});
    Box("far", {0, 0, 9}, {10, 10, 1});
    EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 10}));
    // The wall's near face is at 5 - 0.5 = 4.5, so a segment ending at 4 stops before it.
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 4}));
    EXPECT_FALSE(Physics::Linecast({20, 0, 0}, {20, 0, 10}));
    auto all = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_EQ(all.size(), 2u);
    // Hits are expected nearest first, here at 4.5 and 8.5.
    EXPECT_EQ(all[0].collider->name(), "wall");
    EXPECT_EQ(all[1].collider->name(), "far");
}

TEST_F(PhysicsTest, PointInsideTurnedAndScaledBox) {
    BoxCollider* gate = Box("gate", {10, 0, 0}, {2, 2, 1});
    gate->transform().SetEulerAngles({0, 90, 0});
    gate->transform().SetLocalScale({2, 1, 1});
    gate->center = {0, 1, 0};
    // Scale applies before the turn: the width 2 * 2 = 4 runs along world z, giving -2 to 2, and
    // the depth 1 along world x, giving 9.5 to 10.5. The raised centre puts y between 0 and 2. The
    // points lie just either side of these limits.
    struct Case {
        Vector3 p;
        bool inside;
    } cases[] = {
        {{10, 1, 0}, true},    {{10, 1, 1.9f}, true},  {{10, 1, 2.1f}, false},
        {{10.4f, 1, 0}, true}, {{10.6f, 1, 0}, false}, {{10, -0.1f, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gate->ContainsPoint(c.p), c.inside) << c.p.x << "," << c.p.y << "," << c.p.z;
}

TEST_F(PhysicsTest, WorldBoundsOfTurnedBoxClampAndMeasure) {
    BoxCollider* area = Box("area", {0, 0, 0}, {2, 2, 4});
    area->transform().SetEulerAngles({0, 90, 0}); // its depth now runs along x
    Bounds b = area->bounds();
    EXPECT_NEAR(b.extents.x, 2, 1e-3);
    EXPECT_NEAR(b.extents.z, 1, 1e-3);
    // Each axis is clamped on its own: x 5 goes to 2, z -5 to -1, and y 0.5 stays because it is
    // already within the box.
    Vector3 c = b.ClosestPoint({5, 0.5f, -5});
    EXPECT_NEAR(c.x, 2, 1e-3);
    EXPECT_NEAR(c.y, 0.5f, 1e-3);
    EXPECT_NEAR(c.z, -1, 1e-3);
    // The result is squared: the point is 5 - 2 = 3 away, so 9.
    EXPECT_NEAR(b.SqrDistance({5, 0, 0}), 9, 1e-3);
    EXPECT_FLOAT_EQ(b.SqrDistance({0.5f, 0, 0}), 0);
    // A disabled collider still knows where it is.
    area->SetEnabled(false);
    EXPECT_NEAR(area->bounds().extents.x, 2, 1e-3);
}

TEST_F(PhysicsTest, TriggerReportsOneEntryPerEntryToBothObjects) {
    BoxCollider* zone = Box("zone", {0, 1, 5}, {4, 2, 1});
    zone->isTrigger = true;
    auto* zoneLog = zone->gameObject()->AddComponent<TriggerLog>();
    Box("rock", {1.6f, 1, 5}, {0.5f, 0.5f, 0.5f}); // static things inside a trigger do not count
    Box("floor", {0, -0.5f, 0}, {50, 1, 50});
    CharacterController* cc = Mover({3, 1, 0});
    auto* moverLog = cc->gameObject()->AddComponent<TriggerLog>();
    // Splits the way into 40 moves with a frame after each. For dz 10 a step is 0.25, less than
    // the zone's depth of 1, so the mover is seen inside instead of jumping across.
    auto pass = [&](float dz) {
        for (int i = 0; i < 40; ++i) {
            cc->Move({0, -0.02f, dz / 40});
            Frames(1);
        }
    };
    cc->transform().SetPosition({0, 1, 0});
    pass(10); // through the zone
    pass(-5); // back into it
    pass(0);  // stands inside: no new entry
    EXPECT_EQ(zoneLog->entered, (std::vector<std::string>{"mover", "mover"}));
    EXPECT_EQ(moverLog->entered, (std::vector<std::string>{"zone", "zone"}));
    // Switching the trigger off and on while inside is a new entry.
    zone->SetEnabled(false);
    Frames(3);
    zone->SetEnabled(true);
    Frames(3);
    EXPECT_EQ(zoneLog->entered.size(), 3u);

    // A collider below a rigid body counts as moving; the body's object hears of it too.
    GameObject* cart = GameObject::Create("cart");
    // Kinematic, so gravity does not pull the cart out of the zone while frames run.
    cart->AddComponent<Rigidbody>()->isKinematic = true;
    auto* cartLog = cart->AddComponent<TriggerLog>();
    GameObject* wheel = GameObject::Create("wheel");
    wheel->transform().SetParent(&cart->transform(), false);
    wheel->AddComponent<SphereCollider>()->radius = 0.3f;
    // Puts the wheel inside the zone but clear of the mover: its edge reaches x -0.7, the mover's
    // -0.5.
    cart->transform().SetPosition({-1, 1, 5});
    Frames(3);
    // The zone is told of the collider that entered, not of the body above it.
    EXPECT_EQ(zoneLog->entered.back(), "wheel");
    EXPECT_EQ(cartLog->entered, (std::vector<std::string>{"zone"}));
}

TEST_F(PhysicsTest, MoverSlidesAlongWallAndStandsOnGround) {
    Box("floor", {0, -0.5f, 0}, {50, 1, 50});
    Box("wall", {2, 1, 0}, {1, 4, 50});
    CharacterController* cc = Mover({0, 1.0f, 0});
    for (int i = 0; i < 30; ++i) {
        // The small downward part presses the mover onto the floor on each move, so the last one
        // still touches both ground and wall.
        cc->Move({0.2f, -0.02f, 0.2f});
        Frames(1);
    }
    Vector3 p = cc->transform().position();
    EXPECT_NEAR(p.x, 1.0f, 0.05f); // wall face at 1.5 minus the radius
    EXPECT_NEAR(p.z, 6.0f, 0.1f);  // kept all of its motion along the wall
    EXPECT_NEAR(p.y, 1.0f, 0.05f); // resting on the floor
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_TRUE(cc->collisionFlags() & CollisionSides);
    // Grounding follows the latest move, so rising clears it with no frame in between.
    cc->Move({0, 0.5f, 0});
    EXPECT_FALSE(cc->isGrounded());
}

TEST_F(PhysicsTest, MoverNeverLeavesEnclosingBox) {
    Box("floor", {0, -0.5f, 0}, {12, 1, 12});
    Box("ceiling", {0, 4.5f, 0}, {12, 1, 12});
    Box("north", {0, 2, 5.5f}, {12, 6, 1});
    Box("south", {0, 2, -5.5f}, {12, 6, 1});
    Box("east", {5.5f, 2, 0}, {1, 6, 12});
    Box("west", {-5.5f, 2, 0}, {1, 6, 12});
    CharacterController* cc = Mover({0, 1.5f, 0});
    // A fixed seed lets a failing step be repeated.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-6, 6);
    for (int i = 0; i < 300; ++i) {
        // A move can be up to 6 long on x or z, far more than the walls' thickness of 1, so
        // checking only the end point would let the mover through.
        cc->Move({d(rng), d(rng) * 0.5f, d(rng)});
        Vector3 p = cc->transform().position();
        // The inner faces are at 5 on x and z and at 0 and 4 on y. Taking off the radius 0.5 and
        // the half height 1 leaves 4.5 and 1 to 3 for the centre, plus 0.01 of tolerance.
        ASSERT_TRUE(std::abs(p.x) <= 4.51f && std::abs(p.z) <= 4.51f && p.y >= 0.99f && p.y <= 3.01f)
            << "step " << i << " at " << p.x << "," << p.y << "," << p.z;
    }
}

TEST_F(PhysicsTest, RigidbodyForcesDragAndGravity) {
    GameObject* g = GameObject::Create("ball");
    g->AddComponent<SphereCollider>();
    auto* rb = g->AddComponent<Rigidbody>();
    rb->mass = 2;
    rb->useGravity = false;
    rb->AddForce({10, 0, 0});
    Frames(2); // one fixed step of 0.02 s
    EXPECT_NEAR(rb->velocity().x, 10 / 2.0f * 0.02f, 1e-3);
    rb->drag = 5;
    float v0 = rb->velocity().x;
    Frames(6);
    // Six frames are about 0.1 s, so drag 5 leaves roughly e^-0.5, or 0.61, of the speed. A force
    // that kept acting after its step would raise it instead.
    EXPECT_LT(rb->velocity().x, v0 * 0.7f);
    EXPECT_GT(g->transform().position().x, 0);

    // With gravity it falls onto a floor and stays on it.
    Box("floor", {0, -0.5f, 0}, {50, 1, 50});
    rb->drag = 0;
    rb->useGravity = true;
    g->transform().SetPosition({0, 3, 0});
    // Clears the sideways speed left from the first part, so the ball drops straight down.
    rb->SetVelocity({0, 0, 0});
    Seconds(2);
    EXPECT_NEAR(g->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, HeightFieldGround) {
    GameObject* g = GameObject::Create("terrain");
    // The field extends from its object's corner, so -10 brings the middle sample to the world
    // origin.
    g->transform().SetPosition({-10, 0, -10});
    auto* hf = g->AddComponent<HeightFieldCollider>();
    hf->size = {20, 4, 20};
    hf->resolution = 3;
    // Resolution 3 needs 3 * 3 values, spaced 10 apart; each is a fraction of the size's y, so 1
    // becomes 4.
    hf->heights = {0, 0, 0, 0, 1, 0, 0, 0, 0}; // a peak of 4 in the middle
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 50, 0), Vector3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 4, 1e-2);
    ASSERT_TRUE(Physics::Raycast(Vector3(-5, 50, 0), Vector3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, hf->SampleHeight({-5, 0, 0}), 0.05f);
    // Halfway between a sample of 0 and the peak of 4, on the line joining them, so the way a cell
    // is split into triangles does not matter.
    EXPECT_NEAR(hit.point.y, 2, 0.05f);
}

// A ramp of the given slope that rises along +x from x = 0 to 40, on a floor.
void Ramp(PhysicsTest&, float degrees) {
    GameObject* g = GameObject::Create("ramp");
    auto* hf = g->AddComponent<HeightFieldCollider>();
    g->transform().SetPosition({0, 0, -20});
    hf->size = {40, 40 * std::tan(degrees * Deg2Rad), 40};
    hf->resolution = 2;
    hf->heights = {0, 1, 0, 1};
}

// Walking a step over the ground keeps the feet on it up and down any walkable slope, at a walk
// and a gallop, at 30 and at 144 frames a second; a plain move with a small push down floats
// off the slope going down.
TEST_F(PhysicsTest, MoverStaysOnTheGroundUpAndDownSlopes) {
    struct Case { float slope, speed, fps; };
    for (Case c : {Case{15, 8, 60}, Case{30, 8.5f, 30}, Case{30, 1.6f, 144}, Case{40, 8.5f, 144}, Case{40, 5.5f, 30}}) {
        SCOPED_TRACE(testing::Message() << c.slope << " deg, " << c.speed << " m/s, " << c.fps << " fps");
        Box("floor", {0, -0.5f, 0}, {200, 1, 200});
        Ramp(*this, c.slope);
        const float tanS = std::tan(c.slope * Deg2Rad);
        CharacterController* cc = Mover({1, 1 + 1 * tanS + 0.02f, 0});
        const float dt = 1 / c.fps;
        float worst = 0;
        for (float dir : {1.0f, -1.0f}) {
            for (int i = 0; i < int(4 / dt); ++i) {
                cc->MoveOnGround({dir * c.speed * dt, 0, 0}, dt);
                Vector3 p = cc->transform().position();
                if (p.x < 0.5f || p.x > 39) break;
                const float ground = std::max(0.0f, p.x * tanS);
                worst = std::max(worst, std::abs((p.y - 1 - cc->groundGap()) - ground));
            }
        }
        EXPECT_LT(worst, 0.06f);
        EXPECT_TRUE(cc->isGrounded());
        world().DestroyImmediate(cc->gameObject());
        world().DestroyImmediate(GameObject::Find("ramp"));
        world().DestroyImmediate(GameObject::Find("floor"));
    }
    // The old way: moving down the slope with a push of 0.02 leaves the ground.
    Box("floor", {0, -0.5f, 0}, {200, 1, 200});
    Ramp(*this, 15);
    CharacterController* cc = Mover({30, 1 + 30 * std::tan(15 * Deg2Rad) + 0.02f, 0});
    for (int i = 0; i < 60; ++i) cc->Move({-8.0f / 60, -0.02f, 0});
    Vector3 p = cc->transform().position();
    EXPECT_GT(p.y - 1 - p.x * std::tan(15 * Deg2Rad), 0.5f) << "the push down alone floats";
}

// Standing on a slope the mover does not slide down it; over an edge it falls with gravity.
TEST_F(PhysicsTest, MoverHoldsOnSlopesAndFallsOffEdges) {
    Box("floor", {0, -0.5f, 0}, {200, 1, 200});
    Ramp(*this, 30);
    CharacterController* cc = Mover({10, 1 + 10 * std::tan(30 * Deg2Rad) + 0.01f, 0});
    for (int i = 0; i < 60; ++i) cc->MoveOnGround({0, 0, 0}, 1 / 60.0f);
    EXPECT_NEAR(cc->transform().position().x, 10, 0.05f);
    Box("shelf", {-50, 4.5f, 0}, {20, 1, 20});
    cc->transform().SetPosition({-50, 6, 0});
    cc->MoveOnGround({0.1f, 0, 0}, 1 / 60.0f);
    EXPECT_TRUE(cc->isGrounded());
    // Off the shelf's edge at x = -40: down to the floor within a second, not at once.
    cc->transform().SetPosition({-40.3f, 6, 0});
    cc->MoveOnGround({0.5f, 0, 0}, 1 / 60.0f);
    EXPECT_GT(cc->transform().position().y, 5.5f);
    for (int i = 0; i < 60; ++i) cc->MoveOnGround({0.05f, 0, 0}, 1 / 60.0f);
    EXPECT_NEAR(cc->transform().position().y, 1, 0.05f);
}

// The layer mask: colliders on a left-out layer do not stop the mover; the rest still do.
TEST_F(PhysicsTest, MoverPassesLayersLeftOutOfItsMask) {
    Box("floor", {0, -0.5f, 0}, {200, 1, 200});
    Box("pole", {3, 0.8f, 0}, {0.2f, 0.2f, 4}, 12);
    Box("wall", {8, 2, 0}, {0.4f, 4, 4});
    CharacterController* cc = Mover({0, 1.0f, 0});
    for (int i = 0; i < 30; ++i) cc->MoveOnGround({0.2f, 0, 0}, 1 / 60.0f);
    EXPECT_NEAR(cc->transform().position().x, 2.4f, 0.05f) << "stopped at the pole";
    cc->collisionMask = ~(1 << 12);
    for (int i = 0; i < 60; ++i) cc->MoveOnGround({0.2f, 0, 0}, 1 / 60.0f);
    EXPECT_NEAR(cc->transform().position().x, 7.3f, 0.05f) << "through the pole, stopped at the wall";
}

} // namespace

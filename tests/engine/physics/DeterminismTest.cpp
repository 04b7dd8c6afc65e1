/*
 * Checks that the simulation is repeatable: the same seed must give the same poses, bit for bit,
 * and the same callbacks in the same order. Run builds a scene from a seed, steps it and returns
 * everything as one text, so that comparing two runs is comparing two strings.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "PhysicsFixture.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

namespace engine::testing {
namespace {

// Walks its controller forward each physics step, with gravity.
class Strider final : public Component {
public:
    void FixedUpdate() override {
        // The fall speed is constant, not accumulated; it just keeps the walker on the floor.
        GetComponent<CharacterController>()->Move(Vector3{0.5f, -2.0f, 4.0f} * Time::DeltaTime());
    }
};

std::string Bits(float f) {
    // The bit pattern is printed as an integer, so even a difference in the last bit shows, which
    // rounded decimals could hide.
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return std::to_string(u);
}

class DeterminismTest : public PhysicsTest {
protected:
    // Stops the world while the journal still exists: members die before the base class is
    // destroyed, and the recorders write to it during teardown.
    ~DeterminismTest() override { Stop(); }
    // A tumbling pile, thrown balls, a walker crossing a trigger: the poses (to the bit) and
    // every callback, as text.
    std::string Run(uint64_t seed) {
        Start({});
        // Cleared only after Start, since tearing down the previous run's objects can still add
        // lines.
        journal.clear();
        RandomGenerator random(seed);
        Floor();
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 40; ++i) {
            // The draws are made in a fixed order: inside braces they run left to right, which the
            // arguments of a call would not guarantee.
            const Vector3 at{random.Range(-2.0f, 2.0f), 1.0f + i * 0.6f, random.Range(-2.0f, 2.0f)};
            Rigidbody* body = BoxBody("Box" + std::to_string(i), at, true);
            body->GetTransform().SetRotation(Quaternion::Euler(0, random.Range(0.0f, 90.0f), 0));
            body->GetGameObject().AddComponent<PhysicsRecorder>()->journal = &journal;
            bodies.push_back(body);
        }
        for (int i = 0; i < 5; ++i) {
            GameObject* ball = Object("Ball" + std::to_string(i), {-8, 1.0f + i, 0});
            ball->AddComponent<SphereCollider>()->SetRadius(0.3f);
            auto* body = ball->AddComponent<Rigidbody>();
            body->SetVelocity({12, random.Range(0.0f, 3.0f), random.Range(-1.0f, 1.0f)});
            bodies.push_back(body);
        }
        // The gate spans x from -1 to 5 and z from 3.5 to 4.5. Unhindered, the walker gets from z
        // = -6 to 4 in 2.5 s, when its x is -2 + 0.5 · 2.5 = -0.75, just inside.
        Trigger("Gate", {2, 1, 4}, {6, 2, 1})
            ->GetGameObject()
            .AddComponent<PhysicsRecorder>()
            ->journal = &journal;
        CharacterController* walker = Controller("Walker", {-2, 0.2f, -6});
        walker->GetGameObject().AddComponent<Strider>();
        walker->GetGameObject().AddComponent<PhysicsRecorder>()->journal = &journal;

        Step(150);
        std::string out;
        for (Rigidbody* body : bodies) {
            const Vector3 p = body->GetTransform().Position();
            const Quaternion r = body->GetTransform().Rotation();
            for (float f : {p.x, p.y, p.z, r.x, r.y, r.z, r.w}) {
                out += Bits(f) + " ";
            }
            out += "\n";
        }
        const Vector3 w = walker->GetTransform().Position();
        out += Bits(w.x) + " " + Bits(w.y) + " " + Bits(w.z) + "\n";
        for (const std::string& line : journal) {
            out += line + "\n";
        }
        return out;
    }
    // Outlives each run's objects, which still report exits while they are torn down.
    std::vector<std::string> journal;
};

TEST_F(DeterminismTest, TheSameSceneReplaysTheSame) {
    const std::string first = Run(7);
    const std::string second = Run(7);
    EXPECT_EQ(first, second);
    // Two empty journals would be equal too, so these checks make sure that there was something to
    // compare.
    EXPECT_NE(first.find("CollisionEnter"), std::string::npos) << "the pile touched";
    EXPECT_NE(first.find("Gate: "), std::string::npos) << "the walker crossed the gate";
    EXPECT_NE(Run(8), first) << "another seed, another pile";
}

}  // namespace
}  // namespace engine::testing

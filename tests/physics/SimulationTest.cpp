/*
 * Checks one point's arithmetic and then the simulation that owns an array of such points,
 * comparing floats exactly rather than within a tolerance. The point tests set a force, advance by
 * a time step and read back velocity and position. The simulation tests cover construction, index
 * lookup, force reset, stepping and release, at edges such as zero and negative counts. A
 * recording subclass at the end shows that step runs reset, apply and integrate in that order,
 * through virtual calls.
 */
#include "physics/Simulation.h"
#include "Disposed.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace {

const float inf = std::numeric_limits<float>::infinity();
const float nan = std::numeric_limits<float>::quiet_NaN();

// Comparison is exact, but 0 and -0 count as equal and NaN equals nothing, so tests that care
// about either must check it separately.
void expectVector(const SimVector& actual, const SimVector& expected) {
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

TEST(PointMass, StartsAtTheOriginAtRestWithNoForce) {
    const PointMass m(2.5f);
    EXPECT_EQ(m.mass, 2.5f);
    expectVector(m.position, SimVector(0, 0, 0));
    expectVector(m.velocity, SimVector(0, 0, 0));
    expectVector(m.force, SimVector(0, 0, 0));
}

TEST(PointMass, AdvanceMovesByTheNewVelocity) {
    PointMass m(2.0f);
    m.clearForce();
    m.addForce(SimVector(4, 0, 0));
    m.advance(0.5f);
    // Semi-implicit Euler: the updated velocity moves the point, giving 0.5 rather than the
    // 0.25 of an exact constant-acceleration step.
    expectVector(m.velocity, SimVector(1, 0, 0));
    expectVector(m.position, SimVector(0.5f, 0, 0));
    // The step leaves the force in place, so it would act again in the next one unless cleared
    // first.
    expectVector(m.force, SimVector(4, 0, 0));
}

TEST(PointMass, AddForceAccumulatesUntilCleared) {
    PointMass m(1.0f);
    m.addForce(SimVector(1, 2, 3));
    m.addForce(SimVector(0.5f, -4, 0));
    expectVector(m.force, SimVector(1.5f, -2, 3));
    m.clearForce();
    expectVector(m.force, SimVector(0, 0, 0));
}

TEST(PointMass, AdvanceByZeroLeavesTheStateUnchanged) {
    PointMass m(3.0f);
    m.position = SimVector(1, -2, 3);
    m.velocity = SimVector(-0.25f, 7, 1e6f);
    m.addForce(SimVector(100, -50, 1e-3f));
    m.advance(0.0f);
    expectVector(m.position, SimVector(1, -2, 3));
    expectVector(m.velocity, SimVector(-0.25f, 7, 1e6f));
}

TEST(PointMass, ZeroMassLetsInfinitiesAndNaNFlowWithoutAReport) {
    PointMass m(0.0f);
    // With mass 0 the division gives 1 / 0 = inf, 0 / 0 = NaN and -1 / 0 = -inf, and the infinite
    // velocity then carries x to infinity.
    m.addForce(SimVector(1, 0, -1));
    m.advance(0.1f);
    EXPECT_EQ(m.velocity.x, inf);
    EXPECT_TRUE(std::isnan(m.velocity.y)); // 0 / 0
    EXPECT_EQ(m.velocity.z, -inf);
    EXPECT_EQ(m.position.x, inf);
}

TEST(Simulation, BuildsMassesOfTheGivenMassAtRestAtTheOrigin) {
    Disposed<Simulation> sim(3, 0.75f);
    EXPECT_EQ(sim.massCount, 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(sim.masses[i], nullptr);
        EXPECT_EQ(sim.massAt(i), sim.masses[i]);
        EXPECT_EQ(sim.masses[i]->mass, 0.75f);
        expectVector(sim.masses[i]->position, SimVector(0, 0, 0));
        expectVector(sim.masses[i]->velocity, SimVector(0, 0, 0));
    }
    // Three pointers to one shared mass would pass the loop above, so neighbours are compared too.
    EXPECT_NE(sim.masses[0], sim.masses[1]);
    EXPECT_NE(sim.masses[1], sim.masses[2]);
}

TEST(Simulation, MassAtAnswersNullOutsideTheRange) {
    Disposed<Simulation> sim(4, 1.0f);
    // With four masses, 4 is the first index past the end; the INT limits catch a bounds check
    // that overflows.
    for (int index : {-1, 4, 5, INT_MIN, INT_MAX}) {
        EXPECT_EQ(sim.massAt(index), nullptr) << "index " << index;
    }
    EXPECT_EQ(sim.massAt(3), sim.masses[3]);
}

TEST(Simulation, EmptySimulationStepsAndAnswersNull) {
    Disposed<Simulation> sim(0, 1.0f);
    EXPECT_EQ(sim.massCount, 0);
    sim.step(0.1f);
    for (int index : {-1, 0, 1}) {
        EXPECT_EQ(sim.massAt(index), nullptr) << "index " << index;
    }
}

TEST(Simulation, NegativeCountFailsWithTheAllocationFailure) {
    // The constructor throws, so there is no object to dispose. std::bad_array_new_length would
    // also match, as it derives from std::bad_alloc.
    EXPECT_THROW(Simulation(-1, 1.0f), std::bad_alloc);
    EXPECT_THROW(Simulation(INT_MIN, 1.0f), std::bad_alloc);
}

TEST(Simulation, PlainStepAppliesNoForce) {
    Disposed<Simulation> sim(3, 2.0f);
    const std::vector<SimVector> velocities = {{1, 0, 0}, {0, -2, 0.5f}, {-4, 8, 16}};
    for (int i = 0; i < 3; ++i) {
        sim.masses[i]->position = SimVector(static_cast<float>(i), 1, 0);
        sim.masses[i]->velocity = velocities[i];
    }
    // The third mass starts at (2, 1, 0) with velocity (-4, 8, 16), so a quarter second takes it
    // to (1, 3, 4).
    sim.step(0.25f);
    for (int i = 0; i < 3; ++i) {
        const SimVector& v = velocities[i];
        expectVector(sim.masses[i]->velocity, v);
        expectVector(sim.masses[i]->position,
                     SimVector(static_cast<float>(i) + v.x * 0.25f, 1 + v.y * 0.25f, v.z * 0.25f));
    }
}

TEST(Simulation, ResetForcesClearsInfiniteAndNaNForces) {
    Disposed<Simulation> sim(3, 1.0f);
    sim.masses[0]->force = SimVector(inf, -inf, 1);
    sim.masses[1]->force = SimVector(nan, nan, nan);
    sim.masses[2]->force = SimVector(-0.0f, 5, -inf);
    sim.resetForces();
    for (int i = 0; i < 3; ++i) {
        const SimVector& f = sim.masses[i]->force;
        expectVector(f, SimVector(0, 0, 0));
        // -0 passes the equality check above, so only the sign bit shows that the reset left plain
        // zeros.
        EXPECT_FALSE(std::signbit(f.x) || std::signbit(f.y) || std::signbit(f.z)) << "mass " << i;
    }
}

TEST(Simulation, DisposeReleasesEverythingAndKeepsTheCount) {
    Simulation sim(5, 1.0f);
    sim.dispose();
    EXPECT_EQ(sim.masses, nullptr);
    // The count outlives the array, so after dispose it no longer says that masses can be indexed.
    EXPECT_EQ(sim.massCount, 5);
    sim.dispose(); // a second release finds nothing left to free
    EXPECT_EQ(sim.masses, nullptr);
}

// A model that records the phases as they run, to show that step calls the overrides.
class PhaseRecorder : public Simulation {
  public:
    std::vector<std::string> phases;

    PhaseRecorder() : Simulation(2, 1.0f) {}
    ~PhaseRecorder() { dispose(); }
    PhaseRecorder(const PhaseRecorder&) = delete;
    PhaseRecorder& operator=(const PhaseRecorder&) = delete;

    void resetForces() override {
        phases.push_back("reset");
        // Without the base call the (9, 9, 9) the test plants on the first mass would survive the
        // step.
        Simulation::resetForces();
    }
    void applyForces() override {
        phases.push_back("apply");
        masses[1]->addForce(SimVector(3, 0, 0));
    }
    void integrate(float dt) override { phases.push_back("integrate " + std::to_string(dt)); }
};

TEST(Simulation, StepRunsTheModelsOverridesInOrder) {
    PhaseRecorder model;
    model.masses[0]->force = SimVector(9, 9, 9);
    model.masses[0]->velocity = SimVector(1, 1, 1);
    Simulation& base = model;
    base.step(0.5f);
    EXPECT_EQ(model.phases, (std::vector<std::string>{"reset", "apply", "integrate 0.500000"}));
    expectVector(model.masses[0]->force, SimVector(0, 0, 0));
    // Had the reset come after the apply, this 3 would have been wiped.
    expectVector(model.masses[1]->force, SimVector(3, 0, 0));
    // The model's integrate replaced the plain one, so nothing moved.
    expectVector(model.masses[0]->position, SimVector(0, 0, 0));
    expectVector(model.masses[1]->velocity, SimVector(0, 0, 0));
}

} // namespace

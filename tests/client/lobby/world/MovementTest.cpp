/*
 * Checks the arithmetic behind walking and the camera, free functions that keep no state.
 * advance() updates the caller's position and speed in place, and camera() returns the new offset.
 * Positions are fractions of the path from 0 to 1, and both functions treat a frame longer than
 * 0.1 s as 0.1 s.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "lobby/world/LobbyMovement.h"

namespace movement = qarn::lobby::movement;

namespace {

// In path lengths per second; reached within kAccelerationTime, it makes the acceleration 0.115 /
// 0.1 = 1.15 per second squared.
constexpr float kSpeed = 0.115f;
constexpr float kAccelerationTime = 0.1f;

// A dt that is zero, negative or NaN must leave the speed alone too. At full speed 0.1 s covers
// 0.0115, far more than the 0.0005 left, so arriving means landing exactly on the target with
// speed 0.
TEST(LobbyMovement, AdvanceTable)
{
    struct Case {
        const char* name;
        float position, velocity, target, dt;
        float wantPosition, wantVelocity;
    } cases[] = {
        {"a target 0.00001 away is reached at once", 0.5f, 0.f, 0.50001f, 0.016f, 0.50001f, 0.f},
        {"a negative dt moves nothing", 0.3f, 0.05f, 1.f, -0.5f, 0.3f, 0.05f},
        {"a NaN dt moves nothing", 0.3f, 0.05f, 1.f, NAN, 0.3f, 0.05f},
        {"a zero dt moves nothing", 0.3f, 0.05f, 1.f, 0.f, 0.3f, 0.05f},
        {"a target beyond the end is the end", 0.999995f, 0.f, 5.f, 0.016f, 1.f, 0.f},
        {"a target below 0 is 0", 0.000005f, 0.f, -3.f, 0.016f, 0.f, 0.f},
        {"at the end at rest stays", 1.f, 0.f, 1.f, 0.1f, 1.f, 0.f},
        {"a fast walker close to its target arrives without passing it", 0.5f, 0.115f, 0.5005f, 0.1f, 0.5005f, 0.f},
        {"walking back brakes onto the target", 0.6f, -0.115f, 0.5995f, 0.1f, 0.5995f, 0.f},
    };
    for (const auto& c : cases) {
        float position = c.position, velocity = c.velocity;
        movement::advance(position, velocity, c.target, c.dt, kSpeed, kAccelerationTime);
        EXPECT_FLOAT_EQ(position, c.wantPosition) << c.name;
        EXPECT_FLOAT_EQ(velocity, c.wantVelocity) << c.name;
    }
}

TEST(LobbyMovement, StartingFromRestReachesFullSpeedInATenthOfASecond)
{
    float position = 0.f, velocity = 0.f;
    movement::advance(position, velocity, 1.f, 0.1f, kSpeed, kAccelerationTime);
    EXPECT_NEAR(velocity, 0.115f, 1e-5);
    // Twelve steps of 1/120 s, speeding up by 1.15/120 each: 78 x 1.15 / 120^2.
    EXPECT_NEAR(position, 78 * 1.15 / 14400, 1e-6);

    // A long frame is cut to 0.1 s of motion.
    float longPosition = 0.f, longVelocity = 0.f;
    // The other 0.15 s are dropped, not made up for later.
    movement::advance(longPosition, longVelocity, 1.f, 0.25f, kSpeed, kAccelerationTime);
    EXPECT_FLOAT_EQ(longPosition, position);
    EXPECT_FLOAT_EQ(longVelocity, velocity);
}

TEST(LobbyMovement, AFullWalkArrivesWithZeroSpeedAndNeverOvershoots)
{
    for (const float target : {1.f, 0.f}) {
        float position = 1.f - target, velocity = 0.f, elapsed = 0.f, fastest = 0.f;
        // The limit ends a walk that never stops; the bounds on elapsed then fail. At full speed
        // the path takes 1 / 0.115 = 8.7 s, and speeding up and braking add about 0.1 s.
        while (elapsed < 20.f) {
            movement::advance(position, velocity, target, 1.f / 60, kSpeed, kAccelerationTime);
            elapsed += 1.f / 60;
            fastest = std::max(fastest, std::fabs(velocity));
            ASSERT_GE(position, 0.f);
            ASSERT_LE(position, 1.f);
            if (target == 1.f)
                ASSERT_GE(velocity, 0.f) << "no turning back at " << elapsed;
            else
                ASSERT_LE(velocity, 0.f) << "no turning back at " << elapsed;
            if (velocity == 0.f)
                break;
        }
        // Compared exactly, since arriving sets the position to the target itself.
        EXPECT_EQ(position, target);
        EXPECT_FLOAT_EQ(fastest, kSpeed);
        EXPECT_GT(elapsed, 8.6f) << "a little under nine seconds";
        EXPECT_LT(elapsed, 9.f);
    }
}

TEST(LobbyMovement, CameraSnapsOrKeepsTheCharacterInTheBand)
{
    // A view of 1000 from x 0; the map allows offsets from -3000 to 0.
    struct Case {
        const char* name;
        // The character shows at characterX + current, and the band runs from 400 to 640. At 2000
        // - 1000 = 1000 it is too far right, so the offset heads for 640 - 2000 = -1360 and a
        // frame of 0.016 s gets it to about -1053.2.
        float current, characterX, dt;
        bool snap;
        float want;
    } cases[] = {
        {"snap puts the character at 52 %", -5.f, 2000.f, 0.016f, true, 520.f - 2000.f},
        {"snap at the left end stays at the limit", -700.f, 100.f, 0.016f, true, 0.f},
        {"snap at the right end stays at the limit", 0.f, 3900.f, 0.f, true, -3000.f},
        {"inside the band nothing moves", -1500.f, 2000.f, 0.016f, false, -1500.f},
        {"right of the band: 1 - e^-0.16 of the way", -1000.f, 2000.f, 0.016f, false,
         -1000.f + (640.f - 2000.f + 1000.f) * (1 - std::exp(-0.16f))},
        {"left of the band eases right", -1900.f, 2000.f, 0.05f, false,
         -1900.f + (400.f - 2000.f + 1900.f) * (1 - std::exp(-0.5f))},
        {"a long frame eases as 0.1 s", -1000.f, 2000.f, 3.f, false,
         -1000.f + (640.f - 2000.f + 1000.f) * (1 - std::exp(-1.f))},
        {"a negative frame does not move", -1000.f, 2000.f, -1.f, false, -1000.f},
        {"an offset outside the limits comes back", 50.f, 300.f, 0.f, false, 0.f},
    };
    // The limits hold whatever the dt: an offset of 50 returns to 0 even in a frame of no length.
    for (const auto& c : cases)
        EXPECT_NEAR(movement::camera(c.current, c.characterX, 0.f, 1000.f, -3000.f, 0.f, c.dt, c.snap), c.want, 1e-3)
            << c.name;
    EXPECT_FLOAT_EQ(movement::clamp(5.f, 0.f, 1.f), 1.f);
    EXPECT_FLOAT_EQ(movement::clamp(-5.f, 0.f, 1.f), 0.f);
}

} // namespace

// What the listener hears, recorded by OpenAL's wave writer: sides, fading with distance, the music, and a
// short flight scene with the generated sounds.
#include "Objects/Displayable.h"
#include "Objects/ObjectCodes.h"
#include "Sound/SoundModule.h"

#include "SoundTestProcess.h"
#include "SoundTestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace
{
// The recorder runs in real time; this is long enough for a steady level after the first mixing periods.
constexpr std::chrono::milliseconds RECORDING_TIME(150);
constexpr int TICK_MS = 33;

// A ship kind without an engine sound, so that only the sound under test is heard.
constexpr char SILENT_SHIP = 0;

const float level_flight[4] = {1, 0, 0, 0};

// The listener's ship (none when `rotation` is null) and one Cheetah with its engine running, placed in the
// listener ship's own frame; records, and returns the levels.
RecordingLevels RecordEngine(SoundTestWorld& world, const float* rotation, float ship_x, float ship_y, float local_x,
                             float local_y)
{
    world.Data().EraseAllData();
    SoundModule& sound = world.StartSound();
    float x = local_x, y = local_y, z = 0;
    if (rotation != nullptr)
    {
        const Displayable* mine = world.PutMyShip(SILENT_SHIP, rotation, ship_x, ship_y, 0);
        mine->GetRelativeCoordinates(x, y, z);
    }
    sound.FollowFrame(); // the listener first, then the engine
    world.PutShip(SHIP_CHEETAH, x, y, z, 10000);
    sound.HandleSounds();
    std::this_thread::sleep_for(RECORDING_TIME);
    world.StopSound();
    return MeasureRecording(RecordingPath(), 0.25);
}
} // namespace

TEST(SoundRecording, WhatLiesOnTheShipsRightIsHeardOnTheRight)
{
    if (!InSoundTestProcess())
        return;
    const float s = std::sqrt(0.5f);
    struct Listener
    {
        const char* what;
        const float* rotation;
    };
    const float yawed_left[4] = {s, 0, 0, s};  // a quarter turn about +z: the nose points along -x
    const float upside_down[4] = {0, 0, 1, 0}; // half a roll about the nose
    const float nose_up[4] = {s, s, 0, 0};     // a quarter turn about +x: the nose points along +z
    const Listener cases[] = {
        {"no ship: at the origin looking along +y", nullptr},
        {"level ship", level_flight},
        {"ship turned left", yawed_left},
        {"ship upside down", upside_down},
        {"ship climbing", nose_up},
    };
    SoundTestWorld world;
    for (const Listener& test : cases)
    {
        SCOPED_TRACE(test.what);
        const RecordingLevels right = RecordEngine(world, test.rotation, 3000, -2000, 2000, 0);
        EXPECT_GT(right.right, 0.02);
        EXPECT_GT(right.right, 3 * right.left);
        const RecordingLevels left = RecordEngine(world, test.rotation, 3000, -2000, -2000, 0);
        EXPECT_GT(left.left, 0.02);
        EXPECT_GT(left.left, 3 * left.right);
    }
}

TEST(SoundRecording, SoundsFollowTheirObject)
{
    if (!InSoundTestProcess())
        return;
    SoundTestWorld world;
    SoundModule& sound = world.StartSound();
    world.PutMyShip(SILENT_SHIP, level_flight);
    // Engine and shot start on the left; by the next frame the ship is drawn on the right.
    Displayable* ship = world.PutShip(SHIP_CHEETAH, -2000, 0, 0, 0, 1);
    sound.HandleSounds();
    sound.FollowFrame();
    ObjectRecord next = ship->GetRecord();
    next.position = {2000, 0, 0};
    next.frame = 1;
    ship->Fill(next);
    sound.FollowFrame();
    ASSERT_EQ(world.SoundsOf(ship->GetID()).size(), 2u);
    std::this_thread::sleep_for(RECORDING_TIME);
    world.StopSound();
    const RecordingLevels heard = MeasureRecording(RecordingPath(), 0.25);
    EXPECT_GT(heard.right, 0.02);
    EXPECT_GT(heard.right, 3 * heard.left);
}

TEST(SoundRecording, VolumeIsFullWithin1500AndFallsAs1500OverDistanceUpTo100000)
{
    if (!InSoundTestProcess())
        return;
    struct Distance
    {
        float distance;
        double gain;
    };
    const Distance cases[] = {{1500, 1.0}, {3000, 0.5}, {100000, 0.015}, {250000, 0.015}};
    SoundTestWorld world;
    const RecordingLevels near = RecordEngine(world, level_flight, 0, 0, 0, 1000);
    ASSERT_GT(near.left, 0.02);
    EXPECT_NEAR(near.left, near.right, 0.05 * near.left) << "straight ahead is in the middle";
    for (const Distance& test : cases)
    {
        SCOPED_TRACE(test.distance);
        const RecordingLevels heard = RecordEngine(world, level_flight, 0, 0, 0, test.distance);
        EXPECT_NEAR(heard.left / near.left, test.gain, 0.1 * test.gain);
        EXPECT_NEAR(heard.right / near.right, test.gain, 0.1 * test.gain);
    }
}

TEST(SoundRecording, TheMusicIsHeardAlikeWhereverTheShipFlies)
{
    if (!InSoundTestProcess())
        return;
    const float s = std::sqrt(0.5f);
    const float yawed_left[4] = {s, 0, 0, s};
    RecordingLevels heard[2];
    SoundTestWorld world;
    for (int far = 0; far < 2; far++)
    {
        world.Data().EraseAllData();
        SoundModule& sound = world.StartSound();
        world.PutMyShip(SILENT_SHIP, far ? yawed_left : level_flight, far * 90000.0f, far * -60000.0f, 0);
        sound.FollowFrame();
        sound.LoopSound(SOUND_FLIGHT_MUSIC, nullptr);
        std::this_thread::sleep_for(RECORDING_TIME);
        world.StopSound();
        heard[far] = MeasureRecording(RecordingPath(), 0.25);
    }
    ASSERT_GT(heard[0].left, 0.02);
    EXPECT_NEAR(heard[0].left, heard[0].right, 0.05 * heard[0].left);
    EXPECT_NEAR(heard[1].left, heard[0].left, 0.05 * heard[0].left);
    EXPECT_NEAR(heard[1].right, heard[0].right, 0.05 * heard[0].right);
}

// The generated sounds in a short scene: a Cheetah passes in front of the player from left to right, fires
// half-way and explodes at the end. The whole is heard, unclipped, and moves from the left to the right.
TEST(SoundRecording, AShipPassingFromLeftToRightIsHeardMovingAcross)
{
    if (!InSoundTestProcess())
        return;
    constexpr int TICKS = 20;
    SoundTestWorld world(true);
    SoundModule& sound = world.StartSound();
    world.PutMyShip(SILENT_SHIP, level_flight);
    sound.FollowFrame();
    Displayable* passing = world.PutShip(SHIP_CHEETAH, -4000, 2000, 0, 20000);
    for (int tick = 0; tick < TICKS; tick++)
    {
        const float x = -4000 + 8000.0f * float(tick) / (TICKS - 1);
        const char state = tick >= TICKS / 2 && tick < TICKS / 2 + 11 ? 1 : 0;
        ObjectRecord next = passing->GetRecord();
        next.position = {x, 2000, 0};
        next.state = state;
        next.frame = char(tick - TICKS / 2);
        passing->Fill(next);
        if (tick == TICKS - 3)
            world.PutExplosion(73, 0, x, 2000, 0);
        sound.HandleSounds();
        sound.FollowFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(TICK_MS));
    }
    world.StopSound();

    const RecordingLevels start = MeasureRecording(RecordingPath(), 0.0, 0.25);
    const RecordingLevels end = MeasureRecording(RecordingPath(), 0.75, 1.0);
    const RecordingLevels whole = MeasureRecording(RecordingPath());
    EXPECT_GT(whole.left, 0.01);
    EXPECT_GT(whole.right, 0.01);
    EXPECT_LT(whole.peak, 0.99) << "clipped";
    EXPECT_GT(start.left, 1.5 * start.right);
    EXPECT_GT(end.right, 1.5 * end.left);
}

// The sound module's channel records: which sounds the objects start, when an event plays again, the music,
// engine pitch, loops of vanished objects, and a silent game without an audio device.
#include "Sound/SoundModule.h"
#include "Objects/Displayable.h"
#include "Objects/ObjectCodes.h"
#include "Sound/SoundChannels.h"

#include "FatalOnStderr.h"
#include "SoundTestProcess.h"
#include "SoundTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

namespace
{
// A ship kind without an engine sound.
constexpr char SILENT_SHIP = 0;

// Slot numbers the tests walk through. At start only 0, 1 and 36 are loaded; after LoadSounds,
// every one is.
const int all_sounds[] = {0, 1, 10, 11, 12, 20, 21, 22, 23, 24, 30, 31, 32, 33, 34, 35, 36};

// One object of the snapshot, made by the case.
using MakeObject = std::function<Displayable*(SoundTestWorld&)>;

struct ObjectSounds
{
    const char* what;
    MakeObject make;
    // Sorted before comparing, so channel order does not matter.
    std::vector<int> sounds; // what plays on the object's channels after one tick, in slot order
};

// Sorting makes a list of channel sounds compare equal whatever order the channels were taken in.
std::vector<int> Sorted(std::vector<int> sounds)
{
    std::sort(sounds.begin(), sounds.end());
    return sounds;
}

MakeObject Ship(char type, char state = 0)
{
    // A ship at the origin, at speed 0, with the given state.
    return [=](SoundTestWorld& world) { return world.PutShip(type, 0, 0, 0, 0, state); };
}

MakeObject Explosion(char type)
{
    return [=](SoundTestWorld& world) { return world.PutExplosion(type, 0); };
}

// The object as the next snapshot shows it: unchanged but for its state and frame counter (an explosion has
// no state).
void Show(Displayable* object, char state, char frame)
{
    // Copies the current record, changes only state and frame, and writes it back, as if a new
    // snapshot had arrived.
    ObjectRecord next = object->GetRecord();
    next.state = state;
    next.frame = frame;
    object->Fill(next);
}
} // namespace

TEST(SoundModule, LoadsTheMenuSoundsAtStartAndTheFlightSoundsAfterLogin)
{
    // Each sound test returns at once unless it runs in the process InSoundTestProcess selects, so
    // outside it the test passes without checking anything.
    if (!InSoundTestProcess())
        return;
    SoundTestWorld world;
    SoundModule& sound = world.StartSound(false);
    ASSERT_TRUE(sound.IsAvailable());
    for (int slot : all_sounds)
        EXPECT_EQ(sound.IsSoundLoaded(slot), slot == 0 || slot == 1 || slot == 36) << "slot " << slot;
    sound.PlaySound(SOUND_FLARE_FIRE, nullptr);
    // SOUND_FLARE_FIRE is a flight sound, not yet loaded before login, so nothing plays on source
    // 0.
    EXPECT_TRUE(world.SoundsOf(0).empty()) << "a flight sound before login";

    // After login every slot is loaded; each plays at its own tone's rate, which shows it holds
    // its own file.
    sound.LoadSounds();
    // Each slot plays its own file: the test tones differ in rate.
    for (int slot : all_sounds)
    {
        SCOPED_TRACE(slot);
        sound.PlaySound(SoundId(slot), nullptr);
        const int channel = world.ChannelOf(0, slot);
        ASSERT_GE(channel, 0);
        EXPECT_EQ(sound.GetChannelFrequency(channel), ToneRate(slot));
    }
}

TEST(SoundModule, TheGeneratedDataLoadsIntoEverySlot)
{
    if (!InSoundTestProcess())
        return;
    SoundTestWorld world(true);
    CaptureStdout();
    SoundModule& sound = world.StartSound();
    // The generated data loads without printing anything.
    EXPECT_EQ(GetCapturedStdout(), "");
    for (int slot : all_sounds)
        EXPECT_TRUE(sound.IsSoundLoaded(slot)) << "slot " << slot;
}

TEST(SoundModule, ObjectsCallForTheirSounds)
{
    if (!InSoundTestProcess())
        return;
    // From these cases: an engine loop is 31, except the Mammoth's, which is 33. Ship state 1 adds
    // 10, state 2 adds 11, and states 3 and 4 add 10. A flare or meteor makes no sound.
    const ObjectSounds cases[] = {
        {"parked Cheetah", Ship(SHIP_CHEETAH), {31}},
        {"Blackbird firing flares", Ship(SHIP_BLACKBIRD, 1), {10, 31}},
        {"Mammoth firing a missile", Ship(SHIP_MAMMOTH, 2), {11, 33}},
        {"Cheetah launching a drone", Ship(SHIP_CHEETAH, 3), {10, 31}},
        {"Cheetah firing lightbeams", Ship(SHIP_CHEETAH, 4), {10, 31}},
        {"homing missile", [](SoundTestWorld& world) { return world.PutWeapon(WEAPON_HOMING_MISSILE); }, {32}},
        {"flare", [](SoundTestWorld& world) { return world.PutWeapon(WEAPON_FLARE); }, {}},
        {"headquarters", [](SoundTestWorld& world) { return world.PutStill(STILL_QUASAR_HQ); }, {30}},
        {"Sylan Mother", [](SoundTestWorld& world) { return world.PutStill(STILL_SYLAN_MOTHER); }, {30}},
        {"meteor", [](SoundTestWorld& world) { return world.PutStill(STILL_LARGE_METEOR); }, {}},
        {"Thornback flying", [](SoundTestWorld& world) { return world.PutNpc(NPC_THORNBACK, 1); }, {}},
        {"Thornback firing", [](SoundTestWorld& world) { return world.PutNpc(NPC_THORNBACK, 2); }, {12}},
        {"flare ends", Explosion(EXPLOSION_FLARE), {}},
        {"meteor destroyed", Explosion(EXPLOSION_METEOR), {21}},
        {"ship destroyed", Explosion(EXPLOSION_SHIP), {20}},
        {"Thornback dies", Explosion(EXPLOSION_THORNBACK), {23}},
        {"Thornback shot ends", Explosion(EXPLOSION_THORNBACK_SHOT), {}},
        {"homing missile ends", Explosion(EXPLOSION_HOMING_MISSILE), {22}},
        {"drone weapon ends", Explosion(EXPLOSION_ANTARES_DRONE), {22}},
        {"lightbeams end", Explosion(EXPLOSION_LIGHTBEAMS), {}},
        {"Breeder dies", Explosion(EXPLOSION_BREEDER), {23}},
        {"Breed dies", Explosion(EXPLOSION_BREED), {23}},
        {"Drone dies", Explosion(EXPLOSION_DRONE), {23}},
        {"pickup taken", Explosion(EXPLOSION_PICKUP), {}},
        {"Thornback King dies", Explosion(EXPLOSION_THORNBACK_KING), {24}},
        {"Breed shot ends", Explosion(EXPLOSION_BREED_SHOT), {}},
        {"Breeder shot ends", Explosion(EXPLOSION_BREEDER_SHOT), {}},
        {"King's shot ends", Explosion(EXPLOSION_KING_SHOT), {22}},
        {"lair destroyed", Explosion(EXPLOSION_LAIR), {24}},
    };
    // A single world serves all cases. Each case looks only at the channels of its own object's
    // id.
    SoundTestWorld world;
    world.StartSound();
    for (const ObjectSounds& test : cases)
    {
        SCOPED_TRACE(test.what);
        const Displayable* object = test.make(world);
        world.Sound().HandleSounds();
        EXPECT_EQ(Sorted(world.SoundsOf(object->GetID())), test.sounds);
    }
}

TEST(SoundModule, AHeldEventPlaysOnceAndAgainWhenItsFrameCounterStartsOver)
{
    if (!InSoundTestProcess())
        return;
    struct Event
    {
        const char* what;
        MakeObject make;
        int sound;
    };
    const Event cases[] = {
        {"ship fires flares", Ship(SHIP_CHEETAH, 1), 10},
        {"ship fires a missile", Ship(SHIP_CHEETAH, 2), 11},
        {"Thornback fires", [](SoundTestWorld& world) { return world.PutNpc(NPC_THORNBACK, 2); }, 12},
        {"ship explodes", Explosion(EXPLOSION_SHIP), 20},
    };
    for (const Event& test : cases)
    {
        SCOPED_TRACE(test.what);
        SoundTestWorld world;
        SoundModule& sound = world.StartSound();
        Displayable* object = test.make(world);
        // The frame counter rises, stands still, rises again: one event.
        for (char frame : {0, 1, 2, 2, 5})
        {
            Show(object, object->GetState(), frame);
            sound.HandleSounds();
            EXPECT_EQ(world.CountPlaying(object->GetID(), test.sound), 1) << "frame " << int(frame);
        }
        // The channel record keeps the highest frame seen, 5.
        EXPECT_EQ(sound.GetChannelFrame(world.ChannelOf(object->GetID(), test.sound)), 5);
        // Below the frame the sound was last seen at: a new event while the first one still sounds.
        Show(object, object->GetState(), 4);
        sound.HandleSounds();
        EXPECT_EQ(world.CountPlaying(object->GetID(), test.sound), 2);
    }
}

TEST(SoundModule, TheMusicStartsOnceAndTheHangarTrackReplacesIt)
{
    if (!InSoundTestProcess())
        return;
    SoundTestWorld world;
    SoundModule& sound = world.StartSound();
    for (int tick = 0; tick < 3; tick++)
        sound.LoopSound(SOUND_FLIGHT_MUSIC, nullptr);
    ASSERT_EQ(world.SoundsOf(0), std::vector<int>{34});
    const int music = world.ChannelOf(0, 34);
    // The music channel's record holds '{' as its state and the slot, 34, as its frame.
    EXPECT_EQ(sound.GetChannelState(music), '{');
    EXPECT_EQ(sound.GetChannelFrame(music), 34);

    sound.PlaySound(SOUND_MENU_CLICK, nullptr); // a click does not disturb the music
    // The hangar track takes the flight track's place, and the click on slot 1 keeps playing.
    sound.LoopSound(SOUND_HANGAR_MUSIC, nullptr);
    EXPECT_EQ(Sorted(world.SoundsOf(0)), (std::vector<int>{1, 35}));
    sound.LoopSound(SOUND_FLIGHT_MUSIC, nullptr);
    EXPECT_EQ(Sorted(world.SoundsOf(0)), (std::vector<int>{1, 34}));
}

TEST(SoundModule, EnginePitchRisesWithSpeed)
{
    if (!InSoundTestProcess())
        return;
    struct Engine
    {
        char ship_type;
        float speed;
        int hertz;
    };
    // The test tones are recorded at other rates than 44100 Hz: what counts is the rate heard.
    const Engine cases[] = {
        {SHIP_CHEETAH, 15000, 61740}, // 1.4 x 44100
        {SHIP_CHEETAH, 0, 39690},     // 0.9 x 44100
        {SHIP_CHEETAH, 45000, 83790}, // capped at 1.9 x 44100
        {SHIP_CHEETAH, -3000, 39690}, // reversing is as low as parked
        {SHIP_MAMMOTH, 15000, 61740}, {SHIP_BLACKBIRD, 30000, 83790},
    };
    SoundTestWorld world;
    SoundModule& sound = world.StartSound();
    for (const Engine& test : cases)
    {
        SCOPED_TRACE(::testing::Message() << "ship " << int(test.ship_type) << " at " << test.speed);
        const Displayable* ship = world.PutShip(test.ship_type, 0, 0, 0, test.speed);
        // The order matters: HandleSounds opens the engine channel, and FollowFrame then sets its
        // pitch.
        sound.HandleSounds(); // the snapshot starts the engine
        sound.FollowFrame();  // the frame pitches it
        // The Mammoth's engine sounds on slot 33; the other ships' engines use 31.
        const int channel = world.ChannelOf(ship->GetID(), test.ship_type == SHIP_MAMMOTH ? 33 : 31);
        ASSERT_GE(channel, 0);
        EXPECT_EQ(sound.GetChannelFrequency(channel), test.hertz);
    }
    // Other loops keep their own pitch.
    const Displayable* missile = world.PutWeapon(WEAPON_HOMING_MISSILE);
    sound.HandleSounds();
    sound.FollowFrame();
    // The missile's loop is not a ship engine, so FollowFrame leaves its rate at the tone's own.
    EXPECT_EQ(sound.GetChannelFrequency(world.ChannelOf(missile->GetID(), 32)), ToneRate(32));
}

TEST(SoundModule, EachFrameTheChannelsAndTheListenerFollowWhereTheObjectsAreDrawn)
{
    if (!InSoundTestProcess())
        return;
    SoundTestWorld world;
    SoundModule& sound = world.StartSound();
    // Identity quaternion (w = 1), so the ship starts level.
    const float level[4] = {1, 0, 0, 0};
    Displayable* mine = world.PutMyShip(SHIP_CHEETAH, level);
    Displayable* other = world.PutShip(SHIP_MAMMOTH, -500, 0, 0);
    Displayable* missile = world.PutWeapon(WEAPON_HOMING_MISSILE, 500, 0, 0);
    sound.HandleSounds(); // the snapshot starts the engines and the missile's loop
    const int my_engine = world.ChannelOf(mine->GetID(), 31);
    const int other_engine = world.ChannelOf(other->GetID(), 33);
    const int missile_loop = world.ChannelOf(missile->GetID(), 32);
    ASSERT_GE(my_engine, 0);
    ASSERT_GE(other_engine, 0);
    ASSERT_GE(missile_loop, 0);

    // Frames between snapshots: everything is drawn somewhere new, my ship turning, the Mammoth speeding up.
    const float s = std::sqrt(0.5f);
    const struct
    {
        float mine[3], mine_qw, mine_qz;
        float other[3], other_speed;
        float missile[3];
    } frames[] = {
        {{0, 100, 0}, 1, 0, {-400, 50, 0}, 10000, {500, 300, 0}},
        {{20, 200, 5}, s, s, {-300, 100, 10}, 20000, {500, 600, 0}},
        {{-3000, 250, 40}, 0, 1, {-200, 150, 20}, 40000, {480, 900, -20}},
    };
    for (const auto& frame : frames)
    {
        SCOPED_TRACE(frame.other_speed);
        // Records are rewritten without HandleSounds, so only FollowFrame can move the channels.
        ObjectRecord my_ship = mine->GetRecord();
        my_ship.position = {frame.mine[0], frame.mine[1], frame.mine[2]};
        my_ship.rotation = {frame.mine_qw, 0, 0, frame.mine_qz};
        mine->Fill(my_ship);
        ObjectRecord other_ship = other->GetRecord();
        other_ship.position = {frame.other[0], frame.other[1], frame.other[2]};
        other_ship.speed = frame.other_speed;
        other->Fill(other_ship);
        ObjectRecord missile_shot = missile->GetRecord();
        missile_shot.position = {frame.missile[0], frame.missile[1], frame.missile[2]};
        missile->Fill(missile_shot);
        sound.FollowFrame();

        const struct
        {
            int channel;
            const float* at;
        } heard[] = {{my_engine, frame.mine}, {other_engine, frame.other}, {missile_loop, frame.missile}};
        for (const auto& channel : heard)
        {
            float position[3];
            ASSERT_TRUE(sound.GetChannelPosition(channel.channel, position));
            for (int axis = 0; axis < 3; axis++)
                EXPECT_NEAR(position[axis], channel.at[axis], 1e-3f) << "channel " << channel.channel;
        }
        const float factor = std::min(frame.other_speed / 30000, 1.0f);
        // The same pitch rule per frame: 10000 gives (1/3 + 0.9) × 44100, and 40000 is capped at
        // 1.9 × 44100.
        EXPECT_NEAR(sound.GetChannelFrequency(other_engine), (factor + 0.9) * 44100, 1);

        float listener[3], forward[3], up[3];
        SoundChannels::GetListener(listener, forward, up);
        float my_forward[3] = {0, 1, 0}, my_up[3] = {0, 0, 1};
        // The ship's forward (+y) and up (+z) are rotated in place by its current turn, to compare
        // with the listener.
        mine->GetRotatedCoordinates(my_forward[0], my_forward[1], my_forward[2]);
        mine->GetRotatedCoordinates(my_up[0], my_up[1], my_up[2]);
        for (int axis = 0; axis < 3; axis++)
        {
            EXPECT_NEAR(listener[axis], frame.mine[axis], 1e-3f);
            EXPECT_NEAR(forward[axis], my_forward[axis], 1e-5f);
            EXPECT_NEAR(up[axis], my_up[axis], 1e-5f);
        }
    }

    // My ship is destroyed: the dead view's frames hear from where it was.
    float before[9];
    // With my ship gone, FollowFrame keeps the last listener: position, forward and up are all
    // unchanged.
    SoundChannels::GetListener(before, before + 3, before + 6);
    world.Data().EraseAllData();
    world.PutExplosion(EXPLOSION_SHIP, 0, -3000, 250, 40);
    sound.FollowFrame();
    float after[9];
    SoundChannels::GetListener(after, after + 3, after + 6);
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(after[i], before[i]) << i;
}

TEST(SoundModule, WhatASnapshotDecidesWaitsForTheNextSnapshot)
{
    if (!InSoundTestProcess())
        return;
    SoundTestWorld world;
    SoundModule& sound = world.StartSound();
    const float level[4] = {1, 0, 0, 0};
    world.PutMyShip(SILENT_SHIP, level);
    const unsigned int mammoth = world.PutShip(SHIP_MAMMOTH, -500, 0, 0)->GetID();
    sound.HandleSounds();
    ASSERT_EQ(world.SoundsOf(mammoth), std::vector<int>{33});

    // The list changes without a snapshot being handled: frames neither start nor stop sounds.
    world.Data().EraseAllData();
    world.PutMyShip(SILENT_SHIP, level);
    const unsigned int missile = world.PutWeapon(WEAPON_HOMING_MISSILE)->GetID();
    for (int frame = 0; frame < 3; frame++)
        sound.FollowFrame();
    EXPECT_EQ(world.SoundsOf(mammoth), std::vector<int>{33});
    EXPECT_TRUE(world.SoundsOf(missile).empty());

    // Only HandleSounds stops the Mammoth's engine and starts the missile's loop.
    sound.HandleSounds();
    EXPECT_TRUE(world.SoundsOf(mammoth).empty());
    EXPECT_EQ(world.SoundsOf(missile), std::vector<int>{32});
}

TEST(SoundModule, LoopsStopWhenTheirObjectLeavesTheSnapshot)
{
    if (!InSoundTestProcess())
        return;
    SoundTestWorld world;
    SoundModule& sound = world.StartSound();
    const float level[4] = {1, 0, 0, 0};
    const Displayable* mine = world.PutMyShip(SHIP_CHEETAH, level);
    const Displayable* missile = world.PutWeapon(WEAPON_HOMING_MISSILE, 500, 0, 0);
    // A Mammoth in state 1 plays the flare shot (10) and its engine (33).
    const Displayable* other = world.PutShip(SHIP_MAMMOTH, -500, 0, 0, 0, 1);
    sound.LoopSound(SOUND_FLIGHT_MUSIC, nullptr);
    sound.HandleSounds();
    const unsigned int mine_id = mine->GetID(), missile_id = missile->GetID(), other_id = other->GetID();
    const int missile_loop = world.ChannelOf(missile_id, 32);
    const int engine = world.ChannelOf(mine_id, 31);
    ASSERT_GE(missile_loop, 0);
    ASSERT_GE(engine, 0);
    ASSERT_EQ(Sorted(world.SoundsOf(other_id)), (std::vector<int>{10, 33}));

    // The next snapshot holds only the player's own ship.
    world.Data().EraseAllData();
    world.PutMyShip(SHIP_CHEETAH, level);
    sound.HandleSounds();
    // The missile's loop stops, and its channel record's source goes back to 0.
    EXPECT_TRUE(world.SoundsOf(missile_id).empty());
    EXPECT_FALSE(sound.IsChannelPlaying(missile_loop));
    EXPECT_EQ(sound.GetChannelSource(missile_loop), 0u);
    // A shot rings out where it was fired; the music plays on.
    EXPECT_EQ(world.SoundsOf(other_id), std::vector<int>{10});
    EXPECT_EQ(world.SoundsOf(0), std::vector<int>{34});
    EXPECT_EQ(world.SoundsOf(mine_id), std::vector<int>{31});
    EXPECT_TRUE(sound.IsChannelPlaying(engine));
}

TEST(SoundModule, AFinishedSoundFreesItsChannelRecord)
{
    if (!InSoundTestProcess())
        return;
    SoundTestWorld world;
    // A short flare-fire file, so the shot ends during the 150 ms sleep.
    world.WriteFile("LaserFlareFire.wav", 0.03);
    SoundModule& sound = world.StartSound();
    Displayable* ship = world.PutShip(SILENT_SHIP, 0, 0, 0, 0, 1);
    sound.HandleSounds();
    const int shot = world.ChannelOf(ship->GetID(), 10);
    ASSERT_GE(shot, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // State 0 ends the firing. HandleSounds then finds the finished channel and clears its record.
    Show(ship, 0, 0);
    sound.HandleSounds();
    EXPECT_FALSE(sound.IsChannelPlaying(shot));
    EXPECT_EQ(sound.GetChannelSource(shot), 0u);
}

TEST(SoundModule, AMissingFileSilencesOnlyItsSlot)
{
    if (!InSoundTestProcess())
        return;
    SoundTestWorld world;
    world.RemoveFile("RocketFire.wav");
    world.RemoveFile("QuillMonkey.wav");
    CaptureStdout();
    SoundModule& sound = world.StartSound();
    // Each missing file prints one line; the load goes on with the other slots, and sound stays
    // available.
    EXPECT_EQ(GetCapturedStdout(),
              "Sound failed to load the sound: Data/Sounds/QuillMonkey.wav\n"
              "Sound failed to load the sound: Data/Sounds/RocketFire.wav\n");
    ASSERT_TRUE(sound.IsAvailable());
    EXPECT_FALSE(sound.IsSoundLoaded(11));

    CaptureStdout();
    const Displayable* ship = world.PutShip(SHIP_CHEETAH, 0, 0, 0, 0, 2);
    sound.HandleSounds();
    sound.PlaySound(SOUND_SPLASH, nullptr);
    sound.PlaySound(SOUND_MENU_CLICK, nullptr);
    // Asking for an unloaded sound prints nothing: the Cheetah's missile shot (11) is skipped and
    // only its engine plays.
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(world.SoundsOf(ship->GetID()), std::vector<int>{31});
    EXPECT_EQ(world.SoundsOf(0), std::vector<int>{1});
}

TEST(SoundModule, WhenAllChannelsAreBusyTheSoundFailsToPlay)
{
    if (!InSoundTestProcess())
        return;
    SoundTestWorld world;
    SoundModule& sound = world.StartSound();
    // Every channel is filled with flare shots, so the click has no channel left.
    for (int channel = 0; channel < SOUND_CHANNELS; channel++)
        sound.PlaySound(SOUND_FLARE_FIRE, nullptr);
    CaptureStdout();
    sound.PlaySound(SOUND_MENU_CLICK, nullptr);
    EXPECT_EQ(GetCapturedStdout(), "Sound failed to play the sound.\n");
    // The failed click took no channel from the flare shots.
    EXPECT_EQ(world.CountPlaying(0, 10), SOUND_CHANNELS);
}

TEST(SoundModule, WithoutAnAudioDeviceEveryRequestIsIgnored)
{
    // Run where the audio output is broken, so initialization fails.
    if (!InSoundTestProcess(AudioOutput::Broken))
        return;
    SoundTestWorld world;
    CaptureStdout();
    SoundModule& sound = world.StartSound();
    EXPECT_EQ(GetCapturedStdout(), "Sound failed to initialize.\n");
    EXPECT_FALSE(sound.IsAvailable());

    CaptureStdout();
    const float level[4] = {1, 0, 0, 0};
    world.PutMyShip(SHIP_CHEETAH, level);
    world.PutShip(SHIP_MAMMOTH, 0, 0, 0, 0, 2);
    world.PutExplosion(EXPLOSION_SHIP, 0);
    world.PutWeapon(WEAPON_HOMING_MISSILE);
    sound.LoadSounds();
    sound.HandleSounds();
    sound.FollowFrame();
    sound.LoopSound(SOUND_FLIGHT_MUSIC, nullptr);
    sound.PlaySound(SOUND_MENU_SELECT, nullptr);
    // With no device, every call prints nothing, and all channel records stay zeroed.
    EXPECT_EQ(GetCapturedStdout(), "");
    for (int slot : all_sounds)
        EXPECT_FALSE(sound.IsSoundLoaded(slot));
    for (int channel = 0; channel < SOUND_CHANNELS; channel++)
    {
        EXPECT_EQ(sound.GetChannelSource(channel), 0u);
        EXPECT_EQ(sound.GetChannelState(channel), 0);
        EXPECT_FALSE(sound.IsChannelPlaying(channel));
    }
}

TEST(SoundModule, AnUnknownStateEndsTheGame)
{
    if (!InSoundTestProcess(AudioOutput::Broken))
        return;
    struct Unknown
    {
        MakeObject make;
        const char* message;
    };
    // Ship state 5 and NPC state 0 are outside the states HandleSounds knows. Each ends the
    // process with code 1 and its own message.
    const Unknown cases[] = {
        {Ship(SHIP_CHEETAH, 5), "Unknown ship state in sound module handle sound."},
        {[](SoundTestWorld& world) { return world.PutNpc(NPC_THORNBACK, 0); },
         "Unknown npc state in sound module handle sound."},
    };
    for (const Unknown& test : cases)
    {
        SoundTestWorld world;
        SoundModule& sound = world.StartSound();
        // Each case has its own world, so the object left in the parent does not affect the next
        // case.
        test.make(world);
        EXPECT_EXIT(
            {
                ReportFatalOnStderr();
                sound.HandleSounds();
            },
            ::testing::ExitedWithCode(1), test.message);
    }
}

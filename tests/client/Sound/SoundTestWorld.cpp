/*
 * Gives sound tests a client snapshot and a sound module inside a working directory of their own.
 * The constructor changes into either a temporary folder, where it first writes a one-second tone
 * under every file name of sound_files, or the build folder; the destructor drops the module,
 * empties the data and changes back. The Put methods build records, hand them to the data and
 * return them, and the channel queries read the running module, so they need StartSound to have
 * been called and StopSound not yet.
 */
#include "SoundTestWorld.h"

#include "Objects/Displayable.h"
#include "Objects/ObjectCodes.h"
#include "PlacedRecords.h"
#include "Sound/SoundChannels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sndfile.h>
#include <unistd.h>

namespace
{
struct SoundFile
{
    int sound;
    const char* file;
};

// The files the game plays, by slot.
const SoundFile sound_files[] = {
    {0, "MouseSelect.wav"},
    {1, "MouseClick.wav"},
    {10, "LaserFlareFire.wav"},
    {11, "RocketFire.wav"},
    {12, "ThornbackFire.wav"},
    {20, "LightFighterExplosion.wav"},
    {21, "MeteorExplosion.wav"},
    {22, "RocketExplosion.wav"},
    {23, "ThornbackExplosion.wav"},
    {24, "ThornbackMotherExplosion.wav"},
    {30, "HqLoop.wav"},
    {31, "LightFighterLoop.wav"},
    {32, "RocketLoop.wav"},
    {33, "HeavyFighterLoop.wav"},
    // libsndfile reads by content, so a wave file under the music's names does.
    {34, "MainMusic.mp3"},
    {35, "HangarMusic.mp3"},
    {36, "QuillMonkey.wav"},
};

constexpr unsigned int MY_SHIP_ID = 1; // the same in every snapshot
constexpr double TONE_HERTZ = 440;
constexpr double TONE_AMPLITUDE = 0.25;

// A name outside the table is a failed expectation, not an abort: the test goes on with slot 0, so
// WriteFile would then write slot 0's rate.
int SoundOfFile(const char* file)
{
    for (const SoundFile& entry : sound_files)
        if (std::string(entry.file) == file)
            return entry.sound;
    ADD_FAILURE() << file << " is not a sound file of the game";
    return 0;
}
} // namespace

int ToneRate(int sound)
{
    // Slot 10 gives 23050 Hz and slot 36 gives 25650 Hz; the rates step by 100 Hz per slot, so
    // distinct slots always give distinct rates.
    return 22050 + 100 * sound;
}

void WriteTone(const std::string& path, int rate, double seconds)
{
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // ASSERT_NE in a void function returns from it on failure, before any sample is computed.
    ASSERT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
    // The frame count and the sine's phase both use the file's own rate, so one second holds
    // `rate` frames (22050 for slot 0) and the pitch is 440 Hz at every rate; only the declared
    // rate tells the files apart.
    std::vector<float> samples(size_t(seconds * rate));
    for (size_t i = 0; i < samples.size(); i++)
        samples[i] = float(TONE_AMPLITUDE * std::sin(2 * M_PI * TONE_HERTZ * double(i) / rate));
    EXPECT_EQ(sf_writef_float(file, samples.data(), sf_count_t(samples.size())), sf_count_t(samples.size()));
    sf_close(file);
}

SoundTestWorld::SoundTestWorld(bool generated_data)
{
    // Kept so that the destructor can return to the directory the test started in.
    EXPECT_NE(getcwd(previous, sizeof(previous)), nullptr);
    if (generated_data)
    {
        // Nothing is written in this case; the sounds load from what the build folder holds.
        EXPECT_EQ(chdir(KORVANE_BUILD_FOLDER), 0);
        return;
    }
    std::filesystem::create_directories(folder.File("Data/Sounds"));
    // The paths here and in WriteFile and RemoveFile are relative, so the change of directory must
    // come before any tone is written.
    EXPECT_EQ(chdir(folder.Path().c_str()), 0);
    for (const SoundFile& entry : sound_files)
        WriteTone(std::string("Data/Sounds/") + entry.file, ToneRate(entry.sound), 1.0);
}

SoundTestWorld::~SoundTestWorld()
{
    // The module was made with a pointer to data, so it goes before the data is emptied.
    sound.reset();
    data.EraseAllData();
    EXPECT_EQ(chdir(previous), 0);
}

void SoundTestWorld::WriteFile(const char* file, double seconds)
{
    WriteTone(std::string("Data/Sounds/") + file, ToneRate(SoundOfFile(file)), seconds);
}

void SoundTestWorld::RemoveFile(const char* file)
{
    // Called only for its check that the name belongs to the table; the slot it returns is not
    // used.
    SoundOfFile(file);
    EXPECT_TRUE(std::filesystem::remove(std::string("Data/Sounds/") + file));
}

SoundModule& SoundTestWorld::StartSound(bool flight)
{
    sound.reset(); // one device at a time: they would write into the same recording
    // The module keeps the address of this world's data, which therefore has to outlive it.
    sound = std::make_unique<SoundModule>(&data);
    if (flight)
        sound->LoadSounds();
    return *sound;
}

Displayable* SoundTestWorld::Put(Displayable* object)
{
    data.PutObject(object);
    return object;
}

Displayable* SoundTestWorld::PutShip(char ship_type, float x, float y, float z, float speed, char state, char frame)
{
    // Owner 0 and an id taken from next_id, so every object put here gets a new id.
    ObjectRecord ship = PlacedRecord(OBJECT_SPACESHIP, ship_type, 0, next_id++, {x, y, z});
    ship.speed = speed, ship.health = 100, ship.shield = 100, ship.state = state, ship.frame = frame;
    return Put(new Displayable(ship));
}

Displayable* SoundTestWorld::PutMyShip(char ship_type, const float rotation[4], float x, float y, float z)
{
    // The player's ship takes MY_SHIP_ID as both owner and id and goes to data.PutMyShip rather
    // than Put, so it takes no id from next_id.
    ObjectRecord record = PlacedRecord(OBJECT_SPACESHIP, ship_type, MY_SHIP_ID, MY_SHIP_ID, {x, y, z});
    record.rotation = {rotation[0], rotation[1], rotation[2], rotation[3]};
    record.health = 100, record.shield = 100;
    Displayable* ship = new Displayable(record);
    data.PutMyShip(ship);
    return ship;
}

Displayable* SoundTestWorld::PutWeapon(char weapon_type, float x, float y, float z)
{
    return Put(new Displayable(PlacedRecord(OBJECT_WEAPON, weapon_type, 0, next_id++, {x, y, z})));
}

Displayable* SoundTestWorld::PutStill(char still_type, float x, float y, float z)
{
    ObjectRecord still = PlacedRecord(OBJECT_STILL, still_type, 0, next_id++, {x, y, z});
    still.health = 100;
    return Put(new Displayable(still));
}

Displayable* SoundTestWorld::PutExplosion(char explosion_type, char frame, float x, float y, float z)
{
    ObjectRecord explosion = PlacedRecord(OBJECT_EXPLOSION, explosion_type, 0, next_id++, {x, y, z});
    explosion.radius = 1, explosion.health = 1, explosion.frame = frame;
    return Put(new Displayable(explosion));
}

Displayable* SoundTestWorld::PutNpc(char npc_type, char state, char frame)
{
    ObjectRecord npc = PlacedRecord(OBJECT_NPC, npc_type, 0, next_id++);
    npc.health = 100, npc.state = state, npc.frame = frame;
    return Put(new Displayable(npc));
}

std::vector<int> SoundTestWorld::SoundsOf(unsigned int id) const
{
    std::vector<int> sounds;
    // One entry per playing channel, so a slot heard on two channels appears twice; CountPlaying
    // counts exactly those repeats.
    for (int channel = 0; channel < SOUND_CHANNELS; channel++)
        if (sound->IsChannelPlaying(channel) && sound->GetChannelSource(channel) == id)
            sounds.push_back(sound->GetChannelSound(channel));
    return sounds;
}

int SoundTestWorld::CountPlaying(unsigned int id, int slot) const
{
    const std::vector<int> sounds = SoundsOf(id);
    return int(std::count(sounds.begin(), sounds.end(), slot));
}

int SoundTestWorld::ChannelOf(unsigned int id, int slot) const
{
    // When the slot plays on several channels of the object, the lowest one is returned.
    for (int channel = 0; channel < SOUND_CHANNELS; channel++)
        if (sound->IsChannelPlaying(channel) && sound->GetChannelSource(channel) == id &&
            sound->GetChannelSound(channel) == slot)
            return channel;
    return -1;
}

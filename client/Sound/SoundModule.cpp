/*
 * Turns each snapshot's objects into OpenAL playback, keeping per channel a record (object id,
 * state or loop mark, frame or slot) beside OpenAL's own source state. HandleSounds runs per
 * snapshot: it frees records of finished channels, stops loops whose object has gone, then lets
 * the player's ship and each object start sounds through LoopSound and PlaySound, which use the
 * records so a loop or event is not started twice. FollowFrame runs per drawn frame and moves each
 * object's channel, and the listener, onto the current poses. When the device fails, nothing is
 * loaded or played.
 */
#include "Sound/SoundModule.h"

#include "GameData/ClientGameData.h"
#include "Objects/Displayable.h"
#include "Objects/ObjectCodes.h"
#include "Platform/Fatal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr char SOUND_LOOP = 123; // '{' in a channel's state: the channel loops

struct SoundFile
{
    SoundId sound;
    const char* file;
};

const SoundFile start_up_sounds[] = {
    {SOUND_MENU_SELECT, "Data/Sounds/MouseSelect.wav"},
    {SOUND_MENU_CLICK, "Data/Sounds/MouseClick.wav"},
    {SOUND_SPLASH, "Data/Sounds/QuillMonkey.wav"},
};

const SoundFile flight_sounds[] = {
    {SOUND_FLARE_FIRE, "Data/Sounds/LaserFlareFire.wav"},
    {SOUND_ROCKET_FIRE, "Data/Sounds/RocketFire.wav"},
    {SOUND_THORNBACK_FIRE, "Data/Sounds/ThornbackFire.wav"},
    {SOUND_SHIP_EXPLOSION, "Data/Sounds/LightFighterExplosion.wav"},
    {SOUND_METEOR_EXPLOSION, "Data/Sounds/MeteorExplosion.wav"},
    {SOUND_ROCKET_EXPLOSION, "Data/Sounds/RocketExplosion.wav"},
    {SOUND_CREATURE_EXPLOSION, "Data/Sounds/ThornbackExplosion.wav"},
    {SOUND_MOTHER_EXPLOSION, "Data/Sounds/ThornbackMotherExplosion.wav"},
    {SOUND_HQ_LOOP, "Data/Sounds/HqLoop.wav"},
    {SOUND_LIGHT_FIGHTER_LOOP, "Data/Sounds/LightFighterLoop.wav"},
    {SOUND_ROCKET_LOOP, "Data/Sounds/RocketLoop.wav"},
    {SOUND_HEAVY_FIGHTER_LOOP, "Data/Sounds/HeavyFighterLoop.wav"},
    {SOUND_FLIGHT_MUSIC, "Data/Sounds/MainMusic.mp3"},
    {SOUND_HANGAR_MUSIC, "Data/Sounds/HangarMusic.mp3"},
};

// Engine pitch: from 90 % of the recorded pitch when parked to 190 % at 30000 and above.
constexpr float FULL_PITCH_SPEED = 30000.0f;
// Engine pitch is reckoned against this rate: 0.9 × 44100 = 39690 Hz parked, 1.9 × 44100 = 83790
// Hz at full speed; SetFrequency turns the number into a ratio to the sample's own rate.
constexpr double RECORDED_HERTZ = 44100.0;

// The listener's directions before the first flight: looking along +y with +z up.
const float start_up_forward[3] = {0, 1, 0};
const float start_up_up[3] = {0, 0, 1};

SoundId EngineSound(char ship_type)
{
    switch (ship_type)
    {
    case SHIP_CHEETAH:
    case SHIP_BLACKBIRD: return SOUND_LIGHT_FIGHTER_LOOP;
    case SHIP_MAMMOTH: return SOUND_HEAVY_FIGHTER_LOOP;
    default: return SOUND_NONE;
    }
}

// The sound each explosion kind ends with. The other shots, lightbeams and pickups end silently.
struct ExplosionSoundRow
{
    char kind;
    SoundId sound;
};

const ExplosionSoundRow explosion_sounds[] = {
    {EXPLOSION_METEOR, SOUND_METEOR_EXPLOSION},         {EXPLOSION_SHIP, SOUND_SHIP_EXPLOSION},
    {EXPLOSION_THORNBACK, SOUND_CREATURE_EXPLOSION},    {EXPLOSION_HOMING_MISSILE, SOUND_ROCKET_EXPLOSION},
    {EXPLOSION_ANTARES_DRONE, SOUND_ROCKET_EXPLOSION},  {EXPLOSION_BREEDER, SOUND_CREATURE_EXPLOSION},
    {EXPLOSION_BREED, SOUND_CREATURE_EXPLOSION},        {EXPLOSION_DRONE, SOUND_CREATURE_EXPLOSION},
    {EXPLOSION_THORNBACK_KING, SOUND_MOTHER_EXPLOSION}, {EXPLOSION_KING_SHOT, SOUND_ROCKET_EXPLOSION},
    {EXPLOSION_LAIR, SOUND_MOTHER_EXPLOSION},
};

SoundId ExplosionSound(char explosion_type)
{
    // A linear search; a kind missing from the table yields SOUND_NONE and so no sound.
    for (const ExplosionSoundRow& row : explosion_sounds)
        if (row.kind == explosion_type)
            return row.sound;
    return SOUND_NONE;
}
} // namespace

// If the device did not open or the sources could not be made, sound_available stays false and
// every loading, playing and channel query returns early, so the game runs on silent.
SoundModule::SoundModule(ClientGameData* data) : game_data(data)
{
    if (!device.IsOpen() || !channels.Create())
    {
        printf("Sound failed to initialize.\n");
        return;
    }
    const float origin[3] = {0, 0, 0};
    // Gives the listener a defined place and facing before a flight first sets it from the ship.
    SoundChannels::SetListener(origin, start_up_forward, start_up_up);
    for (const SoundFile& sound : start_up_sounds)
        LoadWav(sound.file, sound.sound);
    sound_available = true;
}

void SoundModule::LoadSounds()
{
    if (!sound_available)
        return;
    for (const SoundFile& sound : flight_sounds)
        LoadWav(sound.file, sound.sound);
}

void SoundModule::LoadWav(const char* file, int sound)
{
    // A second login keeps what the first one loaded: a sample that a channel holds cannot be replaced.
    if (sound_samples[sound].IsLoaded())
        return;
    if (!sound_samples[sound].Load(file))
        printf("Sound failed to load the sound: %s\n", file);
}

bool SoundModule::IsSoundLoaded(int sound) const
{
    // The range test makes SOUND_NONE and any id past the table count as not loaded.
    return sound >= 0 && sound < SOUND_SLOTS && sound_samples[sound].IsLoaded();
}

void SoundModule::LoopSound(SoundId sound, Displayable* object)
{
    if (!sound_available || !sound_on)
        return;
    for (int channel = 0; channel < SOUND_CHANNELS; channel++)
    {
        if (sound_states[channel] != SOUND_LOOP)
            continue;
        // HandleSounds skips records without an object, so an old background loop's record is
        // dropped only here, stopped or not, unless it is this same sound still playing.
        if (object == nullptr && sound_sources[channel] == 0)
        {
            // One background loop at a time.
            if (sound_frames[channel] == sound && channels.IsPlaying(channel))
                return;
            channels.Stop(channel);
            ClearChannel(channel);
        }
        else if (object != nullptr && sound_sources[channel] == object->GetID() && channels.IsPlaying(channel))
            return; // one loop per object
    }
    // An object's loop that has stopped no longer matches above, so a new one starts; HandleSounds
    // frees the stale record.
    const int channel = PrepareChannel(sound, true);
    if (channel < 0)
        return;
    sound_sources[channel] = object != nullptr ? object->GetID() : 0;
    sound_states[channel] = SOUND_LOOP;
    // A background loop keeps its slot in the frame field, which the check above compares with the
    // sound asked for.
    sound_frames[channel] = object != nullptr ? 0 : char(sound);
    StartChannel(channel, object);
}

void SoundModule::PlaySound(SoundId sound, Displayable* object)
{
    if (!sound_available || !sound_on)
        return;
    if (object != nullptr)
    {
        for (int channel = 0; channel < SOUND_CHANNELS; channel++)
        {
            // Example: a shot recorded as state 1, frame 3 is matched at frame 5, and 5 becomes
            // the record; if the next snapshot shows frame 0, 5 <= 0 fails and a second shot
            // starts.
            if (sound_sources[channel] == object->GetID() && sound_states[channel] == object->GetState() &&
                sound_frames[channel] <= object->GetFrame() && channels.IsPlaying(channel))
            {
                // Still the same event: remember how far it has got, so that a restarted counter is noticed.
                sound_frames[channel] = object->GetFrame();
                return;
            }
        }
    }
    const int channel = PrepareChannel(sound, false);
    if (channel < 0)
        return;
    sound_sources[channel] = object != nullptr ? object->GetID() : 0;
    // An object-less one-shot leaves its record zero, so HandleSounds and FollowFrame pass over it
    // and it plays to its end from the listener.
    sound_states[channel] = object != nullptr ? object->GetState() : 0;
    sound_frames[channel] = object != nullptr ? object->GetFrame() : 0;
    StartChannel(channel, object);
}

int SoundModule::PrepareChannel(int sound, bool loop)
{
    // An empty slot (its file was missing, or the flight sounds are not loaded yet) is silent; it was reported
    // when it failed to load.
    if (!IsSoundLoaded(sound))
        return -1;
    // Free is judged by OpenAL's source state, not by the records, so a finished sound's channel
    // can be reused before HandleSounds clears its record.
    const int channel = channels.FindFree();
    if (channel < 0)
    {
        printf("Sound failed to play the sound.\n");
        return -1;
    }
    channels.Prepare(channel, sound_samples[sound], loop);
    return channel;
}

void SoundModule::StartChannel(int channel, Displayable* object)
{
    // Placed before playing so that the first samples come from the object, not from the listener
    // where Prepare left the channel.
    if (object != nullptr)
        channels.SetPosition(channel, object->GetX(), object->GetY(), object->GetZ());
    if (!channels.Start(channel))
    {
        printf("Sound failed to play the sound.\n");
        // Undoes the record the caller wrote just before, so a channel that never started is not
        // taken for the object's sound.
        ClearChannel(channel);
    }
}

void SoundModule::ClearChannel(int channel)
{
    sound_sources[channel] = 0;
    sound_states[channel] = 0;
    sound_frames[channel] = 0;
}

void SoundModule::UpdateSound(int channel, Displayable* object)
{
    if (object->GetType() == OBJECT_SPACESHIP && sound_states[channel] == SOUND_LOOP)
    {
        // Example: at speed 15000 the factor is 0.5 and the rate 1.4 × 44100 = 61740 Hz; a
        // negative speed clamps to the parked 39690 Hz. HandleSound puts only engine loops on
        // spaceships.
        const float factor = std::clamp(object->GetSpeed() / FULL_PITCH_SPEED, 0.0f, 1.0f);
        channels.SetFrequency(channel, int(std::lround((double(factor) + 0.9) * RECORDED_HERTZ)));
    }
    channels.SetPosition(channel, object->GetX(), object->GetY(), object->GetZ());
}

Displayable* SoundModule::FindObject(unsigned int id) const
{
    // The player's ship is looked up apart from the object list; the walk below sends the data's
    // object cursor back to the first object, which would disturb a walk already in progress.
    Displayable* ship = game_data->MyShip();
    if (ship != nullptr && ship->GetID() == id)
        return ship;
    game_data->SelectFirstObject();
    while (Object* object = game_data->GetNextObject())
        if (object->GetID() == id)
            return static_cast<Displayable*>(object);
    return nullptr;
}

void SoundModule::HandleSounds()
{
    if (sound_available)
    {
        for (int channel = 0; channel < SOUND_CHANNELS; channel++)
        {
            if (sound_sources[channel] == 0)
                continue;
            if (!channels.IsPlaying(channel))
                ClearChannel(channel);
            else if (sound_states[channel] == SOUND_LOOP && FindObject(sound_sources[channel]) == nullptr)
            {
                // Only loops are cut off when their object leaves the snapshot; a one-shot of a
                // vanished object plays to its end.
                channels.Stop(channel);
                ClearChannel(channel);
            }
        }
    }
    // Even a silent game checks the objects' states: an impossible one ends it.
    if (Displayable* ship = game_data->MyShip())
        HandleSound(ship);
    game_data->SelectFirstObject();
    while (Object* object = game_data->GetNextObject())
        HandleSound(static_cast<Displayable*>(object));
}

void SoundModule::FollowFrame()
{
    if (!sound_available)
        return;
    for (int channel = 0; channel < SOUND_CHANNELS; channel++)
    {
        // Object-less channels stay on the listener; a channel whose object is not found keeps its
        // last place.
        if (sound_sources[channel] == 0 || !channels.IsPlaying(channel))
            continue;
        if (Displayable* object = FindObject(sound_sources[channel]))
            UpdateSound(channel, object);
    }
    SetListener();
}

void SoundModule::SetListener()
{
    // Without a ship (dead, in the hangar) the player hears from where the ship was last, as the camera sees.
    const Displayable* ship = game_data->MyShip();
    if (ship == nullptr)
        return;
    float position[3];
    ship->GetPosition(position[0], position[1], position[2]);
    // Forward and up start as +y and +z, the start-up directions, and are turned with the ship.
    float forward[3] = {0, 1, 0};
    ship->GetRotatedCoordinates(forward[0], forward[1], forward[2]);
    float up[3] = {0, 0, 1};
    ship->GetRotatedCoordinates(up[0], up[1], up[2]);
    SoundChannels::SetListener(position, forward, up);
}

void SoundModule::HandleSound(Displayable* object)
{
    switch (object->GetType())
    {
    case OBJECT_SPACESHIP:
    {
        // The engine loop goes first, then the one-shot for the ship's state, so a shot can sound
        // while the engine already plays.
        const SoundId engine = EngineSound(object->GetSubType());
        if (engine != SOUND_NONE)
            LoopSound(engine, object);
        switch (object->GetState())
        {
        case 0: break;
        case 1:
        case 3:
        case 4: PlaySound(SOUND_FLARE_FIRE, object); break;
        case 2: PlaySound(SOUND_ROCKET_FIRE, object); break;
        default: FatalExit(1, "Unknown ship state in sound module handle sound.\n");
        }
        break;
    }
    case OBJECT_WEAPON:
        // Only homing missiles have a flight loop; it stops when the missile leaves the snapshot.
        if (object->GetSubType() == WEAPON_HOMING_MISSILE)
            LoopSound(SOUND_ROCKET_LOOP, object);
        break;
    case OBJECT_STILL:
        if (object->GetSubType() == STILL_QUASAR_HQ || object->GetSubType() == STILL_SYLAN_MOTHER)
            LoopSound(SOUND_HQ_LOOP, object);
        break;
    case OBJECT_EXPLOSION:
    {
        const SoundId blast = ExplosionSound(object->GetSubType());
        if (blast != SOUND_NONE)
            PlaySound(blast, object);
        break;
    }
    case OBJECT_NPC:
        switch (object->GetState())
        {
        case 1: break;
        case 2: PlaySound(SOUND_THORNBACK_FIRE, object); break;
        default: FatalExit(1, "Unknown npc state in sound module handle sound.\n");
        }
        break;
    default: break;
    }
}

bool SoundModule::IsChannelPlaying(int channel) const
{
    return sound_available && channels.IsPlaying(channel);
}

int SoundModule::GetChannelSound(int channel) const
{
    if (!sound_available)
        return SOUND_NONE;
    const unsigned int buffer = channels.GetBuffer(channel);
    // The buffer != 0 test keeps an empty channel from matching an empty slot, whose buffer is 0
    // too; otherwise the first slot holding that buffer is returned.
    for (int sound = 0; sound < SOUND_SLOTS; sound++)
        if (buffer != 0 && sound_samples[sound].GetBuffer() == buffer)
            return sound;
    return SOUND_NONE;
}

int SoundModule::GetChannelFrequency(int channel) const
{
    return sound_available ? channels.GetFrequency(channel) : 0;
}

bool SoundModule::GetChannelPosition(int channel, float position[3]) const
{
    if (!sound_available)
        return false;
    channels.GetPosition(channel, position);
    return true;
}

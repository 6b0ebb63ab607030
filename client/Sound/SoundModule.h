#pragma once

class ClientGameData;
class Displayable;

// Sound effects, engine loops and music. The player is not built yet: every request is accepted and nothing
// is heard, so the screens can already make their calls.
class SoundModule
{
public:
    explicit SoundModule(ClientGameData* data) : my_data(data) {}
    SoundModule(const SoundModule&) = delete;
    SoundModule& operator=(const SoundModule&) = delete;

    // The flight sounds, once after login.
    void LoadSounds() {}
    void PlaySound(int, Displayable*) {}
    void LoopSound(int, Displayable*) {}
    // Once per flight tick: the sounds the world's objects call for.
    void HandleSounds() {}

private:
    ClientGameData* my_data;
};

#pragma once

#include "Graphics/Particle.h"

class ClientGameData;
class Displayable;

constexpr int PARTICLE_POOL_SIZE = 5000;

// All fire, smoke and engine glow of a flight: one fixed pool of camera-facing sprites drawn additively.
// Engines show fresh glow every frame; explosions, while the server keeps them, emit fire and smoke by their
// code and remaining health once a tick.
class Particles
{
public:
    // Every entry dead, each with a random stream of its own.
    void Initialize(ClientGameData* data);
    // The textures (needs a current OpenGL context); until then the particles draw untextured.
    void LoadParticles();
    // Once per flight frame, with the time since the last one in ticks. Last frame's glow goes; tick by tick,
    // trails leave smoke as a tick begins, everything ages, and the explosions of the snapshot emit as it
    // ends (several ticks, or a part of one, at a time as the frames come); then the player's ship and every
    // object of the snapshot glow.
    void Advance(float ticks);
    // Every particle ages by the time; glow dies.
    void Age(float ticks);
    void DisplayParticles() const;
    // What one object emits now, glow or one tick of an explosion; nothing once the pool is full.
    void AddParticles(const Displayable* object);

    const Particle& GetParticle(int index) const { return particles[index]; }
    const ParticleTextures& GetTextures() const { return textures; }

private:
    // The first dead entry from the start of the pool, or null when the pool is full. The caller fills it.
    Particle* NewParticle();
    void LeaveTrailSmoke();
    // Every explosion of the snapshot, or every other object (with my ship first): what AddParticles gives.
    void Emit(bool explosions);
    void AddEngineGlow(const Displayable* object);
    void AddExplosion(const Displayable* explosion);
    void Burst(char particle_type, const float* point, const float* normal, float scale, float bias);

    ClientGameData* game_data = nullptr;
    Particle particles[PARTICLE_POOL_SIZE];
    ParticleTextures textures;
    // Every entry before it is alive: particles only die in Age, so the search for a dead entry goes on from
    // where it stopped until then.
    int first_free = 0;
    // How far into the current tick the particles are, 0 to 1.
    float tick_part = 0;
};

#pragma once

class Displayable;
struct ParticleGlowShape;

// Particle kinds.
constexpr char PARTICLE_AFTERBURNER = 0; // ships, missiles and drones: one frame of engine glow
constexpr char PARTICLE_FLARES = 1;
constexpr char PARTICLE_SMOKE = 2;
constexpr char PARTICLE_TRAIL = 3; // leaves smoke behind it every tick
constexpr char PARTICLE_TOXIC = 4;
constexpr char PARTICLE_FLAME = 5;
constexpr char PARTICLE_NOVA = 6;
constexpr char PARTICLE_CLUSTER_CHILD = 7;
constexpr char PARTICLE_THORNICLE_AFTERBURNER = 8; // one frame, like the engine glow
constexpr char PARTICLE_FUZZY = 9;
constexpr char PARTICLE_THORN = 10;
constexpr char PARTICLE_GERM = 11;

// The textures the kinds draw with (0 until loaded: the particles then draw untextured).
struct ParticleTextures
{
    unsigned int afterburner = 0, flare = 0, smoke1 = 0, smoke2 = 0, trail = 0, flame = 0, nova = 0, cluster_child = 0,
                 thornicle = 0;
};

// The next draw of a sprite's own random stream, uniform over the unsigned ints: moves `counter` on by 2, back to
// 0 once it passes `wrap`, and mixes it with the sprite's identity, so sprites at the same count still differ.
// Stars use it too. It leaves the C library's rand(), which the game seeds elsewhere, alone.
unsigned int NextRandom(int& counter, int wrap, unsigned int identity);

// One entry of the particle pool: a camera-facing sprite that moves, grows or shrinks and fades by its kind.
class Particle
{
public:
    // Dead, with its random counter at 0; `identity` (its place in the pool) gives it a stream of its own.
    void Initialize(unsigned int new_identity);
    void SetLife(float value) { life = value; }
    bool IsAlive() const { return life > 0; }
    // Engine glow, which lives for one frame.
    bool IsGlow() const { return type == PARTICLE_AFTERBURNER || type == PARTICLE_THORNICLE_AFTERBURNER; }

    // Engine glow for one frame at a nozzle given in the object's own frame (+y nose, +z top), spread backwards
    // from it; a ship's glow reaches further the faster it flies.
    void NewAfterburnerParticle(float new_scale, float nozzle_x, float nozzle_y, float nozzle_z,
                                const Displayable* object);
    void NewDroneAfterburnerParticle(float new_scale, float nozzle_x, float nozzle_y, float nozzle_z,
                                     const Displayable* object);
    void NewThornicleAfterburnerParticle(float new_scale, float nozzle_x, float nozzle_y, float nozzle_z,
                                         const Displayable* object);

    // An explosion particle of one of the burst kinds (flares to germ; not glow) at a world point, thrown out in a
    // random direction; `bias` adds a push against the explosion's normal (nx, ny, nz).
    void NewExplosionParticle(char particle_type, float px, float py, float pz, float nx, float ny, float nz,
                              float new_scale, float bias);

    // Its life moves on by `ticks`, each tick by its kind's rule, a part of a tick by a part of that rule:
    // any steps adding up to the same time come to the same place, size and brightness. Glow dies.
    void Age(float ticks);
    // Draws the sprite with the current blending (the pool sets up additive blending around all of them).
    void Display(const ParticleTextures& textures) const;
    void Translate() const;

    char GetType() const { return type; }
    float GetX() const { return x; }
    float GetY() const { return y; }
    float GetZ() const { return z; }
    float GetFx() const { return fx; }
    float GetFy() const { return fy; }
    float GetFz() const { return fz; }
    float GetLife() const { return life; }
    float GetLifeDrop() const { return life_drop; }
    float GetScale() const { return scale; }
    float GetAlpha() const { return alpha; }

private:
    // u: uniform in [0, 1).
    float Random();
    void NewGlow(const ParticleGlowShape& shape, float new_scale, float nozzle_x, float nozzle_y, float nozzle_z,
                 const Displayable* object);
    // The texture and colour of its kind; false for a kind that does not exist.
    bool GetLook(const ParticleTextures& textures, unsigned int& texture, float& r, float& g, float& b) const;

    float x = 0, y = 0, z = 0;
    float fx = 0, fy = 0, fz = 0; // velocity per tick
    char type = 0;
    int random = 0; // counter of the random draws
    float life = 0; // alive while above 0
    float scale = 0;
    float alpha = 0;
    float life_drop = 0; // taken from life every tick
    unsigned int identity = 0;
};

/*
 * Drives a fixed pool of particles from two tables: engine nozzles, whose glow is made again every
 * frame, and explosion looks, which emit a row of bursts once per whole tick, filtered by the
 * explosion's health. Advance is the per-frame entry. It clears last frame's glow and steps the
 * pool through whole and partial ticks: trail smoke as each tick begins, ageing throughout, and
 * explosion bursts as each tick ends. Then it makes the engines glow again. Every new particle
 * comes from NewParticle, whose first_free cursor only moves forward, so both places that kill
 * particles (Age and the glow clearing in Advance) reset it. Once the pool is full, further bursts
 * and glow are dropped without notice.
 */
#include "Graphics/Particles.h"

#include "GameData/ClientGameData.h"
#include "Library/Texture.h"
#include "Objects/Displayable.h"
#include "Objects/ObjectCodes.h"
#include "Platform/Fatal.h"

#include <GL/gl.h>

namespace
{
// Trails leave smoke a little smaller than themselves.
constexpr float TRAIL_SMOKE_SCALE = 0.8f;

using GlowCreator = void (Particle::*)(float, float, float, float, const Displayable*);

// One engine nozzle: how many glow particles it shows each frame, how big, and where in the object's own frame.
struct Nozzle
{
    // Matched against the object's GetType and GetSubType; both must be equal for the row to emit.
    char type, sub_type;
    // Called on the entry NewParticle hands out, through pointer-to-member syntax, so each row
    // picks how its particles are made without a switch.
    GlowCreator creator;
    // How many particles this nozzle makes in each call of AddEngineGlow.
    int count;
    float scale;
    // Handed to the creator unchanged, together with the object.
    float x, y, z;
};

constexpr GlowCreator AFTERBURNER = &Particle::NewAfterburnerParticle;

// Every row that matches emits, so a ship with several nozzles lists one row per nozzle: a Cheetah
// takes 150 + 100 + 100 = 350 entries a frame and a Mammoth 500. The row order decides which
// nozzles go dark first when the pool runs out, because AddEngineGlow stops at the first refusal.
const Nozzle nozzles[] = {
    {OBJECT_WEAPON, WEAPON_HOMING_MISSILE, AFTERBURNER, 80, 0.5f, 0, -55, 0},
    {OBJECT_WEAPON, WEAPON_KING_SHOT, &Particle::NewThornicleAfterburnerParticle, 30, 3, 0, -5, 0},
    {OBJECT_NPC, NPC_DRONE, &Particle::NewDroneAfterburnerParticle, 80, 0.4f, 0, 0, -10},
    {OBJECT_SPACESHIP, SHIP_CHEETAH, AFTERBURNER, 150, 1.0f, 0, -110, 7},
    {OBJECT_SPACESHIP, SHIP_CHEETAH, AFTERBURNER, 100, 0.8f, 51, -90, 9},
    {OBJECT_SPACESHIP, SHIP_CHEETAH, AFTERBURNER, 100, 0.8f, -51, -90, 9},
    {OBJECT_SPACESHIP, SHIP_BLACKBIRD, AFTERBURNER, 100, 0.7f, 23, -59, 17},
    {OBJECT_SPACESHIP, SHIP_BLACKBIRD, AFTERBURNER, 100, 0.7f, -23, -59, 17},
    {OBJECT_SPACESHIP, SHIP_MAMMOTH, AFTERBURNER, 100, 0.45f, 84.5f, -116, 0},
    {OBJECT_SPACESHIP, SHIP_MAMMOTH, AFTERBURNER, 150, 0.7f, 30.3f, -116, 0},
    {OBJECT_SPACESHIP, SHIP_MAMMOTH, AFTERBURNER, 150, 0.7f, -30.3f, -116, 0},
    {OBJECT_SPACESHIP, SHIP_MAMMOTH, AFTERBURNER, 100, 0.45f, -84.5f, -116, 0},
};

// The normal given to ROUND bursts in place of the explosion's own.
constexpr float NO_NORMAL[3] = {0, 0, 0};
// The Lair bursts at six points this far out from its centre, one on each side.
constexpr float LAIR_REACH = 750;

// Explosions that last start bright and turn to smoke as their health runs out: a burst shows only while the
// health is above, not above, or below its mark.
enum class When : char
{
    // Shows at any health; the default for bursts that give no condition.
    ALWAYS,
    ABOVE,
    // Includes a health equal to the mark, where BELOW does not, so an ABOVE and a NOT_ABOVE burst
    // with the same mark split the health range with no gap and no overlap.
    NOT_ABOVE,
    BELOW
};

// Thrown against the explosion's normal, or alike in every direction.
constexpr bool NORMAL = true;
constexpr bool ROUND = false;
// Only the Lair's rows set this; such a row makes six particles per tick instead of one.
constexpr bool ON_SIX_SIDES = true;

// One particle of an explosion's tick.
struct ExplosionBurst
{
    char particle_type; // PARTICLE_AFTERBURNER (never part of an explosion) ends a row
    bool along_normal;
    // Both are handed to NewExplosionParticle unchanged.
    float scale, bias;
    When when = When::ALWAYS;
    // Compared with the explosion's health by Shows; ignored for ALWAYS.
    float mark = 0;
    bool on_six_sides = false; // one at each of the six points around the centre instead
};

// AddExplosion stops a row here; a row that fills all MOST_BURSTS entries needs no marker.
constexpr char END_OF_ROW = PARTICLE_AFTERBURNER;
constexpr int MOST_BURSTS = 6;

// What each explosion kind emits once a tick, in this order.
struct ExplosionLook
{
    char kind;
    ExplosionBurst bursts[MOST_BURSTS];
};

// Short names for the table below.
constexpr char FLARES = PARTICLE_FLARES;
constexpr char SMOKE = PARTICLE_SMOKE;
constexpr char TRAIL = PARTICLE_TRAIL;
constexpr char TOXIC = PARTICLE_TOXIC;
constexpr char FLAME = PARTICLE_FLAME;
constexpr char NOVA = PARTICLE_NOVA;
constexpr char CLUSTER_CHILD = PARTICLE_CLUSTER_CHILD;
constexpr char FUZZY = PARTICLE_FUZZY;
constexpr char THORN = PARTICLE_THORN;
constexpr char GERM = PARTICLE_GERM;
constexpr When ABOVE = When::ABOVE;
constexpr When NOT_ABOVE = When::NOT_ABOVE;
constexpr When BELOW = When::BELOW;

// Bursts run in row order each tick and Shows filters them by health. For a ship explosion at
// health 0.9, the flares, flame, trail and nova (0.9 > 0.8) show but the smoke does not, which
// makes four particles a tick; at health 0.2 only the smoke shows.
const ExplosionLook explosion_looks[] = {
    {EXPLOSION_FLARE, {{FLARES, NORMAL, 3, 0.5f}, {FLARES, NORMAL, 5, 0}}},
    {EXPLOSION_METEOR,
     {{FLARES, ROUND, 20, 0, ABOVE, 0.25f},
      {SMOKE, ROUND, 16, 1, NOT_ABOVE, 0.25f},
      {SMOKE, ROUND, 10, 4},
      {TRAIL, ROUND, 3, 5, ABOVE, 0},
      {TRAIL, ROUND, 3, 5, ABOVE, 0}}},
    {EXPLOSION_SHIP,
     {{FLARES, ROUND, 20, 0, ABOVE, 0.25f},
      {FLAME, NORMAL, 4, 0.2f, ABOVE, 0.25f},
      {TRAIL, ROUND, 4, 12, ABOVE, 0.25f},
      {NOVA, ROUND, 10, 0, ABOVE, 0.8f},
      {SMOKE, ROUND, 4, 0.5f, NOT_ABOVE, 0.25f}}},
    {EXPLOSION_THORNBACK,
     {{FLARES, ROUND, 20, 2, ABOVE, 0},
      {SMOKE, ROUND, 6, 1, ABOVE, 0},
      {TRAIL, ROUND, 2, 5, ABOVE, 0},
      {SMOKE, ROUND, 10, 0, NOT_ABOVE, 0},
      {FLAME, NORMAL, 2.5f, 0.5f}}},
    {EXPLOSION_THORNBACK_SHOT, {{TOXIC, NORMAL, 2.5f, 0.1f}, {TOXIC, NORMAL, 1.5f, 0.9f}}},
    {EXPLOSION_HOMING_MISSILE, {{FLAME, NORMAL, 2, 0.5f}, {FLARES, NORMAL, 3, 0.5f}, {TRAIL, ROUND, 3, 8}}},
    {EXPLOSION_ANTARES_DRONE, {{FLARES, NORMAL, 12, 0}, {FLAME, NORMAL, 6, 0}}},
    {EXPLOSION_LIGHTBEAMS, {{CLUSTER_CHILD, NORMAL, 3, 0.5f}, {CLUSTER_CHILD, NORMAL, 5, 0}}},
    {EXPLOSION_BREEDER,
     {{FLARES, ROUND, 15, 0, ABOVE, 0},
      {FLAME, NORMAL, 3, 0.1f, ABOVE, 0},
      {TRAIL, ROUND, 3, 7, ABOVE, 0},
      {SMOKE, ROUND, 10, 0, NOT_ABOVE, 0}}},
    {EXPLOSION_BREED,
     {{FLARES, ROUND, 6, 0, ABOVE, 0}, {FLAME, NORMAL, 2, 0.1f, ABOVE, 0}, {SMOKE, ROUND, 5, 0.1f, NOT_ABOVE, 0}}},
    {EXPLOSION_DRONE, {{FLAME, NORMAL, 2, 0.5f, ABOVE, 0}, {SMOKE, ROUND, 3, 0.1f, NOT_ABOVE, 0}}},
    {EXPLOSION_PICKUP, {{SMOKE, ROUND, 10, 4}}},
    {EXPLOSION_THORNBACK_KING,
     {{FLARES, ROUND, 30, 2, ABOVE, 0},
      {NOVA, ROUND, 20, 0, ABOVE, 0.85f},
      {TRAIL, ROUND, 5, 14},
      {FLAME, NORMAL, 8, 0.5f},
      {SMOKE, ROUND, 8, 0}}},
    {EXPLOSION_BREED_SHOT, {{FUZZY, NORMAL, 1, 0.5f}, {FUZZY, NORMAL, 2, 0}}},
    {EXPLOSION_BREEDER_SHOT, {{GERM, NORMAL, 3, 0.5f}, {GERM, NORMAL, 4, 0}}},
    {EXPLOSION_KING_SHOT, {{FLAME, NORMAL, 1.8f, 0, BELOW, 0.5f}, {THORN, NORMAL, 3, 1}, {THORN, NORMAL, 4, 0}}},
    // The Lair burns on all six sides.
    {EXPLOSION_LAIR,
     {{FLAME, ROUND, 10, 4, ABOVE, 0, ON_SIX_SIDES},
      {TRAIL, ROUND, 2, 14, ABOVE, 0, ON_SIX_SIDES},
      {SMOKE, ROUND, 10, 2, NOT_ABOVE, 0}}},
};

// Linear search in which the first row of the kind wins; a kind with no row gives null, which
// AddExplosion treats as fatal.
const ExplosionLook* FindExplosionLook(char kind)
{
    for (const ExplosionLook& look : explosion_looks)
        if (look.kind == kind)
            return &look;
    return nullptr;
}

// Example with mark 0.25: a health of 0.25 fails ABOVE but passes NOT_ABOVE. A NaN health passes
// only NOT_ABOVE and ALWAYS, since every comparison with NaN is false.
bool Shows(const ExplosionBurst& burst, float health)
{
    switch (burst.when)
    {
    case When::ABOVE: return health > burst.mark;
    case When::NOT_ABOVE: return !(health > burst.mark);
    case When::BELOW: return health < burst.mark;
    case When::ALWAYS: break;
    }
    // ALWAYS, and any value outside the enum, shows.
    return true;
}
} // namespace

// With tick_part at 0, the first Advance starts a fresh tick, so trails leave smoke before
// anything ages.
void Particles::Initialize(ClientGameData* data)
{
    game_data = data;
    for (int i = 0; i < PARTICLE_POOL_SIZE; i++)
        particles[i].Initialize(i);
    first_free = 0;
    tick_part = 0;
}

// Each handle is stored in `textures`, which DisplayParticles passes to every live particle.
void Particles::LoadParticles()
{
    textures.afterburner = LoadTexture("Data/Particles/afterburner.bmp", false, false);
    textures.flare = LoadTexture("Data/Particles/flare.bmp", false, false);
    textures.smoke1 = LoadTexture("Data/Particles/smoke1.bmp", false, false);
    textures.smoke2 = LoadTexture("Data/Particles/smoke2.bmp", false, false);
    textures.trail = LoadTexture("Data/Particles/trail.bmp", false, false);
    textures.flame = LoadTexture("Data/Particles/flame.bmp", false, false);
    textures.nova = LoadTexture("Data/Particles/nova.bmp", false, false);
    textures.cluster_child = LoadTexture("Data/Particles/clusterChild.bmp", false, false);
    textures.thornicle = LoadTexture("Data/Particles/thornicle.bmp", false, false);
}

// Example: with tick_part 0.5 and ticks 1.75, the first pass ages 0.5 and emits explosions. The
// second leaves trail smoke, ages 1 and emits again. The third leaves smoke, ages 0.25 and stops
// with tick_part at 0.25. Explosions thus emit once for every tick boundary crossed, and a `ticks`
// of 0 or less only swaps last frame's glow for new glow.
void Particles::Advance(float ticks)
{
    // Glow is the engine's look in one frame, whatever the frame rate: it is made anew for every frame.
    for (Particle& particle : particles)
        if (particle.IsAlive() && particle.IsGlow())
            particle.SetLife(0);
    // Killing glow breaks the rule that entries before first_free are alive, so the search
    // restarts from the start of the pool.
    first_free = 0;

    while (ticks > 0)
    {
        // Smoke comes only when a tick begins. If the last tick ended exactly at the frame's end,
        // that happens at the start of the next Advance.
        if (tick_part == 0)
            LeaveTrailSmoke();
        const float rest_of_tick = 1 - tick_part;
        // The frame ends inside this tick: age by what is left of the frame and remember how far
        // into the tick it got.
        if (ticks < rest_of_tick)
        {
            Age(ticks);
            tick_part += ticks;
            break;
        }
        // Finishes the tick before emitting, so the new explosion bursts are not aged by the tick
        // that made them.
        Age(rest_of_tick);
        ticks -= rest_of_tick;
        tick_part = 0;
        Emit(true);
    }
    // Glow is made after all ageing, so this frame's glow is never aged before it is drawn.
    Emit(false);
}

// Walks the pool while adding to it. The new smoke is not a trail, so it never leaves smoke of its
// own in the same walk. The walk stops at the first refusal, since first_free then stays at the
// end and no later trail could get an entry either.
void Particles::LeaveTrailSmoke()
{
    for (const Particle& trail : particles)
    {
        if (!trail.IsAlive() || trail.GetType() != PARTICLE_TRAIL)
            continue;
        Particle* smoke = NewParticle();
        if (smoke == nullptr)
            break;
        // Example: a trail of scale 5 leaves smoke of scale 4, with no normal and no bias.
        smoke->NewExplosionParticle(PARTICLE_SMOKE, trail.GetX(), trail.GetY(), trail.GetZ(), 0, 0, 0,
                                    TRAIL_SMOKE_SCALE * trail.GetScale(), 0);
    }
}

// One flag splits the same walk of the snapshot, so Advance can emit explosions once per tick and
// glow once per frame.
void Particles::Emit(bool explosions)
{
    // With no game data (before Initialize, or after Initialize with null), nothing emits.
    if (game_data == nullptr)
        return;
    const auto emit = [&](const Displayable* object) {
        if ((object->GetType() == OBJECT_EXPLOSION) == explosions)
            AddParticles(object);
    };
    // The player's ship comes first, so its glow takes entries before other objects when the pool
    // is nearly full.
    if (const Displayable* ship = game_data->MyShip())
        emit(ship);
    // The walk's cursor lives in game_data, and FindObject and the target search use the same
    // cursor, so they must not run inside this loop.
    game_data->SelectFirstObject();
    while (Object* object = game_data->GetNextObject())
        emit(static_cast<Displayable*>(object));
}

// Particles die here as they age, so the free-entry search must restart from 0 afterwards.
void Particles::Age(float ticks)
{
    for (Particle& particle : particles)
        if (particle.IsAlive())
            particle.Age(ticks);
    first_free = 0;
}

// Lighting off and additive blending (source alpha, one) make overlapping sprites brighten each
// other. With depth writes off, a sprite drawn first does not hide later ones that lie behind it.
void Particles::DisplayParticles() const
{
    glDisable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    for (const Particle& particle : particles)
        if (particle.IsAlive())
            particle.Display(textures);
    // Afterwards, depth writes, lighting and ordinary alpha blending are switched on, whatever
    // they were before the call.
    glDepthMask(GL_TRUE);
    glEnable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Explosions go to the tick-based table and everything else to the nozzle table; an object with no
// nozzle row emits nothing.
void Particles::AddParticles(const Displayable* object)
{
    if (object->GetType() == OBJECT_EXPLOSION)
        AddExplosion(object);
    else
        AddEngineGlow(object);
}

// The post-increment leaves first_free just past the entry handed out, so the next call skips it
// even before the caller makes it alive. Once the scan reaches the end, first_free stays at
// PARTICLE_POOL_SIZE and every call returns null at once until Age or Advance resets it.
Particle* Particles::NewParticle()
{
    for (; first_free < PARTICLE_POOL_SIZE; first_free++)
        if (!particles[first_free].IsAlive())
            return &particles[first_free++];
    return nullptr;
}

// A full pool ends the glow of the whole object, not just of the current nozzle.
void Particles::AddEngineGlow(const Displayable* object)
{
    for (const Nozzle& nozzle : nozzles)
    {
        if (nozzle.type != object->GetType() || nozzle.sub_type != object->GetSubType())
            continue;
        for (int i = 0; i < nozzle.count; i++)
        {
            Particle* particle = NewParticle();
            if (particle == nullptr)
                return;
            (particle->*nozzle.creator)(nozzle.scale, nozzle.x, nozzle.y, nozzle.z, object);
        }
    }
}

void Particles::Burst(char particle_type, const float* point, const float* normal, float scale, float bias)
{
    Particle* particle = NewParticle();
    if (particle != nullptr)
        particle->NewExplosionParticle(particle_type, point[0], point[1], point[2], normal[0], normal[1], normal[2],
                                       scale, bias);
}

// An explosion subtype with no row ends the program.
void Particles::AddExplosion(const Displayable* explosion)
{
    const ExplosionLook* look = FindExplosionLook(explosion->GetSubType());
    if (look == nullptr)
        FatalExit(1, "Unknown explosion type in particles.\n");
    const float p[3] = {explosion->GetX(), explosion->GetY(), explosion->GetZ()};
    const float n[3] = {explosion->GetNx(), explosion->GetNy(), explosion->GetNz()};
    // At most MOST_BURSTS entries, and the loop stops earlier at the first END_OF_ROW.
    for (const ExplosionBurst& burst : look->bursts)
    {
        if (burst.particle_type == END_OF_ROW)
            break;
        if (!Shows(burst, explosion->GetHealth()))
            continue;
        const float* normal = burst.along_normal ? n : NO_NORMAL;
        if (!burst.on_six_sides)
        {
            Burst(burst.particle_type, p, normal, burst.scale, burst.bias);
            continue;
        }
        // side / 2 picks the axis and the parity picks the sign: side 0 is +x, 1 is -x, 2 is +y, 3
        // is -y, 4 is +z and 5 is -z, each LAIR_REACH from the centre.
        for (int side = 0; side < 6; side++)
        {
            float at[3] = {p[0], p[1], p[2]};
            at[side / 2] += side % 2 == 0 ? LAIR_REACH : -LAIR_REACH;
            Burst(burst.particle_type, at, normal, burst.scale, burst.bias);
        }
    }
}

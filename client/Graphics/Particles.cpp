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
    char type, sub_type;
    GlowCreator creator;
    int count;
    float scale;
    float x, y, z;
};

constexpr GlowCreator AFTERBURNER = &Particle::NewAfterburnerParticle;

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

// The explosion particle kinds, by the names the explosion table uses.
constexpr auto FLARES = &Particle::NewExplosionFlaresParticle;
constexpr auto SMOKE = &Particle::NewExplosionSmokeParticle;
constexpr auto TRAIL = &Particle::NewExplosionTrailParticle;
constexpr auto TOXIC = &Particle::NewExplosionToxicParticle;
constexpr auto FLAME = &Particle::NewExplosionFlameParticle;
constexpr auto NOVA = &Particle::NewExplosionNovaParticle;
constexpr auto CLUSTER_CHILD = &Particle::NewExplosionClusterChildParticle;
constexpr auto FUZZY = &Particle::NewExplosionFuzzyParticle;
constexpr auto THORN = &Particle::NewExplosionThornParticle;
constexpr auto GERM = &Particle::NewExplosionGermParticle;

constexpr float NO_NORMAL[3] = {0, 0, 0};
// The Lair bursts at six points this far out from its centre, one on each side.
constexpr float LAIR_REACH = 750;
} // namespace

void Particles::Initialize(ClientGameData* data)
{
    my_game_data = data;
    for (int i = 0; i < PARTICLE_POOL_SIZE; i++)
        particles[i].Initialize(i);
    first_free = 0;
    tick_part = 0;
}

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

void Particles::Advance(float ticks)
{
    // Glow is the engine's look in one frame, whatever the frame rate: it is made anew for every frame.
    for (Particle& particle : particles)
        if (particle.IsAlive() && particle.IsGlow())
            particle.SetLife(0);
    first_free = 0;

    while (ticks > 0)
    {
        if (tick_part == 0)
            LeaveTrailSmoke();
        const float rest_of_tick = 1 - tick_part;
        if (ticks < rest_of_tick)
        {
            Age(ticks);
            tick_part += ticks;
            break;
        }
        Age(rest_of_tick);
        ticks -= rest_of_tick;
        tick_part = 0;
        Emit(true);
    }
    Emit(false);
}

void Particles::LeaveTrailSmoke()
{
    for (const Particle& trail : particles)
    {
        if (!trail.IsAlive() || trail.GetType() != PARTICLE_TRAIL)
            continue;
        Particle* smoke = NewParticle();
        if (smoke == nullptr)
            break;
        smoke->NewExplosionSmokeParticle(trail.GetX(), trail.GetY(), trail.GetZ(), 0, 0, 0,
                                         TRAIL_SMOKE_SCALE * trail.GetScale(), 0);
    }
}

void Particles::Emit(bool explosions)
{
    if (my_game_data == nullptr)
        return;
    const auto emit = [&](const Displayable* object)
    {
        if ((object->GetType() == OBJECT_EXPLOSION) == explosions)
            AddParticles(object);
    };
    if (const Displayable* ship = my_game_data->MyShip())
        emit(ship);
    my_game_data->SelectFirstObject();
    while (Object* object = my_game_data->GetNextObject())
        emit(static_cast<Displayable*>(object));
}

void Particles::Age(float ticks)
{
    for (Particle& particle : particles)
        if (particle.IsAlive())
            particle.Age(ticks);
    first_free = 0;
}

void Particles::DisplayParticles() const
{
    glDisable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    for (const Particle& particle : particles)
        if (particle.IsAlive())
            particle.Display(textures);
    glDepthMask(GL_TRUE);
    glEnable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void Particles::AddParticles(const Displayable* object)
{
    if (object->GetType() == OBJECT_EXPLOSION)
        AddExplosion(object);
    else
        AddEngineGlow(object);
}

Particle* Particles::NewParticle()
{
    for (; first_free < PARTICLE_POOL_SIZE; first_free++)
        if (!particles[first_free].IsAlive())
            return &particles[first_free++];
    return nullptr;
}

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

void Particles::Burst(BurstCreator creator, const float* point, const float* normal, float scale, float bias)
{
    Particle* particle = NewParticle();
    if (particle != nullptr)
        (particle->*creator)(point[0], point[1], point[2], normal[0], normal[1], normal[2], scale, bias);
}

void Particles::AddExplosion(const Displayable* explosion)
{
    const float p[3] = {explosion->GetX(), explosion->GetY(), explosion->GetZ()};
    const float n[3] = {explosion->GetNx(), explosion->GetNy(), explosion->GetNz()};
    const float* o = NO_NORMAL;
    // Explosions that last start bright and turn to smoke as their health runs out.
    const float h = explosion->GetHealth();
    switch (explosion->GetSubType())
    {
    case 71: // a Flare
        Burst(FLARES, p, n, 3, 0.5f);
        Burst(FLARES, p, n, 5, 0);
        break;
    case 72: // a meteor
        if (h > 0.25f)
            Burst(FLARES, p, o, 20, 0);
        else
            Burst(SMOKE, p, o, 16, 1);
        Burst(SMOKE, p, o, 10, 4);
        if (h > 0)
        {
            Burst(TRAIL, p, o, 3, 5);
            Burst(TRAIL, p, o, 3, 5);
        }
        break;
    case 73: // a player's ship
        if (h > 0.25f)
        {
            Burst(FLARES, p, o, 20, 0);
            Burst(FLAME, p, n, 4, 0.2f);
            Burst(TRAIL, p, o, 4, 12);
            if (h > 0.8f)
                Burst(NOVA, p, o, 10, 0);
        }
        else
            Burst(SMOKE, p, o, 4, 0.5f);
        break;
    case 74: // a Thornback
        if (h > 0)
        {
            Burst(FLARES, p, o, 20, 2);
            Burst(SMOKE, p, o, 6, 1);
            Burst(TRAIL, p, o, 2, 5);
        }
        else
            Burst(SMOKE, p, o, 10, 0);
        Burst(FLAME, p, n, 2.5f, 0.5f);
        break;
    case 75: // a Thornback shot
        Burst(TOXIC, p, n, 2.5f, 0.1f);
        Burst(TOXIC, p, n, 1.5f, 0.9f);
        break;
    case 76: // a Homing Missile
        Burst(FLAME, p, n, 2, 0.5f);
        Burst(FLARES, p, n, 3, 0.5f);
        Burst(TRAIL, p, o, 3, 8);
        break;
    case 77: // an Antares Drone
        Burst(FLARES, p, n, 12, 0);
        Burst(FLAME, p, n, 6, 0);
        break;
    case 78: // Lightbeams
        Burst(CLUSTER_CHILD, p, n, 3, 0.5f);
        Burst(CLUSTER_CHILD, p, n, 5, 0);
        break;
    case 79: // a Breeder
        if (h > 0)
        {
            Burst(FLARES, p, o, 15, 0);
            Burst(FLAME, p, n, 3, 0.1f);
            Burst(TRAIL, p, o, 3, 7);
        }
        else
            Burst(SMOKE, p, o, 10, 0);
        break;
    case 80: // a Breed
        if (h > 0)
        {
            Burst(FLARES, p, o, 6, 0);
            Burst(FLAME, p, n, 2, 0.1f);
        }
        else
            Burst(SMOKE, p, o, 5, 0.1f);
        break;
    case 81: // a Drone
        if (h > 0)
            Burst(FLAME, p, n, 2, 0.5f);
        else
            Burst(SMOKE, p, o, 3, 0.1f);
        break;
    case 82: // a pickup taken
        Burst(SMOKE, p, o, 10, 4);
        break;
    case 83: // a Thornback King
        if (h > 0)
            Burst(FLARES, p, o, 30, 2);
        if (h > 0.85f)
            Burst(NOVA, p, o, 20, 0);
        Burst(TRAIL, p, o, 5, 14);
        Burst(FLAME, p, n, 8, 0.5f);
        Burst(SMOKE, p, o, 8, 0);
        break;
    case 84: // a Breed shot
        Burst(FUZZY, p, n, 1, 0.5f);
        Burst(FUZZY, p, n, 2, 0);
        break;
    case 85: // a Breeder shot
        Burst(GERM, p, n, 3, 0.5f);
        Burst(GERM, p, n, 4, 0);
        break;
    case 86: // a Thornback King shot
        if (h < 0.5f)
            Burst(FLAME, p, n, 1.8f, 0);
        Burst(THORN, p, n, 3, 1);
        Burst(THORN, p, n, 4, 0);
        break;
    case 87: // the Thornback Lair: fire on all six sides
        if (h > 0)
        {
            float sides[6][3];
            for (int side = 0; side < 6; side++)
            {
                for (int axis = 0; axis < 3; axis++)
                    sides[side][axis] = p[axis];
                sides[side][side / 2] += side % 2 == 0 ? LAIR_REACH : -LAIR_REACH;
            }
            for (const float* side : sides)
                Burst(FLAME, side, o, 10, 4);
            for (const float* side : sides)
                Burst(TRAIL, side, o, 2, 14);
        }
        else
            Burst(SMOKE, p, o, 10, 2);
        break;
    default: FatalExit(1, "Unknown explosion type in particles.\n");
    }
}

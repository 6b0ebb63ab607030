#include "Graphics/Particle.h"

#include "Library/Billboard.h"
#include "Objects/Displayable.h"
#include "Objects/ObjectCodes.h"
#include "Platform/Fatal.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace
{
constexpr int RANDOM_WRAP = 21259828;
constexpr float SPRITE_HALF_SIZE = 24;

// Engine glow fades out over this distance behind the nozzle, and shrinks over its second half.
constexpr float GLOW_LENGTH = 160;
// A ship's glow reaches its full length at this speed (less for the smaller nozzles, whose scale is below 1).
constexpr float GLOW_FULL_SPEED = 30000;
// Less life than this is rounding: the particle is dead.
constexpr float LIFE_ROUNDING = 1e-4f;
// Glow whose random brightness came out as exactly nothing still shows this much.
constexpr float GLOW_LEAST_ALPHA = 0.05f;

// Least value plus a random part of the spread.
struct Range
{
    float least, spread;
    float At(float u) const { return least + spread * u; }
};

// Bright for most of a life, fading quickly at its end.
float LateFade(float life)
{
    const float spent = 1 - life;
    return 1 - spent * spent;
}

// A factor applied once a tick, over `ticks` (exactly the factor for one tick).
float Compound(float per_tick, float ticks)
{
    return float(std::pow(double(per_tick), double(ticks)));
}

// A nova grows each tick by the square of its life after that tick's drop. Over a part of a tick it grows by
// the part of that sum which makes any steps adding up to the same time give the same growth, whole ticks
// exactly as tick by tick (the sum of the squares of a linearly falling life, taken as a function of time).
float NovaGrowth(float life_before, float life_after, float drop, float ticks)
{
    const double a = life_before, b = life_after, d = drop;
    return float(ticks * ((a * a + a * b + b * b) / 3 - d * (a + b) / 2 + d * d / 6));
}
} // namespace

// Where one kind of engine glow goes: `reach` back from the nozzle at most, `spread` sideways at the far end.
struct ParticleGlowShape
{
    char type;
    bool downwards; // drones glow out of their underside (-z); everything else out of its tail (-y)
    float reach, spread, base_alpha;
};

// How each kind of explosion particle starts. Only trails differ in how long they last.
namespace
{
struct ParticleBurstKind
{
    char type;
    float alpha;
    float life_drop;
    Range drop_factor;
    Range scale_factor;
    Range speed;
    bool speed_squared; // most particles are slow, a few fast
};

constexpr Range ONE = {1, 0};
constexpr Range SPREAD_SCALE = {0.7f, 0.6f};
constexpr Range FAST = {5, 20};
constexpr Range SLOW = {5, 5};

const ParticleBurstKind burst_kinds[] = {
    {PARTICLE_FLARES, 0.25f, 0.075f, ONE, SPREAD_SCALE, FAST, true},
    {PARTICLE_SMOKE, 1, 0.05f, ONE, {0.5f, 1}, FAST, true},
    {PARTICLE_TRAIL, 1, 0.05f, {0.7f, 0.6f}, {0.2f, 1.8f}, FAST, true},
    {PARTICLE_TOXIC, 0.2f, 0.075f, ONE, SPREAD_SCALE, SLOW, true},
    {PARTICLE_GERM, 0.2f, 0.075f, ONE, SPREAD_SCALE, SLOW, true},
    {PARTICLE_THORN, 0.2f, 0.075f, ONE, SPREAD_SCALE, SLOW, true},
    {PARTICLE_FUZZY, 0.2f, 0.1f, ONE, SPREAD_SCALE, SLOW, true},
    {PARTICLE_FLAME, 0.35f, 0.04f, ONE, {1, 0.5f}, {2, 4}, false},
    {PARTICLE_NOVA, 0.5f, 0.04f, ONE, {0.9f, 0.2f}, {1, 0}, false},
    {PARTICLE_CLUSTER_CHILD, 0.25f, 0.075f, ONE, SPREAD_SCALE, FAST, true},
};

const ParticleBurstKind* FindBurstKind(char particle_type)
{
    for (const ParticleBurstKind& kind : burst_kinds)
        if (kind.type == particle_type)
            return &kind;
    return nullptr;
}
} // namespace

unsigned int NextRandom(int& counter, int wrap, unsigned int identity)
{
    counter += 2;
    if (counter > wrap)
        counter = 0;
    // splitmix64's finaliser over (identity, counter): every pair gives an unrelated value.
    uint64_t h = (uint64_t(identity) << 32 | uint32_t(counter)) + 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    h ^= h >> 31;
    return unsigned(h >> 32);
}

void Particle::Initialize(unsigned int new_identity)
{
    identity = new_identity;
    random = 0;
    life = 0;
}

float Particle::Random()
{
    return float(NextRandom(random, RANDOM_WRAP, identity) >> 8) * (1.0f / 16777216.0f);
}

void Particle::NewAfterburnerParticle(float new_scale, float nozzle_x, float nozzle_y, float nozzle_z,
                                      const Displayable* object)
{
    // Missiles always burn at full thrust.
    float k = 1;
    if (object->GetType() == OBJECT_SPACESHIP)
        k = object->GetSpeed() / ((2 - new_scale) * GLOW_FULL_SPEED);
    const ParticleGlowShape shape = {PARTICLE_AFTERBURNER, false, 150 * k + 10, 5 * k + 3, 0.2f * k + 0.05f};
    NewGlow(shape, new_scale, nozzle_x, nozzle_y, nozzle_z, object);
}

void Particle::NewDroneAfterburnerParticle(float new_scale, float nozzle_x, float nozzle_y, float nozzle_z,
                                           const Displayable* object)
{
    static const ParticleGlowShape shape = {PARTICLE_AFTERBURNER, true, 40, 4, 0.09f};
    NewGlow(shape, new_scale, nozzle_x, nozzle_y, nozzle_z, object);
}

void Particle::NewThornicleAfterburnerParticle(float new_scale, float nozzle_x, float nozzle_y, float nozzle_z,
                                               const Displayable* object)
{
    static const ParticleGlowShape shape = {PARTICLE_THORNICLE_AFTERBURNER, false, 160, 8, 0.25f};
    NewGlow(shape, new_scale, nozzle_x, nozzle_y, nozzle_z, object);
}

void Particle::NewGlow(const ParticleGlowShape& shape, float new_scale, float nozzle_x, float nozzle_y, float nozzle_z,
                       const Displayable* object)
{
    // Most of the glow hugs the nozzle; the cone widens with the distance.
    const float u = Random();
    const float d = shape.reach * u * u;
    const float side_a = d / GLOW_LENGTH * (2 * Random() * shape.spread - shape.spread);
    const float side_b = d / GLOW_LENGTH * (2 * Random() * shape.spread - shape.spread);
    if (shape.downwards)
        x = nozzle_x + side_a, y = nozzle_y + side_b, z = nozzle_z - d;
    else
        x = nozzle_x + side_a, y = nozzle_y - d, z = nozzle_z + side_b;
    object->GetRelativeCoordinates(x, y, z);

    alpha = shape.base_alpha * (GLOW_LENGTH - d) / GLOW_LENGTH * Random();
    if (alpha == 0)
        alpha = GLOW_LEAST_ALPHA;
    scale = new_scale;
    if (d > GLOW_LENGTH / 2)
        scale *= 2 * (GLOW_LENGTH - d) / GLOW_LENGTH;
    type = shape.type;
    fx = fy = fz = 0;
    life = 1;
    life_drop = 0;
}

void Particle::NewExplosionParticle(char particle_type, float px, float py, float pz, float nx, float ny, float nz,
                                    float new_scale, float bias)
{
    const ParticleBurstKind* found = FindBurstKind(particle_type);
    if (found == nullptr)
    {
        printf("Unknown particle type in new explosion particle.\n");
        PauseConsole();
        return;
    }
    const ParticleBurstKind& kind = *found;
    const float rx = Random() - 0.5f, ry = Random() - 0.5f, rz = Random() - 0.5f;
    const float u = Random();
    const float s = kind.speed.At(kind.speed_squared ? u * u : u);
    fx = (rx - nx) * s * bias + rx * s;
    fy = (ry - ny) * s * bias + ry * s;
    fz = (rz - nz) * s * bias + rz * s;
    x = px, y = py, z = pz;
    type = kind.type;
    life = 1;
    scale = new_scale * kind.scale_factor.At(Random());
    alpha = kind.alpha;
    life_drop = kind.life_drop * kind.drop_factor.At(Random());
}

void Particle::Age(float ticks)
{
    if (IsGlow())
    {
        life = 0;
        return;
    }
    const float life_before = life;
    life -= life_drop * ticks;
    // A life that runs out on a tick ends there, whatever steps the frames took to get there: their rounding
    // must not keep it for one more tick at some frame rates and not at others.
    if (life < LIFE_ROUNDING)
        life = 0;
    float travel = ticks; // how many ticks' worth of its velocity it moves
    switch (type)
    {
    case PARTICLE_FLARES:
    case PARTICLE_CLUSTER_CHILD: alpha = life * 0.25f; break;
    case PARTICLE_SMOKE:
        alpha = LateFade(life);
        scale *= Compound(1.025f, ticks);
        break;
    case PARTICLE_TRAIL:
    {
        alpha = LateFade(life);
        scale /= Compound(1.025f, ticks);
        // Trails brake as they go, by 1.025 a tick: what they cover is the sum of the shrinking steps.
        const double braking = 1.025f;
        travel = float((1 - std::pow(braking, -double(ticks))) / (1 - 1 / braking));
        break;
    }
    case PARTICLE_TOXIC:
    case PARTICLE_FUZZY:
    case PARTICLE_THORN:
    case PARTICLE_GERM:
        alpha = life * 0.2f;
        scale *= Compound(1.04f, ticks);
        break;
    case PARTICLE_FLAME:
        alpha = life * 0.35f;
        scale *= Compound(1.03f, ticks);
        break;
    case PARTICLE_NOVA:
        alpha = LateFade(life) * 0.5f;
        scale += NovaGrowth(life_before, life, life_drop, ticks);
        break;
    default:
        printf("Unknown particle type in particle update.\n");
        PauseConsole();
        return;
    }
    x += fx * travel, y += fy * travel, z += fz * travel;
    if (type == PARTICLE_TRAIL)
    {
        const float braked = Compound(1.025f, ticks);
        fx /= braked, fy /= braked, fz /= braked;
    }
}

bool Particle::GetLook(const ParticleTextures& textures, unsigned int& texture, float& r, float& g, float& b) const
{
    const auto set = [&](unsigned int new_texture, float new_r, float new_g, float new_b) {
        texture = new_texture;
        r = new_r, g = new_g, b = new_b;
    };
    switch (type)
    {
    case PARTICLE_AFTERBURNER: set(textures.afterburner, 1, 1, 1); break;
    case PARTICLE_FLARES: set(textures.flare, 0.9f, 0.9f, 0.5f); break;
    case PARTICLE_SMOKE:
    {
        const float grey = life / 2 + 0.1f;
        set(random % 2 != 0 ? textures.smoke1 : textures.smoke2, grey, grey, grey);
        break;
    }
    case PARTICLE_TRAIL: set(textures.flare, life / 2 + 0.5f, life / 2 + 0.5f, 0.5f); break;
    case PARTICLE_TOXIC: set(textures.flare, 0.5f, 1, 0.5f); break;
    case PARTICLE_FLAME: set(textures.flame, life, life, life); break;
    case PARTICLE_NOVA: set(textures.nova, 1, 1, 1); break;
    case PARTICLE_CLUSTER_CHILD: set(textures.cluster_child, 1, 1, 1); break;
    case PARTICLE_THORNICLE_AFTERBURNER:
    case PARTICLE_THORN: set(textures.thornicle, 0.9f, 0.9f, 0.9f); break;
    case PARTICLE_FUZZY: set(textures.flare, 0.6f, 0.6f, 1); break;
    case PARTICLE_GERM: set(textures.flare, 1, 0.2f, 0.2f); break;
    default: return false;
    }
    return true;
}

void Particle::Display(const ParticleTextures& textures) const
{
    unsigned int texture = 0;
    float r = 0, g = 0, b = 0;
    if (!GetLook(textures, texture, r, g, b))
    {
        printf("Unknown particle type in particle display.\n");
        PauseConsole();
        return;
    }
    glPushMatrix();
    Translate();
    FaceTheCamera();
    glColor4f(r, g, b, alpha);
    glScalef(scale, scale, scale);
    glBindTexture(GL_TEXTURE_2D, texture);
    DrawSpriteQuad(SPRITE_HALF_SIZE);
    glPopMatrix();
}

void Particle::Translate() const
{
    glTranslatef(x, y, z);
}

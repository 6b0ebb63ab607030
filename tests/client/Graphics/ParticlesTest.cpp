// Fire, smoke and engine glow: the particle pool, what engines and explosions emit, how each kind ages, and how
// the pool draws.
#include "Graphics/Particles.h"

#include "GameData/ClientGameData.h"
#include "Objects/Displayable.h"
#include "Objects/ObjectCodes.h"

#include "../../graphics/Objects/DrawCapture.h"
#include "FatalOnStderr.h"
#include "GlContext.h"
#include "PlacedRecords.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Both cos 45° and sin 45° equal sqrt(0.5) ≈ 0.7071, so a rotation {H, 0, 0, H} in the order w, x,
// y, z that Ship uses is a turn of 90° about z.
const float H = std::sqrt(0.5f); // a quarter turn's quaternion parts

using Census = std::map<int, int>; // particle kind -> how many are alive

// Walks every entry of the pool, dead ones included, and counts only living ones. A kind with no
// living particle gets no key at all, so two censuses compare equal only when the same kinds are
// present, not when one holds a zero.
Census Count(const Particles& pool)
{
    Census census;
    for (int i = 0; i < PARTICLE_POOL_SIZE; i++)
        if (pool.GetParticle(i).IsAlive())
            census[pool.GetParticle(i).GetType()]++;
    return census;
}

// Sums the census, so the total counts each living entry exactly once whatever its kind.
int CountAlive(const Particles& pool)
{
    int alive = 0;
    for (const auto& kind : Count(pool))
        alive += kind.second;
    return alive;
}

// Used only in failure messages: a census of two kind-3 and one kind-5 particles reads "3x2 5x1 ",
// with a trailing space.
std::string Describe(const Census& census)
{
    std::string text;
    for (const auto& kind : census)
        text += std::to_string(kind.first) + "x" + std::to_string(kind.second) + " ";
    return text;
}

// A new object, unrotated unless told otherwise.
std::unique_ptr<Displayable> Ship(char ship_type, float speed, float x = 0, float y = 0, float z = 0, float qw = 1,
                                  float qz = 0)
{
    // Every ship gets id 1, so two ships from this helper share an id; only its kind, place, turn
    // and speed differ.
    ObjectRecord ship = PlacedRecord(OBJECT_SPACESHIP, ship_type, 0, 1, {x, y, z});
    ship.rotation = {qw, 0, 0, qz};
    ship.speed = speed, ship.health = 1, ship.shield = 1;
    return std::make_unique<Displayable>(ship);
}

// A weapon at the default place with id 2; its health and shield stay as PlacedRecord leaves them.
std::unique_ptr<Displayable> Shot(char weapon_type)
{
    return std::make_unique<Displayable>(PlacedRecord(OBJECT_WEAPON, weapon_type, 0, 2));
}

// A creature with id 3 and full health; health is the only field set beyond PlacedRecord.
std::unique_ptr<Displayable> Creature(char npc_type)
{
    ObjectRecord creature = PlacedRecord(OBJECT_NPC, npc_type, 0, 3);
    creature.health = 1;
    return std::make_unique<Displayable>(creature);
}

// The normal along +z and radius 100 are the same for every explosion here; the code and health
// alone choose which kinds it emits, as ExplosionsEmitByTheirCodeAndRemainingHealth lays out.
std::unique_ptr<Displayable> Explosion(char code, float health, float x = 0, float y = 0, float z = 0)
{
    ObjectRecord explosion = PlacedRecord(OBJECT_EXPLOSION, code, 0, 4, {x, y, z});
    explosion.normal = {0, 0, 1};
    explosion.radius = 100, explosion.health = health;
    return std::make_unique<Displayable>(explosion);
}

// Each test gets a new game data and a pool initialized with it. The pool is declared after the
// data, so it is destroyed first, while the data it was handed still exists.
class ParticlePool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data = std::make_unique<ClientGameData>();
        pool = std::make_unique<Particles>();
        pool->Initialize(data.get());
    }

    std::unique_ptr<ClientGameData> data;
    std::unique_ptr<Particles> pool;
};

// ---- The pool ----

TEST_F(ParticlePool, AFullPoolEmitsNothingUntilParticlesDie)
{
    // Fourteen frames of 350 make 4900 glow particles; the pool is never aged here, so they all
    // stay alive.
    const auto cheetah = Ship(SHIP_CHEETAH, 15000); // 350 glow particles a frame
    for (int frame = 0; frame < 14; frame++)
        pool->AddParticles(cheetah.get());
    const auto flare = Explosion(EXPLOSION_FLARE, 1); // two flares
    for (int i = 0; i < 49; i++)
        pool->AddParticles(flare.get());
    // 4900 glow plus 49 × 2 flares = 4998, leaving exactly two free entries at the end.
    ASSERT_EQ(CountAlive(*pool), 4998);

    // Room for the first two of the King's five only, in the order it emits them.
    pool->AddParticles(Explosion(EXPLOSION_THORNBACK_KING, 0.9f).get());
    // At health 0.9 the King emits flares, nova, trail, flame and smoke; only the first two find
    // room, in 4998 and 4999, and the last three are dropped without taking anything.
    EXPECT_EQ(pool->GetParticle(4998).GetType(), PARTICLE_FLARES);
    EXPECT_EQ(pool->GetParticle(4999).GetType(), PARTICLE_NOVA);
    // With no entry free, neither a whole frame of glow nor the lair's burst may change a single
    // count.
    const Census full = Count(*pool);
    pool->AddParticles(cheetah.get());
    pool->AddParticles(Explosion(EXPLOSION_LAIR, 1).get());
    EXPECT_EQ(Count(*pool), full) << Describe(Count(*pool));

    // The glow lives one frame: its entries are free again, the first ones first.
    pool->Age(1);
    // The 4900 glow particles die after one tick; the 98 flares and the King's flares and nova
    // outlive it.
    EXPECT_EQ(CountAlive(*pool), 2 * 49 + 2);
    pool->AddParticles(Explosion(EXPLOSION_ANTARES_DRONE, 1).get());
    // The drone's flares and flame take entries 0 and 1, the first two of the 4900 just freed, not
    // any later hole.
    EXPECT_EQ(pool->GetParticle(0).GetType(), PARTICLE_FLARES);
    EXPECT_EQ(pool->GetParticle(1).GetType(), PARTICLE_FLAME);
}

TEST_F(ParticlePool, ANewParticleTakesTheFirstDeadEntryFromTheStart)
{
    // A parked Cheetah still emits all 350 glow particles; speed changes only how far and how
    // bright they reach.
    const auto cheetah = Ship(SHIP_CHEETAH, 0);
    pool->AddParticles(cheetah.get());                               // glow in 0..349
    pool->AddParticles(Explosion(EXPLOSION_ANTARES_DRONE, 1).get()); // flares 350, flame 351
    pool->Age(1);                                                    // the glow dies
    pool->AddParticles(Shot(WEAPON_HOMING_MISSILE).get());           // 80 glow particles in 0..79
    // Entries 350 and 351 stay taken by the drone's burst, so the search skips them: 80 + 270 =
    // 350 fill 0..349, and the last 80 land in 352..431.
    pool->AddParticles(cheetah.get());                               // 270 in 80..349, then 80 from 352 on

    EXPECT_EQ(pool->GetParticle(350).GetType(), PARTICLE_FLARES);
    EXPECT_EQ(pool->GetParticle(351).GetType(), PARTICLE_FLAME);
    for (int i : {0, 79, 80, 349, 352, 431})
    {
        EXPECT_TRUE(pool->GetParticle(i).IsAlive()) << i;
        EXPECT_EQ(pool->GetParticle(i).GetType(), PARTICLE_AFTERBURNER) << i;
    }
    EXPECT_FALSE(pool->GetParticle(432).IsAlive());
    // 80 missile glow + 350 ship glow + the drone's 2 = 432, which is why entry 432 is the first
    // one still dead.
    EXPECT_EQ(CountAlive(*pool), 80 + 350 + 2);
    // The missile's glow is where the missile is (its nozzle 55 behind), not the ship's (110 behind).
    EXPECT_GT(pool->GetParticle(79).GetY(), -55 - 161);
    // The ship's main nozzle is at y = -110 and its glow only goes backwards from there, so all of
    // it lies below -109; the missile's glow ends no farther than -55 - 160 = -215, within the
    // -216 bound above.
    EXPECT_LT(pool->GetParticle(80).GetY(), -109);
}

TEST_F(ParticlePool, EachTickAgesTheOldParticlesThenExplosionsEmitAndEveryEngineGlows)
{
    // release() hands the raw objects to the game data, where Advance finds them; the unique_ptrs
    // no longer hold them.
    data->PutMyShip(Ship(SHIP_CHEETAH, 0).release());
    data->PutObject(Shot(WEAPON_HOMING_MISSILE).release());
    data->PutObject(Explosion(EXPLOSION_ANTARES_DRONE, 1, 5000, 0, 0).release());
    // Nothing has been emitted yet, so after this tick the pool holds exactly the new glow and one
    // burst of the drone explosion.
    pool->Advance(1);
    EXPECT_EQ(Count(*pool), (Census{{PARTICLE_AFTERBURNER, 350 + 80}, {PARTICLE_FLARES, 1}, {PARTICLE_FLAME, 1}}));
    // The explosion as the tick ends; then the glow, my ship's first (its main nozzle, then the side ones), then
    // the objects' in the snapshot's order.
    EXPECT_EQ(pool->GetParticle(0).GetX(), 5000);
    // Entries 0 and 1 are the explosion at x = 5000; entry 2 starts my ship's 350, at its main
    // nozzle, which the y bound tells apart from the missile's glow.
    EXPECT_EQ(pool->GetParticle(1).GetX(), 5000);
    EXPECT_LT(pool->GetParticle(2).GetY(), -109);
    // Entry 351 is the last of my ship's 350 (2..351), and it comes from a side nozzle 51 off the
    // axis.
    EXPECT_NEAR(pool->GetParticle(351).GetX(), -51, 10);
    // Entries 352..431 are the missile's 80, all from one nozzle on its axis, so none strays more
    // than 10 across.
    for (int i = 352; i < 432; i++)
        ASSERT_LT(std::fabs(pool->GetParticle(i).GetX()), 10) << i; // the missile's single nozzle

    // Last frame's glow is gone before the new glow comes; the explosion's particles live on.
    pool->Advance(1);
    // The explosion stays in the game data, so it emits a second burst: two flares and two flames,
    // while the 430 glow is replaced one for one.
    EXPECT_EQ(Count(*pool), (Census{{PARTICLE_AFTERBURNER, 350 + 80}, {PARTICLE_FLARES, 2}, {PARTICLE_FLAME, 2}}));
}

TEST_F(ParticlePool, ATrailLeavesSmokeAtEightyPercentOfItsScaleEveryTick)
{
    // The explosion is not put in the game data, so the later Advance calls emit nothing for it;
    // only the trail makes new particles.
    pool->AddParticles(Explosion(EXPLOSION_HOMING_MISSILE, 1, 100, 200, 300).get()); // flame 0, flares 1, trail 2
    ASSERT_EQ(pool->GetParticle(2).GetType(), PARTICLE_TRAIL);
    for (int frame = 0; frame < 3; frame++)
    {
        // A copy before the tick, because Advance moves and shrinks the trail, while the smoke is
        // made from where the trail stood.
        const Particle trail = pool->GetParticle(2);
        pool->Advance(1);
        // The smoke takes the next free entry. It is exactly what the smoke creator makes there at the trail's
        // place, with no normal and no bias, at 80 % of the trail's scale, aged one tick with the others. (An
        // entry's random stream is that of its place in the pool.)
        Particle expected;
        // Entries 0..2 stay alive all three ticks, so frame 0's smoke takes entry 3, frame 1's
        // entry 4, and frame 2's entry 5; each expected particle is seeded with that index.
        expected.Initialize(3 + frame);
        expected.NewExplosionParticle(PARTICLE_SMOKE, trail.GetX(), trail.GetY(), trail.GetZ(), 0, 0, 0,
                                      0.8f * trail.GetScale(), 0);
        expected.Age(1);
        const Particle& smoke = pool->GetParticle(3 + frame);
        SCOPED_TRACE(frame);
        EXPECT_EQ(smoke.GetType(), PARTICLE_SMOKE);
        EXPECT_FLOAT_EQ(smoke.GetScale(), expected.GetScale());
        EXPECT_FLOAT_EQ(smoke.GetX(), expected.GetX());
        EXPECT_FLOAT_EQ(smoke.GetY(), expected.GetY());
        EXPECT_FLOAT_EQ(smoke.GetZ(), expected.GetZ());
        EXPECT_FLOAT_EQ(smoke.GetLife(), expected.GetLife());
        // One new smoke each tick and none dying yet: 1, 2, 3.
        EXPECT_EQ(Count(*pool)[PARTICLE_SMOKE], frame + 1);
    }
}

// ---- Engine glow ----

// A point of the world in the frame of an object at `position`, turned a quarter about z (nose to -x).
void ToTurnedShipFrame(const Particle& particle, const float* position, float& x, float& y, float& z)
{
    // The nose points along world -x, so the ship's +y is world -x and its +x is world +y. A point
    // 110 behind the nose lies at world x = position[0] + 110, which gives y = -110 here.
    x = particle.GetY() - position[1];
    y = -(particle.GetX() - position[0]);
    z = particle.GetZ() - position[2];
}

TEST_F(ParticlePool, ACheetahGlowsUpTo160BehindItsNozzleAtFullSpeedAndUpTo10Parked)
{
    // Worked from the formulas below: the main nozzle (scale 1) at 30000 has k = 1, reach 150 + 10
    // = 160 and brightness 0.25; the side nozzles (scale 0.8) have k = 30000 / 36000 ≈ 0.833 and
    // reach 125 + 10 = 135; parked, k = 0 gives reach 10 and brightness 0.05.
    const struct
    {
        float speed;
        float main_reach, side_reach; // 150k + 10 with k = speed / ((2 - scale) x 30000)
        float main_brightness;        // 0.2k + 0.05
    } cases[] = {{30000, 160, 135, 0.25f}, {0, 10, 10, 0.05f}};
    const float position[3] = {1000, 2000, 3000};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        // Each speed starts from an emptied pool, so the glow of the first case cannot take
        // entries in the second.
        pool->Initialize(data.get());
        const auto cheetah = Ship(SHIP_CHEETAH, c.speed, position[0], position[1], position[2], H, H);
        float main_farthest = 0, side_farthest = 0;
        // Fresh glow every frame, each frame drawn anew.
        for (int frame = 0; frame < 5; frame++)
        {
            // Ageing first kills last frame's glow, so the new 350 take entries 0..349 again and
            // entry 350 stays dead.
            pool->Age(1);
            pool->AddParticles(cheetah.get());
            int main_count = 0, side_count = 0;
            for (int i = 0; i < 350; i++)
            {
                const Particle& glow = pool->GetParticle(i);
                ASSERT_EQ(glow.GetType(), PARTICLE_AFTERBURNER);
                float x, y, z;
                ToTurnedShipFrame(glow, position, x, y, z);
                // The main nozzle sits on the axis and the side ones 51 off it, while the main
                // spread is at most 5 + 3 = 8, so 20 splits them cleanly.
                if (std::fabs(x) < 20)
                {
                    // The main nozzle at (0, -110, 7), scale 1, spread 5k + 3.
                    main_count++;
                    // How far behind the main nozzle the particle lies; negative would mean in
                    // front of it.
                    const float d = -110 - y;
                    main_farthest = std::max(main_farthest, d);
                    ASSERT_GE(d, -0.01f);
                    ASSERT_LE(d, c.main_reach + 0.01f);
                    // The allowed spread grows in step with the distance: at full speed it reaches
                    // 5 + 3 = 8 at d = 160; parked it is 0 + 3 scaled by d / 160, so 0.1875 at d =
                    // 10.
                    const float spread = d / 160 * (5 * (c.main_reach - 10) / 150 + 3) + 0.01f;
                    EXPECT_LE(std::fabs(x), spread);
                    EXPECT_LE(std::fabs(z - 7), spread);
                    EXPECT_GT(glow.GetAlpha(), 0);
                    // Brightness fades linearly to nothing at 160: at full speed and d = 80 it may
                    // be at most 0.25 × 80 / 160 = 0.125.
                    EXPECT_LE(glow.GetAlpha(), c.main_brightness * (160 - d) / 160 + 1e-4f);
                    // Full size up to 80 behind the nozzle, shrinking to nothing at 160.
                    EXPECT_NEAR(glow.GetScale(), d > 80 ? 2 * (160 - d) / 160 : 1, 1e-3f);
                }
                else
                {
                    // The side nozzles at (+-51, -90, 9), scale 0.8.
                    side_count++;
                    // The side nozzles lie 51 to either side; 10 allows for their spread.
                    EXPECT_NEAR(std::fabs(x), 51, 10);
                    const float d = -90 - y;
                    side_farthest = std::max(side_farthest, d);
                    ASSERT_GE(d, -0.01f);
                    ASSERT_LE(d, c.side_reach + 0.01f);
                }
            }
            // 150 main + 200 side = 350 every frame, none beyond.
            EXPECT_EQ(main_count, 150);
            EXPECT_EQ(side_count, 200);
            EXPECT_FALSE(pool->GetParticle(350).IsAlive());
        }
        // Most glow hugs the nozzle (d = reach x u^2), but over 750 particles a few come near the end: each lies
        // in the last 1/16 of the reach with a chance of 1 in 31.
        EXPECT_GT(main_farthest, 0.9375f * c.main_reach);
        // 0.9375 is 15/16: the side glow at full speed must pass 126.6 of its 135.
        EXPECT_GT(side_farthest, 0.9375f * c.side_reach);
    }
}

TEST_F(ParticlePool, EachEngineGlowsBehindItsNozzles)
{
    const struct
    {
        // Each row owns its object through a unique_ptr, so the rows cannot be copied and the loop
        // below takes them by reference.
        const char* name;
        std::unique_ptr<Displayable> object;
        int count;
        char kind;
        int axis;     // 1: backwards along -y, 2: downwards along -z
        float nozzle; // the nozzles' coordinate on that axis
        float reach;
    } cases[] = {
        {"homing missile", Shot(WEAPON_HOMING_MISSILE), 80, PARTICLE_AFTERBURNER, 1, -55, 160},
        {"King shot", Shot(WEAPON_KING_SHOT), 30, PARTICLE_THORNICLE_AFTERBURNER, 1, -5, 160},
        {"drone", Creature(NPC_DRONE), 80, PARTICLE_AFTERBURNER, 2, -10, 40},
        {"parked Blackbird", Ship(SHIP_BLACKBIRD, 0), 200, PARTICLE_AFTERBURNER, 1, -59, 10},
        {"parked Mammoth", Ship(SHIP_MAMMOTH, 0), 500, PARTICLE_AFTERBURNER, 1, -116, 10},
        {"flare", Shot(WEAPON_FLARE), 0, 0, 1, 0, 0},
        {"Thornback", Creature(NPC_THORNBACK), 0, 0, 1, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The pool is emptied before each object, so the count and the entries 0..count-1 belong
        // to that object alone.
        pool->Initialize(data.get());
        pool->AddParticles(c.object.get());
        EXPECT_EQ(CountAlive(*pool), c.count);
        for (int i = 0; i < c.count; i++)
        {
            const Particle& glow = pool->GetParticle(i);
            const float along[3] = {glow.GetX(), glow.GetY(), glow.GetZ()};
            EXPECT_EQ(glow.GetType(), c.kind);
            // Every glow particle lies between the nozzle and the nozzle less the reach on its
            // axis: for the missile, y within -215..-55; for the drone, z within -50..-10.
            EXPECT_LE(along[c.axis], c.nozzle + 0.01f);
            EXPECT_GE(along[c.axis], c.nozzle - c.reach - 0.01f);
        }
    }
    // A still object such as a meteor emits no glow at all.
    ObjectRecord meteor = PlacedRecord(OBJECT_STILL, STILL_LARGE_METEOR, 0, 5);
    meteor.health = 1;
    auto still = std::make_unique<Displayable>(meteor);
    pool->Initialize(data.get());
    pool->AddParticles(still.get());
    EXPECT_EQ(CountAlive(*pool), 0);
}

// ---- Explosion particles ----

struct BurstKind
{
    // The life lost per tick lies between least_drop and most_drop; where the two are equal the
    // drop is fixed, and only the trail's varies.
    const char* name;
    char type;
    float alpha;
    float least_drop, most_drop;
    float least_scale, most_scale; // factors on the given scale
    float most_speed;
};

// Brightness, drop range, scale range and top speed that each explosion kind is expected to start
// with.
const BurstKind burst_kinds[] = {
    {"flares", PARTICLE_FLARES, 0.25f, 0.075f, 0.075f, 0.7f, 1.3f, 25},
    {"smoke", PARTICLE_SMOKE, 1, 0.05f, 0.05f, 0.5f, 1.5f, 25},
    {"trail", PARTICLE_TRAIL, 1, 0.035f, 0.065f, 0.2f, 2, 25},
    {"toxic", PARTICLE_TOXIC, 0.2f, 0.075f, 0.075f, 0.7f, 1.3f, 10},
    {"flame", PARTICLE_FLAME, 0.35f, 0.04f, 0.04f, 1, 1.5f, 6},
    {"nova", PARTICLE_NOVA, 0.5f, 0.04f, 0.04f, 0.9f, 1.1f, 1},
    {"cluster child", PARTICLE_CLUSTER_CHILD, 0.25f, 0.075f, 0.075f, 0.7f, 1.3f, 25},
    {"fuzzy", PARTICLE_FUZZY, 0.2f, 0.1f, 0.1f, 0.7f, 1.3f, 10},
    {"thorn", PARTICLE_THORN, 0.2f, 0.075f, 0.075f, 0.7f, 1.3f, 10},
    {"germ", PARTICLE_GERM, 0.2f, 0.075f, 0.075f, 0.7f, 1.3f, 10},
};

TEST(ExplosionParticle, EachKindStartsWithItsBrightnessLifeDropSizeAndSpeed)
{
    // Two hundred particles, each seeded with its own index, so each gets a different random draw.
    constexpr int SAMPLES = 200;
    for (const BurstKind& kind : burst_kinds)
    {
        SCOPED_TRACE(kind.name);
        float least_factor = 10, most_factor = 0, fastest = 0;
        for (int i = 0; i < SAMPLES; i++)
        {
            Particle particle;
            particle.Initialize(i);
            // At (10, 20, 30), with no normal, scale 4 and bias 0.
            particle.NewExplosionParticle(kind.type, 10, 20, 30, 0, 0, 0, 4, 0);
            ASSERT_EQ(particle.GetType(), kind.type);
            EXPECT_EQ(particle.GetX(), 10);
            EXPECT_EQ(particle.GetY(), 20);
            EXPECT_EQ(particle.GetZ(), 30);
            EXPECT_EQ(particle.GetLife(), 1);
            EXPECT_FLOAT_EQ(particle.GetAlpha(), kind.alpha);
            EXPECT_GE(particle.GetLifeDrop(), kind.least_drop - 1e-6f);
            EXPECT_LE(particle.GetLifeDrop(), kind.most_drop + 1e-6f);
            // The scale as a factor on the 4 given: a flare of scale 3.2 is a factor 0.8, within
            // 0.7..1.3.
            const float factor = particle.GetScale() / 4;
            least_factor = std::min(least_factor, factor);
            most_factor = std::max(most_factor, factor);
            // Without bias the velocity is r x s, each part of r within +-0.5.
            for (float part : {particle.GetFx(), particle.GetFy(), particle.GetFz()})
            {
                EXPECT_LE(std::fabs(part), 0.5f * kind.most_speed + 1e-5f);
                fastest = std::max(fastest, std::fabs(part));
            }
        }
        // The extremes must come within a tenth of the range of its ends: for flares (0.7..1.3)
        // that is 0.06, so the smallest factor must fall within 0.7..0.76.
        const float margin = 0.1f * (kind.most_scale - kind.least_scale);
        EXPECT_GE(least_factor, kind.least_scale - 1e-6f);
        EXPECT_LE(least_factor, kind.least_scale + margin);
        EXPECT_LE(most_factor, kind.most_scale + 1e-6f);
        EXPECT_GE(most_factor, kind.most_scale - margin);
        // Some part must reach 70 % of the largest possible 0.5 × speed, so the velocity does span
        // its range.
        EXPECT_GE(fastest, 0.35f * kind.most_speed);
    }
}

TEST(ExplosionParticle, BiasThrowsParticlesAgainstTheNormal)
{
    // A nova's speed is always 1, so its velocity is (r - n) x bias + r: with n = +z and bias 2, 3r - 2n.
    for (int i = 0; i < 50; i++)
    {
        Particle nova;
        nova.Initialize(i);
        nova.NewExplosionParticle(PARTICLE_NOVA, 0, 0, 0, 0, 0, 1, 1, 2);
        // With r in -0.5..0.5, 3r spans -1.5..1.5 across, and 3r - 2 spans -3.5..-0.5 along z.
        EXPECT_GE(nova.GetFx(), -1.5f);
        EXPECT_LT(nova.GetFx(), 1.5f);
        EXPECT_GE(nova.GetFz(), -3.5f);
        EXPECT_LT(nova.GetFz(), -0.5f);
    }
}

TEST(ParticleUpdate, EachKindFadesGrowsAndMovesByItsOwnRule)
{
    using Rule = float (*)(float);
    using Growth = float (*)(float scale, float life);
    // Fades slowly at first and fast at the end: life 0.9 gives 0.99, life 0.5 gives 0.75.
    const Rule late_fade = [](float life) { return 1 - (1 - life) * (1 - life); };
    const struct
    {
        const char* name;
        char type;
        Rule alpha;
        Growth scale;
        float braking; // the velocity is divided by this after the move
    } cases[] = {
        {"flares", PARTICLE_FLARES, [](float life) { return life * 0.25f; }, [](float scale, float) { return scale; },
         1},
        {"cluster child", PARTICLE_CLUSTER_CHILD, [](float life) { return life * 0.25f; },
         [](float scale, float) { return scale; }, 1},
        {"smoke", PARTICLE_SMOKE, late_fade, [](float scale, float) { return scale * 1.025f; }, 1},
        {"trail", PARTICLE_TRAIL, late_fade, [](float scale, float) { return scale / 1.025f; }, 1.025f},
        {"toxic", PARTICLE_TOXIC, [](float life) { return life * 0.2f; },
         [](float scale, float) { return scale * 1.04f; }, 1},
        {"fuzzy", PARTICLE_FUZZY, [](float life) { return life * 0.2f; },
         [](float scale, float) { return scale * 1.04f; }, 1},
        {"thorn", PARTICLE_THORN, [](float life) { return life * 0.2f; },
         [](float scale, float) { return scale * 1.04f; }, 1},
        {"germ", PARTICLE_GERM, [](float life) { return life * 0.2f; },
         [](float scale, float) { return scale * 1.04f; }, 1},
        {"flame", PARTICLE_FLAME, [](float life) { return life * 0.35f; },
         [](float scale, float) { return scale * 1.03f; }, 1},
        {"nova", PARTICLE_NOVA, [](float life) { return (1 - (1 - life) * (1 - life)) * 0.5f; },
         [](float scale, float life) { return scale + life * life; }, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Particle particle;
        particle.Initialize(7);
        // The normal along +z with bias 0.5 gives a nonzero z velocity, which is what the braking
        // check below needs.
        particle.NewExplosionParticle(c.type, 10, 20, 30, 0, 0, 1, 2, 0.5f);
        for (int frame = 0; frame < 2; frame++)
        {
            const Particle before = particle;
            particle.Age(1);
            // The life after one tick, from the particle's own drop: for a flare, 1 - 0.075 =
            // 0.925.
            const float life = before.GetLife() - before.GetLifeDrop();
            EXPECT_FLOAT_EQ(particle.GetLife(), life);
            EXPECT_FLOAT_EQ(particle.GetAlpha(), c.alpha(life));
            // For a nova the size grows by the square of the life: scale 2 at life 0.96 becomes 2
            // + 0.9216.
            EXPECT_FLOAT_EQ(particle.GetScale(), c.scale(before.GetScale(), life));
            EXPECT_FLOAT_EQ(particle.GetX(), before.GetX() + before.GetFx());
            EXPECT_FLOAT_EQ(particle.GetY(), before.GetY() + before.GetFy());
            EXPECT_FLOAT_EQ(particle.GetZ(), before.GetZ() + before.GetFz());
            // Only the z part is checked; the trail's shrinks by 1.025 each tick, the others' keep
            // their value.
            EXPECT_FLOAT_EQ(particle.GetFz(), before.GetFz() / c.braking);
        }
    }
}

TEST(ParticleUpdate, GlowLivesOneFrameWhereItWasMade)
{
    const auto missile = Shot(WEAPON_HOMING_MISSILE);
    const auto king_shot = Shot(WEAPON_KING_SHOT);
    Particle glow;
    glow.Initialize(1);
    // Glow is made directly, not by a pool, so nothing else ages alongside it.
    glow.NewAfterburnerParticle(0.5f, 0, -55, 0, missile.get());
    Particle thornicle;
    thornicle.Initialize(2);
    thornicle.NewThornicleAfterburnerParticle(3, 0, -5, 0, king_shot.get());
    for (Particle* particle : {&glow, &thornicle})
    {
        EXPECT_TRUE(particle->IsAlive());
        const Particle before = *particle;
        particle->Age(1);
        EXPECT_FALSE(particle->IsAlive());
        EXPECT_EQ(particle->GetY(), before.GetY());
    }
}

TEST(ParticleUpdate, ParticlesDieWhenTheirLifeRunsOut)
{
    Particle flares;
    flares.Initialize(3);
    flares.NewExplosionParticle(PARTICLE_FLARES, 0, 0, 0, 0, 0, 0, 1, 0);
    // The cap of 100 ends the loop should the particle never die.
    int ticks = 0;
    while (flares.IsAlive() && ticks < 100)
    {
        flares.Age(1);
        ticks++;
    }
    // Thirteen drops of 0.075 leave 1 - 0.975 = 0.025, still alive; the fourteenth takes the life
    // below zero.
    EXPECT_EQ(ticks, 14); // 1 / 0.075 = 13.3
}

// ---- Explosion emitters ----

TEST_F(ParticlePool, ExplosionsEmitByTheirCodeAndRemainingHealth)
{
    const char F = PARTICLE_FLARES, S = PARTICLE_SMOKE, T = PARTICLE_TRAIL, X = PARTICLE_TOXIC, L = PARTICLE_FLAME,
               N = PARTICLE_NOVA, C = PARTICLE_CLUSTER_CHILD, Z = PARTICLE_FUZZY, R = PARTICLE_THORN, G = PARTICLE_GERM;
    // Rows with the same code probe where a kind appears or stops: a ship burst has its nova at
    // 0.9 but not at 0.8, and only smoke at 0.25.
    const struct
    {
        char code;
        float health;
        Census expected;
    } cases[] = {
        {EXPLOSION_FLARE, 1, {{F, 2}}},
        {EXPLOSION_METEOR, 0.5f, {{F, 1}, {S, 1}, {T, 2}}},
        {EXPLOSION_METEOR, 0.25f, {{S, 2}, {T, 2}}},
        {EXPLOSION_METEOR, 0, {{S, 2}}},
        {EXPLOSION_SHIP, 0.9f, {{F, 1}, {L, 1}, {T, 1}, {N, 1}}},
        {EXPLOSION_SHIP, 0.8f, {{F, 1}, {L, 1}, {T, 1}}},
        {EXPLOSION_SHIP, 0.25f, {{S, 1}}},
        {EXPLOSION_THORNBACK, 0.1f, {{F, 1}, {S, 1}, {T, 1}, {L, 1}}},
        {EXPLOSION_THORNBACK, 0, {{S, 1}, {L, 1}}},
        {EXPLOSION_THORNBACK_SHOT, 1, {{X, 2}}},
        {EXPLOSION_HOMING_MISSILE, 1, {{L, 1}, {F, 1}, {T, 1}}},
        {EXPLOSION_ANTARES_DRONE, 1, {{F, 1}, {L, 1}}},
        {EXPLOSION_LIGHTBEAMS, 1, {{C, 2}}},
        {EXPLOSION_BREEDER, 0.5f, {{F, 1}, {L, 1}, {T, 1}}},
        {EXPLOSION_BREEDER, 0, {{S, 1}}},
        {EXPLOSION_BREED, 0.5f, {{F, 1}, {L, 1}}},
        {EXPLOSION_BREED, -0.1f, {{S, 1}}},
        {EXPLOSION_DRONE, 0.5f, {{L, 1}}},
        {EXPLOSION_DRONE, 0, {{S, 1}}},
        {EXPLOSION_PICKUP, 1, {{S, 1}}},
        {EXPLOSION_THORNBACK_KING, 0.9f, {{F, 1}, {N, 1}, {T, 1}, {L, 1}, {S, 1}}},
        {EXPLOSION_THORNBACK_KING, 0.85f, {{F, 1}, {T, 1}, {L, 1}, {S, 1}}},
        {EXPLOSION_THORNBACK_KING, 0, {{T, 1}, {L, 1}, {S, 1}}},
        {EXPLOSION_BREED_SHOT, 1, {{Z, 2}}},
        {EXPLOSION_BREEDER_SHOT, 1, {{G, 2}}},
        {EXPLOSION_KING_SHOT, 0.4f, {{L, 1}, {R, 2}}},
        {EXPLOSION_KING_SHOT, 0.5f, {{R, 2}}},
        {EXPLOSION_LAIR, 1, {{L, 6}, {T, 6}}},
        {EXPLOSION_LAIR, 0, {{S, 1}}},
    };
    for (const auto& c : cases)
    {
        pool->Initialize(data.get());
        // The temporary explosion lives until the end of this statement, so AddParticles sees it
        // whole.
        pool->AddParticles(Explosion(c.code, c.health).get());
        EXPECT_EQ(Count(*pool), c.expected)
            << "code " << int(c.code) << " at health " << c.health << ": " << Describe(Count(*pool));
    }
}

TEST_F(ParticlePool, TheLairBurnsOnAllSixSides)
{
    // The lair stands at (100, 200, 300); below, each side is 750 from it along one axis, so 100 +
    // 750 = 850 and 100 - 750 = -650.
    pool->AddParticles(Explosion(EXPLOSION_LAIR, 1, 100, 200, 300).get());
    const std::set<std::vector<float>> sides = {{850, 200, 300},  {-650, 200, 300}, {100, 950, 300},
                                                {100, -550, 300}, {100, 200, 1050}, {100, 200, -450}};
    std::set<std::vector<float>> flames, trails;
    // The lair emits twelve particles, six flames and six trails, one of each on every side.
    for (int i = 0; i < 12; i++)
    {
        const Particle& particle = pool->GetParticle(i);
        const std::vector<float> at = {particle.GetX(), particle.GetY(), particle.GetZ()};
        (particle.GetType() == PARTICLE_FLAME ? flames : trails).insert(at);
    }
    EXPECT_EQ(flames, sides);
    EXPECT_EQ(trails, sides);
    // The flames are large (10 x 1..1.5), the trails small (2 x 0.2..2).
    EXPECT_GE(pool->GetParticle(0).GetScale(), 10);
    EXPECT_LE(pool->GetParticle(6).GetScale(), 4);
}

TEST(ParticlePoolDeathTest, AnUnknownExplosionCodeEndsTheClient)
{
    // In the threadsafe style, gtest runs each death test in a child that re-executes the test
    // binary from the start.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Zero and the codes just below and just above the known range.
    for (char code : {char(0), char(EXPLOSION_FIRST - 1), char(EXPLOSION_LAST + 1)})
    {
        SCOPED_TRACE(int(code));
        EXPECT_EXIT(
            {
                ReportFatalOnStderr();
                Particles* pool = new Particles();
                pool->Initialize(nullptr);
                pool->AddParticles(Explosion(code, 1).get());
            },
            ::testing::ExitedWithCode(1), "Unknown explosion type in particles.");
    }
}

// ---- Drawing ----

TEST(ParticleTextures, LoadParticlesLoadsEveryKindsTexture)
{
    EnsureGlContext();
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // The textures are read from where the build wrote them; the working folder is restored
    // afterwards.
    ASSERT_EQ(chdir(KORVANE_BUILD_FOLDER), 0);
    auto pool = std::make_unique<Particles>();
    pool->Initialize(nullptr);
    pool->LoadParticles();
    EXPECT_EQ(chdir(previous), 0);
    const ParticleTextures& textures = pool->GetTextures();
    const std::set<unsigned int> loaded = {textures.afterburner, textures.flare,         textures.smoke1,
                                           textures.smoke2,      textures.trail,         textures.flame,
                                           textures.nova,        textures.cluster_child, textures.thornicle};
    // Nine distinct names, none of them zero: every kind got its own loaded texture.
    EXPECT_EQ(loaded.size(), 9u);
    EXPECT_EQ(loaded.count(0), 0u);
}

// The colour each kind is drawn in, by its life.
void ExpectedColour(char kind, float life, float* rgb)
{
    // Worked colours: smoke at life 0.5 is a grey of 0.35; a trail at life 1 is (1, 1, 0.5).
    const auto set = [rgb](float r, float g, float b) { rgb[0] = r, rgb[1] = g, rgb[2] = b; };
    switch (kind)
    {
    case PARTICLE_AFTERBURNER:
    case PARTICLE_NOVA:
    case PARTICLE_CLUSTER_CHILD: set(1, 1, 1); break;
    case PARTICLE_FLARES: set(0.9f, 0.9f, 0.5f); break;
    case PARTICLE_SMOKE: set(life / 2 + 0.1f, life / 2 + 0.1f, life / 2 + 0.1f); break;
    case PARTICLE_TRAIL: set(life / 2 + 0.5f, life / 2 + 0.5f, 0.5f); break;
    case PARTICLE_TOXIC: set(0.5f, 1, 0.5f); break;
    case PARTICLE_FLAME: set(life, life, life); break;
    case PARTICLE_THORNICLE_AFTERBURNER:
    case PARTICLE_THORN: set(0.9f, 0.9f, 0.9f); break;
    case PARTICLE_FUZZY: set(0.6f, 0.6f, 1); break;
    case PARTICLE_GERM: set(1, 0.2f, 0.2f); break;
    // Any kind not listed here fails the check.
    default: ADD_FAILURE() << "no kind " << int(kind);
    }
}

TEST_F(ParticlePool, EveryLivingParticleIsDrawnFacingTheCameraInItsKindsColour)
{
    // One of every kind, aged a tick so that colours that follow the life show it; then fresh glow.
    for (char code : {EXPLOSION_SHIP, EXPLOSION_METEOR, EXPLOSION_THORNBACK_SHOT, EXPLOSION_LIGHTBEAMS,
                      EXPLOSION_BREED_SHOT, EXPLOSION_BREEDER_SHOT, EXPLOSION_KING_SHOT})
        pool->AddParticles(Explosion(code, code == EXPLOSION_METEOR ? 0.0f : 0.9f).get());
    // The glow is added after ageing, since it would die in the very tick it was made.
    pool->Age(1);
    pool->AddParticles(Shot(WEAPON_HOMING_MISSILE).get());
    pool->AddParticles(Shot(WEAPON_KING_SHOT).get());
    const Census kinds = Count(*pool);
    ASSERT_EQ(kinds.size(), 12u) << Describe(kinds);

    // Seen through a tilted camera, the sprites must still come out as upright squares.
    EnsureGlContext();
    GLfloat view[16];
    // view is then used as a column-major 4x4 matrix that takes a particle's position to the
    // captured screen x and y.
    const Feedback drawn =
        CaptureOnALargeScreen([] { glRotatef(50, 1, 1, 0); }, [&] { pool->DisplayParticles(); }, view);

    // The captured polygons are matched to living particles in pool order, two per particle, so
    // the pool must draw them in that order.
    size_t polygon = 0;
    for (int i = 0; i < PARTICLE_POOL_SIZE; i++)
    {
        const Particle& particle = pool->GetParticle(i);
        if (!particle.IsAlive())
            continue;
        SCOPED_TRACE(i);
        ASSERT_LT(polygon + 1, drawn.polygons.size());
        float rgb[3];
        ExpectedColour(particle.GetType(), particle.GetLife(), rgb);
        // A quad comes back as two triangles.
        float least[2] = {1e9f, 1e9f}, most[2] = {-1e9f, -1e9f};
        for (size_t half = polygon; half < polygon + 2; half++)
            for (const FedVertex& corner : drawn.polygons[half])
            {
                least[0] = std::min(least[0], corner.x), most[0] = std::max(most[0], corner.x);
                least[1] = std::min(least[1], corner.y), most[1] = std::max(most[1], corner.y);
                EXPECT_NEAR(corner.r, rgb[0], 0.01f);
                EXPECT_NEAR(corner.g, rgb[1], 0.01f);
                EXPECT_NEAR(corner.b, rgb[2], 0.01f);
                EXPECT_NEAR(corner.a, particle.GetAlpha(), 0.01f);
            }
        polygon += 2;
        const float centre[2] = {
            view[0] * particle.GetX() + view[4] * particle.GetY() + view[8] * particle.GetZ() + view[12],
            view[1] * particle.GetX() + view[5] * particle.GetY() + view[9] * particle.GetZ() + view[13]};
        for (int axis = 0; axis < 2; axis++)
        {
            // Both sides equal 48 × scale, so each sprite is an upright square: a scale of 1.5
            // gives 72 by 72.
            EXPECT_NEAR(most[axis] - least[axis], 48 * particle.GetScale(), 0.05f);
            EXPECT_NEAR((most[axis] + least[axis]) / 2, centre[axis], 0.05f);
        }
    }
    // No polygon is left over: nothing is drawn beyond the living particles.
    EXPECT_EQ(polygon, drawn.polygons.size());
}

TEST_F(ParticlePool, ParticlesAddLightAndLeaveTheDrawingStateAsTheyFoundIt)
{
    // Two flares (0.9, 0.9, 0.5) at alpha 0.25, over the whole view.
    pool->AddParticles(Explosion(EXPLOSION_FLARE, 1).get());

    EnsureGlContext();
    // Every attribute and both matrices are pushed, so this check's state is undone whatever the
    // pool does.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glViewport(0, 0, 64, 64);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-32, 32, -32, 32, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Viewed from 80° about y, a flat quad in the world would appear as a thin sliver rather than
    // filling the sample point.
    glRotatef(80, 0, 1, 0); // nearly edge-on, were the sprites not turned to face the camera
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LIGHTING);
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    glClearColor(0.2f, 0.2f, 0.2f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    pool->DisplayParticles();
    unsigned char pixel[4];
    // One pixel 20 to the right of the centre, where both flares cover the view.
    glReadPixels(32 + 20, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    GLint destination = 0;
    // The blend destination, depth writes and lighting set before drawing are read back afterwards
    // to see that drawing left them as they were.
    glGetIntegerv(GL_BLEND_DST, &destination);
    GLboolean depth_writes = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depth_writes);
    const bool lighting = glIsEnabled(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();

    // Added twice on top of the grey: 0.2 + 2 x 0.25 x 0.9 = 0.65 (blending over it would give 0.32).
    EXPECT_NEAR(pixel[0], 0.65 * 255, 4);
    // Blue: 0.2 + 2 × 0.25 × 0.5 = 0.45, about 115 of 255.
    EXPECT_NEAR(pixel[2], (0.2 + 2 * 0.25 * 0.5) * 255, 4);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(depth_writes, GL_TRUE);
    EXPECT_TRUE(lighting);
}
} // namespace

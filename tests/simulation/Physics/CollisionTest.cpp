/*
 * Exercises the server's collision rules. It covers how much damage one object does to another and
 * what a contact does to shields, hulls, projectiles and pickups. It also covers who earns
 * experience, credits and mission progress from a death, where dropped rewards appear and how
 * solid objects bounce. Arena builds objects straight into a GameState's physics world and object
 * list, and Hit fakes one contact so ProcessCollision runs without stepping the world. Other tests
 * call CalculateDamage, GenerateReward or HandleDeaths directly, or step the world with
 * UpdateTheWorld or dSpaceCollide so the real contact path runs. Table tests make a fresh Arena
 * per case so users and ids start over.
 */
#include "Physics/Collisions.h"

#include "Flight/Physics.h"
#include "GameData/ServerGameData.h"
#include "Objects/Explosion.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/ObjectPhysics.h"
#include "Objects/Spaceship.h"
#include "Objects/StillObject.h"
#include "Objects/Weapon.h"
#include "Physics/PhysicsModule.h"

#include "GameStateTest.h"
#include "VectorChecks.h"

#include "FatalOnStderr.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Compares each component exactly, so the explosion's normal must carry the contact normal, or
// zero, with no rounding or renormalising on the way.
void ExpectNormal(Explosion* explosion, float x, float y, float z)
{
    EXPECT_EQ(explosion->GetNormal()->x, x);
    EXPECT_EQ(explosion->GetNormal()->y, y);
    EXPECT_EQ(explosion->GetNormal()->z, z);
}

// A game state with the objects these tests fight with. Player ships belong to the user of the same id.
struct Arena : GameState
{
    UserData* User(unsigned int id) { return data->GetUserData(id); }

    // Places a ship of the given type at (x, 0, 0) for user owner, passing the same number as its
    // owner id. Health and shield go straight into the constructor, and x is narrowed to float.
    Spaceship* Ship(unsigned int owner, char type, double x, float health = 1, float shield = 0)
    {
        return Put(new Spaceship(physics_world, User(owner), owner, data->GetNextID(), type, {float(x), 0, 0}, health,
                                 shield, 0, 0, 0, 0));
    }

    // The shot starts at (x, 0, 0) with empty vectors for the rest. In the tests below, owner 0
    // stands for a creature's shot and any other owner for a player's.
    Weapon* Shot(unsigned int owner, char type, double x)
    {
        return Put(new Weapon(physics_world, owner, data->GetNextID(), type, {float(x), 0, 0}, {}, {}, nullptr));
    }

    // Still objects made here have owner 0. Health and value are set after construction, so the
    // defaults of 1 and 0 replace whatever the constructor chose.
    StillObject* Still(char type, double x, float health = 1, float value = 0)
    {
        StillObject* still = Put(new StillObject(physics_world, 0, data->GetNextID(), type, {float(x), 0, 0}));
        still->SetHealth(health);
        still->SetValue(value);
        return still;
    }

    // A creature with a nonzero owner, as the drones below, hits for that user and is protected by
    // that user's ship and defence.
    Npc* Creature(char type, double x, unsigned int owner = 0, float health = 1)
    {
        Npc* npc = Put(new Npc(physics_world, owner, data->GetNextID(), type, {float(x), 0, 0}));
        npc->SetHealth(health);
        return npc;
    }

    // Walks the game's own object list from its head, so objects made during a collision are found
    // too. The static_cast relies on the type code matching the class.
    template <class T>
    std::vector<T*> All(char type) const
    {
        std::vector<T*> found;
        for (Object* object = data->GetFirstObject(); object != nullptr; object = object->GetNext())
            if (object->GetObjectType() == type)
                found.push_back(static_cast<T*>(object));
        return found;
    }

    std::vector<Explosion*> Explosions() const { return All<Explosion>(OBJECT_EXPLOSION); }

    // Dropped rewards: health, shield and credits pickups.
    std::vector<StillObject*> Pickups() const
    {
        std::vector<StillObject*> pickups;
        for (StillObject* still : All<StillObject>(OBJECT_STILL))
            if (still->GetType() >= STILL_CREDITS && still->GetType() <= STILL_SHIELD)
                pickups.push_back(still);
        return pickups;
    }

    // Counts every object of any kind. Tests compare counts before and after a call to see how
    // many objects it made.
    size_t Count() const
    {
        size_t count = 0;
        for (Object* object = data->GetFirstObject(); object != nullptr; object = object->GetNext())
            count++;
        return count;
    }
};

// One touch of `effect` on `effected`, as the collision callback reports it.
void Hit(ServerGameData& game, Object* effect, Object* effected, const Vector& at = {0, 0, 0},
         const Vector& normal = {0, 0, 1})
{
    // Only the contact point and normal are filled in, and every other contact field stays zero.
    // The geoms are passed in effect, effected order, and one call applies only the effect's touch
    // on the effected.
    dContact contact{};
    contact.geom.pos[0] = at.x;
    contact.geom.pos[1] = at.y;
    contact.geom.pos[2] = at.z;
    contact.geom.normal[0] = normal.x;
    contact.geom.normal[1] = normal.y;
    contact.geom.normal[2] = normal.z;
    ProcessCollision(game, contact, GetPhysics(effect)->GetGeom(), GetPhysics(effected)->GetGeom());
}

// Each test gets its own empty Arena through this fixture.
class Collisions : public ::testing::Test, protected Arena
{};

// ---- Damage ----

TEST(Damage, WorkedExamples)
{
    // One party to a hit: its object type and subtype, its owner, the ship that owner flies
    // elsewhere in the world, and the owner's skill level.
    struct Side
    {
        char type, subtype;
        unsigned int owner;
        char pilot_ship; // the owner's ship in the world; 0 for none
        int skill;       // attack for the one hitting, defence for the one hit
        double speed;
    };
    // The skill factor for level 3 is (3 + 1)^0.3, about 1.516. The INT_MAX case below writes
    // level + 1 as 2^31, so its factor is worked out without int overflow.
    const double skill_3 = std::pow(4.0, 0.3);
    // Expected damages are written as products of the factors they come from. In the slow ram, 10
    // × 20 / 2000 = 0.1, and 0.1^3 = 0.001 scales the Mammoth's 0.2. At 200 and 200 the same
    // quotient is 20, and the factor stops at 1.
    const struct
    {
        const char* label;
        Side effect, effected;
        double damage;
    } cases[] = {
        {"Flare of a Cheetah pilot on a Cheetah: projectiles never ram",
         {OBJECT_WEAPON, WEAPON_FLARE, 1, SHIP_CHEETAH, 0, 10000},
         {OBJECT_SPACESHIP, SHIP_CHEETAH, 2, SHIP_CHEETAH, 0, 300},
         0.015},
        {"Mammoth rams a Thornback, both at 200",
         {OBJECT_SPACESHIP, SHIP_MAMMOTH, 1, SHIP_MAMMOTH, 0, 200},
         {OBJECT_NPC, NPC_THORNBACK, 0, 0, 0, 200},
         0.2},
        {"a slow ram does less: (10 x 20 / 2000)^3",
         {OBJECT_SPACESHIP, SHIP_MAMMOTH, 1, SHIP_MAMMOTH, 0, 10},
         {OBJECT_NPC, NPC_THORNBACK, 0, 0, 0, 20},
         0.2 * 0.001},
        {"a meteor exactly at rest does its full damage to a slow ship",
         {OBJECT_STILL, STILL_LARGE_METEOR, 0, 0, 0, 0},
         {OBJECT_SPACESHIP, SHIP_CHEETAH, 2, SHIP_CHEETAH, 0, 5},
         0.04 / 10 * 0.5},
        {"attack 3",
         {OBJECT_WEAPON, WEAPON_FLARE, 1, SHIP_CHEETAH, 3, 0},
         {OBJECT_NPC, NPC_THORNBACK, 0, 0, 0, 0},
         0.3 / 4 * skill_3},
        {"defence 3 in a Mammoth against a Blackbird pilot",
         {OBJECT_WEAPON, WEAPON_FLARE, 1, SHIP_BLACKBIRD, 0, 0},
         {OBJECT_SPACESHIP, SHIP_MAMMOTH, 2, SHIP_MAMMOTH, 3, 0},
         0.3 / 30 / skill_3 * 2 / 4},
        {"a Blackbird takes creature shots unscaled",
         {OBJECT_WEAPON, WEAPON_BREEDER_SHOT, 0, 0, 0, 0},
         {OBJECT_SPACESHIP, SHIP_BLACKBIRD, 2, SHIP_BLACKBIRD, 0, 0},
         1.0 / 18},
        {"a drone hits for its owner",
         {OBJECT_NPC, NPC_DRONE, 1, SHIP_MAMMOTH, 0, 0},
         {OBJECT_NPC, NPC_BREEDER, 0, 0, 0, 0},
         0.0001 / 8 * 4},
        {"a drone is shielded by its owner's ship and skill",
         {OBJECT_WEAPON, WEAPON_THORNBACK_SHOT, 0, 0, 0, 0},
         {OBJECT_NPC, NPC_DRONE, 2, SHIP_MAMMOTH, 3, 0},
         0.4 / 4 / 4 / skill_3},
        {"a pilot with no ship in space hits with his skill alone",
         {OBJECT_WEAPON, WEAPON_HOMING_MISSILE, 1, 0, 3, 0},
         {OBJECT_STILL, STILL_LARGE_METEOR, 0, 0, 0, 0},
         4.0 / 1.2 * skill_3},
        {"a projectile that is hit has no pilot to defend it",
         {OBJECT_SPACESHIP, SHIP_CHEETAH, 1, SHIP_CHEETAH, 0, 500},
         {OBJECT_WEAPON, WEAPON_FLARE, 2, SHIP_MAMMOTH, 3, 10000},
         0.01},
        {"King shot on the headquarters",
         {OBJECT_WEAPON, WEAPON_KING_SHOT, 0, 0, 0, 0},
         {OBJECT_STILL, STILL_QUASAR_HQ, 0, 0, 0, 0},
         0.004},
        {"fast meteors: the ramming factor stops at 1",
         {OBJECT_STILL, STILL_SMALL_METEOR, 0, 0, 0, 1000},
         {OBJECT_STILL, STILL_LARGE_METEOR, 0, 0, 0, 1000},
         0.02 / 1.2},
        {"Breed on a pickup",
         {OBJECT_NPC, NPC_BREED, 0, 0, 0, 0},
         {OBJECT_STILL, STILL_HEALTH, 0, 0, 0, 0},
         0.02 / 0.1},
        {"an attack below zero (a hand-edited account) counts as none",
         {OBJECT_WEAPON, WEAPON_FLARE, 1, SHIP_CHEETAH, -3, 0},
         {OBJECT_NPC, NPC_THORNBACK, 0, 0, 0, 0},
         0.3 / 4},
        {"a defence of -1 counts as none, not as a division by zero",
         {OBJECT_WEAPON, WEAPON_BREEDER_SHOT, 0, 0, 0, 0},
         {OBJECT_SPACESHIP, SHIP_BLACKBIRD, 2, SHIP_BLACKBIRD, -1, 0},
         1.0 / 18},
        {"the greatest attack an account can hold",
         {OBJECT_WEAPON, WEAPON_FLARE, 1, SHIP_CHEETAH, INT_MAX, 0},
         {OBJECT_NPC, NPC_THORNBACK, 0, 0, 0, 0},
         0.3 / 4 * std::pow(2147483648.0, 0.3)},
        {"a pickup does no damage",
         {OBJECT_STILL, STILL_CREDITS, 0, 0, 0, 100},
         {OBJECT_SPACESHIP, SHIP_CHEETAH, 2, SHIP_CHEETAH, 0, 100},
         0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A fresh Arena per case, so ids, users and skills of one case cannot leak into the next.
        Arena arena;
        double x = 0;
        // Each call moves 10000 further along x, so no two objects of a case touch. A non-ship
        // side whose owner flies a ship gets that ship first, another 10000 further on, so the
        // damage can take the owner's ship type into account.
        auto make = [&](const Side& side, Vector direction) {
            x += 10000;
            if (side.pilot_ship != 0 && side.type != OBJECT_SPACESHIP)
                arena.Ship(side.owner, side.pilot_ship, x += 10000);
            Object* object = nullptr;
            switch (side.type)
            {
            case OBJECT_SPACESHIP: object = arena.Ship(side.owner, side.subtype, x); break;
            case OBJECT_WEAPON: object = arena.Shot(side.owner, side.subtype, x); break;
            case OBJECT_STILL: object = arena.Still(side.subtype, x); break;
            case OBJECT_NPC: object = arena.Creature(side.subtype, x, side.owner); break;
            }
            // The two sides move along perpendicular unit directions, so each side's speed is
            // exactly side.speed.
            GetPhysics(object)->SetLinearVelocity(direction.x * side.speed, direction.y * side.speed,
                                                  direction.z * side.speed);
            return object;
        };
        Object* effect = make(c.effect, {1, 0, 0});
        Object* effected = make(c.effected, {0, 0.6, 0.8});
        // Skills are set only after both objects exist. Only the effect's attack and the
        // effected's defence are set; the next test shows the other two do not count.
        if (c.effect.owner != 0)
            arena.User(c.effect.owner)->SetAttack(c.effect.skill);
        if (c.effected.owner != 0)
            arena.User(c.effected.owner)->SetDefence(c.effected.skill);
        // The damage is only computed, with no contact processed, so nothing is hurt and nothing
        // dies here. The comparison is in float.
        EXPECT_FLOAT_EQ(CalculateDamage(*arena.data, effect, effected), float(c.damage));
    }
}

TEST_F(Collisions, TheAttackersDefenceAndTheDefendersAttackDoNotCount)
{
    Ship(1, SHIP_CHEETAH, 0);
    Spaceship* target = Ship(2, SHIP_CHEETAH, 10000);
    Weapon* flare = Shot(1, WEAPON_FLARE, 20000);
    User(1)->SetDefence(9);
    User(2)->SetAttack(9);
    // The same 0.015 as the first worked case: user 1's defence 9 and user 2's attack 9 change
    // nothing.
    EXPECT_FLOAT_EQ(CalculateDamage(*data, flare, target), 0.015f);
}

TEST_F(Collisions, ShieldTakesWholeHitsThenTheHullUntilTheShipDies)
{
    Ship(1, SHIP_CHEETAH, 0);
    Weapon* flare = Shot(1, WEAPON_FLARE, 10000);
    Spaceship* shielded = Ship(2, SHIP_CHEETAH, 20000, 1, 0.5f);
    Hit(*data, flare, shielded);
    // The flare does 0.015 to a Cheetah, and all of it comes off the shield: 0.5 - 0.015 = 0.485.
    // The hull stays whole.
    EXPECT_FLOAT_EQ(shielded->GetShield(), 0.485f);
    EXPECT_EQ(shielded->GetHealth(), 1.0f);

    // The last of a shield soaks a whole hit; nothing spills over.
    Spaceship* ship = Ship(3, SHIP_CHEETAH, 30000, 1, 0.01f);
    Hit(*data, flare, ship);
    // 0.01 - 0.015 leaves the shield at -0.005, and the hull is untouched.
    EXPECT_FLOAT_EQ(ship->GetShield(), -0.005f);
    EXPECT_EQ(ship->GetHealth(), 1.0f);
    Hit(*data, flare, ship);
    // The shield is no longer positive, so this hit goes to the hull: 1 - 0.015 = 0.985. The
    // shield reads 0 afterwards.
    EXPECT_EQ(ship->GetShield(), 0.0f);
    EXPECT_FLOAT_EQ(ship->GetHealth(), 0.985f);
    EXPECT_TRUE(Explosions().empty());

    // The hull stops at 0 and the ship dies where it is, once.
    ship->SetHealth(0.01f);
    User(3)->SetExperience(5000);
    User(1)->SetExperience(7);
    Hit(*data, flare, ship);
    // 0.01 - 0.015 would go below zero, so health is held at 0.
    EXPECT_EQ(ship->GetHealth(), 0.0f);
    EXPECT_FALSE(ship->IsAlive());
    ASSERT_EQ(Explosions().size(), 1u);
    Explosion* explosion = Explosions()[0];
    EXPECT_EQ(explosion->GetExplosionType(), EXPLOSION_SHIP);
    EXPECT_EQ(explosion->GetParent(), ship);
    // The explosion has no owner, even though user 1's flare made the kill.
    EXPECT_EQ(explosion->GetOwner(), 0u);
    EXPECT_TRUE(VectorNearSingle(explosion->physics.GetPosition(), {30000, 0, 0}));
    ExpectNormal(explosion, 0, 0, 0);
    // User 1 earns a tenth of user 3's 5000 experience plus 1000 for the Cheetah. User 3 loses
    // nothing.
    EXPECT_EQ(User(1)->GetExperience(), 7 + 500 + 1000);
    EXPECT_EQ(User(3)->GetExperience(), 5000);

    // A second hit on the dead ship makes no second explosion and no second reward.
    Hit(*data, flare, ship);
    EXPECT_EQ(Explosions().size(), 1u);
    EXPECT_EQ(User(1)->GetExperience(), 7 + 500 + 1000);
}

// ---- Projectiles ----

TEST_F(Collisions, AProjectileThatHitsEndsInItsExplosionAtTheContact)
{
    const struct
    {
        char weapon, explosion;
    } cases[] = {
        {WEAPON_FLARE, EXPLOSION_FLARE},
        {WEAPON_THORNBACK_SHOT, EXPLOSION_THORNBACK_SHOT},
        {WEAPON_HOMING_MISSILE, EXPLOSION_HOMING_MISSILE},
        {WEAPON_ANTARES_DRONE, EXPLOSION_ANTARES_DRONE},
        {WEAPON_LIGHTBEAMS, EXPLOSION_LIGHTBEAMS},
        {WEAPON_BREEDER_SHOT, EXPLOSION_BREEDER_SHOT},
        {WEAPON_KING_SHOT, EXPLOSION_KING_SHOT},
        {WEAPON_BREED_SHOT, EXPLOSION_BREED_SHOT},
    };
    // The meteor is the effect and each weapon the effected, so it is the weapon that is touched
    // and goes off.
    StillObject* meteor = Still(STILL_LARGE_METEOR, 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.weapon));
        Weapon* weapon = Shot(1, c.weapon, 5000);
        // The new explosion's id is checked against this value read before the hit.
        const unsigned int before = data->GetNextID();
        // The contact point and normal are off-axis values, so the test can tell that they are
        // copied to the explosion.
        Hit(*data, meteor, weapon, {10, -20.5, 30.25}, {0, 0.6, -0.8});

        EXPECT_FALSE(weapon->IsAlive());
        EXPECT_EQ(weapon->GetHealth(), 0.0f);
        // The spent weapon's geom is switched off, so it takes part in no more contacts.
        EXPECT_FALSE(dGeomIsEnabled(weapon->physics.GetGeom()));
        // The explosion is put into the list right after the weapon, not at its end.
        ASSERT_EQ(weapon->GetNext()->GetObjectType(), OBJECT_EXPLOSION);
        Explosion* explosion = static_cast<Explosion*>(weapon->GetNext());
        EXPECT_EQ(explosion->GetExplosionType(), c.explosion);
        EXPECT_EQ(explosion->GetParent(), weapon);
        EXPECT_EQ(explosion->GetOwner(), 0u);
        EXPECT_EQ(explosion->GetID(), before + 1);
        EXPECT_TRUE(VectorNearSingle(explosion->physics.GetPosition(), {10, -20.5, 30.25}));
        ExpectNormal(explosion, 0, 0.6f, -0.8f);
        // It is spent: a second touch makes nothing more.
        Hit(*data, meteor, weapon);
        // Nothing follows the explosion in the list, so the second touch made no new object.
        EXPECT_EQ(explosion->GetNext(), nullptr);
    }
    // Hit applies only the meteor's touch on each weapon, so the meteor itself never loses health.
    EXPECT_EQ(meteor->GetHealth(), 1.0f);
}

TEST_F(Collisions, AnExplosionDoesNotSetOffAProjectile)
{
    Weapon* weapon = Shot(1, WEAPON_FLARE, 0);
    // An explosion made by hand, with no parent and of a flare's kind.
    Explosion* blast = Put(new Explosion(physics_world, 0, data->GetNextID(), EXPLOSION_FLARE, nullptr, {}));
    Hit(*data, blast, weapon);
    EXPECT_TRUE(weapon->IsAlive());
    EXPECT_EQ(weapon->GetHealth(), 1.0f);
    EXPECT_TRUE(dGeomIsEnabled(weapon->physics.GetGeom()));
    // The only explosion is the one made by hand.
    EXPECT_EQ(Explosions().size(), 1u);
}

TEST_F(Collisions, ProjectilesCrossingEachOtherDoNotInteract)
{
    Weapon* east = Shot(1, WEAPON_FLARE, 0);
    Weapon* west = Shot(0, WEAPON_THORNBACK_SHOT, 30);
    east->physics.SetLinearVelocity(1000, 0, 0);
    west->physics.SetLinearVelocity(-1000, 0, 0);
    // The two start 30 apart and head toward each other at 1000 each, so they cross within this
    // step. Neither bounces nor explodes.
    physics.UpdateTheWorld();
    EXPECT_TRUE(east->IsAlive());
    EXPECT_TRUE(west->IsAlive());
    // Exact equality shows that a projectile is not damped. Ships go from 1000 to 850 and
    // creatures from 500 to 425 in the tests below.
    EXPECT_EQ(east->physics.GetLinearVelocity()[0], 1000.0);
    EXPECT_EQ(west->physics.GetLinearVelocity()[0], -1000.0);
    EXPECT_TRUE(Explosions().empty());
}

TEST_F(Collisions, AShotMeetingAMeteorHurtsItAndBursts)
{
    Weapon* flare = Shot(1, WEAPON_FLARE, 0);
    flare->physics.SetLinearVelocity(1000, 0, 0);
    StillObject* meteor = Still(STILL_LARGE_METEOR, 150);
    // Runs the collision search once with the game data as user data, then empties the contact
    // joints without a world step. The objects keep their places, and only the collision rules
    // act.
    dSpaceCollide(physics_world.GetSpaceID(), data.get(), CollisionCallback);
    dJointGroupEmpty(physics_world.GetContactJoints());

    // A flare's 0.3 over the large meteor's 1.2 takes a quarter of its health. User 1 has no ship
    // in space, so no ship factor enters.
    EXPECT_FLOAT_EQ(meteor->GetHealth(), 1 - 0.3f / 1.2f);
    EXPECT_TRUE(meteor->IsAlive());
    EXPECT_FALSE(flare->IsAlive());
    ASSERT_EQ(Explosions().size(), 1u);
    Explosion* burst = Explosions()[0];
    EXPECT_EQ(burst->GetExplosionType(), EXPLOSION_FLARE);
    // On the line between the two centres, facing along it.
    const double* at = burst->physics.GetPosition();
    EXPECT_GE(at[0], 0);
    EXPECT_LE(at[0], 150);
    EXPECT_EQ(at[1], 0);
    EXPECT_EQ(at[2], 0);
    // Only the magnitude of the normal is checked; its sign is left open.
    EXPECT_EQ(std::fabs(burst->GetNormal()->x), 1.0f);
}

// ---- Pickups ----

TEST(Pickups, AShipFlyingThroughTakesItOnFirstTouchWithoutSlowingDown)
{
    // Each case gives a pickup's kind and value, the ship's health and shield before and after,
    // and what the pilot gains. Health and shield pickups add their value, capped at 1, so 0.9 +
    // 0.3 stops at 1. Credits worth 0.15 give 1500, and Tritium gives 1000 experience and 2000
    // credits. Every pickup here gives at least 1 experience.
    const struct
    {
        const char* label;
        char pickup;
        float value;
        float health, shield;
        float health_after, shield_after;
        int xp, credits;
    } cases[] = {
        {"health", STILL_HEALTH, 0.3f, 0.5f, 0, 0.8f, 0, 1, 0},
        {"health up to full", STILL_HEALTH, 0.3f, 0.9f, 0.4f, 1, 0.4f, 1, 0},
        {"shield", STILL_SHIELD, 0.15f, 1, 0.2f, 1, 0.35f, 1, 0},
        {"shield up to full", STILL_SHIELD, 0.15f, 0.7f, 0.95f, 0.7f, 1, 1, 0},
        {"credits", STILL_CREDITS, 0.15f, 1, 1, 1, 1, 1, 1500},
        {"Tritium", STILL_TRITIUM, 0, 1, 1, 1, 1, 1000, 2000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        Arena arena;
        Spaceship* ship = arena.Ship(1, SHIP_CHEETAH, 0, c.health, c.shield);
        // The ship heads straight at the pickup placed 100 along x.
        ship->physics.SetLinearVelocity(1000, 0, 0);
        StillObject* pickup = arena.Still(c.pickup, 100, 1, c.value);
        UserData* pilot = arena.User(1);
        pilot->SetExperience(10);
        pilot->SetCredits(300);

        arena.physics.UpdateTheWorld();
        // Only the drag of space slows it.
        EXPECT_EQ(ship->physics.GetLinearVelocity()[0], 850.0);
        EXPECT_FALSE(pickup->IsAlive());
        EXPECT_FLOAT_EQ(ship->GetHealth(), c.health_after);
        EXPECT_FLOAT_EQ(ship->GetShield(), c.shield_after);
        EXPECT_EQ(pilot->GetExperience(), 10 + c.xp);
        EXPECT_EQ(pilot->GetCredits(), 300 + c.credits);
        ASSERT_EQ(arena.Explosions().size(), 1u);
        Explosion* taken = arena.Explosions()[0];
        EXPECT_EQ(taken->GetExplosionType(), EXPLOSION_PICKUP);
        // The explosion marks where the pickup was, with a zero normal.
        EXPECT_TRUE(VectorNearSingle(taken->physics.GetPosition(), {100, 0, 0}));
        ExpectNormal(taken, 0, 0, 0);

        // Still touching it until its explosion clears it away: nothing more is given.
        for (int tick = 0; tick < 3; tick++)
            arena.physics.UpdateTheWorld();
        EXPECT_FLOAT_EQ(ship->GetHealth(), c.health_after);
        EXPECT_FLOAT_EQ(ship->GetShield(), c.shield_after);
        EXPECT_EQ(pilot->GetExperience(), 10 + c.xp);
        EXPECT_EQ(pilot->GetCredits(), 300 + c.credits);
        EXPECT_EQ(arena.Explosions().size(), 1u);
    }
}

TEST_F(Collisions, ProjectilesAndCreaturesPassThroughPickups)
{
    StillObject* first = Still(STILL_HEALTH, 0, 1, 0.3f);
    Weapon* flare = Shot(1, WEAPON_FLARE, 50);
    flare->physics.SetLinearVelocity(-1000, 0, 0);
    StillObject* second = Still(STILL_CREDITS, 10000, 1, 0.3f);
    Npc* thornback = Creature(NPC_THORNBACK, 9900);
    thornback->physics.SetLinearVelocity(500, 0, 0);

    // The flare flies from 50 back through the health pickup at 0, and the Thornback flies from
    // 9900 into the credits at 10000.
    physics.UpdateTheWorld();
    for (StillObject* pickup : {first, second})
    {
        EXPECT_TRUE(pickup->IsAlive());
        EXPECT_EQ(pickup->GetHealth(), 1.0f);
        EXPECT_EQ(pickup->GetValue(), 0.3f);
        // The pickups are not pushed either.
        EXPECT_TRUE(VectorNearSingle(pickup->physics.GetLinearVelocity(), {0, 0, 0}));
    }
    EXPECT_TRUE(flare->IsAlive());
    EXPECT_EQ(flare->physics.GetLinearVelocity()[0], -1000.0);
    EXPECT_EQ(thornback->GetHealth(), 1.0f);
    // 500 damped to 425 is the creature's only loss of speed.
    EXPECT_EQ(thornback->physics.GetLinearVelocity()[0], 425.0);
    EXPECT_TRUE(Explosions().empty());
    // Nobody gains experience, since neither the flare nor the Thornback took a pickup.
    EXPECT_EQ(User(1)->GetExperience(), 0);
}

// ---- Still objects ----

TEST_F(Collisions, StillObjectsLoseHealthAndDieByKind)
{
    // A Homing Missile of a pilot with no ship in space does 4 / resistance.
    const struct
    {
        // The missile's 4 is divided by each kind's resistance. That is 1000 for the headquarters
        // and the Sylan Mother (0.004), 1.2 and 0.8 for the two meteors, and 100 for a lair
        // (0.04).
        const char* label;
        char still;
        float health, health_after;
        char explosion; // 0: it lives on
    } cases[] = {
        {"headquarters", STILL_QUASAR_HQ, 0.001f, 0.001f - 0.004f, 0},
        {"Sylan Mother", STILL_SYLAN_MOTHER, 0.001f, 0.001f - 0.004f, 0},
        {"headquarters at exactly 0", STILL_QUASAR_HQ, 0, 0, 0},
        {"large meteor", STILL_LARGE_METEOR, 1, 1 - 4 / 1.2f, EXPLOSION_METEOR},
        {"small meteor", STILL_SMALL_METEOR, 1, 1 - 4 / 0.8f, EXPLOSION_METEOR},
        {"meteor at exactly 0 takes nothing but breaks", STILL_LARGE_METEOR, 0, 0, EXPLOSION_METEOR},
        {"lair", STILL_LAIR, 0.03f, 0.03f - 0.04f, EXPLOSION_LAIR},
        {"lair standing", STILL_LAIR, 1, 1 - 0.04f, 0},
    };
    // Each still stands 20000 further along and its missile 5000 beyond it, so no case's objects
    // touch another's.
    double x = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        StillObject* still = Still(c.still, x += 20000, c.health);
        Weapon* missile = Shot(1, WEAPON_HOMING_MISSILE, x + 5000);
        const size_t explosions = Explosions().size();
        Hit(*data, missile, still);
        // At exactly 0 health no damage is taken: the headquarters stays at 0, and the meteor at 0
        // still breaks.
        EXPECT_FLOAT_EQ(still->GetHealth(), c.health_after);
        // The headquarters and the Sylan Mother never die here. Meteors die at 0 or below, and a
        // lair dies when the hit takes it below 0.
        EXPECT_EQ(still->IsAlive(), c.explosion == 0);
        if (c.explosion == 0)
        {
            EXPECT_EQ(Explosions().size(), explosions);
            continue;
        }
        ASSERT_EQ(Explosions().size(), explosions + 1);
        Explosion* explosion = Explosions().back();
        EXPECT_EQ(explosion->GetExplosionType(), c.explosion);
        EXPECT_EQ(explosion->GetParent(), still);
        EXPECT_TRUE(VectorNearSingle(explosion->physics.GetPosition(), {x, 0, 0}));
        ExpectNormal(explosion, 0, 0, 0);
        // Dead already: another hit neither kills it again nor rewards again.
        const int xp = User(1)->GetExperience();
        Hit(*data, missile, still);
        EXPECT_EQ(Explosions().size(), explosions + 1);
        EXPECT_EQ(User(1)->GetExperience(), xp);
    }
    // A base beaten far below 0 still stands.
    StillObject* base = Still(STILL_QUASAR_HQ, x += 20000, 0.001f);
    Weapon* missile = Shot(1, WEAPON_HOMING_MISSILE, x + 5000);
    // Ten hits of 0.004 take the base from 0.001 to -0.039, and it still lives.
    for (int hit = 0; hit < 10; hit++)
        Hit(*data, missile, base);
    EXPECT_TRUE(base->IsAlive());
    EXPECT_FLOAT_EQ(base->GetHealth(), 0.001f - 0.04f);
}

// ---- Deaths and rewards ----

TEST(Deaths, ExperienceAndRewardsByWhatDied)
{
    const struct
    {
        // Each kind's experience and credits for the killer, and the explosion it leaves. Credits
        // worth 0.15 give 1500, as in the pickup test.
        const char* label;
        char type, subtype;
        float value;
        char explosion;
        int xp, credits;
        bool reward_certain; // almost every such death drops a pickup
    } cases[] = {
        {"Thornback", OBJECT_NPC, NPC_THORNBACK, 0, EXPLOSION_THORNBACK, 100, 0, false},
        {"Breeder", OBJECT_NPC, NPC_BREEDER, 0, EXPLOSION_BREEDER, 200, 0, false},
        {"Breed", OBJECT_NPC, NPC_BREED, 0, EXPLOSION_BREED, 80, 0, false},
        {"Drone", OBJECT_NPC, NPC_DRONE, 0, EXPLOSION_DRONE, 150, 0, false},
        {"Thornback King", OBJECT_NPC, NPC_THORNBACK_KING, 0, EXPLOSION_THORNBACK_KING, 5000, 0, true},
        {"small meteor", OBJECT_STILL, STILL_SMALL_METEOR, 0, EXPLOSION_METEOR, 2, 0, false},
        {"large meteor", OBJECT_STILL, STILL_LARGE_METEOR, 0, EXPLOSION_METEOR, 1, 0, false},
        {"Tritium", OBJECT_STILL, STILL_TRITIUM, 0, EXPLOSION_PICKUP, 1000, 2000, false},
        {"credits worth 0.15", OBJECT_STILL, STILL_CREDITS, 0.15f, EXPLOSION_PICKUP, 1, 1500, false},
        {"Thornback Lair", OBJECT_STILL, STILL_LAIR, 0, EXPLOSION_LAIR, 5000, 0, false},
    };
    // The killer sits where the coordinates add up to 0.5; rewards drop there, not where the victim was.
    const Vector killer_at = {-300, 200, 100.5};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        Arena arena;
        Spaceship* killer = arena.Ship(1, SHIP_MAMMOTH, 0);
        // The killer is moved off the origin, and any drop is made at its position. The drop
        // outcome follows the truncated coordinate sum, as the Rewards tests show, so each case
        // comes out the same every run.
        killer->physics.SetPosition(killer_at.x, killer_at.y, killer_at.z);
        arena.User(1)->SetExperience(10);
        arena.User(1)->SetCredits(100);
        Object* victim = nullptr;
        if (c.type == OBJECT_NPC)
            victim = arena.Creature(c.subtype, 5000, c.subtype == NPC_DRONE ? 2 : 0, 1e-7f);
        else
            victim = arena.Still(c.subtype, 5000, 1e-7f, c.value);
        // Objects are counted before the hit so the growth can be bounded: one explosion and at
        // most one dropped pickup.
        const size_t before = arena.Count();

        Hit(*arena.data, killer, victim);

        EXPECT_EQ(arena.User(1)->GetExperience(), 10 + c.xp);
        EXPECT_EQ(arena.User(1)->GetCredits(), 100 + c.credits);
        ASSERT_EQ(arena.Explosions().size(), 1u);
        Explosion* explosion = arena.Explosions()[0];
        EXPECT_EQ(explosion->GetExplosionType(), c.explosion);
        EXPECT_EQ(explosion->GetParent(), victim);
        EXPECT_TRUE(VectorNearSingle(explosion->physics.GetPosition(), {5000, 0, 0}));
        ExpectNormal(explosion, 0, 0, 0);
        const std::vector<StillObject*> drops = arena.Pickups();
        EXPECT_LE(arena.Count(), before + 2);
        for (StillObject* drop : drops)
            if (drop != victim)
            {
                EXPECT_TRUE(VectorNearSingle(drop->physics.GetPosition(), killer_at));
            }
        if (c.reward_certain)
        {
            ASSERT_EQ(drops.size(), 1u);
            EXPECT_EQ(drops[0]->GetType(), STILL_CREDITS);
        }
    }
}

// Pickups and kills near the top of a balance stop at it; a pilot worth the most experience there is is still
// worth a tenth of it.
TEST(Deaths, RewardsStopAtTheTopOfTheBalance)
{
    Arena arena;
    Spaceship* killer = arena.Ship(1, SHIP_MAMMOTH, 0);
    arena.User(1)->SetExperience(MAX_PROGRESS - 5);
    arena.User(1)->SetCredits(MAX_PROGRESS - 5);
    // Tritium's 1000 experience and 2000 credits on top of MAX_PROGRESS - 5 both stop at
    // MAX_PROGRESS.
    Hit(*arena.data, killer, arena.Still(STILL_TRITIUM, 5000, 1e-7f, 0));
    EXPECT_EQ(arena.User(1)->GetExperience(), MAX_PROGRESS);
    EXPECT_EQ(arena.User(1)->GetCredits(), MAX_PROGRESS);
    // 1500 more credits change nothing at the top.
    Hit(*arena.data, killer, arena.Still(STILL_CREDITS, 5000, 1e-7f, 0.15f));
    EXPECT_EQ(arena.User(1)->GetCredits(), MAX_PROGRESS);
}

TEST(Deaths, AShipKillEarnsATenthOfThePilotsExperienceAndTheShipsWorth)
{
    // Earned is the victim pilot's experience over 10, in integer division, plus a worth by ship
    // type. 12345 gives 1234 plus a Blackbird's 5000, 9 gives 0 plus a Cheetah's 1000, and 10
    // gives 1 plus a Mammoth's 20000.
    const struct
    {
        char ship;
        int victim_xp, earned;
    } cases[] = {
        {SHIP_BLACKBIRD, 12345, 1234 + 5000},
        {SHIP_CHEETAH, 9, 1000},
        {SHIP_MAMMOTH, 10, 20001},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.ship));
        Arena arena;
        // User 1 has no ship in space. The victim has 0.001 health and no shield, so the missile
        // kills it.
        Weapon* missile = arena.Shot(1, WEAPON_HOMING_MISSILE, 0);
        Spaceship* victim = arena.Ship(2, c.ship, 5000, 0.001f, 0);
        arena.User(1)->SetExperience(3);
        arena.User(2)->SetExperience(c.victim_xp);
        Hit(*arena.data, missile, victim);
        EXPECT_FALSE(victim->IsAlive());
        EXPECT_EQ(arena.User(1)->GetExperience(), 3 + c.earned);
        EXPECT_EQ(arena.User(2)->GetExperience(), c.victim_xp);
        // A ship kill drops no pickup.
        EXPECT_TRUE(arena.Pickups().empty());
    }
}

TEST(Deaths, OnlyAPlayersShipShotOrDroneEarnsTheKill)
{
    enum Killer
    {
        SHIP,
        SHOT,
        DRONE,
        CREATURE,
        CREATURE_SHOT
    };
    // Kills by a player's ship, shot or drone earn the listed experience. A creature or a
    // creature's shot earns nothing for anyone.
    const struct
    {
        const char* label;
        Killer killer;
        char victim;
        int xp;
    } cases[] = {
        {"ship, Thornback", SHIP, NPC_THORNBACK, 100},
        {"shot, Thornback", SHOT, NPC_THORNBACK, 100},
        {"drone, Thornback", DRONE, NPC_THORNBACK, 100},
        {"shot, small meteor", SHOT, STILL_SMALL_METEOR, 2},
        {"Breeder, Thornback", CREATURE, NPC_THORNBACK, 0},
        {"Thornback shot, small meteor", CREATURE_SHOT, STILL_SMALL_METEOR, 0},
        {"Thornback shot, large meteor", CREATURE_SHOT, STILL_LARGE_METEOR, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        Arena arena;
        Object* killer = nullptr;
        switch (c.killer)
        {
        case SHIP: killer = arena.Ship(1, SHIP_CHEETAH, 0); break;
        case SHOT: killer = arena.Shot(1, WEAPON_FLARE, 0); break;
        case DRONE: killer = arena.Creature(NPC_DRONE, 0, 1); break;
        case CREATURE: killer = arena.Creature(NPC_BREEDER, 0); break;
        case CREATURE_SHOT: killer = arena.Shot(0, WEAPON_THORNBACK_SHOT, 0); break;
        }
        // Type codes from NPC_THORNBACK up are built as creatures and lower codes as still
        // objects, so one field holds both kinds.
        Object* victim = c.victim >= NPC_THORNBACK ? static_cast<Object*>(arena.Creature(c.victim, 5000, 0, 1e-7f))
                                                   : arena.Still(c.victim, 5000, 1e-7f);
        // Wherever the killer is, a kill by the world drops nothing.
        for (int place = 0; place < 20; place++)
        {
            // The killer's x steps by 1000, so the truncated coordinate sum that decides a drop
            // differs at each of the 20 places. A player's kill must drop something at least once
            // in 20.
            GetPhysics(killer)->SetPosition(place * 1000 + 0.5, 0, 0);
            if (place == 0)
            {
                // The first place reuses the victim made above, and later places each get a new
                // one.
                Hit(*arena.data, killer, victim);
                continue;
            }
            Object* again = c.victim >= NPC_THORNBACK ? static_cast<Object*>(arena.Creature(c.victim, 5000, 0, 1e-7f))
                                                      : arena.Still(c.victim, 5000, 1e-7f);
            Hit(*arena.data, killer, again);
        }
        // Twenty explosions, one per victim.
        EXPECT_EQ(arena.Explosions().size(), 20u);
        EXPECT_EQ(arena.User(1)->GetExperience(), 20 * c.xp);
        // User 0, the owner of creatures and their shots, must earn nothing.
        EXPECT_EQ(arena.User(0)->GetExperience(), 0);
        EXPECT_EQ(arena.Pickups().empty(), c.xp == 0);
    }
}

TEST(Deaths, BountyMissionsCountTheirKind)
{
    // BASE is the id the game reports as the base, and HELD is the mission object each pilot
    // starts with.
    constexpr unsigned int BASE = 4242, HELD = 777;
    // Mission 2 counts Breeders and mission 3 counts Thornbacks, each kill lowering the state by
    // one from 51. A kill at state 32 sets state 5 and points the mission object at the base.
    // State 3 lies outside that count and is left alone.
    const struct
    {
        const char* label;
        int mission;
        char state;
        char victim;
        bool by_drone;
        char state_after;
        unsigned int object_after;
    } cases[] = {
        {"first Breeder", 2, 51, NPC_BREEDER, false, 50, HELD},
        {"a Breeder by the pilot's drone", 2, 40, NPC_BREEDER, true, 39, HELD},
        {"down to 32", 2, 33, NPC_BREEDER, false, 32, HELD},
        {"the last Breeder sends him home", 2, 32, NPC_BREEDER, false, 5, BASE},
        {"Thornbacks for mission 3", 3, 51, NPC_THORNBACK, false, 50, HELD},
        {"the last Thornback", 3, 32, NPC_THORNBACK, false, 5, BASE},
        {"state 3 is left alone", 3, 3, NPC_THORNBACK, false, 3, HELD},
        {"a Thornback does not count for mission 2", 2, 51, NPC_THORNBACK, false, 51, HELD},
        {"a Breeder does not count for mission 3", 3, 51, NPC_BREEDER, false, 51, HELD},
        {"a Breed counts for neither", 2, 51, NPC_BREED, false, 51, HELD},
        {"other missions count nothing", 1, 51, NPC_THORNBACK, false, 51, HELD},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        Arena arena;
        arena.data->SetBaseID(BASE);
        Object* killer =
            c.by_drone ? static_cast<Object*>(arena.Creature(NPC_DRONE, 0, 1)) : arena.Ship(1, SHIP_MAMMOTH, 0);
        UserData* pilot = arena.User(1);
        pilot->SetMissionID(c.mission);
        pilot->SetMissionState(c.state);
        pilot->SetMissionObject(HELD);
        // The victim has 1e-7 health, so the touch kills it.
        Hit(*arena.data, killer, arena.Creature(c.victim, 5000, 0, 1e-7f));
        EXPECT_EQ(pilot->GetMissionState(), c.state_after);
        EXPECT_EQ(pilot->GetMissionObject(), c.object_after);
    }
}

TEST(Deaths, MissionObjectsMoveTheMissionOn)
{
    enum Next
    {
        NOTHING_NEW,
        TRITIUM,
        KING
    };
    const struct
    {
        // In mission 1, the holder at state 3 who sees the large meteor break moves to state 4 and
        // a Tritium appears; taking that Tritium moves the holder to 5. In mission 4, the lair
        // falling moves to 6 and releases a Thornback King, and the King's death moves to 5. Any
        // other pairing leaves state 3.
        const char* label;
        int mission;
        char type, subtype;
        bool by_creature; // else by the pilot himself
        char state_after;
        Next next; // the new mission object, or the base when NOTHING_NEW and the state changes
    } cases[] = {
        {"the meteor hiding the Tritium breaks, even by a creature's shot", 1, OBJECT_STILL, STILL_LARGE_METEOR, true,
         4, TRITIUM},
        {"the Tritium is taken", 1, OBJECT_STILL, STILL_TRITIUM, false, 5, NOTHING_NEW},
        {"the lair falls and its King comes out", 4, OBJECT_STILL, STILL_LAIR, false, 6, KING},
        {"the King dies", 4, OBJECT_NPC, NPC_THORNBACK_KING, true, 5, NOTHING_NEW},
        {"a small meteor is not the Tritium's", 1, OBJECT_STILL, STILL_SMALL_METEOR, false, 3, NOTHING_NEW},
        {"a Thornback is not the King", 4, OBJECT_NPC, NPC_THORNBACK, false, 3, NOTHING_NEW},
        {"no step in other missions", 2, OBJECT_STILL, STILL_LARGE_METEOR, false, 3, NOTHING_NEW},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        Arena arena;
        // The headquarters stands far from everything at -1e6, and its id becomes the base id.
        const unsigned int base = arena.Still(STILL_QUASAR_HQ, -1e6)->GetID();
        arena.data->SetBaseID(base);
        Object* killer =
            c.by_creature ? static_cast<Object*>(arena.Shot(0, WEAPON_KING_SHOT, 0)) : arena.Ship(3, SHIP_MAMMOTH, 0);
        Object* victim = c.type == OBJECT_NPC ? static_cast<Object*>(arena.Creature(c.subtype, 5000, 0, 1e-7f))
                                              : arena.Still(c.subtype, 5000, 1e-7f);
        // The victim is moved off the axis, so the new object's place can be told from the default
        // one.
        GetPhysics(victim)->SetPosition(5000, -250, 125.5);
        UserData* holder = arena.User(3);
        holder->SetMissionID(c.mission);
        holder->SetMissionState(3);
        holder->SetMissionObject(victim->GetID());
        // Any object made by the hit must have an id of at least this value.
        const unsigned int fresh_ids = arena.data->GetNextID() + 1;

        Hit(*arena.data, killer, victim);

        EXPECT_EQ(holder->GetMissionState(), c.state_after);
        if (c.next == NOTHING_NEW)
        {
            // An unchanged state keeps the victim as the mission object, while a finished step
            // points the mission object at the base.
            EXPECT_EQ(holder->GetMissionObject(), c.state_after == 3 ? victim->GetID() : base);
            continue;
        }
        // A new object with a new id becomes the mission object.
        EXPECT_GE(holder->GetMissionObject(), fresh_ids);
        Object* made = nullptr;
        for (Object* object = arena.data->GetFirstObject(); object != nullptr; object = object->GetNext())
            if (object->GetID() == holder->GetMissionObject())
                made = object;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetOwner(), 0u);
        EXPECT_TRUE(VectorNearSingle(GetPhysics(made)->GetPosition(), {5000, -250, 125.5}));
        if (c.next == TRITIUM)
        {
            ASSERT_EQ(made->GetObjectType(), OBJECT_STILL);
            StillObject* tritium = static_cast<StillObject*>(made);
            EXPECT_EQ(tritium->GetType(), STILL_TRITIUM);
            EXPECT_TRUE(tritium->IsAlive());
            EXPECT_TRUE(VectorNearSingle(tritium->physics.GetLinearVelocity(), {0, 0, 0}));
            // The Tritium floats in place, turning at 0.1 about each axis.
            EXPECT_TRUE(VectorNearSingle(tritium->physics.GetAngularVelocity(), {0.1f, 0.1f, 0.1f}));
        }
        else
        {
            ASSERT_EQ(made->GetObjectType(), OBJECT_NPC);
            EXPECT_EQ(static_cast<Npc*>(made)->GetType(), NPC_THORNBACK_KING);
        }
    }
}

TEST_F(Collisions, OnlyTheFirstPlayerHoldingAMissionObjectMovesOn)
{
    data->SetBaseID(Still(STILL_QUASAR_HQ, -1e6)->GetID());
    StillObject* meteor = Still(STILL_LARGE_METEOR, 0, 1e-7f);
    Spaceship* killer = Ship(9, SHIP_MAMMOTH, 5000);
    // Three users hold the same meteor. User 4 is on mission 2, which has no step for a meteor.
    const unsigned int users[] = {4, 6, 8};
    const int missions[] = {2, 1, 1};
    for (int i = 0; i < 3; i++)
    {
        User(users[i])->SetMissionID(missions[i]);
        User(users[i])->SetMissionState(3);
        User(users[i])->SetMissionObject(meteor->GetID());
    }
    // The first holder's mission has no step for it; the search ends with him all the same.
    Hit(*data, killer, meteor);
    for (unsigned int user : users)
    {
        EXPECT_EQ(User(user)->GetMissionState(), 3) << user;
        EXPECT_EQ(User(user)->GetMissionObject(), meteor->GetID()) << user;
    }

    StillObject* other = Still(STILL_LARGE_METEOR, 10000, 1e-7f);
    User(6)->SetMissionObject(other->GetID());
    User(8)->SetMissionObject(other->GetID());
    // User 4 no longer holds the new meteor, and user 6 is reached first. Only user 6 moves on to
    // state 4, and user 8 keeps the old object and state.
    Hit(*data, killer, other);
    EXPECT_EQ(User(6)->GetMissionState(), 4);
    EXPECT_EQ(User(8)->GetMissionState(), 3);
    EXPECT_EQ(User(8)->GetMissionObject(), other->GetID());
}

// ---- Dropped rewards ----

struct Drop
{
    // Whether GenerateReward made a pickup, and that pickup's kind and value. All fields compare
    // exactly, so a value must come out bit for bit the same to match.
    bool dropped;
    char kind;
    float value;
    bool operator==(const Drop& other) const
    {
        return dropped == other.dropped && kind == other.kind && value == other.value;
    }
};

class Rewards : public Collisions
{
protected:
    // Calls GenerateReward with a drop chance and a worth at a position. No new object means no
    // drop. Otherwise exactly one pickup must have been made, the last in the list, and it is
    // destroyed again so the next call starts from the same world.
    Drop DropAt(float prob, float worth, Vector at)
    {
        const double pos[3] = {at.x, at.y, at.z};
        const size_t before = Count();
        GenerateReward(*data, prob, worth, pos);
        if (Count() == before)
            return {false, 0, 0};
        EXPECT_EQ(Count(), before + 1);
        StillObject* pickup = Pickups().back();
        const Drop drop = {true, pickup->GetType(), pickup->GetValue()};
        data->DestroyObject(pickup);
        return drop;
    }
};

TEST_F(Rewards, TheOutcomeIsFixedByTheTruncatedSumOfThePosition)
{
    // Each group's coordinate sums truncate toward zero to one value. 60.9, 60, 60.99 and 60.5 all
    // give 60; -10.9, -10 and -10.5 give -10; and 0, -0.7 and 0.7 give 0.
    const std::vector<std::vector<Vector>> groups = {
        {{10.2, 20.3, 30.4}, {60, 0, 0}, {0, 0, 60.99}, {-100, 80, 80.5}},
        {{-10.9, 0, 0}, {-10, 0, 0}, {-3, -3, -4.5}},
        {{0, 0, 0}, {-0.7, 0, 0}, {1000.5, -1000, 0.2}},
    };
    for (const auto& group : groups)
    {
        // Chance 1 makes every call drop, so only the kind and value can differ.
        const Drop first = DropAt(1, 1, group[0]);
        for (const Vector& at : group)
        {
            SCOPED_TRACE(::testing::Message() << at.x << ", " << at.y << ", " << at.z);
            EXPECT_EQ(DropAt(1, 1, at), first);
        }
    }
    // Different places give different drops.
    std::set<std::pair<char, float>> seen;
    // Sums 0 to 29 must give more than 10 different kind and value pairs.
    for (int sum = 0; sum < 30; sum++)
    {
        const Drop drop = DropAt(1, 1, {double(sum), 0, 0});
        seen.insert({drop.kind, drop.value});
    }
    EXPECT_GT(seen.size(), 10u);
}

TEST_F(Rewards, ChanceKindAndWorth)
{
    // Counters for drops at chance 0, chance 1 and chance 0.2, and for non-credit drops with a
    // worth above 2.
    int drops_at_0 = 0, drops_at_1 = 0, drops_at_20 = 0, rich_not_credits = 0;
    std::set<char> kinds_at_2;
    for (int sum = -500; sum < 500; sum++)
    {
        SCOPED_TRACE(sum);
        // The coordinates add up to sum + 0.1. That truncates to sum when sum is at least 0 and to
        // sum + 1 below it, so -1 + 0.1 = -0.9 gives 0 and 0 occurs twice.
        const Vector at = {sum * 0.5, sum * 0.25, sum * 0.25 + 0.1};
        drops_at_0 += DropAt(0, 1, at).dropped;
        drops_at_20 += DropAt(0.2f, 1, at).dropped;
        // At chance 1, four worths for each of 1000 sums make 4000 calls, and every one must drop.
        for (float worth : {0.2f, 2.0f, 2.5f, 5.0f})
        {
            const Drop drop = DropAt(1, worth, at);
            drops_at_1 += drop.dropped;
            if (worth > 2)
                rich_not_credits += drop.kind != STILL_CREDITS;
            if (worth == 2)
                kinds_at_2.insert(drop.kind);
            // (0 to 49) / 100 of the worth on top of half of it.
            const double steps = (drop.value - worth / 2) / worth * 100;
            // For a worth of 2, the value must be one of 1.00, 1.02 and so on up to 1.98.
            EXPECT_NEAR(steps, std::round(steps), 1e-3);
            EXPECT_GE(std::round(steps), 0);
            EXPECT_LE(std::round(steps), 49);
        }
    }
    EXPECT_EQ(drops_at_0, 0);
    EXPECT_EQ(drops_at_1, 4000);
    // About a fifth of 1000 calls should drop at chance 0.2, and the window of 160 to 240 allows
    // for the spread over positions.
    EXPECT_GT(drops_at_20, 160);
    EXPECT_LT(drops_at_20, 240);
    // A worth above 2 always drops credits, while a worth of exactly 2 yields all three kinds.
    EXPECT_EQ(rich_not_credits, 0);
    EXPECT_EQ(kinds_at_2, (std::set<char>{STILL_CREDITS, STILL_HEALTH, STILL_SHIELD}));
}

TEST_F(Rewards, APickupFloatsSpinningWhereItWasDropped)
{
    const double pos[3] = {10.2, -20.3, 30.4};
    const unsigned int before = data->GetNextID();
    GenerateReward(*data, 1, 0.4f, pos);
    // The fixture world starts empty, so the pickup is its only object.
    ASSERT_EQ(Count(), 1u);
    StillObject* pickup = Pickups().at(0);
    // The pickup takes the id one above the value read before.
    EXPECT_EQ(pickup->GetID(), before + 1);
    EXPECT_EQ(pickup->GetOwner(), 0u);
    EXPECT_TRUE(pickup->IsAlive());
    EXPECT_EQ(pickup->GetHealth(), 1.0f);
    EXPECT_TRUE(VectorNearSingle(pickup->physics.GetPosition(), {10.2, -20.3, 30.4}));
    // The position is held in single precision: reading back 10.2 gives exactly 10.2f widened to
    // double.
    EXPECT_EQ(pickup->physics.GetPosition()[0], double(10.2f));
    EXPECT_TRUE(VectorNearSingle(pickup->physics.GetLinearVelocity(), {0, 0, 0}));
    // A dropped pickup spins at 1 about z and does not drift.
    EXPECT_TRUE(VectorNearSingle(pickup->physics.GetAngularVelocity(), {0, 0, 1}));
}

// ---- Bounces ----

TEST_F(Collisions, SolidObjectsBounceElasticallyAndWithoutFriction)
{
    // Equal meteors: the moving one hands its speed along the line of centres to the one at rest and keeps
    // the rest of its motion.
    StillObject* moving = Still(STILL_SMALL_METEOR, 0);
    // The two small meteors are close enough to meet during the first step.
    StillObject* resting = Still(STILL_SMALL_METEOR, 179.9);
    moving->physics.SetLinearVelocity(1000, 300, 0);
    physics.UpdateTheWorld();

    // The contact solver is iterative: good to single precision of the speeds involved.
    const double tolerance = 1000 * FLT_EPSILON;
    // The moving meteor keeps only its 300 across the line of centres, since no friction takes it.
    EXPECT_TRUE(VectorNear(moving->physics.GetLinearVelocity(), {0, 300, 0}, tolerance));
    // Still objects are not damped, so the full 1000 passes on.
    EXPECT_TRUE(VectorNear(resting->physics.GetLinearVelocity(), {1000, 0, 0}, tolerance));
    // Each took the other's blow: no ram at rest, 0.02 / 0.8.
    EXPECT_FLOAT_EQ(moving->GetHealth(), 0.975f);
    EXPECT_FLOAT_EQ(resting->GetHealth(), 0.975f);
}

TEST_F(Collisions, AnObjectDyingInTheCollisionStillBounces)
{
    Spaceship* ship = Ship(1, SHIP_MAMMOTH, 0);
    ship->physics.SetLinearVelocity(1000, 0, 0);
    StillObject* meteor = Still(STILL_SMALL_METEOR, 209.9, 0.5f);
    physics.UpdateTheWorld();
    // The meteor dies in the same contact that bounces it.
    EXPECT_FALSE(meteor->IsAlive());
    // A small meteor is worth 2 experience, as in the rewards table.
    EXPECT_EQ(User(1)->GetExperience(), 2);
    // The ship (mass 1, damped to 850) hits the meteor (mass 1.6 in single precision) head on.
    const double ship_mass = 1, meteor_mass = 1.6f, v = 850, tolerance = v * FLT_EPSILON;
    // The meteor gets 2 × 1 × 850 / 2.6 ≈ 653.85, and the ship gets (1 - 1.6) × 850 / 2.6 ≈
    // -196.15, so the ship bounces back.
    EXPECT_TRUE(VectorNear(meteor->physics.GetLinearVelocity(), {2 * ship_mass * v / (ship_mass + meteor_mass), 0, 0},
                           tolerance));
    EXPECT_TRUE(VectorNear(ship->physics.GetLinearVelocity(),
                           {(ship_mass - meteor_mass) * v / (ship_mass + meteor_mass), 0, 0}, tolerance));
}

// What a collision makes is made while the space is being searched; it is there to be touched next tick.
TEST_F(Collisions, TheTritiumUncoveredInOneTickCanBeTakenInTheNext)
{
    const unsigned int base = Still(STILL_QUASAR_HQ, -1e6)->GetID();
    data->SetBaseID(base);
    StillObject* meteor = Still(STILL_LARGE_METEOR, 0, 0.001f);
    // The ship is at rest, 260 from the meteor, and touches it in the first step.
    Spaceship* ship = Ship(3, SHIP_MAMMOTH, 260);
    User(3)->SetMissionID(1);
    User(3)->SetMissionState(3);
    User(3)->SetMissionObject(meteor->GetID());

    physics.UpdateTheWorld();
    // The meteor hid user 3's Tritium, and its breaking made the Tritium at the meteor's place
    // during the search.
    ASSERT_EQ(User(3)->GetMissionState(), 4);
    EXPECT_FALSE(meteor->IsAlive());

    // The ship is moved onto the spot and stopped, so the next step's search finds it touching the
    // Tritium.
    ship->physics.SetPosition(100, 0, 0);
    ship->physics.SetLinearVelocity(0, 0, 0);
    physics.UpdateTheWorld();
    EXPECT_EQ(User(3)->GetMissionState(), 5);
    EXPECT_EQ(User(3)->GetMissionObject(), base);
    // Tritium's 2000 credits, on top of the 0 user 3 started with.
    EXPECT_EQ(User(3)->GetCredits(), 2000);
}

// ---- Impossible kinds ----

using CollisionsDeathTest = Collisions;

TEST_F(CollisionsDeathTest, KindsWithoutARuleEndTheServer)
{
    // The threadsafe style runs each death statement in a newly started copy of the test program,
    // which repeats the test up to that statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Spaceship* ship = Ship(1, SHIP_CHEETAH, 0);
    Explosion* blast = Put(new Explosion(physics_world, 0, data->GetNextID(), EXPLOSION_SHIP, nullptr, {}));
    // CalculateDamage has no rule for an explosion on either side, and HandleDeaths has none for
    // an explosion as the victim. Each must print its message and exit with code 1.
    EXPECT_EXIT(
        {
            ReportFatalOnStderr();
            CalculateDamage(*data, blast, ship);
        },
        ::testing::ExitedWithCode(1), "^Unknown object type in Physics::CalculateDamage\n$");
    EXPECT_EXIT(
        {
            ReportFatalOnStderr();
            CalculateDamage(*data, ship, blast);
        },
        ::testing::ExitedWithCode(1), "^Unknown object type in Physics::CalculateDamage\n$");
    EXPECT_EXIT(
        {
            ReportFatalOnStderr();
            HandleDeaths(*data, ship, blast);
        },
        ::testing::ExitedWithCode(1), "^Unknown object type in Physics::HandleDeaths\n$");
}

TEST_F(CollisionsDeathTest, AnExplosionHitIsReportedAndPassedOver)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Spaceship* ship = Ship(1, SHIP_CHEETAH, 0);
    Explosion* blast = Put(new Explosion(physics_world, 0, data->GetNextID(), EXPLOSION_SHIP, nullptr, {}));
    // ProcessCollision reports an explosion it cannot handle and returns. The output must be that
    // report followed directly by the carried-on line, with one explosion still there at health 1.
    EXPECT_EXIT(
        {
            ReportFatalOnStderr();
            Hit(*data, ship, blast);
            fflush(stdout);
            fprintf(stderr, "carried on: %zu explosion, health %g\n", Explosions().size(), blast->GetHealth());
            _exit(0);
        },
        ::testing::ExitedWithCode(0),
        "^Unknown object type Physics::ProcessCollision.\ncarried on: 1 explosion, health 1\n$");
}
} // namespace

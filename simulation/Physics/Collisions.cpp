/*
 * Resolves what happens when two objects in the physics space touch. CollisionCallback gets each
 * candidate pair of geoms and finds one contact point. It runs ProcessCollision in both
 * directions, so each object is hit by the other, and then joins solid pairs with a bouncing
 * contact joint. ProcessCollision picks a handler by the kind of object hit. The handler applies
 * CalculateDamage, and once the object's health is gone it spawns its explosion, kills it and
 * passes it to HandleDeaths. Damage is base damage over resistance, scaled by the players' skills
 * and ships and by a ram factor for two moving bodies.
 */
#include "Physics/Collisions.h"

#include "GameData/ServerGameData.h"
#include "Objects/Explosion.h"
#include "Objects/ExplosionKinds.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/ObjectPhysics.h"
#include "Objects/Spaceship.h"
#include "Objects/StillObject.h"
#include "Objects/Weapon.h"
#include "Physics/PhysicsModule.h"
#include "Platform/Fatal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
// Reads the geom's user data as the Object it belongs to; every geom reaching these callbacks is
// cast without a check.
Object* ObjectOf(dGeomID geom)
{
    return static_cast<Object*>(dGeomGetData(geom));
}

bool IsOfType(Object* object, char type)
{
    return object->GetObjectType() == type;
}

// Credits, health, shield and Tritium: taken on first touch, never pushing anything.
bool IsPickup(Object* object)
{
    if (!IsOfType(object, OBJECT_STILL))
        return false;
    char type = static_cast<StillObject*>(object)->GetType();
    return type >= STILL_CREDITS && type <= STILL_TRITIUM;
}

void PutExplosion(ServerGameData& game, char type, Object* parent, const Vec3& position, const Vec3& normal)
{
    game.PutObject(new Explosion(game.GetPhysicsWorld(), 0, game.GetNextID(), type, parent, position, normal));
}

// A death explosion where the dying object is.
void ExplodeInPlace(ServerGameData& game, char type, Object* parent)
{
    const double* at = GetPhysics(parent)->GetPosition();
    PutExplosion(game, type, parent, {at[0], at[1], at[2]}, {});
}

// ExplosionFrom answers 0 for a weapon subtype it does not know, and that ends the program here.
char WeaponHitExplosion(char weapon_type)
{
    const char explosion = ExplosionFrom(OBJECT_WEAPON, weapon_type);
    if (explosion == 0)
        FatalExit(1, "Unknown weapon sub type in process colission.\n");
    return explosion;
}

// The weapon is the object hit. Only its first hit counts: a weapon already dead, or touched only
// by an explosion, is skipped, so the two calls per contact make one explosion at most.
void HitByProjectile(ServerGameData& game, dContact& contact, Object* effect, Weapon* weapon)
{
    if (IsOfType(effect, OBJECT_EXPLOSION) || !weapon->IsAlive())
        return;
    weapon->SetHealth(0);
    // A disabled geom is left out of the pairs CollideInListOrder has still to report this tick,
    // so the spent weapon hits nothing else.
    dGeomDisable(weapon->physics.GetGeom());
    weapon->Kill();
    const dContactGeom& touch = contact.geom;
    PutExplosion(game, WeaponHitExplosion(weapon->GetWeaponType()), weapon, {touch.pos[0], touch.pos[1], touch.pos[2]},
                 {touch.normal[0], touch.normal[1], touch.normal[2]});
}

void HitStillObject(ServerGameData& game, Object* effect, StillObject* still)
{
    const float damage = CalculateDamage(game, effect, still);
    // A still object at exactly 0 health takes no more damage.
    if (still->GetHealth() != 0)
        still->SetHealth(still->GetHealth() - damage);
    // 0 for the two bases, which never die.
    const char explosion = ExplosionFrom(OBJECT_STILL, still->GetType());
    const bool taken = explosion == EXPLOSION_PICKUP;
    // Returns unless the object is alive and is either a pickup (taken on any touch, whatever its
    // health) or out of health with a known explosion. The bases get explosion 0, so they never
    // die here even below zero health.
    if (!still->IsAlive() || !(taken || (still->GetHealth() <= 0 && explosion != 0)))
        return;
    ExplodeInPlace(game, explosion, still);
    still->Kill();
    HandleDeaths(game, effect, still);
}

// Example: with shield 0.1, a hit of 0.3 leaves the shield at -0.2 and the hull untouched; the
// next hit finds no shield, resets it to 0 and takes its full damage from the hull.
void HitSpaceship(ServerGameData& game, Object* effect, Spaceship* ship)
{
    const float damage = CalculateDamage(game, effect, ship);
    // The shield takes a whole hit while it lasts; nothing spills over to the hull.
    if (ship->GetShield() > 0)
        ship->SetShield(ship->GetShield() - damage);
    else
    {
        ship->SetShield(0);
        ship->SetHealth(ship->GetHealth() - damage);
        if (ship->GetHealth() < 0)
            ship->SetHealth(0);
    }
    // IsAlive keeps a second contact in the same tick from exploding or rewarding the same ship
    // twice.
    if (ship->GetHealth() > 0 || !ship->IsAlive())
        return;
    ExplodeInPlace(game, ExplosionFrom(OBJECT_SPACESHIP, ship->GetShipType()), ship);
    ship->Kill();
    HandleDeaths(game, effect, ship);
}

void HitNpc(ServerGameData& game, Object* effect, Npc* npc)
{
    // Unlike a ship's hull, an NPC's health is not clamped and may go below zero.
    npc->SetHealth(npc->GetHealth() - CalculateDamage(game, effect, npc));
    if (npc->GetHealth() > 0 || !npc->IsAlive())
        return;
    ExplodeInPlace(game, Npc::DeathExplosion(npc->GetType()), npc);
    npc->Kill();
    HandleDeaths(game, effect, npc);
}

// Skills start at 0 and only grow; a negative one (a hand-edited account) counts as none, where it would
// otherwise divide by zero or make the damage not a number.
float SkillFactor(int skill)
{
    // Example: skill 0 gives 1; skill 10 gives 11^0.3, about 2.05.
    return float(pow(double(std::max(skill, 0)) + 1, 0.3));
}

// Base damage of what hits, and whether it is a moving kind whose speed counts in a ram.
float BaseDamage(Object* effect, bool* moving)
{
    *moving = true;
    // Weapons report themselves as not moving, so a projectile's speed never enters the ram
    // factor. Unknown subtypes do no damage, but an object of any other kind ends the program.
    switch (effect->GetObjectType())
    {
    case OBJECT_WEAPON:
        *moving = false;
        switch (static_cast<Weapon*>(effect)->GetWeaponType())
        {
        case WEAPON_FLARE: return 0.3f;
        case WEAPON_THORNBACK_SHOT: return 0.4f;
        case WEAPON_HOMING_MISSILE: return 4.0f;
        case WEAPON_ANTARES_DRONE: return 4.0f;
        case WEAPON_LIGHTBEAMS: return 0.4f;
        case WEAPON_BREEDER_SHOT: return 1.0f;
        case WEAPON_KING_SHOT: return 4.0f;
        case WEAPON_BREED_SHOT: return 0.3f;
        default: return 0;
        }
    case OBJECT_STILL:
        switch (static_cast<StillObject*>(effect)->GetType())
        {
        case STILL_LARGE_METEOR: return 0.04f;
        case STILL_SMALL_METEOR: return 0.02f;
        case STILL_QUASAR_HQ:
        case STILL_SYLAN_MOTHER:
        case STILL_LAIR: return 0.1f;
        default: return 0;
        }
    case OBJECT_SPACESHIP:
        switch (static_cast<Spaceship*>(effect)->GetShipType())
        {
        case SHIP_CHEETAH: return 0.01f;
        case SHIP_BLACKBIRD: return 0.02f;
        case SHIP_MAMMOTH: return 0.2f;
        default: return 0;
        }
    case OBJECT_NPC:
        switch (static_cast<Npc*>(effect)->GetType())
        {
        case NPC_THORNBACK: return 0.03f;
        case NPC_DRONE: return 0.0001f;
        case NPC_BREEDER: return 0.06f;
        case NPC_BREED: return 0.02f;
        case NPC_THORNBACK_KING: return 0.1f;
        default: return 0;
        }
    default: FatalExit(1, "Unknown object type in Physics::CalculateDamage\n");
    }
}

// The divisor of the base damage. Subtypes not listed fall back to 0.1 for stills, 10 for ships
// and 4 for NPCs.
float Resistance(Object* effected, bool* moving)
{
    *moving = true;
    switch (effected->GetObjectType())
    {
    case OBJECT_WEAPON: *moving = false; return 1.0f;
    case OBJECT_STILL:
        switch (static_cast<StillObject*>(effected)->GetType())
        {
        case STILL_LARGE_METEOR: return 1.2f;
        case STILL_SMALL_METEOR: return 0.8f;
        case STILL_QUASAR_HQ:
        case STILL_SYLAN_MOTHER: return 1000;
        case STILL_LAIR: return 100;
        default: return 0.1f; // pickups
        }
    case OBJECT_SPACESHIP:
        switch (static_cast<Spaceship*>(effected)->GetShipType())
        {
        case SHIP_BLACKBIRD: return 18;
        case SHIP_MAMMOTH: return 30;
        default: return 10;
        }
    case OBJECT_NPC:
        switch (static_cast<Npc*>(effected)->GetType())
        {
        case NPC_BREEDER: return 8;
        case NPC_BREED: return 2;
        case NPC_THORNBACK_KING: return 120;
        default: return 4;
        }
    default: FatalExit(1, "Unknown object type in Physics::CalculateDamage\n");
    }
}
}

// Among NPCs only a drone has a player behind it; every other NPC, still object or explosion
// counts as the world's (0).
unsigned int PlayerBehind(Object* object, bool projectiles_count)
{
    switch (object->GetObjectType())
    {
    case OBJECT_SPACESHIP: return object->GetOwner();
    case OBJECT_WEAPON: return projectiles_count ? object->GetOwner() : 0;
    case OBJECT_NPC: return static_cast<Npc*>(object)->GetType() == NPC_DRONE ? object->GetOwner() : 0;
    default: return 0;
    }
}

void CollisionCallback(void* data, dGeomID o1, dGeomID o2)
{
    ServerGameData& game = *static_cast<ServerGameData*>(data);
    // The space is locked while ODE searches it: objects made here join it afterwards.
    const ContactSearch search(game.GetPhysicsWorld());
    Object* first = ObjectOf(o1);
    Object* second = ObjectOf(o2);
    // Projectiles pass through each other.
    if (IsOfType(first, OBJECT_WEAPON) && IsOfType(second, OBJECT_WEAPON))
        return;
    // Zeroed so that the surface fields not set below start at 0.
    dContact contact{};
    // Asks for at most one contact point; 0 means the boxes met but the spheres do not touch.
    if (dCollide(o1, o2, 1, &contact.geom, sizeof(dContact)) == 0)
        return;

    // Only ships take pickups, and nothing bounces off them.
    if (IsPickup(first) || IsPickup(second))
    {
        // When both are pickups, `other` is the second, which is not a ship, so nothing happens.
        Object* other = IsPickup(first) ? second : first;
        if (IsOfType(other, OBJECT_SPACESHIP))
        {
            // The ship is hit by a pickup, whose base damage is 0, so it loses nothing; the pickup
            // is taken by the ship, whose player then gets its reward through HandleDeaths.
            ProcessCollision(game, contact, o1, o2);
            ProcessCollision(game, contact, o2, o1);
        }
        return;
    }

    // The second object is hit first and the first object second, both from the same contact; the
    // second call sees what the first changed.
    ProcessCollision(game, contact, o1, o2);
    ProcessCollision(game, contact, o2, o1);
    // Every solid touch is a perfectly elastic, frictionless bounce.
    contact.surface.mode = dContactBounce;
    contact.surface.mu = 0;
    contact.surface.bounce = 1.0;
    contact.surface.bounce_vel = 0;
    PhysicsWorld& world = game.GetPhysicsWorld();
    // The joint goes into the contact group, which UpdateTheWorld empties after each step.
    dJointID joint = dJointCreateContact(world.GetWorldID(), world.GetContactJoints(), &contact);
    dJointAttach(joint, dGeomGetBody(o1), dGeomGetBody(o2));
}

void ProcessCollision(ServerGameData& game, dContact& contact, dGeomID effect_id, dGeomID effected_id)
{
    Object* effect = ObjectOf(effect_id);
    Object* effected = ObjectOf(effected_id);
    // Any kind not listed, an explosion included, is reported with a printed message and
    // PauseConsole and is otherwise left unchanged.
    switch (effected->GetObjectType())
    {
    case OBJECT_WEAPON: HitByProjectile(game, contact, effect, static_cast<Weapon*>(effected)); break;
    case OBJECT_STILL: HitStillObject(game, effect, static_cast<StillObject*>(effected)); break;
    case OBJECT_SPACESHIP: HitSpaceship(game, effect, static_cast<Spaceship*>(effected)); break;
    case OBJECT_NPC: HitNpc(game, effect, static_cast<Npc*>(effected)); break;
    default:
        printf("Unknown object type Physics::ProcessCollision.\n");
        PauseConsole();
        break;
    }
}

// Example: a player with attack 0 in a Blackbird fires a homing missile at a world Thornback. That
// gives 4 / 4 * (1 * 2) = 2, with no ram factor because the missile does not count as moving.
float CalculateDamage(ServerGameData& game, Object* effect, Object* effected)
{
    float multiplier = 1, ship_multiplier = 1;
    // The attacker's skill and ship make him hit harder; the defender's make him take less.
    if (unsigned int attacker = PlayerBehind(effect, true))
    {
        multiplier *= SkillFactor(game.GetUserData(attacker)->GetAttack());
        // A player with no ship in the world still gets his skill factor; only the ship multiplier
        // stays 1.
        if (Spaceship* ship = game.UserShip(attacker))
        {
            if (ship->GetShipType() == SHIP_BLACKBIRD)
                ship_multiplier = 2;
            else if (ship->GetShipType() == SHIP_MAMMOTH)
                ship_multiplier = 4;
        }
    }
    // Projectiles do not count for the defender, so a hit on a player's projectile ignores his
    // defence and ship.
    if (unsigned int defender = PlayerBehind(effected, false))
    {
        if (Spaceship* ship = game.UserShip(defender))
        {
            if (ship->GetShipType() == SHIP_CHEETAH)
                ship_multiplier /= 2;
            else if (ship->GetShipType() == SHIP_MAMMOTH)
                ship_multiplier /= 4;
        }
        multiplier /= SkillFactor(game.GetUserData(defender)->GetDefence());
    }

    bool effect_moves, effected_moves;
    const float base = BaseDamage(effect, &effect_moves);
    const float resistance = Resistance(effected, &effected_moves);
    const float effect_speed = effect_moves ? GetPhysics(effect)->GetLinearSpeed() : 0;
    const float effected_speed = effected_moves ? GetPhysics(effected)->GetLinearSpeed() : 0;
    float damage = base / resistance * (multiplier * ship_multiplier);
    // Two moving objects that meet slowly hurt each other less; fast rams do full damage.
    if (effect_speed != 0 && effected_speed != 0)
    {
        // Example: speeds 20 and 50 give (1000/2000)^3 = 0.125 of the damage, while 40 and 60 give
        // 1.2^3, capped at 1. A body at rest (speed 0) is hit at full damage.
        float ram = float(pow(double(effect_speed * effected_speed / 2000), 3));
        damage *= ram > 1 ? 1 : ram;
    }
    return damage;
}

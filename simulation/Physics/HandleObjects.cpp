/*
 * Advances the per-tick state of every object after the physics step, walking the game's object
 * list. Weapons use up flight time and explode when it runs out. Drones decay and dead NPCs
 * explode. Ships step through a state animation. Explosions burn down by their kind's decay rule:
 * they destroy their parent when their health reaches 0 and themselves at -1. Destroying an
 * explosion starts the walk again from the head of the list.
 */
#include "GameData/ServerGameData.h"
#include "Objects/Explosion.h"
#include "Objects/ExplosionKinds.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/ObjectPhysics.h"
#include "Objects/Spaceship.h"
#include "Objects/Weapon.h"
#include "Physics/PhysicsModule.h"
#include "Platform/Fatal.h"

#include <cstdio>

namespace
{
// How much of its flight time a weapon uses up each tick.
float FlightTimePerTick(char weapon_type)
{
    // Health serves as the flight time left. From health 1, a flare would last 80 ticks,
    // Lightbeams 40 and a King shot 200.
    switch (weapon_type)
    {
    case WEAPON_FLARE: return 0.0125f;
    case WEAPON_THORNBACK_SHOT: return 0.0125f;
    case WEAPON_HOMING_MISSILE: return 0.0075f;
    case WEAPON_ANTARES_DRONE: return 0.005f;
    case WEAPON_LIGHTBEAMS: return 0.025f;
    case WEAPON_BREEDER_SHOT: return 0.0125f;
    case WEAPON_KING_SHOT: return 0.005f;
    case WEAPON_BREED_SHOT: return 0.01f;
    default: FatalExit(1, "Unknown weapon type in handle objects. :%d\n", weapon_type);
    }
}

// A new explosion at `parent`'s position, which it will remove.
void Explode(ServerGameData& game, Object* parent, char explosion_type)
{
    const double* at = GetPhysics(parent)->GetPosition();
    game.PutObject(
        new Explosion(game.GetPhysicsWorld(), 0, game.GetNextID(), explosion_type, parent, {at[0], at[1], at[2]}));
}

// Returns true when the explosion itself was destroyed.
bool HandleExplosion(ServerGameData& game, Explosion* explosion)
{
    float health = explosion->GetHealth();
    explosion->SetFrame(char(explosion->GetFrame() + 1));
    // Unknown explosion kinds end the program.
    const ExplosionKind* kind = FindExplosionKind(explosion->GetExplosionType());
    if (kind == nullptr)
        FatalExit(1, "Unknown explosion type in handle objects.\n");
    const ExplosionDecay& rule = kind->decay;
    Object* parent = explosion->GetParent();
    if (rule.follows_parent && parent != nullptr)
    {
        const double* at = GetPhysics(parent)->GetPosition();
        explosion->physics.SetPosition(at[0], at[1], at[2]);
    }
    // Burning: health falls by the kind's rate, or straight to 0. Fading: it then drops by the
    // fade rate each tick. Example: from 1 with a burn rate of 0.25, the parent goes after four
    // ticks, and a fade rate of 0.1 then takes health down towards -1.
    if (health > 0)
        health = rule.drops_to_zero ? 0 : health - rule.rate_while_burning;
    else
        health -= rule.rate_while_fading;
    explosion->SetHealth(health);
    explosion->SetRadius(rule.radius);

    // The parent is destroyed once and then forgotten. Returning false means the explosion itself
    // can go no sooner than the next tick, even if its health is already at -1.
    if (health <= 0 && parent != nullptr)
    {
        game.DestroyObject(parent);
        explosion->SetParent(nullptr);
        return false;
    }
    if (health <= -1)
    {
        game.DestroyObject(explosion);
        return true;
    }
    return false;
}

void HandleWeapon(ServerGameData& game, Weapon* weapon)
{
    switch (weapon->GetWeaponType())
    {
    case WEAPON_HOMING_MISSILE:
    case WEAPON_KING_SHOT: weapon->HandleHoming(); break;
    case WEAPON_BREED_SHOT: weapon->JitterPosition(); break;
    }
    const float flight_time_per_tick = FlightTimePerTick(weapon->GetWeaponType());
    // A weapon that crosses 0 is not killed on that tick. Example: at 0.01, a flare drops to
    // -0.0025, then explodes on the next tick.
    if (weapon->GetHealth() > 0)
        weapon->SetHealth(weapon->GetHealth() - flight_time_per_tick);
    else if (weapon->IsAlive())
    {
        // Out of flight time. A weapon that hit something is already dead and has its hit explosion.
        weapon->SetHealth(0);
        weapon->Kill();
        Explode(game, weapon, ExplosionFrom(OBJECT_WEAPON, weapon->GetWeaponType()));
    }
}

void HandleNpc(ServerGameData& game, Npc* npc)
{
    // A player's drone lives about 2000 ticks.
    if (npc->GetType() == NPC_DRONE && npc->GetHealth() > 0)
        npc->SetHealth(npc->GetHealth() - 0.0005f);
    // NPCs killed by collisions have already exploded and died, so only decayed drones or NPCs
    // left without health reach the explosion.
    if (npc->GetHealth() > 0 || !npc->IsAlive())
        return;
    char explosion_type = Npc::DeathExplosion(npc->GetType());
    // An NPC with no known death explosion stays alive, so this report comes back every tick.
    if (explosion_type == 0)
    {
        printf("Unknown object type Physics::ProcessCollision.\n");
        PauseConsole();
        return;
    }
    Explode(game, npc, explosion_type);
    npc->Kill();
}

// Any state from 1 to 4 plays an animation: the frame counts up from 0 to 10, and on the tick
// after it reaches 10 the ship returns to state 0. Values outside 0 to 4 end the program.
void HandleShipState(Spaceship* ship)
{
    char state = ship->GetShipState();
    if (state < 0 || state > 4)
        FatalExit(1, "Unknown ship state.\n");
    if (state == 0)
        ship->SetShipFrame(0);
    else if (ship->GetShipFrame() <= 9)
        ship->SetShipFrame(char(ship->GetShipFrame() + 1));
    else
    {
        ship->SetShipState(0);
        ship->SetShipFrame(0);
    }
}
}

void HandleObjects(ServerGameData& game)
{
    // Destroying an explosion starts the pass again from the head: objects already handled this tick
    // are handled once more.
    bool restart = true;
    while (restart)
    {
        restart = false;
        game.SelectFirstObject();
        while (Object* object = game.GetNextObject())
        {
            switch (object->GetObjectType())
            {
            case OBJECT_EXPLOSION: restart = HandleExplosion(game, static_cast<Explosion*>(object)); break;
            case OBJECT_WEAPON: HandleWeapon(game, static_cast<Weapon*>(object)); break;
            case OBJECT_NPC: HandleNpc(game, static_cast<Npc*>(object)); break;
            case OBJECT_SPACESHIP: HandleShipState(static_cast<Spaceship*>(object)); break;
            }
            if (restart)
                break;
        }
    }
}

/*
 * Builds a player's ship and places its body in the world. Initialize stays in the constructor
 * body because BodyShapeOf reads ship_type, which the initializer list sets first. Apart from its
 * position, the body starts from BodyState's defaults.
 */
#include "Objects/Spaceship.h"

#include "Objects/ObjectCodes.h"
#include "Physics/BodyShapes.h"

Spaceship::Spaceship(PhysicsWorld& world, UserData* user_data, unsigned int owner_id, unsigned int object_id,
                     char ship_kind, const Vec3& position, float initial_health, float initial_shield,
                     char initial_pri_weapon_type, int initial_pri_weapon_count, char initial_sec_weapon_type,
                     int initial_sec_weapon_count)
    : Object(owner_id, object_id, OBJECT_SPACESHIP), user(user_data), ship_type(ship_kind), health(initial_health),
      shield(initial_shield), pri_weapon_count(initial_pri_weapon_count), sec_weapon_count(initial_sec_weapon_count),
      pri_weapon_type(initial_pri_weapon_type), sec_weapon_type(initial_sec_weapon_type)
{
    BodyState body_state;
    body_state.position = position;
    physics.Initialize(world, this, BodyShapeOf(this), body_state);
}

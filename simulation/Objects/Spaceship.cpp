#include "Objects/Spaceship.h"

#include "Objects/ObjectCodes.h"
#include "Physics/BodyShapes.h"

Spaceship::Spaceship(PhysicsWorld& world, UserData* user, unsigned int owner, unsigned int id, char ship_type,
                     const Vec3& position, float health, float shield, char pri_weapon_type, int pri_weapon_count,
                     char sec_weapon_type, int sec_weapon_count)
    : Object(owner, id, OBJECT_SPACESHIP), user(user), ship_type(ship_type), health(health), shield(shield),
      pri_weapon_count(pri_weapon_count), sec_weapon_count(sec_weapon_count), pri_weapon_type(pri_weapon_type),
      sec_weapon_type(sec_weapon_type)
{
    BodyState state;
    state.position = position;
    physics.Initialize(world, this, BodyShapeOf(this), state);
}

#include "Objects/Spaceship.h"

#include "Objects/ObjectCodes.h"
#include "Physics/BodyShapes.h"

Spaceship::Spaceship(UserData* my_user, unsigned int owner, unsigned int id, char ship_type, float x, float y, float z,
                     float health, float shield, char pri_weapon_type, int pri_weapon_count, char sec_weapon_type,
                     int sec_weapon_count)
    : Object(owner, id, OBJECT_SPACESHIP), my_user(my_user), ship_type(ship_type), health(health), shield(shield),
      pri_weapon_count(pri_weapon_count), sec_weapon_count(sec_weapon_count), pri_weapon_type(pri_weapon_type),
      sec_weapon_type(sec_weapon_type)
{
    physics.Initialize(this, BodyShapeOf(this), x, y, z, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

#include "Objects/Displayable.h"

#include "Objects/ObjectCodes.h"

#include <cstdlib>

Displayable::Displayable(unsigned int owner, unsigned int id) : Object(owner, id, OBJECT_DISPLAYABLE) {}

Displayable::~Displayable()
{
    free(name);
}

void Displayable::Reset(char type, char subtype, float new_x, float new_y, float new_z)
{
    object_type = type;
    sub_type = subtype;
    x = new_x;
    y = new_y;
    z = new_z;
    selected = false;
    locked = 0;
    free(name);
    name = nullptr;
}

void Displayable::CreateSpaceship(char* pilot, char ship_type, float new_x, float new_y, float new_z, float qw,
                                  float qx, float qy, float qz, float new_speed, float new_health, float new_shield,
                                  char new_state, char new_frame, char new_pri_type, int new_pri_count,
                                  char new_sec_type, int new_sec_count)
{
    Reset(OBJECT_SPACESHIP, ship_type, new_x, new_y, new_z);
    name = pilot;
    Ra = qw, Rx = qx, Ry = qy, Rz = qz;
    speed = new_speed;
    health = new_health;
    shield = new_shield;
    state = new_state;
    frame = new_frame;
    pri_weapon_type = new_pri_type;
    pri_weapon_count = new_pri_count;
    sec_weapon_type = new_sec_type;
    sec_weapon_count = new_sec_count;
}

void Displayable::CreateWeapon(char weapon_type, float new_x, float new_y, float new_z, float qw, float qx, float qy,
                               float qz)
{
    Reset(OBJECT_WEAPON, weapon_type, new_x, new_y, new_z);
    Ra = qw, Rx = qx, Ry = qy, Rz = qz;
}

void Displayable::CreateStillObject(char still_type, float new_x, float new_y, float new_z, float qw, float qx,
                                    float qy, float qz, float new_health)
{
    Reset(OBJECT_STILL, still_type, new_x, new_y, new_z);
    Ra = qw, Rx = qx, Ry = qy, Rz = qz;
    health = new_health;
}

void Displayable::CreateExplosion(char explosion_type, float new_x, float new_y, float new_z, float nx, float ny,
                                  float nz, float new_radius, float new_health, char new_frame)
{
    Reset(OBJECT_EXPLOSION, explosion_type, new_x, new_y, new_z);
    Nx = nx, Ny = ny, Nz = nz;
    radius = new_radius;
    health = new_health;
    frame = new_frame;
}

void Displayable::CreateNpc(char npc_type, float new_x, float new_y, float new_z, float qw, float qx, float qy,
                            float qz, float new_speed, float new_health, char new_state, char new_frame)
{
    Reset(OBJECT_NPC, npc_type, new_x, new_y, new_z);
    Ra = qw, Rx = qx, Ry = qy, Rz = qz;
    speed = new_speed;
    health = new_health;
    state = new_state;
    frame = new_frame;
}

char Displayable::GetState() const
{
    return object_type == OBJECT_EXPLOSION ? 0 : state;
}

#pragma once

#include "Flight/ShipHandling.h"
#include "Objects/Object.h"
#include "Objects/Vectors.h"
#include "Physics/WorldBody.h"

class PhysicsWorld;
class UserData;

// A player's ship.
class Spaceship : public Object
{
public:
    // A ship of `world` at rest at `position` (taken in single precision), unturned.
    Spaceship(PhysicsWorld& world, UserData* user_data, unsigned int owner_id, unsigned int object_id, char ship_kind,
              const Vec3& position, float initial_health, float initial_shield, char initial_pri_weapon_type,
              int initial_pri_weapon_count, char initial_sec_weapon_type, int initial_sec_weapon_count);

    WorldBody physics;

    float GetHealth() const { return health; }
    void SetHealth(float value) { health = value; }
    float GetShield() const { return shield; }
    void SetShield(float value) { shield = value; }
    float GetSpeed() const { return handling.speed; }
    void SetSpeed(float value) { handling.speed = value; }
    char GetShipType() const { return ship_type; }
    UserData* GetUserData() const { return user; }
    // 0 idle, 1 Flare pair, 2 Homing Missile, 3 Antares Drone, 4 Lightbeams volley.
    char GetShipState() const { return state; }
    void SetShipState(char value) { state = value; }
    char GetShipFrame() const { return frame; }
    void SetShipFrame(char value) { frame = value; }
    char GetPriWeaponType() const { return pri_weapon_type; }
    void SetPriWeaponType(char weapon_type) { pri_weapon_type = weapon_type; }
    char GetSecWeaponType() const { return sec_weapon_type; }
    void SetSecWeaponType(char weapon_type) { sec_weapon_type = weapon_type; }
    int GetPriWeaponCount() const { return pri_weapon_count; }
    void SetPriWeaponCount(int count) { pri_weapon_count = count; }
    int GetSecWeaponCount() const { return sec_weapon_count; }
    void SetSecWeaponCount(int count) { sec_weapon_count = count; }
    bool IsAlive() const { return is_alive; }
    void Kill() { is_alive = false; }

    void KeyboardLeft(bool pressed) { handling.KeyboardLeft(pressed, physics); }
    void KeyboardRight(bool pressed) { handling.KeyboardRight(pressed, physics); }
    void KeyboardThrust(bool pressed) { handling.KeyboardThrust(pressed); }
    void KeyboardBrake(bool pressed) { handling.KeyboardBrake(pressed); }
    void Keys(char keys) { handling.Keys(keys, physics); }
    void Drive(int speed_skill) { handling.Drive(ship_type, speed_skill, physics); }
    void MouseX(float x) { ShipHandling::MouseX(x, physics); }
    void MouseY(float y) { ShipHandling::MouseY(y, physics); }
    // Whether the weapon fires this tick: the counter runs whether or not the button is held, so a held
    // button fires every interval + 2 ticks and the first press after a pause fires at once.
    bool LeftMouseClick(bool pressed, int interval);
    bool RightMouseClick(bool pressed, int interval);

private:
    UserData* user;
    char ship_type;
    char state = 0;
    char frame = 0; // ticks in the current state
    float health;
    float shield;
    ShipHandling handling;
    int left_mouse_click = 0, right_mouse_click = 0; // ticks since the last shot
    int pri_weapon_count, sec_weapon_count;
    char pri_weapon_type, sec_weapon_type;
    bool is_alive = true;
};

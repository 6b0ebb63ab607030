#pragma once

#include "Objects/Object.h"
#include "Physics/Physics.h"

class UserData;

// A player's ship.
class Spaceship : public Object
{
public:
    Spaceship(UserData* my_user, unsigned int owner, unsigned int id, char ship_type, float x, float y, float z,
              float health, float shield, char pri_weapon_type, int pri_weapon_count, char sec_weapon_type,
              int sec_weapon_count);

    Physics physics;

    float GetHealth() const { return health; }
    void SetHealth(float value) { health = value; }
    float GetShield() const { return shield; }
    void SetShield(float value) { shield = value; }
    float GetSpeed() const { return handling.speed; }
    void SetSpeed(float value) { handling.speed = value; }
    char GetShipType() const { return ship_type; }
    UserData* GetUserData() const { return my_user; }
    // 0 idle, 1 Flare pair, 2 Homing Missile, 3 Antares Drone, 4 Lightbeams volley.
    char GetShipState() const { return state; }
    void SetShipState(char value) { state = value; }
    char GetShipFrame() const { return frame; }
    void SetShipFrame(char value) { frame = value; }
    char GetPriWeaponType() const { return pri_weapon_type; }
    void SetPriWeaponType(char type) { pri_weapon_type = type; }
    char GetSecWeaponType() const { return sec_weapon_type; }
    void SetSecWeaponType(char type) { sec_weapon_type = type; }
    int GetPriWeaponCount() const { return pri_weapon_count; }
    void SetPriWeaponCount(int count) { pri_weapon_count = count; }
    int GetSecWeaponCount() const { return sec_weapon_count; }
    void SetSecWeaponCount(int count) { sec_weapon_count = count; }
    bool IsAlive() const { return is_alive; }
    void Kill() { is_alive = false; }

    // What the pilot's controls build up from tick to tick, and the rules that turn one tick of controls into
    // pushes on a ship's body. The server's ships and the client's prediction of its own ship run the same rules.
    struct Handling
    {
        int left = 0, right = 0, thrust = 0, brake = 0; // ticks each key has been held, up to its limit
        float speed = 0;                                // the drive

        // One tick of a held or released key: rolling ramps up over 8 ticks, thrust over 600, brake over 100.
        void KeyboardLeft(bool pressed, Physics& body);
        void KeyboardRight(bool pressed, Physics& body);
        void KeyboardThrust(bool pressed);
        void KeyboardBrake(bool pressed);
        // The four keys of one update: bit 1 rolls left, 2 right, 4 thrusts, 8 brakes.
        void Keys(char keys, Physics& body);
        // One tick of the drive: the speed settles a fortieth of the way towards the cruise level, stays under the
        // top speed (raised by the speed skill) and above 0, then pushes the body along its own forward axis.
        void Drive(char ship_type, int speed_skill, Physics& body);
        // One tick of steering: a turn about the ship's own z (x) and x (y) axes.
        static void MouseX(float x, Physics& body);
        static void MouseY(float y, Physics& body);
    };

    void KeyboardLeft(bool pressed) { handling.KeyboardLeft(pressed, physics); }
    void KeyboardRight(bool pressed) { handling.KeyboardRight(pressed, physics); }
    void KeyboardThrust(bool pressed) { handling.KeyboardThrust(pressed); }
    void KeyboardBrake(bool pressed) { handling.KeyboardBrake(pressed); }
    void Keys(char keys) { handling.Keys(keys, physics); }
    void Drive(int speed_skill) { handling.Drive(ship_type, speed_skill, physics); }
    // A steering movement is a fraction of the pilot's screen: beyond MAX_STEERING either way it counts as
    // MAX_STEERING, and an infinite value or one that is not a number steers nothing. (Unbounded, one enormous
    // value spins the ship so fast that its next touch flings both bodies beyond where the physics can place them.)
    static constexpr float MAX_STEERING = 4.0f;
    void MouseX(float x) { Handling::MouseX(x, physics); }
    void MouseY(float y) { Handling::MouseY(y, physics); }
    // Whether the weapon fires this tick: the counter runs whether or not the button is held, so a held
    // button fires every interval + 2 ticks and the first press after a pause fires at once.
    bool LeftMouseClick(bool pressed, int interval);
    bool RightMouseClick(bool pressed, int interval);

    // The performance of each ship: top speed, cruise level and how slowly the speed settles to it.
    static float GetShipMaximumSpeed(char ship_type);
    static float GetShipStabilizeSpeed(char ship_type);
    static float GetShipStabilizeRatio(char ship_type);

private:
    UserData* my_user;
    char ship_type;
    char state = 0;
    char frame = 0; // ticks in the current state
    float health;
    float shield;
    Handling handling;
    int left_mouse_click = 0, right_mouse_click = 0; // ticks since the last shot
    int pri_weapon_count, sec_weapon_count;
    char pri_weapon_type, sec_weapon_type;
    bool is_alive = true;
};

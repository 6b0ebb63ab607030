/*
 * Applies each player's input to their ship once per tick: keys, the two weapon slots, drive and
 * mouse steering. It then clears the one-tick inputs and lets the mission logic run. FireSlot
 * spends rounds for a shot and empties a slot once its count drops below 1.
 */
#include "GameData/ServerGameData.h"
#include "Objects/ObjectCodes.h"
#include "Objects/Spaceship.h"
#include "Objects/Weapon.h"

void ServerGameData::HandleUserData()
{
    SelectFirstObject();
    // Shots fired during the pass are appended to the list; the pass reaches them and skips them.
    while (Object* object = GetNextObject())
    {
        if (object->GetObjectType() != OBJECT_SPACESHIP)
            continue;
        Spaceship* ship = static_cast<Spaceship*>(object);
        UserData* user = GetUserData(ship->GetOwner());
        // Bit 1 is the left button and fires the primary slot; bit 2 is the right button and fires
        // the secondary slot.
        const char buttons = user->GetMouseState();

        ship->Keys(user->GetKeyboardState());

        // Type and count are copied out so FireSlot can change them through pointers, then written
        // back to the ship.
        char type = ship->GetPriWeaponType();
        int count = ship->GetPriWeaponCount();
        FireSlot(ship, ship->LeftMouseClick(buttons & 1, Weapon::GetInterval(type)), &type, &count);
        ship->SetPriWeaponType(type);
        ship->SetPriWeaponCount(count);
        type = ship->GetSecWeaponType();
        count = ship->GetSecWeaponCount();
        FireSlot(ship, ship->RightMouseClick(buttons & 2, Weapon::GetInterval(type)), &type, &count);
        ship->SetSecWeaponType(type);
        ship->SetSecWeaponCount(count);

        ship->Drive(user->GetSpeed());
        ship->MouseX(user->GetMouseX());
        ship->MouseY(user->GetMouseY());
        // Steering and fire act on one tick only; held keys act until an update releases them.
        user->SetMouseState(0);
        user->SetMouseX(0);
        user->SetMouseY(0);

        // false because the ship is in flight: only a mission's set-up can run here, and the
        // payout waits for the hangar.
        HandleUserMission(ship->GetOwner(), false);
    }
}

void ServerGameData::FireSlot(Spaceship* ship, bool fires, char* weapon_type, int* weapon_count)
{
    if (!fires)
        return;
    const int rounds_per_shot = Weapon::GetShootCount(*weapon_type);
    // A shot costs the weapon's shoot count, and with too few rounds nothing fires. Example: 2
    // rounds at a cost of 2 fire once and leave 0, which empties the slot below.
    if (*weapon_count >= rounds_per_shot)
    {
        *weapon_count -= rounds_per_shot;
        switch (*weapon_type)
        {
        case WEAPON_FLARE: ShootLaser(ship); break;
        case WEAPON_HOMING_MISSILE: ShootRocket(ship); break;
        case WEAPON_ANTARES_DRONE: ShootCluster(ship); break;
        case WEAPON_LIGHTBEAMS: ShootClusterChild(ship); break;
        }
    }
    if (*weapon_count < 1)
    {
        *weapon_type = 0;
        *weapon_count = 0;
    }
}

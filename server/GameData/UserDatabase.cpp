#include "GameData/UserDatabase.h"

#include "GameData/HangarData.h"
#include "GameData/UserData.h"
#include "Platform/Clock.h"
#include "Platform/Fatal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char ACCOUNTS_FOLDER[] = "Data/Users/";
const char TEMPORARY_TEMPLATE[] = "Data/Users/.saving-XXXXXX";

std::string AccountPath(const char* username)
{
    return std::string(ACCOUNTS_FOLDER) + username + ".kvn";
}

// Reads one "LABEL : value" line; a line that does not match leaves the value as it was.
template <typename T>
void ReadField(FILE* file, const char* format, T* value)
{
    fscanf(file, format, value);
}

// Reads a number into a one-byte field.
void ReadCharField(FILE* file, const char* format, char* value)
{
    int number = *value;
    if (fscanf(file, format, &number) == 1)
        *value = char(number);
}
}

UserDatabase::UserDatabase()
{
    mode_t mask = umask(0);
    umask(mask);
    file_mode = 0666 & ~mask;
}

bool UserDatabase::CheckAccountsFolder(std::string* reason)
{
    struct stat folder;
    if (stat(ACCOUNTS_FOLDER, &folder) != 0 || !S_ISDIR(folder.st_mode))
    {
        *reason = "it does not exist";
        return false;
    }
    char probe[sizeof(TEMPORARY_TEMPLATE)];
    memcpy(probe, TEMPORARY_TEMPLATE, sizeof(probe));
    int descriptor = mkstemp(probe);
    if (descriptor < 0)
    {
        *reason = std::string("no file can be written there: ") + strerror(errno);
        return false;
    }
    close(descriptor);
    unlink(probe);
    return true;
}

bool UserDatabase::SearchUser(const char* username)
{
    FILE* file = fopen(AccountPath(username).c_str(), "r");
    if (file == nullptr)
        return false;
    fclose(file);
    return true;
}

bool UserDatabase::CheckUserPassword(const char* username, const char* password)
{
    if (!SearchUser(username))
        return false;
    FILE* file = fopen(AccountPath(username).c_str(), "r");
    if (file == nullptr)
        return false;
    char stored[64] = "";
    fscanf(file, "USER DATA\n");
    bool read = fscanf(file, "PASSWD : %63s\n", stored) == 1;
    fclose(file);
    return read && strcmp(stored, password) == 0;
}

void UserDatabase::CreateUser(UserData* user, HangarData* hangar)
{
    if (SearchUser(user->GetUsername()))
    {
        printf("Cannot Create : User has already registered.\n");
        return;
    }
    InitUser(user, hangar);
    CommitUserInfo(user, hangar);
}

void UserDatabase::InitUser(UserData* user, HangarData* hangar)
{
    user->SetExperience(0);
    user->SetCredits(5000);
    user->SetLevel(1);
    user->SetAttack(0);
    user->SetDefence(0);
    user->SetSpeed(0);
    user->SetMissionID(0);
    user->SetMissionState(0);
    user->SetMissionObject(0);
    for (int slot = 0; slot < HANGAR_SLOTS; slot++)
        hangar->EmptySlot(slot);
}

void UserDatabase::CommitUserInfo(const UserData* user, const HangarData* hangar)
{
    const std::string path = AccountPath(user->GetUsername());
    while (!WriteAccountFile(path, user, hangar))
    {
        printf("Can not open %s for writing\n", path.c_str());
        SleepMs(10);
    }
}

bool UserDatabase::WriteAccountFile(const std::string& path, const UserData* user, const HangarData* hangar)
{
    // The new contents go to a temporary file beside the account, which then replaces it in one step.
    char temporary[sizeof(TEMPORARY_TEMPLATE)];
    memcpy(temporary, TEMPORARY_TEMPLATE, sizeof(temporary));
    int descriptor = mkstemp(temporary);
    if (descriptor < 0)
        return false;
    fchmod(descriptor, file_mode);
    FILE* file = fdopen(descriptor, "w");
    if (file == nullptr)
    {
        close(descriptor);
        unlink(temporary);
        return false;
    }

    fprintf(file, "USER DATA\n");
    fprintf(file, "PASSWD\t: %s\n", user->GetPassword());
    fprintf(file, "LEVEL\t: %d\n", user->GetLevel());
    fprintf(file, "EXPERIENCE\t: %d\n", user->GetExperience());
    fprintf(file, "CREDITS\t: %d\n", user->GetCredits());
    fprintf(file, "ATTACK\t: %d\n", user->GetAttack());
    fprintf(file, "DEFENCE\t: %d\n", user->GetDefence());
    fprintf(file, "SPEED\t: %d\n", user->GetSpeed());
    fprintf(file, "MISSION\t: %d\n", user->GetMissionID());
    // Only a completed mission survives a save; one in progress starts again.
    fprintf(file, "MISSION STATE\t: %d\n", user->GetMissionState() == 3 ? 3 : 0);
    fprintf(file, "MISSION OBJECT\t: %u\n", 0u);
    fprintf(file, "HANGAR DATA\n");
    for (int slot = 0; slot < HANGAR_SLOTS; slot++)
    {
        fprintf(file, "SHIP #%d\n", slot);
        fprintf(file, "TYPE\t: %d\n", hangar->GetShipType(slot));
        fprintf(file, "HEALTH\t: %f\n", hangar->GetShipHealth(slot));
        fprintf(file, "SHIELD\t: %f\n", hangar->GetShipShield(slot));
        fprintf(file, "CELLS\t: %f\n", hangar->GetShipCells(slot));
        fprintf(file, "PRI WEAPON TYPE\t: %d\n", hangar->GetPriWeaponType(slot));
        fprintf(file, "PRI WEAPON COUNT\t: %d\n", hangar->GetPriWeaponCount(slot));
        fprintf(file, "SEC WEAPON TYPE\t: %d\n", hangar->GetSecWeaponType(slot));
        fprintf(file, "SEC WEAPON COUNT\t: %d\n", hangar->GetSecWeaponCount(slot));
    }
    fprintf(file, "HANGAR SLOT\t: %d\n", hangar->GetSelectedSlot());

    bool written = fflush(file) == 0 && fsync(descriptor) == 0;
    written = fclose(file) == 0 && written;
    if (!written || rename(temporary, path.c_str()) != 0)
    {
        unlink(temporary);
        return false;
    }
    return true;
}

void UserDatabase::GetUserInfo(UserData* user, HangarData* hangar)
{
    const char* username = user->GetUsername();
    if (!SearchUser(username))
        FatalExit(1, "Cannot find user \"%s\"", username);
    const std::string path = AccountPath(username);
    FILE* file;
    while ((file = fopen(path.c_str(), "r")) == nullptr)
    {
        printf("Can not open user file %s\n", path.c_str());
        SleepMs(10);
    }

    int xp = user->GetExperience(), credits = user->GetCredits(), level = user->GetLevel();
    int attack = user->GetAttack(), defence = user->GetDefence(), speed = user->GetSpeed();
    int mission_id = user->GetMissionID();
    char mission_state = user->GetMissionState();
    unsigned int mission_object = user->GetMissionObject();
    char password[64];

    fscanf(file, "USER DATA\n");
    fscanf(file, "PASSWD\t: %63s\n", password);
    ReadField(file, "LEVEL\t: %d\n", &level);
    ReadField(file, "EXPERIENCE\t: %d\n", &xp);
    ReadField(file, "CREDITS\t: %d\n", &credits);
    ReadField(file, "ATTACK\t: %d\n", &attack);
    ReadField(file, "DEFENCE\t: %d\n", &defence);
    ReadField(file, "SPEED\t: %d\n", &speed);
    ReadField(file, "MISSION\t: %d\n", &mission_id);
    ReadCharField(file, "MISSION STATE\t: %d\n", &mission_state);
    ReadField(file, "MISSION OBJECT\t: %u\n", &mission_object);
    fscanf(file, "HANGAR DATA\n");
    for (int slot = 0; slot < HANGAR_SLOTS; slot++)
    {
        char ship_type = hangar->GetShipType(slot), pri_type = hangar->GetPriWeaponType(slot);
        char sec_type = hangar->GetSecWeaponType(slot);
        float health = hangar->GetShipHealth(slot), shield = hangar->GetShipShield(slot);
        float cells = hangar->GetShipCells(slot);
        int pri_count = hangar->GetPriWeaponCount(slot), sec_count = hangar->GetSecWeaponCount(slot);
        int number;
        fscanf(file, "SHIP #%d\n", &number);
        ReadCharField(file, "TYPE\t: %d\n", &ship_type);
        ReadField(file, "HEALTH\t: %f\n", &health);
        ReadField(file, "SHIELD\t: %f\n", &shield);
        ReadField(file, "CELLS\t: %f\n", &cells);
        ReadCharField(file, "PRI WEAPON TYPE\t: %d\n", &pri_type);
        ReadField(file, "PRI WEAPON COUNT\t: %d\n", &pri_count);
        ReadCharField(file, "SEC WEAPON TYPE\t: %d\n", &sec_type);
        ReadField(file, "SEC WEAPON COUNT\t: %d\n", &sec_count);
        hangar->SetShipType(slot, ship_type);
        hangar->SetShipHealth(slot, health);
        hangar->SetShipShield(slot, shield);
        hangar->SetShipCells(slot, cells);
        hangar->SetPriWeaponType(slot, pri_type);
        hangar->SetPriWeaponCount(slot, pri_count);
        hangar->SetSecWeaponType(slot, sec_type);
        hangar->SetSecWeaponCount(slot, sec_count);
    }
    char selected_slot = hangar->GetSelectedSlot();
    ReadCharField(file, "HANGAR SLOT\t: %d\n", &selected_slot);
    // A hand-edited slot number outside the hangar would send take-off past the slot table.
    if (selected_slot >= 0 && selected_slot < HANGAR_SLOTS)
        hangar->SetSelectedSlot(selected_slot);
    fclose(file);

    user->SetExperience(xp);
    user->SetCredits(credits);
    user->SetLevel(level);
    user->SetAttack(attack);
    user->SetDefence(defence);
    user->SetSpeed(speed);
    user->SetMissionID(mission_id);
    user->SetMissionState(mission_state);
    user->SetMissionObject(mission_object);
}

void UserDatabase::DeleteUser(const char* username)
{
    if (!SearchUser(username))
        FatalExit(0, "Cannot delete : %s is not in database\n", username);
    unlink(AccountPath(username).c_str());
    printf("%s deleted succesfully\n", username);
}

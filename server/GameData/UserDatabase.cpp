#include "GameData/UserDatabase.h"

#include "GameData/HangarData.h"
#include "GameData/UserData.h"
#include "Platform/Clock.h"
#include "Platform/Fatal.h"

#include <cerrno>
#include <cstdarg>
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

void Append(std::string* text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string* text, const char* format, ...)
{
    char line[128];
    va_list arguments;
    va_start(arguments, format);
    const int length = vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    if (length < int(sizeof(line)))
    {
        text->append(line, size_t(length));
        return;
    }
    // Only a password or a huge number could be this long: format it again at its full size.
    std::string longer(size_t(length) + 1, '\0');
    va_start(arguments, format);
    vsnprintf(&longer[0], longer.size(), format, arguments);
    va_end(arguments);
    text->append(longer.c_str(), size_t(length));
}

// The account file's text.
std::string FormatAccount(const UserData* user, const HangarData* hangar)
{
    std::string text;
    Append(&text, "USER DATA\n");
    Append(&text, "PASSWD\t: %s\n", user->GetPassword());
    Append(&text, "LEVEL\t: %d\n", user->GetLevel());
    Append(&text, "EXPERIENCE\t: %d\n", user->GetExperience());
    Append(&text, "CREDITS\t: %d\n", user->GetCredits());
    Append(&text, "ATTACK\t: %d\n", user->GetAttack());
    Append(&text, "DEFENCE\t: %d\n", user->GetDefence());
    Append(&text, "SPEED\t: %d\n", user->GetSpeed());
    Append(&text, "MISSION\t: %d\n", user->GetMissionID());
    // Only a completed mission survives a save; one in progress starts again.
    Append(&text, "MISSION STATE\t: %d\n", user->GetMissionState() == 3 ? 3 : 0);
    Append(&text, "MISSION OBJECT\t: %u\n", 0u);
    Append(&text, "HANGAR DATA\n");
    for (int slot = 0; slot < HANGAR_SLOTS; slot++)
    {
        Append(&text, "SHIP #%d\n", slot);
        Append(&text, "TYPE\t: %d\n", hangar->GetShipType(slot));
        Append(&text, "HEALTH\t: %f\n", hangar->GetShipHealth(slot));
        Append(&text, "SHIELD\t: %f\n", hangar->GetShipShield(slot));
        Append(&text, "CELLS\t: %f\n", hangar->GetShipCells(slot));
        Append(&text, "PRI WEAPON TYPE\t: %d\n", hangar->GetPriWeaponType(slot));
        Append(&text, "PRI WEAPON COUNT\t: %d\n", hangar->GetPriWeaponCount(slot));
        Append(&text, "SEC WEAPON TYPE\t: %d\n", hangar->GetSecWeaponType(slot));
        Append(&text, "SEC WEAPON COUNT\t: %d\n", hangar->GetSecWeaponCount(slot));
    }
    Append(&text, "HANGAR SLOT\t: %d\n", hangar->GetSelectedSlot());
    return text;
}

bool WriteWhole(int descriptor, const std::string& contents)
{
    size_t written = 0;
    while (written < contents.size())
    {
        const ssize_t done = write(descriptor, contents.data() + written, contents.size() - written);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        written += size_t(done);
    }
    return true;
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
    // Every reading of an account starts here: a save under way is waited for, so what is read is the newest.
    WaitForSaves(username);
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
    SaveLater(user, hangar)();
}

std::function<void()> UserDatabase::SaveLater(const UserData* user, const HangarData* hangar)
{
    const std::string path = AccountPath(user->GetUsername());
    std::string contents = FormatAccount(user, hangar);
    unsigned long long number;
    {
        std::lock_guard<std::mutex> lock(saves_mutex);
        number = ++saves_taken;
        saves_under_way[path].count++;
    }
    return [this, path, contents = std::move(contents), number] { FinishSave(path, contents, number); };
}

void UserDatabase::FinishSave(const std::string& path, const std::string& contents, unsigned long long number)
{
    std::string temporary;
    while (!WriteTemporaryFile(contents, &temporary) || !PutInPlace(temporary, path, number))
    {
        printf("Can not open %s for writing\n", path.c_str());
        SleepMs(10);
    }
}

bool UserDatabase::PutInPlace(const std::string& temporary, const std::string& path, unsigned long long number)
{
    std::lock_guard<std::mutex> lock(saves_mutex);
    SavesUnderWay& saves = saves_under_way[path];
    if (number < saves.newest_on_disk)
        unlink(temporary.c_str()); // a save taken later is already there
    else if (rename(temporary.c_str(), path.c_str()) == 0)
        saves.newest_on_disk = number;
    else
    {
        unlink(temporary.c_str());
        return false;
    }
    if (--saves.count == 0)
        saves_under_way.erase(path);
    save_finished.notify_all();
    return true;
}

bool UserDatabase::WriteTemporaryFile(const std::string& contents, std::string* temporary)
{
    // The new contents go to a temporary file beside the account, which then replaces it in one step.
    char name[sizeof(TEMPORARY_TEMPLATE)];
    memcpy(name, TEMPORARY_TEMPLATE, sizeof(name));
    int descriptor = mkstemp(name);
    if (descriptor < 0)
        return false;
    fchmod(descriptor, file_mode);
    bool written = WriteWhole(descriptor, contents) && fsync(descriptor) == 0;
    written = close(descriptor) == 0 && written;
    if (!written)
    {
        unlink(name);
        return false;
    }
    *temporary = name;
    return true;
}

void UserDatabase::WaitForSaves(const char* username)
{
    const std::string path = AccountPath(username);
    std::unique_lock<std::mutex> lock(saves_mutex);
    save_finished.wait(lock, [&] { return saves_under_way.count(path) == 0; });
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

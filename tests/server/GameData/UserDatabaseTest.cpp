#include "GameData/UserDatabase.h"
#include "GameData/HangarData.h"
#include "GameData/UserData.h"
#include "Platform/Clock.h"

#include "AccountFiles.h"
#include "RecordChecks.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
const std::string FRESH_ACCOUNT_FILE = FreshAccountFile("secret");

// A veteran's account as written by hand, with blanks (and more than one) where the game writes tabs.
const char HAND_EDITED_FILE[] =
    "USER DATA\n"
    "PASSWD  :  secret\n"
    "LEVEL : 4\n"
    "EXPERIENCE   :   2500\n"
    "CREDITS : 123456\n"
    "ATTACK : 2\n"
    "DEFENCE : 1\n"
    "SPEED : 3\n"
    "MISSION : 3\n"
    "MISSION STATE : 3\n"
    "MISSION OBJECT : 0\n"
    "HANGAR DATA\n"
    "SHIP #0\n"
    "TYPE : 13\n"
    "HEALTH : 0.500000\n"
    "SHIELD : 0.250000\n"
    "CELLS : 1.000000\n"
    "PRI WEAPON TYPE : 35\n"
    "PRI WEAPON COUNT : 300\n"
    "SEC WEAPON TYPE : 33\n"
    "SEC WEAPON COUNT : 10\n"
    "SHIP #1\n"
    "TYPE : 0\n"
    "HEALTH : 1.000000\n"
    "SHIELD : 1.000000\n"
    "CELLS : 1.000000\n"
    "PRI WEAPON TYPE : 0\n"
    "PRI WEAPON COUNT : 0\n"
    "SEC WEAPON TYPE : 0\n"
    "SEC WEAPON COUNT : 0\n"
    "SHIP #2\n"
    "TYPE : 11\n"
    "HEALTH : 0.750000\n"
    "SHIELD : 0.125000\n"
    "CELLS : 1.000000\n"
    "PRI WEAPON TYPE : 31\n"
    "PRI WEAPON COUNT : 150\n"
    "SEC WEAPON TYPE : 34\n"
    "SEC WEAPON COUNT : 7\n"
    "HANGAR SLOT : 2\n";

// FillVeteran's records as a save must write them, with the PASSWD line "$argon2id$veteran".
const char VETERAN_FILE[] =
    "USER DATA\n"
    "PASSWD\t: $argon2id$veteran\n"
    "LEVEL\t: 12\n"
    "EXPERIENCE\t: 34567\n"
    "CREDITS\t: 987654\n"
    "ATTACK\t: 3\n"
    "DEFENCE\t: 4\n"
    "SPEED\t: 5\n"
    "MISSION\t: 2\n"
    "MISSION STATE\t: 3\n"
    "MISSION OBJECT\t: 0\n"
    "HANGAR DATA\n"
    "SHIP #0\n"
    "TYPE\t: 11\n"
    "HEALTH\t: 0.500000\n"
    "SHIELD\t: 0.750000\n"
    "CELLS\t: 1.000000\n"
    "PRI WEAPON TYPE\t: 31\n"
    "PRI WEAPON COUNT\t: 100\n"
    "SEC WEAPON TYPE\t: 33\n"
    "SEC WEAPON COUNT\t: 10\n"
    "SHIP #1\n"
    "TYPE\t: 12\n"
    "HEALTH\t: 0.250000\n"
    "SHIELD\t: 0.500000\n"
    "CELLS\t: 1.000000\n"
    "PRI WEAPON TYPE\t: 33\n"
    "PRI WEAPON COUNT\t: 200\n"
    "SEC WEAPON TYPE\t: 34\n"
    "SEC WEAPON COUNT\t: 11\n"
    "SHIP #2\n"
    "TYPE\t: 13\n"
    "HEALTH\t: 0.125000\n"
    "SHIELD\t: 0.250000\n"
    "CELLS\t: 1.000000\n"
    "PRI WEAPON TYPE\t: 35\n"
    "PRI WEAPON COUNT\t: 300\n"
    "SEC WEAPON TYPE\t: 35\n"
    "SEC WEAPON COUNT\t: 12\n"
    "HANGAR SLOT\t: 2\n";

// `text` with its first `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    return at == std::string::npos ? "" : text.replace(at, from.size(), to);
}

// Every test works in its own folder holding an empty "Data/Users", as the server does from its working directory.
class Accounts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char* cwd = getcwd(nullptr, 0);
        ASSERT_NE(cwd, nullptr);
        original_directory = cwd;
        free(cwd);
        std::filesystem::create_directories(folder.File("Data/Users"));
        ASSERT_EQ(chdir(folder.Path().c_str()), 0);
    }

    void TearDown() override { ASSERT_EQ(chdir(original_directory.c_str()), 0); }

    static void SetNames(UserData* user, const char* name, const char* password)
    {
        user->Initialize();
        user->SetUsername(strdup(name));
        user->SetPassword(strdup(password));
    }

    // The records of a new account, as sign-up makes them.
    static void SignUpRecords(UserData* user, HangarData* hangar, const char* name, const char* password)
    {
        SetNames(user, name, password);
        UserDatabase::InitUser(user, hangar);
    }

    // A save of the records, done at once.
    void Save(const UserData& user, const HangarData& hangar, const std::string& password_line = "secret")
    {
        database.SaveLater(&user, &hangar, password_line)();
    }

    static mode_t FileMode(const std::string& path)
    {
        struct stat status
        {};
        EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
        return status.st_mode & 07777;
    }

    static std::string AccountFile(const std::string& name) { return ReadWholeFile("Data/Users/" + name + ".kvn"); }

    // Everything in the accounts folder but the named account's file.
    static std::vector<std::string> OtherFiles(const std::string& name)
    {
        std::vector<std::string> others;
        for (const auto& entry : std::filesystem::directory_iterator("Data/Users"))
            if (entry.path().filename() != name + ".kvn")
                others.push_back(entry.path().filename().string());
        return others;
    }

    // Non-default values everywhere, each exactly representable with six decimals.
    static void FillVeteran(UserData* user, HangarData* hangar)
    {
        user->SetLevel(12);
        user->SetExperience(34567);
        user->SetCredits(987654);
        user->SetAttack(3);
        user->SetDefence(4);
        user->SetSpeed(5);
        user->SetMissionID(2);
        user->SetMissionState(3);
        user->SetMissionObject(10077);
        const char ships[] = {11, 12, 13};
        for (int slot = 0; slot < HANGAR_SLOTS; slot++)
        {
            hangar->SetShipType(slot, ships[slot]);
            hangar->SetShipHealth(slot, 0.5f / float(1 << slot));
            hangar->SetShipShield(slot, 0.75f - 0.25f * float(slot));
            hangar->SetShipCells(slot, 1.0f);
            hangar->SetPriWeaponType(slot, char(31 + 2 * slot)); // flares, missiles, light beams
            hangar->SetPriWeaponCount(slot, 100 * (slot + 1));
            hangar->SetSecWeaponType(slot, char(33 + slot));
            hangar->SetSecWeaponCount(slot, 10 + slot);
        }
        hangar->SetSelectedSlot(2);
    }

    static void FillGarbage(UserData* user, HangarData* hangar)
    {
        user->SetLevel(-1);
        user->SetExperience(-1);
        user->SetCredits(-1);
        user->SetAttack(-1);
        user->SetDefence(-1);
        user->SetSpeed(-1);
        user->SetMissionID(-1);
        user->SetMissionState(-1);
        user->SetMissionObject(4242);
        for (int slot = 0; slot < HANGAR_SLOTS; slot++)
        {
            hangar->SetShipType(slot, 99);
            hangar->SetShipHealth(slot, -9.0f);
            hangar->SetShipShield(slot, -9.0f);
            hangar->SetShipCells(slot, -9.0f);
            hangar->SetPriWeaponType(slot, 99);
            hangar->SetPriWeaponCount(slot, -9);
            hangar->SetSecWeaponType(slot, 99);
            hangar->SetSecWeaponCount(slot, -9);
        }
        hangar->SetSelectedSlot(1);
    }

    static void ExpectSignUpValues(const UserData& user, const HangarData& hangar)
    {
        EXPECT_EQ(user.GetExperience(), 0);
        EXPECT_EQ(user.GetCredits(), 5000);
        EXPECT_EQ(user.GetLevel(), 1);
        EXPECT_EQ(user.GetAttack(), 0);
        EXPECT_EQ(user.GetDefence(), 0);
        EXPECT_EQ(user.GetSpeed(), 0);
        EXPECT_EQ(user.GetMissionID(), 0);
        EXPECT_EQ(user.GetMissionState(), 0);
        EXPECT_EQ(user.GetMissionObject(), 0u);
        for (int slot = 0; slot < HANGAR_SLOTS; slot++)
        {
            SCOPED_TRACE(slot);
            EXPECT_EQ(hangar.GetShipType(slot), 0);
            EXPECT_EQ(hangar.GetShipHealth(slot), 1.0f);
            EXPECT_EQ(hangar.GetShipShield(slot), 1.0f);
            EXPECT_EQ(hangar.GetShipCells(slot), 1.0f);
            EXPECT_EQ(hangar.GetPriWeaponType(slot), 0);
            EXPECT_EQ(hangar.GetPriWeaponCount(slot), 0);
            EXPECT_EQ(hangar.GetSecWeaponType(slot), 0);
            EXPECT_EQ(hangar.GetSecWeaponCount(slot), 0);
        }
    }

    TempFolder folder;
    std::string original_directory;
    UserDatabase database;
};
}

TEST_F(Accounts, NewAccountFileIsTheSignUpRecordsAndPrivate)
{
    std::string error;
    ASSERT_EQ(database.CreateAccount("ann", "$argon2id$stand-in", &error), AccountResult::DONE) << error;

    EXPECT_EQ(AccountFile("ann"), FreshAccountFile("$argon2id$stand-in"));
    EXPECT_EQ(FileMode("Data/Users/ann.kvn"), 0600u);
    EXPECT_TRUE(OtherFiles("ann").empty());
    StoredAccount stored;
    ASSERT_EQ(database.ReadAccount("ann", &stored, &error), AccountResult::DONE) << error;
    ExpectSignUpValues(stored.user, stored.hangar);
    EXPECT_EQ(stored.password_line, "$argon2id$stand-in");
}

// Only a missing file means there is no account; whatever else stands at the name is never replaced.
TEST_F(Accounts, WhatStandsAtTheNameDecidesReadingAndCreating)
{
    struct NameCase
    {
        const char* what;
        std::function<void(const std::string& path)> make;
        AccountResult read;
        AccountResult create;
        const char* error; // part of what a failure says
    };
    const NameCase cases[] = {
        {"nothing", [](const std::string&) {}, AccountResult::MISSING, AccountResult::DONE, ""},
        {"an account", [](const std::string& path) { WriteWholeFile(path, FreshAccountFile("old")); },
         AccountResult::DONE, AccountResult::TAKEN, ""},
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }, AccountResult::FAILED,
         AccountResult::TAKEN, "Is a directory"},
        {"a link to itself", [](const std::string& path) { ASSERT_EQ(symlink("ann.kvn", path.c_str()), 0); },
         AccountResult::FAILED, AccountResult::TAKEN, "symbolic links"},
        {"a dangling link", [](const std::string& path) { ASSERT_EQ(symlink("nowhere/x", path.c_str()), 0); },
         AccountResult::MISSING, AccountResult::TAKEN, ""},
    };
    for (const NameCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = "Data/Users/ann.kvn";
        std::filesystem::remove_all(path);
        c.make(path);
        const auto before = std::filesystem::symlink_status(path).type();

        StoredAccount stored;
        std::string error;
        EXPECT_EQ(database.ReadAccount("ann", &stored, &error), c.read);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        error.clear();
        EXPECT_EQ(database.CreateAccount("ann", "new", &error), c.create) << error;
        if (c.create == AccountResult::TAKEN)
        {
            EXPECT_EQ(std::filesystem::symlink_status(path).type(), before);
        }
        if (before == std::filesystem::file_type::regular)
        {
            EXPECT_EQ(AccountFile("ann"), FreshAccountFile("old"));
        }
        EXPECT_TRUE(OtherFiles("ann").empty()); // no temporary file left behind
    }
}

TEST_F(Accounts, OfSimultaneousSignUpsOfOneNameExactlyOneMakesTheAccount)
{
    constexpr int SIGN_UPS = 8;
    std::atomic<int> made{0}, taken{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < SIGN_UPS; i++)
        threads.emplace_back([&, i] {
            std::string error;
            const AccountResult result = database.CreateAccount("ann", "line" + std::to_string(i), &error);
            (result == AccountResult::DONE ? made : taken)++;
            EXPECT_NE(result, AccountResult::FAILED) << error;
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(taken, SIGN_UPS - 1);
    EXPECT_TRUE(OtherFiles("ann").empty());
}

TEST_F(Accounts, OnlyACompletedMissionIsSavedAndTheMissionObjectNever)
{
    struct StateCase
    {
        char state;
        const char* saved;
    };
    const StateCase cases[] = {{0, "0"}, {1, "0"}, {3, "3"},  {4, "0"}, {5, "0"},
                               {6, "0"}, {7, "0"}, {31, "0"}, {51, "0"}};
    UserData user;
    HangarData hangar;
    SignUpRecords(&user, &hangar, "ann", "secret");
    user.SetMissionID(1);
    user.SetMissionObject(10123);
    for (const StateCase& c : cases)
    {
        user.SetMissionState(c.state);
        Save(user, hangar);
        const std::string file = AccountFile("ann");
        EXPECT_NE(file.find(std::string("\nMISSION STATE\t: ") + c.saved + "\n"), std::string::npos)
            << "state " << int(c.state) << " in:\n"
            << file;
        EXPECT_NE(file.find("\nMISSION OBJECT\t: 0\n"), std::string::npos) << file;
        EXPECT_EQ(user.GetMissionState(), c.state); // saving does not touch the live record
    }
}

TEST_F(Accounts, SavedValuesLoadBack)
{
    UserData saved;
    HangarData saved_hangar;
    SetNames(&saved, "veteran", "typed");
    FillVeteran(&saved, &saved_hangar);
    Save(saved, saved_hangar, "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA");

    StoredAccount loaded;
    FillGarbage(&loaded.user, &loaded.hangar);
    std::string error;
    ASSERT_EQ(database.ReadAccount("veteran", &loaded, &error), AccountResult::DONE) << error;

    // The file keeps the line it was given, never what the player typed.
    EXPECT_EQ(loaded.password_line, "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA");
    EXPECT_EQ(AccountFile("veteran").find("typed"), std::string::npos);
    EXPECT_EQ(loaded.user.GetLevel(), 12);
    EXPECT_EQ(loaded.user.GetExperience(), 34567);
    EXPECT_EQ(loaded.user.GetCredits(), 987654);
    EXPECT_EQ(loaded.user.GetAttack(), 3);
    EXPECT_EQ(loaded.user.GetDefence(), 4);
    EXPECT_EQ(loaded.user.GetSpeed(), 5);
    EXPECT_EQ(loaded.user.GetMissionID(), 2);
    EXPECT_EQ(loaded.user.GetMissionState(), 3);
    EXPECT_EQ(loaded.user.GetMissionObject(), 0u);
    ExpectSameHangar(loaded.hangar, saved_hangar);
    EXPECT_EQ(loaded.hangar.GetSelectedSlot(), 2);
}

// The file is the records to the byte, and what is read from it writes the same bytes again.
TEST_F(Accounts, SavedFileIsExactlyTheRecordsAndReadsBackToTheSameBytes)
{
    struct FileCase
    {
        const char* name;
        std::function<void(UserData*, HangarData*)> fill; // changes the sign-up records
        std::string file;
    };
    const FileCase cases[] = {
        {"sign-up", [](UserData*, HangarData*) {}, FreshAccountFile("$argon2id$veteran")},
        {"veteran", FillVeteran, VETERAN_FILE},
    };
    for (const FileCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        UserData user;
        HangarData hangar;
        SignUpRecords(&user, &hangar, "pilot", "typed");
        c.fill(&user, &hangar);
        Save(user, hangar, "$argon2id$veteran");
        EXPECT_EQ(AccountFile("pilot"), c.file);

        StoredAccount loaded;
        FillGarbage(&loaded.user, &loaded.hangar);
        std::string error;
        ASSERT_EQ(database.ReadAccount("pilot", &loaded, &error), AccountResult::DONE) << error;
        SetNames(&loaded.user, "copy", "typed");
        Save(loaded.user, loaded.hangar, loaded.password_line);
        EXPECT_EQ(AccountFile("copy"), c.file);
    }
}

// An operator may write anything into an account file: each number is read within what its field may hold, so
// that no later sum overflows and no code the game does not know reaches the world. The account read is saved
// again, and the new file differs from a fresh one in that line alone.
TEST_F(Accounts, HandEditedNumbersAreReadWithinWhatEachFieldMayHold)
{
    struct EditCase
    {
        const char* label;
        const char* written;
        const char* read; // as the next save writes it
    };
    const EditCase cases[] = {
        {"CREDITS", "2147483647", "2000000000"},
        {"CREDITS", "99999999999999999999999", "2000000000"},
        {"CREDITS", "4294967296", "2000000000"}, // wraps to 0 as an int
        {"CREDITS", "-1", "0"},
        {"CREDITS", "-99999999999999999999999", "0"},
        {"CREDITS", "1999999999", "1999999999"},
        {"EXPERIENCE", "2147483648", "2000000000"},
        {"EXPERIENCE", "-2147483648", "0"},
        {"LEVEL", "0", "1"},
        {"LEVEL", "-2147483648", "1"},
        {"LEVEL", "2147483647", "100"},
        {"LEVEL", "100", "100"},
        {"ATTACK", "1000", "100"},
        {"DEFENCE", "-3", "0"},
        {"SPEED", "4294967297", "100"}, // wraps to 1 as an int
        {"MISSION", "5", "4"},
        {"MISSION", "-1", "0"},
        {"MISSION", "4", "4"},
        {"MISSION STATE", "3", "3"},
        {"MISSION STATE", "5", "0"},   // finished and unpaid: no file holds that
        {"MISSION STATE", "259", "0"}, // wraps to 3 as a byte
        {"MISSION STATE", "-253", "0"},
        {"MISSION OBJECT", "77", "0"},
        {"TYPE", "13", "13"},
        {"TYPE", "99", "0"},
        {"TYPE", "267", "0"}, // wraps to a Cheetah as a byte
        {"TYPE", "33", "0"},  // a weapon is no ship
        {"TYPE", "-1", "0"},
        {"PRI WEAPON TYPE", "35", "35"},
        {"PRI WEAPON TYPE", "32", "0"}, // a Thornback's shot
        {"PRI WEAPON TYPE", "11", "0"},
        {"SEC WEAPON TYPE", "289", "0"}, // wraps to 33 as a byte
        {"PRI WEAPON COUNT", "2147483647", "1000000000"},
        {"SEC WEAPON COUNT", "-7", "0"},
        {"HEALTH", "1e30", "1.000000"},
        {"HEALTH", "-0.5", "0.000000"},
        {"HEALTH", "nan", "1.000000"},
        {"SHIELD", "inf", "1.000000"},
        {"SHIELD", "-inf", "0.000000"},
        {"CELLS", "0.25", "0.250000"},
        {"HANGAR SLOT", "4294967298", "0"}, // wraps to 2 as an int
        {"HANGAR SLOT", "-1", "0"},
        {"HANGAR SLOT", "2", "2"},
    };
    for (const EditCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.label) + " " + c.written);
        const std::string edited = AccountFileWith("secret", {{c.label, c.written}});
        ASSERT_FALSE(edited.empty());
        WriteWholeFile("Data/Users/edited.kvn", edited);
        StoredAccount stored;
        FillGarbage(&stored.user, &stored.hangar); // shows every line read
        stored.hangar.SetSelectedSlot(0);          // a slot outside the hangar is not taken: the new account's stays
        std::string error;
        ASSERT_EQ(database.ReadAccount("edited", &stored, &error), AccountResult::DONE) << error;
        SetNames(&stored.user, "copy", "typed");
        Save(stored.user, stored.hangar, stored.password_line);
        EXPECT_EQ(AccountFile("copy"), AccountFileWith("secret", {{c.label, c.read}}));
    }
}

// Reading goes through the lines in the file's order: from the first line that does not match, whether a value
// that is no number or the end of a file cut short, every later field keeps the value it had (a new account's).
// A selected slot outside the hangar is not taken either.
TEST_F(Accounts, ReadingKeepsTheValueOfEveryFieldItCannotRead)
{
    const std::string veteran = VETERAN_FILE;
    const std::string credits_line = "CREDITS\t: 987654\n";
    struct ReadCase
    {
        const char* name;
        std::string file;
        bool whole; // every line read, else only the level, experience and credits
    };
    const ReadCase cases[] = {
        {"cut after the credits", veteran.substr(0, veteran.find(credits_line) + credits_line.size()), false},
        {"an attack that is no number", Replaced(veteran, "ATTACK\t: 3", "ATTACK\t: three"), false},
        {"slot 3", Replaced(veteran, "HANGAR SLOT\t: 2", "HANGAR SLOT\t: 3"), true},
        {"slot -1", Replaced(veteran, "HANGAR SLOT\t: 2", "HANGAR SLOT\t: -1"), true},
    };
    for (const ReadCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteWholeFile("Data/Users/old.kvn", c.file);
        StoredAccount stored;
        std::string error;
        ASSERT_EQ(database.ReadAccount("old", &stored, &error), AccountResult::DONE) << error;

        UserData user;
        HangarData hangar;
        UserDatabase::InitUser(&user, &hangar);
        if (c.whole)
        {
            FillVeteran(&user, &hangar);
            user.SetMissionObject(0);
        }
        else
        {
            user.SetLevel(12);
            user.SetExperience(34567);
            user.SetCredits(987654);
        }
        hangar.SetSelectedSlot(0);
        EXPECT_EQ(stored.password_line, "$argon2id$veteran");
        ExpectSameProgress(stored.user, user);
        ExpectSameHangar(stored.hangar, hangar);
    }
}

TEST_F(Accounts, SavesMakeEveryAccountFilePrivate)
{
    // An account written before accounts were private.
    WriteWholeFile("Data/Users/old.kvn", HAND_EDITED_FILE);
    ASSERT_EQ(chmod("Data/Users/old.kvn", 0644), 0);
    StoredAccount stored;
    std::string error;
    ASSERT_EQ(database.ReadAccount("old", &stored, &error), AccountResult::DONE) << error;
    UserData user;
    SetNames(&user, "old", "secret");
    Save(user, stored.hangar);
    EXPECT_EQ(FileMode("Data/Users/old.kvn"), 0600u);
}

TEST_F(Accounts, MissionInProgressLoadsAsNotSetUp)
{
    UserData user;
    HangarData hangar;
    SignUpRecords(&user, &hangar, "ann", "secret");
    user.SetMissionID(4);
    user.SetMissionState(7);
    user.SetMissionObject(10500);
    Save(user, hangar);

    StoredAccount loaded;
    std::string error;
    ASSERT_EQ(database.ReadAccount("ann", &loaded, &error), AccountResult::DONE) << error;
    EXPECT_EQ(loaded.user.GetMissionID(), 4);
    EXPECT_EQ(loaded.user.GetMissionState(), 0);
    EXPECT_EQ(loaded.user.GetMissionObject(), 0u);
}

TEST_F(Accounts, HandEditedFileWithBlanksInsteadOfTabsLoads)
{
    struct Variant
    {
        const char* name;
        std::string text;
    };
    std::string crlf;
    for (char c : std::string(HAND_EDITED_FILE))
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const Variant variants[] = {{"blanks", HAND_EDITED_FILE}, {"blanks and CR LF line ends", crlf}};
    for (const Variant& v : variants)
    {
        SCOPED_TRACE(v.name);
        WriteWholeFile("Data/Users/old.kvn", v.text);
        StoredAccount stored;
        FillGarbage(&stored.user, &stored.hangar);
        std::string error;
        ASSERT_EQ(database.ReadAccount("old", &stored, &error), AccountResult::DONE) << error;
        const UserData& user = stored.user;
        const HangarData& hangar = stored.hangar;
        EXPECT_EQ(stored.password_line, "secret");
        EXPECT_EQ(user.GetLevel(), 4);
        EXPECT_EQ(user.GetExperience(), 2500);
        EXPECT_EQ(user.GetCredits(), 123456);
        EXPECT_EQ(user.GetAttack(), 2);
        EXPECT_EQ(user.GetDefence(), 1);
        EXPECT_EQ(user.GetSpeed(), 3);
        EXPECT_EQ(user.GetMissionID(), 3);
        EXPECT_EQ(user.GetMissionState(), 3);
        EXPECT_EQ(user.GetMissionObject(), 0u);
        EXPECT_EQ(hangar.GetShipType(0), 13);
        EXPECT_EQ(hangar.GetShipHealth(0), 0.5f);
        EXPECT_EQ(hangar.GetShipShield(0), 0.25f);
        EXPECT_EQ(hangar.GetPriWeaponType(0), 35);
        EXPECT_EQ(hangar.GetPriWeaponCount(0), 300);
        EXPECT_EQ(hangar.GetSecWeaponType(0), 33);
        EXPECT_EQ(hangar.GetSecWeaponCount(0), 10);
        EXPECT_EQ(hangar.GetShipType(1), 0);
        EXPECT_EQ(hangar.GetShipHealth(1), 1.0f);
        EXPECT_EQ(hangar.GetShipType(2), 11);
        EXPECT_EQ(hangar.GetShipHealth(2), 0.75f);
        EXPECT_EQ(hangar.GetShipShield(2), 0.125f);
        EXPECT_EQ(hangar.GetPriWeaponCount(2), 150);
        EXPECT_EQ(hangar.GetSecWeaponType(2), 34);
        EXPECT_EQ(hangar.GetSecWeaponCount(2), 7);
        EXPECT_EQ(hangar.GetSelectedSlot(), 2);
    }
}

TEST_F(Accounts, InitUserSetsSignUpValuesAndLeavesNamePasswordAndSlot)
{
    UserData user;
    HangarData hangar;
    SetNames(&user, "ann", "secret");
    char* name = user.GetUsername();
    char* password = user.GetPassword();
    FillGarbage(&user, &hangar);
    hangar.SetSelectedSlot(2);

    UserDatabase::InitUser(&user, &hangar);

    ExpectSignUpValues(user, hangar);
    EXPECT_EQ(user.GetUsername(), name);
    EXPECT_EQ(user.GetPassword(), password);
    EXPECT_STREQ(user.GetUsername(), "ann");
    EXPECT_STREQ(user.GetPassword(), "secret");
    EXPECT_EQ(hangar.GetSelectedSlot(), 2);
    EXPECT_TRUE(OtherFiles("ann").empty()); // no file written
    EXPECT_FALSE(std::filesystem::exists("Data/Users/ann.kvn"));
}

// A save killed part-way (here: by the file size limit, whose signal ends the process) leaves the account
// file exactly as it was before, or exactly as the finished save would have written it; never anything else.
TEST_F(Accounts, SaveKilledPartWayLeavesTheOldFileOrTheNewOne)
{
    std::string error;
    ASSERT_EQ(database.CreateAccount("ann", "secret", &error), AccountResult::DONE) << error;
    const std::string old_file = AccountFile("ann");
    ASSERT_EQ(old_file, FRESH_ACCOUNT_FILE);

    UserData veteran;
    HangarData veteran_hangar;
    SetNames(&veteran, "ann", "secret");
    FillVeteran(&veteran, &veteran_hangar);

    // What a finished save writes (the file holds no name), found out in a scratch account.
    UserData probe;
    HangarData probe_hangar;
    SetNames(&probe, "bob", "secret");
    FillVeteran(&probe, &probe_hangar);
    Save(probe, probe_hangar);
    const std::string new_file = AccountFile("bob");
    ASSERT_TRUE(std::filesystem::remove("Data/Users/bob.kvn"));
    ASSERT_GT(new_file.size(), 300u);

    struct LimitCase
    {
        rlim_t bytes;
        bool finishes;
    };
    const LimitCase limits[] = {
        {0, false},     {1, false}, {100, false}, {300, false}, {new_file.size() - 1, false}, {new_file.size(), true},
        {1 << 20, true}};
    for (const LimitCase& limit : limits)
    {
        SCOPED_TRACE("file size limit " + std::to_string(limit.bytes));
        WriteWholeFile("Data/Users/ann.kvn", old_file);
        fflush(stdout);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            alarm(10); // never hang the test run, whatever happens
            struct rlimit no_core = {0, 0};
            setrlimit(RLIMIT_CORE, &no_core);
            struct rlimit size = {limit.bytes, limit.bytes};
            setrlimit(RLIMIT_FSIZE, &size);
            signal(SIGXFSZ, SIG_DFL);
            Save(veteran, veteran_hangar);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        if (limit.finishes)
        {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
            EXPECT_EQ(AccountFile("ann"), new_file);
        }
        else
        {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
            EXPECT_EQ(AccountFile("ann"), old_file);
        }
        // Whatever the killed save left behind is not an account.
        for (const std::string& other : OtherFiles("ann"))
            EXPECT_FALSE(other.size() >= 4 && other.compare(other.size() - 4, 4, ".kvn") == 0) << other;
    }

    // The leftovers do not stand in the way of the next save, nor of loading it, and the next start removes them.
    Save(veteran, veteran_hangar);
    EXPECT_EQ(AccountFile("ann"), new_file);
    StoredAccount loaded;
    ASSERT_EQ(database.ReadAccount("ann", &loaded, &error), AccountResult::DONE) << error;
    EXPECT_EQ(loaded.user.GetCredits(), 987654);
    EXPECT_EQ(loaded.hangar.GetShipType(2), 13);
    std::string reason;
    EXPECT_TRUE(UserDatabase::PrepareAccountsFolder(&reason)) << reason;
    EXPECT_TRUE(OtherFiles("ann").empty());
}

TEST_F(Accounts, AccountsFolderIsMadeReadyAtStartUp)
{
    std::string reason;
    // Saves cut short: one of ours, and one of an earlier version's, which wrote ".saving-" and six letters.
    WriteWholeFile("Data/Users/#saving-AbC123", "half a sa");
    WriteWholeFile("Data/Users/.saving-x1Y2z3", "half a sa");
    // Accounts whose names look like those: each stays.
    const char* const accounts[] = {"ann", ".saving-x", ".saving-ab", ".saving-AbC123", ".saving-"};
    for (const char* name : accounts)
        WriteWholeFile(std::string("Data/Users/") + name + ".kvn", FRESH_ACCOUNT_FILE);
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(UserDatabase::PrepareAccountsFolder(&reason)) << reason;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Made the accounts folder Data/Users/ private to the server's user.\n"
              "Removed 2 unfinished account saves left by an earlier run.\n");
    EXPECT_EQ(FileMode("Data/Users"), 0700u);
    // The leftovers are gone, the check itself leaves nothing, and every account is as it was.
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator("Data/Users"))
        left.insert(entry.path().filename().string());
    std::set<std::string> expected;
    for (const char* name : accounts)
    {
        expected.insert(std::string(name) + ".kvn");
        EXPECT_EQ(AccountFile(name), FRESH_ACCOUNT_FILE) << name;
    }
    EXPECT_EQ(left, expected);

    // A missing folder is made, private from the start.
    std::filesystem::remove_all("Data");
    EXPECT_TRUE(UserDatabase::PrepareAccountsFolder(&reason)) << reason;
    EXPECT_EQ(FileMode("Data/Users"), 0700u);

    ASSERT_EQ(rmdir("Data/Users"), 0);
    WriteWholeFile("Data/Users", "not a folder");
    reason.clear();
    EXPECT_FALSE(UserDatabase::PrepareAccountsFolder(&reason));
    EXPECT_FALSE(reason.empty());
}

TEST_F(Accounts, OfTwoSavesUnderWayTheOneTakenLaterStaysWhicheverFinishesFirst)
{
    UserData user;
    HangarData hangar;
    SignUpRecords(&user, &hangar, "ann", "secret");
    struct Order
    {
        bool earlier_finishes_first;
    };
    for (const Order order : {Order{true}, Order{false}})
    {
        user.SetCredits(100);
        std::function<void()> earlier = database.SaveLater(&user, &hangar, "secret");
        user.SetCredits(200);
        std::function<void()> later = database.SaveLater(&user, &hangar, "secret");
        // A save of what the last one holds is none: it is not waited for.
        std::function<void()> same_again = database.SaveLater(&user, &hangar, "secret");
        EXPECT_EQ(database.CountSavesPending(), 2);
        if (order.earlier_finishes_first)
        {
            earlier();
            EXPECT_EQ(database.CountSavesPending(), 1);
            later();
        }
        else
        {
            later();
            EXPECT_EQ(database.CountSavesPending(), 1);
            earlier();
        }
        same_again();
        EXPECT_EQ(database.CountSavesPending(), 0);
        EXPECT_EQ(database.CountSaveFailures(), 0u);
        EXPECT_NE(AccountFile("ann").find("\nCREDITS\t: 200\n"), std::string::npos)
            << "earlier first: " << order.earlier_finishes_first;
        EXPECT_EQ(OtherFiles("ann"), std::vector<std::string>{}); // no temporary left behind
    }
}

TEST_F(Accounts, ReadingAnAccountWaitsForItsSaveUnderWayAndCountsItsSaves)
{
    UserData user;
    HangarData hangar;
    SignUpRecords(&user, &hangar, "newcomer", "secret");
    user.SetCredits(4321);
    EXPECT_EQ(database.SavesTakenOf("newcomer"), 0u);
    std::function<void()> save = database.SaveLater(&user, &hangar, "secret");
    const unsigned long long saves = database.SavesTakenOf("newcomer");
    EXPECT_NE(saves, 0u);

    // A login in the moment before the save is on disk.
    std::atomic<bool> answered{false};
    StoredAccount loaded;
    AccountResult result = AccountResult::FAILED;
    std::thread reader([&] {
        std::string error;
        result = database.ReadAccount("newcomer", &loaded, &error);
        answered = true;
    });
    SleepMs(100);
    EXPECT_FALSE(answered); // still waiting for the save
    StoredAccount other;
    std::string error;
    EXPECT_EQ(database.ReadAccount("somebody", &other, &error), AccountResult::MISSING); // others do not wait
    save();
    reader.join();
    ASSERT_EQ(result, AccountResult::DONE);
    EXPECT_EQ(loaded.user.GetCredits(), 4321);
    EXPECT_EQ(loaded.saves_taken, saves);

    // A save taken after the reading shows that what was read is no longer the newest.
    user.SetCredits(1234);
    database.SaveLater(&user, &hangar, "secret")();
    EXPECT_NE(database.SavesTakenOf("newcomer"), loaded.saves_taken);
}

namespace
{
// The file as it stands: a save puts a new file in place, so a file that was not written keeps both.
struct FileIdentity
{
    ino_t inode;
    long long modified_ns;
    bool operator==(const FileIdentity& other) const
    {
        return inode == other.inode && modified_ns == other.modified_ns;
    }
};

FileIdentity IdentityOf(const std::string& path)
{
    struct stat status
    {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return {status.st_ino, (long long)status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec};
}
} // namespace

// What each change of the records would change in the file, and a save of what the file holds writes nothing.
TEST_F(Accounts, ASaveOfWhatTheFileHoldsIsNoSave)
{
    UserData user;
    HangarData hangar;
    SignUpRecords(&user, &hangar, "ann", "secret");
    EXPECT_EQ(database.ChangeOfSave(&user, &hangar, "secret"), SaveChange::VALUE) << "no save taken yet";
    Save(user, hangar);
    struct ChangeCase
    {
        const char* name;
        std::function<void(UserData*, HangarData*, std::string*)> change;
        SaveChange expected;
    };
    const ChangeCase cases[] = {
        {"nothing", [](UserData*, HangarData*, std::string*) {}, SaveChange::NONE},
        {"the mission object, which no file keeps",
         [](UserData* u, HangarData*, std::string*) { u->SetMissionObject(777); }, SaveChange::NONE},
        {"a mission's state short of completed", [](UserData* u, HangarData*, std::string*) { u->SetMissionState(51); },
         SaveChange::NONE},
        {"the controls", [](UserData* u, HangarData*, std::string*) { u->SetKeyboardState(4); }, SaveChange::NONE},
        {"the selected slot", [](UserData*, HangarData* h, std::string*) { h->SetSelectedSlot(2); },
         SaveChange::SELECTION},
        {"the credits", [](UserData* u, HangarData*, std::string*) { u->SetCredits(4999); }, SaveChange::VALUE},
        {"a ship's shield", [](UserData*, HangarData* h, std::string*) { h->SetShipShield(1, 0.5f); },
         SaveChange::VALUE},
        {"the password line", [](UserData*, HangarData*, std::string* p) { *p = "$argon2id$new"; }, SaveChange::VALUE},
        {"the slot and the credits",
         [](UserData* u, HangarData* h, std::string*) {
             h->SetSelectedSlot(1);
             u->SetCredits(1);
         },
         SaveChange::VALUE},
    };
    for (const ChangeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        UserData changed;
        HangarData changed_hangar = hangar;
        SetNames(&changed, "ann", "secret");
        changed.CopyFields(user, USER_PROGRESS);
        std::string password_line = "secret";
        c.change(&changed, &changed_hangar, &password_line);
        EXPECT_EQ(database.ChangeOfSave(&changed, &changed_hangar, password_line), c.expected);
        if (c.expected != SaveChange::NONE)
            continue;
        const FileIdentity before = IdentityOf("Data/Users/ann.kvn");
        const unsigned long long saves = database.SavesTakenOf("ann");
        SleepMs(5); // a file written now would show another time
        Save(changed, changed_hangar, password_line);
        EXPECT_TRUE(IdentityOf("Data/Users/ann.kvn") == before) << "written again";
        EXPECT_EQ(database.SavesTakenOf("ann"), saves);
    }

    // A change and its undoing before the next save: the file holds the records already.
    hangar.SetSelectedSlot(1);
    Save(user, hangar);
    EXPECT_EQ(database.ChangeOfSave(&user, &hangar, "secret"), SaveChange::NONE);
    hangar.SetSelectedSlot(0);
    EXPECT_EQ(database.ChangeOfSave(&user, &hangar, "secret"), SaveChange::SELECTION);
}

// A slot choice owed at the end of a session is written over the last save taken, whatever the records hold now:
// a ship in flight has left its slot, and what was done since the last save is not kept.
TEST_F(Accounts, ASelectionSaveIsTheLastSaveWithTheChosenSlot)
{
    UserData user;
    HangarData hangar;
    SignUpRecords(&user, &hangar, "pilot", "typed");
    FillVeteran(&user, &hangar);
    hangar.SetSelectedSlot(0);

    // Handed to the database's own thread, as at a disconnect; the database finishes it before it goes.
    {
        UserDatabase other;
        other.SaveLater(&user, &hangar, "$argon2id$veteran"); // never done: only its contents are taken
        other.FinishInBackground(other.SaveSelectionLater("pilot", 2));
    }
    EXPECT_EQ(AccountFile("pilot"), VETERAN_FILE);
    EXPECT_EQ(OtherFiles("pilot"), std::vector<std::string>{});

    Save(user, hangar, "$argon2id$veteran");
    user.SetCredits(5);
    hangar.EmptySlot(2);
    hangar.SetSelectedSlot(2);
    database.SaveSelectionLater("pilot", 1)();
    EXPECT_EQ(AccountFile("pilot"), Replaced(VETERAN_FILE, "HANGAR SLOT\t: 2", "HANGAR SLOT\t: 1"));
    // Nothing is known of an account no save of which was taken here: nothing is written.
    database.SaveSelectionLater("nobody", 1)();
    EXPECT_FALSE(FileExists("Data/Users/nobody.kvn"));
}

// A save whose report meets a console that takes no line (its reader is stuck) holds up no other caller: the main
// loop's calls, for that account too, go on, and of the two saves the later stays.
TEST_F(Accounts, NoCallWaitsForASavesConsoleLine)
{
    UserData user;
    HangarData hangar;
    SignUpRecords(&user, &hangar, "ann", "secret");
    user.SetCredits(100);
    std::function<void()> earlier = database.SaveLater(&user, &hangar, "secret");
    ASSERT_EQ(rename("Data/Users", "Data/Away"), 0); // the save fails and is reported

    fflush(stdout);
    flockfile(stdout); // the console takes nothing until this thread lets it
    std::thread saving(earlier);
    SleepMs(300);
    std::atomic<bool> done{false};
    std::function<void()> later;
    std::thread main_loop([&] {
        UserData changed;
        SetNames(&changed, "ann", "secret");
        changed.CopyFields(user, USER_PROGRESS);
        changed.SetCredits(200);
        EXPECT_EQ(database.ChangeOfSave(&changed, &hangar, "secret"), SaveChange::VALUE);
        later = database.SaveLater(&changed, &hangar, "secret");
        database.SavesTakenOf("ann");
        done = true;
    });
    const unsigned long long deadline = GetTickCountMs() + 2000;
    while (!done && GetTickCountMs() < deadline)
        SleepMs(10);
    const bool went_on = done;
    funlockfile(stdout);
    ASSERT_EQ(rename("Data/Away", "Data/Users"), 0);
    main_loop.join();
    saving.join();
    EXPECT_TRUE(went_on) << "the main loop waited for the console";
    later();
    EXPECT_NE(AccountFile("ann").find("\nCREDITS\t: 200\n"), std::string::npos);
}

#include "GameData/HangarData.h"
#include "GameData/UserData.h"
#include "GameData/UserDatabase.h"
#include "Platform/Clock.h"

#include "AccountFiles.h"
#include "RecordChecks.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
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
const char HAND_EDITED_FILE[] = "USER DATA\n"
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

    void TearDown() override
    {
        ASSERT_EQ(chdir(original_directory.c_str()), 0);
    }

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

    static std::string AccountFile(const std::string& name)
    {
        return ReadWholeFile("Data/Users/" + name + ".kvn");
    }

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
            hangar->SetPriWeaponType(slot, char(31 + slot));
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

TEST_F(Accounts, FreshAccountFile)
{
    UserData user;
    HangarData hangar;
    SetNames(&user, "ann", "secret");
    EXPECT_FALSE(database.SearchUser("ann"));

    database.CreateUser(&user, &hangar);

    EXPECT_TRUE(database.SearchUser("ann"));
    EXPECT_EQ(AccountFile("ann"), FRESH_ACCOUNT_FILE);
    ExpectSignUpValues(user, hangar);
    EXPECT_TRUE(OtherFiles("ann").empty());
}

TEST_F(Accounts, OnlyACompletedMissionIsSavedAndTheMissionObjectNever)
{
    struct StateCase
    {
        char state;
        const char* saved;
    };
    const StateCase cases[] = {{0, "0"}, {1, "0"}, {3, "3"}, {4, "0"}, {5, "0"}, {6, "0"}, {7, "0"}, {31, "0"}, {51, "0"}};
    UserData user;
    HangarData hangar;
    SignUpRecords(&user, &hangar, "ann", "secret");
    user.SetMissionID(1);
    user.SetMissionObject(10123);
    for (const StateCase& c : cases)
    {
        user.SetMissionState(c.state);
        database.CommitUserInfo(&user, &hangar);
        const std::string file = AccountFile("ann");
        EXPECT_NE(file.find(std::string("\nMISSION STATE\t: ") + c.saved + "\n"), std::string::npos)
            << "state " << int(c.state) << " in:\n" << file;
        EXPECT_NE(file.find("\nMISSION OBJECT\t: 0\n"), std::string::npos) << file;
        EXPECT_EQ(user.GetMissionState(), c.state); // saving does not touch the live record
    }
}

TEST_F(Accounts, SavedValuesLoadBack)
{
    UserData saved;
    HangarData saved_hangar;
    SetNames(&saved, "veteran", "pw");
    FillVeteran(&saved, &saved_hangar);
    database.CommitUserInfo(&saved, &saved_hangar);

    UserData loaded;
    HangarData loaded_hangar;
    SetNames(&loaded, "veteran", "kept");
    FillGarbage(&loaded, &loaded_hangar);
    database.GetUserInfo(&loaded, &loaded_hangar);

    EXPECT_STREQ(loaded.GetUsername(), "veteran");
    EXPECT_STREQ(loaded.GetPassword(), "kept"); // the caller's password is left alone
    EXPECT_EQ(loaded.GetLevel(), 12);
    EXPECT_EQ(loaded.GetExperience(), 34567);
    EXPECT_EQ(loaded.GetCredits(), 987654);
    EXPECT_EQ(loaded.GetAttack(), 3);
    EXPECT_EQ(loaded.GetDefence(), 4);
    EXPECT_EQ(loaded.GetSpeed(), 5);
    EXPECT_EQ(loaded.GetMissionID(), 2);
    EXPECT_EQ(loaded.GetMissionState(), 3);
    EXPECT_EQ(loaded.GetMissionObject(), 0u);
    ExpectSameHangar(loaded_hangar, saved_hangar);
    EXPECT_EQ(loaded_hangar.GetSelectedSlot(), 2);
}

TEST_F(Accounts, MissionInProgressLoadsAsNotSetUp)
{
    UserData user;
    HangarData hangar;
    SignUpRecords(&user, &hangar, "ann", "secret");
    user.SetMissionID(4);
    user.SetMissionState(7);
    user.SetMissionObject(10500);
    database.CommitUserInfo(&user, &hangar);

    database.GetUserInfo(&user, &hangar);
    EXPECT_EQ(user.GetMissionID(), 4);
    EXPECT_EQ(user.GetMissionState(), 0);
    EXPECT_EQ(user.GetMissionObject(), 0u);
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
        EXPECT_TRUE(database.CheckUserPassword("old", "secret"));
        EXPECT_FALSE(database.CheckUserPassword("old", "secre"));

        UserData user;
        HangarData hangar;
        SetNames(&user, "old", "secret");
        FillGarbage(&user, &hangar);
        database.GetUserInfo(&user, &hangar);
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

TEST_F(Accounts, PasswordCheck)
{
    UserData user;
    HangarData hangar;
    SetNames(&user, "ann", "Secret1");
    database.CreateUser(&user, &hangar);

    struct LoginCase
    {
        const char* name;
        const char* password;
        bool accepted;
    };
    const LoginCase cases[] = {
        {"ann", "Secret1", true},   {"ann", "secret1", false}, {"ann", "SECRET1", false}, {"ann", "Secret", false},
        {"ann", "Secret12", false}, {"ann", "", false},        {"Ann", "Secret1", false}, {"bob", "Secret1", false},
        {"ann", "LEVEL", false},
    };
    for (const LoginCase& c : cases)
        EXPECT_EQ(database.CheckUserPassword(c.name, c.password), c.accepted) << c.name << " / " << c.password;
}

TEST_F(Accounts, CreatingAnExistingAccountChangesNothing)
{
    UserData first;
    HangarData first_hangar;
    SetNames(&first, "ann", "secret");
    database.CreateUser(&first, &first_hangar);
    first.SetCredits(77777);
    database.CommitUserInfo(&first, &first_hangar);
    const std::string before = AccountFile("ann");

    UserData second;
    HangarData second_hangar;
    SetNames(&second, "ann", "other");
    FillVeteran(&second, &second_hangar);
    ::testing::internal::CaptureStdout();
    database.CreateUser(&second, &second_hangar);
    const std::string printed = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(printed, "Cannot Create : User has already registered.\n");
    EXPECT_EQ(AccountFile("ann"), before);
    EXPECT_TRUE(database.CheckUserPassword("ann", "secret"));
    EXPECT_FALSE(database.CheckUserPassword("ann", "other"));
    EXPECT_EQ(second.GetCredits(), 987654); // the records were not reset to sign-up values either
    EXPECT_EQ(second.GetLevel(), 12);
    EXPECT_EQ(second_hangar.GetShipType(2), 13);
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
    EXPECT_FALSE(database.SearchUser("ann")); // no file written
    EXPECT_TRUE(OtherFiles("ann").empty());
}

TEST_F(Accounts, DeleteUserRemovesTheFile)
{
    UserData user;
    HangarData hangar;
    SetNames(&user, "ann", "secret");
    database.CreateUser(&user, &hangar);
    ::testing::internal::CaptureStdout();
    database.DeleteUser("ann");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ann deleted succesfully\n");
    EXPECT_FALSE(database.SearchUser("ann"));
    EXPECT_FALSE(database.CheckUserPassword("ann", "secret"));
}

TEST_F(Accounts, LoadingAMissingAccountEndsTheServerWithStatus1)
{
    UserData user;
    HangarData hangar;
    SetNames(&user, "ghost", "pw");
    EXPECT_EXIT(
        {
            // Nobody is at the console to press a key.
            if (freopen("/dev/null", "r", stdin) == nullptr)
                _exit(99);
            database.GetUserInfo(&user, &hangar);
        },
        ::testing::ExitedWithCode(1), "");
}

// A save killed part-way (here: by the file size limit, whose signal ends the process) leaves the account
// file exactly as it was before, or exactly as the finished save would have written it; never anything else.
TEST_F(Accounts, SaveKilledPartWayLeavesTheOldFileOrTheNewOne)
{
    UserData user;
    HangarData hangar;
    SetNames(&user, "ann", "secret");
    database.CreateUser(&user, &hangar);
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
    database.CommitUserInfo(&probe, &probe_hangar);
    const std::string new_file = AccountFile("bob");
    ASSERT_TRUE(std::filesystem::remove("Data/Users/bob.kvn"));
    ASSERT_GT(new_file.size(), 300u);

    struct LimitCase
    {
        rlim_t bytes;
        bool finishes;
    };
    const LimitCase limits[] = {{0, false}, {1, false}, {100, false}, {300, false}, {new_file.size() - 1, false},
                                {new_file.size(), true}, {1 << 20, true}};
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
            database.CommitUserInfo(&veteran, &veteran_hangar);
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

    // The leftovers do not stand in the way of the next save, nor of loading it.
    database.CommitUserInfo(&veteran, &veteran_hangar);
    EXPECT_EQ(AccountFile("ann"), new_file);
    UserData loaded;
    HangarData loaded_hangar;
    SetNames(&loaded, "ann", "secret");
    database.GetUserInfo(&loaded, &loaded_hangar);
    EXPECT_EQ(loaded.GetCredits(), 987654);
    EXPECT_EQ(loaded_hangar.GetShipType(2), 13);
    EXPECT_TRUE(database.CheckUserPassword("ann", "secret"));
    std::string reason;
    EXPECT_TRUE(UserDatabase::CheckAccountsFolder(&reason)) << reason;
}

TEST_F(Accounts, AccountsFolderCheck)
{
    std::string reason;
    EXPECT_TRUE(UserDatabase::CheckAccountsFolder(&reason)) << reason;
    EXPECT_TRUE(OtherFiles("").empty()); // the check leaves nothing behind

    ASSERT_EQ(rmdir("Data/Users"), 0);
    reason.clear();
    EXPECT_FALSE(UserDatabase::CheckAccountsFolder(&reason));
    EXPECT_FALSE(reason.empty());

    WriteWholeFile("Data/Users", "not a folder");
    reason.clear();
    EXPECT_FALSE(UserDatabase::CheckAccountsFolder(&reason));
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
    for (const Order order : {Order {true}, Order {false}})
    {
        user.SetCredits(100);
        std::function<void()> earlier = database.SaveLater(&user, &hangar);
        user.SetCredits(200);
        std::function<void()> later = database.SaveLater(&user, &hangar);
        if (order.earlier_finishes_first)
        {
            earlier();
            later();
        }
        else
        {
            later();
            earlier();
        }
        EXPECT_NE(AccountFile("ann").find("\nCREDITS\t: 200\n"), std::string::npos)
            << "earlier first: " << order.earlier_finishes_first;
        EXPECT_EQ(OtherFiles("ann"), std::vector<std::string>{}); // no temporary left behind
    }
}

TEST_F(Accounts, ReadingAnAccountWaitsForItsSaveUnderWay)
{
    UserData user;
    HangarData hangar;
    SignUpRecords(&user, &hangar, "newcomer", "secret");
    user.SetCredits(4321);
    std::function<void()> save = database.SaveLater(&user, &hangar);

    // A second sign-up with the name, or a login, in the moment before the first sign-up's file is written.
    std::atomic<bool> answered {false};
    bool found = false;
    std::thread reader([&] {
        found = database.SearchUser("newcomer");
        answered = true;
    });
    SleepMs(100);
    EXPECT_FALSE(answered); // still waiting for the save
    EXPECT_FALSE(database.SearchUser("somebody")); // other accounts do not wait
    save();
    reader.join();
    EXPECT_TRUE(found);

    UserData loaded;
    HangarData loaded_hangar;
    SetNames(&loaded, "newcomer", "secret");
    database.GetUserInfo(&loaded, &loaded_hangar);
    EXPECT_EQ(loaded.GetCredits(), 4321);
}

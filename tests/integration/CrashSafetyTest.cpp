#include "AccountFiles.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/HangarData.h"
#include "GameData/UserData.h"
#include "Platform/Clock.h"
#include "ProtocolClient.h"
#include "RecordChecks.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

// A server killed outright (kill -9, the machine's out-of-memory killer) while players save their hangars loses
// no account: after a restart every account file holds one whole save, the last one the player was told of or
// one sent after it, and never fields of two saves.

namespace
{
constexpr int PILOTS = 50;
// How long the pilots save before the server is killed.
constexpr unsigned long long SAVING_MS = 1500;
const char PASSWORD[] = "pw";

std::string PilotName(int pilot)
{
    return "pilot" + std::string(pilot < 10 ? "0" : "") + std::to_string(pilot);
}

// A ship's gauge that a save prints and a load reads back exactly.
float Gauge(int n)
{
    return float(n % 64) / 64.0f;
}

// Enough experience for every skill point there is.
constexpr int EXPERIENCE = 100000000;
constexpr int SKILL_POINTS = 99;

// Save number k: the account as it was written before the test (save 0) with k hangar updates applied, each an
// honest one the server takes: a skill point (attack, defence, speed in turn) while there are points to spend,
// and a slot choice. Saves differ in the level, a skill and the slot, so a file stitched together from two of
// them matches neither.
void MakeSave(int k, UserData* user, HangarData* hangar)
{
    const int points = std::min(k, SKILL_POINTS);
    user->SetLevel(1 + points);
    user->SetExperience(EXPERIENCE);
    user->SetCredits(123456);
    user->SetAttack((points + 2) / 3);
    user->SetDefence((points + 1) / 3);
    user->SetSpeed(points / 3);
    user->SetMissionID(0);
    user->SetMissionState(0);
    const char ships[HANGAR_SLOTS] = {11, 12, 13};
    const char weapons[HANGAR_SLOTS] = {31, 33, 35};
    for (int slot = 0; slot < HANGAR_SLOTS; slot++)
    {
        hangar->SetShipType(slot, ships[slot]);
        hangar->SetShipHealth(slot, Gauge(slot + 5));
        hangar->SetShipShield(slot, Gauge(2 * slot + 9));
        hangar->SetShipCells(slot, 1.0f);
        hangar->SetPriWeaponType(slot, weapons[slot]);
        hangar->SetPriWeaponCount(slot, 100 + slot);
        hangar->SetSecWeaponType(slot, 0);
        hangar->SetSecWeaponCount(slot, 0);
    }
    hangar->SetSelectedSlot(char(k % HANGAR_SLOTS));
}

// The account file of save k, as the server writes it.
std::string AccountFileOfSave(int k)
{
    UserData user;
    HangarData hangar;
    MakeSave(k, &user, &hangar);
    std::string file = "USER DATA\nPASSWD\t: " + std::string(PASSWORD) + "\n";
    const auto line = [&file](const char* label, const std::string& value) { file += label + ("\t: " + value + "\n"); };
    const auto gauge = [](float value) {
        char text[32];
        snprintf(text, sizeof(text), "%f", value);
        return std::string(text);
    };
    line("LEVEL", std::to_string(user.GetLevel()));
    line("EXPERIENCE", std::to_string(user.GetExperience()));
    line("CREDITS", std::to_string(user.GetCredits()));
    line("ATTACK", std::to_string(user.GetAttack()));
    line("DEFENCE", std::to_string(user.GetDefence()));
    line("SPEED", std::to_string(user.GetSpeed()));
    line("MISSION", std::to_string(user.GetMissionID()));
    line("MISSION STATE", std::to_string(int(user.GetMissionState())));
    line("MISSION OBJECT", "0");
    file += "HANGAR DATA\n";
    for (int slot = 0; slot < HANGAR_SLOTS; slot++)
    {
        file += "SHIP #" + std::to_string(slot) + "\n";
        line("TYPE", std::to_string(int(hangar.GetShipType(slot))));
        line("HEALTH", gauge(hangar.GetShipHealth(slot)));
        line("SHIELD", gauge(hangar.GetShipShield(slot)));
        line("CELLS", gauge(hangar.GetShipCells(slot)));
        line("PRI WEAPON TYPE", std::to_string(int(hangar.GetPriWeaponType(slot))));
        line("PRI WEAPON COUNT", std::to_string(hangar.GetPriWeaponCount(slot)));
        line("SEC WEAPON TYPE", std::to_string(int(hangar.GetSecWeaponType(slot))));
        line("SEC WEAPON COUNT", std::to_string(hangar.GetSecWeaponCount(slot)));
    }
    line("HANGAR SLOT", std::to_string(int(hangar.GetSelectedSlot())));
    return file;
}

// One pilot's saves: the number of the last one sent, and of the last one the server answered.
struct Saves
{
    std::atomic<int> sent{0};
    std::atomic<int> acknowledged{0};
    std::atomic<bool> refused{false};
};

// Logs in, then saves 1, 2, 3... one after the other until the connection ends.
void SaveUntilTheServerDies(int port, const std::string& name, Saves* saves)
{
    ProtocolClient client(port);
    unsigned int user_id = 0;
    HangarReply hangar;
    if (client.Login(name, PASSWORD, &user_id) != HEADER_ACCEPTED || client.Hangar(user_id, &hangar) != HEADER_HANGAR)
        return;
    for (int k = 1;; k++)
    {
        MakeSave(k, &hangar.user, &hangar.hangar);
        saves->sent = k;
        if (client.HangarUpdate(user_id, hangar.user, hangar.hangar, hangar.items, &hangar) != HEADER_HANGAR)
            return;
        // The server answers a refused update with the records it kept.
        if (hangar.user.GetLevel() != std::min(k, SKILL_POINTS) + 1)
            saves->refused = true;
        saves->acknowledged = k;
    }
}
}

TEST(CrashSafety, KilledWhileFiftyPilotsSaveEveryAccountHoldsOneWholeSave)
{
    ServerProcess server;
    for (int pilot = 0; pilot < PILOTS; pilot++)
        WriteWholeFile(server.AccountFile(PilotName(pilot)), WithCheapHash(AccountFileOfSave(0), PASSWORD));
    std::vector<Saves> saves(PILOTS);
    std::vector<std::thread> pilots;
    for (int pilot = 0; pilot < PILOTS; pilot++)
        pilots.emplace_back(SaveUntilTheServerDies, server.Port(), PilotName(pilot), &saves[pilot]);

    // Every pilot has saved at least once before the saving goes on for a while and the server is killed.
    const unsigned long long deadline = GetTickCountMs() + 20000;
    const auto all_saving = [&saves] {
        for (const Saves& pilot : saves)
            if (pilot.acknowledged == 0)
                return false;
        return true;
    };
    while (!all_saving() && GetTickCountMs() < deadline)
        SleepMs(10);
    const bool every_pilot_saved = all_saving();
    SleepMs(SAVING_MS);
    EXPECT_EQ(server.Kill(SIGKILL), 128 + SIGKILL) << "the server had ended before the kill; console:\n"
                                                   << server.Console();
    for (std::thread& pilot : pilots)
        pilot.join();
    ASSERT_TRUE(every_pilot_saved) << "not every pilot signed up and saved; console:\n" << server.Console();
    int in_flight = 0;
    for (const Saves& pilot : saves)
    {
        in_flight += pilot.sent > pilot.acknowledged;
        EXPECT_FALSE(pilot.refused) << "every save is an update the server takes";
    }
    EXPECT_GT(in_flight, 0) << "the kill fell between saves, not during them";

    // The folder holds the 50 accounts and, besides them, at most the temporary files of saves cut short.
    const std::string accounts_folder = server.Folder().File("Data/Users");
    std::set<std::string> accounts, expected_accounts;
    for (int pilot = 0; pilot < PILOTS; pilot++)
        expected_accounts.insert(PilotName(pilot) + ".kvn");
    for (const auto& entry : std::filesystem::directory_iterator(accounts_folder))
    {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".kvn")
            accounts.insert(name);
        else
        {
            EXPECT_EQ(name.rfind("#saving-", 0), 0u) << "a stray file in the accounts folder: " << name;
        }
    }
    EXPECT_EQ(accounts, expected_accounts);

    // Each file is one whole save: the last one acknowledged, or a later one the server wrote but did not answer.
    std::vector<int> saved(PILOTS, -1);
    for (int pilot = 0; pilot < PILOTS; pilot++)
    {
        const std::string file = ReadWholeFile(server.AccountFile(PilotName(pilot)));
        const std::string hash_shown = ShowHashedPasswordAs(file, PASSWORD);
        for (int k = saves[pilot].acknowledged; k <= saves[pilot].sent; k++)
            if (hash_shown == AccountFileOfSave(k))
                saved[pilot] = k;
        EXPECT_NE(saved[pilot], -1) << PilotName(pilot) << " holds none of saves " << saves[pilot].acknowledged
                                    << " to " << saves[pilot].sent << ":\n"
                                    << file;
    }

    // A new server on the same folder loads exactly those saves.
    ASSERT_TRUE(server.Restart()) << server.Console();
    for (int pilot = 0; pilot < PILOTS; pilot++)
    {
        if (saved[pilot] < 0)
            continue;
        SCOPED_TRACE(PilotName(pilot) + " save " + std::to_string(saved[pilot]));
        ProtocolClient client(server.Port());
        unsigned int user_id = 0;
        ASSERT_EQ(client.Login(PilotName(pilot), PASSWORD, &user_id), HEADER_ACCEPTED);
        HangarReply loaded;
        ASSERT_EQ(client.Hangar(user_id, &loaded), HEADER_HANGAR);
        UserData user;
        HangarData hangar;
        MakeSave(saved[pilot], &user, &hangar);
        EXPECT_EQ(loaded.user.GetLevel(), user.GetLevel());
        EXPECT_EQ(loaded.user.GetExperience(), user.GetExperience());
        EXPECT_EQ(loaded.user.GetCredits(), user.GetCredits());
        EXPECT_EQ(loaded.user.GetAttack(), user.GetAttack());
        EXPECT_EQ(loaded.user.GetDefence(), user.GetDefence());
        EXPECT_EQ(loaded.user.GetSpeed(), user.GetSpeed());
        EXPECT_EQ(loaded.user.GetMissionID(), user.GetMissionID());
        EXPECT_EQ(loaded.user.GetMissionState(), user.GetMissionState());
        ExpectSameHangar(loaded.hangar, hangar);
    }

    // The leftovers of the kill do not get in the way of new accounts.
    ProtocolClient newcomer(server.Port());
    EXPECT_EQ(newcomer.Register("newcomer", PASSWORD), HEADER_ACCEPTED);
    EXPECT_TRUE(FileExists(server.AccountFile("newcomer")));
    EXPECT_TRUE(server.IsRunning());
}

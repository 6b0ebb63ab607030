// SIGTERM and SIGINT, as service managers and container runtimes send them, stop the server cleanly: the saves under
// way reach the disk, every connection closes, status 0 within 5 s. --log-timestamps puts the time before every
// console line.
#include "AccountFiles.h"
#include "BotFleet.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/PasswordHash.h"
#include "Platform/Clock.h"
#include "ProtocolClient.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <future>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{
// The stop lines, with room for the counts.
const std::regex STOPPING(
    "Stopping on (SIGTERM|SIGINT): no new connections; waiting for [0-9]+ account saves?, then "
    "closing [0-9]+ connections?\\.\n");

// The lines of an account file: its label, or the whole line for a heading.
std::vector<std::string> Labels(const std::string& file)
{
    std::vector<std::string> labels;
    std::istringstream lines(file);
    std::string line;
    while (std::getline(lines, line))
        labels.push_back(line.substr(0, line.find("\t: ")));
    return labels;
}

// What is wrong with an account file, or "" when it is whole: every line of a sign-up's file, in its order, each
// with a value (a password hash, numbers), and nothing after.
std::string ProblemWithAccount(const std::string& file)
{
    const std::string fresh = FreshAccountFile("pw");
    if (file.empty() || file.back() != '\n')
        return "it does not end with a whole line";
    if (Labels(file) != Labels(fresh))
        return "its lines are not those of an account";
    std::istringstream lines(file);
    std::string line;
    while (std::getline(lines, line))
    {
        const size_t at = line.find("\t: ");
        if (at == std::string::npos)
            continue;
        const std::string value = line.substr(at + 3);
        if (line.compare(0, at, "PASSWD") == 0)
        {
            if (!IsPasswordHash(value))
                return "its password is no hash: " + line;
            continue;
        }
        char* end = nullptr;
        strtod(value.c_str(), &end);
        if (value.empty() || *end != '\0')
            return "a value is not a number: " + line;
    }
    return "";
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr)
        return names;
    while (const dirent* entry = readdir(listing))
        if (entry->d_name[0] != '.')
            names.push_back(entry->d_name);
    closedir(listing);
    return names;
}

// Sends `signal` to the server; its exit status and how long it took to end (-1 when not within `timeout_ms`).
int SignalAndTime(ServerProcess& server, int signal, int timeout_ms, unsigned long long* took_ms)
{
    const unsigned long long sent = GetTickCountMs();
    kill(server.Pid(), signal);
    const int status = server.WaitForExit(timeout_ms);
    *took_ms = GetTickCountMs() - sent;
    return status;
}

// A server whose one player, ann, has asked for a save that waits because the accounts folder takes no files.
struct SaveWaitingForTheDisk
{
    ServerProcess server{true, {}, ServerUser::UNPRIVILEGED};
    ProtocolClient ann{server.Port()};
    std::string accounts = server.Folder().File("Data/Users");
    unsigned int ann_id = 0;
    HangarReply hangar;
    // The hangar update's answer, which comes only after its save, or never.
    std::future<char> update;

    bool Begin()
    {
        if (ann.Register("ann", "pw", &ann_id) != HEADER_ACCEPTED || ann.Hangar(ann_id, &hangar) != HEADER_HANGAR)
            return false;
        chmod(accounts.c_str(), 0500);
        // Chooses another slot: the first such choice is saved at once.
        hangar.hangar.SetSelectedSlot(1);
        update = std::async(std::launch::async,
                            [this] { return ann.HangarUpdate(ann_id, hangar.user, hangar.hangar, hangar.items); });
        return server.WaitForConsole("Cannot save ", 1, 5000);
    }
    void OpenTheFolder() { chmod(accounts.c_str(), 0700); }
};
} // namespace

TEST(CleanStop, SigtermWhilePilotsShopAndLandEndsWithinFiveSecondsAndLeavesEveryAccountWhole)
{
    ServerProcess server;
    // Ten pilots for up to a minute, quietly.
    const BotOptions options{"127.0.0.1", server.Port(), 10, 60, 21u, 0, true};
    std::future<FleetResult> fleet = std::async(std::launch::async, [&] { return RunBots(options); });
    // Pilots land only now and then, and each landing is saved; players who keep sending hangar updates meanwhile
    // are answered all the time (an update that changes nothing needs no save).
    constexpr int SHOPPERS = 4;
    std::atomic<int> saved[SHOPPERS] = {};
    std::vector<std::thread> shoppers;
    for (int shopper = 0; shopper < SHOPPERS; shopper++)
        shoppers.emplace_back([&, shopper] {
            ProtocolClient client(server.Port());
            unsigned int id = 0;
            HangarReply hangar;
            if (client.Register("shopper" + std::to_string(shopper), "pw", &id) != HEADER_ACCEPTED ||
                client.Hangar(id, &hangar) != HEADER_HANGAR)
                return;
            while (client.HangarUpdate(id, hangar.user, hangar.hangar, hangar.items, &hangar) == HEADER_HANGAR)
                saved[shopper]++;
        });
    // Every pilot has shopped and taken off, and every shopper has been answered a few times.
    const bool all_busy = server.WaitForReports("Spawn request from ", 10, 30000);
    for (const std::atomic<int>& saves : saved)
        while (all_busy && saves < 3 && server.IsRunning())
            SleepMs(10);
    EXPECT_TRUE(all_busy) << server.Console();

    unsigned long long took_ms = 0;
    EXPECT_EQ(SignalAndTime(server, SIGTERM, 5000, &took_ms), 0) << server.Console();
    EXPECT_LE(took_ms, 5000u);
    const std::string console = server.Console();
    EXPECT_TRUE(std::regex_search(console, STOPPING)) << console;
    EXPECT_NE(console.find("\nStopped.\n"), std::string::npos) << console;
    for (std::thread& shopper : shoppers)
        shopper.join();
    ASSERT_EQ(fleet.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "a pilot hangs";
    EXPECT_EQ(fleet.get().errors, 10) << "every pilot sees its connection end";

    const std::vector<std::string> files = FilesIn(server.Folder().File("Data/Users"));
    EXPECT_GE(files.size(), size_t(10 + SHOPPERS));
    for (const std::string& name : files)
    {
        ASSERT_GT(name.size(), 4u);
        EXPECT_EQ(name.substr(name.size() - 4), ".kvn") << "a save left unfinished";
        EXPECT_EQ(ProblemWithAccount(ReadWholeFile(server.Folder().File("Data/Users/" + name))), "") << name;
    }
}

TEST(CleanStop, SigtermOrSigintWithNobodyOnEndsAtOnceWithStatusZero)
{
    for (int signal : {SIGTERM, SIGINT})
    {
        ServerProcess server;
        unsigned long long took_ms = 0;
        EXPECT_EQ(SignalAndTime(server, signal, 5000, &took_ms), 0) << server.Console();
        EXPECT_LE(took_ms, 1000u) << signal;
        const std::string name = signal == SIGTERM ? "SIGTERM" : "SIGINT";
        EXPECT_NE(server.Console().find("Stopping on " + name +
                                        ": no new connections; waiting for 0 account saves, then closing 0 "
                                        "connections.\nStopped.\n"),
                  std::string::npos)
            << server.Console();
    }
}

TEST(CleanStop, TheStopWaitsForASaveUnderWayAndItReachesTheDisk)
{
    SaveWaitingForTheDisk stuck;
    ASSERT_TRUE(stuck.Begin()) << stuck.server.Console();
    kill(stuck.server.Pid(), SIGTERM);
    ASSERT_TRUE(stuck.server.WaitForConsole("waiting for 1 account save, then closing 1 connection.\n", 1, 2000))
        << stuck.server.Console();
    EXPECT_TRUE(stuck.server.IsRunning()) << "ended before the save reached the disk";
    stuck.OpenTheFolder();
    EXPECT_EQ(stuck.server.WaitForExit(5000), 0) << stuck.server.Console();
    EXPECT_NE(stuck.server.Console().find("\nStopped.\n"), std::string::npos) << stuck.server.Console();
    EXPECT_NE(stuck.update.get(), HEADER_HANGAR) << "the connection is closed without its answer";
    EXPECT_EQ(FilesIn(stuck.accounts), std::vector<std::string>{"ann.kvn"});
    EXPECT_EQ(ProblemWithAccount(ReadWholeFile(stuck.server.AccountFile("ann"))), "");
}

TEST(CleanStop, ASaveThatCannotFinishHoldsTheStopNoLongerThanFiveSeconds)
{
    SaveWaitingForTheDisk stuck;
    ASSERT_TRUE(stuck.Begin()) << stuck.server.Console();
    unsigned long long took_ms = 0;
    EXPECT_EQ(SignalAndTime(stuck.server, SIGTERM, 6000, &took_ms), 0) << stuck.server.Console();
    EXPECT_GE(took_ms, 3500u);
    EXPECT_LE(took_ms, 5000u);
    EXPECT_NE(stuck.server.Console().find("\nStopped, with 1 connection still busy after 4 s.\n"), std::string::npos)
        << stuck.server.Console();
    stuck.OpenTheFolder();
    // The account keeps its last whole save: the sign-up's.
    EXPECT_EQ(ShowHashedPasswordAs(ReadWholeFile(stuck.server.AccountFile("ann")), "pw"), FreshAccountFile("pw"));
}

TEST(CleanStop, ASecondSignalDuringTheStopEndsTheServerAtOnce)
{
    SaveWaitingForTheDisk stuck;
    ASSERT_TRUE(stuck.Begin()) << stuck.server.Console();
    kill(stuck.server.Pid(), SIGTERM);
    ASSERT_TRUE(stuck.server.WaitForConsole("Stopping on SIGTERM", 1, 2000)) << stuck.server.Console();
    unsigned long long took_ms = 0;
    EXPECT_EQ(SignalAndTime(stuck.server, SIGINT, 5000, &took_ms), 0) << stuck.server.Console();
    EXPECT_LE(took_ms, 1000u);
    const std::string console = stuck.server.Console();
    EXPECT_NE(console.find("\nStopping at once: a second stop signal came.\n"), std::string::npos) << console;
    EXPECT_EQ(console.find("Stopped"), std::string::npos) << console;
    stuck.OpenTheFolder();
}

// Accounts against strangers and a failing disk: private files, hashed passwords, no account ever replaced, a
// world that never waits for the disk, and password guessing slowed per address.
#include "AccountFiles.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/PasswordHash.h"
#include "Objects/ObjectCodes.h"
#include "Platform/Clock.h"
#include "ProtocolClient.h"
#include "RawConnection.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{
mode_t ModeOf(const std::string& path)
{
    struct stat status
    {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// The ticks per second of every --stats line printed after the first `skip` of them.
std::vector<float> TickRates(const std::string& console, size_t skip)
{
    std::vector<float> rates;
    std::istringstream lines(console);
    std::string line;
    size_t seen = 0;
    while (std::getline(lines, line))
    {
        float rate = 0;
        if (sscanf(line.c_str(), "Stats: %f ticks/s", &rate) == 1 && seen++ >= skip)
            rates.push_back(rate);
    }
    return rates;
}
} // namespace

TEST(AccountSafety, AccountsArePrivateHashedAndNoPasswordReachesTheConsole)
{
    ServerProcess server;
    {
        ProtocolClient ann(server.Port());
        ASSERT_EQ(ann.Register("ann", "Secret1"), HEADER_ACCEPTED);
        ProtocolClient guesser(server.Port());
        EXPECT_EQ(guesser.Login("ann", "Wrong2"), HEADER_REFUSED);
        ProtocolClient again(server.Port());
        EXPECT_EQ(again.Login("ann", "Secret1"), HEADER_ACCEPTED);
    }
    EXPECT_EQ(ModeOf(server.Folder().File("Data/Users")), 0700u);
    EXPECT_EQ(ModeOf(server.AccountFile("ann")), 0600u);
    const std::string line = PasswordLineOf(ReadWholeFile(server.AccountFile("ann")));
    EXPECT_EQ(line.rfind("$argon2id$", 0), 0u) << line;
    EXPECT_EQ(CheckPassword(line, "Secret1"), PasswordCheck::MATCH);

    EXPECT_TRUE(server.WaitForConsole("Register request by: ann\n"));
    for (const char* password : {"Secret1", "Wrong2", "$argon2"})
        EXPECT_EQ(server.Console().find(password), std::string::npos) << password << " in:\n" << server.Console();
}

// Every account written before passwords were hashed keeps the password itself; it still logs in, and its next
// save writes the hash. What the player is sent back is what he typed, never the hash.
TEST(AccountSafety, AnOldAccountLogsInAndIsSavedHashed)
{
    ServerProcess server;
    WriteWholeFile(server.AccountFile("old"), AccountFileWith("pw", {{"CREDITS", "1234"}}));
    ASSERT_EQ(chmod(server.AccountFile("old").c_str(), 0644), 0);

    ProtocolClient old(server.Port());
    unsigned int id = 0;
    ASSERT_EQ(old.Login("old", "pw", &id), HEADER_ACCEPTED);
    HangarReply hangar;
    ASSERT_EQ(old.Hangar(id, &hangar), HEADER_HANGAR);
    EXPECT_STREQ(hangar.user.GetPassword(), "pw");
    EXPECT_EQ(hangar.user.GetCredits(), 1234);
    // Entering the hangar saved the account, the hash being new to its file; the shop's synchronise step changes
    // nothing more.
    ASSERT_EQ(old.HangarUpdate(id, hangar.user, hangar.hangar, hangar.items, &hangar), HEADER_HANGAR);
    EXPECT_STREQ(hangar.user.GetPassword(), "pw");

    const std::string file = ReadWholeFile(server.AccountFile("old"));
    EXPECT_EQ(ShowHashedPasswordAs(file, "pw"), AccountFileWith("pw", {{"CREDITS", "1234"}}));
    EXPECT_EQ(ModeOf(server.AccountFile("old")), 0600u);
    ProtocolClient wrong(server.Port());
    EXPECT_EQ(wrong.Login("old", "px"), HEADER_REFUSED);
    ProtocolClient again(server.Port());
    EXPECT_EQ(again.Login("old", "pw"), HEADER_ACCEPTED);
}

// A name may begin as a save's temporary file once did: such an account outlives restarts, while the temporary
// files that crashes left, of this version and of earlier ones, are cleared away at start-up.
TEST(AccountSafety, AnAccountNamedLikeATemporaryFileOutlivesARestart)
{
    ServerProcess server;
    {
        ProtocolClient pilot(server.Port());
        unsigned int id = 0;
        ASSERT_EQ(pilot.Register(".saving-x", "pw", &id), HEADER_ACCEPTED);
        HangarReply hangar;
        ASSERT_EQ(pilot.Hangar(id, &hangar), HEADER_HANGAR);
        ASSERT_EQ(pilot.Buy(id, &hangar, SHIP_CHEETAH), HEADER_HANGAR);
    }
    const std::string saved = ReadWholeFile(server.AccountFile(".saving-x"));
    const std::string leftovers[] = {server.Folder().File("Data/Users/#saving-Ab12Cd"),
                                     server.Folder().File("Data/Users/.saving-Zz9Yy8")};
    for (const std::string& leftover : leftovers)
        WriteWholeFile(leftover, "half a sa");

    ASSERT_TRUE(server.Restart()) << server.Console();
    EXPECT_TRUE(server.WaitForConsole("Removed 2 unfinished account saves left by an earlier run.\n"))
        << server.Console();
    for (const std::string& leftover : leftovers)
        EXPECT_FALSE(FileExists(leftover)) << leftover;
    EXPECT_EQ(ReadWholeFile(server.AccountFile(".saving-x")), saved);
    ProtocolClient pilot(server.Port());
    unsigned int id = 0;
    ASSERT_EQ(pilot.Login(".saving-x", "pw", &id), HEADER_ACCEPTED);
    HangarReply hangar;
    ASSERT_EQ(pilot.Hangar(id, &hangar), HEADER_HANGAR);
    EXPECT_EQ(hangar.hangar.GetShipType(0), SHIP_CHEETAH);
}

// As root nothing is unreadable, so the server runs as an unprivileged user here.
TEST(AccountSafety, AnUnreadableAccountIsNeitherReplacedNorLoggedInto)
{
    ServerProcess server(true, {}, ServerUser::UNPRIVILEGED);
    const std::string original = AccountFileWith("pw", {{"CREDITS", "77777"}});
    WriteWholeFile(server.AccountFile("ann"), original);
    ASSERT_EQ(chmod(server.AccountFile("ann").c_str(), 0), 0);

    ProtocolClient stranger(server.Port());
    EXPECT_EQ(stranger.Register("ann", "mine"), HEADER_REFUSED);
    ProtocolClient ann(server.Port());
    EXPECT_EQ(ann.Login("ann", "pw"), HEADER_REFUSED);
    EXPECT_TRUE(
        server.WaitForConsole("Login of ann refused: the account file cannot be used (opening: Permission denied).\n"));
    EXPECT_TRUE(server.IsRunning());

    ASSERT_EQ(chmod(server.AccountFile("ann").c_str(), 0600), 0);
    EXPECT_EQ(ReadWholeFile(server.AccountFile("ann")), original);
}

TEST(AccountSafety, OfSimultaneousSignUpsOfOneNameExactlyOneSucceeds)
{
    ServerProcess server;
    constexpr int SIGN_UPS = 12;
    std::vector<std::unique_ptr<ProtocolClient>> clients;
    for (int i = 0; i < SIGN_UPS; i++)
        clients.emplace_back(new ProtocolClient(server.Port()));
    std::atomic<int> accepted{0}, refused{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < SIGN_UPS; i++)
        threads.emplace_back([&, i] {
            const char header = clients[size_t(i)]->Register("ann", "pw" + std::to_string(i));
            (header == HEADER_ACCEPTED ? accepted : refused)++;
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(refused, SIGN_UPS - 1);
    // The account is the winner's, whole.
    const std::string line = PasswordLineOf(ReadWholeFile(server.AccountFile("ann")));
    int matching = 0;
    for (int i = 0; i < SIGN_UPS; i++)
        matching += CheckPassword(line, ("pw" + std::to_string(i)).c_str()) == PasswordCheck::MATCH;
    EXPECT_EQ(matching, 1);
}

// The accounts folder refuses every write (made read-only; as root nothing is, so the server runs as an
// unprivileged user here): a save waits on its player's connection, the world ticks on for everybody, and the save
// lands once the folder takes it again.
TEST(AccountSafety, TheWorldTicksOnWhileASaveWaitsForTheDisk)
{
    ServerProcess server(true, {"--stats"}, ServerUser::UNPRIVILEGED);
    WriteWholeFile(server.AccountFile("ann"), AccountFileWith("pw", {{"CREDITS", "4321"}}));
    ProtocolClient ann(server.Port()), bob(server.Port());
    unsigned int ann_id = 0, bob_id = 0;
    ASSERT_EQ(ann.Login("ann", "pw", &ann_id), HEADER_ACCEPTED);
    ASSERT_EQ(bob.Register("bob", "pw", &bob_id), HEADER_ACCEPTED);
    HangarReply hangar;
    ASSERT_EQ(ann.Hangar(ann_id, &hangar), HEADER_HANGAR);

    const std::string accounts = server.Folder().File("Data/Users");
    ASSERT_EQ(chmod(accounts.c_str(), 0500), 0);
    const size_t stats_before = TickRates(server.Console(), 0).size();
    // The hangar's reply was saved already: this update chooses another slot, so that it has something to save.
    hangar.hangar.SetSelectedSlot(1);
    EncodeModule& update = ann.Request();
    update.PutHeader(HEADER_HANGAR_UPDATE);
    update.PutUserID(ann_id);
    update.PutUserData(&hangar.user);
    update.PutHangarData(&hangar.hangar);
    update.PutItemDatabase(&hangar.items);
    ann.Send();
    EXPECT_FALSE(ann.AwaitReply(1000)) << "answered before the save reached the disk";
    ASSERT_TRUE(server.WaitForConsole("Cannot save ", 1, 5000)) << server.Console();

    // Meanwhile the world goes on: others are answered (with what needs no save), and two whole status windows
    // pass at full rate.
    for (int request = 0; request < 10; request++)
        EXPECT_EQ(bob.Dead(), HEADER_DEAD);
    ASSERT_TRUE(server.WaitForConsole("Stats: ", int(stats_before) + 3, 20000));
    const std::vector<float> rates = TickRates(server.Console(), stats_before + 1);
    ASSERT_GE(rates.size(), 2u);
    // About 30 a second; a sanitizer build sharing two cores with another test may lose a few, while a main loop
    // waiting for the disk would print no line at all.
    for (float rate : rates)
        EXPECT_GE(rate, 20.0f) << server.Console();
    EXPECT_FALSE(ann.AwaitReply(10)) << "answered before the save reached the disk";

    ASSERT_EQ(chmod(accounts.c_str(), 0700), 0);
    ASSERT_TRUE(ann.AwaitReply(5000));
    EXPECT_EQ(ann.ReplyHeader(), HEADER_HANGAR);
    EXPECT_EQ(ShowHashedPasswordAs(ReadWholeFile(server.AccountFile("ann")), "pw"),
              AccountFileWith("pw", {{"CREDITS", "4321"}, {"HANGAR SLOT", "1"}}));
    EXPECT_EQ(server.CountInConsole("Cannot save "), 1) << "reported at most once a minute";
}

// After five wrong passwords from one address, the next login from it waits; a player elsewhere does not.
TEST(AccountSafety, GuessingFromOneAddressIsSlowedAndNobodyElseIs)
{
    ServerProcess server;
    {
        ProtocolClient ann(server.Port());
        ASSERT_EQ(ann.Register("ann", "right"), HEADER_ACCEPTED);
    }
    RawConnection guesser(server.Port(), "127.0.0.1");
    std::string reply;
    for (int guess = 1; guess <= 5; guess++)
    {
        const unsigned long long asked = GetTickCountMs();
        ASSERT_TRUE(guesser.SendCredentials(HEADER_LOGIN, "ann", "wrong" + std::to_string(guess)));
        ASSERT_TRUE(guesser.ReceiveFrame(&reply));
        EXPECT_EQ(reply[0], HEADER_REFUSED);
        EXPECT_LT(GetTickCountMs() - asked, 1000u) << "guess " << guess << " is not slowed yet";
    }

    const unsigned long long asked = GetTickCountMs();
    ASSERT_TRUE(guesser.SendCredentials(HEADER_LOGIN, "ann", "wrong6"));
    // The player, from another address, is answered at once while the guesser waits.
    RawConnection player(server.Port(), "127.0.0.2");
    ASSERT_TRUE(player.SendCredentials(HEADER_LOGIN, "ann", "right"));
    ASSERT_TRUE(player.ReceiveFrame(&reply, 900));
    EXPECT_EQ(reply[0], HEADER_ACCEPTED);
    EXPECT_LT(GetTickCountMs() - asked, 1000u);
    ASSERT_TRUE(guesser.ReceiveFrame(&reply, 5000));
    EXPECT_EQ(reply[0], HEADER_REFUSED);
    EXPECT_GE(GetTickCountMs() - asked, 1000u);
    EXPECT_TRUE(server.WaitForConsole("Delayed logins from 1 address after repeated wrong passwords: 127.0.0.1.\n"));
}

#include "AccountFiles.h"
#include "Objects/ObjectCodes.h"
#include "Platform/Clock.h"
#include "ProtocolClient.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <csignal>

#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <utility>

// A session lasts from a login or sign-up to the logout or the end of its connection; what it put into the world
// leaves with it, and its user id is issued again.

namespace
{
// Objects of the world as a pilot without a ship sees them: all of them.
int CountStill(ProtocolClient& watcher, char still_type)
{
    Snapshot world;
    EXPECT_EQ(watcher.Dead(&world), HEADER_DEAD);
    int count = 0;
    for (const auto& object : world.objects)
        count += object->GetType() == OBJECT_STILL && object->GetSubType() == still_type;
    return count;
}

// Asks until the count is what is expected or two seconds have passed; the count last seen.
int CountStillWhenSettled(ProtocolClient& watcher, char still_type, int expected)
{
    int count = CountStill(watcher, still_type);
    for (int tries = 0; tries < 100 && count != expected; tries++)
    {
        SleepMs(20);
        count = CountStill(watcher, still_type);
    }
    return count;
}

// The file as it stands: every save puts a new file in place.
std::pair<ino_t, long long> IdentityOf(const std::string& path)
{
    struct stat status
    {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return {status.st_ino, (long long)status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec};
}

// The selected slot the account's file holds, or -1.
int SavedSlot(const std::string& path)
{
    const std::string file = ReadWholeFile(path);
    const size_t at = file.find("HANGAR SLOT\t: ");
    return at == std::string::npos ? -1 : atoi(file.c_str() + at + 14);
}

// The hangar's slot buttons: an update that changes nothing but the slot.
char ChooseSlot(ProtocolClient& client, unsigned int id, HangarReply* hangar, int slot)
{
    hangar->hangar.SetSelectedSlot(char(slot));
    return client.HangarUpdate(id, hangar->user, hangar->hangar, hangar->items, hangar);
}

// Waits up to five seconds for the file to hold `slot`; the slot it holds then.
int SavedSlotWhenSettled(const std::string& path, int slot)
{
    for (int tries = 0; tries < 250 && SavedSlot(path) != slot; tries++)
        SleepMs(20);
    return SavedSlot(path);
}
}

// A client may send an update every tick: one that changes nothing is never saved, and slot choices are saved at
// most every 3 s. A choice held back is written by the next save, at logout, when the connection ends, and a login
// that takes the session over carries it on.
TEST(Sessions, SlotChoicesAreSavedAtMostEveryThreeSecondsAndNoneIsLost)
{
    ServerProcess server;
    const std::string file = server.AccountFile("ann");
    HangarReply hangar;
    {
        ProtocolClient ann(server.Port());
        unsigned int id = 0;
        ASSERT_EQ(ann.Register("ann", "pw", &id), HEADER_ACCEPTED);
        ASSERT_EQ(ann.Hangar(id, &hangar), HEADER_HANGAR);
        ASSERT_EQ(ann.Buy(id, &hangar, SHIP_CHEETAH), HEADER_HANGAR);
        const auto bought = IdentityOf(file);
        for (int tick = 0; tick < 30; tick++)
        {
            ASSERT_EQ(ann.HangarUpdate(id, hangar.user, hangar.hangar, hangar.items, &hangar), HEADER_HANGAR);
            ASSERT_EQ(ann.Hangar(id, &hangar), HEADER_HANGAR);
        }
        EXPECT_EQ(IdentityOf(file), bought) << "an update that changes nothing was saved";

        // The first choice is saved before its answer; the next ones within 3 s are answered and held back.
        ASSERT_EQ(ChooseSlot(ann, id, &hangar, 1), HEADER_HANGAR);
        EXPECT_EQ(SavedSlot(file), 1);
        const auto first_choice = IdentityOf(file);
        for (int slot : {2, 0, 2})
        {
            ASSERT_EQ(ChooseSlot(ann, id, &hangar, slot), HEADER_HANGAR);
            EXPECT_EQ(hangar.hangar.GetSelectedSlot(), slot) << "the server's records hold the choice";
        }
        EXPECT_EQ(IdentityOf(file), first_choice) << "a slot choice saved within 3 s of the last";

        // A purchase is saved at once, with the choice held back.
        ASSERT_EQ(ann.Buy(id, &hangar, SHIP_CHEETAH), HEADER_HANGAR);
        EXPECT_EQ(SavedSlot(file), 2);
        EXPECT_NE(ReadWholeFile(file).find("SHIP #2\nTYPE\t: 11\n"), std::string::npos);

        // 3 s on, a choice is saved at once again; the one after it is held back until the logout.
        SleepMs(3100);
        ASSERT_EQ(ChooseSlot(ann, id, &hangar, 0), HEADER_HANGAR);
        EXPECT_EQ(SavedSlot(file), 0);
        ASSERT_EQ(ChooseSlot(ann, id, &hangar, 1), HEADER_HANGAR);
        EXPECT_EQ(SavedSlot(file), 0);
        EXPECT_EQ(ann.Logout(id), HEADER_LOGOUT_DONE);
        EXPECT_EQ(SavedSlot(file), 1) << "the logout's answer came before the choice was saved";
    }

    // A connection that ends: the choice held back reaches the disk soon after.
    {
        ProtocolClient ann(server.Port());
        unsigned int id = 0;
        ASSERT_EQ(ann.Login("ann", "pw", &id), HEADER_ACCEPTED);
        ASSERT_EQ(ann.Hangar(id, &hangar), HEADER_HANGAR);
        ASSERT_EQ(ChooseSlot(ann, id, &hangar, 2), HEADER_HANGAR);
        ASSERT_EQ(ChooseSlot(ann, id, &hangar, 0), HEADER_HANGAR);
        EXPECT_EQ(SavedSlot(file), 2);
    }
    EXPECT_EQ(SavedSlotWhenSettled(file, 0), 0);

    // A login that takes over: the new session starts with the choice held back, which its next save writes.
    ProtocolClient first(server.Port()), second(server.Port());
    unsigned int first_id = 0, second_id = 0;
    ASSERT_EQ(first.Login("ann", "pw", &first_id), HEADER_ACCEPTED);
    ASSERT_EQ(first.Hangar(first_id, &hangar), HEADER_HANGAR);
    ASSERT_EQ(ChooseSlot(first, first_id, &hangar, 1), HEADER_HANGAR);
    ASSERT_EQ(ChooseSlot(first, first_id, &hangar, 2), HEADER_HANGAR);
    EXPECT_EQ(SavedSlot(file), 1);
    ASSERT_EQ(second.Login("ann", "pw", &second_id), HEADER_ACCEPTED);
    HangarReply taken_over;
    ASSERT_EQ(second.Hangar(second_id, &taken_over), HEADER_HANGAR);
    EXPECT_EQ(taken_over.hangar.GetSelectedSlot(), 2);
    EXPECT_EQ(second.Logout(second_id), HEADER_LOGOUT_DONE);
    EXPECT_EQ(SavedSlot(file), 2);

    // A stop while a player is online: the choice held back is written before the server exits.
    ProtocolClient last(server.Port());
    unsigned int last_id = 0;
    ASSERT_EQ(last.Login("ann", "pw", &last_id), HEADER_ACCEPTED);
    ASSERT_EQ(last.Hangar(last_id, &hangar), HEADER_HANGAR);
    ASSERT_EQ(ChooseSlot(last, last_id, &hangar, 0), HEADER_HANGAR);
    ASSERT_EQ(ChooseSlot(last, last_id, &hangar, 1), HEADER_HANGAR);
    EXPECT_EQ(SavedSlot(file), 0);
    EXPECT_EQ(server.Kill(SIGTERM), 0);
    EXPECT_EQ(SavedSlot(file), 1);
}

TEST(Sessions, UserIdsAreGivenBackAtLogoutAndWhenAConnectionEnds)
{
    // Room for three players online at once.
    ServerProcess server(true, {"--max-players", "3"});
    ProtocolClient first(server.Port());
    unsigned int first_id = 0;
    ASSERT_EQ(first.Register("ann", "pw", &first_id), HEADER_ACCEPTED);
    for (int cycle = 0; cycle < 20; cycle++)
    {
        SCOPED_TRACE(cycle);
        ProtocolClient client(server.Port());
        unsigned int id = 0;
        ASSERT_EQ(client.Login("ann", "pw", &id), HEADER_ACCEPTED);
        ASSERT_EQ(client.Logout(id), HEADER_LOGOUT_DONE);
    }
    // The server notices a connection's end at its next round: a sign-up right after may wait for that.
    const auto sign_up_when_room = [&server](const std::string& name) {
        char answer = 0;
        for (int tries = 0; tries < 50 && answer != HEADER_ACCEPTED; tries++)
        {
            ProtocolClient client(server.Port());
            answer = client.Register(name, "pw");
            if (answer != HEADER_ACCEPTED)
                SleepMs(20);
        }
        return answer;
    };
    for (int cycle = 0; cycle < 20; cycle++)
    {
        SCOPED_TRACE(cycle);
        // The connection ends without a logout.
        ASSERT_EQ(sign_up_when_room("b" + std::to_string(cycle)), HEADER_ACCEPTED);
    }
    EXPECT_EQ(sign_up_when_room("newcomer"), HEADER_ACCEPTED);

    // Three online at once are all there is room for (the connections above have ended by now).
    SleepMs(300);
    ProtocolClient second(server.Port()), third(server.Port()), fourth(server.Port()), fifth(server.Port());
    EXPECT_EQ(second.Login("ann", "pw"), HEADER_ACCEPTED);
    EXPECT_EQ(third.Login("newcomer", "pw"), HEADER_ACCEPTED);
    EXPECT_EQ(fourth.Register("carl", "pw"), HEADER_ACCEPTED);
    EXPECT_EQ(fifth.Register("dora", "pw"), HEADER_REFUSED);
    EXPECT_TRUE(server.IsRunning());
}

TEST(Sessions, AMissionLeavesOneSetOfItsObjectsHoweverOftenItRestarts)
{
    ServerProcess server;
    // A player who logged out in the middle of the Thornback Lair: the mission is saved as accepted, not begun.
    WriteWholeFile(server.AccountFile("ann"), AccountFileWith("pw", {{"MISSION", "4"}}));
    ProtocolClient watcher(server.Port());
    ASSERT_EQ(watcher.Register("watcher", "pw"), HEADER_ACCEPTED);
    ASSERT_EQ(CountStill(watcher, STILL_LAIR), 0);

    std::unique_ptr<ProtocolClient> ann;
    unsigned int ann_id = 0;
    for (int restart = 0; restart < 30; restart++)
    {
        SCOPED_TRACE(restart);
        // Each login sets the mission up again when she enters the hangar; each logout takes its objects away.
        ann.reset(new ProtocolClient(server.Port()));
        ASSERT_EQ(ann->Login("ann", "pw", &ann_id), HEADER_ACCEPTED);
        HangarReply hangar;
        ASSERT_EQ(ann->Hangar(ann_id, &hangar), HEADER_HANGAR);
        ASSERT_EQ(hangar.user.GetMissionState(), 7) << "Destroy Lair";
        // An update asking for the mission from its start again is refused; it sets up nothing more.
        hangar.user.SetMissionState(0);
        ASSERT_EQ(ann->HangarUpdate(ann_id, hangar.user, hangar.hangar, hangar.items, &hangar), HEADER_HANGAR);
        ASSERT_EQ(ann->Hangar(ann_id, &hangar), HEADER_HANGAR);
        EXPECT_EQ(CountStill(watcher, STILL_LAIR), 1);
        if (restart % 2 == 0)
        {
            ASSERT_EQ(ann->Logout(ann_id), HEADER_LOGOUT_DONE);
        }
    }
    EXPECT_EQ(CountStillWhenSettled(watcher, STILL_LAIR, 1), 1);

    // Her connection drops in the middle of the mission: its objects leave the world with her.
    ann.reset();
    EXPECT_EQ(CountStillWhenSettled(watcher, STILL_LAIR, 0), 0);
    EXPECT_TRUE(server.IsRunning());
}

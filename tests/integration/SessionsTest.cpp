#include "AccountFiles.h"
#include "Objects/ObjectCodes.h"
#include "Platform/Clock.h"
#include "ProtocolClient.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <memory>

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

/*
 * Integration tests that start a server process and sign one player up through the protocol
 * client, then check flight: take-off replies, ordering of pipelined updates, chat cutting and
 * filtering, landing and saving, forged take-off data, thrust and fire, a dock request out of
 * reach, and removal of the ship on logout or a dropped connection. SetUp runs before each test,
 * so every test begins with ann registered, a Cheetah and Flares bought into slot 0 and 3500
 * credits left. Most tests then Spawn with the hangar data from the last Buy reply. TakeOffWatched
 * adds a second connection, without a ship, whose Dead replies show the whole world.
 */
#include "Objects/ObjectCodes.h"
#include "Platform/Clock.h"
#include "ProtocolClient.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A signed-up player with a Cheetah and Flares in slot 0 of the hangar.
class FlightTest : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order of declaration, so ann's connection closes before the
    // server process is torn down.
    ServerProcess server;
    std::unique_ptr<ProtocolClient> ann;
    unsigned int ann_id = 0;
    // Each Buy overwrites this reply in place, so after SetUp it holds the hangar with both
    // purchases, and Spawn is given hangar.hangar.
    HangarReply hangar;

    void SetUp() override
    {
        ann.reset(new ProtocolClient(server.Port()));
        ASSERT_EQ(ann->Register("ann", "secret", &ann_id), HEADER_ACCEPTED);
        ASSERT_EQ(ann->Hangar(ann_id, &hangar), HEADER_HANGAR);
        ASSERT_EQ(ann->Buy(ann_id, &hangar, SHIP_CHEETAH), HEADER_HANGAR);
        ASSERT_EQ(ann->Buy(ann_id, &hangar, WEAPON_FLARE), HEADER_HANGAR);
        // Tests that later check credits compare against this value, left after both purchases.
        ASSERT_EQ(hangar.user.GetCredits(), 3500);
    }

    // Ann takes off, and a second player, logged in without a ship, watches the whole world with her ship in it.
    std::unique_ptr<ProtocolClient> TakeOffWatched()
    {
        Snapshot snapshot;
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions returning void.
        EXPECT_EQ(ann->Spawn(ann_id, hangar.hangar, &snapshot), HEADER_UPDATE);
        std::unique_ptr<ProtocolClient> watcher(new ProtocolClient(server.Port()));
        EXPECT_EQ(watcher->Register("watcher", "secret"), HEADER_ACCEPTED);
        Snapshot world;
        // The watcher has no ship, so its Dead reply is the whole world; finding ann's id proves
        // her ship is in it before a test removes it.
        EXPECT_EQ(watcher->Dead(&world), HEADER_DEAD);
        EXPECT_NE(world.Find(ann_id), nullptr);
        return watcher;
    }

    // Returns the first still object of the given subtype, or null; the pointer lives only as long
    // as the snapshot that owns the object.
    static const Displayable* FindStill(const Snapshot& snapshot, char type)
    {
        for (const auto& object : snapshot.objects)
            if (object->GetType() == OBJECT_STILL && object->GetSubType() == type)
                return object.get();
        return nullptr;
    }
};
}

TEST_F(FlightTest, RequestsInFlightAreAnsweredInOrderEachInItsOwnTick)
{
    Snapshot snapshot;
    ASSERT_EQ(ann->Spawn(ann_id, hangar.hangar, &snapshot), HEADER_UPDATE);
    // A distant client keeps several requests in flight, all carrying the newest tick it knows. Each is answered
    // in its own round, in order, with the world of that round: never up to date, never two in one tick.
    constexpr int IN_FLIGHT = 8;
    UserData thrust;
    // State 4 is thrust, as in the thrust-and-fire test below; with it, the ship's y grows on
    // every tick.
    thrust.SetKeyboardState(4);
    for (int i = 0; i < IN_FLIGHT; i++)
        ann->SendUpdate(ann_id, snapshot.time, "", &thrust);
    unsigned int previous_time = snapshot.time;
    float previous_y = snapshot.Find(ann_id)->GetY();
    for (int i = 0; i < IN_FLIGHT; i++)
    {
        Snapshot reply;
        ASSERT_EQ(ann->AwaitFlightReply(&reply), HEADER_UPDATE) << "reply " << i;
        // Strictly greater: two replies answered in the same tick would carry equal times.
        EXPECT_GT(reply.time, previous_time) << "reply " << i;
        const Displayable* ship = reply.Find(ann_id);
        ASSERT_NE(ship, nullptr);
        // The ship moves on every tick (forward is +y at take-off): each reply holds that tick's world.
        EXPECT_GT(ship->GetY(), previous_y) << "reply " << i;
        previous_time = reply.time;
        previous_y = ship->GetY();
    }
    // One round each (a busy test machine may let a round slip by).
    EXPECT_LE(previous_time - snapshot.time, unsigned(IN_FLIGHT + 2));
    // Once they are all answered, the next request is answered with the next tick.
    Snapshot last;
    // Update sends and waits for its own reply, unlike the SendUpdate and AwaitFlightReply pair
    // above.
    ASSERT_EQ(ann->Update(ann_id, previous_time, "", &last), HEADER_UPDATE);
    EXPECT_GT(last.time, previous_time);
}

TEST_F(FlightTest, TakeOffThenEveryUpdateIsAnsweredWithTheWorldAroundTheShip)
{
    Snapshot snapshot;
    ASSERT_EQ(ann->Spawn(ann_id, hangar.hangar, &snapshot), HEADER_UPDATE);
    // The server's console must log the spawn, checked by waiting for the exact line.
    EXPECT_TRUE(server.WaitForConsole("Spawn request from " + std::to_string(ann_id) + ".\n"));
    EXPECT_FALSE(ann->Reply().HasFailed());
    EXPECT_EQ(snapshot.user_id, ann_id);
    EXPECT_GT(snapshot.time, 0u);
    EXPECT_STREQ(snapshot.user.GetUsername(), "ann");
    EXPECT_EQ(snapshot.user.GetCredits(), 3500);
    EXPECT_EQ(snapshot.chats[0], "-- Welcome to Korvane --");

    const Displayable* ship = snapshot.Find(ann_id);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->GetType(), OBJECT_SPACESHIP);
    EXPECT_EQ(ship->GetOwner(), ann_id);
    EXPECT_EQ(ship->GetSubType(), SHIP_CHEETAH);
    EXPECT_STREQ(ship->GetName(), "ann");
    EXPECT_EQ(ship->GetPriWeaponCount(), 200);
    // Both bases are always in view; the Sylan Mother is over 100000 units away.
    const Displayable* headquarters = FindStill(snapshot, STILL_QUASAR_HQ);
    ASSERT_NE(headquarters, nullptr);
    // The headquarters sits at y = -10000, so the ship, starting 10000 units from its centre, is
    // near the origin.
    EXPECT_EQ(headquarters->GetY(), -10000.0f);
    ASSERT_NE(FindStill(snapshot, STILL_SYLAN_MOTHER), nullptr);
    for (const auto& object : snapshot.objects)
    {
        bool base = object->GetType() == OBJECT_STILL &&
                    (object->GetSubType() == STILL_QUASAR_HQ || object->GetSubType() == STILL_SYLAN_MOTHER);
        if (!base)
        {
            // Squared distance from the origin is compared with 30000 squared, which avoids a
            // square root; every object except the two bases must lie within 30000 units.
            EXPECT_LT(object->GetX() * object->GetX() + object->GetY() * object->GetY() +
                          object->GetZ() * object->GetZ(),
                      30000.0f * 30000.0f);
        }
    }
    // A client that has seen the server's time (or later) is up to date and gets only the header.
    Snapshot later;
    // 0xffffffff is the largest unsigned time, so it is never older than the server's; the reply
    // is the header alone, and AtEnd confirms nothing follows it.
    EXPECT_EQ(ann->Update(ann_id, 0xffffffffu, "", &later), HEADER_UP_TO_DATE);
    EXPECT_TRUE(ann->Reply().AtEnd());

    // The world moves between ticks.
    const unsigned int time = snapshot.time;
    SleepMs(300);
    ASSERT_EQ(ann->Update(ann_id, time, "", &later), HEADER_UPDATE);
    // At least 5 ticks in 300 ms means ticks come no slower than one per 60 ms.
    EXPECT_GE(later.time, time + 5);
    int moved = 0;
    for (const auto& object : later.objects)
    {
        const Displayable* before = snapshot.Find(object->GetID());
        // Only objects present in both snapshots are compared; subtypes up to STILL_SMALL_METEOR
        // count as meteors here, and each one that moved adds 1.
        if (before != nullptr && object->GetType() == OBJECT_STILL && object->GetSubType() <= STILL_SMALL_METEOR)
            moved += before->GetX() != object->GetX() || before->GetY() != object->GetY();
    }
    EXPECT_GT(moved, 0) << "meteors drift";
    // Time 0 is older than any tick, so it always gets a full update.
    ASSERT_EQ(ann->Update(ann_id, 0, "", &later), HEADER_UPDATE) << "an old time always gets a full update";
}

TEST_F(FlightTest, ChatLinesArePostedAndCut)
{
    Snapshot snapshot;
    ASSERT_EQ(ann->Spawn(ann_id, hangar.hangar, &snapshot), HEADER_UPDATE);
    ASSERT_EQ(ann->Update(ann_id, 0, "hello", &snapshot), HEADER_UPDATE);
    // The newest line is at index 4 and older ones move toward 0; with one line posted, the lower
    // slots are empty.
    EXPECT_EQ(snapshot.chats[4], "ann: hello");
    EXPECT_EQ(snapshot.chats[3], "");
    EXPECT_EQ(snapshot.chats[0], "");

    // One line a second: a second line at once is dropped.
    ASSERT_EQ(ann->Update(ann_id, 0, "again", &snapshot), HEADER_UPDATE);
    EXPECT_EQ(snapshot.chats[4], "ann: hello");
    EXPECT_EQ(snapshot.chats[3], "");

    // Waiting 1100 ms clears the one-line-a-second limit, so the long line is posted.
    SleepMs(1100);
    ASSERT_EQ(ann->Update(ann_id, 0, std::string(5000, 'x'), &snapshot), HEADER_UPDATE);
    // The 5000 characters are cut to 94; with the five-character "ann: " prefix the line is 99
    // characters, and "hello" moves up to index 3.
    EXPECT_EQ(snapshot.chats[4], "ann: " + std::string(94, 'x'));
    EXPECT_EQ(snapshot.chats[3], "ann: hello");
    EXPECT_TRUE(server.IsRunning());
}

TEST_F(FlightTest, ChatLinesKeepOnlyWhatAPlayerCanType)
{
    Snapshot snapshot;
    ASSERT_EQ(ann->Spawn(ann_id, hangar.hangar, &snapshot), HEADER_UPDATE);
    const struct
    {
        std::string sent;
        std::string posted; // empty: nothing is posted
    } lines[] = {
        {"gg all (nice)", "ann: gg all (nice)"},
        {"\x1b[2Jcleared\r\nfake: line", "ann: 2Jclearedfake: line"},
        {"\t\x7f\xff\x01", ""},
    };
    // Each case waits out the rate limit and first reads the newest line, so a line dropped
    // entirely can be checked as leaving that line unchanged.
    for (const auto& line : lines)
    {
        SleepMs(1100);
        ASSERT_EQ(ann->Update(ann_id, 0, "", &snapshot), HEADER_UPDATE);
        const std::string before = snapshot.chats[4];
        ASSERT_EQ(ann->Update(ann_id, 0, line.sent, &snapshot), HEADER_UPDATE);
        EXPECT_EQ(snapshot.chats[4], line.posted.empty() ? before : line.posted) << line.sent;
    }
}

TEST_F(FlightTest, LandingPutsTheShipBackIntoItsSlotAndSavesIt)
{
    Snapshot snapshot;
    ASSERT_EQ(ann->Spawn(ann_id, hangar.hangar, &snapshot), HEADER_UPDATE);
    HangarReply landed;
    // Asking for the hangar while in flight lands the ship; the reply shows slot 0 refilled with
    // what flew.
    ASSERT_EQ(ann->Hangar(ann_id, &landed), HEADER_HANGAR);
    EXPECT_EQ(landed.hangar.GetShipType(0), SHIP_CHEETAH);
    EXPECT_EQ(landed.hangar.GetPriWeaponType(0), WEAPON_FLARE);
    EXPECT_EQ(landed.hangar.GetPriWeaponCount(0), 200);
    EXPECT_EQ(landed.hangar.GetShipCells(0), 1.0f);
    std::string saved = ReadWholeFile(server.AccountFile("ann"));
    // Landing writes the account file, which must hold the slot-0 block for the landed ship.
    EXPECT_NE(saved.find("SHIP #0\nTYPE\t: 11\n"), std::string::npos);

    // Without a ship, updates are answered with the whole world and no ship of hers.
    ASSERT_EQ(ann->Update(ann_id, 0, "", &snapshot), HEADER_DEAD);
    EXPECT_EQ(snapshot.Find(ann_id), nullptr);
    // At least 202 still objects means the whole world, not the view around a ship.
    EXPECT_GE(snapshot.Count(OBJECT_STILL), 202);
}

TEST_F(FlightTest, TakingOffFromAnEmptySlotMakesNoShipAndBreaksNothing)
{
    HangarData empty = hangar.hangar;
    // Only one ship was bought, so slot 1 is empty.
    empty.SetSelectedSlot(1);
    Snapshot snapshot;
    ASSERT_EQ(ann->Spawn(ann_id, empty, &snapshot), HEADER_UPDATE);
    EXPECT_EQ(snapshot.Find(ann_id), nullptr);
    EXPECT_GE(snapshot.Count(OBJECT_STILL), 202) << "without a ship she sees everything";
    ASSERT_EQ(ann->Update(ann_id, 0, "", &snapshot), HEADER_DEAD);

    EXPECT_TRUE(server.IsRunning());
}

TEST_F(FlightTest, TakeOffFliesTheStoredShipWhateverTheRequestSays)
{
    // The take-off names slot 0 but claims a Mammoth full of missiles: the stored Cheetah and its Flares fly.
    HangarData forged = hangar.hangar;
    forged.SetShipType(0, SHIP_MAMMOTH);
    forged.SetShipHealth(0, 1e30f);
    forged.SetPriWeaponType(0, WEAPON_HOMING_MISSILE);
    forged.SetPriWeaponCount(0, 1000000);
    Snapshot snapshot;
    // The request picks slot 0, but the ship, weapon, rounds and health all come from the stored
    // hangar.
    ASSERT_EQ(ann->Spawn(ann_id, forged, &snapshot), HEADER_UPDATE);
    const Displayable* ship = snapshot.Find(ann_id);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->GetSubType(), SHIP_CHEETAH);
    EXPECT_EQ(ship->GetPriWeaponType(), WEAPON_FLARE);
    EXPECT_EQ(ship->GetPriWeaponCount(), 200);
    EXPECT_EQ(ship->GetHealth(), 1.0f);
}

TEST_F(FlightTest, DeadPlayersSeeTheWholeWorld)
{
    Snapshot everything;
    // A player who never spawned gets a dead answer to an update.
    ASSERT_EQ(ann->Update(ann_id, 0, "", &everything), HEADER_DEAD) << "a ship that was never spawned";
    Snapshot dead;
    ASSERT_EQ(ann->Dead(&dead), HEADER_DEAD);
    EXPECT_GE(dead.Count(OBJECT_STILL), 202);
    EXPECT_GE(dead.Count(OBJECT_NPC), 40);
    // An update while dead and a Dead request both show the full set of still objects.
    EXPECT_EQ(dead.Count(OBJECT_STILL), everything.Count(OBJECT_STILL));
}

TEST_F(FlightTest, LoggingOutRemovesTheShipFromTheWorld)
{
    auto watcher = TakeOffWatched();
    Snapshot world;
    EXPECT_EQ(ann->Logout(ann_id), HEADER_LOGOUT_DONE);
    ASSERT_EQ(watcher->Dead(&world), HEADER_DEAD);
    EXPECT_EQ(world.Find(ann_id), nullptr);
}

TEST_F(FlightTest, HoldingThrustAndFireSpeedsTheShipUpAndSpendsFlares)
{
    Snapshot snapshot;
    ASSERT_EQ(ann->Spawn(ann_id, hangar.hangar, &snapshot), HEADER_UPDATE);
    UserData controls;
    unsigned int time = snapshot.time;
    float last_speed = 0;
    int last_rounds = 200, flares_seen = 0, updates = 0;
    // Three seconds of requests; the loop below expects more than 20 answered updates.
    const unsigned long long deadline = GetTickCountMs() + 3000;
    while (GetTickCountMs() < deadline)
    {
        // Both controls are set again before every request.
        controls.SetKeyboardState(4); // thrust
        controls.SetMouseState(1);    // primary fire
        char header = ann->Update(ann_id, time, "", &snapshot, &controls);
        ASSERT_TRUE(header == HEADER_UPDATE || header == HEADER_UP_TO_DATE) << int(header);
        // An up-to-date reply has no body, so time stays and the loop asks again.
        if (header != HEADER_UPDATE)
            continue;
        time = snapshot.time;
        const Displayable* ship = snapshot.Find(ann_id);
        ASSERT_NE(ship, nullptr);
        EXPECT_GE(ship->GetSpeed(), last_speed);
        EXPECT_LE(ship->GetPriWeaponCount(), last_rounds);
        last_speed = ship->GetSpeed();
        last_rounds = ship->GetPriWeaponCount();
        // A flare may be counted in several snapshots; only whether any was seen is checked.
        for (const auto& object : snapshot.objects)
            flares_seen += object->GetType() == OBJECT_WEAPON && object->GetOwner() == ann_id &&
                           object->GetSubType() == WEAPON_FLARE;
        updates++;
    }
    EXPECT_GT(updates, 20);
    EXPECT_GT(last_speed, 4000.0f) << "thrust drives the speed above the cruise level";
    EXPECT_LT(last_rounds, 200 - 10) << "a held button fires a Flare pair every 8 ticks";
    // Flares are fired in pairs from 200, so the count stays even.
    EXPECT_EQ(last_rounds % 2, 0);
    EXPECT_GT(flares_seen, 0);
    EXPECT_TRUE(server.IsRunning());
}

TEST_F(FlightTest, DockingFarFromTheHeadquartersLeavesTheShipFlyingAndTheAccountAlone)
{
    // Read before take-off, so the end can show the refused dock left the account file byte for
    // byte as it was.
    const std::string saved = ReadWholeFile(server.AccountFile("ann"));
    Snapshot snapshot;
    ASSERT_EQ(ann->Spawn(ann_id, hangar.hangar, &snapshot), HEADER_UPDATE);
    // The ship starts 10,000 units from the headquarters' centre, nose away from it: thrust takes it out of reach.
    UserData controls;
    controls.SetKeyboardState(4);
    unsigned int time = snapshot.time;
    float y = 0;
    const unsigned long long deadline = GetTickCountMs() + 30000;
    // Fly until y reaches 6000 or 30 seconds pass, whichever comes first.
    while (y < 6000 && GetTickCountMs() < deadline)
    {
        if (ann->Update(ann_id, time, "", &snapshot, &controls) != HEADER_UPDATE)
            continue;
        time = snapshot.time;
        const Displayable* ship = snapshot.Find(ann_id);
        ASSERT_NE(ship, nullptr);
        y = ship->GetY();
    }
    ASSERT_GE(y, 6000.0f) << "the ship never left the headquarters' reach";

    // Out of reach, a hangar request is answered with a flight update rather than a landing.
    EXPECT_EQ(ann->Hangar(ann_id), HEADER_UPDATE) << "answered as in flight";
    EXPECT_NE(ann->Reply().GetUserID(), 0u);
    ASSERT_EQ(ann->Update(ann_id, 0, "", &snapshot), HEADER_UPDATE);
    EXPECT_NE(snapshot.Find(ann_id), nullptr) << "the ship flies on";
    EXPECT_EQ(ReadWholeFile(server.AccountFile("ann")), saved);
}

TEST_F(FlightTest, AConnectionThatEndsInFlightTakesItsShipOutOfTheWorld)
{
    auto watcher = TakeOffWatched();
    Snapshot world;
    // Destroying the client closes its connection with the ship still in flight.
    ann.reset(); // her connection drops
    bool gone = false;
    // Up to 100 polls 20 ms apart, about two seconds, for the server to notice the drop.
    for (int tries = 0; tries < 100 && !gone; tries++)
    {
        SleepMs(20);
        ASSERT_EQ(watcher->Dead(&world), HEADER_DEAD);
        gone = world.Find(ann_id) == nullptr;
    }
    EXPECT_TRUE(gone) << "the ship of a vanished pilot must not fly on for ever";
}

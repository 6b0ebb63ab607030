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
    ServerProcess server;
    std::unique_ptr<ProtocolClient> ann;
    unsigned int ann_id = 0;
    HangarReply hangar;

    void SetUp() override
    {
        ann.reset(new ProtocolClient(server.Port()));
        ASSERT_EQ(ann->Register("ann", "secret", &ann_id), HEADER_ACCEPTED);
        ASSERT_EQ(ann->Hangar(ann_id, &hangar), HEADER_HANGAR);
        hangar.user.SetCredits(3500);
        hangar.hangar.SetShipType(0, SHIP_CHEETAH);
        hangar.hangar.SetPriWeaponType(0, WEAPON_FLARE);
        hangar.hangar.SetPriWeaponCount(0, 200);
        ASSERT_EQ(ann->HangarUpdate(ann_id, hangar.user, hangar.hangar, hangar.items, &hangar), HEADER_HANGAR);
    }

    static const Displayable* FindStill(const Snapshot& snapshot, char type)
    {
        for (const auto& object : snapshot.objects)
            if (object->GetType() == OBJECT_STILL && object->GetSubType() == type)
                return object.get();
        return nullptr;
    }
};
}

TEST_F(FlightTest, TakeOffThenEveryUpdateIsAnsweredWithTheWorldAroundTheShip)
{
    Snapshot snapshot;
    ASSERT_EQ(ann->Spawn(ann_id, hangar.hangar, &snapshot), HEADER_UPDATE);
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
    EXPECT_EQ(headquarters->GetY(), -10000.0f);
    ASSERT_NE(FindStill(snapshot, STILL_SYLAN_MOTHER), nullptr);
    for (const auto& object : snapshot.objects)
    {
        bool base = object->GetType() == OBJECT_STILL &&
                    (object->GetSubType() == STILL_QUASAR_HQ || object->GetSubType() == STILL_SYLAN_MOTHER);
        if (!base)
        {
            EXPECT_LT(object->GetX() * object->GetX() + object->GetY() * object->GetY() +
                          object->GetZ() * object->GetZ(),
                      30000.0f * 30000.0f);
        }
    }
    // A client that has seen the server's time (or later) is up to date and gets only the header.
    Snapshot later;
    EXPECT_EQ(ann->Update(ann_id, 0xffffffffu, "", &later), HEADER_UP_TO_DATE);
    EXPECT_TRUE(ann->Reply().AtEnd());

    // The world moves between ticks.
    const unsigned int time = snapshot.time;
    SleepMs(300);
    ASSERT_EQ(ann->Update(ann_id, time, "", &later), HEADER_UPDATE);
    EXPECT_GE(later.time, time + 5);
    int moved = 0;
    for (const auto& object : later.objects)
    {
        const Displayable* before = snapshot.Find(object->GetID());
        if (before != nullptr && object->GetType() == OBJECT_STILL && object->GetSubType() <= STILL_SMALL_METEOR)
            moved += before->GetX() != object->GetX() || before->GetY() != object->GetY();
    }
    EXPECT_GT(moved, 0) << "meteors drift";
    ASSERT_EQ(ann->Update(ann_id, 0, "", &later), HEADER_UPDATE) << "an old time always gets a full update";
}

TEST_F(FlightTest, ChatLinesArePostedAndCut)
{
    Snapshot snapshot;
    ASSERT_EQ(ann->Spawn(ann_id, hangar.hangar, &snapshot), HEADER_UPDATE);
    ASSERT_EQ(ann->Update(ann_id, 0, "hello", &snapshot), HEADER_UPDATE);
    EXPECT_EQ(snapshot.chats[4], "ann: hello");
    EXPECT_EQ(snapshot.chats[3], "");
    EXPECT_EQ(snapshot.chats[0], "");

    ASSERT_EQ(ann->Update(ann_id, 0, std::string(5000, 'x'), &snapshot), HEADER_UPDATE);
    EXPECT_EQ(snapshot.chats[4], "ann: " + std::string(94, 'x'));
    EXPECT_EQ(snapshot.chats[3], "ann: hello");
    EXPECT_TRUE(server.IsRunning());
}

TEST_F(FlightTest, LandingPutsTheShipBackIntoItsSlotAndSavesIt)
{
    Snapshot snapshot;
    ASSERT_EQ(ann->Spawn(ann_id, hangar.hangar, &snapshot), HEADER_UPDATE);
    HangarReply landed;
    ASSERT_EQ(ann->Hangar(ann_id, &landed), HEADER_HANGAR);
    EXPECT_EQ(landed.hangar.GetShipType(0), SHIP_CHEETAH);
    EXPECT_EQ(landed.hangar.GetPriWeaponType(0), WEAPON_FLARE);
    EXPECT_EQ(landed.hangar.GetPriWeaponCount(0), 200);
    EXPECT_EQ(landed.hangar.GetShipCells(0), 1.0f);
    std::string saved = ReadWholeFile(server.AccountFile("ann"));
    EXPECT_NE(saved.find("SHIP #0\nTYPE\t: 11\n"), std::string::npos);

    // Without a ship, updates are answered with the whole world and no ship of hers.
    ASSERT_EQ(ann->Update(ann_id, 0, "", &snapshot), HEADER_DEAD);
    EXPECT_EQ(snapshot.Find(ann_id), nullptr);
    EXPECT_GE(snapshot.Count(OBJECT_STILL), 202);
}

TEST_F(FlightTest, TakingOffFromAnEmptySlotMakesNoShipAndBreaksNothing)
{
    HangarData empty = hangar.hangar;
    empty.SetSelectedSlot(1);
    Snapshot snapshot;
    ASSERT_EQ(ann->Spawn(ann_id, empty, &snapshot), HEADER_UPDATE);
    EXPECT_EQ(snapshot.Find(ann_id), nullptr);
    EXPECT_GE(snapshot.Count(OBJECT_STILL), 202) << "without a ship she sees everything";
    ASSERT_EQ(ann->Update(ann_id, 0, "", &snapshot), HEADER_DEAD);

    // A slot claiming a ship the game does not know is no ship either.
    HangarData bogus = hangar.hangar;
    bogus.SetShipType(0, 99);
    ASSERT_EQ(ann->Spawn(ann_id, bogus, &snapshot), HEADER_UPDATE);
    EXPECT_EQ(snapshot.Find(ann_id), nullptr);
    EXPECT_TRUE(server.IsRunning());
}

TEST_F(FlightTest, DeadPlayersSeeTheWholeWorld)
{
    Snapshot everything;
    ASSERT_EQ(ann->Update(ann_id, 0, "", &everything), HEADER_DEAD) << "a ship that was never spawned";
    Snapshot dead;
    ASSERT_EQ(ann->Dead(&dead), HEADER_DEAD);
    EXPECT_GE(dead.Count(OBJECT_STILL), 202);
    EXPECT_GE(dead.Count(OBJECT_NPC), 40);
    EXPECT_EQ(dead.Count(OBJECT_STILL), everything.Count(OBJECT_STILL));
}

TEST_F(FlightTest, LoggingOutRemovesTheShipFromTheWorld)
{
    Snapshot snapshot;
    ASSERT_EQ(ann->Spawn(ann_id, hangar.hangar, &snapshot), HEADER_UPDATE);
    ProtocolClient watcher(server.Port());
    Snapshot world;
    ASSERT_EQ(watcher.Dead(&world), HEADER_DEAD);
    EXPECT_NE(world.Find(ann_id), nullptr);
    EXPECT_EQ(ann->Logout(ann_id), HEADER_LOGOUT_DONE);
    ASSERT_EQ(watcher.Dead(&world), HEADER_DEAD);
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
    const unsigned long long deadline = GetTickCountMs() + 3000;
    while (GetTickCountMs() < deadline)
    {
        controls.SetKeyboardState(4); // thrust
        controls.SetMouseState(1);    // primary fire
        char header = ann->Update(ann_id, time, "", &snapshot, &controls);
        ASSERT_TRUE(header == HEADER_UPDATE || header == HEADER_UP_TO_DATE) << int(header);
        if (header != HEADER_UPDATE)
            continue;
        time = snapshot.time;
        const Displayable* ship = snapshot.Find(ann_id);
        ASSERT_NE(ship, nullptr);
        EXPECT_GE(ship->GetSpeed(), last_speed);
        EXPECT_LE(ship->GetPriWeaponCount(), last_rounds);
        last_speed = ship->GetSpeed();
        last_rounds = ship->GetPriWeaponCount();
        for (const auto& object : snapshot.objects)
            flares_seen += object->GetType() == OBJECT_WEAPON && object->GetOwner() == ann_id &&
                           object->GetSubType() == WEAPON_FLARE;
        updates++;
    }
    EXPECT_GT(updates, 20);
    EXPECT_GT(last_speed, 4000.0f) << "thrust drives the speed above the cruise level";
    EXPECT_LT(last_rounds, 200 - 10) << "a held button fires a Flare pair every 8 ticks";
    EXPECT_EQ(last_rounds % 2, 0);
    EXPECT_GT(flares_seen, 0);
    EXPECT_TRUE(server.IsRunning());
}

// The client's reading of a hangar reply: a slot or a code it cannot use makes the reply unreadable, like one
// cut short.
#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/ClientGameData.h"
#include "GameData/HangarData.h"
#include "GameData/UserData.h"
#include "Objects/ObjectCodes.h"

#include "HangarReplyRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
// The user ID the reply is built for; the first test checks that the client stores it as its own.
constexpr unsigned int PILOT = 42;

// A pilot with a Cheetah and a Mammoth, both armed (slot 2 is empty, slot 1 selected), offered mission 3.
struct Reply : HangarReplyRecords
{
    // Both armed slots differ from the empty one, so each case can change one field without making
    // any other part of the reply unknown.
    Reply()
    {
        user.SetUsername(strdup("ann"));
        user.SetPassword(strdup("pwd"));
        user.SetCredits(3500);
        user.SetMissionID(2);
        hangar.SetPriWeaponType(0, WEAPON_FLARE);
        hangar.SetPriWeaponCount(0, 200);
        hangar.SetSecWeaponType(0, WEAPON_HOMING_MISSILE);
        hangar.SetSecWeaponCount(0, 10);
        hangar.SetShipType(1, SHIP_MAMMOTH);
        hangar.SetPriWeaponType(1, WEAPON_LIGHTBEAMS);
        hangar.SetSecWeaponType(1, WEAPON_ANTARES_DRONE);
        hangar.SetSelectedSlot(1);
        available_mission = 3;
    }
};

// Reads the reply after its header, as the client does; whether the decoder took it.
bool ClientReads(Reply& reply, ClientGameData* game)
{
    // The bytes begin with the header, so the header must be read before GetHangarReply reads the
    // body.
    const std::string bytes = reply.Body(PILOT);
    DecodeModule decode;
    decode.StartDecode(bytes.data(), int(bytes.size()));
    EXPECT_EQ(decode.GetHeader(), HEADER_HANGAR);
    decode.GetHangarReply(game);
    // A reply that is read must also be used up exactly: a decoder that read too few or too many
    // fields would fail AtEnd here.
    if (!decode.HasFailed())
    {
        EXPECT_TRUE(decode.AtEnd());
        return true;
    }
    // Refused for good: whatever follows reads as nothing.
    EXPECT_EQ(decode.GetChar(), 0);
    EXPECT_EQ(decode.GetInt(), 0);
    EXPECT_TRUE(decode.HasFailed());
    return false;
}

// One variant of the fixture: a name for the trace, an edit applied to a fresh Reply, and whether
// the client should accept the result.
struct Case
{
    std::string name;
    std::function<void(Reply&)> change;
    bool readable;
};

void ExpectReadable(const std::vector<Case>& cases)
{
    // Each case builds its own Reply and ClientGameData, so no case inherits an earlier case's
    // edit or half-filled records.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Reply reply;
        c.change(reply);
        ClientGameData game;
        EXPECT_EQ(ClientReads(reply, &game), c.readable);
    }
}

Case Slot(int slot, bool readable)
{
    // As a char, 127 and -128 are the extremes a slot byte can hold, so both ends of the range
    // reach the decoder unchanged.
    return {"selected slot " + std::to_string(slot), [slot](Reply& r) { r.hangar.SetSelectedSlot(char(slot)); },
            readable};
}

Case Ship(char type, bool readable)
{
    // Slot 2 is empty in the fixture, so a valid type there only adds a ship.
    return {"ship " + std::to_string(type) + " in the empty slot", [type](Reply& r) { r.hangar.SetShipType(2, type); },
            readable};
}

Case PrimaryWeapon(char type, bool readable)
{
    return {"primary weapon " + std::to_string(type), [type](Reply& r) { r.hangar.SetPriWeaponType(0, type); },
            readable};
}

Case SecondaryWeapon(char type, bool readable)
{
    // Slot 1 is used because the fixture arms it with a secondary weapon; the primary cases use
    // slot 0.
    return {"secondary weapon " + std::to_string(type), [type](Reply& r) { r.hangar.SetSecWeaponType(1, type); },
            readable};
}

Case Goods(char type, bool readable)
{
    // Only the type of entry 19 in the shop list changes; its other fields stay as the records
    // give them.
    return {"goods " + std::to_string(type) + " on sale", [type](Reply& r) { r.items.SetItemType(19, type); },
            readable};
}

Case OfferedMission(int mission, bool readable)
{
    return {"mission " + std::to_string(mission) + " on offer", [mission](Reply& r) { r.available_mission = mission; },
            readable};
}

Case PilotsMission(int mission, bool readable)
{
    return {"the pilot's mission " + std::to_string(mission), [mission](Reply& r) { r.user.SetMissionID(mission); },
            readable};
}
} // namespace

TEST(HangarReply, AReplyOfKnownThingsIsReadIntoTheClientsRecords)
{
    Reply reply;
    ClientGameData game;
    ASSERT_TRUE(ClientReads(reply, &game));
    EXPECT_EQ(game.GetUserID(), PILOT);
    EXPECT_EQ(game.GetAvailableMission(), 3);
    EXPECT_STREQ(game.GetUserData()->GetUsername(), "ann");
    EXPECT_EQ(game.GetUserData()->GetCredits(), 3500);
    EXPECT_EQ(game.GetHangarData()->GetSelectedSlot(), 1);
    EXPECT_EQ(game.GetHangarData()->GetShipType(1), SHIP_MAMMOTH);
    EXPECT_EQ(game.GetHangarData()->GetSecWeaponType(1), WEAPON_ANTARES_DRONE);
    EXPECT_EQ(game.GetHangarData()->GetShipType(2), 0);
    // The fixture never sets the shop list, so this entry shows the list passing through from the
    // base records.
    EXPECT_EQ(game.GetItemDatabase()->GetItemType(14), WEAPON_ANTARES_DRONE);
    EXPECT_EQ(game.GetItemDatabase()->GetItemValue(14), 5000);
}

// The client indexes its three slots with the selected slot.
TEST(HangarReply, TheSelectedSlotIsOneOfTheThree)
{
    // Three valid slots, then values just outside them on both sides and the char extremes.
    ExpectReadable({Slot(0, true), Slot(1, true), Slot(2, true), Slot(-1, false), Slot(3, false), Slot(127, false),
                    Slot(-128, false)});
}

TEST(HangarReply, ASlotHoldsNothingOrAShip)
{
    // Any code other than 0 or one of the three ship types is refused, including weapon and
    // creature codes.
    ExpectReadable({Ship(0, true), Ship(SHIP_CHEETAH, true), Ship(SHIP_BLACKBIRD, true), Ship(SHIP_MAMMOTH, true),
                    Ship(10, false), Ship(14, false), Ship(WEAPON_FLARE, false), Ship(NPC_THORNBACK, false),
                    Ship(-1, false)});
}

// A ship carries the four weapons the shop sells; the creatures' shots are no ship's.
TEST(HangarReply, AMountHoldsNothingOrAShipsWeapon)
{
    std::vector<Case> cases;
    // Both factories take the same arguments, so each runs over the same 12 values: 5 that should
    // be accepted and 7 that should be refused, 24 cases in all.
    for (auto mount : {PrimaryWeapon, SecondaryWeapon})
    {
        for (char weapon : {char(0), WEAPON_FLARE, WEAPON_HOMING_MISSILE, WEAPON_ANTARES_DRONE, WEAPON_LIGHTBEAMS})
            cases.push_back(mount(weapon, true));
        for (char other : {WEAPON_THORNBACK_SHOT, WEAPON_BREEDER_SHOT, WEAPON_KING_SHOT, WEAPON_BREED_SHOT,
                           SHIP_CHEETAH, char(30), char(39)})
            cases.push_back(mount(other, false));
    }
    ExpectReadable(cases);
}

TEST(HangarReply, TheShopSellsShipsAndShipsWeaponsOnly)
{
    // Zero means an empty entry; any other code outside the ship and ship-weapon codes is refused.
    ExpectReadable({Goods(0, true), Goods(SHIP_BLACKBIRD, true), Goods(WEAPON_LIGHTBEAMS, true),
                    Goods(STILL_SMALL_METEOR, false), Goods(WEAPON_KING_SHOT, false), Goods(NPC_DRONE, false),
                    Goods(1, false)});
}

// The mission board draws the offered mission's picture; the hangar names the pilot's mission.
TEST(HangarReply, MissionsAreOnesTheGameHas)
{
    // Both mission fields accept 0 through 4 and refuse 5 and negative values.
    ExpectReadable({OfferedMission(0, true), OfferedMission(1, true), OfferedMission(4, true), OfferedMission(5, false),
                    OfferedMission(-1, false), PilotsMission(0, true), PilotsMission(4, true), PilotsMission(5, false),
                    PilotsMission(-3, false)});
}

TEST(HangarReply, AReplyCutShortIsStillUnreadable)
{
    Reply reply;
    std::string bytes = reply.Body(PILOT);
    // Removing only the last byte leaves every field but the final one whole, so the decoder must
    // notice the shortage at the very end.
    bytes.pop_back();
    DecodeModule decode;
    decode.StartDecode(bytes.data(), int(bytes.size()));
    decode.GetHeader();
    ClientGameData game;
    decode.GetHangarReply(&game);
    EXPECT_TRUE(decode.HasFailed());
}

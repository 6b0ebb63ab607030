/*
 * Test helpers that compare two game records with EXPECT_EQ, field by field, so every differing
 * field is reported and the test carries on past the first mismatch. ExpectSameHangar checks each
 * slot's ship and weapon fields, then the selected slot. ExpectSameProgress checks level,
 * experience, credits, the three stats and the mission fields.
 */
#pragma once

#include "GameData/HangarData.h"
#include "GameData/UserData.h"

#include <gtest/gtest.h>

// Every field of every slot, and the selected slot.
inline void ExpectSameHangar(const HangarData& actual, const HangarData& expected)
{
    for (int slot = 0; slot < HANGAR_SLOTS; slot++)
    {
        // SCOPED_TRACE tags each failure inside the loop with the slot index, so a mismatch in
        // slot 2 shows that it came from slot 2.
        SCOPED_TRACE(slot);
        EXPECT_EQ(actual.GetShipType(slot), expected.GetShipType(slot));
        EXPECT_EQ(actual.GetShipHealth(slot), expected.GetShipHealth(slot));
        EXPECT_EQ(actual.GetShipShield(slot), expected.GetShipShield(slot));
        EXPECT_EQ(actual.GetShipCells(slot), expected.GetShipCells(slot));
        EXPECT_EQ(actual.GetPriWeaponType(slot), expected.GetPriWeaponType(slot));
        EXPECT_EQ(actual.GetPriWeaponCount(slot), expected.GetPriWeaponCount(slot));
        EXPECT_EQ(actual.GetSecWeaponType(slot), expected.GetSecWeaponType(slot));
        EXPECT_EQ(actual.GetSecWeaponCount(slot), expected.GetSecWeaponCount(slot));
    }
    // The selected slot belongs to the whole hangar, so it is compared once, outside the slot
    // loop.
    EXPECT_EQ(actual.GetSelectedSlot(), expected.GetSelectedSlot());
}

// What an account keeps of a player besides his name, password and hangar.
inline void ExpectSameProgress(const UserData& actual, const UserData& expected)
{
    EXPECT_EQ(actual.GetLevel(), expected.GetLevel());
    EXPECT_EQ(actual.GetExperience(), expected.GetExperience());
    EXPECT_EQ(actual.GetCredits(), expected.GetCredits());
    EXPECT_EQ(actual.GetAttack(), expected.GetAttack());
    EXPECT_EQ(actual.GetDefence(), expected.GetDefence());
    EXPECT_EQ(actual.GetSpeed(), expected.GetSpeed());
    // The mission id, state and object are compared along with the stats, so an account that kept
    // its stats but lost its mission progress still fails.
    EXPECT_EQ(actual.GetMissionID(), expected.GetMissionID());
    EXPECT_EQ(actual.GetMissionState(), expected.GetMissionState());
    EXPECT_EQ(actual.GetMissionObject(), expected.GetMissionObject());
}

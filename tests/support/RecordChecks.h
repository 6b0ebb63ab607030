#pragma once

#include "GameData/HangarData.h"

#include <gtest/gtest.h>

// Every field of every slot, and the selected slot.
inline void ExpectSameHangar(const HangarData& actual, const HangarData& expected)
{
    for (int slot = 0; slot < HANGAR_SLOTS; slot++)
    {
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
    EXPECT_EQ(actual.GetSelectedSlot(), expected.GetSelectedSlot());
}

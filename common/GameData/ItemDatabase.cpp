/*
 * Answers the shop's lookups by goods code: the price paid back for a code, the pack sizes of
 * ammunition, the display names, and the eight-line descriptions held in a static table searched
 * by code. None of these change the stock, and only GetItemValue reads the instance's arrays.
 */
#include "GameData/ItemDatabase.h"

#include "Objects/ObjectCodes.h"

int ItemDatabase::GetItemValue(char type) const
{
    for (int i = 0; i < ITEM_SLOTS; i++)
        if (item_type[i] == type)
            return item_value[i] / 2;
    return 0;
}

int ItemDatabase::ItemBuyCount(char type)
{
    switch (type)
    {
    case WEAPON_FLARE: return 200;
    case WEAPON_HOMING_MISSILE: return 10;
    case WEAPON_ANTARES_DRONE: return 10;
    case WEAPON_LIGHTBEAMS: return 300;
    default: return 0;
    }
}

const char* ItemDatabase::GetName(char type)
{
    switch (type)
    {
    case SHIP_CHEETAH: return "Cheetah";
    case SHIP_BLACKBIRD: return "Blackbird";
    case SHIP_MAMMOTH: return "Mammoth";
    case WEAPON_FLARE: return "Flare";
    case WEAPON_HOMING_MISSILE: return "Homing Missile";
    case WEAPON_ANTARES_DRONE: return "Antares Drone";
    case WEAPON_LIGHTBEAMS: return "Lightbeams";
    default: return nullptr;
    }
}

namespace
{
// A description is eight lines: a title, three lines of text, a blank, and three ratings.
struct BuyText
{
    char type;
    const char* lines[8];
};

const BuyText BUY_TEXTS[] = {
    {SHIP_CHEETAH,
     {"Cheetah Ship", "The Cheetah is one of", "the deadliest ships", "if used properly.", "", "Attack : Poor",
      "Defence: Medium", "Speed  : Fast"}},
    {SHIP_BLACKBIRD,
     {"Blackbird Ship", "Blackbird is a fast and ", "destructive ship capable ", "of overthrowing best pilots.", "",
      "Attack : Good", "Defence: Poor", "Speed  : Ultra Fast"}},
    {SHIP_MAMMOTH,
     {"Mammoth Ship", "Mammoth ship takes its name", "from its heavy body armor", "and slow speed.", "",
      "Attack : Excellent", "Defence: Excellent", "Speed  : Slow"}},
    {WEAPON_FLARE,
     {"Flares (200 Pack)", "Flares are the basic weapons", "for a ship. They can be", "mounted on any kind of ship", "",
      "Damage: Low", "Reload: Fast", "Range : Medium"}},
    {WEAPON_HOMING_MISSILE,
     {"Homing Missiles (10 Pack)", "Homing Missiles are guided missiles", "chasing targeted enemies.",
      "Recommended to expert pilots.", "", "Damage: High", "Reload: Medium", "Range : High"}},
    {WEAPON_ANTARES_DRONE,
     {"HT42 Antares Drone (10 Pack)", "The Antares Drone is a worthy", "ally attacking the enemies in", "range.", "",
      "Damage: Low", "Reload: Slow", "Range : High"}},
    {WEAPON_LIGHTBEAMS,
     {"Lightbeams (300 Pack)", "Lightbeams is an improved ", "version of the flares", "with triple shots.", "",
      "Damage: Medium", "Reload: Medium", "Range : Medium"}},
};
}

const char* ItemDatabase::GetBuyText(char type, int line)
{
    // A code outside SHIP_CHEETAH to WEAPON_LIGHTBEAMS or a line outside 0 to 7 gives null; a code
    // inside that range with no table entry gives an empty string.
    if (line < 0 || line > 7 || type < SHIP_CHEETAH || type > WEAPON_LIGHTBEAMS)
        return nullptr;
    for (const BuyText& text : BUY_TEXTS)
        if (text.type == type)
            return text.lines[line];
    return "";
}

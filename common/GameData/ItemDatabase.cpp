#include "GameData/ItemDatabase.h"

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
    case 31: return 200;
    case 33: return 10;
    case 34: return 10;
    case 35: return 300;
    default: return 0;
    }
}

const char* ItemDatabase::GetName(char type)
{
    switch (type)
    {
    case 11: return "Cheetah";
    case 12: return "Blackbird";
    case 13: return "Mammoth";
    case 31: return "Flare";
    case 33: return "Homing Missile";
    case 34: return "Antares Drone";
    case 35: return "Lightbeams";
    default: return nullptr;
    }
}

namespace
{
struct BuyText
{
    char type;
    const char* lines[8];
};

const BuyText BUY_TEXTS[] = {
    {11,
     {"Cheetah Ship", "The Cheetah is one of", "the deadliest ships", "if used properly.", "", "Attack : Poor",
      "Defence: Medium", "Speed  : Fast"}},
    {12,
     {"Blackbird Ship", "Blackbird is a fast and ", "destructive ship capable ", "of overthrowing best pilots.", "",
      "Attack : Good", "Defence: Poor", "Speed  : Ultra Fast"}},
    {13,
     {"Mammoth Ship", "Mammoth ship takes its name", "from its heavy body armor", "and slow speed.", "",
      "Attack : Excellent", "Defence: Excellent", "Speed  : Slow"}},
    {31,
     {"Flares (200 Pack)", "Flares are the basic weapons", "for a ship. They can be", "mounted on any kind of ship", "",
      "Damage: Low", "Reload: Fast", "Range : Medium"}},
    {33,
     {"Homing Missiles (10 Pack)", "Homing Missiles are guided missiles", "chasing targeted enemies.",
      "Recommended to expert pilots.", "", "Damage: High", "Reload: Medium", "Range : High"}},
    {34,
     {"HT42 Antares Drone (10 Pack)", "The Antares Drone is a worthy", "ally attacking the enemies in", "range.", "",
      "Damage: Low", "Reload: Slow", "Range : High"}},
    {35,
     {"Lightbeams (300 Pack)", "Lightbeams is an improved ", "version of the flares", "with triple shots.", "",
      "Damage: Medium", "Reload: Medium", "Range : Medium"}},
};
}

const char* ItemDatabase::GetBuyText(char type, int line)
{
    if (line < 0 || line > 7 || type < 11 || type > 35)
        return nullptr;
    for (const BuyText& text : BUY_TEXTS)
        if (text.type == type)
            return text.lines[line];
    return "";
}

#include "World/World.h"

#include "GameData/ServerGameData.h"

namespace
{
struct ShopEntry
{
    int index;
    char type;
    int price;
    int stock;
};

// The goods on sale when the server starts; every other entry is empty.
const ShopEntry start_up_shop[] = {
    {1, 11, 1000, 20},   // Cheetah
    {2, 12, 15000, 20},  // Blackbird
    {3, 13, 50000, 10},  // Mammoth
    {11, 31, 500, 500},  // Flare
    {12, 35, 2000, 500}, // Lightbeams
    {13, 33, 1500, 500}, // Homing Missile
    {14, 34, 5000, 500}, // Antares Drone
};
}

void World::InitializeWorld()
{
    FillShop();
}

void World::FillShop()
{
    ItemDatabase* items = my_data->GetItemDatabase();
    for (int i = 0; i < ITEM_SLOTS; i++)
    {
        items->SetItemType(i, 0);
        items->SetItemValue(i, 0);
        items->SetItemCount(i, 0);
    }
    for (const ShopEntry& entry : start_up_shop)
    {
        items->SetItemType(entry.index, entry.type);
        items->SetItemValue(entry.index, entry.price);
        items->SetItemCount(entry.index, entry.stock);
    }
}

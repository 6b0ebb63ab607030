#include "GameData/ShopBrowser.h"

#include "GameData/ItemDatabase.h"

void ShopBrowser::Step(const ItemDatabase& items, int step)
{
    // With nothing selected, stepping up starts at index 0 and stepping down at index 19.
    int index = selected < 0 && step < 0 ? ITEM_SLOTS : selected;
    // 21 steps visit every index once and come back round to where the walk started.
    for (int steps = 0; steps < ITEM_SLOTS + 1; steps++)
    {
        index = (index + step + ITEM_SLOTS) % ITEM_SLOTS;
        if (index == selected)
            return;
        if (items.GetItemType(index) != 0)
        {
            selected = index;
            return;
        }
    }
    selected = NOTHING;
}

char ShopBrowser::Type(const ItemDatabase& items) const
{
    return selected < 0 ? 0 : items.GetItemType(selected);
}

int ShopBrowser::Count(const ItemDatabase& items) const
{
    return selected < 0 ? 0 : items.GetItemCount(selected);
}

int ShopBrowser::Value(const ItemDatabase& items) const
{
    return selected < 0 ? 0 : items.GetItemValue(selected);
}

const char* ShopBrowser::BuyText(const ItemDatabase& items, int line) const
{
    if (selected < 0)
        return line == 0 ? "No Item" : "";
    return ItemDatabase::GetBuyText(Type(items), line);
}

float ShopBrowser::Turn()
{
    if (angle < 360)
        angle += 0.5f;
    else
        angle = 0;
    return angle;
}

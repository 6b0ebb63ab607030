/*
 * Refills a shop toward its start-up stock. The constructor records each slot's start-up count,
 * Restock adds one unit per slot for each period that has passed, and TakeBackIntoShop returns
 * sold goods, all capped at those counts.
 */
#include "GameData/ShopRestock.h"

#include <algorithm>

ShopRestock::ShopRestock(const ItemDatabase& start_up, unsigned long long now_ms, unsigned long long restock_period_ms)
    : period_ms(restock_period_ms), next_ms(now_ms + restock_period_ms)
{
    for (int i = 0; i < ITEM_SLOTS; i++)
        start_up_stock[i] = start_up.GetItemCount(i);
}

namespace
{
void AddUpTo(ItemDatabase* shop, int item, int units, int most)
{
    const int count = shop->GetItemCount(item);
    if (units > 0 && count < most)
        shop->SetItemCount(item, count + std::min(units, most - count));
}
} // namespace

void ShopRestock::Restock(ItemDatabase* shop, unsigned long long now_ms)
{
    // Catches up on every missed period: with a 2-minute period, a call 5 minutes after next_ms
    // runs 3 times and leaves next_ms 1 minute ahead.
    for (; now_ms >= next_ms; next_ms += period_ms)
        for (int i = 0; i < ITEM_SLOTS; i++)
            AddUpTo(shop, i, 1, start_up_stock[i]);
}

void TakeBackIntoShop(ItemDatabase* shop, const ItemDatabase& start_up, char goods_type, int units)
{
    if (goods_type == 0)
        return;
    for (int i = 0; i < ITEM_SLOTS; i++)
        if (shop->GetItemType(i) == goods_type)
            return AddUpTo(shop, i, units, start_up.GetItemCount(i));
}

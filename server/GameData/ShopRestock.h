#pragma once

#include "GameData/ItemDatabase.h"

// Ships lost in battle never come back to the shop, so a server that runs for weeks would end with nothing to
// sell: every goods below its start-up stock gains one unit each period.
constexpr unsigned long long RESTOCK_PERIOD_MS = 2 * 60 * 1000;

class ShopRestock
{
public:
    // `start_up` is the shop as the world was made; the first units come one period after `now_ms`.
    ShopRestock(const ItemDatabase& start_up, unsigned long long now_ms,
                unsigned long long restock_period_ms = RESTOCK_PERIOD_MS);
    // Adds the units due by `now_ms` to `shop`, never above the start-up stock.
    void Restock(ItemDatabase* shop, unsigned long long now_ms);

private:
    int start_up_stock[ITEM_SLOTS];
    unsigned long long period_ms;
    unsigned long long next_ms;
};

// A sale brings goods back to the shop: `units` of `goods_type` (ships one by one, rounds as the whole packs they make
// up) return to the first entry selling it, never above its start-up stock. Without that, a couple of fresh accounts
// buying and selling would empty the shop for everybody.
void TakeBackIntoShop(ItemDatabase* shop, const ItemDatabase& start_up, char goods_type, int units);

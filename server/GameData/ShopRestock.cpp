#include "GameData/ShopRestock.h"

ShopRestock::ShopRestock(const ItemDatabase& start_up, unsigned long long now_ms, unsigned long long period_ms)
    : period_ms(period_ms), next_ms(now_ms + period_ms)
{
    for (int i = 0; i < ITEM_SLOTS; i++)
        start_up_stock[i] = start_up.GetItemCount(i);
}

void ShopRestock::Restock(ItemDatabase* shop, unsigned long long now_ms)
{
    for (; now_ms >= next_ms; next_ms += period_ms)
        for (int i = 0; i < ITEM_SLOTS; i++)
            if (shop->GetItemCount(i) < start_up_stock[i])
                shop->SetItemCount(i, shop->GetItemCount(i) + 1);
}

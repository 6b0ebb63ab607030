#include "GameData/ShopRestock.h"
#include "StartUpShop.h"

#include <gtest/gtest.h>

TEST(ShopRestock, EachGoodsBelowItsStartUpStockGainsOneUnitAPeriod)
{
    const ItemDatabase start_up = StartUpShop();
    ShopRestock restock(start_up, 1000, 120000);
    ItemDatabase shop = start_up;
    shop.SetItemCount(1, 17);   // three Cheetahs sold
    shop.SetItemCount(11, 0);   // every Flare pack
    shop.SetItemCount(12, 600); // more than the start-up stock (an operator's edit): never cut back

    restock.Restock(&shop, 120999);
    EXPECT_EQ(shop.GetItemCount(1), 17) << "a period has not passed yet";
    restock.Restock(&shop, 121000);
    EXPECT_EQ(shop.GetItemCount(1), 18);
    EXPECT_EQ(shop.GetItemCount(11), 1);
    EXPECT_EQ(shop.GetItemCount(12), 600);
    EXPECT_EQ(shop.GetItemCount(2), 20) << "a full stock stays as it is";
    EXPECT_EQ(shop.GetItemCount(0), 0) << "an empty place in the shop stays empty";

    // A loop that came late catches up with every period it missed, never beyond the start-up stock.
    restock.Restock(&shop, 1000 + 5 * 120000);
    EXPECT_EQ(shop.GetItemCount(1), 20);
    EXPECT_EQ(shop.GetItemCount(11), 5);
    restock.Restock(&shop, 1000 + 5 * 120000 + 1);
    EXPECT_EQ(shop.GetItemCount(11), 5);
}

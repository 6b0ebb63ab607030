/*
 * Seeds an ItemDatabase with the goods the server starts with, for tests to compare against. Fill
 * writes the type, price and stock of each entry at its index. StartUpShop passes every
 * start_up_shop entry to Fill on a fresh database, leaving the other indexes as a new ItemDatabase
 * has them.
 */
#pragma once

#include "GameData/ItemDatabase.h"

#include <initializer_list>

struct ShopEntry
{
    int index;
    char type;
    int price;
    int stock;
};

// The goods on sale when the server starts; every other entry is empty.
constexpr ShopEntry start_up_shop[] = {
    {1, 11, 1000, 20},   {2, 12, 15000, 20},  {3, 13, 50000, 10},  {11, 31, 500, 500},
    {12, 35, 2000, 500}, {13, 33, 1500, 500}, {14, 34, 5000, 500},
};

inline void Fill(ItemDatabase* items, std::initializer_list<ShopEntry> entries)
{
    for (const ShopEntry& entry : entries)
    {
        items->SetItemType(entry.index, entry.type);
        items->SetItemValue(entry.index, entry.price);
        items->SetItemCount(entry.index, entry.stock);
    }
}

inline ItemDatabase StartUpShop()
{
    ItemDatabase items;
    for (const ShopEntry& entry : start_up_shop)
        Fill(&items, {entry});
    return items;
}

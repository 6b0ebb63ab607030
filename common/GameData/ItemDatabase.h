#pragma once

constexpr int ITEM_SLOTS = 20;

// The shop: 20 goods with a stock shared by all players and a price. What a player looks at in it is his own
// (ShopBrowser).
class ItemDatabase
{
public:
    char GetItemType(int i) const { return item_type[i]; }
    void SetItemType(int i, char type) { item_type[i] = type; }
    int GetItemCount(int i) const { return item_count[i]; }
    void SetItemCount(int i, int count) { item_count[i] = count; }
    int GetItemValue(int i) const { return item_value[i]; }
    void SetItemValue(int i, int value) { item_value[i] = value; }
    // Note the overload: given a goods code (a char), what the shop pays back for it,
    // half the price of the first index holding that code.
    int GetItemValue(char type) const;

    // One of the goods at `index` leaves the stock.
    void TakeOne(int index) { item_count[index]--; }

    // Rounds in one pack of ammunition; 0 for ships and unknown codes.
    static int ItemBuyCount(char type);
    // The goods' name, or null for a code without one.
    static const char* GetName(char type);
    // Line 0..7 of the shop description, or null for no text.
    static const char* GetBuyText(char type, int line);

private:
    char item_type[ITEM_SLOTS] = {};
    int item_count[ITEM_SLOTS] = {};
    int item_value[ITEM_SLOTS] = {};
};

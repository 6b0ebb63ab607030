#pragma once

class ItemDatabase;

// A client's look through the shop: which of its goods the player is shown (an index into the shop's list, or
// none), and how far the shown goods have turned. The shop itself (ItemDatabase) is the record both ends share;
// what a player looks at is his own.
class ShopBrowser
{
public:
    static constexpr int NOTHING = -1;

    int Selected() const { return selected; }
    // An index into the shop's list, or NOTHING.
    void Select(int index) { selected = index; }
    // The next (or previous) goods the shop holds, going round the list; from nothing, the first (or last).
    // NOTHING when the shop is empty.
    void Next(const ItemDatabase& items) { Step(items, 1); }
    void Previous(const ItemDatabase& items) { Step(items, -1); }

    // The shown goods' code, stock and price; 0 when nothing is shown.
    char Type(const ItemDatabase& items) const;
    int Count(const ItemDatabase& items) const;
    int Value(const ItemDatabase& items) const;
    // Line 0..7 of the shown goods' description: "No Item" and empty lines when nothing is shown.
    const char* BuyText(const ItemDatabase& items, int line) const;

    // The shown goods turn half a degree a frame and start again after a whole turn: the angle for this frame.
    float Turn();

private:
    void Step(const ItemDatabase& items, int step);

    int selected = NOTHING;
    float angle = 0; // degrees
};

/*
 * Unit tests for the game-data records: a user's texts, controls and bounded balances, shop
 * browsing and item texts, account name and password rules, and the server's ids, user slots,
 * selection locks, chats and mission chain. Most tests walk a table of cases and name the failing
 * case in the message. Each test builds its own objects, and server data comes from NewGameData on
 * the heap, so no state carries from one test to the next. The one place state is shared on
 * purpose is AvailableMissionFollowsTheChain, which reuses a single user slot. The Chats fixture
 * fills every chat line and names user 3 before each of its tests.
 */
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/AccountRules.h"
#include "GameData/ItemDatabase.h"
#include "GameData/ServerGameData.h"
#include "GameData/ShopBrowser.h"
#include "GameData/UserData.h"
#include "StartUpShop.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// Each caller gets a fresh instance, so the id counters, user slots, chat lines and clock start
// from their initial values in every test.
std::unique_ptr<ServerGameData> NewGameData()
{
    return std::make_unique<ServerGameData>(); // far too big for the stack
}
}

// ---- UserData ----

TEST(UserData, SetUsernameAndPasswordReleaseWhatTheyHeld)
{
    // A string that is not released shows up as a leak in the sanitizer build.
    UserData user;
    // Initialize first, so the name and password start as null and the first SetUsername or
    // SetPassword has nothing earlier to release.
    user.Initialize();
    // The strdup'd strings are handed over to the user. Each later Set is expected to release the
    // string it replaces, so only "second" and "two" remain held.
    user.SetUsername(strdup("first"));
    user.SetUsername(strdup("second"));
    user.SetPassword(strdup("one"));
    user.SetPassword(strdup("two"));
    EXPECT_STREQ(user.GetUsername(), "second");
    EXPECT_STREQ(user.GetPassword(), "two");
}

// Initialize nulls the name and password and zeroes the keyboard, mouse buttons and mouse
// position, while credits, mission state and selected object survive. The test keeps its own
// pointers to the texts so it can check they were left alone.
TEST(UserData, InitializeForgetsTheTextsWithoutReleasingThemAndClearsOnlyTheControls)
{
    UserData user;
    user.Initialize();
    char* name = strdup("ann");
    char* password = strdup("pw");
    user.SetUsername(name);
    user.SetPassword(password);
    user.SetKeyboardState(4);
    user.SetMouseState(3);
    user.SetMouseX(0.5f);
    user.SetMouseY(-0.5f);
    user.SetCredits(777);
    user.SetMissionState(31);
    user.SetSelectedObject(10001);

    // A second Initialize on a user that already holds texts; only the pointers are dropped.
    user.Initialize();
    EXPECT_EQ(user.GetUsername(), nullptr);
    EXPECT_EQ(user.GetPassword(), nullptr);
    EXPECT_EQ(user.GetKeyboardState(), 0);
    EXPECT_EQ(user.GetMouseState(), 0);
    EXPECT_EQ(user.GetMouseX(), 0.0f);
    EXPECT_EQ(user.GetMouseY(), 0.0f);
    // These three values are game progress, not per-frame controls, which is why Initialize leaves
    // them.
    EXPECT_EQ(user.GetCredits(), 777);
    EXPECT_EQ(user.GetMissionState(), 31);
    EXPECT_EQ(user.GetSelectedObject(), 10001u);
    // Still ours: had Initialize released them, this would be a double free.
    EXPECT_STREQ(name, "ann");
    // The test frees the texts itself, because Initialize gave up its pointers without freeing
    // them.
    free(name);
    free(password);
}

// ---- ItemDatabase: browsing ----

struct BrowseCase
{
    // The selected index before the step; -1 means nothing is selected.
    int from;
    // True steps with Next, false with Previous.
    bool next;
    int expected;
};

// Every reward, price and sale goes through these: a balance edited to the top, or a reward on top of it, stops
// at MAX_PROGRESS instead of wrapping round to a debt.
TEST(UserData, CreditsAndExperienceStopAtTheirBounds)
{
    // Each case sets the same balance as both credits and experience, adds a double amount to
    // both, and expects the same clamped result. For example, MAX_PROGRESS - 1 plus 2000 stops at
    // MAX_PROGRESS, 100 - 500 stops at 0, and NaN gives 0. A balance already above the bound comes
    // back to MAX_PROGRESS even when the amount is negative.
    const struct
    {
        int balance;
        double amount;
        int after;
    } cases[] = {
        {1234, 10000, 11234},
        {MAX_PROGRESS - 1, 2000, MAX_PROGRESS},
        {MAX_PROGRESS, 50000, MAX_PROGRESS},
        {INT_MAX, 1, MAX_PROGRESS}, // a balance no file or reward gives is brought back within bounds
        {INT_MAX, -1000, MAX_PROGRESS},
        {100, -500, 0},
        {100, -100, 0},
        {5, 1e300, MAX_PROGRESS},
        {5, NAN, 0},
        {INT_MIN, 10, 0},
    };
    // A fresh user for each case keeps one clamp from affecting the next.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.balance) + " + " + std::to_string(c.amount));
        UserData user;
        user.SetCredits(c.balance);
        user.SetExperience(c.balance);
        // The amount is a double, so 1e300 and NaN reach the add without first being converted to
        // int.
        user.AddCredits(c.amount);
        user.AddExperience(c.amount);
        EXPECT_EQ(user.GetCredits(), c.after);
        EXPECT_EQ(user.GetExperience(), c.after);
    }
}

TEST(ShopBrowser, BrowsingTheStartUpShop)
{
    // Every from and expected value here is one of 1, 2, 3, 11, 12, 13 or 14. Next moves to the
    // next such index and wraps past the end, so Next from 14 gives 1. Previous wraps the other
    // way, so Previous from 1 gives 14. From an empty slot or from -1 the search starts there:
    // Next from 7 gives 11, Previous from 7 gives 3, Next from -1 gives the first index and
    // Previous from -1 gives the last.
    const BrowseCase cases[] = {
        {3, true, 11},   {14, true, 1},  {-1, true, 1},  {1, true, 2},    {11, true, 12},
        {-1, false, 14}, {1, false, 14}, {11, false, 3}, {14, false, 13}, {3, false, 2},
        {0, true, 1},    {19, true, 1},  {0, false, 14}, {7, false, 3},   {7, true, 11},
    };
    for (const BrowseCase& c : cases)
    {
        // A new shop and browser per case, so every step starts from the table as StartUpShop
        // fills it.
        ItemDatabase items = StartUpShop();
        ShopBrowser browser;
        browser.Select(c.from);
        if (c.next)
            browser.Next(items);
        else
            browser.Previous(items);
        EXPECT_EQ(browser.Selected(), c.expected) << (c.next ? "NextItem" : "PreviousItem") << " from " << c.from;
    }
}

// With no goods at all, both directions leave the selection at -1.
TEST(ShopBrowser, BrowsingAnEmptyShopSelectsNothing)
{
    ItemDatabase items;
    ShopBrowser browser;
    browser.Select(-1);
    browser.Next(items);
    EXPECT_EQ(browser.Selected(), -1);
    browser.Previous(items);
    EXPECT_EQ(browser.Selected(), -1);
}

// With one item, a full wrap always finds that same item. Next or Previous from the item itself
// therefore returns it, and so does a step from any empty slot.
TEST(ShopBrowser, BrowsingASingleItemFindsItAndStaysOnIt)
{
    // Goods at either end of the table must be reached from "nothing selected" in both directions.
    for (int position : {0, 7, 19})
    {
        ItemDatabase items;
        ShopBrowser browser;
        // Each Fill entry reads as index, goods code, price, then a count. Only the position
        // varies here.
        Fill(&items, {{position, 33, 1500, 3}});
        for (int from : {-1, 0, 3, 7, 19})
        {
            browser.Select(from);
            browser.Next(items);
            EXPECT_EQ(browser.Selected(), position) << "NextItem from " << from << " to " << position;
            browser.Select(from);
            browser.Previous(items);
            EXPECT_EQ(browser.Selected(), position) << "PreviousItem from " << from << " to " << position;
        }
    }
}

// Items sit at 0, 5 and 19. From -1, Next finds 0 and Previous finds 19. From there, Previous goes
// to 5, Next goes back to 19, and Next from 19 wraps to 0.
TEST(ShopBrowser, BrowsingFromNothingStartsAtTheEndOfTheTable)
{
    ItemDatabase items;
    ShopBrowser browser;
    Fill(&items, {{0, 11, 1000, 1}, {5, 31, 500, 1}, {19, 35, 2000, 1}});
    browser.Select(-1);
    browser.Next(items);
    EXPECT_EQ(browser.Selected(), 0);
    browser.Select(-1);
    browser.Previous(items);
    EXPECT_EQ(browser.Selected(), 19);
    browser.Previous(items);
    EXPECT_EQ(browser.Selected(), 5);
    browser.Next(items);
    EXPECT_EQ(browser.Selected(), 19);
    browser.Next(items);
    EXPECT_EQ(browser.Selected(), 0);
}

// With nothing selected, type, count and value all read 0. Index 3 holds code 13 with 10 in stock
// at 50000.
TEST(ShopBrowser, TheShownGoods)
{
    ItemDatabase items = StartUpShop();
    ShopBrowser browser;
    browser.Select(-1);
    EXPECT_EQ(browser.Type(items), 0);
    EXPECT_EQ(browser.Count(items), 0);
    EXPECT_EQ(browser.Value(items), 0);

    browser.Select(3);
    EXPECT_EQ(browser.Type(items), 13);
    EXPECT_EQ(browser.Count(items), 10);
    EXPECT_EQ(browser.Value(items), 50000);
    // TakeOne lowers the count at index 3 alone; index 2 keeps its 20. The browser reads the new
    // count straight from the database.
    items.TakeOne(3);
    EXPECT_EQ(browser.Count(items), 9);
    EXPECT_EQ(items.GetItemCount(3), 9);
    EXPECT_EQ(items.GetItemCount(2), 20);
}

TEST(ShopBrowser, BuyTextOfTheShownGoods)
{
    ItemDatabase items = StartUpShop();
    ShopBrowser browser;
    browser.Select(-1);
    EXPECT_STREQ(browser.BuyText(items, 0), "No Item");
    for (int line = 1; line <= 7; line++)
        EXPECT_STREQ(browser.BuyText(items, line), "") << line;

    // Index 12 holds code 35, so BuyText gives the same lines as ItemDatabase::GetBuyText for that
    // code.
    browser.Select(12);
    EXPECT_STREQ(browser.BuyText(items, 0), "Lightbeams (300 Pack)");
    EXPECT_STREQ(browser.BuyText(items, 7), "Range : Medium");
}

// The shop turns the goods it shows half a degree a frame, whatever is shown, and starts again after a whole turn.
TEST(ShopBrowser, TheGoodsTurnHalfADegreeAFrameAndStartAgainAfterAFullTurn)
{
    // Turn adds 0.5 before it returns, so call 1 gives 0.5 and call 720 gives 360. Call 721 gives
    // 0, not 360.5, and the cycle repeats every 721 calls, so call 1441 is 360 again. Exact float
    // comparison works because every multiple of 0.5 up to 360 is exact in float.
    const struct
    {
        int frame; // counted from the shop's first
        float angle;
    } cases[] = {{1, 0.5f}, {2, 1}, {200, 100}, {720, 360}, {721, 0}, {722, 0.5f}, {1441, 360}, {1442, 0}};
    for (const auto& c : cases)
    {
        ShopBrowser browser;
        float angle = -1;
        for (int frame = 1; frame <= c.frame; frame++)
            angle = browser.Turn();
        EXPECT_EQ(angle, c.angle) << "frame " << c.frame;
    }
}

// ---- ItemDatabase: prices ----

TEST(ItemDatabase, SellingPriceIsHalfThePriceOfTheFirstIndexWithThatCode)
{
    ItemDatabase items = StartUpShop();
    // The char cast chooses the goods-code overload; a plain int would choose the index overload.
    EXPECT_EQ(items.GetItemValue(char(13)), 25000); // a Mammoth bought for 50000
    EXPECT_EQ(items.GetItemValue(char(11)), 500);
    EXPECT_EQ(items.GetItemValue(char(34)), 2500);
    EXPECT_EQ(items.GetItemValue(char(32)), 0); // not in the shop
    EXPECT_EQ(items.GetItemValue(char(95)), 0);

    // The other overload takes an index: index 13 holds the Homing Missile at 1500.
    EXPECT_EQ(items.GetItemValue(13), 1500);

    // Index 5 comes before index 13, so it is now the first index with code 33. Its price, 1001,
    // halved by integer division gives 500.
    Fill(&items, {{5, 33, 1001, 1}}); // an earlier index with the same code, odd price
    EXPECT_EQ(items.GetItemValue(char(33)), 500);
}

// ---- ItemDatabase: names and texts ----

TEST(ItemDatabase, NamesAndPackSizes)
{
    // Ships 11 to 13 have pack size 0. The weapons 31, 33, 34 and 35 each have their own pack
    // size.
    struct Goods
    {
        char type;
        const char* name;
        int pack;
    };
    const Goods goods[] = {
        {11, "Cheetah", 0},         {12, "Blackbird", 0},      {13, "Mammoth", 0},      {31, "Flare", 200},
        {33, "Homing Missile", 10}, {34, "Antares Drone", 10}, {35, "Lightbeams", 300},
    };
    for (const Goods& g : goods)
    {
        ASSERT_NE(ItemDatabase::GetName(g.type), nullptr) << int(g.type);
        EXPECT_STREQ(ItemDatabase::GetName(g.type), g.name);
        EXPECT_EQ(ItemDatabase::ItemBuyCount(g.type), g.pack) << int(g.type);
    }
    // Codes next to valid ones (10, 14, 32, 36), far away (51, 91) and negative (-11) all give a
    // null name and pack size 0.
    for (char type : {char(0), char(10), char(14), char(32), char(36), char(51), char(91), char(-11)})
    {
        EXPECT_EQ(ItemDatabase::GetName(type), nullptr) << int(type);
        EXPECT_EQ(ItemDatabase::ItemBuyCount(type), 0) << int(type);
    }
}

TEST(ItemDatabase, ShopDescriptions)
{
    struct Description
    {
        char type;
        // Eight lines per description: a title, three lines of text, a blank line, then three
        // rating lines.
        const char* lines[8];
    };
    // Trailing blanks are part of the texts.
    const Description descriptions[] = {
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
         {"Flares (200 Pack)", "Flares are the basic weapons", "for a ship. They can be", "mounted on any kind of ship",
          "", "Damage: Low", "Reload: Fast", "Range : Medium"}},
        {33,
         {"Homing Missiles (10 Pack)", "Homing Missiles are guided missiles", "chasing targeted enemies.",
          "Recommended to expert pilots.", "", "Damage: High", "Reload: Medium", "Range : High"}},
        {34,
         {"HT42 Antares Drone (10 Pack)", "The Antares Drone is a worthy", "ally attacking the enemies in", "range.",
          "", "Damage: Low", "Reload: Slow", "Range : High"}},
        {35,
         {"Lightbeams (300 Pack)", "Lightbeams is an improved ", "version of the flares", "with triple shots.", "",
          "Damage: Medium", "Reload: Medium", "Range : Medium"}},
    };
    // The ASSERT stops the case before EXPECT_STREQ can be given a null.
    for (const Description& d : descriptions)
        for (int line = 0; line < 8; line++)
        {
            const char* text = ItemDatabase::GetBuyText(d.type, line);
            ASSERT_NE(text, nullptr) << int(d.type) << " line " << line;
            EXPECT_STREQ(text, d.lines[line]) << int(d.type) << " line " << line;
        }
}

TEST(ItemDatabase, ShopDescriptionsOutsideTheTable)
{
    // Past line 7, or outside the goods codes 11..35: no text at all.
    EXPECT_EQ(ItemDatabase::GetBuyText(11, 8), nullptr);
    EXPECT_EQ(ItemDatabase::GetBuyText(35, 100), nullptr);
    EXPECT_EQ(ItemDatabase::GetBuyText(11, -1), nullptr);
    // char(-1) checks that a negative code is treated as outside the range.
    for (char type : {char(0), char(10), char(36), char(91), char(-1)})
        EXPECT_EQ(ItemDatabase::GetBuyText(type, 0), nullptr) << int(type);
    // Inside that range but without a description: empty lines.
    for (char type : {char(14), char(20), char(30), char(32)})
        for (int line = 0; line < 8; line++)
        {
            const char* text = ItemDatabase::GetBuyText(type, line);
            ASSERT_NE(text, nullptr) << int(type) << " line " << line;
            EXPECT_STREQ(text, "") << int(type) << " line " << line;
        }
}

// ---- account names and passwords ----

TEST(AccountRules, NamesAndPasswords)
{
    struct TextCase
    {
        // The same text is checked as an account name and as a password.
        const char* text;
        bool valid_name;
        bool valid_password;
    };
    // Names may be 1 to 14 characters and passwords 1 to 9, taken from letters, digits and the
    // punctuation "!()-.:<>?_". For example, "1234567890" is a valid name but too long for a
    // password. Slashes, backslashes, spaces, tabs, newlines, '*', '%', '"', bytes above ASCII and
    // a leading '#' are refused. A leading '.' is allowed.
    const TextCase cases[] = {
        {"ann", true, true},
        {"a", true, true},
        {"Pilot_7", true, true},
        {"!()-.:<>?_", true, false}, // every punctuation mark of the edit box; 10 is too long for a password
        {"!()-.:<>?", true, true},
        {"123456789", true, true},         // 9: the longest password
        {"1234567890", true, false},       // 10
        {"abcdefghijklmn", true, false},   // 14: the longest name
        {"abcdefghijklmno", false, false}, // 15
        {"", false, false},
        {"/", false, false},
        {"../x", false, false},
        {"a/b", false, false},
        {"a\\b", false, false},
        {"a b", false, false},
        {" ann", false, false},
        {"a\tb", false, false},
        {"a\nb", false, false},
        {"a*b", false, false},
        {"a%sb", false, false},
        {"a\"b", false, false},
        {"#saving-x", false, false}, // an account name never starts like a save's temporary file
        {".saving-x", true, true},
        {"caf\xc3\xa9", false, false},
    };
    for (const TextCase& c : cases)
    {
        EXPECT_EQ(IsValidUsername(c.text), c.valid_name) << '"' << c.text << '"';
        EXPECT_EQ(IsValidPassword(c.text), c.valid_password) << '"' << c.text << '"';
    }
    // A null pointer is refused by both checks.
    EXPECT_FALSE(IsValidUsername(nullptr));
    EXPECT_FALSE(IsValidPassword(nullptr));
    // The terminating zero is not something the edit box may hold.
    EXPECT_FALSE(IsEditBoxCharacter('\0'));
}

// ---- ServerGameData ----

TEST(ServerGameData, IdCountersStartAt10000And1)
{
    // Object ids start at 10000 and user ids at 1. The two counters run independently, so
    // interleaving the calls leaves each sequence unbroken.
    auto data = NewGameData();
    EXPECT_EQ(data->GetNextID(), 10000u);
    EXPECT_EQ(data->GetNextID(), 10001u);
    EXPECT_EQ(data->GetNextUserID(), 1u);
    EXPECT_EQ(data->GetNextUserID(), 2u);
    EXPECT_EQ(data->GetNextID(), 10002u);
    EXPECT_EQ(data->GetTime(), 0u);
}

TEST(ServerGameData, EveryUserSlotStartsWithoutNameOrControls)
{
    auto data = NewGameData();
    // Slot 0 and the last slot, USER_SLOTS - 1, are both valid to read, even though user ids are
    // issued from 1.
    for (unsigned int id : {0u, 1u, 5000u, USER_SLOTS - 1})
    {
        const UserData* user = data->GetUserData(id);
        EXPECT_EQ(user->GetUsername(), nullptr) << id;
        EXPECT_EQ(user->GetPassword(), nullptr) << id;
        EXPECT_EQ(user->GetKeyboardState(), 0) << id;
        EXPECT_EQ(user->GetMouseState(), 0) << id;
    }
}

// Ids 1 to USER_SLOTS - 1 are issued in order, and after that there is no free slot.
TEST(ServerGameData, UserSlotsRunOutAfter9999OnlineAndComeBackWhenFreed)
{
    auto data = NewGameData();
    for (unsigned int id = 1; id < USER_SLOTS; id++)
    {
        ASSERT_TRUE(data->HasFreeUserSlot()) << id;
        ASSERT_EQ(data->GetNextUserID(), id);
    }
    EXPECT_FALSE(data->HasFreeUserSlot());

    // Given back, the lowest freed id is issued first.
    data->FreeUserID(7000);
    // 42 is freed after 7000, yet it comes back first: freed ids are handed out lowest first.
    data->FreeUserID(42);
    ASSERT_TRUE(data->HasFreeUserSlot());
    EXPECT_EQ(data->GetNextUserID(), 42u);
    EXPECT_EQ(data->GetNextUserID(), 7000u);
    EXPECT_FALSE(data->HasFreeUserSlot());
}

TEST(ServerGameData, FreeingAnIdNotOnlineChangesNothing)
{
    auto data = NewGameData();
    // The cap of two online users means the third GetNextUserID must find no slot.
    data->SetMaxUsersOnline(2);
    EXPECT_EQ(data->GetNextUserID(), 1u);
    data->FreeUserID(1);
    // None of these is online. That includes 1, which was already freed, 2, which was never
    // issued, and 123456, which is beyond the slots. Had any of them been freed again, 1 or 2
    // would be handed out twice, or a third slot would appear.
    for (unsigned int never_issued_or_free : {0u, 1u, 2u, 9999u, 123456u})
        data->FreeUserID(never_issued_or_free);
    EXPECT_EQ(data->GetNextUserID(), 1u);
    EXPECT_EQ(data->GetNextUserID(), 2u);
    EXPECT_FALSE(data->HasFreeUserSlot()) << "two online is all that is allowed";
}

TEST(ServerGameData, AFreedIdForgetsTheTargetItsPlayerHeld)
{
    auto data = NewGameData();
    const unsigned int id = data->GetNextUserID();
    // A second note of the same target 30 ticks after the first gives this id a lock.
    data->NoteSelection(id, 12345);
    for (int tick = 0; tick < 30; tick++)
        data->IncrementTime();
    data->NoteSelection(id, 12345);
    ASSERT_TRUE(data->HoldsLock(id));
    data->FreeUserID(id);
    ASSERT_EQ(data->GetNextUserID(), id);
    EXPECT_FALSE(data->HoldsLock(id)) << "the next player on this id starts without a lock";
    // A single note on the reissued id does not bring the lock back, so the earlier selection time
    // was dropped when the id was freed.
    data->NoteSelection(id, 12345);
    EXPECT_FALSE(data->HoldsLock(id));
}

// UserUpToDate(t) is true when t is at least the server time: at time 57, 57 and 58 pass while 56
// and 0 do not.
TEST(ServerGameData, UserUpToDate)
{
    auto data = NewGameData();
    EXPECT_TRUE(data->UserUpToDate(0));
    for (int tick = 0; tick < 57; tick++)
        data->IncrementTime();
    ASSERT_EQ(data->GetTime(), 57u);
    EXPECT_TRUE(data->UserUpToDate(57));  // nothing has happened since
    EXPECT_FALSE(data->UserUpToDate(56)); // one tick behind
    EXPECT_FALSE(data->UserUpToDate(0));
    EXPECT_TRUE(data->UserUpToDate(58));
}

class Chats : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int line = 0; line < CHAT_LINES; line++)
            strcpy(data->GetChat(line), ("line " + std::to_string(line)).c_str());
        data->GetUserData(3)->SetUsername(strdup("ann"));
    }

    // The text goes into the incoming buffer and is then handled for the given user. The ASSERT
    // keeps the text and its terminator within CHAT_LENGTH, and a failure returns only from Post.
    void Post(unsigned int user_id, const std::string& text)
    {
        ASSERT_LT(text.size(), size_t(CHAT_LENGTH));
        strcpy(data->GetTempChat(), text.c_str());
        data->HandleChats(user_id);
    }

    std::unique_ptr<ServerGameData> data = NewGameData();
};

TEST_F(Chats, EmptyIncomingChatChangesNothing)
{
    Post(3, "");
    for (int line = 0; line < CHAT_LINES; line++)
        EXPECT_EQ(std::string(data->GetChat(line)), "line " + std::to_string(line));
}

TEST_F(Chats, NewLineGoesLastAndTheOthersMoveUp)
{
    Post(3, "hi");
    EXPECT_STREQ(data->GetChat(4), "ann: hi");
    for (int line = 0; line < 4; line++)
        EXPECT_EQ(std::string(data->GetChat(line)), "line " + std::to_string(line + 1));
    EXPECT_STREQ(data->GetTempChat(), "");

    // Posted once only: the incoming text is used up.
    data->HandleChats(3);
    EXPECT_STREQ(data->GetChat(4), "ann: hi");
    EXPECT_STREQ(data->GetChat(0), "line 1");

    Post(3, "again");
    EXPECT_STREQ(data->GetChat(3), "ann: hi");
    EXPECT_STREQ(data->GetChat(4), "ann: again");
    EXPECT_STREQ(data->GetChat(0), "line 2");
}

TEST_F(Chats, LongNameAndTextAreCutTo99Characters)
{
    // A 14-character name plus ": " plus 99 x's is 115 characters. The line keeps CHAT_LENGTH - 1
    // of them, which is 99, so only 83 x's survive after the 16-character prefix.
    data->GetUserData(4)->SetUsername(strdup("abcdefghijklmn"));
    const std::string text(99, 'x');
    Post(4, text);
    const std::string expected = ("abcdefghijklmn: " + text).substr(0, CHAT_LENGTH - 1);
    EXPECT_EQ(std::string(data->GetChat(4)), expected);
    EXPECT_EQ(strlen(data->GetChat(4)), 99u);
    EXPECT_STREQ(data->GetChat(3), "line 4");
    EXPECT_STREQ(data->GetTempChat(), "");
}

TEST(ServerGameData, AvailableMissionFollowsTheChain)
{
    struct MissionCase
    {
        int mission_id;
        char mission_state;
        int offered;
    };
    // A player on mission 0 is offered mission 1 whatever the state. State 3 marks a finished
    // mission, which leads 1 to 3, 3 to 2 and 2 to 4. Mission 4 finished, or an unknown id, offers
    // 0, and so does any other state while a mission is running.
    const MissionCase cases[] = {
        {0, 0, 1}, {0, 3, 1}, {0, 5, 1},  {0, 51, 1}, // a new player is offered the first mission whatever his state
        {1, 0, 0}, {1, 1, 0}, {1, 4, 0},  {1, 5, 0},  {3, 40, 0}, {2, 31, 0}, {4, 7, 0}, {4, 6, 0}, // running
        {1, 3, 3}, {3, 3, 2}, {2, 3, 4},                                                            // finished: next
        {4, 3, 0}, {5, 3, 0}, {-1, 3, 0},                                                           // nothing more
    };
    // One server and user slot 9 serve every case. Each case sets both mission id and state, so
    // nothing carries over.
    auto data = NewGameData();
    for (const MissionCase& c : cases)
    {
        UserData* user = data->GetUserData(9);
        user->SetMissionID(c.mission_id);
        user->SetMissionState(c.mission_state);
        EXPECT_EQ(data->GetAvailableMission(9), c.offered)
            << "mission " << c.mission_id << " state " << int(c.mission_state);
    }
}

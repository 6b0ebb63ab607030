/*
 * Exercises ClientGameData, the client's store for the current snapshot of objects, the player's
 * own ship, user data and the chat line being typed. Objects go in as heap Displayable pointers
 * through PutObject and PutMyShip. They are read back by SelectFirstObject and then GetNextObject
 * until it returns null. EraseAllData is checked to drop the snapshot, so a later one starts from
 * an empty list. The chat tests feed keys one at a time through EnterCharToChat and read the line
 * back through GetTempChat, and through ChatLine after SendChat.
 */
#include "GameData/ClientGameData.h"
#include "Objects/Displayable.h"
#include "Objects/ObjectCodes.h"
#include "PlacedRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Owner id for the player's own ship, distinct from the 0 and 3 used for the other ships.
constexpr unsigned int PLAYER = 7;
// Character code that EnterCharToChat is expected to treat as deleting the last typed character.
constexpr char BACKSPACE = 8;

// A snapshot object on the heap with a pilot's name, so a forgotten release shows in the leak check of the
// sanitizer build.
Displayable* Ship(unsigned int owner, unsigned int id)
{
    ObjectRecord ship = PlacedRecord(OBJECT_SPACESHIP, SHIP_CHEETAH, owner, id);
    ship.pilot = "pilot";
    ship.health = 1, ship.shield = 1;
    return new Displayable(ship);
}

// Restarts the store's cursor at the head on each call, so the ids come back in list order and the
// walk stops at the first null.
std::vector<unsigned int> ListedIds(ClientGameData& data)
{
    std::vector<unsigned int> ids;
    data.SelectFirstObject();
    while (Object* object = data.GetNextObject())
        ids.push_back(object->GetID());
    return ids;
}

void Type(ClientGameData& data, const std::string& keys)
{
    for (char key : keys)
        data.EnterCharToChat(key);
}
} // namespace

TEST(ClientGameData, AFreshStoreHoldsNothing)
{
    ClientGameData data;
    EXPECT_EQ(data.MyShip(), nullptr);
    EXPECT_TRUE(ListedIds(data).empty());
    EXPECT_EQ(data.GetUserData()->GetUsername(), nullptr);
    EXPECT_EQ(data.GetUserData()->GetKeyboardState(), 0);
    EXPECT_FALSE(data.GetHangarFlag());
    EXPECT_FALSE(data.FreeLook());
    EXPECT_EQ(data.GetAvailableMission(), 0);
    EXPECT_STREQ(data.ChatLine(), "");
    EXPECT_STREQ(data.GetTempChat(), "");
    for (int i = 0; i < CHAT_LINES; i++)
        EXPECT_STREQ(data.GetChat(i), "") << "line " << i;
}

TEST(ClientGameData, ObjectsComeBackInTheOrderTheyArrivedAndTheOwnShipApart)
{
    ClientGameData data;
    data.PutObject(Ship(0, 11));
    Displayable* mine = Ship(PLAYER, 12);
    data.PutMyShip(mine);
    data.PutObject(Ship(3, 13));
    data.PutObject(Ship(0, 14));

    EXPECT_EQ(data.MyShip(), mine);
    EXPECT_EQ(ListedIds(data), (std::vector<unsigned int>{11, 13, 14}));
    // A second walk starts from the head again, and the end stays the end.
    EXPECT_EQ(ListedIds(data), (std::vector<unsigned int>{11, 13, 14}));
    EXPECT_EQ(data.GetNextObject(), nullptr);
}

TEST(ClientGameData, EraseAllDataDestroysTheSnapshotAndANewOneStartsClean)
{
    ClientGameData data;
    data.PutObject(Ship(0, 21));
    data.PutObject(Ship(0, 22));
    data.PutMyShip(Ship(PLAYER, 23));

    data.EraseAllData();
    EXPECT_EQ(data.MyShip(), nullptr);
    EXPECT_TRUE(ListedIds(data).empty());
    EXPECT_EQ(data.GetNextObject(), nullptr);

    // The next snapshot must not be chained to the destroyed one (the sanitizer build would see it).
    data.PutObject(Ship(0, 31));
    data.PutObject(Ship(0, 32));
    EXPECT_EQ(ListedIds(data), (std::vector<unsigned int>{31, 32}));
    // The destructor releases this one; erasing twice must not release anything twice.
    data.EraseAllData();
    data.PutObject(Ship(0, 41));
}

TEST(ClientGameData, TheChatLineHoldsThirtyCharacters)
{
    ClientGameData data;
    // Typing 32 characters keeps only the first 30; the last two are dropped, not shifted in.
    const std::string thirty(30, 'x');
    Type(data, thirty + "yz");
    EXPECT_EQ(std::string(data.GetTempChat()), thirty);

    // Backspace frees one place, leaving 29 x's, so the '!' fits as the 30th character.
    data.EnterCharToChat(BACKSPACE);
    data.EnterCharToChat('!');
    EXPECT_EQ(std::string(data.GetTempChat()), std::string(29, 'x') + "!");
}

TEST(ClientGameData, BackspaceTakesBackOneCharacterAndNothingFromAnEmptyLine)
{
    ClientGameData data;
    data.EnterCharToChat(BACKSPACE);
    EXPECT_STREQ(data.GetTempChat(), "");
    Type(data, "hey");
    data.EnterCharToChat(BACKSPACE);
    EXPECT_STREQ(data.GetTempChat(), "he");
    // On "he" the first two backspaces empty the line and the third finds nothing to remove, so
    // 'o' ends up alone.
    Type(data, {BACKSPACE, BACKSPACE, BACKSPACE, 'o'});
    EXPECT_STREQ(data.GetTempChat(), "o");
}

TEST(ClientGameData, SendChatHandsTheTypedLineOverAndStartsANewOne)
{
    ClientGameData data;
    Type(data, "gg");
    data.SendChat();
    EXPECT_STREQ(data.ChatLine(), "gg");
    EXPECT_STREQ(data.GetTempChat(), "");

    Type(data, "x");
    EXPECT_STREQ(data.GetTempChat(), "x");
    // A new line being typed leaves the sent line in ChatLine until the next SendChat replaces it.
    EXPECT_STREQ(data.ChatLine(), "gg");
    data.SendChat();
    EXPECT_STREQ(data.ChatLine(), "x");
}

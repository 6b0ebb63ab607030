// What a player sees when the game says no: a wrong address, a wrong password, a name already taken.
#include "ClientSession.h"
#include "GameData/PasswordHash.h"
#include "GameScreens.h"

#include "Encode-Decode/MessageHeaders.h"
#include "ProtocolClient.h"

namespace
{
// Screen coordinates of the widgets the test clicks. The name and password boxes serve both the
// login and the sign-up menu.
constexpr int ADDRESS_BOX_X = 480, ADDRESS_BOX_Y = 401;
constexpr int CONNECT_X = 437, CONNECT_Y = 366;
constexpr int NAME_BOX_X = 860, NAME_BOX_Y = 286;
constexpr int PASSWORD_BOX_X = 860, PASSWORD_BOX_Y = 256;
constexpr int LOGIN_X = 850, LOGIN_Y = 226;
constexpr int SIGNUP_X = 864, SIGNUP_Y = 126;
constexpr int REGISTER_X = 870, REGISTER_Y = 226;

// The text typed into the name box shows in its row (the box is empty when the row is dark).
bool NameBoxHasText(const Screenshot& shot)
{
    // Text counts as present when more than 0.02 of the region from (825,280) to (955,293) is
    // brighter than 150.
    return shot.ShareBrighterThan(825, 280, 955, 293, 150) > 0.02;
}

// Fifteen backspaces empty the box only if it holds at most fifteen characters. Every text typed
// here is shorter.
void Retype(int box_x, int box_y, const std::string& text)
{
    Desktop::Click(box_x, box_y);
    for (int i = 0; i < 15; i++)
        Desktop::Key("BackSpace");
    Desktop::Type(text);
}
} // namespace

class Refusals : public ClientSession
{};

TEST_F(Refusals, WrongAddressWrongPasswordAndATakenName)
{
    // Creates "taken" with password "first" straight over the protocol, so the game later meets a
    // name that already exists.
    ProtocolClient someone(server.Port());
    ASSERT_EQ(someone.Register("taken", "first"), HEADER_ACCEPTED);

    ASSERT_TRUE(WaitForScreen("address", GameScreens::IsAddressScreen));
    Retype(ADDRESS_BOX_X, ADDRESS_BOX_Y, "nowhere");
    Desktop::Click(CONNECT_X, CONNECT_Y);
    // Allows up to 10 seconds for the bad address to be refused. The next check requires the
    // player to stay on the address screen.
    ASSERT_TRUE(WaitForScreen("wrong address", GameScreens::HasRedAddressMessage, 10000));
    EXPECT_TRUE(GameScreens::IsAddressScreen(Screenshot::Take())) << "the player may try again";

    Retype(ADDRESS_BOX_X, ADDRESS_BOX_Y, "127.0.0.1");
    Desktop::Click(CONNECT_X, CONNECT_Y);
    ASSERT_TRUE(WaitForScreen("main menu", GameScreens::IsMainMenu, 30000));

    Retype(NAME_BOX_X, NAME_BOX_Y, "taken");
    Retype(PASSWORD_BOX_X, PASSWORD_BOX_Y, "wrong");
    // Confirms the typed name became visible, so that the empty box seen after the refusal shows
    // the refusal cleared it.
    ASSERT_TRUE(WaitForScreen("typed name", NameBoxHasText));
    Desktop::Click(LOGIN_X, LOGIN_Y);
    ASSERT_TRUE(WaitForScreen("login refused", GameScreens::HasEntranceMessage));
    EXPECT_FALSE(NameBoxHasText(Screenshot::Take())) << "a refused login empties the name";

    Desktop::Click(SIGNUP_X, SIGNUP_Y);
    ASSERT_TRUE(WaitForScreen("sign-up", GameScreens::IsSignupMenu));
    Retype(NAME_BOX_X, NAME_BOX_Y, "taken");
    Retype(PASSWORD_BOX_X, PASSWORD_BOX_Y, "second");
    Desktop::Click(REGISTER_X, REGISTER_Y);
    ASSERT_TRUE(WaitForScreen("sign-up refused", GameScreens::HasEntranceMessage));
    EXPECT_FALSE(NameBoxHasText(Screenshot::Take())) << "a refused sign-up empties the name";
    // The refused sign-up must leave the account untouched: the stored password still matches
    // "first", not "second".
    EXPECT_EQ(CheckPassword(AccountField("taken", "PASSWD"), "first"), PasswordCheck::MATCH);
}

/*
 * Drives a running server through ProtocolClient to check how accounts are created, checked,
 * loaded and saved. Each test signs players up or logs them in over fresh connections, then
 * compares the replies, the server's console text and the account file on disk. The file is
 * compared with FreshAccountFile only after ShowHashedPasswordAs has been applied to it with the
 * plain password, and the test at the hangar update shows that the PASSWD line then reads that
 * plain text. Each test gets its own fixture and so its own server, which is why the first
 * registration can expect user id 1.
 */
#include "AccountFiles.h"
#include "Objects/ObjectCodes.h"
#include "ProtocolClient.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class AccountsTest : public ::testing::Test
{
protected:
    // Built anew with each fixture, so every test starts on a server with no accounts and no
    // sessions.
    ServerProcess server;

    // Signs up `name` on a fresh connection and answers its user id.
    unsigned int SignUp(const std::string& name, const std::string& password)
    {
        // Uses a connection of its own, so the caller's later login runs on a separate client.
        // EXPECT rather than ASSERT lets a refused sign-up still return, with the id left at 0.
        ProtocolClient client(server.Port());
        unsigned int user_id = 0;
        EXPECT_EQ(client.Register(name, password, &user_id), HEADER_ACCEPTED);
        return user_id;
    }
};

char* Text(const char* text)
{
    // Hands back a writable heap copy for the setters below, which are passed a char* rather than
    // a const string.
    return strdup(text);
}
}

TEST_F(AccountsTest, SignUpWritesTheFreshAccountAndRefusesATakenName)
{
    // First registration on a new server: it must be accepted with id 1, logged by name, and
    // written out as a fresh account.
    ProtocolClient client(server.Port());
    unsigned int user_id = 0;
    ASSERT_EQ(client.Register("ann", "secret", &user_id), HEADER_ACCEPTED);
    EXPECT_EQ(user_id, 1u);
    EXPECT_TRUE(server.WaitForConsole("Register request by: ann\n"));
    EXPECT_EQ(ShowHashedPasswordAs(ReadWholeFile(server.AccountFile("ann")), "secret"), FreshAccountFile("secret"));

    ProtocolClient other(server.Port());
    // A null id pointer: the refusal is judged by the header alone.
    EXPECT_EQ(other.Register("ann", "other", nullptr), HEADER_REFUSED);
    // Comparing again against "secret" shows that the refused attempt with "other" did not
    // overwrite the stored password.
    EXPECT_EQ(ShowHashedPasswordAs(ReadWholeFile(server.AccountFile("ann")), "secret"), FreshAccountFile("secret"));
    // npos means the plain password never reached the console. On failure the whole console is
    // streamed out for diagnosis.
    EXPECT_EQ(server.Console().find("secret"), std::string::npos) << "no password on the console:\n"
                                                                  << server.Console();
}

TEST_F(AccountsTest, LoginChecksThePasswordExactly)
{
    SignUp("ann", "secret");
    ProtocolClient client(server.Port());
    // A wrong password, a case change and an unknown name are each refused on one connection. The
    // accepted login that follows shows that a refusal leaves the connection usable.
    EXPECT_EQ(client.Login("ann", "wrong"), HEADER_REFUSED);
    EXPECT_EQ(client.Login("ann", "Secret"), HEADER_REFUSED);
    EXPECT_EQ(client.Login("bob", "secret"), HEADER_REFUSED);
    unsigned int user_id = 0;
    ASSERT_EQ(client.Login("ann", "secret", &user_id), HEADER_ACCEPTED);
    // The match is exact text, including the server's own spelling and the id it just assigned.
    EXPECT_TRUE(server.WaitForConsole("Login succesful. Assigning id " + std::to_string(user_id) + ".\n"));
}

TEST_F(AccountsTest, HangarReplyCarriesTheAccountTheShopAndTheOfferedMission)
{
    SignUp("ann", "secret");
    ProtocolClient client(server.Port());
    unsigned int user_id = 0;
    ASSERT_EQ(client.Login("ann", "secret", &user_id), HEADER_ACCEPTED);
    HangarReply hangar;
    ASSERT_EQ(client.Hangar(user_id, &hangar), HEADER_HANGAR);
    // The reply must decode without error and with no bytes left over, so a field added or dropped
    // on either side fails here.
    EXPECT_FALSE(client.Reply().HasFailed());
    EXPECT_TRUE(client.Reply().AtEnd());
    EXPECT_EQ(hangar.user_id, user_id);
    EXPECT_EQ(hangar.available_mission, 1);
    EXPECT_STREQ(hangar.user.GetUsername(), "ann");
    EXPECT_EQ(hangar.user.GetCredits(), 5000);
    EXPECT_EQ(hangar.user.GetLevel(), 1);
    // Every slot of a new account is empty (type 0) at full health 1.0.
    for (int slot = 0; slot < HANGAR_SLOTS; slot++)
    {
        EXPECT_EQ(hangar.hangar.GetShipType(slot), 0);
        EXPECT_EQ(hangar.hangar.GetShipHealth(slot), 1.0f);
    }
    // Start-up shop values: item 1 is of type 11 and costs 1000, and item 14 holds 500 units.
    EXPECT_EQ(hangar.items.GetItemType(1), 11);
    EXPECT_EQ(hangar.items.GetItemValue(1), 1000);
    EXPECT_EQ(hangar.items.GetItemCount(14), 500);
    // Entering the hangar saves the account.
    EXPECT_EQ(ShowHashedPasswordAs(ReadWholeFile(server.AccountFile("ann")), "secret"), FreshAccountFile("secret"));
}

TEST_F(AccountsTest, PurchasesAreSavedAndTheShopStockIsShared)
{
    ProtocolClient ann(server.Port());
    unsigned int ann_id = 0;
    ASSERT_EQ(ann.Register("ann", "secret", &ann_id), HEADER_ACCEPTED);
    HangarReply hangar;
    ASSERT_EQ(ann.Hangar(ann_id, &hangar), HEADER_HANGAR);
    // Buy takes the last hangar reply and overwrites it with the server's answer, so the second
    // purchase starts from the first one's result. Worked numbers: 5000 less 1000 for the type-11
    // ship is 4000, and the type-31 weapon takes 500 more, giving 3500. Item 1's stock falls from
    // 20 to 19.
    ASSERT_EQ(ann.Buy(ann_id, &hangar, 11), HEADER_HANGAR);
    ASSERT_EQ(ann.Buy(ann_id, &hangar, 31), HEADER_HANGAR);
    EXPECT_EQ(hangar.user.GetCredits(), 3500);
    EXPECT_EQ(hangar.hangar.GetShipType(0), 11);
    EXPECT_EQ(hangar.items.GetItemCount(1), 19);

    // Exact lines are checked: a tab after each key, floats with six decimals, and a ship's type,
    // health and shield under a "SHIP #n" heading.
    std::string saved = ReadWholeFile(server.AccountFile("ann"));
    EXPECT_NE(saved.find("CREDITS\t: 3500\n"), std::string::npos);
    EXPECT_NE(saved.find("SHIP #0\nTYPE\t: 11\nHEALTH\t: 1.000000\nSHIELD\t: 0.000000\n"), std::string::npos);
    EXPECT_NE(saved.find("PRI WEAPON TYPE\t: 31\nPRI WEAPON COUNT\t: 200\n"), std::string::npos);

    // Another player sees the same stock, and ann's next login sees her ship.
    ProtocolClient bob(server.Port());
    unsigned int bob_id = 0;
    ASSERT_EQ(bob.Register("bob", "pw", &bob_id), HEADER_ACCEPTED);
    HangarReply bobs;
    ASSERT_EQ(bob.Hangar(bob_id, &bobs), HEADER_HANGAR);
    // Bob's brand-new hangar already shows item 1 at 19 and item 11 at 499. The stock is one count
    // shared by all players, and item 11 is the one that ann's type-31 purchase drew down.
    EXPECT_EQ(bobs.items.GetItemCount(1), 19);
    EXPECT_EQ(bobs.items.GetItemCount(11), 499);

    // A new connection and login, so the credits, ship and ammunition must carry over into a new
    // session.
    ProtocolClient again(server.Port());
    unsigned int again_id = 0;
    ASSERT_EQ(again.Login("ann", "secret", &again_id), HEADER_ACCEPTED);
    HangarReply reloaded;
    ASSERT_EQ(again.Hangar(again_id, &reloaded), HEADER_HANGAR);
    EXPECT_EQ(reloaded.user.GetCredits(), 3500);
    EXPECT_EQ(reloaded.hangar.GetShipType(0), 11);
    EXPECT_EQ(reloaded.hangar.GetPriWeaponCount(0), 200);
}

TEST_F(AccountsTest, HangarUpdateNeverChangesNameOrPassword)
{
    ProtocolClient ann(server.Port());
    unsigned int ann_id = 0;
    ASSERT_EQ(ann.Register("ann", "secret", &ann_id), HEADER_ACCEPTED);
    HangarReply hangar;
    ASSERT_EQ(ann.Hangar(ann_id, &hangar), HEADER_HANGAR);
    // The forged name and password are sent along with the update. The server must drop both and
    // still take the slot choice.
    hangar.user.SetUsername(Text("mallory"));
    hangar.user.SetPassword(Text("stolen"));
    hangar.hangar.SetSelectedSlot(2);
    HangarReply reply;
    ASSERT_EQ(ann.HangarUpdate(ann_id, hangar.user, hangar.hangar, hangar.items, &reply), HEADER_HANGAR);
    EXPECT_STREQ(reply.user.GetUsername(), "ann");
    EXPECT_STREQ(reply.user.GetPassword(), "secret");
    EXPECT_EQ(reply.hangar.GetSelectedSlot(), 2) << "the slot choice is the player's";
    // No account file may appear under the forged name.
    EXPECT_FALSE(FileExists(server.AccountFile("mallory")));
    EXPECT_NE(ShowHashedPasswordAs(ReadWholeFile(server.AccountFile("ann")), "secret").find("PASSWD\t: secret\n"),
              std::string::npos);
    ProtocolClient again(server.Port());
    EXPECT_EQ(again.Login("ann", "secret"), HEADER_ACCEPTED);
}

TEST_F(AccountsTest, LogoutDoesNotSaveAndTheNextLoginSeesTheLastSave)
{
    ProtocolClient ann(server.Port());
    unsigned int ann_id = 0;
    ASSERT_EQ(ann.Register("ann", "secret", &ann_id), HEADER_ACCEPTED);
    HangarReply hangar;
    ASSERT_EQ(ann.Hangar(ann_id, &hangar), HEADER_HANGAR);
    ASSERT_EQ(ann.Buy(ann_id, &hangar, 11), HEADER_HANGAR);
    // The file as the purchase left it. Logging out must leave it byte for byte the same.
    std::string saved = ReadWholeFile(server.AccountFile("ann"));

    EXPECT_EQ(ann.Logout(ann_id), HEADER_LOGOUT_DONE);
    EXPECT_TRUE(server.WaitForConsole("Logout request from " + std::to_string(ann_id) + ".\n"));
    EXPECT_EQ(ReadWholeFile(server.AccountFile("ann")), saved);

    ProtocolClient again(server.Port());
    unsigned int again_id = 0;
    ASSERT_EQ(again.Login("ann", "secret", &again_id), HEADER_ACCEPTED);
    HangarReply reloaded;
    ASSERT_EQ(again.Hangar(again_id, &reloaded), HEADER_HANGAR);
    // 5000 less the 1000 ship is 4000, the value saved at purchase time.
    EXPECT_EQ(reloaded.user.GetCredits(), 4000);
}

TEST_F(AccountsTest, ASecondLoginTakesOverAndTheFirstSessionEndsAsAtLogout)
{
    SignUp("ann", "secret");
    ProtocolClient first(server.Port()), second(server.Port());
    unsigned int first_id = 0, second_id = 0;
    ASSERT_EQ(first.Login("ann", "secret", &first_id), HEADER_ACCEPTED);
    HangarReply hangar;
    ASSERT_EQ(first.Hangar(first_id, &hangar), HEADER_HANGAR);
    ASSERT_EQ(first.Buy(first_id, &hangar, 11), HEADER_HANGAR);
    Snapshot snapshot;
    ASSERT_EQ(first.Spawn(first_id, hangar.hangar, &snapshot), HEADER_UPDATE);
    // The first session's ship is in the world before the second login, so the test can see it
    // leave.
    ASSERT_NE(snapshot.Find(first_id), nullptr);

    ASSERT_EQ(second.Login("ann", "secret", &second_id), HEADER_ACCEPTED);
    EXPECT_TRUE(server.WaitForConsole("ann logged in again; the earlier session was closed.\n"));
    // An answer of 0 means no reply came: the server closed the first connection.
    EXPECT_EQ(first.Update(first_id, 0), 0) << "the first session's connection is closed";
    Snapshot world;
    ASSERT_EQ(second.Update(second_id, 0, "", &world), HEADER_DEAD) << "the first session's ship left the world";
    EXPECT_EQ(world.Count(OBJECT_SPACESHIP), 0);
    ASSERT_EQ(second.Hangar(second_id, &hangar), HEADER_HANGAR);
    EXPECT_STREQ(hangar.user.GetUsername(), "ann");
    // The ship bought during the first session stays in the account.
    EXPECT_EQ(hangar.hangar.GetShipType(0), 11) << "what was saved in the hangar stays";
}

TEST_F(AccountsTest, HandEditedAccountWithBlanksInsteadOfTabsLoads)
{
    SignUp("ann", "secret");
    std::string edited = FreshAccountFile("secret");
    // Every tab becomes one space, so "CREDITS\t: 5000" becomes the 14-character "CREDITS : 5000".
    // The replace then swaps it for a version with runs of blanks on both sides of the colon.
    for (char& c : edited)
        if (c == '\t')
            c = ' ';
    size_t credits = edited.find("CREDITS : 5000");
    ASSERT_NE(credits, std::string::npos);
    edited.replace(credits, 14, "CREDITS   :   777");
    WriteWholeFile(server.AccountFile("ann"), edited);

    ProtocolClient client(server.Port());
    unsigned int user_id = 0;
    ASSERT_EQ(client.Login("ann", "secret", &user_id), HEADER_ACCEPTED);
    HangarReply hangar;
    ASSERT_EQ(client.Hangar(user_id, &hangar), HEADER_HANGAR);
    // 777 loads, so runs of blanks work as separators. The level, left untouched, still reads 1.
    EXPECT_EQ(hangar.user.GetCredits(), 777);
    EXPECT_EQ(hangar.user.GetLevel(), 1);
}

// The real client against a server that breaks the rules: it ends the game with a message and status 1 instead
// of using what it cannot, or waiting for ever.
#include "ClientSession.h"
#include "GameScreens.h"
#include "ScriptedServer.h"

#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "HangarReplyRecords.h"
#include "Platform/Clock.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The client gives up on a server that has not answered a request for ten seconds.
constexpr int CLIENT_REPLY_DEADLINE_MS = 10000;

constexpr int CONNECT_X = 437, CONNECT_Y = 366;
constexpr int LOGIN_X = 850, LOGIN_Y = 226;
constexpr int BUY_ITEMS_X = 954, BUY_ITEMS_Y = 721;
constexpr int SHOP_BUY_X = 512, SHOP_BUY_Y = 142;

std::string Accepted()
{
    EncodeModule encode;
    encode.StartEncode();
    encode.PutHeader(HEADER_ACCEPTED);
    encode.PutUserID(1);
    std::string body(encode.GetBuffer(), size_t(encode.GetBufferLength()));
    free(encode.GetBuffer());
    return body;
}

// A pilot with a Cheetah in slot 0 and the shop as a server opens it; the hangar selects `selected_slot`.
std::string Hangar(char selected_slot)
{
    HangarReplyRecords records;
    records.hangar.SetSelectedSlot(selected_slot);
    return records.Body(1);
}
} // namespace

// The scripted server takes the place of the real one; the script is set before the client starts.
class HostileServer : public ClientSession
{
protected:
    int GamePort() const override { return hostile->Port(); }

    void Serve(std::vector<std::string> replies) { hostile = std::make_unique<ScriptedServer>(std::move(replies)); }

    // From the address screen through the splash to a login, which the script accepts whatever it says.
    void LogIn()
    {
        ASSERT_TRUE(WaitForScreen("address", GameScreens::IsAddressScreen));
        Desktop::Click(CONNECT_X, CONNECT_Y);
        ASSERT_TRUE(WaitForScreen("main menu", GameScreens::IsMainMenu, 30000));
        Desktop::Click(LOGIN_X, LOGIN_Y);
    }

    std::unique_ptr<ScriptedServer> hostile;
};

class HostileHangar : public HostileServer
{
protected:
    void SetUp() override
    {
        Serve({Accepted(), Hangar(3)});
        HostileServer::SetUp();
    }
};

TEST_F(HostileHangar, ASelectedSlotOutsideTheHangarEndsTheGameWithStatus1)
{
    LogIn();
    EXPECT_EQ(client.WaitForExit(60000), 1);
    EXPECT_EQ(client.CountInConsole("The server's hangar reply was cut short or could not be read.\n"), 1)
        << client.Console();
    EXPECT_EQ(hostile->RequestHeaders(), std::string({HEADER_LOGIN, HEADER_HANGAR}));
}

class SilentShop : public HostileServer
{
protected:
    void SetUp() override
    {
        // The purchase's hangar update is never answered.
        Serve({Accepted(), Hangar(0)});
        HostileServer::SetUp();
    }
};

TEST_F(SilentShop, APurchaseTheServerNeverAnswersEndsTheGameAfterTenSeconds)
{
    LogIn();
    ASSERT_TRUE(WaitForScreen("hangar", GameScreens::IsHangar, 60000));
    Desktop::Click(BUY_ITEMS_X, BUY_ITEMS_Y);
    ASSERT_TRUE(WaitForScreen("shop", GameScreens::IsShop));
    const unsigned long long clicked = GetTickCountMs();
    Desktop::Click(SHOP_BUY_X, SHOP_BUY_Y);
    EXPECT_EQ(client.WaitForExit(CLIENT_REPLY_DEADLINE_MS + 10000), 1);
    EXPECT_GE(GetTickCountMs() - clicked, unsigned(CLIENT_REPLY_DEADLINE_MS)) << "gave up before the deadline";
    EXPECT_EQ(client.CountInConsole("The server stopped answering.\n"), 1) << client.Console();
    EXPECT_EQ(hostile->RequestHeaders(), std::string({HEADER_LOGIN, HEADER_HANGAR, HEADER_HANGAR_UPDATE}));
}

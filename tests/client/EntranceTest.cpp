// The entrance screens against a real server: connecting, refusals and their messages.
#include "Client.h"

#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/ClientGameData.h"
#include "Input/InputModule.h"
#include "LastServer.h"
#include "Network/NetworkClient.h"
#include "Platform/Clock.h"
#include "Sound/SoundModule.h"

#include "GlContext.h"
#include "ProtocolClient.h"
#include "ServerProcess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Each test gets its own server process and configuration folder. SetUp builds the client-wide
// modules the entrance loop works with and connects them to that server.
class Entrance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGlContext();
        // A successful connection is remembered: in the test's own configuration folder, never the tester's.
        const char* saved = getenv("XDG_CONFIG_HOME");
        // Both the old value and whether it existed are kept, so TearDown can unset a variable
        // that was unset instead of leaving it empty.
        saved_config_home = saved != nullptr ? saved : "";
        had_config_home = saved != nullptr;
        setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
        my_encode = new EncodeModule();
        my_decode = new DecodeModule();
        my_game_data = new ClientGameData();
        // Input and sound take the game data, so it is made first.
        my_input = new InputModule(my_game_data);
        my_sound = new SoundModule(my_game_data);
        BuildEntranceMenus();
        // The status line starts empty, so AwaitReply waits for a reply of this test's own.
        message[0] = '\0';
        message_time = 0;
        server_port = server.Port();
        my_client = new NetworkClient("127.0.0.1", server.Port());
        // The test stops here if the client could not reach the local server; every test below
        // starts from a live connection.
        ASSERT_EQ(my_client->GetConnectionStatus(), 1);
    }

    void TearDown() override
    {
        // Tests may already have deleted the client and set it to null; deleting null does
        // nothing.
        delete my_client;
        my_client = nullptr;
        // The menus keep pointers to the buffers, which outlive them; they are rebuilt by the next test.
        delete my_sound;
        delete my_input;
        delete my_game_data;
        delete my_decode;
        delete my_encode;
        if (had_config_home)
            setenv("XDG_CONFIG_HOME", saved_config_home.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    // Runs the waiting option until the reply has been handled (the option changes the status line or the
    // user id).
    void AwaitReply(int waiting_option)
    {
        // Five seconds at most, so a server that never answers fails the expectations instead of
        // hanging the run.
        const unsigned long long deadline = GetTickCountMs() + 5000;
        // Either a status message (a refusal) or a non-zero user id (an acceptance) ends the wait.
        while (message[0] == '\0' && my_game_data->GetUserID() == 0 && GetTickCountMs() < deadline)
        {
            EntranceLoop(waiting_option);
            SleepMs(2);
        }
    }

    ServerProcess server;
    TempFolder config;
    std::string saved_config_home;
    bool had_config_home = false;
};
} // namespace

TEST_F(Entrance, ARefusedLoginEmptiesBothFields)
{
    // The server is fresh for each test, so this name was never registered.
    strcpy(username, "nobody");
    strcpy(password, "guess");
    EntranceLoop(ENTRANCE_SEND_LOGIN);
    AwaitReply(ENTRANCE_AWAIT_LOGIN);
    EXPECT_STREQ(message, "Login data incorrect.");
    // The message is shown for 200 entrance loops, counting down once per loop, as the status-line
    // test below checks.
    EXPECT_EQ(message_time, 200);
    EXPECT_STREQ(username, "");
    EXPECT_STREQ(password, "");
    // A refusal leaves the user id at 0.
    EXPECT_EQ(my_game_data->GetUserID(), 0u);
}

TEST_F(Entrance, ARefusedSignUpEmptiesOnlyTheName)
{
    // A second connection takes the name first, so the fixture's sign-up collides with it.
    ProtocolClient other(server.Port());
    ASSERT_EQ(other.Register("taken", "first"), HEADER_ACCEPTED);
    strcpy(new_username, "taken");
    strcpy(new_password, "second");
    EntranceLoop(ENTRANCE_SEND_REGISTER);
    AwaitReply(ENTRANCE_AWAIT_REGISTER);
    EXPECT_STREQ(message, "Username exists.");
    EXPECT_EQ(message_time, 200);
    EXPECT_STREQ(new_username, "");
    // Only the name is cleared; the password stays for the next try.
    EXPECT_STREQ(new_password, "second");
}

TEST_F(Entrance, AnAcceptedSignUpKeepsTheUserIdAndAsksForTheHangar)
{
    strcpy(new_username, "rookie");
    strcpy(new_password, "pw");
    EntranceLoop(ENTRANCE_SEND_REGISTER);
    AwaitReply(ENTRANCE_AWAIT_REGISTER);
    EXPECT_STREQ(message, "");
    EXPECT_NE(my_game_data->GetUserID(), 0u);
    EXPECT_TRUE(server.WaitForConsole("Register request by: rookie\n"));
    // The hangar request is on its way: its reply arrives for the flight loop.
    const unsigned long long deadline = GetTickCountMs() + 5000;
    // After accepting, the entrance sends a hangar request on its own. The raw client is polled
    // until the reply arrives, and only its header is checked.
    while (!my_client->ReceiveData() && GetTickCountMs() < deadline)
        SleepMs(2);
    my_decode->StartDecode(my_client->GetReceivedData(), my_client->GetReceivedDataLength());
    EXPECT_EQ(my_decode->GetHeader(), HEADER_HANGAR);
}

TEST_F(Entrance, AWrongAddressIsReportedAndMayBeRetried)
{
    // The fixture's connection is dropped, so a failed attempt has to leave my_client null rather
    // than the old client.
    delete my_client;
    my_client = nullptr;
    struct Attempt
    {
        const char* address;
        int port;
    };
    // The first address cannot be parsed, since 300 is no IPv4 octet. The second reaches a host on
    // a port nothing listens on. Both give the same message.
    const Attempt wrong[] = {{"300.1.2.3", server.Port()}, {"127.0.0.1", FindFreePort()}};
    for (const Attempt& attempt : wrong)
    {
        strcpy(enter_ip, attempt.address);
        server_port = attempt.port;
        // The message is cleared before each attempt, so each one must set it anew.
        message[0] = '\0';
        EntranceLoop(ENTRANCE_CONNECT);
        EXPECT_STREQ(message, "Wrong ip address") << attempt.address << ":" << attempt.port;
        EXPECT_EQ(message_time, 200);
        EXPECT_EQ(my_client, nullptr);
    }
    // The right address connects on the next try.
    strcpy(enter_ip, "127.0.0.1");
    server_port = server.Port();
    message[0] = '\0';
    EntranceLoop(ENTRANCE_CONNECT);
    ASSERT_NE(my_client, nullptr);
    EXPECT_EQ(my_client->GetConnectionStatus(), 1);
    EXPECT_STREQ(message, "");
}

TEST_F(Entrance, TheStatusLineClearsItselfWhenItsTimeRunsOut)
{
    strcpy(message, "Trying to connect...");
    message_time = 3;
    // With a time of 3, the first two loops count it down to 1 and keep the text; the third
    // reaches 0 and empties it.
    EntranceLoop(ENTRANCE_MAIN_MENU);
    EntranceLoop(ENTRANCE_MAIN_MENU);
    EXPECT_STREQ(message, "Trying to connect...");
    EntranceLoop(ENTRANCE_MAIN_MENU);
    EXPECT_STREQ(message, "");
    EXPECT_EQ(message_time, 0);
}

TEST_F(Entrance, TheAddressBoxShowsTheLastServerConnectedTo)
{
    // No connection to start with, so the later connects make a new client or none.
    delete my_client;
    my_client = nullptr;
    const std::string remembered = config.File("korvane/last-server");
    std::string error;
    // The remembered address is written under the test's configuration folder, which SetUp pointed
    // XDG_CONFIG_HOME at.
    ASSERT_TRUE(WriteLastServer(remembered, "10.9.8.7", &error)) << error;

    // A start without --host offers the remembered server; --host still wins.
    SetInitialAddress(LoadInitialAddress(nullptr).c_str());
    EntranceLoop(ENTRANCE_START);
    EXPECT_STREQ(enter_ip, "10.9.8.7");
    SetInitialAddress(LoadInitialAddress("10.0.0.5").c_str());
    EntranceLoop(ENTRANCE_START);
    EXPECT_STREQ(enter_ip, "10.0.0.5");

    // A failed attempt leaves it; a connection replaces it.
    strcpy(enter_ip, "127.0.0.1");
    // A free port has no listener, so the connect fails and the file must stay as it was.
    server_port = FindFreePort();
    EntranceLoop(ENTRANCE_CONNECT);
    ASSERT_EQ(my_client, nullptr);
    EXPECT_EQ(ReadWholeFile(remembered), "10.9.8.7\n");
    server_port = server.Port();
    EntranceLoop(ENTRANCE_CONNECT);
    ASSERT_NE(my_client, nullptr);
    EXPECT_EQ(ReadWholeFile(remembered), "127.0.0.1\n");

    // The next start shows it.
    SetInitialAddress(LoadInitialAddress(nullptr).c_str());
    EntranceLoop(ENTRANCE_START);
    EXPECT_STREQ(enter_ip, "127.0.0.1");
    // Without a usable file it is the default again.
    WriteWholeFile(remembered, "bad host\n");
    SetInitialAddress(LoadInitialAddress(nullptr).c_str());
    strcpy(enter_ip, "stale");
    EntranceLoop(ENTRANCE_START);
    EXPECT_STREQ(enter_ip, "127.0.0.1");
}

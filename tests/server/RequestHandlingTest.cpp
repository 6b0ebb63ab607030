// The request handlers against the real world and accounts, in process: what each request does to the sessions
// and what it answers, without a transport in between.
#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/PasswordHash.h"

#include "InProcessServer.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr uint32_t ADDRESS = 0x0100000a; // 10.0.0.1, a stranger's

// Fixture that runs every test against a fresh world in a temporary folder. SetUp makes Data/Users
// there, moves the process into the folder and then builds and opens the server, so any relative
// paths the server uses land in the folder. TearDown destroys the server first and only then
// returns to the starting directory.
class RequestHandling : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Called before the server exists, so every account made in these tests uses this hash
        // setting.
        UseCheapestPasswordHash();
        ASSERT_EQ(mkdir(folder.File("Data").c_str(), 0700), 0);
        ASSERT_EQ(mkdir(folder.File("Data/Users").c_str(), 0700), 0);
        // A descriptor to the starting directory is kept so that TearDown can fchdir back,
        // whatever the current directory is by then.
        home = open(".", O_RDONLY | O_DIRECTORY);
        ASSERT_EQ(chdir(folder.Path().c_str()), 0);
        server = std::make_unique<InProcessServer>();
        server->World().Open();
    }
    void TearDown() override
    {
        // The server goes first, while the process is still inside the temporary folder it was
        // opened in.
        server.reset();
        EXPECT_EQ(fchdir(home), 0);
        close(home);
    }

    // The request the encoder holds, sent on `connection`.
    InProcessServer::Outcome Send(unsigned long long connection)
    {
        // Every request is sent from the same fixed address, so per-address rules treat all of a
        // test's connections alike.
        const InProcessServer::Outcome outcome =
            server->Handle(connection, encode.GetBuffer(), encode.GetBufferLength(), ADDRESS);
        // The encoder's buffer is released here with free, and StartEncode begins an empty one, so
        // each helper starts from a clean encoder.
        free(encode.GetBuffer());
        encode.StartEncode();
        return outcome;
    }

    // Always sends the password "secret", so a later login under the same name matches the
    // registration.
    InProcessServer::Outcome Credentials(unsigned long long connection, char header, const std::string& name)
    {
        encode.StartEncode();
        encode.PutHeader(header);
        encode.PutString(name.data(), int(name.size()));
        encode.PutString("secret", 6);
        return Send(connection);
    }

    InProcessServer::Outcome WithUserID(unsigned long long connection, char header, unsigned int user_id)
    {
        encode.StartEncode();
        encode.PutHeader(header);
        encode.PutUserID(user_id);
        return Send(connection);
    }

    // The reply's header, and its user id when it is an acceptance.
    static char Header(const InProcessServer::Outcome& outcome, unsigned int* user_id = nullptr)
    {
        // The user id is read only from an acceptance; any other reply leaves `*user_id`
        // untouched.
        DecodeModule decode;
        decode.StartDecode(outcome.reply.data(), int(outcome.reply.size()));
        const char header = decode.GetHeader();
        if (header == HEADER_ACCEPTED && user_id != nullptr)
            *user_id = decode.GetUserID();
        return header;
    }

    TempFolder folder;
    int home = -1;
    std::unique_ptr<InProcessServer> server;
    EncodeModule encode;
};
} // namespace

TEST_F(RequestHandling, OneConnectionHoldsOneSessionAndIdsAreItsOwn)
{
    unsigned int ann = 0;
    // Ann registers on connection 1, and her id is kept for the requests that follow.
    ASSERT_EQ(Header(Credentials(1, HEADER_REGISTER, "ann"), &ann), HEADER_ACCEPTED);
    // The refusal leaves connection 1 holding Ann's session alone, as the next check shows.
    EXPECT_EQ(Header(Credentials(1, HEADER_REGISTER, "bob")), HEADER_REFUSED) << "a second sign-up on one socket";
    EXPECT_EQ(server->SessionsOnline().OfConnection(1), std::vector<unsigned int>{ann});

    // Another connection naming Ann's id is ended; Ann stays logged in.
    const InProcessServer::Outcome stranger = WithUserID(2, HEADER_HANGAR, ann);
    // A request naming an id that connection 2 does not hold ends that connection, and the answer
    // count is still 1.
    EXPECT_TRUE(stranger.ended);
    EXPECT_EQ(stranger.answers, 1);
    EXPECT_TRUE(server->SessionsOnline().Holds(1, ann));

    // The same request on Ann's own connection is answered with a hangar reply and the connection
    // stays open.
    const InProcessServer::Outcome hangar = WithUserID(1, HEADER_HANGAR, ann);
    EXPECT_FALSE(hangar.ended);
    EXPECT_EQ(Header(hangar), HEADER_HANGAR);
}

TEST_F(RequestHandling, ALoginTakesOverTheAccountsSessionAndClosesItsConnection)
{
    unsigned int first = 0, second = 0;
    ASSERT_EQ(Header(Credentials(1, HEADER_REGISTER, "ann"), &first), HEADER_ACCEPTED);
    // Logging in as Ann from connection 2 moves her session there and takes it away from
    // connection 1.
    ASSERT_EQ(Header(Credentials(2, HEADER_LOGIN, "ann"), &second), HEADER_ACCEPTED);
    EXPECT_FALSE(server->SessionsOnline().HasAny(1));
    EXPECT_TRUE(server->SessionsOnline().Holds(2, second));
    // Connection 1 is reported as closed, so it can be shut down.
    EXPECT_EQ(server->TakeClosedConnections(), std::vector<unsigned long long>{1});

    // Logging out frees the connection for another login.
    EXPECT_EQ(Header(WithUserID(2, HEADER_LOGOUT, second)), HEADER_LOGOUT_DONE);
    EXPECT_FALSE(server->SessionsOnline().HasAny(2));
    EXPECT_EQ(Header(Credentials(2, HEADER_LOGIN, "ann")), HEADER_ACCEPTED);
}

TEST_F(RequestHandling, WhatNoClientSendsEndsTheConnectionWithoutAnAnswer)
{
    struct Case
    {
        const char* what;
        std::string body;
    };
    // Each body is sent raw on connection 7, which holds no session. Two of them end after one
    // byte past the header, too short to hold a user id or a name and password.
    const Case cases[] = {
        {"an unknown header", std::string(1, char(99))},
        {"a hangar request cut short", std::string(1, HEADER_HANGAR) + "\x01"},
        {"a world view with nobody logged in", std::string(1, HEADER_DEAD)},
        {"a login cut short", std::string(1, HEADER_LOGIN) + "\x05"},
    };
    for (const Case& c : cases)
    {
        // Each case is counted as one answer, yet the reply is empty and the connection is ended.
        const InProcessServer::Outcome outcome = server->Handle(7, c.body.data(), int(c.body.size()), ADDRESS);
        EXPECT_TRUE(outcome.ended) << c.what;
        EXPECT_EQ(outcome.answers, 1) << c.what;
        EXPECT_TRUE(outcome.reply.empty()) << c.what;
    }
}

/*
 * Starts a server process for each test, signs ann up on her own protocol client, then sends
 * hand-built bad frames over separate raw connections. Each test checks that the offending
 * connection is closed, that the server reports it on its console, and that ann can still be
 * served with her account file unchanged from sign-up. Int, Text and Header build the wire bytes
 * directly, so lengths and ids can be wrong in ways a regular request would not carry.
 * ExpectServerUnharmed ends most tests and swaps in a new login for ann, so ann_id changes after
 * it.
 */
#include "AccountFiles.h"
#include "Objects/ObjectCodes.h"
#include "ProtocolClient.h"
#include "RawConnection.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>

// Whatever a stranger sends, the server goes on serving everybody else and nothing of the bad request
// is applied.

namespace
{
// Four bytes, lowest first; the shift works on the unsigned value, so 258 gives 02 01 00 00 and -1
// gives four FF bytes.
std::string Int(int value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; i++)
        bytes[i] = char(unsigned(value) >> (8 * i));
    return bytes;
}

// A length-prefixed string: Text("hi") is Int(2) followed by "hi", six bytes in all.
std::string Text(const std::string& text)
{
    return Int(int(text.size())) + text;
}

std::string Header(char header)
{
    return std::string(1, header);
}

// Every file under the server's folder, so a test can show that nothing was written.
std::set<std::string> FilesUnder(const std::string& folder)
{
    std::set<std::string> files;
    // recursive_directory_iterator throws when the folder is missing; console.log is left out, so
    // that file's presence never counts as a write.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().filename() != "console.log")
            files.insert(entry.path().string());
    return files;
}

// gtest builds a new fixture for each TEST_F, so no server, account or connection carries over
// between tests.
class BadInputTest : public ::testing::Test
{
protected:
    ServerProcess server;
    // Issued on ann's current connection; it changes whenever she logs in again.
    unsigned int ann_id = 0;
    // Held by pointer so a test can put in a new connection after the server drops hers.
    std::unique_ptr<ProtocolClient> ann;

    void SetUp() override
    {
        ann.reset(new ProtocolClient(server.Port()));
        // An ASSERT in SetUp stops the test before its body, so every test may take ann as
        // registered.
        ASSERT_EQ(ann->Register("ann", "secret", &ann_id), HEADER_ACCEPTED);
    }

    // The server still answers a well-behaved player, and ann's account is as she left it.
    void ExpectServerUnharmed()
    {
        // Any bad request that reached ann's account would show here: her credits must still be
        // 5000, and her file, passed through ShowHashedPasswordAs with her password, must equal
        // FreshAccountFile for that password.
        EXPECT_TRUE(server.IsRunning());
        HangarReply hangar;
        EXPECT_EQ(ann->Hangar(ann_id, &hangar), HEADER_HANGAR);
        EXPECT_EQ(hangar.user.GetCredits(), 5000);
        EXPECT_EQ(ShowHashedPasswordAs(ReadWholeFile(server.AccountFile("ann")), "secret"), FreshAccountFile("secret"));
        // Logging in again takes over her session: she goes on from the new connection.
        std::unique_ptr<ProtocolClient> again(new ProtocolClient(server.Port()));
        EXPECT_EQ(again->Login("ann", "secret", &ann_id), HEADER_ACCEPTED);
        // The old client is released only after the new login; ann_id now holds the id from this
        // login.
        ann = std::move(again);
    }

    void ExpectConnectionEndedBy(const std::string& body)
    {
        // A fresh connection each time, with nobody logged in on it, so one closed connection
        // never affects the next case.
        RawConnection bad(server.Port());
        ASSERT_TRUE(bad.IsConnected());
        bad.SendFrame(body);
        EXPECT_TRUE(bad.WaitUntilClosed());
    }

    // A hangar update from ann's own connection, with the records she was given.
    std::string HangarUpdateBody(unsigned int user_id)
    {
        HangarReply hangar;
        // The records are fetched on ann's connection, so the update is well formed until a test
        // alters or cuts it.
        EXPECT_EQ(ann->Hangar(ann_id, &hangar), HEADER_HANGAR);
        EncodeModule encode;
        encode.StartEncode();
        encode.PutHeader(HEADER_HANGAR_UPDATE);
        encode.PutUserID(user_id);
        encode.PutUserData(&hangar.user);
        encode.PutHangarData(&hangar.hangar);
        encode.PutItemDatabase(&hangar.items);
        // The encoder's buffer is copied into the string and then released with free; the caller
        // keeps only the copy.
        std::string body(encode.GetBuffer(), size_t(encode.GetBufferLength()));
        free(encode.GetBuffer());
        return body;
    }
};
}

TEST_F(BadInputTest, HeaderTheServerDoesNotAcceptEndsThatConnectionOnly)
{
    // Zero, headers the server sends rather than accepts, and three other bytes; -1 is a header
    // byte with its top bit set.
    const char refused[] = {0, HEADER_REFUSED, HEADER_ACCEPTED, HEADER_LOGOUT_DONE, HEADER_UP_TO_DATE, 13, 100, -1};
    int count = 0;
    for (char header : refused)
    {
        SCOPED_TRACE(int(header));
        ExpectConnectionEndedBy(Header(header) + Int(int(ann_id)));
        // The count is cumulative: after the third header the server must have logged the report
        // three times in all.
        EXPECT_TRUE(server.WaitForReports("Invalid header type received from client.", ++count));
    }
    ExpectServerUnharmed();
}

TEST_F(BadInputTest, TheWorldIsShownOnlyToAConnectionWhereSomebodyIsLoggedIn)
{
    ExpectConnectionEndedBy(Header(HEADER_DEAD));
    EXPECT_TRUE(server.WaitForConsole("World view requested by a connection where nobody is logged in.\n"));
    Snapshot world;
    // The same request from ann's logged-in connection is answered, with at least 202 still
    // objects in the world.
    EXPECT_EQ(ann->Dead(&world), HEADER_DEAD) << "a pilot without a ship sees the world";
    EXPECT_GE(world.Count(OBJECT_STILL), 202);
    ExpectServerUnharmed();
}

TEST_F(BadInputTest, BadFrameLengthsEndTheConnectionBeforeAnythingIsRead)
{
    // Zero, negatives, one byte past 64 KiB and the largest int; only the four length bytes are
    // sent, so the close proves the length alone was judged.
    const int lengths[] = {0, -1, -100000, 64 * 1024 + 1, 0x7fffffff};
    for (int length : lengths)
    {
        SCOPED_TRACE(length);
        RawConnection bad(server.Port());
        ASSERT_TRUE(bad.SendLength(length));
        EXPECT_TRUE(bad.WaitUntilClosed());
        // The exit report names the client by its local port, which ties it to this connection
        // rather than an earlier one.
        EXPECT_TRUE(server.WaitForConsole("Client 127.0.0.1:" + std::to_string(bad.LocalPort()) + " exited.\n"));
    }
    ExpectServerUnharmed();
}

TEST_F(BadInputTest, TruncatedRequestsEndTheConnectionAndChangeNothing)
{
    std::string update = HangarUpdateBody(ann_id);
    const std::string complete[] = {
        Header(HEADER_REGISTER) + Text("zed") + Text("pw"),
        Header(HEADER_LOGIN) + Text("ann") + Text("secret"),
        Header(HEADER_HANGAR) + Int(int(ann_id)),
        Header(HEADER_LOGOUT) + Int(int(ann_id)),
        update,
        // A take-off: the id and the 70-byte hangar record.
        Header(HEADER_SPAWN) + Int(int(ann_id)) + std::string(70, '\0'),
        // A flight update: id, time, the 59-byte user record with empty texts, the chat line.
        Header(HEADER_UPDATE) + Int(int(ann_id)) + Int(0) + std::string(59, '\0') + Text("hi"),
    };
    // For the five-byte hangar request the cuts fall at 1, 2 and 4 bytes; a cut of 1 leaves only
    // the header.
    for (const std::string& body : complete)
    {
        // Cut after the header, in the middle, and one byte short.
        for (size_t cut : {size_t(1), body.size() / 2, body.size() - 1})
        {
            SCOPED_TRACE(std::to_string(int(body[0])) + " cut at " + std::to_string(cut));
            ExpectConnectionEndedBy(body.substr(0, cut));
        }
    }
    // A name that says it is longer than the whole request.
    ExpectConnectionEndedBy(Header(HEADER_REGISTER) + Int(60000) + "zed");
    // The registration of zed, whether cut short or declaring a 60000-byte name, leaves no account
    // file.
    EXPECT_FALSE(FileExists(server.AccountFile("zed")));
    ExpectServerUnharmed();
}

TEST_F(BadInputTest, UserIdsNotIssuedOnTheConnectionEndItAndChangeNothing)
{
    ProtocolClient bob(server.Port());
    unsigned int bob_id = 0;
    ASSERT_EQ(bob.Register("bob", "pw", &bob_id), HEADER_ACCEPTED);

    // ann's id was issued on another connection, bob_id + 1 was never issued, and 0xffffffff
    // travels as four FF bytes.
    const unsigned int foreign_ids[] = {ann_id, 0, bob_id + 1, 9999, 10000, 123456789, 0xffffffffu};
    for (unsigned int id : foreign_ids)
    {
        SCOPED_TRACE(id);
        // Each request comes on its own raw connection, where no id was ever issued, so every id
        // in the list is foreign there.
        ExpectConnectionEndedBy(Header(HEADER_HANGAR) + Int(int(id)));
        ExpectConnectionEndedBy(Header(HEADER_LOGOUT) + Int(int(id)));
        ExpectConnectionEndedBy(Header(HEADER_SPAWN) + Int(int(id)) + std::string(70, '\0'));
        ExpectConnectionEndedBy(Header(HEADER_UPDATE) + Int(int(id)) + Int(0) + std::string(59, '\0') + Text(""));
    }
    // Bob's own connection may not touch ann either; the attempt costs him his connection.
    HangarReply stolen;
    // stolen holds default records; bob gets no reply header back, and the console line below
    // shows the id check ended his connection.
    EXPECT_EQ(bob.HangarUpdate(ann_id, stolen.user, stolen.hangar, stolen.items), 0);
    EXPECT_TRUE(server.WaitForConsole("Request names a user id not issued on its connection.\n"));
    ExpectServerUnharmed();
}

TEST_F(BadInputTest, BadNamesAndPasswordsAreRefusedAndWriteNothing)
{
    std::set<std::string> before = FilesUnder(server.Folder().Path());
    struct Case
    {
        std::string name, password;
    } cases[] = {
        {"", "pw"},           {"fifteen_chars_x", "pw"}, {"ann", "tencharsxx"},
        {"zed", ""},          {"../evil", "pw"},         {"a/b", "pw"},
        {"..", "a/b"},        {"/tmp/x", "pw"},          {"with space", "pw"},
        {"zed", "two words"}, {"tab\tname", "pw"},       {std::string("nul\0name", 8), "pw"},
        {"zed", "new\nline"}, {"émile", "pw"},           {"star*", "pw"},
    };
    // The cases cover empty and over-long fields (a 15-character name, a 10-character password),
    // path separators and dots, whitespace, a NUL kept by the explicit length 8, non-ASCII bytes
    // and '*'.
    for (const Case& c : cases)
    {
        SCOPED_TRACE("name '" + c.name + "' password '" + c.password + "'");
        ProtocolClient client(server.Port());
        // Each case is tried as both sign-up and login on a fresh connection; ann exists, so
        // {"ann", "tencharsxx"} tries the password limit on a real name.
        EXPECT_EQ(client.Register(c.name, c.password), HEADER_REFUSED);
        EXPECT_EQ(client.Login(c.name, c.password), HEADER_REFUSED);
    }
    EXPECT_EQ(FilesUnder(server.Folder().Path()), before);
    EXPECT_FALSE(FileExists(server.Folder().File("evil.kvn")));
    ExpectServerUnharmed();
}

TEST_F(BadInputTest, LongestAllowedNameAndPasswordWork)
{
    // One player to a connection: each on his own.
    EXPECT_EQ(ProtocolClient(server.Port()).Register("fourteen_chars", "ninechars"), HEADER_ACCEPTED);
    EXPECT_EQ(ProtocolClient(server.Port()).Login("fourteen_chars", "ninechars"), HEADER_ACCEPTED);
    // A 13-character name of punctuation, letters and a digit is saved under that exact name.
    EXPECT_EQ(ProtocolClient(server.Port()).Register("a!()-.:<>?_Z9", "!()-.:<>?"), HEADER_ACCEPTED);
    EXPECT_TRUE(FileExists(server.AccountFile("a!()-.:<>?_Z9")));
}

TEST_F(BadInputTest, HangarUpdateWithASlotOutsideTheHangarIsRefused)
{
    std::string update = HangarUpdateBody(ann_id);
    // The selected slot is the last byte of the hangar record, just before the 180-byte item table.
    for (char slot : {char(3), char(-1), char(100)})
    {
        SCOPED_TRACE(int(slot));
        std::string bad = update;
        // With the 180-byte item table last, the slot byte is 181 from the end: in a 300-byte
        // body, index 119.
        bad[bad.size() - 181] = slot;
        EncodeModule& request = ann->Request();
        // Sent through the client's own encoder, so the bad update comes from ann's logged-in
        // connection with her own id.
        for (char byte : bad)
            request.PutChar(byte);
        EXPECT_FALSE(ann->Exchange(2000));
        // Her connection is gone, so she logs in anew and the next bad update is built from her
        // new id and records.
        ann.reset(new ProtocolClient(server.Port()));
        unsigned int new_id = 0;
        ASSERT_EQ(ann->Login("ann", "secret", &new_id), HEADER_ACCEPTED);
        ann_id = new_id;
        update = HangarUpdateBody(ann_id);
    }
    ExpectServerUnharmed();
}

TEST(ServerStartUp, AMissingAccountsFolderIsMadePrivateAndAFileInItsPlaceEndsTheServer)
{
    {
        // Scoped, so this server stops before the second one starts.
        ServerProcess server(false);
        ASSERT_TRUE(server.WaitForConsole("Waiting for Connections...\n"));
        struct stat folder
        {};
        ASSERT_EQ(stat(server.Folder().File("Data/Users").c_str(), &folder), 0);
        EXPECT_TRUE(S_ISDIR(folder.st_mode));
        // The server made Data/Users a directory with permissions exactly 0700, for its owner
        // only.
        EXPECT_EQ(folder.st_mode & 0777, 0700u);
    }
    TempFolder data;
    std::filesystem::create_directories(data.File("Data"));
    // A regular file where the accounts folder belongs; the server is pointed here with --data and
    // must exit with status 1.
    WriteWholeFile(data.File("Data/Users"), "not a folder");
    ServerProcess server(false, {"--data", data.Path()});
    EXPECT_EQ(server.WaitForExit(), 1);
    EXPECT_NE(server.Console().find("The accounts folder Data/Users/ cannot be used"), std::string::npos)
        << server.Console();
}

TEST(ServerStartUp, ConsoleGreetsAndPeersLeavingAreReported)
{
    ServerProcess server;
    // rfind at position 0 matches only at the start, so the greeting must open the console.
    EXPECT_EQ(server.Console().rfind("Starting Korvane Server...\n", 0), 0u);
    int port;
    {
        // Leaving the block closes this connection, which the server must then report as exited.
        RawConnection peer(server.Port());
        port = peer.LocalPort();
        EXPECT_TRUE(server.WaitForConsole("Accepted client 127.0.0.1:" + std::to_string(port) + "\n"));
    }
    EXPECT_TRUE(server.WaitForConsole("Client 127.0.0.1:" + std::to_string(port) + " exited.\n"));
    EXPECT_TRUE(server.IsRunning());
}

// The operator's console against the real server: korvane-admin's commands act on players, bans and the world,
// and nothing sent to the console can stop the world.
#include "AdminClient.h"
#include "ChildProcess.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/HangarData.h"
#include "Objects/ObjectCodes.h"
#include "Platform/Clock.h"
#include "ProtocolClient.h"
#include "RawConnection.h"
#include "ServerProcess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace
{
// A relative name passed with --admin-socket. SocketPath joins it to the server's folder.
const char ADMIN_SOCKET[] = "admin.sock";

bool Holds(const std::string& text, const std::string& part)
{
    // Used where an answer's full text varies, such as expiry times or addresses.
    return text.find(part) != std::string::npos;
}

// A server with its admin console at admin.sock in its folder.
struct AdminServer
{
    AdminServer() : server(true, {"--admin-socket", ADMIN_SOCKET}) {}
    std::string SocketPath() const { return server.Folder().File(ADMIN_SOCKET); }
    // Ask returns the answer whether the command was done or refused, for tests that expect a
    // refusal.
    AdminAnswer Ask(const std::string& command) const { return SendAdminCommand(SocketPath(), command); }
    // The answer's text when the command was done; a failure of the test otherwise.
    std::string Done(const std::string& command) const
    {
        const AdminAnswer answer = Ask(command);
        EXPECT_TRUE(answer.ok) << command << ": " << answer.text;
        return answer.text;
    }

    ServerProcess server;
};

// A player who signed up and flies a Cheetah.
struct Pilot
{
    Pilot(int port, const std::string& pilot_name) : name(pilot_name), client(port)
    {
        // Registers, reads the hangar and then buys, in that order, because Buy works from the
        // hangar reply just received. Failures are only EXPECTs, so a broken setup still builds
        // the Pilot and the later checks fail instead.
        EXPECT_EQ(client.Register(name, "pw", &id), HEADER_ACCEPTED);
        EXPECT_EQ(client.Hangar(id, &hangar), HEADER_HANGAR);
        EXPECT_EQ(client.Buy(id, &hangar, SHIP_CHEETAH), HEADER_HANGAR);
    }

    // Spawns with the hangar as last answered, which already holds the bought ship in slot 0.
    void TakeOff() { EXPECT_EQ(client.Spawn(id, hangar.hangar), HEADER_UPDATE); }
    void Say(const std::string& chat) { EXPECT_EQ(client.Update(id, 0, chat), HEADER_UPDATE); }
    // Whether the server has cut the player off: his next update is not answered.
    bool IsCutOff() { return client.Update(id, 0, "", nullptr, nullptr) == 0; }

    // Flies on until a chat line reads `line`: the five lines shown then, or none after three seconds.
    std::vector<std::string> ChatWhenShown(const std::string& line)
    {
        // Polls every 30 ms for at most 3000 ms. An update answered with 0 means the connection is
        // gone and ends the wait early with an empty result.
        const unsigned long long deadline = GetTickCountMs() + 3000;
        while (GetTickCountMs() < deadline)
        {
            Snapshot snapshot;
            if (client.Update(id, 0, "", &snapshot) == 0)
                break;
            // Once the wanted line shows, every line shown with it is copied out, so a caller can
            // check what else was posted around it.
            for (const std::string& shown : snapshot.chats)
                if (shown == line)
                    return std::vector<std::string>(std::begin(snapshot.chats), std::end(snapshot.chats));
            SleepMs(30);
        }
        return {};
    }
    bool SeesChat(const std::string& line) { return !ChatWhenShown(line).empty(); }

    std::string name;
    ProtocolClient client;
    unsigned int id = 0;
    HangarReply hangar;
};

// The players command's row of `name`, or "".
std::string RowOf(const std::string& players, const std::string& name)
{
    // Each row's first word is taken as the id and its second as the name. Rows are matched on the
    // whole name word, so a row for "ann2" never answers for "ann".
    std::istringstream rows(players);
    std::string row;
    while (std::getline(rows, row))
    {
        std::istringstream words(row);
        std::string id, row_name;
        words >> id >> row_name;
        if (row_name == name)
            return row;
    }
    return "";
}

// Sends raw bytes to the admin socket, then says it sends no more unless `keep_sending`; the whole answer.
std::string SendRaw(const std::string& path, const std::string& bytes, bool keep_sending = false)
{
    // Talks to the socket directly instead of through SendAdminCommand, so the test can send bytes
    // that the command-line tool never would.
    const int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and copy leaves sun_path's last byte alone, so the path stays
    // terminated. A longer path would be cut short.
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    EXPECT_EQ(connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    if (!bytes.empty())
    {
        EXPECT_EQ(send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    // Half-closing the write side tells the server that nothing more is coming. With keep_sending
    // the socket stays open and silent, which is how the timeout case is set up.
    if (!keep_sending)
        shutdown(connection, SHUT_WR);
    std::string answer;
    char buffer[512];
    // Reads until the server closes its end (recv answers 0) or an error comes (negative),
    // gathering the whole answer.
    for (ssize_t got; (got = recv(connection, buffer, sizeof(buffer), 0)) > 0;)
        answer.append(buffer, size_t(got));
    close(connection);
    return answer;
}
} // namespace

TEST(AdminConsole, KickEndsAFlyingPlayersSessionAsALogoutWouldAndHisAccountIsSaved)
{
    AdminServer admin;
    Pilot ann(admin.server.Port(), "ann");
    // The first slot choice is saved at once; the next, within 3 s, is owed to the account until the session ends.
    ann.hangar.hangar.SetSelectedSlot(1);
    ASSERT_EQ(ann.client.HangarUpdate(ann.id, ann.hangar.user, ann.hangar.hangar, ann.hangar.items, &ann.hangar),
              HEADER_HANGAR);
    ann.hangar.hangar.SetSelectedSlot(0);
    ASSERT_EQ(ann.client.HangarUpdate(ann.id, ann.hangar.user, ann.hangar.hangar, ann.hangar.items, &ann.hangar),
              HEADER_HANGAR);
    // Only the first choice, 1, is on disk at this point. The second choice, 0, is still owed to
    // the account.
    ASSERT_TRUE(Holds(ReadWholeFile(admin.server.AccountFile("ann")), "HANGAR SLOT\t: 1"));
    // Before take-off the players row shows ann in the hangar. After it, the row shows her
    // loopback address and the flying state.
    EXPECT_TRUE(Holds(RowOf(admin.Done("players"), "ann"), " hangar "));
    ann.TakeOff();
    const std::string row = RowOf(admin.Done("players"), "ann");
    EXPECT_TRUE(Holds(row, " 127.0.0.1 ") && Holds(row, " flying ")) << row;

    // The words after the name are the reason, which the console line below repeats in brackets.
    EXPECT_EQ(admin.Done("kick ann spawn camping"), "kicked ann\n");
    EXPECT_TRUE(ann.IsCutOff()) << "the kicked player's connection is still answered";
    EXPECT_EQ(RowOf(admin.Done("players"), "ann"), "");
    EXPECT_TRUE(admin.server.WaitForConsole("Admin: kicked ann (id " + std::to_string(ann.id) +
                                            ", from 127.0.0.1) (spawn camping)."));
    // Polls up to 100 times at 50 ms, about 5 s in all, for the owed choice 0 to reach the file,
    // because the save at session end need not be done when the kick is answered.
    for (int tries = 0; tries < 100 && !Holds(ReadWholeFile(admin.server.AccountFile("ann")), "HANGAR SLOT\t: 0");
         tries++)
        SleepMs(50);
    EXPECT_TRUE(Holds(ReadWholeFile(admin.server.AccountFile("ann")), "HANGAR SLOT\t: 0"))
        << "the slot choice the session owed was not saved";
    ProtocolClient again(admin.server.Port());
    // A kick is not a ban: the account can log straight back in.
    EXPECT_EQ(again.Login("ann", "pw"), HEADER_ACCEPTED);
    // No one named ann2 is online, so the kick is refused even though ann exists.
    EXPECT_FALSE(admin.Ask("kick ann2").ok);
}

TEST(AdminConsole, BansByNameAndByRangeRefuseLoginsAndConnectionsAndOutlastARestart)
{
    AdminServer admin;
    Pilot bea(admin.server.Port(), "bea");
    bea.TakeOff();
    ASSERT_EQ(ProtocolClient(admin.server.Port()).Register("cy", "pw"), HEADER_ACCEPTED);

    // A ban with no duration is permanent ("for good"), and the remaining words are its reason.
    EXPECT_TRUE(Holds(admin.Done("ban bea griefing at the base"), "banned bea for good (griefing at the base)"));
    EXPECT_TRUE(bea.IsCutOff()) << "a banned player online is still answered";
    EXPECT_EQ(ProtocolClient(admin.server.Port()).Login("bea", "pw"), HEADER_REFUSED);
    EXPECT_TRUE(Holds(admin.Done("ban 127.0.0.2/31 1h spam bots"), "banned 127.0.0.2/31 until "));

    // Run once while the bans are fresh and once after a restart, so the same checks show that the
    // bans survive it.
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const int port = admin.server.Port();
        EXPECT_EQ(ProtocolClient(port).Login("bea", "pw"), HEADER_REFUSED);
        EXPECT_EQ(ProtocolClient(port).Login("cy", "pw"), HEADER_ACCEPTED);
        for (const char* banned : {"127.0.0.2", "127.0.0.3"})
        {
            // Each connection comes from a banned source address and must get no frame within 2000
            // ms, whether the server drops it at connect or after the credentials.
            RawConnection stranger(port, banned);
            std::string reply;
            stranger.SendCredentials(HEADER_LOGIN, "cy", "pw"); // the server may have closed it already
            EXPECT_FALSE(stranger.ReceiveFrame(&reply, 2000)) << banned << " was answered";
        }
        RawConnection neighbour(port, "127.0.0.4");
        std::string reply;
        ASSERT_TRUE(neighbour.SendCredentials(HEADER_LOGIN, "cy", "pw"));
        ASSERT_TRUE(neighbour.ReceiveFrame(&reply));
        EXPECT_EQ(reply[0], HEADER_ACCEPTED);
        const std::string bans = admin.Done("bans");
        EXPECT_TRUE(Holds(bans, "bea for good (griefing at the base)\n")) << bans;
        EXPECT_TRUE(Holds(bans, "127.0.0.2/31 until ")) << bans;
    };
    check("as banned");
    // The bans file must be readable and writable by its owner only.
    struct stat status = {};
    ASSERT_EQ(stat(admin.server.Folder().File("Data/bans").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    ASSERT_TRUE(admin.server.Restart());
    check("after a restart");
    EXPECT_EQ(admin.Done("unban bea"), "unbanned bea\n");
    EXPECT_EQ(ProtocolClient(admin.server.Port()).Login("bea", "pw"), HEADER_ACCEPTED);
    // A second unban of the same name is refused, because the first one removed the ban.
    EXPECT_FALSE(admin.Ask("unban bea").ok) << "a ban taken away twice";
    EXPECT_TRUE(admin.server.WaitForConsole("Admin: unbanned bea."));
}

TEST(AdminConsole, AnExpiredBanIsGone)
{
    AdminServer admin;
    ASSERT_EQ(ProtocolClient(admin.server.Port()).Register("dee", "pw"), HEADER_ACCEPTED);
    // Bans end on the second: this one lasts one to two seconds.
    admin.Done("ban dee 2s");
    EXPECT_EQ(ProtocolClient(admin.server.Port()).Login("dee", "pw"), HEADER_REFUSED);
    // 2100 ms is past the full 2 s, whichever way the ban's end was rounded to the second.
    SleepMs(2100);
    EXPECT_EQ(ProtocolClient(admin.server.Port()).Login("dee", "pw"), HEADER_ACCEPTED);
    // An expired ban is dropped from the list entirely, not just ignored.
    EXPECT_EQ(admin.Done("bans"), "");
}

TEST(AdminConsole, AMutedPlayersChatReachesNobodyAndTheServerSpeaksToEveryone)
{
    AdminServer admin;
    Pilot ann(admin.server.Port(), "ann"), bob(admin.server.Port(), "bob");
    ann.TakeOff();
    bob.TakeOff();
    admin.Done("mute ann");
    EXPECT_TRUE(admin.server.WaitForConsole("Admin: muted ann for good."));
    // Lines are posted in the order they come: had ann's been posted, it would show above bob's.
    ann.Say("let me spam");
    bob.Say("and me");
    // Bob's own line is the marker: once it shows, anything posted just before it would be among
    // the same five lines.
    const std::vector<std::string> shown = bob.ChatWhenShown("bob: and me");
    ASSERT_FALSE(shown.empty()) << "chat does not get through at all";
    for (const std::string& line : shown)
        EXPECT_NE(line, "ann: let me spam") << "a muted player's line was posted";

    admin.Done("unmute ann");
    ann.Say("sorry");
    EXPECT_TRUE(bob.SeesChat("ann: sorry"));

    admin.Done("say Restart in five minutes.");
    EXPECT_TRUE(bob.SeesChat("Server: Restart in five minutes."));
    EXPECT_TRUE(ann.SeesChat("Server: Restart in five minutes."));
}

TEST(AdminConsole, StopWarnsEveryoneThenStopsCleanly)
{
    AdminServer admin;
    Pilot ann(admin.server.Port(), "ann");
    ann.TakeOff();
    // The time is taken before the command, so the measured span covers the whole 2 s countdown.
    const unsigned long long ordered = GetTickCountMs();
    EXPECT_EQ(admin.Done("stop 2"), "stopping in 2 s\n");
    EXPECT_TRUE(ann.SeesChat("Server: The server stops in 2 seconds."));
    // Exit code 0 within 8000 ms counts as a clean stop.
    EXPECT_EQ(admin.server.WaitForExit(8000), 0);
    EXPECT_GE(GetTickCountMs() - ordered, 2000u) << "it did not wait";
    EXPECT_TRUE(Holds(admin.server.Console(), "Stopping on the operator's command"));
    struct stat status = {};
    // stat failing means the socket file was removed on the way out.
    EXPECT_NE(stat(admin.SocketPath().c_str(), &status), 0) << "the admin socket was left behind";
}

TEST(AdminConsole, BadCommandsAreRefusedWithAClearAnswerAndTheWorldTicksOn)
{
    AdminServer admin;
    Pilot ann(admin.server.Port(), "ann");
    ann.TakeOff();
    struct Case
    {
        std::string command;
        const char* answer_holds;
    };
    const Case cases[] = {
        {"", "no command"},
        {"frobnicate now", "unknown command frobnicate"},
        {"kick", "kick whom?"},
        {"kick nobody", "nobody named nobody is online"},
        {"ban", "ban what?"},
        {"ban 10.0.0.1/33", "neither an account name nor an IPv4 address"},
        {"ban 10.0.0.1/8", "has address bits past its /8: the range is 10.0.0.0/8"},
        {"ban bad/name", "neither an account name"},
        {"ban ann 1d " + std::string(300, 'x'), "reason is longer than 200"},
        {"unban 10.9.9.9", "no ban on 10.9.9.9"},
        {"mute ann 5x", "5x is no duration"},
        {"mute ann 0s", "0s is no duration"},
        {"mute", "mute whom?"},
        {"unmute ann", "ann is not muted"},
        {"say", "say what?"},
        {"say " + std::string(92, 'a'), "at most 91 characters"},
        {"say {curly}", "the game's chat shows only"},
        {"stop -1", "stop [SECONDS]"},
        {"stop 3601", "stop [SECONDS]"},
    };
    for (const Case& test : cases)
    {
        const AdminAnswer answer = admin.Ask(test.command);
        EXPECT_FALSE(answer.ok) << test.command;
        EXPECT_TRUE(Holds(answer.text, test.answer_holds)) << test.command << " -> " << answer.text;
    }
    // What no korvane-admin sends: bytes that are not text, a command past the limit, and silence.
    const std::string path = admin.SocketPath();
    // The bytes inside "héllo" lie outside printable ASCII, so the whole line is refused.
    EXPECT_EQ(SendRaw(path, "say h\xc3\xa9llo\n"), "error: the command holds bytes other than printable ASCII\n");
    // 5000 bytes against the 1024-byte limit, and the answer is the exact error line.
    EXPECT_EQ(SendRaw(path, std::string(5000, 'x') + "\n"), "error: the command is longer than 1024 bytes\n");
    const unsigned long long silent_from = GetTickCountMs();
    // Nothing is sent and the write side stays open. The server must give up after 2 s, and the
    // 4000 ms bound checks that it does not wait much longer.
    EXPECT_TRUE(Holds(SendRaw(path, "", true), "error: no whole command came within 2 s"));
    EXPECT_LT(GetTickCountMs() - silent_from, 4000u);
    // Ended by the half-close instead of a newline, the command is still carried out.
    EXPECT_TRUE(Holds(SendRaw(path, "status"), "players: 1 / ")) << "a command without its newline";

    // All along the world went on: the pilot is answered with fresh ticks.
    Snapshot first, later;
    ASSERT_EQ(ann.client.Update(ann.id, 0, "", &first), HEADER_UPDATE);
    SleepMs(200);
    // Sends the earlier snapshot's time as the last one seen. A later time 200 ms on shows that
    // the world kept ticking through all the bad commands.
    ASSERT_EQ(ann.client.Update(ann.id, first.time, "", &later), HEADER_UPDATE);
    EXPECT_GT(later.time, first.time);
    const std::string status = admin.Done("status");
    EXPECT_TRUE(Holds(status, "players: 1 / 9999\n")) << status;
    EXPECT_TRUE(Holds(status, "ticks per second: ")) << status;
    // No refused command may leave an "Admin: " line on the console, and status leaves none
    // either.
    EXPECT_EQ(admin.server.CountInConsole("Admin: "), 0) << "a refused command was told as done";
}

TEST(AdminConsole, KorvaneAdminPrintsTheAnswerAndExitsWithItsStatus)
{
    AdminServer admin;
    struct Run
    {
        std::vector<std::string> arguments;
        int status;
        const char* prints;
    };
    // Each run's arguments for the tool, its expected exit status and text its output must
    // contain.
    const Run runs[] = {
        {{"--socket", admin.SocketPath(), "status"}, 0, "players: 0 / 9999"},
        {{"--socket", admin.SocketPath(), "say", "Hello", "pilots."}, 0, "said"},
        {{"--socket", admin.SocketPath(), "frobnicate"}, 1, "korvane-admin: unknown command frobnicate"},
        {{"--socket", admin.server.Folder().File("nothing-here"), "status"}, 1, "cannot reach the server"},
        {{"--socket"}, 1, "--socket needs a path"},
        {{"--help"}, 0, "Usage: korvane-admin"},
    };
    int number = 0;
    for (const Run& run : runs)
    {
        // The tool's binary comes first as argv[0]. Each run writes to its own numbered output
        // file, so one run's output cannot be mistaken for another's.
        std::vector<std::string> arguments = {KORVANE_ADMIN_BINARY};
        arguments.insert(arguments.end(), run.arguments.begin(), run.arguments.end());
        ChildProcess tool;
        ASSERT_TRUE(
            tool.Start(arguments, admin.server.Folder().File("admin-output-" + std::to_string(number++) + ".txt")));
        EXPECT_EQ(tool.WaitForExit(10000), run.status) << run.arguments.back();
        EXPECT_TRUE(Holds(tool.Console(), run.prints)) << tool.Console();
    }
    // The say run's separate words "Hello" and "pilots." must arrive joined by one space.
    EXPECT_TRUE(admin.server.WaitForConsole("Admin: said \"Hello pilots.\"."));
}

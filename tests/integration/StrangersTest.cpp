/*
 * Starts one kind of hostile traffic at a time from loopback addresses other than the player's and
 * checks that the player keeps his update rate or his login time, while the traffic gains nothing.
 * Stranger owns the threads of one kind of traffic and the counters they bump. AttackRow pairs the
 * way to start that traffic with a check on the player made while it runs and a check on the
 * counters made after Stop. Each row gets a fresh server capped at 20 players, a Player already in
 * flight and a second account "bea2". Later tests cover console failures, console line throttling,
 * a stop under load and the health check.
 */
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/HangarRules.h"
#include "HealthCheck.h"
#include "Objects/ObjectCodes.h"
#include "Platform/Clock.h"
#include "ProtocolClient.h"
#include "RawConnection.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <dirent.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

// A stranger with a socket and a few addresses attacks the world while a player at another address goes on playing:
// each attack may cost the stranger, never the player. The strangers come from 127.0.0.2 and up; the player from
// 127.0.0.1.

namespace
{
// Index in the shop's item counts that CheetahsInTheShop reads.
constexpr int CHEETAH_ITEM = 1;

// A stranger's threads, asking until the attack is over.
class Stranger
{
public:
    // Stopping in the destructor joins every thread before the atomics go away. Destroying a
    // joinable std::thread would terminate the program.
    ~Stranger() { Stop(); }
    // Each thread receives its index, which the bodies use to pick an address and a name.
    void Start(int threads, const std::function<void(int)>& body)
    {
        for (int i = 0; i < threads; i++)
            running.emplace_back([body, i] { body(i); });
    }
    // Sets over before joining so that loops polling Over() can end. A second call finds nothing
    // to join, because running is cleared.
    void Stop()
    {
        over = true;
        for (std::thread& thread : running)
            thread.join();
        running.clear();
    }
    bool Over() const { return over; }

    // Atomic because several threads bump them. The rows read them only after Stop has joined the
    // threads.
    std::atomic<int> accepted{0};
    std::atomic<int> answered{0};

private:
    std::atomic<bool> over{false};
    std::vector<std::thread> running;
};

// A sign-up or login on a connection of its own from `address`: the reply's header, or 0 when none came.
char AskOnce(int port, const char* address, char header, const std::string& name, const std::string& password,
             int timeout_ms = 15000)
{
    // The connection is bound to `address` as its source, so the server sees the request coming
    // from there.
    RawConnection connection(port, address);
    std::string reply;
    // A failed send, no frame within the timeout, or an empty frame all give 0.
    if (!connection.SendCredentials(header, name, password) || !connection.ReceiveFrame(&reply, timeout_ms) ||
        reply.empty())
        return 0;
    return reply[0];
}

int CountAccountsStartingWith(const ServerProcess& server, const std::string& start)
{
    int count = 0;
    // If opendir fails, the loop condition yields nullptr at once and the count stays 0.
    // rfind(start, 0) matches `start` only at position 0, so it tests a prefix.
    DIR* folder = opendir(server.Folder().File("Data/Users").c_str());
    while (const dirent* entry = folder != nullptr ? readdir(folder) : nullptr)
        count += std::string(entry->d_name).rfind(start, 0) == 0;
    if (folder != nullptr)
        closedir(folder);
    return count;
}

// The player, from 127.0.0.1: signed up as "bea", in flight in a Cheetah.
struct Player
{
    // The steps use EXPECT rather than ASSERT, because ASSERT cannot return from a constructor. A
    // failed step is reported and construction goes on.
    explicit Player(int server_port) : port(server_port), client(server_port)
    {
        EXPECT_EQ(client.Register("bea", "pw", &id), HEADER_ACCEPTED);
        HangarReply hangar;
        EXPECT_EQ(client.Hangar(id, &hangar), HEADER_HANGAR);
        EXPECT_EQ(client.Buy(id, &hangar, SHIP_CHEETAH), HEADER_HANGAR);
        Snapshot snapshot;
        EXPECT_EQ(client.Spawn(id, hangar.hangar, &snapshot), HEADER_UPDATE);
    }

    // New ticks received a second while flying for `ms`, keeping three requests in flight as the client does.
    double UpdatesPerSecond(int ms)
    {
        // Three requests are sent up front, and each reply is answered with one new request, so
        // three stay outstanding.
        constexpr int WINDOW = 3;
        unsigned int last_time = 0;
        for (int i = 0; i < WINDOW; i++)
            client.SendUpdate(id, last_time);
        int fresh = 0;
        const unsigned long long deadline = GetTickCountMs() + unsigned(ms);
        while (GetTickCountMs() < deadline)
        {
            Snapshot snapshot;
            const char header = client.AwaitFlightReply(&snapshot);
            // A header of 0 means no reply came. Returning 0 makes any rate check fail.
            if (header == 0)
                return 0;
            // Only snapshots with a newer time count, so a repeated tick adds nothing.
            if (header == HEADER_UPDATE && snapshot.time > last_time)
            {
                fresh++;
                last_time = snapshot.time;
            }
            client.SendUpdate(id, last_time);
        }
        // Takes the three replies still outstanding, so the next call starts with none pending.
        for (int i = 0; i < WINDOW; i++)
            client.AwaitFlightReply();
        // For example, 60 fresh ticks over 2000 ms gives 30.0.
        return fresh * 1000.0 / ms;
    }

    // The longest of three logins to another account of the player's, each on a fresh connection.
    unsigned long long SlowestLoginMs()
    {
        unsigned long long slowest = 0;
        for (int i = 0; i < 3; i++)
        {
            ProtocolClient other(port);
            unsigned int other_id = 0;
            // The timer starts after the connection object exists, so it covers the login exchange
            // itself.
            const unsigned long long asked = GetTickCountMs();
            EXPECT_EQ(other.Login("bea2", "pw2", &other_id), HEADER_ACCEPTED);
            slowest = std::max(slowest, GetTickCountMs() - asked);
            EXPECT_EQ(other.Logout(other_id), HEADER_LOGOUT_DONE);
        }
        return slowest;
    }

    // Logs in as bea2 on a fresh connection, reads the shop counts from the hangar, then logs out.
    int CheetahsInTheShop()
    {
        HangarReply hangar;
        ProtocolClient looker(port);
        unsigned int looker_id = 0;
        EXPECT_EQ(looker.Login("bea2", "pw2", &looker_id), HEADER_ACCEPTED);
        EXPECT_EQ(looker.Hangar(looker_id, &hangar), HEADER_HANGAR);
        EXPECT_EQ(looker.Logout(looker_id), HEADER_LOGOUT_DONE);
        return hangar.items.GetItemCount(CHEETAH_ITEM);
    }

    int port;
    ProtocolClient client;
    unsigned int id = 0;
};

// 200 connections from one address, each sending a login with no name again the moment it is refused.
void FloodWithEmptyLogins(Stranger* stranger, int port)
{
    // A single thread serves all 200 connections through poll.
    stranger->Start(1, [stranger, port](int) {
        std::vector<std::unique_ptr<RawConnection>> flood;
        std::vector<pollfd> watched;
        for (int i = 0; i < 200; i++)
        {
            flood.emplace_back(new RawConnection(port, "127.0.0.2"));
            flood.back()->SendCredentials(HEADER_LOGIN, "", "");
            watched.push_back({flood.back()->Descriptor(), POLLIN, 0});
        }
        while (!stranger->Over())
        {
            // The 50 ms timeout bounds how long the loop takes to notice Over().
            if (poll(watched.data(), watched.size(), 50) <= 0)
                continue;
            for (size_t i = 0; i < watched.size(); i++)
            {
                std::string reply;
                // ReceiveFrame with a timeout of 0 only reads what poll already reported. Each
                // answer is counted and the empty login is sent again at once.
                if ((watched[i].revents & POLLIN) == 0 || !flood[i]->ReceiveFrame(&reply, 0))
                    continue;
                stranger->answered++;
                flood[i]->SendCredentials(HEADER_LOGIN, "", "");
            }
        }
    });
}

// Sign-ups of new names from `addresses` addresses (127.0.1.x), `per_address` connections each, one after another.
void SignUpNewNames(Stranger* stranger, int port, int addresses, int per_address)
{
    stranger->Start(addresses * per_address, [stranger, port, per_address](int thread) {
        const std::string address = "127.0.1." + std::to_string(1 + thread / per_address);
        for (int attempt = 0; !stranger->Over(); attempt++)
        {
            // Thread and attempt make each name unique. The "x" prefix is what
            // CountAccountsStartingWith counts.
            const std::string name = "x" + std::to_string(thread) + "_" + std::to_string(attempt);
            stranger->accepted += AskOnce(port, address.c_str(), HEADER_REGISTER, name, "pw") == HEADER_ACCEPTED;
        }
    });
}

// One row of the table below: a name for SCOPED_TRACE and three checks run in a fixed order by the
// loop.
struct AttackRow
{
    const char* name;
    std::function<void(Stranger*, ServerProcess*, Player*)> attack;
    // What the player must still get while it goes on; he had `before` updates a second before it.
    std::function<void(ServerProcess*, Player*, double before)> player_gets;
    // What the stranger must not get; checked once the attack is over.
    std::function<void(Stranger*, ServerProcess*)> stranger_gets;
};

// Shared player check: each of three logins to bea2 must take at most 1000 ms.
const auto logs_in_within_a_second = [](ServerProcess*, Player* player, double) {
    EXPECT_LE(player->SlowestLoginMs(), 1000u);
};
// For rows whose outcome is judged inside attack or by the player check.
const auto nothing_more = [](Stranger*, ServerProcess*) {};
} // namespace

TEST(StrangersTest, NoAttackTakesTheWorldFromAPlayerAtAnotherAddress)
{
    const AttackRow attacks[] = {
        {"many sessions on one socket",
         [](Stranger* stranger, ServerProcess* server, Player*) {
             // Registers 25 different names over one socket, counting every acceptance.
             const int port = server->Port();
             stranger->Start(1, [stranger, port](int) {
                 RawConnection socket(port, "127.0.0.2");
                 for (int i = 0; i < 25; i++)
                 {
                     std::string reply;
                     if (socket.SendCredentials(HEADER_REGISTER, "m" + std::to_string(i), "pw") &&
                         socket.ReceiveFrame(&reply, 15000) && reply[0] == HEADER_ACCEPTED)
                         stranger->accepted++;
                 }
             });
             // Joins at once, so all 25 requests are done before the player and stranger checks
             // run.
             stranger->Stop();
         },
         [](ServerProcess* server, Player*, double) {
             // The newcomer must still be able to sign up.
             ProtocolClient newcomer(server->Port());
             EXPECT_EQ(newcomer.Register("cy", "pw"), HEADER_ACCEPTED) << "a player's place is left";
         },
         [](Stranger* stranger, ServerProcess*) { EXPECT_EQ(stranger->accepted, 1) << "one session per connection"; }},

        {"200 connections sending empty logins",
         [](Stranger* stranger, ServerProcess* server, Player*) { FloodWithEmptyLogins(stranger, server->Port()); },
         [](ServerProcess*, Player* player, double before) {
             // With 30 updates a second before the flood, at least 24 are needed during it.
             EXPECT_GE(player->UpdatesPerSecond(3000), 0.8 * before) << "updates a second while the flood goes on";
         },
         [](Stranger* stranger, ServerProcess*) { EXPECT_GT(stranger->answered, 100) << "the flood was real"; }},

        {"sign-ups of new names from one address on 16 connections",
         [](Stranger* stranger, ServerProcess* server, Player*) { SignUpNewNames(stranger, server->Port(), 1, 16); },
         logs_in_within_a_second,
         [](Stranger*, ServerProcess* server) {
             // The account files starting with "x" may number at most three from the single
             // address.
             EXPECT_LE(CountAccountsStartingWith(*server, "x"), 3) << "three accounts a minute from an address";
         }},

        {"sign-ups of new names from 40 addresses",
         [](Stranger* stranger, ServerProcess* server, Player*) { SignUpNewNames(stranger, server->Port(), 40, 1); },
         logs_in_within_a_second,
         [](Stranger*, ServerProcess* server) { EXPECT_LE(CountAccountsStartingWith(*server, "x"), 3 * 40); }},

        {"sign-ups of a taken name",
         [](Stranger* stranger, ServerProcess* server, Player*) {
             // 16 threads keep signing up the player's own name from one address until Stop.
             const int port = server->Port();
             stranger->Start(16, [stranger, port](int) {
                 while (!stranger->Over())
                     stranger->accepted += AskOnce(port, "127.0.0.2", HEADER_REGISTER, "bea", "pw") == HEADER_ACCEPTED;
             });
         },
         logs_in_within_a_second, [](Stranger* stranger, ServerProcess*) { EXPECT_EQ(stranger->accepted, 0); }},

        {"wrong guesses with a login to the stranger's own account after every four",
         [](Stranger* stranger, ServerProcess* server, Player*) {
             const int port = server->Port();
             // The stranger's own account is made from the same address that then guesses.
             ASSERT_EQ(AskOnce(port, "127.0.0.3", HEADER_REGISTER, "mallory", "pw"), HEADER_ACCEPTED);
             stranger->Start(1, [stranger, port](int) {
                 for (int guess = 0; !stranger->Over(); guess++)
                 {
                     // Guesses g0, g1 and so on. After guesses 3, 7, 11 and onward, a correct
                     // login to the stranger's own account is sent, and its answer is ignored.
                     const char answer = AskOnce(port, "127.0.0.3", HEADER_LOGIN, "bea", "g" + std::to_string(guess));
                     stranger->answered += answer != 0;
                     stranger->accepted += answer == HEADER_ACCEPTED;
                     if (guess % 4 == 3)
                         AskOnce(port, "127.0.0.3", HEADER_LOGIN, "mallory", "pw");
                 }
             });
             // Runs for 12 s inside attack itself, so the stranger check that follows sees twelve
             // seconds of guessing.
             SleepMs(12000);
         },
         logs_in_within_a_second,
         [](Stranger* stranger, ServerProcess*) {
             EXPECT_EQ(stranger->accepted, 0);
             EXPECT_LE(stranger->answered, 15) << "guesses answered in 12 s";
         }},

        {"64 wrong guesses at once, then the right password",
         [](Stranger*, ServerProcess* server, Player*) {
             // Sends 64 wrong guesses together from one address, waits 200 ms, then sends the
             // right password with a 3000 ms timeout.
             const int port = server->Port();
             std::vector<std::unique_ptr<RawConnection>> guesses;
             for (int i = 0; i < 64; i++)
                 guesses.emplace_back(new RawConnection(port, "127.0.0.3"));
             for (int i = 0; i < 64; i++)
                 guesses[i]->SendCredentials(HEADER_LOGIN, "bea", "g" + std::to_string(i));
             SleepMs(200);
             const unsigned long long asked = GetTickCountMs();
             const char answer = AskOnce(port, "127.0.0.3", HEADER_LOGIN, "bea", "pw", 3000);
             // This fails only if the right password is accepted in under 3 s.
             EXPECT_FALSE(answer == HEADER_ACCEPTED && GetTickCountMs() - asked < 3000)
                 << "the right password got through the burst within 3 s";
         },
         logs_in_within_a_second, nothing_more},

        {"a ship bought and sold again and again",
         [](Stranger*, ServerProcess* server, Player* player) {
             // The shop count before trading, read through bea2.
             const int before = player->CheetahsInTheShop();
             ProtocolClient trader(server->Port());
             unsigned int trader_id = 0;
             ASSERT_EQ(trader.Register("trader", "pw", &trader_id), HEADER_ACCEPTED);
             HangarReply hangar;
             ASSERT_EQ(trader.Hangar(trader_id, &hangar), HEADER_HANGAR);
             // Three rounds of buying a Cheetah and then selling it in the hangar.
             for (int round = 0; round < 3; round++)
             {
                 ASSERT_EQ(trader.Buy(trader_id, &hangar, SHIP_CHEETAH), HEADER_HANGAR);
                 ASSERT_EQ(trader.InHangar(trader_id, &hangar,
                                           [](HangarReply* h) { return TrySellShip(&h->user, &h->hangar, &h->items); }),
                           HEADER_HANGAR);
             }
             // After all the trades, the shop must hold as many Cheetahs as before.
             EXPECT_EQ(player->CheetahsInTheShop(), before);
         },
         [](ServerProcess*, Player*, double) {}, nothing_more},
    };

    for (const AttackRow& row : attacks)
    {
        SCOPED_TRACE(row.name);
        // A fresh server for each row, so no accounts, limits or counts carry over between rows.
        ServerProcess server(true, {"--max-players", "20"});
        Player player(server.Port());
        // The account that SlowestLoginMs and CheetahsInTheShop log into.
        ASSERT_EQ(ProtocolClient(server.Port()).Register("bea2", "pw2"), HEADER_ACCEPTED);
        // Baseline over 2 s before any traffic starts; the player checks compare against it.
        const double before = player.UpdatesPerSecond(2000);
        EXPECT_GE(before, 25) << "updates a second before the attack";
        Stranger stranger;
        // Some rows start threads and return at once; others run to completion inside this call.
        row.attack(&stranger, &server, &player);
        // Gives the threads 500 ms to get under way before the player is measured.
        SleepMs(500); // the attack is under way
        row.player_gets(&server, &player, before);
        // Stopping first makes the counters final before stranger_gets reads them.
        stranger.Stop();
        row.stranger_gets(&stranger, &server);
        EXPECT_TRUE(server.IsRunning());
    }
}

TEST(StrangersTest, AConsoleClosedOrWithoutItsReaderNeverStopsTheWorld)
{
    // Runs the same checks once for each console mode.
    for (ServerConsole console : {ServerConsole::CLOSED, ServerConsole::READER_GONE})
    {
        SCOPED_TRACE(console == ServerConsole::CLOSED ? "closed" : "its reader gone");
        // Each server starts with the test user and the console mode of this round.
        ServerProcess server(true, {}, ServerUser::TEST_USER, console);
        ASSERT_TRUE(server.IsRunning());
        // Every sign-up has its console lines: the connection, the request, the connection's end.
        for (int i = 0; i < 20; i++)
            ASSERT_EQ(ProtocolClient(server.Port()).Register("p" + std::to_string(i), "pw"), HEADER_ACCEPTED) << i;
        EXPECT_TRUE(server.IsRunning());
        // After the twenty sign-ups, SIGTERM must still give a return of 0.
        EXPECT_EQ(server.Kill(SIGTERM), 0) << "a clean stop still";
    }
}

TEST(StrangersTest, TakeOffsEveryTickMakeAFewConsoleLinesThatCountThemAll)
{
    ServerProcess server;
    ProtocolClient pilot(server.Port());
    unsigned int id = 0;
    ASSERT_EQ(pilot.Register("ann", "pw", &id), HEADER_ACCEPTED);
    HangarReply hangar;
    ASSERT_EQ(pilot.Hangar(id, &hangar), HEADER_HANGAR);
    ASSERT_EQ(pilot.Buy(id, &hangar, SHIP_CHEETAH), HEADER_HANGAR);
    // 100 take-offs, sent one after another on the same connection.
    constexpr int TAKE_OFFS = 100;
    for (int i = 0; i < TAKE_OFFS; i++)
        ASSERT_EQ(pilot.Spawn(id, hangar.hangar), HEADER_UPDATE);
    // Waits up to 5000 ms for the reports to count all 100 spawn requests.
    EXPECT_TRUE(server.WaitForReports("Spawn request from ", TAKE_OFFS, 5000)) << server.Console();
    EXPECT_EQ(server.CountReports("Spawn request from "), TAKE_OFFS);
    // Every take-off is counted in the reports, yet the console may hold at most 8 such lines.
    EXPECT_LE(server.CountInConsole("Spawn request from "), 8) << "about two lines a second";
}

TEST(StrangersTest, AStopDuringASignUpStormEndsCleanlyWithinFiveSeconds)
{
    ServerProcess server;
    Stranger stranger;
    // 40 addresses with 2 connections each, so 80 threads sign up until stopped.
    SignUpNewNames(&stranger, server.Port(), 40, 2);
    SleepMs(2000);
    const unsigned long long asked = GetTickCountMs();
    EXPECT_EQ(server.Kill(SIGTERM), 0) << server.Console();
    // The stop must finish within 5000 ms while the sign-ups go on.
    EXPECT_LE(GetTickCountMs() - asked, 5000u);
    EXPECT_TRUE(server.WaitForConsole("Stopped"));
}

TEST(StrangersTest, TheHealthCheckIsAnsweredWhileStrangersHoldEveryConnection)
{
    // The test opens 1024 idle connections plus more, so the descriptor limit is raised above
    // that.
    RaiseOwnDescriptorLimit(1200);
    ServerProcess server;
    std::vector<std::unique_ptr<RawConnection>> idle;
    // Four addresses with 256 connections each, 1024 in all.
    for (int address = 2; address <= 5; address++)
        for (int i = 0; i < 256; i++)
        {
            idle.emplace_back(new RawConnection(server.Port(), ("127.0.0." + std::to_string(address)).c_str()));
            ASSERT_TRUE(idle.back()->IsConnected());
        }
    // Waits until the server reports 256 accepts from the last address, so all the connections are
    // in place.
    ASSERT_TRUE(server.WaitForConsole("Accepted client 127.0.0.5:", 256));
    // One more connection, from yet another address, must be closed by the server.
    RawConnection one_more(server.Port(), "127.0.0.6");
    EXPECT_TRUE(one_more.WaitUntilClosed()) << "every public place is taken";

    HealthOptions options;
    options.port = server.Port();
    for (int check = 0; check < 3; check++)
    {
        // The health check on the same port must report healthy in each of three tries.
        const HealthResult health = CheckServerHealth(options);
        EXPECT_TRUE(health.healthy) << health.line;
    }
}

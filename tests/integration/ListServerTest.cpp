/*
 * Integration tests for the real korvane-list process, driven over HTTP on its /v1/servers
 * endpoint. ListProcess starts the binary on loopback with port 0 and reads the port it picked
 * from its console. Ask sends one GET, POST or DELETE and parses the JSON reply, and Register and
 * ListedByName build on it. Real ServerProcess game servers are started because the list only
 * keeps ports that answer as a Korvane server. The tests cover listing, renewal, expiry, ownership
 * by secret, bad bodies, floods and the command line.
 */
#include "ChildProcess.h"
#include "Platform/Clock.h"
#include "ServerProcess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;

// The chosen port's digits follow this text directly, so the parser needs its exact length.
const char LISTING_AT[] = "Listing Korvane servers on http://127.0.0.1:";

// The real korvane-list on 127.0.0.1, on a port it picks and names on its console.
class ListProcess
{
public:
    explicit ListProcess(const std::vector<std::string>& flags = {})
    {
        // Port 0 lets the list pick a free port, so tests can run side by side. The test's own
        // flags are appended after these.
        std::vector<std::string> arguments = {KORVANE_LIST_BINARY, "--bind", "127.0.0.1", "--port", "0"};
        arguments.insert(arguments.end(), flags.begin(), flags.end());
        EXPECT_TRUE(process.Start(arguments, folder.File("list.log")));
        EXPECT_TRUE(process.WaitForConsole(LISTING_AT, 1, 10000)) << process.Console();
        const std::string console = process.Console();
        const size_t at = console.find(LISTING_AT);
        // If the listing line never appeared, port stays 0 and the next check fails instead of
        // using a bogus port.
        if (at != std::string::npos)
            port = atoi(console.c_str() + at + sizeof(LISTING_AT) - 1);
        EXPECT_GT(port, 0) << console;
    }

    int Port() const { return port; }
    bool IsRunning() { return process.IsRunning(); }

private:
    TempFolder folder;
    ChildProcess process;
    int port = 0;
};

struct ListAnswer
{
    // A status of 0 means no HTTP reply at all, such as a refused connection or a timeout.
    int status = 0; // 0: no answer
    json body;
};

ListAnswer Ask(int port, const std::string& method, const std::string& body = "")
{
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(2);
    client.set_read_timeout(5);
    // Any method other than "GET" or "POST" is sent as a DELETE.
    httplib::Result result = method == "GET"    ? client.Get("/v1/servers")
                             : method == "POST" ? client.Post("/v1/servers", body, "application/json")
                                                : client.Delete("/v1/servers", body, "application/json");
    ListAnswer answer;
    if (result)
    {
        answer.status = result->status;
        // Parsing without exceptions turns a non-JSON reply into a discarded value instead of
        // throwing inside the test.
        answer.body = json::parse(result->body, nullptr, false);
    }
    return answer;
}

json Registration(int port, const std::string& name, int players, const std::string& secret)
{
    // max_players is fixed at 32, so a players count of 33 gives the over-capacity case its 422.
    return {{"port", port},      {"name", name},     {"description", "A test world"}, {"players", players},
            {"max_players", 32}, {"version", "1.0"}, {"protocol_version", 1},         {"secret", secret}};
}

ListAnswer Register(int list_port, int port, const std::string& name, int players, const std::string& secret)
{
    return Ask(list_port, "POST", Registration(port, name, players, secret).dump());
}

// The listed servers by name.
std::map<std::string, json> ListedByName(int list_port)
{
    const ListAnswer answer = Ask(list_port, "GET");
    EXPECT_EQ(answer.status, 200);
    std::map<std::string, json> listed;
    // A failed GET or a body without "servers" yields an empty map. A repeated name keeps only the
    // last entry.
    if (answer.body.is_object() && answer.body.contains("servers"))
        for (const json& server : answer.body["servers"])
            listed[server.value("name", "")] = server;
    return listed;
}

// Two different secrets let the tests tell the holder of an entry from another caller.
const char SECRET[] = "alpha-wing-secret-1";
const char OTHER_SECRET[] = "nebula-two-secret-2";

TEST(ListServerTest, RegisteredServersAreListedWithTheirNamesAndPlayers)
{
    ListProcess list;
    ServerProcess alpha;
    ServerProcess nebula;

    const ListAnswer first = Register(list.Port(), alpha.Port(), "Alpha Wing", 3, SECRET);
    EXPECT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.body.value("listed", false), true) << first.body;
    EXPECT_EQ(first.body.value("address", ""), "127.0.0.1");
    const ListAnswer second = Register(list.Port(), nebula.Port(), "Nebula Two", 0, OTHER_SECRET);
    EXPECT_EQ(second.status, 200) << second.body;

    std::map<std::string, json> listed = ListedByName(list.Port());
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed["Alpha Wing"]["port"], alpha.Port());
    EXPECT_EQ(listed["Alpha Wing"]["players"], 3);
    EXPECT_EQ(listed["Alpha Wing"]["address"], "127.0.0.1");
    EXPECT_EQ(listed["Nebula Two"]["port"], nebula.Port());
    EXPECT_EQ(listed["Nebula Two"]["players"], 0);
    EXPECT_EQ(listed["Nebula Two"]["max_players"], 32);
    // The registration secret must never be echoed back in the public listing.
    EXPECT_FALSE(listed["Alpha Wing"].contains("secret"));

    // A renewal brings the new count; the game server was asked once, when it was new.
    EXPECT_EQ(Register(list.Port(), alpha.Port(), "Alpha Wing", 5, SECRET).status, 200);
    // A renewal with the same secret and port updates the entry: 3 players become 5.
    EXPECT_EQ(ListedByName(list.Port())["Alpha Wing"]["players"], 5);
}

TEST(ListServerTest, APortWhereNothingListensIsNeverListed)
{
    ListProcess list;
    // Nothing listens on this port, so the list's connection check fails and the reply is 422
    // rather than 200.
    const int nothing_there = FindFreePort();
    const ListAnswer answer = Register(list.Port(), nothing_there, "Ghost World", 0, SECRET);
    EXPECT_EQ(answer.status, 422);
    EXPECT_EQ(answer.body.value("listed", true), false);
    EXPECT_EQ(answer.body.value("error", ""), "players cannot connect: TCP port " + std::to_string(nothing_there) +
                                                  " does not answer as a Korvane server");
    EXPECT_TRUE(ListedByName(list.Port()).empty());
    // Trying again does not list it either.
    EXPECT_EQ(Register(list.Port(), nothing_there, "Ghost World", 0, SECRET).status, 422);
    EXPECT_TRUE(ListedByName(list.Port()).empty());
}

TEST(ListServerTest, OnlyTheSecretsHolderRenewsOrRemoves)
{
    ListProcess list;
    ServerProcess alpha;
    ASSERT_EQ(Register(list.Port(), alpha.Port(), "Alpha Wing", 3, SECRET).status, 200);

    // The right port with the wrong secret is refused, and the listing keeps "Alpha Wing", not
    // "Hijacked".
    const ListAnswer renewal = Register(list.Port(), alpha.Port(), "Hijacked", 0, OTHER_SECRET);
    EXPECT_EQ(renewal.status, 403);
    EXPECT_FALSE(renewal.body.value("error", "").empty());
    const ListAnswer removal =
        Ask(list.Port(), "DELETE", json{{"port", alpha.Port()}, {"secret", OTHER_SECRET}}.dump());
    EXPECT_EQ(removal.status, 403);
    std::map<std::string, json> listed = ListedByName(list.Port());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.count("Alpha Wing"), 1u);

    // The holder's DELETE takes it away at once.
    const ListAnswer removed = Ask(list.Port(), "DELETE", json{{"port", alpha.Port()}, {"secret", SECRET}}.dump());
    EXPECT_EQ(removed.status, 200) << removed.body;
    EXPECT_TRUE(ListedByName(list.Port()).empty());
    // Once the entry is gone, deleting it again reports 404.
    EXPECT_EQ(Ask(list.Port(), "DELETE", json{{"port", alpha.Port()}, {"secret", SECRET}}.dump()).status, 404);
}

TEST(ListServerTest, AnEntryNotRenewedDropsOut)
{
    // With a 2 s expiry, an entry not renewed for about 2 s must disappear.
    ListProcess list({"--expire-seconds", "2"});
    ServerProcess alpha;
    ServerProcess nebula;
    ASSERT_EQ(Register(list.Port(), alpha.Port(), "Alpha Wing", 3, SECRET).status, 200);
    ASSERT_EQ(Register(list.Port(), nebula.Port(), "Nebula Two", 1, OTHER_SECRET).status, 200);
    // Alpha renews every half second, Nebula goes quiet.
    bool nebula_gone = false;
    // At most 12 rounds of 500 ms, so Nebula has up to 6 s to drop out. Alpha's renewal each round
    // must keep it listed throughout.
    for (int renewal = 0; renewal < 12 && !nebula_gone; renewal++)
    {
        SleepMs(500);
        EXPECT_EQ(Register(list.Port(), alpha.Port(), "Alpha Wing", 3, SECRET).status, 200);
        const std::map<std::string, json> listed = ListedByName(list.Port());
        EXPECT_EQ(listed.count("Alpha Wing"), 1u);
        nebula_gone = listed.count("Nebula Two") == 0;
        // Rounds 0 and 1 check at 500 and 1000 ms, well inside the 2 s expiry, so Nebula must
        // still be there.
        if (renewal < 2)
        {
            EXPECT_FALSE(nebula_gone) << "dropped out after " << (renewal + 1) * 500 << " ms";
        }
    }
    EXPECT_TRUE(nebula_gone);
}

TEST(ListServerTest, BadRequestsAndFloodsAreRefusedWithoutHarm)
{
    ListProcess list;
    ServerProcess alpha;
    ASSERT_EQ(Register(list.Port(), alpha.Port(), "Alpha Wing", 3, SECRET).status, 200);

    struct BadCase
    {
        const char* what;
        std::string body;
        int status;
    };
    json too_many_players = Registration(alpha.Port(), "Alpha Wing", 33, SECRET);
    json padded = Registration(alpha.Port(), "Alpha Wing", 3, SECRET);
    // 10000 bytes of padding push the body past 10 KB, which must be refused with 413 before
    // parsing.
    padded["padding"] = std::string(10000, 'x');
    const std::vector<BadCase> cases = {
        {"no JSON", "{\"port\": ", 400},
        {"a JSON array", "[]", 400},
        {"more players than room", too_many_players.dump(), 422},
        {"a body of 10 KB", padded.dump(), 413},
    };
    for (const BadCase& bad : cases)
    {
        const ListAnswer answer = Ask(list.Port(), "POST", bad.body);
        EXPECT_EQ(answer.status, bad.status) << bad.what;
        EXPECT_FALSE(answer.body.value("error", "").empty()) << bad.what << ": " << answer.body;
    }

    // A flood of registrations from one address: most are refused, and the list goes on answering.
    int refused = 0;
    // 40 rapid registrations from one address. A status of 0 would mean the list stopped
    // answering, which aborts the test.
    for (int registration = 0; registration < 40; registration++)
    {
        const ListAnswer answer = Register(list.Port(), alpha.Port(), "Alpha Wing", 4, SECRET);
        ASSERT_NE(answer.status, 0) << registration;
        if (answer.status == 429)
            refused++;
        else
            EXPECT_EQ(answer.status, 200) << answer.body;
    }
    // At least 30 of the 40 must be rate-limited with 429.
    EXPECT_GE(refused, 30);
    EXPECT_TRUE(list.IsRunning());
    const std::map<std::string, json> listed = ListedByName(list.Port());
    ASSERT_EQ(listed.size(), 1u);
    // The flood sends 4 players against the initial 3, so reading 4 proves at least one flood
    // registration was accepted.
    EXPECT_EQ(listed.at("Alpha Wing")["players"], 4);
}

TEST(ListServerTest, CommandLine)
{
    struct LineCase
    {
        std::vector<std::string> flags;
        int exit_status;
        const char* console_holds;
    };
    TempFolder folder;
    // This running list occupies a port, so the case that asks for that same port must fail to
    // listen. It must still be running afterwards.
    ListProcess holder;
    const std::vector<LineCase> cases = {
        {{"--help"}, 0, "--expire-seconds"},
        {{"--port", "65536"}, 1, "not a port number"},
        {{"--bind"}, 1, "--bind"},
        {{"--expire-seconds", "0"}, 1, "--expire-seconds"},
        {{"--port", std::to_string(holder.Port())}, 1, "cannot listen on 127.0.0.1:"},
        {{"--bind", "203.0.113.9", "--port", "0"}, 1, "cannot listen on 203.0.113.9:"},
    };
    for (size_t index = 0; index < cases.size(); index++)
    {
        std::vector<std::string> arguments = {KORVANE_LIST_BINARY};
        arguments.insert(arguments.end(), cases[index].flags.begin(), cases[index].flags.end());
        ChildProcess tool;
        // Each case writes to its own log so its console can be searched on its own.
        const std::string console = folder.File("case" + std::to_string(index) + ".log");
        ASSERT_TRUE(tool.Start(arguments, console));
        // arguments[1] is the case's first flag, which names the failing case in the output.
        EXPECT_EQ(tool.WaitForExit(5000), cases[index].exit_status) << arguments[1];
        EXPECT_NE(tool.Console().find(cases[index].console_holds), std::string::npos) << tool.Console();
    }
    EXPECT_TRUE(holder.IsRunning());
}
} // namespace

// Prometheus scraping a world where 50 pilots fly and fight: each scrape is quick, valid for promtool, and tells
// what the world does.
#include "AccountFiles.h"
#include "BotFleet.h"
#include "MetricsPage.h"
#include "Objects/ObjectCodes.h"
#include "Platform/Clock.h"
#include "ServerProcess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace
{
// What `promtool check metrics` says of `body`, and its exit status; status -1 when promtool is not installed.
std::pair<int, std::string> PromtoolCheck(const TempFolder& folder, const std::string& body)
{
    if (system("command -v promtool >/dev/null 2>&1") != 0)
        return {-1, ""};
    const std::string scraped = folder.File("scraped.txt");
    WriteWholeFile(scraped, body);
    FILE* check = popen(("promtool check metrics < '" + scraped + "' 2>&1").c_str(), "r");
    if (check == nullptr)
        return {127, "promtool could not be started"};
    std::string said;
    char buffer[512];
    while (fgets(buffer, sizeof(buffer), check) != nullptr)
        said += buffer;
    const int status = pclose(check);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128, said};
}

// Accounts for `pilots` bots of `seed` that own a Cheetah, so that every one of them flies (the shop has 20), with
// cheap password hashes, so that they are all in the air within a few seconds.
void WriteVeteranAccounts(const ServerProcess& server, unsigned int seed, int pilots)
{
    const std::string password = "kv" + std::to_string(seed % 100000);
    const std::string file =
        WithCheapHash(AccountFileWith(password, {{"TYPE", std::to_string(SHIP_CHEETAH)}}), password);
    for (int pilot = 1; pilot <= pilots; pilot++) // the fleet numbers its pilots from 1
        WriteWholeFile(server.AccountFile("bot" + std::to_string(seed) + "_" + std::to_string(pilot)), file);
}
} // namespace

TEST(MetricsUnderLoad, ScrapesAreQuickValidAndTellWhatFiftyPilotsDo)
{
    constexpr int PILOTS = 50;
    constexpr unsigned int SEED = 4242;
    MeteredServer metered;
    const int page = metered.page_port;
    WriteVeteranAccounts(metered.server, SEED, PILOTS);
    BotOptions options;
    options.port = metered.server.Port();
    options.bots = PILOTS;
    options.seconds = 8;
    options.seed = SEED;
    options.quiet = true;
    std::future<FleetResult> fleet = std::async(std::launch::async, [options] { return RunBots(options); });

    // Every pilot logs in (their password checks take turns, two at a time), then they fly.
    double online = 0;
    EXPECT_TRUE(WaitUntil([&] { return (online = ScrapeSample(page, "korvane_players_online")) >= PILOTS; }, 12000))
        << online << " online";
    std::vector<PageAnswer> scrapes;
    for (int scrape = 0; scrape < 3; scrape++)
    {
        if (scrape > 0)
            SleepMs(1000);
        scrapes.push_back(GetPage(page, "/metrics"));
        ASSERT_EQ(scrapes.back().status, 200);
    }
    for (const PageAnswer& scrape : scrapes)
        EXPECT_LT(scrape.elapsed_ms, 50) << "a scrape while 50 pilots fly";
    const std::map<std::string, double> first = MetricsSamples(scrapes.front().body);
    const std::map<std::string, double> last = MetricsSamples(scrapes.back().body);
    EXPECT_EQ(SampleOf(last, "korvane_players_online"), PILOTS);
    EXPECT_EQ(SampleOf(last, "korvane_connections{state=\"with_player\"}"), PILOTS);
    EXPECT_EQ(SampleOf(last, "korvane_players_max"), 9999);
    // Each pilot signs up, is refused (his account is there), and logs in.
    EXPECT_EQ(SampleOf(last, "korvane_requests_total{kind=\"register\"}"), PILOTS);
    EXPECT_EQ(SampleOf(last, "korvane_requests_total{kind=\"login\"}"), PILOTS);
    EXPECT_EQ(SampleOf(last, "korvane_login_failures_total"), 0);
    // Two seconds of a world at 30 ticks a second, each pilot's update answered once a tick.
    EXPECT_GT(SampleOf(last, "korvane_ticks_total") - SampleOf(first, "korvane_ticks_total"), 40);
    EXPECT_EQ(SampleOf(last, "korvane_tick_work_seconds_count"), SampleOf(last, "korvane_ticks_total"));
    EXPECT_GT(SampleOf(last, "korvane_requests_total{kind=\"update\"}") -
                  SampleOf(first, "korvane_requests_total{kind=\"update\"}"),
              1000);
    // A flight update is a kilobyte or more: 50 pilots get megabytes in two seconds.
    EXPECT_GT(SampleOf(last, "korvane_sent_bytes_total") - SampleOf(first, "korvane_sent_bytes_total"), 1e6);
    EXPECT_GT(SampleOf(last, "korvane_received_bytes_total"), SampleOf(first, "korvane_received_bytes_total"));
    EXPECT_GE(SampleOf(last, "korvane_objects{kind=\"ship\"}"), 1);
    EXPECT_GE(SampleOf(last, "korvane_objects{kind=\"creature\"}"), 1);

    const FleetResult flown = fleet.get();
    EXPECT_EQ(flown.errors, 0) << flown.summary;
    // The pilots logged out as their time ended.
    EXPECT_TRUE(WaitUntil([&] { return ScrapeSample(page, "korvane_players_online") == 0; }, 5000));
    EXPECT_EQ(ScrapeSample(page, "korvane_connections{state=\"with_player\"}"), 0);

    const std::pair<int, std::string> lint = PromtoolCheck(metered.server.Folder(), scrapes.back().body);
    if (lint.first == -1)
        GTEST_SKIP() << "promtool is not installed (scripts/install-deps.sh installs it with the prometheus package)";
    EXPECT_EQ(lint.first, 0) << lint.second;
    EXPECT_EQ(lint.second, "");
}

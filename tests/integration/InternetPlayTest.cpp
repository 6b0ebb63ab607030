// Play from far away: a pilot whose server is a long way off still gets every tick, and flies.
#include "BotFleet.h"
#include "DelayProxy.h"
#include "Encode-Decode/MessageHeaders.h"
#include "Objects/ObjectCodes.h"
#include "Platform/Clock.h"
#include "ProtocolClient.h"
#include "ServerProcess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <future>

namespace
{
// What a second player, logged in on the server itself, saw of the pilot's ship.
struct Watched
{
    bool ship_seen = false;
    bool turned = false; // its orientation changed
    bool fired = false;  // a shot of its owner flew
};

// Watches the whole world (as a pilot without a ship does) until `run` is ready.
Watched WatchPilot(int port, const char* pilot, const std::future<FleetResult>& run)
{
    Watched watched;
    ProtocolClient watcher(port);
    if (watcher.Register("watcher", "secret") != HEADER_ACCEPTED)
        return watched;
    float first[4] = {};
    while (run.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
    {
        Snapshot world;
        if (watcher.Dead(&world) != HEADER_DEAD)
            break;
        for (const auto& object : world.objects)
        {
            if (object->GetType() != OBJECT_SPACESHIP || strcmp(object->GetName(), pilot) != 0)
                continue;
            const float now[4] = {object->GetRotationW(), object->GetRotationX(), object->GetRotationY(),
                                  object->GetRotationZ()};
            if (!watched.ship_seen)
                memcpy(first, now, sizeof first);
            watched.ship_seen = true;
            const float dot = first[0] * now[0] + first[1] * now[1] + first[2] * now[2] + first[3] * now[3];
            watched.turned |= std::fabs(dot) < 0.99f;
            for (const auto& shot : world.objects)
                watched.fired |= shot->GetType() == OBJECT_WEAPON && shot->GetOwner() == object->GetOwner();
        }
    }
    return watched;
}
} // namespace

TEST(InternetPlay, APilotAHundredMillisecondsAwayGetsEveryTickAndItsControlsReachTheServer)
{
    ServerProcess server;
    DelayProxy far_away(server.Port(), {100, 10});
    ASSERT_TRUE(far_away.IsListening());
    BotOptions options;
    options.port = far_away.Port();
    options.seconds = 26;
    options.seed = 21;
    options.quiet = true;
    std::future<FleetResult> run = std::async(std::launch::async, [&] { return RunBots(options); });
    const Watched watched = WatchPilot(server.Port(), "bot21_1", run);
    const FleetResult result = run.get();

    // No reply the pilot did not expect, through the flight and the logout that ends it with requests in flight.
    EXPECT_EQ(result.errors, 0) << result.summary;
    ASSERT_EQ(result.counters.size(), 1u);
    const BotCounters& pilot = result.counters[0];
    ASSERT_GE(pilot.flight_ms, 20000) << result.summary;
    EXPECT_GE(double(pilot.updates) * 1000.0 / double(pilot.flight_ms), 29.0) << result.summary;
    EXPECT_TRUE(watched.ship_seen);
    EXPECT_TRUE(watched.turned) << "the pilot's steering never reached the server";
    EXPECT_TRUE(watched.fired) << "the pilot's fire never reached the server";
    EXPECT_TRUE(server.WaitForConsole("Logout request from "));
    // The logout saved the account, as it does at any distance.
    const std::string account = ReadWholeFile(server.AccountFile("bot21_1"));
    EXPECT_NE(account.find("HANGAR SLOT"), std::string::npos) << account;
}

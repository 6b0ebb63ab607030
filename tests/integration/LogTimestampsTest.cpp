// --log-timestamps: every console line starts with its UTC time, and what follows is the line as it always was.
#include "BotFleet.h"
#include "Platform/Clock.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <future>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace
{
const std::regex STAMP("([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})\\.([0-9]{3})Z ");

struct StampedLine
{
    long long ms; // since 1970, UTC
    std::string message;
};

long long WallClockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The console's lines with their times; a line without a valid time, or one that does not end, is a failure.
std::vector<StampedLine> ReadStampedLines(const std::string& console)
{
    std::vector<StampedLine> lines;
    EXPECT_TRUE(console.empty() || console.back() == '\n') << "the console ends inside a line";
    std::istringstream text(console);
    std::string line;
    while (std::getline(text, line))
    {
        std::smatch parts;
        if (!std::regex_search(line, parts, STAMP, std::regex_constants::match_continuous))
        {
            ADD_FAILURE() << "a line without its time: \"" << line << "\"";
            continue;
        }
        tm fields{};
        fields.tm_year = std::stoi(parts[1]) - 1900;
        fields.tm_mon = std::stoi(parts[2]) - 1;
        fields.tm_mday = std::stoi(parts[3]);
        fields.tm_hour = std::stoi(parts[4]);
        fields.tm_min = std::stoi(parts[5]);
        fields.tm_sec = std::stoi(parts[6]);
        tm normalized = fields;
        const long long seconds = timegm(&normalized);
        EXPECT_TRUE(normalized.tm_mday == fields.tm_mday && normalized.tm_hour == fields.tm_hour &&
                    normalized.tm_min == fields.tm_min && normalized.tm_sec == fields.tm_sec)
            << "no such time: " << line;
        const std::string message = line.substr(parts.length(0));
        // Another thread's line breaking into this one would bring its time along.
        EXPECT_FALSE(std::regex_search(message, STAMP)) << "two lines mixed: \"" << line << "\"";
        lines.push_back({seconds * 1000 + std::stoi(parts[7]), message});
    }
    return lines;
}

std::string Messages(const std::vector<StampedLine>& lines)
{
    std::string text;
    for (const StampedLine& line : lines)
        text += line.message + "\n";
    return text;
}
} // namespace

TEST(LogTimestamps, WithoutTheFlagTheConsoleIsAsItWasAndWithItEachLineOnlyGainsItsTime)
{
    const std::string plain =
        "Starting Korvane Server...\n"
        "Waiting for Connections...\n"
        "Stopping on SIGTERM: no new connections; waiting for 0 account saves, then closing 0 "
        "connections.\n"
        "Stopped.\n";
    // Accounts folders made private from the start, so that no run tells of making one so.
    const mode_t umask_before = umask(077);
    {
        ServerProcess server;
        EXPECT_EQ(server.Kill(SIGTERM), 0);
        EXPECT_EQ(server.Console(), plain);
    }
    const long long started = WallClockMs();
    ServerProcess server(true, {"--log-timestamps"});
    umask(umask_before);
    EXPECT_EQ(server.Kill(SIGTERM), 0);
    const long long ended = WallClockMs();
    const std::vector<StampedLine> lines = ReadStampedLines(server.Console());
    EXPECT_EQ(Messages(lines), plain) << server.Console();
    for (const StampedLine& line : lines)
    {
        EXPECT_GE(line.ms, started) << line.message;
        EXPECT_LE(line.ms, ended) << line.message;
    }
}

TEST(LogTimestamps, LinesFromManyConnectionsAreNeverMixedAndTheirTimesFollowTheirOrder)
{
    const long long started = WallClockMs();
    ServerProcess server(true, {"--log-timestamps", "--stats"});
    // Ten pilots for up to a minute, quietly.
    const BotOptions options{"127.0.0.1", server.Port(), 10, 60, 33u, 0, true};
    std::future<FleetResult> fleet = std::async(std::launch::async, [&] { return RunBots(options); });
    EXPECT_TRUE(server.WaitForReports("Spawn request from ", 10, 30000)) << server.Console();
    EXPECT_EQ(server.Kill(SIGTERM), 0);
    const long long ended = WallClockMs();
    fleet.wait();

    const std::vector<StampedLine> lines = ReadStampedLines(server.Console());
    // At least the start, each connection's coming and going, and the stop (the requests' lines are paced).
    ASSERT_GE(lines.size(), 25u) << server.Console();
    EXPECT_EQ(lines.front().message, "Starting Korvane Server...");
    EXPECT_EQ(lines.back().message, "Stopped.");
    long long previous = started;
    int accepted = 0, exited = 0;
    for (const StampedLine& line : lines)
    {
        // Times are taken as each line is written, one line at a time.
        EXPECT_GE(line.ms, previous) << line.message;
        EXPECT_LE(line.ms, ended) << line.message;
        previous = line.ms;
        accepted += line.message.rfind("Accepted client 127.0.0.1:", 0) == 0;
        exited += std::regex_match(line.message, std::regex("Client 127\\.0\\.0\\.1:[0-9]+ exited\\."));
    }
    EXPECT_EQ(accepted, 10);
    EXPECT_EQ(exited, 10) << "every connection thread is through before the server says it stopped";
}

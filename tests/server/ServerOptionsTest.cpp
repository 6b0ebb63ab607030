#include "ServerOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
OptionsResult Parse(std::vector<std::string> words, ServerOptions* options)
{
    words.insert(words.begin(), "korvane-server");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    return ParseServerOptions(int(argv.size()), argv.data(), options);
}
}

TEST(ServerOptions, NoFlagsMeansTheGamesPortAndTheDefaultLimits)
{
    ServerOptions options;
    ASSERT_EQ(Parse({}, &options), OptionsResult::RUN);
    EXPECT_EQ(options.port, 789);
    EXPECT_EQ(options.limits.max_connections, DEFAULT_MAX_CONNECTIONS);
    EXPECT_EQ(options.limits.max_per_address, DEFAULT_MAX_PER_ADDRESS);
    EXPECT_EQ(options.limits.frame_timeout_ms, DEFAULT_FRAME_TIMEOUT_MS);
    EXPECT_FALSE(options.stats);
}

TEST(ServerOptions, OperatorFlagsSetTheLimitsAndTheStatusLine)
{
    ServerOptions options;
    ASSERT_EQ(
        Parse({"--max-connections", "40", "--max-per-address", "4", "--frame-timeout-ms", "250", "--stats"}, &options),
        OptionsResult::RUN);
    EXPECT_EQ(options.limits.max_connections, 40);
    EXPECT_EQ(options.limits.max_per_address, 4);
    EXPECT_EQ(options.limits.frame_timeout_ms, 250);
    EXPECT_TRUE(options.stats);
}

TEST(ServerOptions, LimitsMustBePositiveNumbers)
{
    for (const char* flag : {"--max-connections", "--max-per-address", "--frame-timeout-ms"})
    {
        for (const char* value : {"0", "-1", "ten"})
        {
            ServerOptions options;
            EXPECT_EQ(Parse({flag, value}, &options), OptionsResult::EXIT_FAILURE_NOW) << flag << " " << value;
        }
    }
}

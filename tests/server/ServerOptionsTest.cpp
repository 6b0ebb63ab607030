/*
 * Tests ParseServerOptions through a helper that builds a real argv with a program name in front.
 * The tests cover the defaults when no flags are given, every limit flag together with --stats,
 * and the rejection of zero, negative or non-numeric limits. They also check the help text, where
 * each timeout flag must show its default in its own entry, and --metrics, which takes HOST:PORT.
 * Each outcome is read from the returned OptionsResult, the filled ServerOptions, or the text the
 * parser writes to stdout or stderr.
 */
#include "ServerOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// `words` is taken by value, so its strings give writable char* pointers that stay alive through
// the call. The program name goes in as argv[0], so the flags start at argv[1].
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
    // Without flags, the server port is 789 and each limit takes its named default.
    EXPECT_EQ(options.port, 789);
    EXPECT_EQ(options.limits.max_connections, DEFAULT_MAX_CONNECTIONS);
    EXPECT_EQ(options.limits.max_per_address, DEFAULT_MAX_PER_ADDRESS);
    EXPECT_EQ(options.limits.frame_timeout_ms, DEFAULT_FRAME_TIMEOUT_MS);
    EXPECT_EQ(options.limits.login_timeout_seconds, 600);
    EXPECT_EQ(options.limits.send_timeout_ms, 10000);
    EXPECT_FALSE(options.stats);
}

TEST(ServerOptions, OperatorFlagsSetTheLimitsAndTheStatusLine)
{
    ServerOptions options;
    ASSERT_EQ(Parse({"--max-connections", "40", "--max-per-address", "4", "--frame-timeout-ms", "250",
                     "--login-timeout-seconds", "30", "--send-timeout-ms", "1500", "--stats"},
                    &options),
              OptionsResult::RUN);
    EXPECT_EQ(options.limits.max_connections, 40);
    EXPECT_EQ(options.limits.max_per_address, 4);
    EXPECT_EQ(options.limits.frame_timeout_ms, 250);
    EXPECT_EQ(options.limits.login_timeout_seconds, 30);
    EXPECT_EQ(options.limits.send_timeout_ms, 1500);
    EXPECT_TRUE(options.stats);
}

TEST(ServerOptions, LimitsMustBePositiveNumbers)
{
    for (const char* flag : {"--max-connections", "--max-per-address", "--frame-timeout-ms", "--login-timeout-seconds",
                             "--send-timeout-ms"})
    {
        // Every limit flag refuses zero, a negative number and a word; each one alone makes the
        // parser ask for an immediate failing exit.
        for (const char* value : {"0", "-1", "ten"})
        {
            ServerOptions options;
            EXPECT_EQ(Parse({flag, value}, &options), OptionsResult::EXIT_FAILURE_NOW) << flag << " " << value;
        }
    }
}

TEST(ServerOptions, HelpNamesTheConnectionTimeoutsWithTheirDefaults)
{
    ServerOptions options;
    ::testing::internal::CaptureStdout();
    // --help asks for an immediate successful exit, and its text goes to stdout, where it is
    // captured.
    ASSERT_EQ(Parse({"--help"}, &options), OptionsResult::EXIT_SUCCESS_NOW);
    const std::string help = ::testing::internal::GetCapturedStdout();
    const struct
    {
        const char* flag;
        const char* default_text;
    } documented[] = {
        {"--frame-timeout-ms N", "(default 5000)"},
        {"--login-timeout-seconds N", "(default 600)"},
        {"--send-timeout-ms N", "(default 10000)"},
    };
    for (const auto& entry : documented)
    {
        // Each flag has its own entry below the usage line, and its default follows before the next flag's.
        const size_t usage_end = help.find("\n\n");
        const size_t entry_at = help.find("  " + std::string(entry.flag), usage_end);
        ASSERT_NE(entry_at, std::string::npos) << entry.flag << " has no entry in:\n" << help;
        // For the last entry there is no next flag, so next_entry is npos. A missing default then
        // also returns npos, and npos < npos fails, so a missing default is still caught.
        const size_t next_entry = help.find("\n  --", entry_at + 1);
        EXPECT_LT(help.find(entry.default_text, entry_at), next_entry) << entry.flag;
    }
}

TEST(ServerOptions, MetricsTakeAHostAndAPortAndAreOffWithoutTheFlag)
{
    ServerOptions without;
    ASSERT_EQ(Parse({}, &without), OptionsResult::RUN);
    // Without --metrics, metrics_host stays empty.
    EXPECT_TRUE(without.metrics_host.empty());

    struct Case
    {
        const char* address;
        bool accepted;
        const char* host;
        int port;
    };
    // Port 0 and 65535 are accepted. Refused: no colon, an empty host, an empty port, 65536, a
    // word, and a negative number. Each refusal writes the same HOST:PORT message to stderr.
    const Case cases[] = {
        {"127.0.0.1:9466", true, "127.0.0.1", 9466},
        {"localhost:0", true, "localhost", 0},
        {"0.0.0.0:65535", true, "0.0.0.0", 65535},
        {"9466", false, "", 0},
        {":9466", false, "", 0},
        {"127.0.0.1:", false, "", 0},
        {"127.0.0.1:65536", false, "", 0},
        {"127.0.0.1:http", false, "", 0},
        {"127.0.0.1:-1", false, "", 0},
    };
    for (const Case& test : cases)
    {
        ServerOptions options;
        ::testing::internal::CaptureStderr();
        const OptionsResult result = Parse({"--metrics", test.address}, &options);
        const std::string said = ::testing::internal::GetCapturedStderr();
        if (!test.accepted)
        {
            EXPECT_EQ(result, OptionsResult::EXIT_FAILURE_NOW) << test.address;
            EXPECT_NE(said.find("--metrics needs HOST:PORT"), std::string::npos) << test.address << ": " << said;
            continue;
        }
        ASSERT_EQ(result, OptionsResult::RUN) << test.address << ": " << said;
        EXPECT_EQ(options.metrics_host, test.host);
        EXPECT_EQ(options.metrics_port, test.port);
    }
    ServerOptions missing;
    ::testing::internal::CaptureStderr();
    // With --metrics as the last word there is no value at all, and the parser reports that with a
    // different message from a malformed one.
    EXPECT_EQ(Parse({"--metrics"}, &missing), OptionsResult::EXIT_FAILURE_NOW);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("--metrics needs a value"), std::string::npos);
}

/*
 * Checks ParseCommandLine with four flags, each bound to a local that takes a text, port, switch
 * or count value. It checks the result returned for valid input, refused input and help.
 */
#include "Platform/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Parsed
{
    OptionsResult result;
    std::string host; // empty when not given
    int port = 789;
    bool windowed = false;
    int bots = 1;
};

// Puts a program name in front as argv[0] and points argv into words, which stays alive through
// the parse.
Parsed Parse(std::vector<std::string> words)
{
    words.insert(words.begin(), "korvane-test");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    Parsed parsed{};
    const char* host = nullptr;
    // Which pointer is filled in each initializer decides the flag's kind: --host a text, --port a
    // port, --windowed a switch and --bots a count.
    const CommandLineFlag flags[] = {
        {"--host", &host},
        {"--port", nullptr, &parsed.port},
        {"--windowed", nullptr, nullptr, &parsed.windowed},
        {"--bots", nullptr, nullptr, nullptr, &parsed.bots},
    };
    parsed.result = ParseCommandLine(int(argv.size()), argv.data(), "korvane-test", "usage\n", flags, 4);
    // host stays null when the flag is absent, leaving parsed.host empty and the other defaults
    // unchanged.
    if (host != nullptr)
        parsed.host = host;
    return parsed;
}
} // namespace

TEST(CommandLine, ReadsValuesPortsAndSwitches)
{
    const Parsed parsed = Parse({"--windowed", "--port", "7890", "--host", "10.0.0.2", "--bots", "2147483647"});
    EXPECT_EQ(parsed.result, OptionsResult::RUN);
    EXPECT_EQ(parsed.port, 7890);
    // 2147483647, the largest int, is accepted as a count.
    EXPECT_EQ(parsed.bots, 2147483647);
    EXPECT_EQ(parsed.host, "10.0.0.2");
    EXPECT_TRUE(parsed.windowed);
}

TEST(CommandLine, NoFlagsKeepsTheDefaults)
{
    const Parsed parsed = Parse({});
    EXPECT_EQ(parsed.result, OptionsResult::RUN);
    EXPECT_EQ(parsed.port, 789);
    EXPECT_EQ(parsed.host, "");
    EXPECT_FALSE(parsed.windowed);
    EXPECT_EQ(parsed.bots, 1);
}

TEST(CommandLine, RefusesWhatItCannotUse)
{
    // Refused: unknown flags, missing values, ports of 65536 or -1, values with stray letters or
    // empty, a bare word, counts of zero or below, and counts past the int range.
    const std::vector<std::vector<std::string>> wrong = {
        {"--bogus"},       {"--port"},      {"--port", "65536"}, {"--port", "-1"},
        {"--port", "78x"}, {"--port", ""},  {"--host"},          {"7890"},
        {"--bots"},        {"--bots", "0"}, {"--bots", "-3"},    {"--bots", "2147483648"},
        {"--bots", "12k"}, {"--bots", ""},
    };
    for (const auto& words : wrong)
        EXPECT_EQ(Parse(words).result, OptionsResult::EXIT_FAILURE_NOW) << words[0];
}

TEST(CommandLine, HelpEndsTheRunSuccessfully)
{
    EXPECT_EQ(Parse({"--help"}).result, OptionsResult::EXIT_SUCCESS_NOW);
    // Help ends the run successfully even after valid flags.
    EXPECT_EQ(Parse({"--port", "80", "-h"}).result, OptionsResult::EXIT_SUCCESS_NOW);
}

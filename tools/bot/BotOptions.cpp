/*
 * Parses korvane-bot's command line into BotOptions. The shared ParseCommandLine fills the port
 * and the quiet flag directly and collects the other values as text. Each text value is then
 * checked as a whole number in its own range. The first bad value prints a message on standard
 * error and ends with failure, and a flag that is absent keeps the default already in options.
 */
#include "BotOptions.h"

#include "Network/RequestWindow.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// Defaults here match those in BotOptions: host, port 789, 1 bot, 60 seconds, seed 1, window sized
// from the round trip.
const char* const USAGE =
    "Usage: korvane-bot [options]\n"
    "Headless pilots: each signs up (or logs in), shops, flies, fires and docks against a\n"
    "running korvane-server, then logs out.\n"
    "  --host ADDR   server address (default 127.0.0.1)\n"
    "  --port N      server port (default 789)\n"
    "  --bots N      pilots, each on its own connection and thread (default 1)\n"
    "  --seconds S   how long to run (default 60)\n"
    "  --seed N      names (bot<seed>_<i>) and behaviour (default 1)\n"
    "  --window N    update requests each pilot keeps in flight, 1 to 12 (default: sized\n"
    "                from the round trip, as the game's client does)\n"
    "  --quiet       only the summary at the end, not one every 10 seconds\n"
    "Exit status 0 when no pilot saw an error, 1 otherwise.\n";

// A whole number from `low` to `high` and nothing else in the text.
bool ParseWholeNumber(const char* text, long low, long high, long* number)
{
    char* end = nullptr;
    // Base 10 only. strtol accepts leading spaces and a sign but not trailing text: "12x" stops at
    // 'x' and fails, and "" leaves end at text and fails. An overflowing value comes back as
    // LONG_MAX, which the high bound rejects.
    const long value = strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < low || value > high)
        return false;
    *number = value;
    return true;
}

bool ReadNumber(const char* flag, const char* text, long low, long high, long* number)
{
    // A flag that was not given leaves `number` untouched, so the value the caller put there
    // survives.
    if (text == nullptr)
        return true;
    if (ParseWholeNumber(text, low, high, number))
        return true;
    fprintf(stderr, "korvane-bot: %s takes a whole number from %ld to %ld, not '%s'\n", flag, low, high, text);
    return false;
}
} // namespace

OptionsResult ParseBotOptions(int argc, char** argv, BotOptions* options)
{
    const char* host = nullptr;
    const char* bots = nullptr;
    const char* seconds = nullptr;
    const char* seed = nullptr;
    const char* window = nullptr;
    const CommandLineFlag flags[] = {
        {"--host", &host},
        {"--port", nullptr, &options->port},
        {"--bots", &bots},
        {"--seconds", &seconds},
        {"--seed", &seed},
        {"--window", &window},
        {"--quiet", nullptr, nullptr, &options->quiet},
    };
    const OptionsResult result =
        ParseCommandLine(argc, argv, "korvane-bot", USAGE, flags, int(sizeof flags / sizeof flags[0]));
    if (result != OptionsResult::RUN)
        return result;
    if (host != nullptr)
        options->host = host;
    // One pilot per thread and connection; the server holds 9,999 accounts.
    long number = options->bots;
    if (!ReadNumber("--bots", bots, 1, 1000, &number))
        return OptionsResult::EXIT_FAILURE_NOW;
    options->bots = int(number);
    number = options->seconds;
    // Up to one week, 604800 seconds.
    if (!ReadNumber("--seconds", seconds, 1, 7 * 24 * 3600, &number))
        return OptionsResult::EXIT_FAILURE_NOW;
    options->seconds = int(number);
    // The seed goes into names of at most 14 characters: "bot" + seed + "_" + index.
    number = long(options->seed);
    // Example: "bot99999_1000" has 13 characters, which leaves one for the letter a pilot adds
    // when it starts over.
    if (!ReadNumber("--seed", seed, 0, 99999, &number))
        return OptionsResult::EXIT_FAILURE_NOW;
    options->seed = unsigned(number);
    number = options->window;
    // The default 0 (size from the round trip) survives only if --window is absent; 0 cannot be
    // given, since the low bound is 1.
    if (!ReadNumber("--window", window, 1, MAX_REQUEST_WINDOW, &number))
        return OptionsResult::EXIT_FAILURE_NOW;
    options->window = int(number);
    return OptionsResult::RUN;
}

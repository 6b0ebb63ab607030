/*
 * Tests the console's UTC stamp formatter against fixed cases and against gmtime_r and strftime
 * across four centuries. It also tests StampLines, which prefixes each line start in a stream of
 * pieces and carries across calls, through its flag, whether the next byte begins a line.
 */
#include "ConsoleTimestamps.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace
{
std::string Stamp(unsigned long long ms)
{
    // Turning out into a string reads up to its terminating NUL, so FormatUtcStamp must end what
    // it writes with one.
    char out[CONSOLE_STAMP_SIZE];
    FormatUtcStamp(ms, out);
    return out;
}

// The same time as the C library writes it.
std::string LibraryStamp(unsigned long long ms)
{
    const time_t seconds = time_t(ms / 1000);
    tm parts{};
    gmtime_r(&seconds, &parts);
    char text[40];
    const size_t length = strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%S", &parts);
    char millis[8];
    // The milliseconds are zero-padded to three digits, so 1 ms gives ".001Z " after the seconds.
    snprintf(millis, sizeof(millis), ".%03uZ ", unsigned(ms % 1000));
    return std::string(text, length) + millis;
}
} // namespace

TEST(ConsoleTimestampsTest, TimesAreWrittenAsUtcWithMillisecondsAcrossMonthYearAndLeapDayEnds)
{
    struct Case
    {
        unsigned long long ms;
        const char* expected;
    };
    // 2000 keeps its leap day because it divides by 400, while 2100 divides by 100 but not by 400
    // and has none.
    const Case cases[] = {
        {0, "1970-01-01T00:00:00.000Z "},
        {999, "1970-01-01T00:00:00.999Z "},
        {86399999, "1970-01-01T23:59:59.999Z "},
        {951782400000, "2000-02-29T00:00:00.000Z "}, // a leap day in a year divisible by 400
        {951868800000, "2000-03-01T00:00:00.000Z "},
        {1709164800001, "2024-02-29T00:00:00.001Z "}, // an ordinary leap year
        {1798761599999, "2026-12-31T23:59:59.999Z "}, // a year's last moment
        {1798761600000, "2027-01-01T00:00:00.000Z "},
        {1796971801123, "2026-12-11T06:50:01.123Z "},
        {4107542399999, "2100-02-28T23:59:59.999Z "}, // 2100 is no leap year
        {4107542400000, "2100-03-01T00:00:00.000Z "},
        {253402300799999, "9999-12-31T23:59:59.999Z "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Stamp(c.ms), c.expected) << c.ms;
}

TEST(ConsoleTimestampsTest, EveryDayForFourCenturiesMatchesTheCLibrary)
{
    // A step of a day and 7 s and 13 ms walks through every day, and through the hours, seconds and milliseconds.
    const unsigned long long step = 86400000ull + 7013;
    // 13e12 ms is about 150,463 days, a little over 411 years from the epoch; each step also moves
    // the time of day on by 7013 ms.
    for (unsigned long long ms = 0; ms < 13000000000000ull; ms += step)
        ASSERT_EQ(Stamp(ms), LibraryStamp(ms)) << ms;
}

TEST(ConsoleTimestampsTest, AStampGoesBeforeEveryLineThatBeginsInAPieceAndNowhereElse)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> pieces;
        std::string expected;
    };
    const Case cases[] = {
        {"one line", {"Waiting for Connections...\n"}, "T Waiting for Connections...\n"},
        {"two lines in one piece", {"a\nb\n"}, "T a\nT b\n"},
        {"an empty line", {"\nKorvane Server cannot listen\n"}, "T \nT Korvane Server cannot listen\n"},
        {"a line in three pieces", {"Press ", "Enter", " now\n"}, "T Press Enter now\n"},
        {"a piece that ends inside a line", {"a\nb", "c\n", "d\n"}, "T a\nT bc\nT d\n"},
        {"nothing", {""}, ""},
        {"empty pieces", {"", "a\n", "", "b\n"}, "T a\nT b\n"},
    };
    for (const Case& c : cases)
    {
        // The flag starts true so the first piece gets a stamp, and it is carried from piece to
        // piece so a line split across pieces is stamped only once.
        bool at_line_start = true;
        std::string console;
        for (const std::string& piece : c.pieces)
            console += StampLines(piece.data(), piece.size(), "T ", &at_line_start);
        EXPECT_EQ(console, c.expected) << c.what;
        // After the last piece the flag is true only when the output is empty or ends with a
        // newline.
        EXPECT_EQ(at_line_start, c.expected.empty() || c.expected.back() == '\n') << c.what;
    }
}

#include "ConsolePace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace
{
// The pace writes into memory here, so that the test reads exactly what the console would show.
class ConsolePaceTest : public ::testing::Test
{
protected:
    // The stream's buffer outlives it: it is the caller's to free.
    void TearDown() override
    {
        fclose(console);
        free(text);
    }

    void Print(unsigned long long now_ms, const char* format, ...) __attribute__((format(printf, 3, 4)))
    {
        va_list arguments;
        va_start(arguments, format);
        char line[256];
        vsnprintf(line, sizeof(line), format, arguments);
        va_end(arguments);
        pace.Print(now_ms, format, line);
    }

    std::string Shown()
    {
        fflush(console);
        return std::string(text, size);
    }

    char* text = nullptr;
    size_t size = 0;
    FILE* console = open_memstream(&text, &size);
    ConsolePace pace{console};
};
} // namespace

TEST_F(ConsolePaceTest, EachKindIsShownOnceASecondAndWhatWasLeftOutIsCounted)
{
    const char* const spawn = "Spawn request from %d.\n";
    Print(0, spawn, 1);
    Print(100, spawn, 2);
    Print(200, "Logout request from %d.\n", 3); // another kind keeps its own pace
    Print(999, spawn, 4);
    pace.TellLeftOut(999); // the second is not over
    pace.TellLeftOut(1000);
    pace.TellLeftOut(1500); // told once
    Print(1500, spawn, 5);
    Print(1600, spawn, 6);
    Print(2600, spawn, 7); // the count comes before the next line of its kind
    EXPECT_EQ(Shown(),
              "Spawn request from 1.\n"
              "Logout request from 3.\n"
              "Left out 2 more lines like: Spawn request from 4.\n"
              "Spawn request from 5.\n"
              "Left out 1 more line like: Spawn request from 6.\n"
              "Spawn request from 7.\n");
}

TEST_F(ConsolePaceTest, AThousandRepeatsMakeAFewLinesAndEveryOneIsAccountedFor)
{
    for (unsigned long long ms = 0; ms < 3000; ms += 3)
    {
        Print(ms, "Spawn request from %d.\n", int(ms));
        pace.TellLeftOut(ms);
    }
    pace.TellLeftOut(10000);
    std::istringstream shown(Shown());
    std::string line;
    int lines = 0, accounted = 0;
    while (std::getline(shown, line))
    {
        lines++;
        int left_out = 0;
        accounted += sscanf(line.c_str(), "Left out %d more line", &left_out) == 1 ? left_out : 1;
    }
    EXPECT_EQ(accounted, 1000);
    EXPECT_LE(lines, 7) << "about two lines a second";
}

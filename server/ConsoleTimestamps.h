#pragma once

#include <cstddef>
#include <string>

// "2026-12-13T06:30:01.123Z " and its terminating zero.
constexpr size_t CONSOLE_STAMP_SIZE = 26;

// Writes the UTC time `ms_since_epoch` (0 and later) as ISO 8601 with milliseconds and a trailing space. Touches
// nothing but `out`, so that a signal handler may use it.
void FormatUtcStamp(unsigned long long ms_since_epoch, char* out);
// `text` (one piece of the console's output) with `stamp` put before every line that begins in it. `at_line_start`
// says whether the previous piece ended a line, and is updated for the next one.
std::string StampLines(const char* text, size_t size, const char* stamp, bool* at_line_start);

// From now on, every line printed on stdout starts with the time it was printed (--log-timestamps). A line is
// stamped and written while stdout is locked, so lines from several threads never mix. False when it cannot be.
bool StampConsoleLines();
// Writes one whole line (ending in '\n') straight to the console, stamped when the console's lines are: for a
// signal handler, which may not use stdio.
void WriteConsoleLineNow(const char* line);

/*
 * Puts a UTC time before every console line. StampConsoleLines replaces stdout with a cookie
 * stream whose write callback, WriteStamped, stamps the current wall-clock time into each flushed
 * piece through StampLines. Because stamped_at_line_start carries over between pieces, a line
 * split across two flushes gets a single stamp. WriteConsoleLineNow skips stdio and writes
 * straight to descriptor 1 for signal handlers, adding a stamp only once the stamping flag is set.
 */
#include "ConsoleTimestamps.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace
{
// Set once, before other threads print; read by the signal handler.
volatile bool stamping = false;
// Whether the console's last piece ended a line: only touched with stdout locked.
bool stamped_at_line_start = true;

// Writes exactly `digits` digits from right to left, padded with zeros; higher digits are dropped,
// so 12345 with 4 digits gives "2345".
char* PutDigits(char* out, unsigned long long value, int digits)
{
    for (int i = digits - 1; i >= 0; i--, value /= 10)
        out[i] = char('0' + value % 10);
    return out + digits;
}

unsigned long long NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // A clock set before the epoch reads as 0, the earliest time FormatUtcStamp takes.
    return now.tv_sec < 0 ? 0 : (unsigned long long)now.tv_sec * 1000 + (unsigned long long)now.tv_nsec / 1000000;
}

void WriteAll(const char* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t written = write(STDOUT_FILENO, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return; // a console that is gone loses its lines, as it did without stamps
        data += written;
        size -= size_t(written);
    }
}

ssize_t WriteStamped(void*, const char* buffer, size_t size)
{
    char stamp[CONSOLE_STAMP_SIZE];
    FormatUtcStamp(NowMs(), stamp);
    const std::string stamped = StampLines(buffer, size, stamp, &stamped_at_line_start);
    WriteAll(stamped.data(), stamped.size());
    // Reports every byte of the piece as taken, whatever WriteAll managed to write.
    return ssize_t(size);
}
} // namespace

void FormatUtcStamp(unsigned long long ms_since_epoch, char* out)
{
    const unsigned long long seconds = ms_since_epoch / 1000;
    const unsigned long long second_of_day = seconds % 86400;
    // The proleptic Gregorian calendar counted in 400-year eras from 0000-03-01, so that a leap day ends its year.
    const unsigned long long from_era_start = seconds / 86400 + 719468;
    const unsigned long long era = from_era_start / 146097;
    const unsigned long long day_of_era = from_era_start % 146097;
    const unsigned long long year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const unsigned long long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const unsigned long long month_from_march = (5 * day_of_year + 2) / 153;
    const unsigned long long day = day_of_year - (153 * month_from_march + 2) / 5 + 1;
    const unsigned long long month = month_from_march < 10 ? month_from_march + 3 : month_from_march - 9;
    // Months 10 and 11 counted from March are January and February of the next year. For example,
    // ms 0 gives day 719468, era 4, day_of_era 135080, year_of_era 369, day_of_year 306,
    // month_from_march 10, day 1, month 1 and year 1600+369+1 = 1970.
    const unsigned long long year = era * 400 + year_of_era + (month <= 2 ? 1 : 0);

    char* at = PutDigits(out, year, 4);
    *at++ = '-';
    at = PutDigits(at, month, 2);
    *at++ = '-';
    at = PutDigits(at, day, 2);
    *at++ = 'T';
    at = PutDigits(at, second_of_day / 3600, 2);
    *at++ = ':';
    at = PutDigits(at, second_of_day / 60 % 60, 2);
    *at++ = ':';
    at = PutDigits(at, second_of_day % 60, 2);
    *at++ = '.';
    at = PutDigits(at, ms_since_epoch % 1000, 3);
    *at++ = 'Z';
    *at++ = ' ';
    *at = '\0';
}

std::string StampLines(const char* text, size_t size, const char* stamp, bool* at_line_start)
{
    std::string stamped;
    // Leaves room for the piece plus one stamp; a piece holding more lines grows the string as
    // needed.
    stamped.reserve(size + CONSOLE_STAMP_SIZE);
    for (size_t i = 0; i < size; i++)
    {
        if (*at_line_start)
            stamped += stamp;
        stamped += text[i];
        *at_line_start = text[i] == '\n';
    }
    return stamped;
}

bool StampConsoleLines()
{
    cookie_io_functions_t functions{};
    functions.write = WriteStamped;
    FILE* stamped = fopencookie(nullptr, "w", functions);
    if (stamped == nullptr)
        return false;
    // Output already buffered in the old stdout is written out, unstamped, before the stream is
    // swapped.
    fflush(stdout);
    // As the plain console: operators and tests read it through pipes, a line at a time.
    setvbuf(stamped, nullptr, _IOLBF, BUFSIZ);
    // From here on, every stdio call on stdout goes through WriteStamped.
    stdout = stamped;
    // Set only after the swap has succeeded, so WriteConsoleLineNow stamps exactly when the stream
    // does.
    stamping = true;
    return true;
}

void WriteConsoleLineNow(const char* line)
{
    if (stamping)
    {
        char stamp[CONSOLE_STAMP_SIZE];
        FormatUtcStamp(NowMs(), stamp);
        // CONSOLE_STAMP_SIZE - 1 leaves out the terminating zero.
        WriteAll(stamp, CONSOLE_STAMP_SIZE - 1);
    }
    WriteAll(line, strlen(line));
}

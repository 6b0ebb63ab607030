/*
 * Keeps repeated console lines from flooding the output. Print keys each line by a pointer: the
 * format string for PacedPrintf, the text itself for PacedPuts. The first line of a kind prints at
 * once. Later lines within PERIOD_MS of the last printed one are only counted, and the newest is
 * kept. A later printed line of that kind, or TellLeftOut(now_ms) once the period has passed,
 * first emits one summary line and resets the count. All map access happens under the mutex, which
 * the private TellLeftOut(Kind*) expects its caller to hold.
 */
#include "ConsolePace.h"

#include "Platform/Clock.h"

#include <cstdio>

void ConsolePace::Print(unsigned long long now_ms, const void* kind_key, const std::string& line)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = kinds.find(kind_key);
    if (found == kinds.end())
    {
        kinds[kind_key].printed_ms = now_ms;
        fputs(line.c_str(), console);
        return;
    }
    Kind& kind = found->second;
    // For example, a kind printed at 5000 ms has a line at 5999 counted, while one at 6000 prints
    // right after the summary.
    if (MsSince(kind.printed_ms, now_ms) < PERIOD_MS)
    {
        kind.left_out++;
        kind.last_left_out = line;
        return;
    }
    TellLeftOut(&kind);
    kind.printed_ms = now_ms;
    fputs(line.c_str(), console);
}

void ConsolePace::TellLeftOut(unsigned long long now_ms)
{
    std::lock_guard<std::mutex> lock(mutex);
    for (auto& entry : kinds)
        if (entry.second.left_out > 0 && MsSince(entry.second.printed_ms, now_ms) >= PERIOD_MS)
            TellLeftOut(&entry.second);
}

void ConsolePace::TellLeftOut(Kind* kind)
{
    if (kind->left_out == 0)
        return;
    fprintf(console, "Left out %d more line%s like: %s", kind->left_out, kind->left_out == 1 ? "" : "s",
            kind->last_left_out.c_str());
    kind->left_out = 0;
    kind->last_left_out.clear();
}

namespace
{
ConsolePace& TheConsolePace()
{
    static ConsolePace& pace = *new ConsolePace;
    return pace;
}
} // namespace

void PacedPrintf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    PacedVprintf(format, arguments);
    va_end(arguments);
}

void PacedVprintf(const char* format, va_list arguments)
{
    char line[512];
    vsnprintf(line, sizeof(line), format, arguments);
    TheConsolePace().Print(GetTickCountMs(), format, line);
}

void PacedPuts(const char* text)
{
    TheConsolePace().Print(GetTickCountMs(), text, std::string(text) + "\n");
}

void TellLeftOutLines()
{
    TheConsolePace().TellLeftOut(GetTickCountMs());
}

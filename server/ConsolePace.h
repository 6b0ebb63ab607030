#pragma once

#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

// The lines the server prints about single requests, each kind (its format) at most once a second: a client that
// repeats a request every tick, or a stranger's flood, must not fill the console, the journal and its disk. The
// lines left out are counted and told in one line per kind once their second is over:
//   Left out 299 more lines like: Spawn request from 7.
// Safe to use from any thread.
class ConsolePace
{
public:
    static constexpr unsigned long long PERIOD_MS = 1000;

    explicit ConsolePace(FILE* output = stdout) : console(output) {}

    // Prints `line` unless one of the same kind (each kind is one place in the code, such as its format) was
    // printed within the period before `now_ms`.
    void Print(unsigned long long now_ms, const void* kind, const std::string& line);
    // Tells the kinds whose lines were left out and whose period is over.
    void TellLeftOut(unsigned long long now_ms);

private:
    struct Kind
    {
        unsigned long long printed_ms = 0;
        int left_out = 0;
        std::string last_left_out; // the newest line left out, shown in the count's line
    };
    // The caller holds the mutex.
    void TellLeftOut(Kind* kind);

    FILE* const console;
    std::mutex mutex;
    std::map<const void*, Kind> kinds;
};

// The server's console pace, printing at GetTickCountMs(). It is never destroyed: a connection thread may still
// print when the process exits.
void PacedPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PacedVprintf(const char* format, va_list arguments);
// Prints `text` and a line break; each text is its own kind.
void PacedPuts(const char* text);
void TellLeftOutLines();

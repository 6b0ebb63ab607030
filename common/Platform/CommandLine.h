#pragma once

// What a program does after reading its command line.
enum class OptionsResult
{
    RUN,
    EXIT_SUCCESS_NOW, // --help was answered
    EXIT_FAILURE_NOW, // a flag was wrong; the reason is printed
};

// A TCP port number, 0 to 65535, and nothing else in the text.
bool ParsePort(const char* text, int* port);

// A whole number from 1 to INT_MAX and nothing else in the text: counts, limits, durations.
bool ParsePositive(const char* text, int* number);

// One flag a program takes: with a text (`value` receives it), with a port number (`port` receives it), with
// a positive whole number (`number` receives it), or alone (`present` is set).
struct CommandLineFlag
{
    const char* name;
    const char** value = nullptr;
    int* port = nullptr;
    bool* present = nullptr;
    int* number = nullptr;
};

// Reads "--flag value" and "--flag" pairs against `flags`. --help (or -h) prints `usage`; an unknown flag, a
// missing value, a port that is no port number or a number that is not positive prints why, naming `program`.
OptionsResult ParseCommandLine(int argc, char** argv, const char* program, const char* usage,
                               const CommandLineFlag* flags, int flag_count);

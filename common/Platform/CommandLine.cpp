/*
 * Turns argv into the values the caller's flag table points at, one argument at a time from
 * argv[1], with the two number parsers checking a value before it is stored. Parsing stops at the
 * first problem and reports it, so flags read before that point have already been written.
 */
#include "Platform/CommandLine.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool ParsePort(const char* text, int* port)
{
    char* end = nullptr;
    long value = strtol(text, &end, 10);
    // end == text refuses an empty or non-numeric text and *end refuses trailing characters, so ""
    // and "80x" fail, while "-0" passes as 0.
    if (end == text || *end != '\0' || value < 0 || value > 65535)
        return false;
    *port = int(value);
    return true;
}

bool ParsePositive(const char* text, int* number)
{
    char* end = nullptr;
    // Read as long long so a value above INT_MAX is seen and refused rather than cut down where
    // long has 32 bits.
    long long value = strtoll(text, &end, 10);
    if (end == text || *end != '\0' || value < 1 || value > INT_MAX)
        return false;
    *number = int(value);
    return true;
}

OptionsResult ParseCommandLine(int argc, char** argv, const char* program, const char* usage,
                               const CommandLineFlag* flags, int flag_count)
{
    for (int i = 1; i < argc; i++)
    {
        const char* name = argv[i];
        if (strcmp(name, "--help") == 0 || strcmp(name, "-h") == 0)
        {
            printf("%s", usage);
            return OptionsResult::EXIT_SUCCESS_NOW;
        }
        const CommandLineFlag* flag = nullptr;
        // The first entry with a matching name wins, so a later duplicate name in the table is
        // never reached.
        for (int f = 0; f < flag_count && flag == nullptr; f++)
            if (strcmp(name, flags[f].name) == 0)
                flag = &flags[f];
        if (flag == nullptr)
        {
            fprintf(stderr, "%s: unknown option '%s'\n\n%s", program, name, usage);
            return OptionsResult::EXIT_FAILURE_NOW;
        }
        // present is set even when the flag then fails for lack of a value.
        if (flag->present != nullptr)
            *flag->present = true;
        // A flag with no receiver for a value takes none, so the next argument is read as a flag
        // of its own.
        if (flag->value == nullptr && flag->port == nullptr && flag->number == nullptr)
            continue;
        if (i + 1 >= argc)
        {
            fprintf(stderr, "%s: %s needs a value\n", program, name);
            return OptionsResult::EXIT_FAILURE_NOW;
        }
        // The next argument is taken whatever it looks like, so "--port --help" reads "--help" as
        // the port text and fails.
        const char* value = argv[++i];
        // The raw text is stored before the port or number check, so it stays set even when that
        // check fails.
        if (flag->value != nullptr)
            *flag->value = value;
        if (flag->port != nullptr && !ParsePort(value, flag->port))
        {
            fprintf(stderr, "%s: '%s' is not a port number (0 to 65535)\n", program, value);
            return OptionsResult::EXIT_FAILURE_NOW;
        }
        if (flag->number != nullptr && !ParsePositive(value, flag->number))
        {
            fprintf(stderr, "%s: %s needs a whole number from 1 up, not '%s'\n", program, name, value);
            return OptionsResult::EXIT_FAILURE_NOW;
        }
    }
    return OptionsResult::RUN;
}

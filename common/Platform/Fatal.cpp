/*
 * Ends the program with a message, waiting first for Enter when stdin is a terminal.
 */
#include "Platform/Fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

void PauseConsole()
{
    if (!isatty(STDIN_FILENO))
        return;
    printf("Press Enter to continue . . . ");
    fflush(stdout);
    int c;
    // Stops at the end of a line or at EOF, so a closed input never blocks.
    do
        c = getchar();
    while (c != '\n' && c != EOF);
}

void FatalExit(int status, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    fflush(stdout);
    PauseConsole();
    exit(status);
}

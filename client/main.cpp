#include "Client.h"
#include "ClientOptions.h"

#include <GL/freeglut.h>

#include <cstdio>

int main(int argc, char** argv)
{
    // The console is read as it happens, also when it goes to a file.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    // GLUT takes its own flags (-display, ...) first.
    glutInit(&argc, argv);
    ClientOptions options;
    switch (ParseClientOptions(argc, argv, &options))
    {
    case OptionsResult::EXIT_SUCCESS_NOW: return 0;
    case OptionsResult::EXIT_FAILURE_NOW: return 2;
    case OptionsResult::RUN: break;
    }
    return RunClient(options);
}

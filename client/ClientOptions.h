#pragma once

#include "Platform/CommandLine.h"

// What a player can choose on the command line; with no flags the client behaves as the game defines.
struct ClientOptions
{
    int port;
    const char* host = nullptr;        // what the address box shows first; null: the remembered one or 127.0.0.1
    const char* data_folder = nullptr; // changed into before anything else; null: see DataFolder.h
    bool windowed = false;             // a 1024 x 768 window instead of the full screen
    int max_fps = 0;                   // flight frames a second at most; 0 follows the display
};

OptionsResult ParseClientOptions(int argc, char** argv, ClientOptions* options);

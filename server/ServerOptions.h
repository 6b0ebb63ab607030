#pragma once

// What an operator can choose on the command line; with no flags the server behaves as the game defines.
struct ServerOptions
{
    int port;
    const char* data_folder = nullptr;  // changed into before anything else
    const char* bind_address = nullptr; // every local address when none
};

enum class OptionsResult
{
    RUN,
    EXIT_SUCCESS_NOW, // --help was answered
    EXIT_FAILURE_NOW, // a flag was wrong; the reason is printed
};

OptionsResult ParseServerOptions(int argc, char** argv, ServerOptions* options);

#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

// The operator's console: a Unix socket on which each connection brings one command line and takes one answer, on
// a thread of its own. Who may connect is what the socket file's mode (0660) and folder allow: there is no network
// console, and so no password to guess.
class AdminSocket
{
public:
    // Turns a command line (without its newline) into the whole answer text.
    using Handler = std::function<std::string(const std::string& line)>;
    static constexpr size_t MAX_COMMAND_BYTES = 1024;
    // How long a connection has to send its whole command.
    static constexpr int COMMAND_WITHIN_MS = 2000;

    ~AdminSocket() { Close(); }

    // Listens at `path`; a socket file left there by a server that is gone is replaced, anything else is not.
    // False with `error` when it cannot listen.
    bool Open(const std::string& path, Handler handler, std::string* error);
    // Stops the thread and removes the socket file.
    void Close();

private:
    void Serve();
    void Answer(int client);

    std::string socket_path;
    Handler handle;
    int listener = -1;
    std::atomic<bool> stopping{false};
    std::thread thread;
};

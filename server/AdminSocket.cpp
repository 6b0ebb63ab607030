/*
 * Runs the operator's console on a Unix stream socket. Open checks the path, removes an old socket
 * file only when nothing answers on it, binds, sets the file's mode, listens, and starts Serve on
 * its own thread. Serve takes one connection at a time and polls every STOP_CHECK_MS, so it sees
 * Close's `stopping` flag between clients. Answer reads one bounded, timed line of printable
 * ASCII, hands it to the handler and sends back the handler's text or a refusal. Close joins the
 * thread before it closes the listener and unlinks the file.
 */
#include "AdminSocket.h"

#include "Platform/Clock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// How often the thread looks whether the server is stopping.
constexpr int STOP_CHECK_MS = 200;

bool MakeAddress(const std::string& path, sockaddr_un* address, std::string* error)
{
    *address = {};
    address->sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, so the longest path is one byte short of the
    // array; the memcpy below copies that NUL with size()+1.
    if (path.empty() || path.size() >= sizeof(address->sun_path))
    {
        *error = "the admin socket's path must be 1 to " + std::to_string(sizeof(address->sun_path) - 1) + " bytes";
        return false;
    }
    memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Whether a server answers at `address` now.
bool SomebodyListens(const sockaddr_un& address)
{
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // connect succeeds only while some process listens on the path; a file left behind by a server
    // that is gone refuses the connection.
    const bool answered = probe >= 0 && connect(probe, (const sockaddr*)&address, sizeof(address)) == 0;
    if (probe >= 0)
        close(probe);
    return answered;
}

// Clears the way for a new socket at `path`: only a socket nobody listens on is taken away.
bool ClearOldSocket(const std::string& path, const sockaddr_un& address, std::string* error)
{
    struct stat status = {};
    // When lstat fails there is nothing to clear, and bind reports any real problem. lstat does
    // not follow a symlink, so a link is not S_ISSOCK and is refused.
    if (lstat(path.c_str(), &status) != 0)
        return true;
    if (!S_ISSOCK(status.st_mode))
    {
        *error = path + " is there and is not a socket: remove it or choose another --admin-socket";
        return false;
    }
    if (SomebodyListens(address))
    {
        *error = "another server answers on " + path;
        return false;
    }
    unlink(path.c_str());
    return true;
}

void SendAll(int client, const std::string& text)
{
    for (size_t sent = 0; sent < text.size();)
    {
        // MSG_NOSIGNAL turns a client that has gone into an error return instead of a SIGPIPE that
        // would end the process. A send that times out under SO_SNDTIMEO also returns an error,
        // and the rest of the answer is dropped.
        const ssize_t done = send(client, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return;
        sent += size_t(done);
    }
}

// The command line the client sends, up to its newline or its end; false with the answer to give when it is
// too long, too slow or not text.
bool ReadCommand(int client, std::string* line, std::string* refusal)
{
    const unsigned long long deadline = GetTickCountMs() + AdminSocket::COMMAND_WITHIN_MS;
    char buffer[256];
    while (true)
    {
        const size_t newline = line->find('\n');
        if (newline != std::string::npos)
        {
            line->resize(newline);
            break;
        }
        // This is checked before each read, so the line can grow by at most one buffer (256 bytes)
        // past the limit before it is refused.
        if (line->size() > AdminSocket::MAX_COMMAND_BYTES)
        {
            *refusal =
                "error: the command is longer than " + std::to_string(AdminSocket::MAX_COMMAND_BYTES) + " bytes\n";
            return false;
        }
        const unsigned long long now = GetTickCountMs();
        pollfd wait{client, POLLIN, 0};
        // poll's timeout is what is left of the one deadline set above, so a client that sends a
        // byte now and then still gets at most COMMAND_WITHIN_MS in all.
        if (now >= deadline || poll(&wait, 1, int(deadline - now)) <= 0)
        {
            *refusal = "error: no whole command came within " + std::to_string(AdminSocket::COMMAND_WITHIN_MS / 1000) +
                       " s (one line, ended by a newline)\n";
            return false;
        }
        const ssize_t got = recv(client, buffer, sizeof(buffer), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break; // the client's side is done: what came is the command
        line->append(buffer, size_t(got));
    }
    // Strips the carriage return that clients ending lines with CRLF send. Bytes after the first
    // newline have already been dropped by the resize above.
    if (!line->empty() && line->back() == '\r')
        line->pop_back();
    // This covers a line that ended at end-of-stream or at a newline found only after it grew past
    // the limit.
    if (line->size() > AdminSocket::MAX_COMMAND_BYTES)
    {
        *refusal = "error: the command is longer than " + std::to_string(AdminSocket::MAX_COMMAND_BYTES) + " bytes\n";
        return false;
    }
    if (!std::all_of(line->begin(), line->end(), [](char c) { return c >= ' ' && c <= '~'; }))
    {
        *refusal = "error: the command holds bytes other than printable ASCII\n";
        return false;
    }
    return true;
}
} // namespace

bool AdminSocket::Open(const std::string& path, Handler handler, std::string* error)
{
    sockaddr_un address;
    if (!MakeAddress(path, &address, error) || !ClearOldSocket(path, address, error))
        return false;
    listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // chmod runs before listen, so no client can connect while the file still has its default
    // mode.
    if (listener < 0 || bind(listener, (const sockaddr*)&address, sizeof(address)) != 0 ||
        chmod(path.c_str(), 0660) != 0 || listen(listener, 8) != 0)
    {
        *error = "cannot listen on " + path + ": " + strerror(errno);
        if (listener >= 0)
            close(listener);
        listener = -1;
        return false;
    }
    socket_path = path;
    // The handler is stored before the thread starts, because Serve calls it from that thread.
    handle = std::move(handler);
    thread = std::thread(&AdminSocket::Serve, this);
    return true;
}

void AdminSocket::Close()
{
    if (!thread.joinable())
        return;
    stopping = true;
    thread.join();
    close(listener);
    listener = -1;
    unlink(socket_path.c_str());
}

void AdminSocket::Serve()
{
    while (!stopping)
    {
        pollfd wait{listener, POLLIN, 0};
        if (poll(&wait, 1, STOP_CHECK_MS) <= 0)
            continue;
        // A failed accept is skipped, and the loop goes on checking `stopping`.
        const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // An answer the client does not take is given up on rather than holding the console.
        const timeval send_within{AdminSocket::COMMAND_WITHIN_MS / 1000, 0};
        setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &send_within, sizeof(send_within));
        Answer(client);
        close(client);
    }
}

void AdminSocket::Answer(int client)
{
    std::string line, refusal;
    SendAll(client, ReadCommand(client, &line, &refusal) ? handle(line) : refusal);
}

/*
 * Sends one command over a Unix stream socket and turns the reply into an AdminAnswer.
 * SendAdminCommand connects, writes the command followed by a newline, then reads until the server
 * closes the connection or the deadline passes. ReadAnswer then sorts the collected text by its
 * prefix. Every failure along the way, from a bad path to a silent server, comes back as an answer
 * that is not ok, carrying a message ending in a newline.
 */
#include "AdminClient.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
AdminAnswer Failure(const std::string& why)
{
    return {false, why};
}

// The answer is "ok\n" and what was asked for, or "error: why\n".
AdminAnswer ReadAnswer(const std::string& text)
{
    // rfind with position 0 only tests for a prefix; substr(3) drops the "ok\n" itself.
    if (text.rfind("ok\n", 0) == 0)
        return {true, text.substr(3)};
    if (text.rfind("error: ", 0) == 0)
        return {false, text.substr(7)};
    // Only the first 200 characters of an unreadable reply are quoted.
    return Failure("the server's answer cannot be read: " + text.substr(0, 200) + "\n");
}
} // namespace

AdminAnswer SendAdminCommand(const std::string& socket_path, const std::string& command, int within_ms)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, hence >=; the memcpy below copies size()+1
    // bytes for that reason.
    if (socket_path.empty() || socket_path.size() >= sizeof(address.sun_path))
        return Failure("the socket's path is empty or too long: " + socket_path + "\n");
    memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
    const int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connection < 0 || connect(connection, (const sockaddr*)&address, sizeof(address)) != 0)
    {
        // errno is read before close, which could overwrite it.
        const std::string why = strerror(errno);
        if (connection >= 0)
            close(connection);
        return Failure("cannot reach the server at " + socket_path + ": " + why +
                       " (is it running with --admin-socket, and may you open the socket?)\n");
    }
    const std::string line = command + "\n";
    // send may take only part of the line, so it continues from `sent`; an EINTR is retried.
    for (size_t sent = 0; sent < line.size();)
    {
        // MSG_NOSIGNAL makes a closed peer return an error instead of raising SIGPIPE and killing
        // the tool.
        const ssize_t done = send(connection, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            break; // the server may have refused the command already: its answer says why
        sent += size_t(done);
    }
    std::string text;
    // One deadline covers the whole read; each poll waits only for the time left, so a 10000 ms
    // limit is shared across all chunks.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(within_ms);
    char buffer[4096];
    while (true)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd wait{connection, POLLIN, 0};
        if (left <= 0 || poll(&wait, 1, int(left)) <= 0)
        {
            close(connection);
            // Integer division: 10000 ms is reported as "10 s".
            return Failure("the server did not answer within " + std::to_string(within_ms / 1000) + " s\n");
        }
        const ssize_t got = recv(connection, buffer, sizeof(buffer), 0);
        if (got < 0 && errno == EINTR)
            continue;
        // recv returning 0 means the server closed the connection, which marks the end of the
        // answer.
        if (got <= 0)
            break;
        text.append(buffer, size_t(got));
    }
    close(connection);
    return ReadAnswer(text);
}

/*
 * Binds a Unix datagram socket at a path and reads from it one datagram per recv, using poll for
 * timeouts; WaitFor and TakeWaiting are both built on Next. ScopedEnvironment sets a variable when
 * it is made and unsets it when it goes.
 */
#include "FakeSupervisor.h"

#include "Platform/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

FakeSupervisor::FakeSupervisor(const std::string& path)
{
    descriptor = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zeroed first, and the copy leaves room for the final NUL, so a path that is
    // too long is cut short rather than overrunning sun_path.
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    EXPECT_EQ(bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
}

FakeSupervisor::~FakeSupervisor()
{
    close(descriptor);
}

std::string FakeSupervisor::Next(int timeout_ms)
{
    pollfd watched{descriptor, POLLIN, 0};
    if (poll(&watched, 1, timeout_ms) <= 0)
        return "";
    char message[1024];
    // A datagram longer than 1024 bytes comes back cut short, and an empty one reads the same as
    // no message at all.
    const ssize_t length = recv(descriptor, message, sizeof(message), 0);
    return length > 0 ? std::string(message, size_t(length)) : "";
}

bool FakeSupervisor::WaitFor(const std::string& text, int timeout_ms, std::vector<std::string>* seen)
{
    const unsigned long long deadline = GetTickCountMs() + timeout_ms;
    while (GetTickCountMs() < deadline)
    {
        // Each wait gets only the time left until the deadline. An empty `text` matches at once,
        // even when no message came.
        const std::string message = Next(int(deadline - GetTickCountMs()));
        if (!message.empty())
            seen->push_back(message);
        if (message.find(text) != std::string::npos)
            return true;
    }
    return false;
}

std::vector<std::string> FakeSupervisor::TakeWaiting()
{
    std::vector<std::string> waiting;
    // Next(0) polls without waiting, so the loop stops at the first moment no datagram is queued.
    for (std::string message = Next(0); !message.empty(); message = Next(0))
        waiting.push_back(message);
    return waiting;
}

ScopedEnvironment::ScopedEnvironment(const char* variable_name, const std::string& value) : name(variable_name)
{
    setenv(name, value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment()
{
    unsetenv(name);
}

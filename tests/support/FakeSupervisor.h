#pragma once

#include <string>
#include <vector>

// A supervisor's notify socket (systemd's NOTIFY_SOCKET) played by the test: a datagram socket at `path` that
// collects what a server started with that environment tells it, message by message.
class FakeSupervisor
{
public:
    explicit FakeSupervisor(const std::string& path);
    ~FakeSupervisor();
    FakeSupervisor(const FakeSupervisor&) = delete;
    FakeSupervisor& operator=(const FakeSupervisor&) = delete;

    // The next message within `timeout_ms`, or "" when none came.
    std::string Next(int timeout_ms);
    // Messages until one holds `text`; false when `timeout_ms` went by first. What came is added to `seen`.
    bool WaitFor(const std::string& text, int timeout_ms, std::vector<std::string>* seen);
    // Every message that has come and not yet been read, at once.
    std::vector<std::string> TakeWaiting();

private:
    int descriptor = -1;
};

// Sets an environment variable for the servers a test starts, and takes it away after.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* variable_name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name;
};

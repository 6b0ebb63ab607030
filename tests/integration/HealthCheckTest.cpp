#include "HealthCheck.h"
#include "Encode-Decode/MessageHeaders.h"
#include "Network/NetworkFrame.h"
#include "ProtocolClient.h"
#include "RawConnection.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace
{
HealthOptions Asking(int port, int timeout_ms = 2000, const std::string& host = "127.0.0.1")
{
    HealthOptions options;
    options.host = host;
    options.port = port;
    options.timeout_ms = timeout_ms;
    return options;
}

struct TimedResult
{
    HealthResult result;
    long long elapsed_ms = 0;
};

TimedResult TimedCheck(const HealthOptions& options)
{
    const auto started = std::chrono::steady_clock::now();
    TimedResult timed;
    timed.result = CheckServerHealth(options);
    timed.elapsed_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    return timed;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// A peer on a loopback port that takes one connection, reads one request frame into `request` and then does
// what `answer` does with the connection; it keeps the connection until the check closes it.
class FakePeer
{
public:
    explicit FakePeer(std::function<void(int)> answer) : listening(ListenOnLoopback(&port))
    {
        thread = std::thread([this, answer] {
            const Socket connection(accept(listening.Get(), nullptr, nullptr));
            if (!connection.IsValid())
                return;
            int length = 0;
            char* body = NetworkReceiveFrame(connection.Get(), 1024, &length);
            if (body != nullptr)
                request.assign(body, size_t(length));
            free(body);
            answer(connection.Get());
            char rest;
            while (recv(connection.Get(), &rest, 1, 0) > 0)
            {}
        });
    }
    ~FakePeer() { Finish(); }
    int Port() const { return port; }
    // The request the peer read, once the check has closed its connection and the peer has let it go.
    const std::string& Request()
    {
        Finish();
        return request;
    }

private:
    void Finish()
    {
        if (!thread.joinable())
            return;
        // Wakes an accept that no check came to.
        listening.Shutdown();
        thread.join();
    }

    int port = 0;
    Socket listening;
    std::string request;
    std::thread thread;
};

void SendBody(int sock, const std::string& body)
{
    NetworkSendData(sock, body.data(), int(body.size()));
}
} // namespace

TEST(HealthCheckTest, ARunningServerIsHealthyByAddressAndByName)
{
    ServerProcess server;
    for (const char* host : {"127.0.0.1", "localhost"})
    {
        const TimedResult timed = TimedCheck(Asking(server.Port(), 2000, host));
        EXPECT_TRUE(timed.result.healthy) << host << ": " << timed.result.line;
        EXPECT_EQ(timed.result.line,
                  "healthy: " + std::string(host) + ":" + std::to_string(server.Port()) + " answered");
        EXPECT_LT(timed.elapsed_ms, 1000) << "one tick answers it";
    }
}

TEST(HealthCheckTest, NothingListeningIsUnhealthyAtOnce)
{
    const int port = FindFreePort();
    const TimedResult timed = TimedCheck(Asking(port, 5000));
    EXPECT_FALSE(timed.result.healthy);
    EXPECT_NE(timed.result.line.find("unhealthy: 127.0.0.1:" + std::to_string(port) + " refused"), std::string::npos)
        << timed.result.line;
    EXPECT_LT(timed.elapsed_ms, 1000) << "a refused connection is not waited out";
}

TEST(HealthCheckTest, APeerThatTakesTheConnectionButNeverAnswersIsUnhealthyWithinTheTimeout)
{
    // The system completes the connection into the listening socket's queue; nobody ever reads it.
    int port = 0;
    const Socket listening = ListenOnLoopback(&port);
    ASSERT_TRUE(listening.IsValid());
    const TimedResult timed = TimedCheck(Asking(port, 600));
    EXPECT_FALSE(timed.result.healthy);
    EXPECT_EQ(timed.result.line, "unhealthy: 127.0.0.1:" + std::to_string(port) + " did not answer within 600 ms");
    EXPECT_GE(timed.elapsed_ms, 550);
    EXPECT_LT(timed.elapsed_ms, 1500);
}

TEST(HealthCheckTest, OnlyTheOneByteRefusalIsAHealthyAnswer)
{
    struct Case
    {
        const char* peer;
        std::function<void(int)> answer;
        bool healthy;
        const char* says;
    };
    const Case cases[] = {
        {"refuses as the server does", [](int sock) { SendBody(sock, std::string(1, HEADER_REFUSED)); }, true,
         "answered"},
        {"accepts the empty login",
         [](int sock) { SendBody(sock, std::string(1, HEADER_ACCEPTED) + std::string("\1\0\0\0", 4)); }, false,
         "unexpected answer (header 3, 5 bytes)"},
        {"refuses with bytes after the header", [](int sock) { SendBody(sock, std::string(1, HEADER_REFUSED) + "x"); },
         false, "unexpected answer (header 2, 2 bytes)"},
        {"announces a huge frame", [](int sock) { NetworkSendInt(sock, 1 << 20); }, false,
         "answered with a frame of 1048576 bytes"},
        {"announces an empty frame", [](int sock) { NetworkSendInt(sock, 0); }, false,
         "answered with a frame of 0 bytes"},
        {"closes without a word", [](int sock) { shutdown(sock, SHUT_RDWR); }, false,
         "closed the connection or did not finish its answer"},
        {"starts a frame and stops", [](int sock) { NetworkSendInt(sock, 5); }, false,
         "closed the connection or did not finish its answer within 800 ms"},
    };
    for (const Case& test : cases)
    {
        FakePeer peer(test.answer);
        const HealthResult result = CheckServerHealth(Asking(peer.Port(), 800));
        EXPECT_EQ(result.healthy, test.healthy) << test.peer << ": " << result.line;
        EXPECT_NE(result.line.find(test.says), std::string::npos) << test.peer << ": " << result.line;
        // The question: a login (header 1) with an empty name and an empty password, each a zero length.
        EXPECT_EQ(peer.Request(), std::string(1, HEADER_LOGIN) + std::string(8, '\0')) << test.peer;
    }
}

TEST(HealthCheckTest, RepeatedChecksLeaveTheServerAsTheyFoundIt)
{
    ServerProcess server;
    const size_t lines_before = Lines(server.Console()).size();
    constexpr int CHECKS = 20;
    for (int check = 0; check < CHECKS; check++)
        ASSERT_TRUE(CheckServerHealth(Asking(server.Port())).healthy) << "check " << check;
    // Each check's connection ends at once: the server's thread for it says so as it goes.
    ASSERT_TRUE(server.WaitForConsole(" exited.", CHECKS));

    // No account was made.
    EXPECT_TRUE(std::filesystem::is_empty(server.Folder().File("Data/Users")));
    // The console only saw the connections come and go: two lines a check.
    const std::vector<std::string> lines = Lines(server.Console());
    ASSERT_EQ(lines.size(), lines_before + 2 * CHECKS) << server.Console();
    for (size_t i = lines_before; i < lines.size(); i++)
    {
        const bool came = lines[i].rfind("Accepted client 127.0.0.1:", 0) == 0;
        const bool went = lines[i].rfind("Client 127.0.0.1:", 0) == 0 && lines[i].find(" exited.") != std::string::npos;
        EXPECT_TRUE(came || went) << lines[i];
    }

    // The checks were no failed logins: five real ones from this address are still answered at once. Had the
    // checks counted, the first of them would have been delayed and reported.
    for (int attempt = 0; attempt < 5; attempt++)
    {
        ProtocolClient player(server.Port());
        EXPECT_EQ(player.Login("nobody", "guess"), HEADER_REFUSED);
    }
    EXPECT_EQ(server.CountInConsole("Delayed logins"), 0) << server.Console();
    // ...and the sixth is delayed, as the throttle delays any address after five failures.
    ProtocolClient sixth(server.Port());
    EXPECT_EQ(sixth.Login("nobody", "guess"), HEADER_REFUSED);
    EXPECT_TRUE(server.WaitForConsole("Delayed logins from 1 address after repeated wrong passwords: 127.0.0.1."));
    EXPECT_TRUE(std::filesystem::is_empty(server.Folder().File("Data/Users")));
}

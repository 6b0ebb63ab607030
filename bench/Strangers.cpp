// What strangers can do to a local server, for bench/strangers.sh. Every stranger comes from a loopback address of
// its own (127.0.0.2 and up), the player from 127.0.0.1.
//   korvane-strangers flood PORT SECONDS            200 connections from 127.0.0.2 sending logins with no name
//   korvane-strangers sign-ups PORT SECONDS ADDRESSES CONNECTIONS
//                                                   sign-ups of new names from ADDRESSES addresses (127.0.1.x),
//                                                   CONNECTIONS at a time from each
//   korvane-strangers login-waits PORT SECONDS NAME PASSWORD
//                                                   the player (signed up first when he is new) logs in again and
//                                                   again; prints the median and the longest wait for an answer
#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "Network/NetworkFrame.h"
#include "Platform/Clock.h"
#include "Platform/Socket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
Socket Connect(int port, const char* from)
{
    Socket connection(socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in source{}, server{};
    source.sin_family = server.sin_family = AF_INET;
    server.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    inet_pton(AF_INET, from, &source.sin_addr);
    // The source port stays 0 from the value-initialised sockaddr_in, so the system picks it and
    // only the source address is fixed.
    if (bind(connection.Get(), reinterpret_cast<sockaddr*>(&source), sizeof(source)) != 0 ||
        connect(connection.Get(), reinterpret_cast<sockaddr*>(&server), sizeof(server)) != 0)
        connection.Close();
    return connection;
}

bool SendCredentials(const Socket& connection, char header, const std::string& name, const std::string& password)
{
    EncodeModule encode;
    encode.StartEncode();
    encode.PutHeader(header);
    encode.PutString(name.data(), int(name.size()));
    encode.PutString(password.data(), int(password.size()));
    // The send counts as done when NetworkSendData returns nonzero. The encoder's buffer is freed
    // afterwards either way.
    const bool sent = NetworkSendData(connection.Get(), encode.GetBuffer(), encode.GetBufferLength()) != 0;
    free(encode.GetBuffer());
    return sent;
}

// The reply's first byte (its header), or 0 when the connection ended.
char ReceiveHeader(const Socket& connection)
{
    int length = 0;
    // Frames up to 8 MiB are read. A null reply, when the connection ended, gives header 0.
    char* reply = NetworkReceiveFrame(connection.Get(), 8 * 1024 * 1024, &length);
    const char header = reply != nullptr ? reply[0] : 0;
    free(reply);
    return header;
}

// One question per fresh connection. It returns 0 when the connection or the send failed, else the
// reply's header.
char AskOnce(int port, const char* from, char header, const std::string& name, const std::string& password)
{
    const Socket connection = Connect(port, from);
    // The && keeps ReceiveHeader from running when the connection or the send failed.
    return connection.IsValid() && SendCredentials(connection, header, name, password) ? ReceiveHeader(connection) : 0;
}

// Every answered connection sends its next empty login at once, so each of the 200 keeps one login
// waiting at the server until the time is up.
int Flood(int port, int seconds)
{
    std::vector<Socket> flood;
    std::vector<pollfd> watched;
    for (int i = 0; i < 200; i++)
    {
        flood.push_back(Connect(port, "127.0.0.2"));
        SendCredentials(flood.back(), HEADER_LOGIN, "", "");
        watched.push_back({flood.back().Get(), POLLIN, 0});
    }
    long answered = 0;
    // The 1000ull multiplier keeps the seconds-to-milliseconds product in 64 bits.
    const unsigned long long end = GetTickCountMs() + 1000ull * unsigned(seconds);
    while (GetTickCountMs() < end)
    {
        // The 50 ms timeout lets the loop check the end time even when nothing answers. A timeout
        // or a poll error just loops again.
        if (poll(watched.data(), watched.size(), 50) <= 0)
            continue;
        for (size_t i = 0; i < watched.size(); i++)
            if ((watched[i].revents & POLLIN) != 0 && ReceiveHeader(flood[i]) != 0)
            {
                answered++;
                SendCredentials(flood[i], HEADER_LOGIN, "", "");
            }
    }
    printf("Flood: %ld empty logins answered in %d s on 200 connections.\n", answered, seconds);
    return 0;
}

int SignUps(int port, int seconds, int addresses, int connections)
{
    std::atomic<int> accepted{0}, refused{0};
    std::vector<std::thread> threads;
    const unsigned long long end = GetTickCountMs() + 1000ull * unsigned(seconds);
    // There are addresses × connections threads. Integer division groups them by address: with 3
    // connections, threads 6 to 8 all use 127.0.1.3.
    for (int thread = 0; thread < addresses * connections; thread++)
        threads.emplace_back([&, thread] {
            const std::string from = "127.0.1." + std::to_string(1 + thread / connections);
            for (int attempt = 0; GetTickCountMs() < end; attempt++)
            {
                // The thread number and attempt make every name new, such as s7_0, s7_1, so no
                // sign-up is refused for a name already taken.
                const std::string name = "s" + std::to_string(thread) + "_" + std::to_string(attempt);
                // Any answer but HEADER_ACCEPTED counts as refused, including 0 for a failed
                // connection.
                const char answer = AskOnce(port, from.c_str(), HEADER_REGISTER, name, "pw");
                (answer == HEADER_ACCEPTED ? accepted : refused)++;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    printf("Sign-ups from %d address%s, %d at a time each: %d accounts made, %d refused in %d s.\n", addresses,
           addresses == 1 ? "" : "es", connections, accepted.load(), refused.load(), seconds);
    return 0;
}

int LoginWaits(int port, int seconds, const std::string& name, const std::string& password)
{
    // The sign-up's answer is ignored, so a player who already has an account goes straight on to
    // the logins.
    AskOnce(port, "127.0.0.1", HEADER_REGISTER, name, password);
    std::vector<unsigned long long> waits;
    const unsigned long long end = GetTickCountMs() + 1000ull * unsigned(seconds);
    while (GetTickCountMs() < end)
    {
        const Socket connection = Connect(port, "127.0.0.1");
        // The wait runs from just before the send until the reply's header arrives. Connecting is
        // left out.
        const unsigned long long asked = GetTickCountMs();
        if (!SendCredentials(connection, HEADER_LOGIN, name, password) || ReceiveHeader(connection) != HEADER_ACCEPTED)
        {
            fprintf(stderr, "The player's login was not accepted.\n");
            return 1;
        }
        waits.push_back(GetTickCountMs() - asked);
        // A 100 ms pause separates the player's logins.
        SleepMs(100);
    }
    // After sorting, index size/2 is the median: with 5 waits it is the third smallest.
    std::sort(waits.begin(), waits.end());
    printf("Player's logins: %zu, wait median %llu ms, longest %llu ms.\n", waits.size(), waits[waits.size() / 2],
           waits.back());
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    // Every mode needs PORT and SECONDS (argc > 3); sign-ups and login-waits need two arguments
    // more.
    const std::string mode = argc > 3 ? argv[1] : "";
    const int port = argc > 3 ? atoi(argv[2]) : 0;
    const int seconds = argc > 3 ? atoi(argv[3]) : 0;
    if (mode == "flood")
        return Flood(port, seconds);
    if (mode == "sign-ups" && argc > 5)
        return SignUps(port, seconds, atoi(argv[4]), atoi(argv[5]));
    if (mode == "login-waits" && argc > 5)
        return LoginWaits(port, seconds, argv[4], argv[5]);
    fprintf(stderr,
            "Usage: korvane-strangers flood|sign-ups|login-waits PORT SECONDS [...] (see bench/Strangers.cpp)\n");
    return 2;
}

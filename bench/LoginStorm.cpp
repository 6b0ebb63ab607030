// Many players logging in at the same moment, as after a server restart: each login checks a hashed password on
// its connection's thread, a few at a time. "sign-up" makes the accounts (one after another); "login" sends every
// login at once and prints how long the first, the middle and the last waited for its answer.
//   korvane-login-storm sign-up|login PORT [LOGINS]
#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "Network/NetworkClient.h"
#include "Platform/Clock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

void SendCredentials(NetworkClient* client, char header, const std::string& name)
{
    EncodeModule encode;
    encode.StartEncode();
    encode.PutHeader(header);
    encode.PutString(name.data(), int(name.size()));
    encode.PutString("storm", 5);
    client->SendData(encode.GetBuffer(), encode.GetBufferLength());
}

// The reply's header, or 0 when none came within a minute.
char AwaitHeader(NetworkClient* client)
{
    const unsigned long long deadline = GetTickCountMs() + 60000;
    while (!client->ReceiveData())
    {
        if (!client->IsConnected() || GetTickCountMs() > deadline)
            return 0;
        SleepMs(1);
    }
    DecodeModule decode;
    decode.StartDecode(client->GetReceivedData(), client->GetReceivedDataLength());
    return decode.GetHeader();
}
} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 2 ? argv[1] : "";
    if (mode != "sign-up" && mode != "login")
    {
        fprintf(stderr, "Usage: korvane-login-storm sign-up|login PORT [LOGINS]\n");
        return 2;
    }
    const int port = atoi(argv[2]);
    const int logins = argc > 3 ? atoi(argv[3]) : 50;
    std::vector<std::string> names;
    for (int i = 0; i < logins; i++)
        names.push_back("storm" + std::to_string(i));

    for (const std::string& name : mode == "sign-up" ? names : std::vector<std::string>())
    {
        NetworkClient client("127.0.0.1", port);
        SendCredentials(&client, HEADER_REGISTER, name);
        if (AwaitHeader(&client) != HEADER_ACCEPTED)
        {
            fprintf(stderr, "The sign-up of %s was not accepted.\n", name.c_str());
            return 1;
        }
    }

    if (mode == "sign-up")
        return 0;

    std::vector<std::unique_ptr<NetworkClient>> clients;
    for (int i = 0; i < logins; i++)
        clients.emplace_back(new NetworkClient("127.0.0.1", port));
    SleepMs(500); // every connection accepted before the storm
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < logins; i++)
        SendCredentials(clients[size_t(i)].get(), HEADER_LOGIN, names[size_t(i)]);
    // Every connection is watched at once, so that each wait ends when its own answer came.
    std::vector<double> waits_ms;
    std::vector<bool> answered(size_t(logins), false);
    const unsigned long long deadline = GetTickCountMs() + 60000;
    while (int(waits_ms.size()) < logins)
    {
        for (size_t i = 0; i < clients.size(); i++)
        {
            if (answered[i] || !clients[i]->ReceiveData())
                continue;
            answered[i] = true;
            waits_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            DecodeModule decode;
            decode.StartDecode(clients[i]->GetReceivedData(), clients[i]->GetReceivedDataLength());
            if (decode.GetHeader() != HEADER_ACCEPTED)
            {
                fprintf(stderr, "A login was not accepted.\n");
                return 1;
            }
        }
        if (GetTickCountMs() > deadline)
        {
            fprintf(stderr, "Only %zu of %d logins were answered within a minute.\n", waits_ms.size(), logins);
            return 1;
        }
        SleepMs(1);
    }
    std::sort(waits_ms.begin(), waits_ms.end());
    printf("%d simultaneous logins answered: first after %.0f ms, median %.0f ms, last %.0f ms.\n", logins,
           waits_ms.front(), waits_ms[waits_ms.size() / 2], waits_ms.back());
    return 0;
}

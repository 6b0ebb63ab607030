// One request and its reply over the loopback: what the transport adds to every frame of a flight.
#include "Encode-Decode/MessageHeaders.h"
#include "Network/NetworkClient.h"
#include "Network/NetworkServer.h"
#include "Platform/Clock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
// Answers every request at once with an up-to-date reply, as the main loop does for a client that asked
// before the next tick (without the tick's wait).
class EchoServer
{
public:
    EchoServer() : server(0, "127.0.0.1"), loop([this] { Serve(); }) {}
    ~EchoServer()
    {
        stopping = true;
        loop.join();
    }
    int GetPort() const { return server.GetPort(); }

private:
    void Serve()
    {
        while (!stopping)
        {
            if (!server.ReceiveData())
            {
                std::this_thread::yield();
                continue;
            }
            char* reply = static_cast<char*>(malloc(1));
            reply[0] = HEADER_UP_TO_DATE;
            server.SendData(reply, 1);
        }
    }

    NetworkServer server;
    std::atomic<bool> stopping{false};
    std::thread loop;
};

// A request the size of a flight update: header, user id, time, the user record and an empty chat line.
char* UpdateRequest(int* length)
{
    *length = 1 + 4 + 4 + 64 + 4;
    char* request = static_cast<char*>(calloc(size_t(*length), 1));
    request[0] = HEADER_UPDATE;
    return request;
}

double Percentile(std::vector<double> samples, double fraction)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[size_t(fraction * double(samples.size() - 1))];
}

// `poll_ms` 0 waits for the reply by spinning; 1 polls every millisecond, as the client's flight timer does.
void BM_UpToDateRoundTrip(benchmark::State& state)
{
    const int poll_ms = int(state.range(0));
    EchoServer server;
    NetworkClient client("127.0.0.1", server.GetPort());
    std::vector<double> micros;
    for (auto _ : state)
    {
        int length = 0;
        char* request = UpdateRequest(&length);
        const auto start = std::chrono::steady_clock::now();
        client.SendData(request, length);
        while (!client.ReceiveData())
        {
            if (poll_ms > 0)
                SleepMs(unsigned(poll_ms));
        }
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["p50_us"] = Percentile(micros, 0.5);
    state.counters["p99_us"] = Percentile(micros, 0.99);
}
BENCHMARK(BM_UpToDateRoundTrip)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

/*
 * Start a server with its metrics page on a loopback port the system picks, and read that port
 * from the console. The other helpers fetch pages over HTTP, parse the Prometheus text into a map
 * of sample names to values, and poll a condition until a deadline. ScrapeSample chains GetPage,
 * MetricsSamples and SampleOf to get one value.
 */
#include "MetricsPage.h"

#include "Platform/Clock.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

namespace
{
const char SERVING_AT[] = "Serving metrics on http://127.0.0.1:";

std::vector<std::string> WithMetrics(std::vector<std::string> flags)
{
    // Port 0 lets the system choose, and the console line beginning with SERVING_AT names the port
    // it took.
    flags.insert(flags.end(), {"--metrics", "127.0.0.1:0"});
    return flags;
}
} // namespace

MeteredServer::MeteredServer(std::vector<std::string> flags) : server(true, WithMetrics(std::move(flags)))
{
    const std::string console = server.Console();
    const size_t at = console.find(SERVING_AT);
    if (at != std::string::npos)
        page_port = atoi(console.c_str() + at + sizeof(SERVING_AT) - 1);
    EXPECT_GT(page_port, 0) << console;
}

PageAnswer GetPage(int port, const std::string& path)
{
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(2);
    client.set_read_timeout(5);
    const auto started = std::chrono::steady_clock::now();
    const httplib::Result result = client.Get(path.c_str());
    PageAnswer answer;
    answer.elapsed_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    // With no result (refused or timed out), status stays 0 and body empty, while elapsed_ms is
    // still filled in.
    if (result)
    {
        answer.status = result->status;
        answer.body = result->body;
    }
    return answer;
}

std::map<std::string, double> MetricsSamples(const std::string& body)
{
    std::map<std::string, double> samples;
    std::istringstream lines(body);
    for (std::string line; std::getline(lines, line);)
    {
        // Comment lines such as # HELP and # TYPE, and blank lines, carry no sample.
        if (line.empty() || line[0] == '#')
            continue;
        // The value follows the last space, so a label value holding spaces stays in the key:
        // x{a="b c"} 4 maps x{a="b c"} to 4.
        const size_t space = line.rfind(' ');
        samples[line.substr(0, space)] = strtod(line.c_str() + space + 1, nullptr);
    }
    return samples;
}

double SampleOf(const std::map<std::string, double>& samples, const std::string& name)
{
    const auto found = samples.find(name);
    EXPECT_NE(found, samples.end()) << name << " is not on the page";
    return found == samples.end() ? -1 : found->second;
}

double ScrapeSample(int port, const std::string& name)
{
    return SampleOf(MetricsSamples(GetPage(port, "/metrics").body), name);
}

bool WaitUntil(const std::function<bool()>& done, int timeout_ms, int every_ms)
{
    // The deadline is checked only after done has answered false, so done is asked at least once
    // even with a zero timeout.
    const unsigned long long deadline = GetTickCountMs() + unsigned(timeout_ms);
    while (!done())
    {
        if (GetTickCountMs() > deadline)
            return false;
        SleepMs(unsigned(every_ms));
    }
    return true;
}

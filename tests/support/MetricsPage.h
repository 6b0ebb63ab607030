#pragma once

#include "ServerProcess.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// A real server with its metrics page on 127.0.0.1, at a port the server picks and names on its console.
struct MeteredServer
{
    explicit MeteredServer(std::vector<std::string> flags = {});

    ServerProcess server;
    int page_port = 0;
};

// One answer of the page, as Prometheus or a health check gets it.
struct PageAnswer
{
    int status = 0; // 0: no answer
    std::string body;
    long long elapsed_ms = 0; // from connecting to the whole answer read
};

PageAnswer GetPage(int port, const std::string& path);
// The samples of a /metrics body: "name{labels}" as written, to the value.
std::map<std::string, double> MetricsSamples(const std::string& body);
// The value of one sample; a test failure, and -1, when the body has none by that name.
double SampleOf(const std::map<std::string, double>& samples, const std::string& name);
// Scrapes /metrics and returns one sample's value.
double ScrapeSample(int port, const std::string& name);
// Asks `done` every `every_ms` until it is true; false when `timeout_ms` went by first.
bool WaitUntil(const std::function<bool()>& done, int timeout_ms, int every_ms = 100);

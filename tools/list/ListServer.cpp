#include "ListServer.h"

#include "HealthCheck.h"
#include "Platform/Clock.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>

namespace
{
using nlohmann::json;

// A registration is a few hundred bytes: anything much longer is refused before it is read (413).
constexpr size_t LONGEST_BODY_BYTES = 4096;
// A client has this long to send each part of its request, and to take the answer.
constexpr time_t READ_TIMEOUT_SECONDS = 2;
constexpr time_t WRITE_TIMEOUT_SECONDS = 2;
constexpr time_t KEEP_ALIVE_SECONDS = 2;
// The threads that answer. A new entry's check holds one for up to the check's timeout.
constexpr size_t ANSWERING_THREADS = 16;
// How often a game server is asked to renew: three renewals fit in the expiry time.
constexpr int RENEW_EVERY_SECONDS = 15;
// How long the accepting thread may take to begin its loop.
constexpr int LOOP_START_MS = 2000;

const char* const JSON_TYPE = "application/json";

void Answer(httplib::Response& response, int status, const json& body)
{
    response.status = status;
    response.set_content(body.dump(), JSON_TYPE);
}

// The address the request came from: an IPv4 client of a dual-stack socket is written as IPv4.
std::string PeerAddress(const httplib::Request& request)
{
    const std::string mapped_prefix = "::ffff:";
    if (request.remote_addr.compare(0, mapped_prefix.size(), mapped_prefix) == 0 &&
        request.remote_addr.find('.') != std::string::npos)
        return request.remote_addr.substr(mapped_prefix.size());
    return request.remote_addr;
}

// The answer to a refusal of the list's own rules.
void AnswerRefusal(httplib::Response& response, ListOutcome outcome, int entries_per_address)
{
    switch (outcome)
    {
    case ListOutcome::WRONG_SECRET:
        Answer(response, 403,
               {{"listed", false}, {"error", "this address and port are registered with another secret"}});
        break;
    case ListOutcome::TOO_MANY_FROM_ADDRESS:
        Answer(response, 429,
               {{"listed", false},
                {"error", "this address already has " + std::to_string(entries_per_address) + " servers listed"}});
        break;
    case ListOutcome::NOT_FOUND:
        Answer(response, 404, {{"error", "no server is registered at this address and port"}});
        break;
    case ListOutcome::LISTED:
    case ListOutcome::NEEDS_CHECK:
    case ListOutcome::REMOVED: break;
    }
}
} // namespace

ListServer::ListServer(ServerList& served_list, const ListOptions& list_options)
    : list(served_list), options(list_options),
      registrations(list_options.registrations_per_second, list_options.registration_burst),
      list_requests(list_options.lists_per_second, list_options.list_burst)
{}

ListServer::~ListServer()
{
    Stop();
}

void ListServer::Stop()
{
    if (!listener.joinable())
        return;
    http->stop();
    listener.join();
}

bool ListServer::Start()
{
    http = std::make_unique<httplib::Server>();
    http->new_task_queue = [] { return new httplib::ThreadPool(ANSWERING_THREADS); };
    http->set_read_timeout(READ_TIMEOUT_SECONDS);
    http->set_write_timeout(WRITE_TIMEOUT_SECONDS);
    http->set_keep_alive_timeout(KEEP_ALIVE_SECONDS);
    http->set_payload_max_length(LONGEST_BODY_BYTES);
    // httplib's own options would share the port with any other program of the same user that asks (SO_REUSEPORT):
    // a second list server given the same port must be told it is taken instead.
    http->set_socket_options([](int descriptor) {
        int on = 1;
        setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    });

    http->Get("/v1/servers", [this](const httplib::Request& request, httplib::Response& response) {
        if (!list_requests.Allow(PeerAddress(request), GetTickCountMs()))
            return Answer(response, 429, {{"error", "too many list requests from this address: try again soon"}});
        response.set_content(list.ListedJson(), JSON_TYPE);
    });

    http->Post("/v1/servers", [this](const httplib::Request& request, httplib::Response& response) {
        const std::string address = PeerAddress(request);
        if (!registrations.Allow(address, GetTickCountMs()))
            return Answer(response, 429,
                          {{"listed", false}, {"error", "too many registrations from this address: try again soon"}});
        Announcement announcement;
        bool malformed = false;
        std::string error;
        if (!ReadAnnouncement(request.body, &announcement, &malformed, &error))
            return Answer(response, malformed ? 400 : 422, {{"listed", false}, {"error", error}});
        ListOutcome outcome = list.Renew(address, announcement);
        if (outcome == ListOutcome::NEEDS_CHECK)
        {
            // The game server is asked outside the list's lock, within a short timeout.
            HealthOptions asking;
            asking.host = address;
            asking.port = announcement.port;
            asking.timeout_ms = options.check_timeout_ms;
            const HealthResult health = CheckServerHealth(asking);
            if (!health.healthy)
            {
                // An entry whose game server no longer answers leaves the list.
                list.Remove(address, announcement.port, announcement.secret);
                return Answer(response, 422,
                              {{"listed", false},
                               {"error", "players cannot connect: TCP port " + std::to_string(announcement.port) +
                                             " does not answer as a Korvane server"},
                               {"check", health.line}});
            }
            outcome = list.Add(address, announcement);
        }
        if (outcome != ListOutcome::LISTED)
            return AnswerRefusal(response, outcome, options.entries_per_address);
        Answer(response, 200,
               {{"listed", true},
                {"address", address},
                {"port", announcement.port},
                {"renew_seconds", RENEW_EVERY_SECONDS},
                {"expire_seconds", options.expire_seconds}});
    });

    http->Delete("/v1/servers", [this](const httplib::Request& request, httplib::Response& response) {
        const std::string address = PeerAddress(request);
        if (!registrations.Allow(address, GetTickCountMs()))
            return Answer(response, 429, {{"error", "too many requests from this address: try again soon"}});
        int port = 0;
        std::string secret;
        bool malformed = false;
        std::string error;
        if (!ReadRemoval(request.body, &port, &secret, &malformed, &error))
            return Answer(response, malformed ? 400 : 422, {{"error", error}});
        const ListOutcome outcome = list.Remove(address, port, secret);
        if (outcome != ListOutcome::REMOVED)
            return AnswerRefusal(response, outcome, options.entries_per_address);
        Answer(response, 200, {{"removed", true}});
    });

    // Whatever else was refused (404, 413, a method not answered ...) gets a JSON answer with its reason.
    http->set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty())
            return;
        const std::string error = response.status == 413   ? "the body is too large"
                                  : response.status == 404 ? "not found: the list is at /v1/servers"
                                                           : "refused";
        response.set_content(json{{"error", error}}.dump(), JSON_TYPE);
    });

    errno = 0;
    const int bound_port = options.port == 0 ? http->bind_to_any_port(options.bind)
                                             : (http->bind_to_port(options.bind, options.port) ? options.port : -1);
    if (bound_port < 0)
    {
        const int error = errno;
        fprintf(stderr, "korvane-list: cannot listen on %s:%d%s%s. Is another program using that port?\n",
                options.bind.c_str(), options.port, error != 0 ? ": " : "", error != 0 ? strerror(error) : "");
        return false;
    }
    listening_port = bound_port;
    listener = std::thread([this] { http->listen_after_bind(); });
    // httplib's stop() only stops a server whose loop has begun.
    for (int waited_ms = 0; !http->is_running() && waited_ms < LOOP_START_MS; waited_ms++)
        SleepMs(1);
    return true;
}

/*
 * Runs one liveness probe against a game server and turns what happened into a HealthResult. It
 * resolves the host to an IPv4 address, connects within the timeout, sends a login with empty
 * credentials and reads one short framed reply. A single deadline, fixed at the start, bounds the
 * send and the receive, so the time spent resolving and connecting is taken from what is left for
 * them. The server counts as healthy only when the reply is exactly one byte equal to
 * HEADER_REFUSED. Every other path returns through Verdict with its own reason.
 */
#include "HealthCheck.h"

#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "Network/NetworkFrame.h"
#include "Platform/Clock.h"
#include "Platform/Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>

namespace
{
// Longer than the one-byte refusal, so that a longer frame is seen as what it is, and small enough that a peer
// that is not a Korvane server cannot make the check allocate much.
constexpr int LONGEST_EXPECTED_REPLY = 64;

HealthResult Verdict(bool healthy, const HealthOptions& options, const std::string& why)
{
    HealthResult result;
    result.healthy = healthy;
    result.line = std::string(healthy ? "healthy: " : "unhealthy: ") + options.host + ":" +
                  std::to_string(options.port) + " " + why;
    return result;
}

// Clamps to 0 once the deadline has passed, so the socket helpers never get a negative timeout;
// with the deadline at 5000 and the clock at 4200 it gives 800.
int MsLeft(unsigned long long deadline)
{
    const unsigned long long now = GetTickCountMs();
    return now >= deadline ? 0 : int(deadline - now);
}

// A login with an empty name and password: the server refuses it in its main loop without reading any account.
bool SendEmptyLogin(int sock, int timeout_ms)
{
    EncodeModule encode;
    encode.StartEncode();
    encode.PutHeader(HEADER_LOGIN);
    encode.PutUsername("");
    encode.PutPassword("");
    // The encoded body is released with free after the send, whether or not the send succeeded.
    char* body = encode.GetBuffer();
    // Any nonzero result from the send counts as sent.
    const bool sent = NetworkSendDataWithin(sock, body, encode.GetBufferLength(), timeout_ms) != 0;
    free(body);
    return sent;
}
} // namespace

HealthResult CheckServerHealth(const HealthOptions& options)
{
    // Fixed before resolution and connection, so both of them eat into the time left for sending
    // and receiving.
    const unsigned long long deadline = GetTickCountMs() + unsigned(options.timeout_ms);
    char dotted[INET_ADDRSTRLEN] = "";
    if (!ResolveFirstIPv4(options.host.c_str(), dotted))
        return Verdict(false, options, "has no IPv4 address");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(options.port));
    inet_pton(AF_INET, dotted, &address.sin_addr);

    // SOCK_CLOEXEC keeps the descriptor from being inherited by any program this process executes.
    const Socket connection(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!connection.IsValid())
        return Verdict(false, options, std::string("cannot be asked: ") + strerror(errno));
    // The connect is given the full timeout_ms, not what is left of the deadline.
    if (!ConnectWithin(connection.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address),
                       options.timeout_ms))
        return Verdict(false, options, std::string("refused or did not take the connection: ") + strerror(errno));
    DisableNagle(connection.Get());
    if (!SendEmptyLogin(connection.Get(), MsLeft(deadline)))
        return Verdict(false, options, "did not take the request");

    int length = 0;
    bool silent = false;
    // The cap of LONGEST_EXPECTED_REPLY and the same deadline are passed down; `silent` and
    // `length` tell the failure cases apart below.
    char* reply = NetworkReceiveFrameWithin(connection.Get(), LONGEST_EXPECTED_REPLY, MsLeft(deadline), &length,
                                            deadline, &silent);
    const std::string within = " within " + std::to_string(options.timeout_ms) + " ms";
    if (reply == nullptr)
    {
        if (silent)
            return Verdict(false, options, "did not answer" + within);
        // With no reply, a length of 0, above 64 or below -1 is reported as a frame of that size;
        // -1 or 1 to 64 falls through to the closed or unfinished case.
        if (length == 0 || length > LONGEST_EXPECTED_REPLY || length < -1)
            return Verdict(false, options, "answered with a frame of " + std::to_string(length) + " bytes");
        return Verdict(false, options, "closed the connection or did not finish its answer" + within);
    }
    // The reply's first byte is read before the buffer is freed; any length other than 1 is
    // unexpected, even if it starts with HEADER_REFUSED.
    const bool refused = length == 1 && reply[0] == HEADER_REFUSED;
    // Cast through unsigned char so a header byte of 0x80 or above prints as 128 to 255 rather
    // than as a negative number.
    const int header = int(static_cast<unsigned char>(reply[0]));
    free(reply);
    if (!refused)
        return Verdict(false, options,
                       "gave an unexpected answer (header " + std::to_string(header) + ", " + std::to_string(length) +
                           " bytes)");
    // The connection closes here: the server's thread for it ends at once.
    return Verdict(true, options, "answered");
}

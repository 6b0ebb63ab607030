#pragma once

// The client asks and the server answers, one reply to each request. A server that stops answering must not
// leave the player before a frozen screen: every wait for a reply gives up after REPLY_DEADLINE_MS.
constexpr unsigned long long REPLY_DEADLINE_MS = 10000;
// A login or sign-up may wait longer: a server slows logins from an address where passwords keep failing (up to
// 30 s each, in turn), and checks every password with a deliberately slow hash.
constexpr unsigned long long CREDENTIALS_REPLY_DEADLINE_MS = 60000;
// How soon a waiting timer looks again.
constexpr int REPLY_POLL_MS = 1;

// How long the client has waited for a reply. A wait starts with the first poll that finds nothing and ends
// when a reply comes.
class ReplyWait
{
public:
    // A poll at `now_ms` found nothing: true once the wait has lasted `deadline_ms`.
    bool NothingYet(unsigned long long now_ms, unsigned long long deadline_ms = REPLY_DEADLINE_MS);
    // A reply came: the next wait starts afresh.
    void Answered() { waiting = false; }

private:
    bool waiting = false;
    unsigned long long since_ms = 0;
};

// What the client waits for: any reply, or the answer to a login or sign-up, which the server gives only after a
// deliberately slow check (and perhaps a delay for an address where passwords keep failing).
enum class AwaitedReply
{
    ORDINARY,    // up to REPLY_DEADLINE_MS; a request that went alone measures the round trip
    CREDENTIALS, // up to CREDENTIALS_REPLY_DEADLINE_MS; its time measures the check, not the distance
};

// One look for the next reply while the client waits (from a timer): true when it has come (my_client holds
// it). Ends the game with a message when the connection is lost, or when the server has not answered in time.
// A reply to a request that went alone measures the round trip for `request_window`.
bool PollForReply(AwaitedReply awaited = AwaitedReply::ORDINARY);

// How many update requests the flight keeps in flight, from the round trips measured on the way.
class RequestWindow;
extern RequestWindow request_window;

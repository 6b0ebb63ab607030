#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// Work other threads hand to the main loop, which does it between ticks: the world is only ever touched there.
// The main loop never waits for the threads that post; a poster may wait for the answer for a while.
class MainLoopMailbox
{
public:
    // `answer_in_place`: Ask does the work itself, at once, for tests and fuzzers that are their own main loop.
    explicit MainLoopMailbox(bool answer_in_place = false) : in_place(answer_in_place) {}

    // Has the main loop do `work` and returns its answer, or nothing when the main loop has not done it within
    // `within_ms` or the mailbox is closed (`work` may still be done later, so it must own what it uses).
    std::optional<std::string> Ask(std::function<std::string()> work, unsigned long long within_ms);
    // The main loop's: does the work posted so far.
    void DoPosted();
    // No more work is taken, and nobody waits any longer: at a stop.
    void Close();

private:
    struct Letter
    {
        std::function<std::string()> work;
        std::optional<std::string> answer;
    };

    std::mutex mutex;
    std::condition_variable answered;
    std::deque<std::shared_ptr<Letter>> posted;
    bool closed = false;
    const bool in_place;
};

/*
 * Lets other threads run work on the main loop and wait a bounded time for its answer. Ask posts a
 * shared Letter; DoPosted runs the letters outside the lock and stores each answer under it.
 */
#include "MainLoopMailbox.h"

#include <chrono>

std::optional<std::string> MainLoopMailbox::Ask(std::function<std::string()> work, unsigned long long within_ms)
{
    if (in_place)
        return work();
    auto letter = std::make_shared<Letter>();
    letter->work = std::move(work);
    std::unique_lock<std::mutex> lock(mutex);
    if (closed)
        return std::nullopt;
    posted.push_back(letter);
    answered.wait_for(lock, std::chrono::milliseconds(within_ms), [&] { return letter->answer || closed; });
    return letter->answer;
}

void MainLoopMailbox::DoPosted()
{
    std::deque<std::shared_ptr<Letter>> taken;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (posted.empty())
            return;
        // A letter whose asker timed out is still run; Close drops letters not yet taken.
        taken.swap(posted);
    }
    for (const std::shared_ptr<Letter>& letter : taken)
    {
        std::string answer = letter->work();
        std::lock_guard<std::mutex> lock(mutex);
        letter->answer = std::move(answer);
    }
    answered.notify_all();
}

void MainLoopMailbox::Close()
{
    std::lock_guard<std::mutex> lock(mutex);
    closed = true;
    posted.clear();
    answered.notify_all();
}

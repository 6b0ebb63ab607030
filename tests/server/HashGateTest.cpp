/*
 * Exercises HashGate, which limits how many password checks run at once. Each test first fills
 * every turn with TakeEveryTurn, then queues askers on std::async threads and frees turns with
 * Leave to see whom Enter lets through. The order in which askers arrive rests only on sleeps
 * between starting the threads. The first test checks that waiting logins go ahead of waiting
 * sign-ups and that each kind is served first come, first served. The second checks the cap on
 * waiters per address, the refusal count and report, and that an asker whose connection goes
 * leaves the line without counting as turned away.
 */
#include "HashGate.h"

#include "AskingOrigin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
constexpr uint32_t STRANGER = 0x0200007f;
// PLAYER is varied in its top byte below, so each asker in the first test has an address of its
// own.
constexpr uint32_t PLAYER = 0x0300007f;

// Takes every turn the gate has, from the server's own machine.
std::vector<std::unique_ptr<AskingOrigin>> TakeEveryTurn(HashGate* gate)
{
    std::vector<std::unique_ptr<AskingOrigin>> holders;
    for (int i = 0; i < HashGate::HASHES_AT_ONCE; i++)
    {
        // Each holder keeps its turn until a test calls Leave on it; the vector owns the origins
        // so they stay alive while the gate refers to them.
        holders.emplace_back(new AskingOrigin(0x0100007f, true));
        EXPECT_TRUE(gate->Enter(holders.back()->origin, HashGate::LOGIN));
    }
    return holders;
}
} // namespace

TEST(HashGate, LoginsGoAheadOfSignUpsAndEachKindIsServedInTurn)
{
    HashGate gate;
    const auto holders = TakeEveryTurn(&gate);
    // Two sign-ups come first, then two logins, each from an address of its own.
    const HashGate::Kind arrivals[] = {HashGate::SIGN_UP, HashGate::SIGN_UP, HashGate::LOGIN, HashGate::LOGIN};
    std::vector<std::unique_ptr<AskingOrigin>> askers;
    std::vector<std::future<void>> waits;
    std::vector<int> served;
    std::mutex served_mutex;
    for (int i = 0; i < 4; i++)
    {
        // i << 24 changes only the top byte, so no two of the four askers share an address or its
        // line of waiters.
        askers.emplace_back(new AskingOrigin(PLAYER + uint32_t(i << 24)));
        AskingOrigin* asker = askers.back().get();
        waits.push_back(std::async(std::launch::async, [&, asker, i] {
            ASSERT_TRUE(gate.Enter(asker->origin, arrivals[i]));
            std::lock_guard<std::mutex> lock(served_mutex);
            served.push_back(i);
        }));
        // The 30 ms gap fixes the order in which the four reach the gate, which the expected
        // serving order depends on.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    EXPECT_TRUE(served.empty()) << "every turn is taken";
    // One turn at a time comes free; whoever gets it keeps it.
    gate.Leave(holders[0]->origin);
    // The pause gives the waiter that got the freed turn time to record itself before the next
    // turn is freed.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    gate.Leave(holders[1]->origin);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    {
        std::lock_guard<std::mutex> lock(served_mutex);
        EXPECT_EQ(served, std::vector<int>({2, 3})) << "the logins, in the order they came";
    }
    // With the logins' turns freed one by one, the two sign-ups get in, in the order they arrived.
    gate.Leave(askers[2]->origin);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    gate.Leave(askers[3]->origin);
    for (auto& wait : waits)
        wait.get();
    EXPECT_EQ(served, std::vector<int>({2, 3, 0, 1}));
    // The sign-ups that got in still hold turns, so they are left as well.
    gate.Leave(askers[0]->origin);
    gate.Leave(askers[1]->origin);
}

TEST(HashGate, AnAddressHasAFewInLineTheRestAreRefusedAtOnce)
{
    HashGate gate;
    const auto holders = TakeEveryTurn(&gate);
    std::vector<std::unique_ptr<AskingOrigin>> askers;
    std::vector<std::future<bool>> waits;
    // Every turn is held, so each of these sign-ups waits; a granted one leaves at once, so the
    // line drains once turns come free.
    for (int i = 0; i < HashGate::WAITING_PER_ADDRESS; i++)
    {
        askers.emplace_back(new AskingOrigin(STRANGER));
        AskingOrigin* asker = askers.back().get();
        waits.push_back(std::async(std::launch::async, [&gate, asker] {
            const bool granted = gate.Enter(asker->origin, HashGate::SIGN_UP);
            if (granted)
                gate.Leave(asker->origin);
            return granted;
        }));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    AskingOrigin one_too_many(STRANGER);
    EXPECT_FALSE(gate.Enter(one_too_many.origin, HashGate::SIGN_UP)) << "refused without waiting";
    EXPECT_EQ(gate.CountTurnedAway(), 1u);
    EXPECT_EQ(gate.TakeReport(0),
              "Refused logins and sign-ups from 1 address with 4 waiting for a password check: "
              "127.0.0.2.\n");

    // One in line hangs up: its place is given back to its address.
    askers[1]->gone = true;
    // Setting gone ends that waiter's Enter with false, which frees its place in the address's
    // line.
    EXPECT_FALSE(waits[1].get());
    AskingOrigin another(STRANGER);
    another.gone = true;
    EXPECT_FALSE(gate.Enter(another.origin, HashGate::LOGIN)); // had room, then left as it went
    // The report a period later is empty because nobody has been refused since the previous
    // report.
    EXPECT_EQ(gate.TakeReport(AddressReport::PERIOD_MS), "") << "not turned away this time";
    EXPECT_EQ(gate.CountTurnedAway(), 1u) << "leaving is not being turned away";

    // Freeing every held turn lets each remaining waiter in, one after another.
    for (const auto& holder : holders)
        gate.Leave(holder->origin);
    // waits[1] was already read, and a std::future can be read only once, so it is skipped.
    for (size_t i = 0; i < waits.size(); i++)
    {
        if (i == 1)
            continue;
        EXPECT_TRUE(waits[i].get()) << i;
    }
}

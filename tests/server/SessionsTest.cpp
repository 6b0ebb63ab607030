/*
 * Tests the Sessions table, which maps each live user id to its connection, account name and
 * password line. The tests check that Close and a later Open on the same id replace all of that
 * state, that chat, refusal reports and slot-choice saves are each paced per session, and that one
 * pending choice save is held per session. Mutes are kept by account name, so they outlast a
 * logout. Describe reports a session's name, address and recent request rate.
 */
#include "Sessions.h"

#include <gtest/gtest.h>

TEST(SessionTable, AnAccountHasOneLiveIdAndAConnectionItsOwn)
{
    Sessions sessions;
    // Open takes the user id, the connection, the account name and the password line; Holds and
    // OfConnection take the connection first.
    sessions.Open(3, 100, "ann", "line-ann");
    sessions.Open(4, 100, "bob", "line-bob");
    sessions.Open(5, 200, "cid", "line-cid");
    EXPECT_TRUE(sessions.Holds(100, 3));
    EXPECT_FALSE(sessions.Holds(200, 3)) << "another connection may not use ann's id";
    EXPECT_EQ(sessions.OfConnection(100), (std::vector<unsigned int>{3, 4}));
    EXPECT_EQ(sessions.FindAccount("ann"), 3u);
    EXPECT_EQ(sessions.ConnectionOf(5), 200u);
    EXPECT_EQ(sessions.PasswordLineOf(4), "line-bob");

    sessions.Close(3);
    EXPECT_FALSE(sessions.Holds(100, 3));
    // After Close, the name is no longer found (0) and the password line is empty.
    EXPECT_EQ(sessions.FindAccount("ann"), 0u);
    EXPECT_EQ(sessions.PasswordLineOf(3), "");
    EXPECT_TRUE(sessions.HasAny(100));
    sessions.Close(4);
    EXPECT_FALSE(sessions.HasAny(100));
    EXPECT_TRUE(sessions.OfConnection(100).empty());

    // An id issued again to another account answers for that one only.
    sessions.Open(5, 300, "dee", "line-dee");
    EXPECT_EQ(sessions.FindAccount("cid"), 0u);
    EXPECT_EQ(sessions.FindAccount("dee"), 5u);
    EXPECT_FALSE(sessions.Holds(200, 5));
}

TEST(SessionTable, ChatAndRefusalLinesAreLetThroughOnceAPeriodEach)
{
    Sessions sessions;
    sessions.Open(1, 10, "ann", "line-ann");
    // Chat is allowed at 5000 with a 1000 ms period, then refused until 6000.
    EXPECT_TRUE(sessions.ChatAllowed(1, 5000, 1000));
    EXPECT_FALSE(sessions.ChatAllowed(1, 5999, 1000));
    EXPECT_TRUE(sessions.RefusalReportAllowed(1, 5999, 1000)) << "each kind is paced on its own";
    EXPECT_TRUE(sessions.ChatAllowed(1, 6000, 1000));
    // An id with no session is always refused.
    EXPECT_FALSE(sessions.ChatAllowed(2, 9000, 1000)) << "nobody is logged in on id 2";
    sessions.Close(1);
    sessions.Open(1, 11, "bob", "line-bob");
    // The old session's last chat was at 6000, so 6001 would be too soon for it; the new session
    // on id 1 starts with no pace of its own yet.
    EXPECT_TRUE(sessions.ChatAllowed(1, 6001, 1000)) << "a new session starts its own pace";
}

TEST(SessionTable, SlotChoiceSavesArePacedAndAChoiceHeldBackIsOwedOnce)
{
    Sessions sessions;
    sessions.Open(1, 10, "ann", "line-ann");
    sessions.Open(2, 11, "bob", "line-bob");
    // Slot-choice saves follow the same rule with a 3000 ms period: allowed at 5000, refused at
    // 7999, allowed again at 8000.
    EXPECT_TRUE(sessions.SelectionSaveAllowed(1, 5000, 3000));
    EXPECT_FALSE(sessions.SelectionSaveAllowed(1, 7999, 3000));
    EXPECT_TRUE(sessions.ChatAllowed(1, 7999, 3000)) << "paced apart from chat";
    EXPECT_TRUE(sessions.SelectionSaveAllowed(2, 7999, 3000)) << "each player has his own pace";
    EXPECT_TRUE(sessions.SelectionSaveAllowed(1, 8000, 3000));

    EXPECT_EQ(sessions.TakeOwedSave(1), Sessions::NO_SAVE_OWED);
    // Each owed save replaces the one before, and the owed value is held per session.
    sessions.OweSelectionSave(1, 2);
    sessions.OweSelectionSave(1, 0); // the newest choice is the one owed
    EXPECT_EQ(sessions.TakeOwedSave(2), Sessions::NO_SAVE_OWED);
    EXPECT_EQ(sessions.TakeOwedSave(1), 0);
    EXPECT_EQ(sessions.TakeOwedSave(1), Sessions::NO_SAVE_OWED) << "taken once";

    sessions.OweSelectionSave(1, 1);
    sessions.ForgetOwedSave(1); // a later save wrote it
    EXPECT_EQ(sessions.TakeOwedSave(1), Sessions::NO_SAVE_OWED);

    sessions.OweSelectionSave(2, 1);
    // Closing a session drops the save it owed.
    sessions.Close(2);
    sessions.Open(2, 12, "bob", "line-bob");
    EXPECT_EQ(sessions.TakeOwedSave(2), Sessions::NO_SAVE_OWED) << "a new session owes nothing of the old one's";
    EXPECT_TRUE(sessions.SelectionSaveAllowed(2, 8001, 3000)) << "and starts its own pace";
    // Owing a save on an id with no session records nothing.
    sessions.OweSelectionSave(9, 1);
    EXPECT_EQ(sessions.TakeOwedSave(9), Sessions::NO_SAVE_OWED) << "nobody is logged in on id 9";
}

TEST(SessionTable, AMuteHoldsAcrossLoginsUntilItEndsOrIsTakenAway)
{
    Sessions sessions;
    sessions.Open(1, 10, "ann", "line-ann");
    // Mute is keyed by account name and lasts while the time is below the given end: muted at
    // 4999, not muted at 5000.
    sessions.Mute("ann", 5000);
    EXPECT_TRUE(sessions.IsMuted(1, 4999));
    sessions.Close(1);
    sessions.Open(2, 11, "ann", "line-ann");
    EXPECT_TRUE(sessions.IsMuted(2, 4999)) << "a login again does not lift it";
    EXPECT_FALSE(sessions.IsMuted(2, 5000)) << "the mute is over";
    // Unmute returns false when there is no mute in force to take away.
    EXPECT_FALSE(sessions.Unmute("ann")) << "an ended mute is gone";

    sessions.Mute("ann", Sessions::FOR_GOOD);
    // FOR_GOOD still counts as a mute one millisecond before the largest time value.
    EXPECT_TRUE(sessions.IsMuted(2, ~0ull - 1));
    EXPECT_FALSE(sessions.IsMuted(3, 0)) << "nobody is logged in on id 3";
    EXPECT_TRUE(sessions.Unmute("ann"));
    EXPECT_FALSE(sessions.IsMuted(2, 0));
}

TEST(SessionTable, RequestsASecondAreCountedOverTheLastTenToTwentySeconds)
{
    struct Case
    {
        const char* what;
        unsigned long long opened_ms;
        int requests; // one every `every_ms` from the login on
        unsigned long long every_ms;
        unsigned long long asked_ms;
        double per_second;
    };
    // Requests come every 33 ms, about 30 a second. After 2 s the rate counts from the login, not
    // from a full window. In the third case 900 requests end near 129700 ms, so the last 30 s
    // before 160000 hold none and the rate is 0.
    const Case cases[] = {
        {"30 a second for 2 s", 100000, 60, 33, 102000, 30},
        {"30 a second for a minute", 100000, 1819, 33, 160000, 30},
        {"silent for the last 30 s", 100000, 900, 33, 160000, 0},
        {"no request yet", 100000, 0, 33, 101000, 0},
    };
    for (const Case& test : cases)
    {
        Sessions sessions;
        // This Open form also records the session's address and the time it opened, and both
        // appear in Describe.
        sessions.Open(1, 10, "ann", "line-ann", 0x0100007f, test.opened_ms);
        for (int request = 0; request < test.requests; request++)
            sessions.CountRequest(1, test.opened_ms + (unsigned long long)request * test.every_ms);
        const Sessions::Overview overview = sessions.Describe(1, test.asked_ms);
        // A tolerance of 1.5 per second allows for how the counting window's edges fall against
        // the 33 ms spacing.
        EXPECT_NEAR(overview.requests_per_second, test.per_second, 1.5) << test.what;
        EXPECT_EQ(overview.username, "ann");
        EXPECT_EQ(overview.address, 0x0100007fu);
    }
}

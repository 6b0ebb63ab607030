#include "SignUpLimit.h"

#include <gtest/gtest.h>

namespace
{
constexpr uint32_t STRANGER = 0x0200007f;
constexpr uint32_t NEIGHBOUR = 0x0300007f;
constexpr unsigned long long SECOND = 1000;
constexpr unsigned long long MINUTE = SignUpLimit::MINUTE_MS;
} // namespace

TEST(SignUpLimit, AnAddressMakesAFewAccountsAMinuteAndAFewDozenAnHour)
{
    struct Attempt
    {
        unsigned long long at_ms;
        uint32_t address;
        bool booked;
    };
    // 3 a minute, 5 an hour.
    const Attempt attempts[] = {
        {0, STRANGER, true},
        {SECOND, STRANGER, true},
        {2 * SECOND, STRANGER, true},
        {3 * SECOND, STRANGER, false},         // the fourth within a minute
        {3 * SECOND, NEIGHBOUR, true},         // another address has its own count
        {MINUTE - 1, STRANGER, false},         // the first is not yet a minute old
        {MINUTE, STRANGER, true},              // it is now
        {MINUTE + 2 * SECOND, STRANGER, true}, // the fifth within the hour
        {3 * MINUTE, STRANGER, false},         // a quiet minute, but five within the hour
        {SignUpLimit::HOUR_MS, STRANGER, true},
    };
    SignUpLimit limit(3, 5);
    unsigned long long refused = 0;
    for (const Attempt& attempt : attempts)
    {
        EXPECT_EQ(limit.Book(attempt.address, attempt.at_ms), attempt.booked) << "at " << attempt.at_ms;
        refused += !attempt.booked;
        EXPECT_EQ(limit.CountRefused(), refused) << "at " << attempt.at_ms;
    }
    EXPECT_EQ(limit.TakeReport(SignUpLimit::HOUR_MS),
              "Refused sign-ups from 1 address over the limit of 3 a minute and 5 an hour: 127.0.0.2.\n");
}

TEST(SignUpLimit, ABookingWhoseAccountWasNotMadeIsGivenBack)
{
    SignUpLimit limit(1, 20);
    ASSERT_TRUE(limit.Book(STRANGER, 0));
    EXPECT_FALSE(limit.Book(STRANGER, SECOND));
    limit.GiveBack(STRANGER, 0); // the name was taken after all
    EXPECT_TRUE(limit.Book(STRANGER, 2 * SECOND));
}

// Connection threads read the clock before they take the table's lock, so bookings may arrive a moment out of
// order; none of them may look an hour old.
TEST(SignUpLimit, BookingsArrivingOutOfOrderStillCount)
{
    SignUpLimit limit(3, 20);
    const unsigned long long now = 10 * MINUTE;
    ASSERT_TRUE(limit.Book(STRANGER, now + 1));
    ASSERT_TRUE(limit.Book(STRANGER, now));
    ASSERT_TRUE(limit.Book(STRANGER, now));
    EXPECT_FALSE(limit.Book(STRANGER, now));
    EXPECT_FALSE(limit.Book(STRANGER, now + 2));
}

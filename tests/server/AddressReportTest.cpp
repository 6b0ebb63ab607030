/*
 * Checks that a report of noted addresses says nothing with nothing noted, names an address noted
 * twice only once, holds back a second report until a whole period has passed since the last one,
 * names five of seven addresses and counts the other two, and then says nothing more until new
 * notes come.
 */
#include "AddressReport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

namespace
{
// Gives the address in network byte order, as inet_pton stores it; the check catches a mistyped
// test address.
uint32_t Address(const std::string& dotted)
{
    in_addr address{};
    EXPECT_EQ(inet_pton(AF_INET, dotted.c_str(), &address), 1);
    return address.s_addr;
}
} // namespace

TEST(AddressReport, NamesAFewAddressesAtMostOnceAMinute)
{
    AddressReport report("Refused sign-ups", "over the limit");
    EXPECT_EQ(report.Take(0), "") << "nothing noted, nothing to say";
    report.Note(Address("203.0.113.7"));
    report.Note(Address("203.0.113.7"));
    EXPECT_EQ(report.Take(1000), "Refused sign-ups from 1 address over the limit: 203.0.113.7.\n");
    for (int i = 1; i <= 7; i++)
        report.Note(Address("198.51.100." + std::to_string(i)));
    EXPECT_EQ(report.Take(2000), "") << "within the minute";
    EXPECT_EQ(report.Take(1000 + AddressReport::PERIOD_MS),
              "Refused sign-ups from 7 addresses over the limit: 198.51.100.1, 198.51.100.2, 198.51.100.3, "
              "198.51.100.4, 198.51.100.5 and 2 more.\n");
    EXPECT_EQ(report.Take(3000 + 2 * AddressReport::PERIOD_MS), "") << "told once";
    // The metrics count every time an address was noted, whatever the console was told.
    EXPECT_EQ(report.CountNoted(), 9u);
}

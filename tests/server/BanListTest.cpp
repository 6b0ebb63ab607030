/*
 * Tests how ban targets are read: account names, single IPv4 addresses and CIDR ranges. It also
 * tests which addresses a range covers and how a BanList keeps its bans in a file that a second
 * list reads back. Other tests cover expiry, the line format's rejection of bad lines while good
 * ones are kept, and that a failed write leaves the list as it was. Every time is passed in as
 * plain seconds, so no test depends on the clock.
 */
#include "BanList.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/stat.h>

namespace
{
// Gives the address in network byte order, the form Covers and BansAddress take in these tests.
uint32_t Address(const char* dotted)
{
    in_addr address{};
    EXPECT_EQ(inet_pton(AF_INET, dotted, &address), 1);
    return address.s_addr;
}

constexpr time_t NOW = 1797000000; // December 2026
} // namespace

TEST(BanList, TargetsAreAccountsAddressesOrRanges)
{
    // For a target that must be refused, the expected text only has to begin the error message;
    // kind is not consulted then.
    struct Case
    {
        const char* text;
        bool read;
        Ban::Kind kind;
        const char* target; // as the ban names it again, or the error's start
    };
    // A /32 names itself as the bare address, while other prefixes keep theirs. A range with host
    // bits set, such as .7 under /24, is refused, and the error names the range it masks to,
    // .0/24.
    const Case cases[] = {
        {"ann", true, Ban::ACCOUNT, "ann"},
        {"203.0.113.7", true, Ban::ADDRESSES, "203.0.113.7"},
        {"203.0.113.7/32", true, Ban::ADDRESSES, "203.0.113.7"},
        {"203.0.113.0/24", true, Ban::ADDRESSES, "203.0.113.0/24"},
        {"0.0.0.0/0", true, Ban::ADDRESSES, "0.0.0.0/0"},
        // A name the game allows that reads as an address is named with its mark.
        {"account=1.2.3.4", true, Ban::ACCOUNT, "account=1.2.3.4"},
        {"203.0.113.7/24", false, Ban::ADDRESSES,
         "203.0.113.7/24 has address bits past its /24: the range is "
         "203.0.113.0/24"},
        {"203.0.113.0/33", false, Ban::ADDRESSES, "203.0.113.0/33 is neither"},
        {"203.0.113.0/", false, Ban::ADDRESSES, "203.0.113.0/ is neither"},
        {"ann/24", false, Ban::ADDRESSES, "ann/24 is neither"},
        {"a-name-far-too-long", false, Ban::ADDRESSES, "a-name-far-too-long is neither"},
        {"../etc", false, Ban::ADDRESSES, "../etc is neither"},
        {"account=", false, Ban::ADDRESSES, "account= is neither"},
    };
    for (const Case& test : cases)
    {
        Ban ban;
        std::string error;
        EXPECT_EQ(ParseBanTarget(test.text, &ban, &error), test.read) << test.text;
        if (test.read)
        {
            EXPECT_EQ(ban.kind, test.kind) << test.text;
            EXPECT_EQ(ban.Target(), test.target);
        }
        else
            EXPECT_EQ(error.rfind(test.target, 0), 0u) << error;
    }
}

TEST(BanList, ARangeCoversItsAddressesOnly)
{
    // The /25 starting at .128 covers .128 through .255, so .127 is just outside it.
    Ban range, single, account;
    std::string error;
    ASSERT_TRUE(ParseBanTarget("198.51.100.128/25", &range, &error));
    ASSERT_TRUE(ParseBanTarget("198.51.100.7", &single, &error));
    ASSERT_TRUE(ParseBanTarget("account=198.51.100.7", &account, &error));
    struct Case
    {
        const char* address;
        bool by_range;
        bool by_single;
    };
    // A single address covers itself only, and a neighbouring /24 is outside the range.
    const Case cases[] = {
        {"198.51.100.128", true, false}, {"198.51.100.255", true, false},  {"198.51.100.127", false, false},
        {"198.51.100.7", false, true},   {"198.51.101.200", false, false},
    };
    for (const Case& test : cases)
    {
        EXPECT_EQ(range.Covers(Address(test.address)), test.by_range) << test.address;
        EXPECT_EQ(single.Covers(Address(test.address)), test.by_single) << test.address;
        EXPECT_FALSE(account.Covers(Address(test.address))) << "an account ban covers no address";
    }
}

TEST(BanList, BansOutlastTheListAndExpireOnTime)
{
    TempFolder folder;
    const std::string path = folder.File("bans");
    std::string error, problems;
    {
        // The first list is destroyed at the end of this block, so the second list can only see
        // the bans by reading the file.
        BanList bans(path);
        ASSERT_TRUE(bans.Load(NOW, &problems)) << problems;
        EXPECT_TRUE(bans.List(NOW).empty()) << "no file is no ban";
        Ban account, range;
        ASSERT_TRUE(ParseBanTarget("ann", &account, &error));
        // Parentheses and a colon in a reason check that free text survives the file.
        account.reason = "griefing (again): 3 times";
        ASSERT_TRUE(ParseBanTarget("203.0.113.0/24", &range, &error));
        range.until = NOW + 60;
        ASSERT_TRUE(bans.Add(account, NOW, &error)) << error;
        ASSERT_TRUE(bans.Add(range, NOW, &error)) << error;
        range.reason = "spam";
        // Adding the same range again replaces the stored ban rather than adding a second one, so
        // the reread list still holds two bans.
        ASSERT_TRUE(bans.Add(range, NOW, &error)) << "the same target again replaces the ban";
    }
    struct stat status = {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    // Only the owner may read or write the bans file.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    BanList bans(path);
    ASSERT_TRUE(bans.Load(NOW, &problems));
    EXPECT_EQ(problems, "");
    const std::vector<Ban> kept = bans.List(NOW);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].Target(), "ann");
    EXPECT_EQ(kept[0].until, Ban::FOR_GOOD);
    EXPECT_EQ(kept[0].reason, "griefing (again): 3 times");
    EXPECT_EQ(kept[1].until, NOW + 60);
    EXPECT_EQ(kept[1].reason, "spam");
    EXPECT_TRUE(bans.BansAccount("ann", NOW));
    // Account names match case by case.
    EXPECT_FALSE(bans.BansAccount("Ann", NOW));
    EXPECT_TRUE(bans.BansAddress(Address("203.0.113.9"), NOW + 59));
    // The end time is exclusive: banned at NOW + 59, free at NOW + 60.
    EXPECT_FALSE(bans.BansAddress(Address("203.0.113.9"), NOW + 60)) << "the ban is over";
    EXPECT_EQ(bans.List(NOW + 60).size(), 1u);

    bool found = false;
    // found reports whether a ban was there, so a second removal still succeeds but finds nothing.
    ASSERT_TRUE(bans.Remove("ann", NOW + 60, &found, &error));
    EXPECT_TRUE(found);
    ASSERT_TRUE(bans.Remove("ann", NOW + 60, &found, &error));
    EXPECT_FALSE(found);
    BanList reread(path);
    ASSERT_TRUE(reread.Load(NOW, &problems));
    // Read at NOW, the range would still be in force had it stayed in the file, so the rewrite at
    // NOW + 60 must have dropped the expired range along with ann.
    EXPECT_TRUE(reread.List(NOW).empty()) << "the file still holds a ban taken away or run out";
}

TEST(BanList, LinesThatAreNoBanAreLeftOutAndNamed)
{
    const std::string text =
        "# a comment\n"
        "account ann never\n"
        "account 1.2.3.4 never looks like an address\n"
        "addresses 10.0.0.0/8 2027-01-01T00:00:00Z\n"
        "addresses ann never\n"
        "account 10.0.0.0/8 never\n"
        "account bob sometime\n"
        "people bob never\n"
        "addresses 10.0.0.1/8 never\n"
        "account\n"
        "\n";
    std::string problems;
    const std::vector<Ban> bans = BanList::Parse(text, &problems);
    ASSERT_EQ(bans.size(), 3u);
    EXPECT_EQ(bans[0].Target(), "ann");
    EXPECT_EQ(bans[1].Target(), "account=1.2.3.4");
    EXPECT_EQ(bans[1].reason, "looks like an address");
    EXPECT_EQ(bans[2].Target(), "10.0.0.0/8");
    // An end time written as a UTC stamp is read as seconds since the epoch.
    EXPECT_EQ(bans[2].until, time_t(1798761600));
    for (int line : {5, 6, 7, 8, 9, 10})
        EXPECT_NE(problems.find("line " + std::to_string(line) + " is not a ban"), std::string::npos) << problems;
    // Format writes back whatever Parse read, including the mark on the account that looks like an
    // address.
    EXPECT_EQ(BanList::Parse(BanList::Format(bans), &problems).size(), 3u) << "written bans read back";
}

TEST(BanList, AFileThatCannotBeWrittenChangesNothing)
{
    TempFolder folder;
    // The folder does not exist, so writing the file must fail.
    BanList bans(folder.File("no-such-folder/bans"));
    Ban ban;
    std::string error;
    ASSERT_TRUE(ParseBanTarget("ann", &ban, &error));
    EXPECT_FALSE(bans.Add(ban, NOW, &error));
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
    // A ban whose file could not be written is not in force either.
    EXPECT_FALSE(bans.BansAccount("ann", NOW));
}

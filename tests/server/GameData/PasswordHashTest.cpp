#include "GameData/PasswordHash.h"

#include <gtest/gtest.h>

#include <string>

TEST(PasswordHash, AHashIsSaltedAndChecksOnlyItsOwnPassword)
{
    const std::string hashed = HashPassword("Secret1");
    ASSERT_TRUE(IsPasswordHash(hashed)) << hashed;
    EXPECT_EQ(hashed.rfind("$argon2id$", 0), 0u) << hashed;
    EXPECT_EQ(hashed.find("Secret1"), std::string::npos);
    // The same password hashes differently every time, so equal hashes never tell equal passwords.
    EXPECT_NE(HashPassword("Secret1"), hashed);

    struct LoginCase
    {
        const char* typed;
        PasswordCheck expected;
    };
    const LoginCase cases[] = {
        {"Secret1", PasswordCheck::MATCH},  {"secret1", PasswordCheck::WRONG}, {"Secret", PasswordCheck::WRONG},
        {"Secret12", PasswordCheck::WRONG}, {"", PasswordCheck::WRONG},        {hashed.c_str(), PasswordCheck::WRONG},
    };
    for (const LoginCase& c : cases)
        EXPECT_EQ(CheckPassword(hashed, c.typed), c.expected) << c.typed;
}

// Every account written before passwords were hashed keeps the password itself on its PASSWD line.
TEST(PasswordHash, APasswordKeptAsTypedStillChecks)
{
    struct LineCase
    {
        const char* line;
        const char* typed;
        PasswordCheck expected;
    };
    const LineCase cases[] = {
        {"secret", "secret", PasswordCheck::MATCH_PLAIN_TEXT},
        {"secret", "Secret", PasswordCheck::WRONG},
        {"secret", "secre", PasswordCheck::WRONG},
        {"secret", "secrets", PasswordCheck::WRONG},
        {"", "", PasswordCheck::MATCH_PLAIN_TEXT}, // no typed password is empty: the login rules refuse it first
        {"LEVEL", "secret", PasswordCheck::WRONG},
        // A broken hash is not a password anybody could type.
        {"$argon2id$v=19$m=65536,t=2,p=1$broken", "secret", PasswordCheck::WRONG},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(CheckPassword(c.line, c.typed), c.expected) << c.line << " / " << c.typed;
}

TEST(PasswordHash, ACheapHashStillChecks)
{
    UseCheapestPasswordHash();
    const std::string cheap = HashPassword("pw");
    EXPECT_EQ(CheckPassword(cheap, "pw"), PasswordCheck::MATCH);
    EXPECT_EQ(CheckPassword(cheap, "px"), PasswordCheck::WRONG);
}

// An account file edited by hand may name any cost: one above what the server makes is never computed.
TEST(PasswordHash, AStoredHashCostlierThanTheServerMakesIsNotChecked)
{
    const std::string salt_and_hash = "$c2FsdHNhbHRzYWx0c2FsdA$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g";
    struct CostCase
    {
        const char* costs;
        PasswordCheck expected;
    };
    const CostCase cases[] = {
        {"$argon2id$v=19$m=65536,t=2,p=1", PasswordCheck::WRONG}, // the server's own cost: checked
        {"$argon2id$v=19$m=65537,t=2,p=1", PasswordCheck::TOO_COSTLY},
        {"$argon2id$v=19$m=4294967295,t=2,p=1", PasswordCheck::TOO_COSTLY},
        {"$argon2id$v=19$m=65536,t=3,p=1", PasswordCheck::TOO_COSTLY},
        {"$argon2id$v=19$m=65536,t=4000000000,p=1", PasswordCheck::TOO_COSTLY},
        {"$argon2id$v=19$m=65536,t=2,p=2", PasswordCheck::TOO_COSTLY},
        {"$argon2id$v=19$m=,t=2,p=1", PasswordCheck::TOO_COSTLY}, // a cost nobody can read
        {"$argon2id$v=19", PasswordCheck::TOO_COSTLY},
    };
    for (const CostCase& c : cases)
        EXPECT_EQ(CheckPassword(c.costs + salt_and_hash, "secret"), c.expected) << c.costs;
}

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

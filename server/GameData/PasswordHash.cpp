/*
 * Hashes and checks account passwords in libsodium's Argon2id string format. StartSodium runs
 * sodium_init once, from whichever thread first needs it, before any hash or verify. CheckPassword
 * first tells stored hashes from plain-text lines and compares plain text with sodium_memcmp. It
 * refuses to verify hashes whose named memory, passes or lanes exceed the interactive limits. The
 * cost of new hashes lives in two globals that UseCheapestPasswordHash lowers.
 */
#include "GameData/PasswordHash.h"

#include "Platform/Fatal.h"

#include <sodium.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace
{
// Read by every HashPassword call; only UseCheapestPasswordHash changes them.
unsigned long long hash_operations = crypto_pwhash_OPSLIMIT_INTERACTIVE;
size_t hash_memory = crypto_pwhash_MEMLIMIT_INTERACTIVE;

void StartSodium()
{
    static std::once_flag started;
    std::call_once(started, [] {
        if (sodium_init() < 0)
        {
            // Without its random source no salt can be made: nobody could sign up or log in.
            FatalExit(1, "The password library cannot start.\n");
        }
    });
}

// The cost a stored hash names ("$argon2id$v=19$m=65536,t=2,p=1$salt$hash") is at most what HashPassword uses.
bool CostIsWithinLimits(const std::string& password_line)
{
    const size_t costs = password_line.find("$m=");
    unsigned long memory_kib = 0, passes = 0, lanes = 0;
    if (costs == std::string::npos ||
        sscanf(password_line.c_str() + costs, "$m=%lu,t=%lu,p=%lu$", &memory_kib, &passes, &lanes) != 3)
        return false;
    // The stored m is in KiB while the limit is in bytes, so 64 MiB allows m up to 65536; exactly
    // one lane is accepted.
    return memory_kib <= crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024 && passes <= crypto_pwhash_OPSLIMIT_INTERACTIVE &&
           lanes == 1;
}

bool SameText(const std::string& stored, const char* typed)
{
    const size_t length = strlen(typed);
    // Lengths are compared first because sodium_memcmp compares equal-sized buffers; unequal
    // lengths are WRONG without reading either text.
    return stored.size() == length && sodium_memcmp(stored.data(), typed, length) == 0;
}
} // namespace

std::string HashPassword(const char* password)
{
    StartSodium();
    char hashed[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hashed, password, strlen(password), hash_operations, hash_memory) != 0)
        return "";
    return hashed;
}

PasswordCheck CheckPassword(const std::string& password_line, const char* password)
{
    if (!IsPasswordHash(password_line))
        return SameText(password_line, password) ? PasswordCheck::MATCH_PLAIN_TEXT : PasswordCheck::WRONG;
    if (!CostIsWithinLimits(password_line))
        return PasswordCheck::TOO_COSTLY;
    StartSodium();
    return crypto_pwhash_str_verify(password_line.c_str(), password, strlen(password)) == 0 ? PasswordCheck::MATCH
                                                                                            : PasswordCheck::WRONG;
}

// Only a line beginning "$argon2" and shorter than crypto_pwhash_STRBYTES counts as a hash; any
// other line, including a longer "$argon2" text, is compared as plain text.
bool IsPasswordHash(const std::string& password_line)
{
    // A typed password is at most 9 characters from the edit box's set, which has no '$'.
    return password_line.rfind("$argon2", 0) == 0 && password_line.size() < crypto_pwhash_STRBYTES;
}

void UseCheapestPasswordHash()
{
    hash_operations = crypto_pwhash_OPSLIMIT_MIN;
    hash_memory = crypto_pwhash_MEMLIMIT_MIN;
}

#pragma once

#include <string>

// Account files keep a salted, memory-hard hash of the password (Argon2id, libsodium's interactive limits) on the
// PASSWD line. Each hash or check takes tens of milliseconds and 64 MiB, so it runs on a connection's thread, and
// the server lets only a few run at once.

// The PASSWD value for `password`: a text of the form "$argon2id$...", or empty when it cannot be made (no memory).
std::string HashPassword(const char* password);

enum class PasswordCheck
{
    MATCH,            // the stored hash is of this password
    MATCH_PLAIN_TEXT, // an account written before passwords were hashed: the line is the password itself
    WRONG,
    // The stored hash names a cost above the interactive limits every hash here is made with (an account file
    // edited by hand): checking it could hold a hashing turn for minutes and take gigabytes, so it is not checked.
    TOO_COSTLY,
};
PasswordCheck CheckPassword(const std::string& password_line, const char* password);

// Whether a PASSWD value is a hash rather than a password kept as it was typed.
bool IsPasswordHash(const std::string& password_line);

// Makes every new hash as cheap as the library allows. Only the fuzzer and tests do, so that they can try thousands
// of logins a second; checks follow whatever cost each stored hash names.
void UseCheapestPasswordHash();

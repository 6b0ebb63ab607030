#include "GameData/PasswordHash.h"

#include "Platform/Fatal.h"

#include <sodium.h>

#include <condition_variable>
#include <cstring>
#include <mutex>

namespace
{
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

// Lets MAX_HASHES_AT_ONCE threads hash at a time; the others wait for a turn.
class HashTurns
{
public:
    void Take()
    {
        std::unique_lock<std::mutex> lock(mutex);
        freed.wait(lock, [this] { return running < MAX_HASHES_AT_ONCE; });
        running++;
    }
    void Give()
    {
        std::lock_guard<std::mutex> lock(mutex);
        running--;
        freed.notify_one();
    }

private:
    std::mutex mutex;
    std::condition_variable freed;
    int running = 0;
};
HashTurns turns;

struct HashTurn
{
    HashTurn() { turns.Take(); }
    ~HashTurn() { turns.Give(); }
};

bool SameText(const std::string& stored, const char* typed)
{
    const size_t length = strlen(typed);
    return stored.size() == length && sodium_memcmp(stored.data(), typed, length) == 0;
}
} // namespace

std::string HashPassword(const char* password)
{
    StartSodium();
    char hashed[crypto_pwhash_STRBYTES];
    HashTurn turn;
    if (crypto_pwhash_str(hashed, password, strlen(password), hash_operations, hash_memory) != 0)
        return "";
    return hashed;
}

PasswordCheck CheckPassword(const std::string& password_line, const char* password)
{
    if (!IsPasswordHash(password_line))
        return SameText(password_line, password) ? PasswordCheck::MATCH_PLAIN_TEXT : PasswordCheck::WRONG;
    StartSodium();
    HashTurn turn;
    return crypto_pwhash_str_verify(password_line.c_str(), password, strlen(password)) == 0 ? PasswordCheck::MATCH
                                                                                            : PasswordCheck::WRONG;
}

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

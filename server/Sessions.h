#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// Who is logged in: each live user id belongs to one connection and one account, and an account has at most one
// live id. Also what the server paces per player (chat lines, refusal lines on the console), what the operator's
// console shows of each (where from, since when, how busy) and whose chat is muted.
class Sessions
{
public:
    // Connections are named by the transport; 0 is none.
    // `password_line` is what the account's file keeps on its PASSWD line, written again at every save.
    // `address` (IPv4, network order) and `opened_ms` (GetTickCountMs) are for the operator's eyes only.
    void Open(unsigned int user_id, unsigned long long connection, const std::string& username,
              const std::string& password_line, uint32_t address = 0, unsigned long long opened_ms = 0);
    void Close(unsigned int user_id);
    // Whether `user_id` is live and was issued on `connection`.
    bool Holds(unsigned long long connection, unsigned int user_id) const;
    // Whether any live id was issued on `connection`.
    bool HasAny(unsigned long long connection) const;
    // Every live id.
    std::vector<unsigned int> All() const;
    // The live ids issued on `connection`.
    std::vector<unsigned int> OfConnection(unsigned long long connection) const;
    // The live id of `username`'s account, or 0.
    unsigned int FindAccount(const std::string& username) const;
    // The connection `user_id` was issued on, or 0.
    unsigned long long ConnectionOf(unsigned int user_id) const;
    // The PASSWD value of `user_id`'s account; empty when the id is not live.
    const std::string& PasswordLineOf(unsigned int user_id) const;

    // What the operator's console lists of a live session.
    struct Overview
    {
        std::string username;
        uint32_t address = 0;
        unsigned long long opened_ms = 0;
        double requests_per_second = 0; // over the last 10 to 20 seconds
    };
    Overview Describe(unsigned int user_id, unsigned long long now_ms) const;
    // A request of the player's has been answered.
    void CountRequest(unsigned int user_id, unsigned long long now_ms);
    // Whether the player is in the hangar (he is from his login until he takes off), which tells a pilot whose
    // ship is gone from one who has not taken off.
    void NoteInHangar(unsigned int user_id, bool in_hangar);
    bool IsInHangar(unsigned int user_id) const;

    // The account's chat lines are dropped until `until_ms` (FOR_GOOD: until unmuted), across logins but not
    // across restarts.
    static constexpr unsigned long long FOR_GOOD = ~0ull;
    void Mute(const std::string& username, unsigned long long until_ms);
    // False when the account was not muted.
    bool Unmute(const std::string& username);
    bool IsMuted(unsigned int user_id, unsigned long long now_ms);

    // True, and counted, when the player has not been let through within `period_ms` before `now_ms`.
    bool ChatAllowed(unsigned int user_id, unsigned long long now_ms, unsigned long long period_ms);
    bool RefusalReportAllowed(unsigned int user_id, unsigned long long now_ms, unsigned long long period_ms);
    // Saves that change nothing of value but the selected slot are paced: one let through per period, as above.
    bool SelectionSaveAllowed(unsigned int user_id, unsigned long long now_ms, unsigned long long period_ms);
    // A selection held back that way is owed: the slot the player chose, to be saved when his session ends if no
    // later save has written it. NO_SAVE_OWED when none is.
    static constexpr int NO_SAVE_OWED = -1;
    void OweSelectionSave(unsigned int user_id, int selected_slot);
    void ForgetOwedSave(unsigned int user_id);
    // The slot owed, and nothing owed from then on.
    int TakeOwedSave(unsigned int user_id);

    // A login or sign-up on a connection that holds a session is refused; the console is told once per connection.
    // True the first time for `connection` since it was forgotten.
    bool FirstRefusalOfSecondSession(unsigned long long connection);
    // The connection has ended: what was kept about it goes.
    void ForgetConnection(unsigned long long connection);

private:
    // Lets one thing through per period.
    struct Pace
    {
        bool Allow(unsigned long long now_ms, unsigned long long period_ms);
        bool started = false;
        unsigned long long last_ms = 0;
    };
    // Requests counted in windows of 10 s: the one under way and the one before it.
    struct RequestRate
    {
        static constexpr unsigned long long WINDOW_MS = 10 * 1000;
        void Roll(unsigned long long now_ms);
        unsigned long long window_start_ms = 0;
        int in_window = 0;
        int in_last_window = 0;
    };
    struct Session
    {
        unsigned long long connection;
        std::string username;
        std::string password_line;
        uint32_t address = 0;
        unsigned long long opened_ms = 0;
        RequestRate requests;
        bool in_hangar = true;
        Pace chat;
        Pace refusals;
        Pace selection_saves;
        int owed_slot = NO_SAVE_OWED;
    };

    std::map<unsigned int, Session> by_user;
    std::map<std::string, unsigned int> by_name;
    std::set<unsigned long long> told_of_second_session;
    std::map<std::string, unsigned long long> muted_until; // by account
};

#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

// Who is logged in: each live user id belongs to one connection and one account, and an account has at most one
// live id. Also what the server paces per player (chat lines, refusal lines on the console).
class Sessions
{
public:
    // Connections are named by the transport; 0 is none.
    // `password_line` is what the account's file keeps on its PASSWD line, written again at every save.
    void Open(unsigned int user_id, unsigned long long connection, const std::string& username,
              const std::string& password_line);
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
    struct Session
    {
        unsigned long long connection;
        std::string username;
        std::string password_line;
        Pace chat;
        Pace refusals;
        Pace selection_saves;
        int owed_slot = NO_SAVE_OWED;
    };

    std::map<unsigned int, Session> by_user;
    std::map<std::string, unsigned int> by_name;
    std::set<unsigned long long> told_of_second_session;
};

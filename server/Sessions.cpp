/*
 * Keeps each live session in by_user, keyed by id, and indexes it by account name in by_name; Open
 * and Close keep the two in step. Each Session carries its own pacers and request counter, which
 * go when it closes. Mutes are kept by account name and outlive logouts, and the second-session
 * marks are kept by connection. No clock is read: every time is passed in by the caller in ms.
 */
#include "Sessions.h"

#include <algorithm>

void Sessions::Open(unsigned int user_id, unsigned long long connection, const std::string& username,
                    const std::string& password_line, uint32_t address, unsigned long long opened_ms)
{
    // Reopening a live id first drops its old name entry, or by_name would keep the old username
    // pointing at this id.
    Close(user_id);
    Session session;
    session.connection = connection;
    session.username = username;
    session.password_line = password_line;
    session.address = address;
    session.opened_ms = opened_ms;
    // The first request window starts at login.
    session.requests.window_start_ms = opened_ms;
    by_user[user_id] = session;
    by_name[username] = user_id;
}

void Sessions::Close(unsigned int user_id)
{
    const auto session = by_user.find(user_id);
    if (session == by_user.end())
        return;
    const auto name = by_name.find(session->second.username);
    // The name entry is erased only while it still points at this id; if a later Open gave the
    // name to another id, that entry stays.
    if (name != by_name.end() && name->second == user_id)
        by_name.erase(name);
    by_user.erase(session);
}

bool Sessions::Holds(unsigned long long connection, unsigned int user_id) const
{
    const auto session = by_user.find(user_id);
    return session != by_user.end() && session->second.connection == connection;
}

bool Sessions::HasAny(unsigned long long connection) const
{
    for (const auto& entry : by_user)
        if (entry.second.connection == connection)
            return true;
    return false;
}

std::vector<unsigned int> Sessions::All() const
{
    std::vector<unsigned int> user_ids;
    for (const auto& entry : by_user)
        user_ids.push_back(entry.first);
    return user_ids;
}

std::vector<unsigned int> Sessions::OfConnection(unsigned long long connection) const
{
    std::vector<unsigned int> user_ids;
    for (const auto& entry : by_user)
        if (entry.second.connection == connection)
            user_ids.push_back(entry.first);
    return user_ids;
}

unsigned int Sessions::FindAccount(const std::string& username) const
{
    const auto name = by_name.find(username);
    return name == by_name.end() ? 0 : name->second;
}

unsigned long long Sessions::ConnectionOf(unsigned int user_id) const
{
    const auto session = by_user.find(user_id);
    return session == by_user.end() ? 0 : session->second.connection;
}

const std::string& Sessions::PasswordLineOf(unsigned int user_id) const
{
    // A static empty string, so a reference can be returned when there is no session.
    static const std::string none;
    const auto session = by_user.find(user_id);
    return session == by_user.end() ? none : session->second.password_line;
}

void Sessions::RequestRate::Roll(unsigned long long now_ms)
{
    if (now_ms < window_start_ms + WINDOW_MS)
        return;
    // Start 0, now 25000: two windows are over, so the window just before now's was empty and
    // in_last_window becomes 0; the start moves to 20000. At now 12000, one window is over, the
    // count moves to in_last_window and the start becomes 10000.
    const unsigned long long windows_over = (now_ms - window_start_ms) / WINDOW_MS;
    in_last_window = windows_over == 1 ? in_window : 0;
    in_window = 0;
    window_start_ms += windows_over * WINDOW_MS;
}

Sessions::Overview Sessions::Describe(unsigned int user_id, unsigned long long now_ms) const
{
    Overview overview;
    const auto found = by_user.find(user_id);
    if (found == by_user.end())
        return overview;
    const Session& session = found->second;
    overview.username = session.username;
    overview.address = session.address;
    overview.opened_ms = session.opened_ms;
    // Rolls a copy, so Describe stays const and the stored counters are not moved.
    RequestRate rate = session.requests;
    rate.Roll(now_ms);
    // The window before the one under way counts only where the session was open in it.
    const unsigned long long last_window_start =
        rate.window_start_ms >= RequestRate::WINDOW_MS ? rate.window_start_ms - RequestRate::WINDOW_MS : 0;
    // Opened at 3000, now 15000: the window start rolls to 10000 and the last window starts at 0,
    // so counting runs from 3000 and both counts are spread over 12 s.
    const unsigned long long counted_from = std::max(session.opened_ms, last_window_start);
    const unsigned long long span_ms = now_ms > counted_from ? now_ms - counted_from : 0;
    if (span_ms > 0)
        overview.requests_per_second = (rate.in_window + rate.in_last_window) * 1000.0 / double(span_ms);
    return overview;
}

void Sessions::CountRequest(unsigned int user_id, unsigned long long now_ms)
{
    const auto found = by_user.find(user_id);
    if (found == by_user.end())
        return;
    // Rolls first, so the request lands in the window that holds now_ms.
    found->second.requests.Roll(now_ms);
    found->second.requests.in_window++;
}

void Sessions::NoteInHangar(unsigned int user_id, bool in_hangar)
{
    const auto found = by_user.find(user_id);
    if (found != by_user.end())
        found->second.in_hangar = in_hangar;
}

bool Sessions::IsInHangar(unsigned int user_id) const
{
    const auto found = by_user.find(user_id);
    return found != by_user.end() && found->second.in_hangar;
}

void Sessions::Mute(const std::string& username, unsigned long long until_ms)
{
    muted_until[username] = until_ms;
}

bool Sessions::Unmute(const std::string& username)
{
    return muted_until.erase(username) > 0;
}

bool Sessions::IsMuted(unsigned int user_id, unsigned long long now_ms)
{
    const auto session = by_user.find(user_id);
    if (session == by_user.end())
        return false;
    const auto muted = muted_until.find(session->second.username);
    if (muted == muted_until.end())
        return false;
    // An expired mute is erased here, on first look, which is why IsMuted is not const.
    if (muted->second != FOR_GOOD && now_ms >= muted->second)
    {
        muted_until.erase(muted);
        return false;
    }
    return true;
}

bool Sessions::Pace::Allow(unsigned long long now_ms, unsigned long long period_ms)
{
    // While not started, the first call is let through at any time, even at 0 ms.
    if (started && now_ms - last_ms < period_ms)
        return false;
    started = true;
    last_ms = now_ms;
    return true;
}

bool Sessions::ChatAllowed(unsigned int user_id, unsigned long long now_ms, unsigned long long period_ms)
{
    const auto session = by_user.find(user_id);
    // An id with no session is refused.
    return session != by_user.end() && session->second.chat.Allow(now_ms, period_ms);
}

bool Sessions::RefusalReportAllowed(unsigned int user_id, unsigned long long now_ms, unsigned long long period_ms)
{
    const auto session = by_user.find(user_id);
    return session != by_user.end() && session->second.refusals.Allow(now_ms, period_ms);
}

bool Sessions::SelectionSaveAllowed(unsigned int user_id, unsigned long long now_ms, unsigned long long period_ms)
{
    const auto session = by_user.find(user_id);
    return session != by_user.end() && session->second.selection_saves.Allow(now_ms, period_ms);
}

void Sessions::OweSelectionSave(unsigned int user_id, int selected_slot)
{
    const auto session = by_user.find(user_id);
    if (session != by_user.end())
        session->second.owed_slot = selected_slot;
}

void Sessions::ForgetOwedSave(unsigned int user_id)
{
    OweSelectionSave(user_id, NO_SAVE_OWED);
}

int Sessions::TakeOwedSave(unsigned int user_id)
{
    const auto session = by_user.find(user_id);
    if (session == by_user.end())
        return NO_SAVE_OWED;
    const int owed = session->second.owed_slot;
    session->second.owed_slot = NO_SAVE_OWED;
    return owed;
}

bool Sessions::FirstRefusalOfSecondSession(unsigned long long connection)
{
    // The insert's second member is true only when the connection was not yet in the set.
    return told_of_second_session.insert(connection).second;
}

void Sessions::ForgetConnection(unsigned long long connection)
{
    told_of_second_session.erase(connection);
}

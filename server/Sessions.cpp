#include "Sessions.h"

void Sessions::Open(unsigned int user_id, unsigned long long connection, const std::string& username,
                    const std::string& password_line)
{
    Close(user_id);
    Session session;
    session.connection = connection;
    session.username = username;
    session.password_line = password_line;
    by_user[user_id] = session;
    by_name[username] = user_id;
}

void Sessions::Close(unsigned int user_id)
{
    const auto session = by_user.find(user_id);
    if (session == by_user.end())
        return;
    const auto name = by_name.find(session->second.username);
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
    static const std::string none;
    const auto session = by_user.find(user_id);
    return session == by_user.end() ? none : session->second.password_line;
}

bool Sessions::Pace::Allow(unsigned long long now_ms, unsigned long long period_ms)
{
    if (started && now_ms - last_ms < period_ms)
        return false;
    started = true;
    last_ms = now_ms;
    return true;
}

bool Sessions::ChatAllowed(unsigned int user_id, unsigned long long now_ms, unsigned long long period_ms)
{
    const auto session = by_user.find(user_id);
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
    return told_of_second_session.insert(connection).second;
}

void Sessions::ForgetConnection(unsigned long long connection)
{
    told_of_second_session.erase(connection);
}

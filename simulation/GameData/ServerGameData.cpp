/*
 * Handles chat, user ids and target timing for ServerGameData. Chat lines shift up by one per
 * post, with the newest written last. Freed user ids are reissued lowest first from a set. The
 * online cap is clamped, and each selection's start tick lets HoldsLock compare the hold time with
 * LOCK_TICKS.
 */
#include "GameData/ServerGameData.h"

#include <algorithm>
#include <cstring>
#include <string>

ServerGameData::ServerGameData()
{
    for (UserData& user : user_data)
        user.Initialize();
}

void ServerGameData::HandleChats(unsigned int user_id)
{
    if (incoming_chat[0] == '\0')
        return;
    const char* name = GetUserData(user_id)->GetUsername();
    PostChatLine(name ? name : "", incoming_chat);
    incoming_chat[0] = '\0';
}

void ServerGameData::PostChatLine(const char* author, const char* text)
{
    for (int line = 0; line < CHAT_LINES - 1; line++)
        memcpy(chats[line], chats[line + 1], CHAT_LENGTH);
    // "author: text", cut to fit the line.
    std::string line = std::string(author) + ": " + text;
    char* newest = chats[CHAT_LINES - 1];
    // copy writes no terminator, so one is added. Text beyond CHAT_LENGTH - 1 bytes is cut.
    size_t length = line.copy(newest, CHAT_LENGTH - 1);
    newest[length] = '\0';
}

unsigned int ServerGameData::GetNextUserID()
{
    if (freed_user_ids.empty())
        return next_user_id++;
    const unsigned int user_id = *freed_user_ids.begin();
    freed_user_ids.erase(freed_user_ids.begin());
    return user_id;
}

void ServerGameData::FreeUserID(unsigned int user_id)
{
    // Ignores id 0, ids never issued and ids already freed, so a second free cannot lower
    // UsersOnline again.
    if (user_id == 0 || user_id >= next_user_id || !freed_user_ids.insert(user_id).second)
        return;
    selection_seen_since[user_id] = 0;
    UserData* user = GetUserData(user_id);
    user->SetSelectedObject(0);
    user->SetSelectedTime(0);
}

void ServerGameData::SetMaxUsersOnline(unsigned int count)
{
    // Clamped to 1 through USER_SLOTS - 1: 0 becomes 1, and 20000 becomes 9999.
    max_users_online = std::max(1u, std::min(count, USER_SLOTS - 1));
}

void ServerGameData::NoteSelection(unsigned int user_id, unsigned int selected_id)
{
    UserData* user = GetUserData(user_id);
    if (user->GetSelectedObject() != selected_id)
    {
        user->SetSelectedObject(selected_id);
        // A changed selection restarts the hold count from the current tick.
        selection_seen_since[user_id] = server_time;
    }
    // What the server has counted, not what the client says it has.
    user->SetSelectedTime(server_time - selection_seen_since[user_id]);
}

bool ServerGameData::HoldsLock(unsigned int user_id) const
{
    // Held on more than LOCK_TICKS ticks: the head-up display locks at 20 of the client's frames.
    const UserData& user = user_data[user_id];
    // A target selected at tick 100 holds a lock from tick 121 on, since 121 - 100 > 20.
    return user.GetSelectedObject() != 0 && server_time - selection_seen_since[user_id] > LOCK_TICKS;
}

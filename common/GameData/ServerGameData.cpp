#include "GameData/ServerGameData.h"

#include "Physics/Physics.h"

#include <cstring>
#include <string>

ServerGameData::ServerGameData()
{
    world_changes++; // a new world: nothing kept from another one holds
    for (UserData& user : user_data)
        user.Initialize();
}

void ServerGameData::HandleChats(unsigned int user_id)
{
    if (incoming_chat[0] == '\0')
        return;
    for (int line = 0; line < CHAT_LINES - 1; line++)
        memcpy(chats[line], chats[line + 1], CHAT_LENGTH);
    const char* name = GetUserData(user_id)->GetUsername();
    // "name: text", cut to fit the line.
    std::string line = std::string(name ? name : "") + ": " + incoming_chat;
    char* newest = chats[CHAT_LINES - 1];
    size_t length = line.copy(newest, CHAT_LENGTH - 1);
    newest[length] = '\0';
    incoming_chat[0] = '\0';
}

#pragma once

#include "Encode-Decode/MessageHeaders.h"
#include "GameData/HangarData.h"
#include "GameData/ItemDatabase.h"
#include "GameData/UserData.h"

// Slot 0 stands for the world; players get 1 to 9999.
constexpr unsigned int USER_SLOTS = 10000;
constexpr unsigned int FIRST_OBJECT_ID = 10000;

// The server's whole game state: user slots, the shop, the clock, the id counters and the chat.
class ServerGameData
{
public:
    ServerGameData();
    ServerGameData(const ServerGameData&) = delete;
    ServerGameData& operator=(const ServerGameData&) = delete;

    UserData* GetUserData(unsigned int user_id) { return &user_data[user_id]; }
    HangarData* GetHangarData(unsigned int user_id) { return &hangar_data[user_id]; }
    ItemDatabase* GetItemDatabase() { return &item_database; }

    unsigned int GetNextID() { return next_id++; }
    unsigned int GetNextUserID() { return next_user_id++; }
    // False once every user slot has been handed out.
    bool HasFreeUserSlot() const { return next_user_id < USER_SLOTS; }

    unsigned int GetTime() const { return server_time; }
    void IncrementTime() { server_time++; }
    // False when the server has moved on since `user_time`.
    bool UserUpToDate(unsigned int user_time) const { return !(server_time > user_time); }

    char* GetTempChat() { return incoming_chat; }
    char* GetChat(int line) { return chats[line]; }
    // Posts the incoming chat text as "name: text" on the newest line.
    void HandleChats(unsigned int user_id);

    // The mission the user may accept now; 0 for none.
    int GetAvailableMission(unsigned int user_id);

private:
    HangarData hangar_data[USER_SLOTS];
    UserData user_data[USER_SLOTS];
    ItemDatabase item_database;
    unsigned int server_time = 0;
    unsigned int next_id = FIRST_OBJECT_ID;
    unsigned int next_user_id = 1;
    char chats[CHAT_LINES][CHAT_LENGTH] = {};
    char incoming_chat[CHAT_LENGTH] = {};
};

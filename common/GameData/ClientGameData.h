#pragma once

#include "Encode-Decode/MessageHeaders.h"
#include "GameData/HangarData.h"
#include "GameData/ItemDatabase.h"
#include "GameData/ShopBrowser.h"
#include "GameData/UserData.h"

class Displayable;
class Object;

// Everything the server has told the client: the latest snapshot of the world, the player's records and the
// chat. It owns the snapshot's objects.
class ClientGameData
{
public:
    ClientGameData();
    ~ClientGameData();
    ClientGameData(const ClientGameData&) = delete;
    ClientGameData& operator=(const ClientGameData&) = delete;

    // The player's own ship is kept apart from the list.
    void PutMyShip(Object* object);
    Displayable* MyShip() const { return own_ship; }
    // Appends at the tail, so the list keeps the snapshot's order.
    void PutObject(Object* object);
    void SelectFirstObject() { iterator = head; }
    // The object at the cursor, then moves on; null at the end.
    Object* GetNextObject();
    // Destroys the whole snapshot, the player's ship included.
    void EraseAllData();

    unsigned int GetUserID() const { return user_id; }
    void SetUserID(unsigned int id) { user_id = id; }
    unsigned int GetTime() const { return time; }
    void SetTime(unsigned int value) { time = value; }
    UserData* GetUserData() { return &user_data; }
    HangarData* GetHangarData() { return &hangar_data; }
    ItemDatabase* GetItemDatabase() { return &item_database; }
    // What the player looks at in the shop.
    ShopBrowser& GetShopBrowser() { return shop_browser; }
    bool GetHangarFlag() const { return hangar_flag; }
    void SetHangarFlag(bool value) { hangar_flag = value; }
    bool FreeLook() const { return free_look; }
    void SetFreeLook(bool value) { free_look = value; }
    int GetAvailableMission() const { return available_mission; }
    void SetAvailableMission(int mission_id) { available_mission = mission_id; }

    // Types into the chat line: backspace (8) takes the last character back; the line holds 30 characters.
    void EnterCharToChat(char c);
    // The typed line becomes the one sent with the next update, and typing starts again.
    void SendChat();
    char* ChatLine() { return chat_line; }
    // Received line i, 0 to 4.
    char* GetChat(int i) { return chats[i]; }
    char* GetTempChat() { return temp_chat; }

private:
    Displayable* own_ship = nullptr;
    Object* head = nullptr;
    Object* last = nullptr;
    Object* iterator = nullptr;
    unsigned int user_id = 0;
    unsigned int time = 0; // server time of the latest snapshot
    UserData user_data;
    HangarData hangar_data;
    ItemDatabase item_database;
    ShopBrowser shop_browser;
    bool hangar_flag = false; // the ship may dock
    bool free_look = false;
    char chats[CHAT_LINES][CHAT_LENGTH] = {};
    char chat_line[CHAT_LENGTH] = {};
    char temp_chat[CHAT_LENGTH] = {};
    int available_mission = 0;
};

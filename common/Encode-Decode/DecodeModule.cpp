#include "Encode-Decode/DecodeModule.h"

#include "Encode-Decode/MessageHeaders.h"
#include "Encode-Decode/ReadableRecords.h"
#include "GameData/ClientGameData.h"
#include "GameData/HangarData.h"
#include "GameData/ItemDatabase.h"
#include "GameData/UserData.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

void DecodeModule::StartDecode(const char* buffer, int length)
{
    decode_buffer = buffer;
    buffer_length = buffer == nullptr || length < 0 ? 0 : length;
    last = 0;
    failed = false;
}

bool DecodeModule::Take(int size)
{
    if (failed || size < 0 || size > buffer_length - last)
    {
        failed = true;
        return false;
    }
    return true;
}

char DecodeModule::GetChar()
{
    if (!Take(1))
        return 0;
    return decode_buffer[last++];
}

int DecodeModule::GetInt()
{
    if (!Take(4))
        return 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(decode_buffer + last);
    last += 4;
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

float DecodeModule::GetFloat()
{
    uint32_t bits = uint32_t(GetInt());
    float value;
    memcpy(&value, &bits, 4);
    return value;
}

char* DecodeModule::GetString(int* wire_length)
{
    int length = GetInt();
    if (!Take(length))
        length = 0;
    if (wire_length != nullptr)
        *wire_length = length;
    char* text = static_cast<char*>(malloc(size_t(length) + 1));
    if (text == nullptr)
        throw std::bad_alloc();
    if (length > 0)
        memcpy(text, decode_buffer + last, size_t(length));
    text[length] = '\0';
    last += length;
    return text;
}

void DecodeModule::GetChat(char* destination)
{
    char* text = GetString();
    strncpy(destination, text, CHAT_LENGTH - 1);
    destination[CHAT_LENGTH - 1] = '\0';
    free(text);
}

void DecodeModule::ReadUserData(UserData* user, int keep)
{
    char keyboard_state = GetChar();
    char mouse_state = GetChar();
    float mouse_x = GetFloat();
    float mouse_y = GetFloat();
    char* username = GetString();
    char* password = GetString();
    int level = GetInt();
    int xp = GetInt();
    int credits = GetInt();
    int attack = GetInt();
    int defence = GetInt();
    int speed = GetInt();
    int mission_id = GetInt();
    char mission_state = GetChar();
    unsigned int mission_object = unsigned(GetInt());
    unsigned int selected_id = unsigned(GetInt());
    unsigned int selected_time = unsigned(GetInt());

    if (keep & CONTROLS)
    {
        user->SetKeyboardState(keyboard_state);
        user->SetMouseState(mouse_state);
        user->SetMouseX(mouse_x);
        user->SetMouseY(mouse_y);
    }
    if (keep & ACCOUNT)
    {
        user->SetUsername(username);
        user->SetPassword(password);
        user->SetLevel(level);
        user->SetExperience(xp);
        user->SetCredits(credits);
        user->SetAttack(attack);
        user->SetDefence(defence);
        user->SetSpeed(speed);
        user->SetMissionID(mission_id);
        user->SetMissionState(mission_state);
        user->SetMissionObject(mission_object);
    }
    else
    {
        free(username);
        free(password);
    }
    if (keep & SELECTION)
    {
        user->SetSelectedObject(selected_id);
        user->SetSelectedTime(selected_time);
    }
}

void DecodeModule::GetUserData(UserData* user)
{
    ReadUserData(user, CONTROLS | ACCOUNT | SELECTION);
}

void DecodeModule::GetClientUserData(UserData* user)
{
    ReadUserData(user, CONTROLS | SELECTION);
}

void DecodeModule::GetServerUserData(UserData* user)
{
    ReadUserData(user, ACCOUNT);
}

void DecodeModule::GetHangarData(HangarData* hangar)
{
    for (int slot = 0; slot < HANGAR_SLOTS; slot++)
    {
        hangar->SetShipType(slot, GetChar());
        hangar->SetShipHealth(slot, GetFloat());
        hangar->SetShipShield(slot, GetFloat());
        hangar->SetShipCells(slot, GetFloat());
        hangar->SetPriWeaponType(slot, GetChar());
        hangar->SetPriWeaponCount(slot, GetInt());
        hangar->SetSecWeaponType(slot, GetChar());
        hangar->SetSecWeaponCount(slot, GetInt());
    }
    hangar->SetSelectedSlot(GetChar());
}

void DecodeModule::GetItemDatabase(ItemDatabase* items)
{
    for (int i = 0; i < ITEM_SLOTS; i++)
    {
        items->SetItemType(i, GetChar());
        items->SetItemCount(i, GetInt());
        items->SetItemValue(i, GetInt());
    }
}

void DecodeModule::GetHangarReply(ClientGameData* game)
{
    game->SetUserID(GetUserID());
    game->SetAvailableMission(GetAvailableMission());
    GetUserData(game->GetUserData());
    GetHangarData(game->GetHangarData());
    GetItemDatabase(game->GetItemDatabase());
    if (!IsKnownMission(game->GetAvailableMission()) || !IsReadable(game->GetUserData()) ||
        !IsReadable(game->GetHangarData()) || !IsReadable(game->GetItemDatabase()))
        failed = true;
}

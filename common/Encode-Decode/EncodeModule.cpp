#include "Encode-Decode/EncodeModule.h"

#include "GameData/HangarData.h"
#include "GameData/ItemDatabase.h"
#include "GameData/UserData.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

void EncodeModule::StartEncode()
{
    buffer = nullptr;
    last = nullptr;
    buffer_length = 0;
    capacity = 0;
}

void EncodeModule::Allocate(unsigned int size)
{
    unsigned int needed = buffer_length + size;
    if (needed > capacity)
    {
        unsigned int grown = capacity < 64 ? 64 : capacity;
        while (grown < needed)
            grown *= 2;
        char* larger = static_cast<char*>(realloc(buffer, grown));
        if (larger == nullptr)
            throw std::bad_alloc();
        buffer = larger;
        capacity = grown;
    }
    last = buffer + buffer_length;
    buffer_length = needed;
}

void EncodeModule::PutBytes(const void* bytes, unsigned int size)
{
    Allocate(size);
    memcpy(last, bytes, size);
    last += size;
}

void EncodeModule::PutChar(char c)
{
    PutBytes(&c, 1);
}

void EncodeModule::PutInt(int i)
{
    uint32_t bits = uint32_t(i);
    unsigned char bytes[4];
    for (int k = 0; k < 4; k++)
        bytes[k] = uint8_t(bits >> (8 * k));
    PutBytes(bytes, 4);
}

void EncodeModule::PutFloat(float f)
{
    uint32_t bits;
    memcpy(&bits, &f, 4);
    PutInt(int(bits));
}

void EncodeModule::PutString(const char* text, int length)
{
    PutInt(length);
    if (length > 0)
        PutBytes(text, unsigned(length));
}

void EncodeModule::PutText(const char* text)
{
    if (text == nullptr)
        text = "";
    PutString(text, int(strlen(text)));
}

void EncodeModule::PutUserData(const UserData* user)
{
    PutChar(user->GetKeyboardState());
    PutChar(user->GetMouseState());
    PutFloat(user->GetMouseX());
    PutFloat(user->GetMouseY());
    PutUsername(user->GetUsername());
    PutPassword(user->GetPassword());
    PutInt(user->GetLevel());
    PutInt(user->GetExperience());
    PutInt(user->GetCredits());
    PutInt(user->GetAttack());
    PutInt(user->GetDefence());
    PutInt(user->GetSpeed());
    PutInt(user->GetMissionID());
    PutChar(user->GetMissionState());
    PutInt(int(user->GetMissionObject()));
    PutInt(int(user->GetSelectedObject()));
    PutInt(int(user->GetSelectedTime()));
}

void EncodeModule::PutHangarData(const HangarData* hangar)
{
    for (int slot = 0; slot < HANGAR_SLOTS; slot++)
    {
        PutChar(hangar->GetShipType(slot));
        PutFloat(hangar->GetShipHealth(slot));
        PutFloat(hangar->GetShipShield(slot));
        PutFloat(hangar->GetShipCells(slot));
        PutChar(hangar->GetPriWeaponType(slot));
        PutInt(hangar->GetPriWeaponCount(slot));
        PutChar(hangar->GetSecWeaponType(slot));
        PutInt(hangar->GetSecWeaponCount(slot));
    }
    PutChar(hangar->GetSelectedSlot());
}

void EncodeModule::PutItemDatabase(const ItemDatabase* items)
{
    for (int i = 0; i < ITEM_SLOTS; i++)
    {
        PutChar(items->GetItemType(i));
        PutInt(items->GetItemCount(i));
        PutInt(items->GetItemValue(i));
    }
}

/*
 * Appends one message to a growing malloc'ed buffer. Each Put asks Allocate for room, which calls
 * Grow only when capacity runs out, and then writes at `last`. StartEncode drops its pointer to
 * the previous buffer without freeing it, since that buffer has been handed over, and keeps its
 * length to size the next one. The record writers walk the same field lists, in the same slot
 * order, that DecodeModule reads.
 */
#include "Encode-Decode/EncodeModule.h"

#include "Encode-Decode/MessageHeaders.h"
#include "GameData/HangarData.h"
#include "GameData/ItemDatabase.h"
#include "GameData/UserData.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

void EncodeModule::StartEncode()
{
    // The length is saved before the reset; Grow reads it as the size to start from.
    previous_length = buffer_length;
    buffer = nullptr;
    last = nullptr;
    buffer_length = 0;
    capacity = 0;
}

void EncodeModule::Grow(unsigned int needed)
{
    // A new message starts about as long as the last one: players' updates are alike, and each doubling
    // copies the message so far.
    unsigned int grown = capacity < 64 ? std::max(64u, previous_length) : capacity;
    // If the previous message was 300 bytes, the first growth gives 300 with no doubling. A later
    // need of 301 doubles that to 600.
    while (grown < needed)
        grown *= 2;
    // On the first growth `buffer` is null, and realloc then allocates like malloc.
    char* larger = static_cast<char*>(realloc(buffer, grown));
    if (larger == nullptr)
        throw std::bad_alloc();
    buffer = larger;
    capacity = grown;
}

void EncodeModule::PutString(const char* text, int length)
{
    // The length is written even when it is 0, so the reader always finds it.
    PutInt(length);
    if (length > 0)
        PutBytes(text, unsigned(length));
}

void EncodeModule::PutText(const char* text)
{
    // A null text is sent with length 0.
    if (text == nullptr)
        text = "";
    PutString(text, int(strlen(text)));
}

void EncodeModule::PutUserData(const UserData* user)
{
    UserData::VisitFields([this, user](const UserField&, auto get, auto) { PutValue((user->*get)()); });
}

void EncodeModule::PutHangarData(const HangarData* hangar)
{
    for (int slot = 0; slot < HANGAR_SLOTS; slot++)
        HangarData::VisitSlotFields(
            [this, hangar, slot](const SlotField&, auto get, auto) { PutValue((hangar->*get)(slot)); });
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

void EncodeModule::PutHangarReply(unsigned int user_id, int available_mission, const UserData* user,
                                  const HangarData* hangar, const ItemDatabase* items)
{
    PutHeader(HEADER_HANGAR);
    PutUserID(user_id);
    PutAvailableMission(available_mission);
    PutUserData(user);
    PutHangarData(hangar);
    PutItemDatabase(items);
}

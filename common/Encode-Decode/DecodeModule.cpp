/*
 * Reads a message body in order through a cursor, `last`, over a buffer it does not own. Each read
 * first asks Take for its bytes. A short or negative request sets `failed`, which stays set until
 * the next StartDecode, so every later read gives 0 or an empty text. Numbers are four bytes,
 * least significant first, and texts are a length followed by their bytes. The record readers walk
 * the same field lists that EncodeModule writes from, so writer and reader stay in step by field
 * order alone.
 */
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
#include <type_traits>

void DecodeModule::StartDecode(const char* buffer, int length)
{
    decode_buffer = buffer;
    // A null buffer or a negative length counts as an empty body, so the first read fails instead
    // of touching memory.
    buffer_length = buffer == nullptr || length < 0 ? 0 : length;
    last = 0;
    failed = false;
}

bool DecodeModule::Take(int size)
{
    // `size` is compared with the bytes left and never added to `last`, so a huge length read from
    // the wire cannot overflow. With 10 bytes left, a size of 4 passes and a size of 11 fails.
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
    // The bytes are put together by hand, so the result does not depend on the host's byte order:
    // the bytes 01 00 00 00 give 1.
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

float DecodeModule::GetFloat()
{
    // A failed read gives the bits 0, which is 0.0f.
    uint32_t bits = uint32_t(GetInt());
    float value;
    memcpy(&value, &bits, 4);
    return value;
}

char* DecodeModule::GetString(int* wire_length)
{
    int length = GetInt();
    // A negative length, or one longer than what is left, becomes 0. The result is then an empty
    // text, and `last` does not move.
    if (!Take(length))
        length = 0;
    if (wire_length != nullptr)
        *wire_length = length;
    // One extra byte holds the terminator. A length of 0 still allocates one byte, so the caller
    // always gets a text to free.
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
    // A 150-character line keeps its first 99 characters, and the last byte is always a
    // terminator.
    strncpy(destination, text, CHAT_LENGTH - 1);
    destination[CHAT_LENGTH - 1] = '\0';
    free(text);
}

void DecodeModule::ReadUserData(UserData* user, int keep)
{
    UserData::VisitFields([this, user, keep](const UserField& field, auto get, auto set) {
        // Every field is read, whatever `keep` says, so the cursor passes the fields in the
        // writer's order. Only the kinds in `keep` are stored.
        decltype((user->*get)()) value;
        GetValue(value);
        if ((field.kind & keep) != 0)
            (user->*set)(value);
        else if constexpr (std::is_same_v<decltype(value), char*>)
            free(value); // a text not taken is nobody's
    });
}

void DecodeModule::GetUserData(UserData* user)
{
    ReadUserData(user, USER_CONTROLS | USER_IDENTITY | USER_PROGRESS | USER_SELECTION);
}

void DecodeModule::GetClientUserData(UserData* user)
{
    ReadUserData(user, USER_CONTROLS | USER_SELECTION);
}

void DecodeModule::GetServerUserData(UserData* user)
{
    ReadUserData(user, USER_IDENTITY | USER_PROGRESS);
}

void DecodeModule::GetHangarData(HangarData* hangar)
{
    for (int slot = 0; slot < HANGAR_SLOTS; slot++)
        HangarData::VisitSlotFields([this, hangar, slot](const SlotField&, auto get, auto set) {
            // The order is all of slot 0's fields, then all of slot 1's, and so on. The
            // selected-slot byte comes last.
            decltype((hangar->*get)(slot)) value;
            GetValue(value);
            (hangar->*set)(slot, value);
        });
    hangar->SetSelectedSlot(GetChar());
}

void DecodeModule::GetItemDatabase(ItemDatabase* items)
{
    for (int i = 0; i < ITEM_SLOTS; i++)
    {
        // Each shop place is nine bytes: a type byte, then the count, then the value.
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
    // The records are already written into `game` when this check runs. A caller must ignore them
    // whenever HasFailed() is true.
    if (!IsKnownMission(game->GetAvailableMission()) || !IsReadable(game->GetUserData()) ||
        !IsReadable(game->GetHangarData()) || !IsReadable(game->GetItemDatabase()))
        failed = true;
}

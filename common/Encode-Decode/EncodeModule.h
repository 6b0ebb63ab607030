#pragma once

#include <cstdint>
#include <cstring>

class UserData;
class HangarData;
class ItemDatabase;
struct ObjectRecord;

// Builds one message at a time as a flat little-endian byte string.
// The finished buffer (malloc'ed) is handed to the transport, which frees it after sending.
class EncodeModule
{
public:
    EncodeModule() {}
    EncodeModule(const EncodeModule&) = delete;
    EncodeModule& operator=(const EncodeModule&) = delete;

    // Begins a new message; the previous buffer now belongs to whoever took it.
    void StartEncode();
    // Makes room for `size` more bytes; `last` points at them.
    void Allocate(unsigned int size)
    {
        // Inline: a round of snapshots writes tens of thousands of fields.
        if (buffer_length + size > capacity)
            Grow(buffer_length + size);
        last = buffer + buffer_length;
        buffer_length += size;
    }

    // Writes a number's four bytes, least significant first, at `at`, into room already made (Allocate); returns
    // the byte after them.
    static char* StoreInt(char* at, int i)
    {
        const uint32_t bits = uint32_t(i);
        const unsigned char bytes[4] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
        memcpy(at, bytes, 4);
        return at + 4;
    }
    // A float travels as the number its bits make.
    static int BitsOf(float f)
    {
        uint32_t bits;
        memcpy(&bits, &f, 4);
        return int(bits);
    }

    void PutChar(char c) { PutBytes(&c, 1); }
    void PutInt(int i)
    {
        Allocate(4);
        last = StoreInt(last, i);
    }
    void PutFloat(float f) { PutInt(BitsOf(f)); }
    void PutString(const char* text, int length);

    void PutHeader(char header) { PutChar(header); }
    void PutUserID(unsigned int id) { PutInt(int(id)); }
    void PutUserTime(unsigned int time) { PutInt(int(time)); }
    void PutAvailableMission(int mission) { PutInt(mission); }
    void PutUsername(const char* text) { PutText(text); }
    void PutPassword(const char* text) { PutText(text); }
    void PutChat(const char* text) { PutText(text); }

    void PutUserData(const UserData* user);
    void PutHangarData(const HangarData* hangar);
    void PutItemDatabase(const ItemDatabase* items);
    // A whole HEADER_HANGAR reply, its header first: the player's id, the mission on offer, then the user, hangar
    // and shop records (what DecodeModule::GetHangarReply reads after the header).
    void PutHangarReply(unsigned int user_id, int available_mission, const UserData* user, const HangarData* hangar,
                        const ItemDatabase* items);
    // One object's snapshot record: its kind, then the fields of ObjectRecord::VisitFields; nothing for a kind
    // without a record.
    void PutObjectRecord(const ObjectRecord& record);

    char* GetBuffer() { return buffer; }
    int GetBufferLength() const { return int(buffer_length); }

private:
    // A missing text is sent as an empty one.
    void PutText(const char* text);
    // A record's field by its type: a char as one byte, a number as four, a text with its length first.
    void PutValue(char c) { PutChar(c); }
    void PutValue(int i) { PutInt(i); }
    void PutValue(unsigned int u) { PutInt(int(u)); }
    void PutValue(float f) { PutFloat(f); }
    void PutValue(const char* text) { PutText(text); }
    void PutBytes(const void* bytes, unsigned int size)
    {
        Allocate(size);
        memcpy(last, bytes, size);
        last += size;
    }
    // Makes the buffer hold at least `needed` bytes.
    void Grow(unsigned int needed);

    char* buffer = nullptr;
    char* last = nullptr;
    unsigned int buffer_length = 0;   // bytes written
    unsigned int capacity = 0;        // bytes allocated; grows geometrically
    unsigned int previous_length = 0; // the length of the message before this one
};

#pragma once

class UserData;
class HangarData;
class ItemDatabase;
class Object;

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
    void Allocate(unsigned int size);

    void PutChar(char c);
    void PutInt(int i);
    void PutFloat(float f);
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
    // One object's snapshot record; nothing for kinds that have none.
    void PutObject(Object* object);

    char* GetBuffer() { return buffer; }
    int GetBufferLength() const { return int(buffer_length); }

private:
    // A missing text is sent as an empty one.
    void PutText(const char* text);
    void PutBytes(const void* bytes, unsigned int size);
    // Object, owner, id and subtype, then the position.
    void PutObjectStart(Object* object, char subtype, const double* position);
    void PutQuaternion(const double* q);

    char* buffer = nullptr;
    char* last = nullptr;
    unsigned int buffer_length = 0; // bytes written
    unsigned int capacity = 0;      // bytes allocated; grows geometrically
};

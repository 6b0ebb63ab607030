#pragma once

#include <string>

class ClientGameData;
class UserData;
class HangarData;
class ItemDatabase;
class Object;
struct ObjectRecord;
struct Quat;
struct Vec3;

// Reads one message body. Every read checks the bytes left: once a read runs short the decoder has
// failed for good, every later read gives 0 or an empty text, and the caller checks HasFailed()
// before it applies anything.
class DecodeModule
{
public:
    DecodeModule() {}
    DecodeModule(const DecodeModule&) = delete;
    DecodeModule& operator=(const DecodeModule&) = delete;

    // Reads from `buffer` (not owned) from its start.
    void StartDecode(const char* buffer, int length);
    bool HasFailed() const { return failed; }
    bool AtEnd() const { return last >= buffer_length; }
    int GetPosition() const { return last; }

    char GetChar();
    int GetInt();
    float GetFloat();
    // A new malloc'ed, terminated text that the caller owns; empty when the read fails.
    // `length` receives the length on the wire, which tells a text with a zero byte inside it.
    char* GetString(int* length = nullptr);

    char GetHeader() { return GetChar(); }
    unsigned int GetUserID() { return unsigned(GetInt()); }
    unsigned int GetUserTime() { return unsigned(GetInt()); }
    int GetAvailableMission() { return GetInt(); }
    char* GetUsername(int* length = nullptr) { return GetString(length); }
    char* GetPassword(int* length = nullptr) { return GetString(length); }
    // Copies a chat line into a buffer of CHAT_LENGTH bytes, cut to 99 characters.
    void GetChat(char* destination);

    // All 17 fields, in the order of UserData::VisitFields.
    void GetUserData(UserData* user);
    // Only the controls and the target selection (what a client in flight may change).
    void GetClientUserData(UserData* user);
    // Everything but the controls and the target selection (what the client takes from the server).
    void GetServerUserData(UserData* user);
    void GetHangarData(HangarData* hangar);
    void GetItemDatabase(ItemDatabase* items);
    // The body of a HEADER_HANGAR reply after its header, into the client's records: the player's id, the
    // mission on offer, then the user, hangar and shop records. A record the client cannot use (a slot outside
    // the hangar, a code the game does not have: Encode-Decode/ReadableRecords.h) fails the decoder, as a
    // record cut short does.
    void GetHangarReply(ClientGameData* game);
    // Reads the next snapshot record into `record`; a field its kind does not carry is left as a new record has
    // it. False at the end of the body, at a kind byte that starts no record (the byte is read), or when the
    // record is cut short (the decoder has failed).
    bool GetObjectRecord(ObjectRecord& record);
    // The next snapshot record as a new Displayable that the caller owns; null where GetObjectRecord is false.
    Object* GetNextObject();

private:
    // True when `size` more bytes are there; marks the decoder failed otherwise.
    bool Take(int size);
    // A record's field by its type, as EncodeModule writes it; a text is a new malloc'ed one.
    void GetValue(char& c) { c = GetChar(); }
    void GetValue(int& i) { i = GetInt(); }
    void GetValue(unsigned int& u) { u = unsigned(GetInt()); }
    void GetValue(float& f) { f = GetFloat(); }
    void GetValue(char*& text) { text = GetString(); }
    void GetValue(std::string& text);
    void GetValue(Vec3& vector);
    void GetValue(Quat& rotation);
    // Reads every field and takes those of the kinds in `keep` (a mask of UserFieldKind).
    void ReadUserData(UserData* user, int keep);

    const char* decode_buffer = nullptr;
    int buffer_length = 0;
    int last = 0;
    bool failed = false;
};

/*
 * Tests the wire format shared by EncodeModule and DecodeModule: little-endian integers, IEEE
 * floats, length-prefixed texts, the fixed layouts of the user, hangar and item records, and how
 * the decoder treats short or lying input. Each message is built by Encode into a byte vector and
 * read back through a Reader, which hands the decoder an exact-size heap copy. The Fill helpers
 * derive every field from a base number and the Expect helpers check groups of fields against it,
 * so filling the target with one base and the message with another shows which fields a reader
 * overwrote. The bad-input tests rest on a failure flag that, once set, makes every read return
 * zero until StartDecode clears it.
 */
#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/HangarData.h"
#include "GameData/ItemDatabase.h"
#include "GameData/UserData.h"

#include "RecordChecks.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;

// Builds one message with a fresh encoder and takes a copy of it; the encoder's buffer is freed here,
// as the transport would after sending it.
Bytes Encode(const std::function<void(EncodeModule&)>& put)
{
    EncodeModule encode;
    encode.StartEncode();
    put(encode);
    // The bytes are copied out before the free below, so the returned vector never points into the
    // released buffer.
    const unsigned char* start = reinterpret_cast<const unsigned char*>(encode.GetBuffer());
    Bytes bytes(start, start + encode.GetBufferLength());
    free(encode.GetBuffer());
    return bytes;
}

// A heap copy of exactly `length` bytes, so that a read past its end is caught by AddressSanitizer.
std::unique_ptr<char[]> ExactCopy(const Bytes& bytes, size_t length)
{
    // memcpy is skipped for length 0 because an empty vector's data() may be null, and passing
    // null to memcpy is undefined even with a zero size; new char[0] still yields a valid pointer.
    std::unique_ptr<char[]> copy(new char[length]);
    if (length > 0)
        memcpy(copy.get(), bytes.data(), length);
    return copy;
}

// A decoder aimed at an exact heap copy of the first `length` bytes; the copy lives as long as the reader.
struct Reader
{
    // copy is declared before decode, so both are built before the body runs; the body then points
    // the decoder at the copy, with the length as an int.
    Reader(const Bytes& bytes, size_t length) : copy(ExactCopy(bytes, length))
    {
        decode.StartDecode(copy.get(), int(length));
    }
    explicit Reader(const Bytes& bytes) : Reader(bytes, bytes.size()) {}

    std::unique_ptr<char[]> copy;
    DecodeModule decode;
};

std::string TakeString(char* text)
{
    // Building a std::string from null is undefined, so each call here relies on the decoder
    // returning a text even on failure, which the failure tests check.
    std::string value = text;
    free(text);
    return value;
}

int32_t Int32At(const Bytes& bytes, size_t offset)
{
    // Least significant byte first: the bytes D2 04 00 00 give 0x000004D2, the 1234 of the user
    // record layout.
    return int32_t(uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
                   uint32_t(bytes[offset + 3]) << 24);
}

float FloatAt(const Bytes& bytes, size_t offset)
{
    uint32_t bits = uint32_t(Int32At(bytes, offset));
    float value;
    // memcpy rather than a pointer cast reads the bits as a float without breaking aliasing rules;
    // the bytes 00 00 80 3F give 1.0f.
    memcpy(&value, &bits, 4);
    return value;
}

char* HeapText(const char* text)
{
    // Each setter gets a heap copy of its own rather than a string literal.
    return strdup(text);
}

// A user whose every field has a value of its own, so that a field read into the wrong place shows.
void FillUser(UserData* user, const char* name, const char* password, int base)
{
    // Every value is offset from base, so users filled with bases 0 and 100 differ in every field;
    // the reader tests fill the target with 100 and the sent record with 0 to tell which fields
    // were overwritten.
    user->Initialize();
    user->SetUsername(HeapText(name));
    user->SetPassword(HeapText(password));
    user->SetKeyboardState(char(base + 1));
    user->SetMouseState(char(base + 2));
    user->SetMouseX(0.5f + float(base));
    user->SetMouseY(-0.25f - float(base));
    user->SetLevel(base + 7);
    user->SetExperience(base + 1234);
    user->SetCredits(base + 99999);
    user->SetAttack(base + 11);
    user->SetDefence(base + 12);
    user->SetSpeed(base + 13);
    user->SetMissionID(base + 4);
    user->SetMissionState(char(base + 31));
    user->SetMissionObject(unsigned(base) + 10005u);
    user->SetSelectedObject(unsigned(base) + 10042u);
    user->SetSelectedTime(unsigned(base) + 20u);
}

void ExpectControls(const UserData& user, int base)
{
    EXPECT_EQ(user.GetKeyboardState(), char(base + 1));
    EXPECT_EQ(user.GetMouseState(), char(base + 2));
    EXPECT_FLOAT_EQ(user.GetMouseX(), 0.5f + float(base));
    EXPECT_FLOAT_EQ(user.GetMouseY(), -0.25f - float(base));
}

void ExpectAccount(const UserData& user, const char* name, const char* password, int base)
{
    // ASSERT_NE returns from this helper on null, so STREQ never sees a null pointer.
    ASSERT_NE(user.GetUsername(), nullptr);
    ASSERT_NE(user.GetPassword(), nullptr);
    EXPECT_STREQ(user.GetUsername(), name);
    EXPECT_STREQ(user.GetPassword(), password);
    EXPECT_EQ(user.GetLevel(), base + 7);
    EXPECT_EQ(user.GetExperience(), base + 1234);
    EXPECT_EQ(user.GetCredits(), base + 99999);
    EXPECT_EQ(user.GetAttack(), base + 11);
    EXPECT_EQ(user.GetDefence(), base + 12);
    EXPECT_EQ(user.GetSpeed(), base + 13);
    EXPECT_EQ(user.GetMissionID(), base + 4);
    EXPECT_EQ(user.GetMissionState(), char(base + 31));
    EXPECT_EQ(user.GetMissionObject(), unsigned(base) + 10005u);
}

void ExpectSelection(const UserData& user, int base)
{
    EXPECT_EQ(user.GetSelectedObject(), unsigned(base) + 10042u);
    EXPECT_EQ(user.GetSelectedTime(), unsigned(base) + 20u);
}

void FillHangar(HangarData* hangar)
{
    for (int slot = 0; slot < HANGAR_SLOTS; slot++)
    {
        // Every field of a slot is a different function of the slot number, so a slot read into
        // the wrong place shows.
        hangar->SetShipType(slot, char(11 + slot));
        hangar->SetShipHealth(slot, 0.25f * float(slot + 1));
        hangar->SetShipShield(slot, 0.125f * float(slot + 1));
        hangar->SetShipCells(slot, 1.0f + float(slot));
        hangar->SetPriWeaponType(slot, char(31 + slot));
        hangar->SetPriWeaponCount(slot, 200 + slot);
        hangar->SetSecWeaponType(slot, char(33 + slot));
        // Negative, so that the count is checked as a signed value.
        hangar->SetSecWeaponCount(slot, -10 - slot);
    }
    hangar->SetSelectedSlot(2);
}

void FillItems(ItemDatabase* items)
{
    for (int i = 0; i < ITEM_SLOTS; i++)
    {
        // Item i carries type 3i, count 500 - i and value 1000i + 7, so item 19 holds 19007.
        items->SetItemType(i, char(i * 3));
        items->SetItemCount(i, 500 - i);
        items->SetItemValue(i, 1000 * i + 7);
    }
}

// The three records as the encoder writes them, for the tables below.
Bytes SampleUserRecord()
{
    UserData user;
    FillUser(&user, "ann", "pwd", 0);
    return Encode([&](EncodeModule& e) { e.PutUserData(&user); });
}

Bytes SampleHangarRecord()
{
    HangarData hangar;
    FillHangar(&hangar);
    return Encode([&](EncodeModule& e) { e.PutHangarData(&hangar); });
}

Bytes SampleItemRecord()
{
    ItemDatabase items;
    FillItems(&items);
    return Encode([&](EncodeModule& e) { e.PutItemDatabase(&items); });
}
}

// ---- primitives ----

struct PrimitiveCase
{
    const char* name;
    std::function<void(EncodeModule&)> put;
    // The whole message, so a single byte too many or too few fails the case.
    Bytes expected;
};

TEST(Codec, PrimitivesAreLittleEndianIeeeAndLengthPrefixed)
{
    // The text cases show the wire form of a string: a four-byte length, then the bytes without a
    // terminator; PutString's length argument, not the end of the text, sets how many go ("abcdef"
    // with 2 sends "ab"), and an empty or null text sends only a zero length.
    const PrimitiveCase cases[] = {
        {"char", [](EncodeModule& e) { e.PutChar(char(-1)); }, {0xFF}},
        {"header", [](EncodeModule& e) { e.PutHeader(HEADER_HANGAR_UPDATE); }, {12}},
        {"int", [](EncodeModule& e) { e.PutInt(0x12345678); }, {0x78, 0x56, 0x34, 0x12}},
        {"negative int", [](EncodeModule& e) { e.PutInt(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"unsigned id", [](EncodeModule& e) { e.PutUserID(0xFFFFFFFEu); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"user time", [](EncodeModule& e) { e.PutUserTime(258u); }, {0x02, 0x01, 0x00, 0x00}},
        {"mission", [](EncodeModule& e) { e.PutAvailableMission(3); }, {0x03, 0x00, 0x00, 0x00}},
        {"float one", [](EncodeModule& e) { e.PutFloat(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
        {"float -2.5", [](EncodeModule& e) { e.PutFloat(-2.5f); }, {0x00, 0x00, 0x20, 0xC0}},
        {"string", [](EncodeModule& e) { e.PutString("abc", 3); }, {0x03, 0x00, 0x00, 0x00, 'a', 'b', 'c'}},
        {"string prefix only", [](EncodeModule& e) { e.PutString("abcdef", 2); }, {0x02, 0x00, 0x00, 0x00, 'a', 'b'}},
        {"username", [](EncodeModule& e) { e.PutUsername("Zed"); }, {0x03, 0x00, 0x00, 0x00, 'Z', 'e', 'd'}},
        {"password", [](EncodeModule& e) { e.PutPassword("p!"); }, {0x02, 0x00, 0x00, 0x00, 'p', '!'}},
        {"empty chat", [](EncodeModule& e) { e.PutChat(""); }, {0x00, 0x00, 0x00, 0x00}},
        {"missing name", [](EncodeModule& e) { e.PutUsername(nullptr); }, {0x00, 0x00, 0x00, 0x00}},
        {"fields in order",
         [](EncodeModule& e) {
             // No padding: the one-byte header, the four-byte id and the char follow each other
             // directly.
             e.PutHeader(HEADER_ACCEPTED);
             e.PutUserID(7);
             e.PutChar('x');
         },
         {0x03, 0x07, 0x00, 0x00, 0x00, 'x'}},
    };
    // Vectors compare by size and content, so the message must match byte for byte.
    for (const PrimitiveCase& c : cases)
        EXPECT_EQ(Encode(c.put), c.expected) << c.name;
}

TEST(Codec, PrimitivesReadBack)
{
    // 27 bytes laid back to back: a char, two ints, a float, an id, a string of length 0 and a
    // string of length 2, so AtEnd holds only if every read took exactly its own width.
    const Bytes bytes = {0xFF, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x20, 0xC0, 0xFF,
                         0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 'h',  'i'};
    Reader reader(bytes);
    DecodeModule& d = reader.decode;
    EXPECT_EQ(d.GetChar(), char(-1));
    EXPECT_EQ(d.GetInt(), 0x12345678);
    EXPECT_EQ(d.GetInt(), -2);
    EXPECT_EQ(d.GetFloat(), -2.5f);
    // Four FF bytes read as an id give the largest unsigned value, not -1.
    EXPECT_EQ(d.GetUserID(), 0xFFFFFFFFu);
    // A zero length is a valid empty string and does not fail the decoder.
    EXPECT_EQ(TakeString(d.GetString()), "");
    EXPECT_EQ(TakeString(d.GetString()), "hi");
    EXPECT_TRUE(d.AtEnd());
    EXPECT_FALSE(d.HasFailed());
}

TEST(Codec, SmallRecordsRoundTrip)
{
    const Bytes bytes = Encode([](EncodeModule& e) {
        e.PutHeader(HEADER_UPDATE);
        // The largest 32-bit unsigned id.
        e.PutUserID(4294967295u);
        e.PutUserTime(123456789u);
        e.PutAvailableMission(4);
        e.PutUsername("pilot_1");
        e.PutPassword("Se:cr3t");
        e.PutChat("hello there");
        e.PutChat("");
    });
    Reader reader(bytes);
    DecodeModule& d = reader.decode;
    EXPECT_EQ(d.GetHeader(), HEADER_UPDATE);
    EXPECT_EQ(d.GetUserID(), 4294967295u);
    EXPECT_EQ(d.GetUserTime(), 123456789u);
    EXPECT_EQ(d.GetAvailableMission(), 4);
    EXPECT_EQ(TakeString(d.GetUsername()), "pilot_1");
    EXPECT_EQ(TakeString(d.GetPassword()), "Se:cr3t");
    // GetChat fills a caller's buffer of CHAT_LENGTH bytes instead of returning a heap text.
    char chat[CHAT_LENGTH];
    d.GetChat(chat);
    EXPECT_STREQ(chat, "hello there");
    d.GetChat(chat);
    EXPECT_STREQ(chat, "");
    EXPECT_TRUE(d.AtEnd());
    EXPECT_FALSE(d.HasFailed());
}

// ---- the user record ----

TEST(Codec, UserRecordLayout)
{
    // Name "ann" and password "pwd": 59 + 3 + 3 bytes.
    const Bytes expected = {
        0x01,                                  // keyboard_state
        0x02,                                  // mouse_state
        0x00, 0x00, 0x00, 0x3F,                // mouse_x 0.5
        0x00, 0x00, 0x80, 0xBE,                // mouse_y -0.25
        0x03, 0x00, 0x00, 0x00, 'a', 'n', 'n', // username
        0x03, 0x00, 0x00, 0x00, 'p', 'w', 'd', // password
        0x07, 0x00, 0x00, 0x00,                // level
        0xD2, 0x04, 0x00, 0x00,                // xp 1234
        0x9F, 0x86, 0x01, 0x00,                // credits 99999
        0x0B, 0x00, 0x00, 0x00,                // attack
        0x0C, 0x00, 0x00, 0x00,                // defence
        0x0D, 0x00, 0x00, 0x00,                // speed
        0x04, 0x00, 0x00, 0x00,                // mission_id
        0x1F,                                  // mission_state 31
        0x15, 0x27, 0x00, 0x00,                // mission_object 10005
        0x3A, 0x27, 0x00, 0x00,                // selected_id 10042
        0x14, 0x00, 0x00, 0x00,                // selected_time 20
    };
    // The fixed part is 59 bytes: two chars and two floats (10), two length fields (8), seven ints
    // (28), mission_state (1) and three unsigned fields (12); "ann" and "pwd" add 3 bytes each.
    ASSERT_EQ(expected.size(), 65u);
    EXPECT_EQ(SampleUserRecord(), expected);
}

TEST(Codec, UserRecordSizeIs59PlusTheTwoTexts)
{
    struct SizeCase
    {
        const char* name;
        const char* password;
        size_t size;
    };
    // Each size is 59 plus both text lengths: 14 + 9 makes 82, 1 + 9 makes 69.
    const SizeCase cases[] = {
        {"", "", 59},
        {"ann", "pwd", 65},
        {"a", "longpass9", 69},
        {"fourteen_chars", "123456789", 82},
    };
    for (const SizeCase& c : cases)
    {
        UserData user;
        FillUser(&user, c.name, c.password, 0);
        EXPECT_EQ(Encode([&](EncodeModule& e) { e.PutUserData(&user); }).size(), c.size) << c.name << "/" << c.password;
    }
}

TEST(Codec, UserRecordWithoutTextsIsSentAsEmptyTexts)
{
    UserData user;
    user.Initialize();
    const Bytes bytes = Encode([&](EncodeModule& e) { e.PutUserData(&user); });
    ASSERT_EQ(bytes.size(), 59u);
    // The username's length field starts after the 10 bytes of controls, and with an empty name
    // the password's length field follows directly at 14; both zero means the texts, unset after
    // Initialize, went out as empty.
    EXPECT_EQ(Int32At(bytes, 10), 0);
    EXPECT_EQ(Int32At(bytes, 14), 0);
}

TEST(Codec, UserRecordRoundTripKeepsAll17Fields)
{
    UserData sent;
    FillUser(&sent, "fourteen_chars", "123456789", 0);
    const Bytes bytes = Encode([&](EncodeModule& e) {
        e.PutUserData(&sent);
        e.PutInt(-77); // whatever follows the record must still be in step
    });

    UserData received;
    // The target starts with other values (base 100, other texts), so any field the reader skipped
    // would keep them and fail the checks below.
    FillUser(&received, "old", "oldpw", 100);
    Reader reader(bytes);
    reader.decode.GetUserData(&received);
    // Reading -77 here proves the record was consumed to its last byte and no further.
    EXPECT_EQ(reader.decode.GetInt(), -77);
    EXPECT_FALSE(reader.decode.HasFailed());
    EXPECT_TRUE(reader.decode.AtEnd());
    ExpectControls(received, 0);
    ExpectAccount(received, "fourteen_chars", "123456789", 0);
    ExpectSelection(received, 0);
}

// Each reader consumes all 17 fields but keeps only its own groups.
struct ReaderCase
{
    const char* name;
    // A pointer to member, so one loop runs all three readers on the same bytes.
    void (DecodeModule::*read)(UserData*);
    bool controls;
    bool account;
    bool selection;
};

TEST(Codec, TheThreeUserReadersKeepOnlyTheirFields)
{
    const ReaderCase cases[] = {
        {"GetUserData", &DecodeModule::GetUserData, true, true, true},
        {"GetClientUserData", &DecodeModule::GetClientUserData, true, false, true},
        {"GetServerUserData", &DecodeModule::GetServerUserData, false, true, false},
    };
    UserData sent;
    FillUser(&sent, "new", "newpw", 0);
    const Bytes bytes = Encode([&](EncodeModule& e) {
        e.PutUserData(&sent);
        // Read after each reader, 99 shows that even a reader keeping few fields stepped over the
        // whole record.
        e.PutUserTime(99u);
    });
    for (const ReaderCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        UserData kept;
        FillUser(&kept, "old", "oldpw", 100);
        Reader reader(bytes);
        (reader.decode.*c.read)(&kept);
        EXPECT_EQ(reader.decode.GetUserTime(), 99u);
        EXPECT_FALSE(reader.decode.HasFailed());
        // A group the reader does not keep must still hold the 100-based values and the old texts.
        ExpectControls(kept, c.controls ? 0 : 100);
        if (c.account)
            ExpectAccount(kept, "new", "newpw", 0);
        else
            ExpectAccount(kept, "old", "oldpw", 100);
        ExpectSelection(kept, c.selection ? 0 : 100);
    }
}

// ---- hangar and shop records ----

TEST(Codec, HangarRecordIs70BytesInSlotOrder)
{
    HangarData empty;
    // An empty hangar has the same size: the record is fixed, whatever it holds.
    EXPECT_EQ(Encode([&](EncodeModule& e) { e.PutHangarData(&empty); }).size(), 70u);

    const Bytes bytes = SampleHangarRecord();
    ASSERT_EQ(bytes.size(), 70u);
    for (int slot = 0; slot < HANGAR_SLOTS; slot++)
    {
        SCOPED_TRACE(slot);
        // Each slot takes 23 bytes: ship type (1), health, shield and cells (three floats, 12),
        // primary type (1) and count (4), secondary type (1) and count (4); 70 bytes then hold
        // three slots at 0, 23 and 46 plus the selected slot at 69.
        const size_t base = 23 * size_t(slot);
        EXPECT_EQ(bytes[base], 11 + slot);
        EXPECT_EQ(FloatAt(bytes, base + 1), 0.25f * float(slot + 1));
        EXPECT_EQ(FloatAt(bytes, base + 5), 0.125f * float(slot + 1));
        EXPECT_EQ(FloatAt(bytes, base + 9), 1.0f + float(slot));
        EXPECT_EQ(bytes[base + 13], 31 + slot);
        EXPECT_EQ(Int32At(bytes, base + 14), 200 + slot);
        EXPECT_EQ(bytes[base + 18], 33 + slot);
        EXPECT_EQ(Int32At(bytes, base + 19), -10 - slot);
    }
    EXPECT_EQ(bytes[69], 2); // selected slot last
}

TEST(Codec, HangarRecordRoundTrip)
{
    HangarData sent;
    FillHangar(&sent);
    // The Reader copies the bytes when it is built, so the temporary vector may end after this
    // line.
    Reader reader(SampleHangarRecord());
    HangarData received;
    reader.decode.GetHangarData(&received);
    EXPECT_FALSE(reader.decode.HasFailed());
    EXPECT_TRUE(reader.decode.AtEnd());
    ExpectSameHangar(received, sent);
    EXPECT_EQ(received.GetSelectedSlot(), 2);
}

TEST(Codec, ItemRecordIs180BytesAndLeavesTheSelectionOut)
{
    ItemDatabase empty;
    // A fixed size again, whatever the contents.
    EXPECT_EQ(Encode([&](EncodeModule& e) { e.PutItemDatabase(&empty); }).size(), 180u);

    const Bytes bytes = SampleItemRecord();
    ASSERT_EQ(bytes.size(), 180u);
    for (int i = 0; i < ITEM_SLOTS; i++)
    {
        SCOPED_TRACE(i);
        // Each item takes 9 bytes: type (1), count (4) and value (4); 180 bytes are 20 items and
        // nothing after them, unlike the hangar's trailing selected slot.
        const size_t base = 9 * size_t(i);
        EXPECT_EQ(bytes[base], i * 3);
        EXPECT_EQ(Int32At(bytes, base + 1), 500 - i);
        EXPECT_EQ(Int32At(bytes, base + 5), 1000 * i + 7);
    }
}

TEST(Codec, ItemRecordRoundTrip)
{
    ItemDatabase received;
    Reader reader(SampleItemRecord());
    reader.decode.GetItemDatabase(&received);
    EXPECT_FALSE(reader.decode.HasFailed());
    EXPECT_TRUE(reader.decode.AtEnd());
    for (int i = 0; i < ITEM_SLOTS; i++)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(received.GetItemType(i), char(i * 3));
        EXPECT_EQ(received.GetItemCount(i), 500 - i);
        EXPECT_EQ(received.GetItemValue(i), 1000 * i + 7);
    }
}

TEST(Codec, HangarReplyRoundTrip)
{
    UserData user;
    FillUser(&user, "ann", "pwd", 0);
    HangarData hangar;
    FillHangar(&hangar);
    ItemDatabase items;
    FillItems(&items);
    const Bytes bytes = Encode([&](EncodeModule& e) {
        e.PutHeader(HEADER_HANGAR);
        e.PutUserID(42);
        e.PutAvailableMission(3);
        e.PutUserData(&user);
        e.PutHangarData(&hangar);
        e.PutItemDatabase(&items);
    });
    // 1 + 4 + 4 + 65 + 70 + 180 = 324: the three records follow each other with no framing between
    // them.
    ASSERT_EQ(bytes.size(), 1u + 4 + 4 + 65 + 70 + 180);

    Reader reader(bytes);
    DecodeModule& d = reader.decode;
    EXPECT_EQ(d.GetHeader(), HEADER_HANGAR);
    EXPECT_EQ(d.GetUserID(), 42u);
    EXPECT_EQ(d.GetAvailableMission(), 3);
    UserData user_back;
    user_back.Initialize();
    d.GetUserData(&user_back);
    HangarData hangar_back;
    d.GetHangarData(&hangar_back);
    ItemDatabase items_back;
    d.GetItemDatabase(&items_back);
    EXPECT_FALSE(d.HasFailed());
    EXPECT_TRUE(d.AtEnd());
    ExpectAccount(user_back, "ann", "pwd", 0);
    // Slot 2 was filled with type 11 + 2 = 13 and secondary count -10 - 2 = -12, and item 19 with
    // 1000 * 19 + 7.
    EXPECT_EQ(hangar_back.GetShipType(2), 13);
    EXPECT_EQ(hangar_back.GetSecWeaponCount(2), -12);
    EXPECT_EQ(items_back.GetItemValue(19), 19007);
}

// ---- bad input ----

struct RecordCase
{
    const char* name;
    Bytes bytes;
    std::function<void(DecodeModule&)> read;
};

// Every proper prefix of a record is too short: the read fails, stays failed, and never touches a byte
// beyond the prefix (each prefix is its own exact heap block).
TEST(Codec, EveryCutOfARecordFailsForGood)
{
    // The string case reads the encoded username with the generic GetString, since a username goes
    // out as a plain length-prefixed string.
    const RecordCase cases[] = {
        {"user data", SampleUserRecord(),
         [](DecodeModule& d) {
             UserData u;
             u.Initialize();
             d.GetUserData(&u);
         }},
        {"client user data", SampleUserRecord(),
         [](DecodeModule& d) {
             UserData u;
             u.Initialize();
             d.GetClientUserData(&u);
         }},
        {"server user data", SampleUserRecord(),
         [](DecodeModule& d) {
             UserData u;
             u.Initialize();
             d.GetServerUserData(&u);
         }},
        {"hangar data", SampleHangarRecord(),
         [](DecodeModule& d) {
             HangarData h;
             d.GetHangarData(&h);
         }},
        {"item database", SampleItemRecord(),
         [](DecodeModule& d) {
             ItemDatabase i;
             d.GetItemDatabase(&i);
         }},
        {"string", Encode([](EncodeModule& e) { e.PutUsername("pilot"); }),
         [](DecodeModule& d) { free(d.GetString()); }},
        {"chat", Encode([](EncodeModule& e) { e.PutChat("hi all"); }),
         [](DecodeModule& d) {
             char chat[CHAT_LENGTH];
             d.GetChat(chat);
         }},
        {"int", Encode([](EncodeModule& e) { e.PutInt(5); }), [](DecodeModule& d) { d.GetInt(); }},
        {"float", Encode([](EncodeModule& e) { e.PutFloat(5.0f); }), [](DecodeModule& d) { d.GetFloat(); }},
    };
    for (const RecordCase& c : cases)
    {
        // Lengths run from 0 up to and including the full size; only the full size is expected to
        // decode without failing.
        for (size_t length = 0; length <= c.bytes.size(); length++)
        {
            SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(length));
            Reader reader(c.bytes, length);
            DecodeModule& d = reader.decode;
            c.read(d);
            if (length == c.bytes.size())
            {
                EXPECT_FALSE(d.HasFailed());
                EXPECT_TRUE(d.AtEnd());
                continue;
            }
            EXPECT_TRUE(d.HasFailed());
            // Once failed, every read returns zero or an empty text and leaves the decoder failed,
            // whatever bytes the cut left over.
            EXPECT_EQ(d.GetChar(), 0);
            EXPECT_EQ(d.GetInt(), 0);
            EXPECT_EQ(d.GetFloat(), 0.0f);
            EXPECT_EQ(TakeString(d.GetString()), "");
            EXPECT_TRUE(d.HasFailed());
        }
    }
}

TEST(Codec, FailureIsStickyEvenWhenBytesRemain)
{
    const Bytes bytes = {'a', 'b', 'c'};
    Reader reader(bytes);
    DecodeModule& d = reader.decode;
    EXPECT_EQ(d.GetInt(), 0); // 3 bytes cannot hold an int
    EXPECT_TRUE(d.HasFailed());
    EXPECT_EQ(d.GetChar(), 0); // the 'a' is still there, but the message is already known to be bad
    EXPECT_TRUE(d.HasFailed());
}

TEST(Codec, StartDecodeClearsAnEarlierFailure)
{
    // One decoder serves every request for the life of the program: a bad message must not spoil the next.
    const Bytes bad = {0x01};
    const Bytes good = Encode([](EncodeModule& e) { e.PutInt(31337); });
    DecodeModule d;
    auto bad_copy = ExactCopy(bad, bad.size());
    // A one-byte message, too short for the int read next.
    d.StartDecode(bad_copy.get(), int(bad.size()));
    d.GetInt();
    ASSERT_TRUE(d.HasFailed());
    auto good_copy = ExactCopy(good, good.size());
    // A new StartDecode clears both the failure and the position, so the next int is read from the
    // start of the new buffer.
    d.StartDecode(good_copy.get(), int(good.size()));
    EXPECT_FALSE(d.HasFailed());
    EXPECT_EQ(d.GetInt(), 31337);
    EXPECT_FALSE(d.HasFailed());
}

TEST(Codec, NullOrNegativeLengthBufferReadsNothing)
{
    DecodeModule d;
    // Neither a null buffer with a positive length nor a negative length lets a read through; both
    // fail at the first read.
    d.StartDecode(nullptr, 10);
    EXPECT_EQ(d.GetChar(), 0);
    EXPECT_TRUE(d.HasFailed());

    const Bytes bytes = {1, 2, 3, 4};
    auto copy = ExactCopy(bytes, bytes.size());
    d.StartDecode(copy.get(), -4);
    EXPECT_EQ(d.GetInt(), 0);
    EXPECT_TRUE(d.HasFailed());
}

TEST(Codec, StringLengthsThatDoNotFitAreRefused)
{
    // Five bytes of text follow the length field: a negative length, or any length above five, is a lie.
    const int lengths[] = {-1, -100, INT_MIN, 6, 1000, INT_MAX};
    for (int length : lengths)
    {
        SCOPED_TRACE(length);
        const Bytes bytes = Encode([&](EncodeModule& e) {
            // The length field is written raw with PutInt, so any value can stand in front of the
            // same five text bytes.
            e.PutInt(length);
            for (char c : std::string("abcde"))
                e.PutChar(c);
        });
        Reader reader(bytes);
        DecodeModule& d = reader.decode;
        EXPECT_EQ(TakeString(d.GetString()), "");
        EXPECT_TRUE(d.HasFailed());
        // After the refusal the text bytes are not read as chars either: the failure holds.
        EXPECT_EQ(d.GetChar(), 0);
    }
}

TEST(Codec, StringReportsItsLengthOnTheWire)
{
    // A zero byte inside a text shortens it as a C string; the wire length tells the difference.
    const Bytes bytes = Encode([](EncodeModule& e) {
        // The length 3 carries the embedded zero byte onto the wire.
        e.PutString("a\0b", 3);
        e.PutUsername("ann");
    });
    Reader reader(bytes);
    DecodeModule& d = reader.decode;
    int length = -1;
    char* text = d.GetString(&length);
    EXPECT_EQ(length, 3);
    // Four bytes are compared because the decoder ends the text with a zero after the three wire
    // bytes.
    EXPECT_EQ(std::string(text, 4), std::string("a\0b\0", 4));
    free(text);
    EXPECT_EQ(TakeString(d.GetUsername(&length)), "ann");
    EXPECT_EQ(length, 3);
    EXPECT_FALSE(d.HasFailed());

    // A read past the end returns an empty text, sets the length to 0 and fails the decoder.
    EXPECT_EQ(TakeString(d.GetPassword(&length)), ""); // nothing left
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(d.HasFailed());
}

TEST(Codec, StringThatExactlyFillsTheBodyIsRead)
{
    // Ten text bytes follow the length field: the length equals exactly what remains, the boundary
    // just inside the refusal of 6 over five bytes.
    const Bytes bytes = Encode([](EncodeModule& e) { e.PutString("0123456789", 10); });
    Reader reader(bytes);
    EXPECT_EQ(TakeString(reader.decode.GetString()), "0123456789");
    EXPECT_FALSE(reader.decode.HasFailed());
    EXPECT_TRUE(reader.decode.AtEnd());
}

TEST(Codec, ChatIsCutTo99Characters)
{
    // Lengths on both sides of 99, the most characters the chat buffer keeps, plus lines far
    // longer.
    const size_t lengths[] = {0, 1, 98, 99, 100, 150, 5000};
    for (size_t length : lengths)
    {
        SCOPED_TRACE(length);
        std::string line;
        for (size_t i = 0; i < length; i++)
            line += char('a' + i % 26);
        const Bytes bytes = Encode([&](EncodeModule& e) {
            e.PutChat(line.c_str());
            e.PutInt(424242);
        });
        Reader reader(bytes);
        // Exactly the game's chat buffer on the heap: a write past it is caught.
        std::unique_ptr<char[]> chat(new char[CHAT_LENGTH]);
        reader.decode.GetChat(chat.get());
        // substr leaves lines of 99 characters or fewer whole.
        EXPECT_EQ(std::string(chat.get()), line.substr(0, 99));
        EXPECT_EQ(reader.decode.GetInt(), 424242); // the whole line was consumed, cut or not
        EXPECT_FALSE(reader.decode.HasFailed());
    }
}

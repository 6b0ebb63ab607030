// How the flight loop takes in the server's snapshots.
#include "Client.h"

#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "Encode-Decode/WorldRecords.h"
#include "GameData/ClientGameData.h"
#include "Objects/Displayable.h"
#include "Objects/ObjectCodes.h"
#include "Objects/Spaceship.h"
#include "Objects/StillObject.h"

#include "FatalOnStderr.h"
#include "GameStateTest.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace
{
// Id given to the client as its own user and to its ship. Receive also encodes this user's data
// into every reply.
constexpr unsigned int ME = 7;
constexpr unsigned int SOMEONE_ELSE = 8;

// Objects are built server-side in physics_world and encoded with RecordOf. The reader then fills
// the client's my_game_data through my_decode; these are variables shared at namespace scope, so
// each test makes them fresh.
class SnapshotReading : public GameStateTest
{
protected:
    void SetUp() override
    {
        my_decode = new DecodeModule();
        my_game_data = new ClientGameData();
        my_game_data->SetUserID(ME);
        // The miss counter is shared, so it is reset, or one test's count would carry into the
        // next.
        lost_package_count = 0;
        my_ship = Put(new Spaceship(physics_world, data->GetUserData(ME), ME, ME, SHIP_CHEETAH, {}, 1, 1, WEAPON_FLARE,
                                    200, 0, 0));
        other_ship = Put(new Spaceship(physics_world, data->GetUserData(SOMEONE_ELSE), SOMEONE_ELSE, SOMEONE_ELSE,
                                       SHIP_MAMMOTH, {}, 1, 1, 0, 0, 0, 0));
        meteor = Put(new StillObject(physics_world, 0, 40000, STILL_LARGE_METEOR, {}));
    }

    void TearDown() override
    {
        // Nulled after deletion so that no later test reaches freed objects.
        delete my_game_data;
        delete my_decode;
        my_game_data = nullptr;
        my_decode = nullptr;
    }

    // A HEADER_UPDATE reply at server time `time` holding `objects`, read by the flight loop.
    void Receive(unsigned int time, const std::vector<Object*>& objects, const char* chat = "")
    {
        EncodeModule encode;
        encode.StartEncode();
        encode.PutHeader(HEADER_UPDATE);
        encode.PutUserID(ME);
        encode.PutUserTime(time);
        encode.PutUserData(data->GetUserData(ME));
        // The same text goes into every chat line, so any index can be checked.
        for (int line = 0; line < CHAT_LINES; line++)
            encode.PutChat(chat);
        for (Object* object : objects)
            encode.PutObjectRecord(RecordOf(*object));
        // The encoder's buffer is released with free, so the bytes are first copied into message.
        // The decoder then reads from message, which outlives the read.
        message.assign(encode.GetBuffer(), encode.GetBuffer() + encode.GetBufferLength());
        free(encode.GetBuffer());
        my_decode->StartDecode(message.data(), int(message.size()));
        // An ASSERT in a helper returns only from Receive, so the caller's test goes on unless it
        // checks for failure.
        ASSERT_EQ(my_decode->GetHeader(), HEADER_UPDATE);
        ReadUpdateReply();
    }

    int CountListed()
    {
        int count = 0;
        my_game_data->SelectFirstObject();
        while (my_game_data->GetNextObject() != nullptr)
            count++;
        return count;
    }

    Spaceship* my_ship = nullptr;
    Spaceship* other_ship = nullptr;
    StillObject* meteor = nullptr;
    std::vector<char> message;
};
} // namespace

TEST_F(SnapshotReading, MyShipIsKeptApartFromTheObjectList)
{
    Receive(1, {meteor, my_ship, other_ship});
    ASSERT_NE(my_game_data->MyShip(), nullptr);
    EXPECT_EQ(my_game_data->MyShip()->GetID(), ME);
    // Only the meteor and the other ship stay in the list; my ship is held apart by MyShip.
    EXPECT_EQ(CountListed(), 2);
    my_game_data->SelectFirstObject();
    while (Object* object = my_game_data->GetNextObject())
        EXPECT_NE(object->GetID(), ME);
}

TEST_F(SnapshotReading, WithoutMyShipThereIsNone)
{
    Receive(1, {my_ship, meteor});
    // The second snapshot lacks my ship, so MyShip is cleared instead of keeping the old one.
    Receive(2, {meteor, other_ship});
    EXPECT_EQ(my_game_data->MyShip(), nullptr);
    EXPECT_EQ(CountListed(), 2);
}

TEST_F(SnapshotReading, MissedServerTicksAreCounted)
{
    struct Step
    {
        unsigned int time;
        int missed_so_far;
    };
    // The first snapshot of a flight has nothing before it.
    const Step steps[] = {{100, 0}, {101, 0}, {102, 0}, {106, 3}, {107, 3}};
    for (const Step& step : steps)
    {
        Receive(step.time, {meteor});
        EXPECT_EQ(my_game_data->GetTime(), step.time);
        EXPECT_EQ(lost_package_count, step.missed_so_far) << "at time " << step.time;
    }
}

TEST_F(SnapshotReading, AClockThatJumpsCannotOverflowTheMissCounter)
{
    Receive(1, {meteor});
    // A gap g adds g - 1: 0x80000000 - 1 is INT_MAX, so INT_MAX - 1 is added.
    Receive(0x80000000u, {meteor}); // a gap of INT_MAX
    EXPECT_EQ(lost_package_count, INT_MAX - 1);
    Receive(0x80000010u, {meteor});
    // A gap of 16 would add 15, but the count is held at INT_MAX.
    EXPECT_EQ(lost_package_count, INT_MAX);
    Receive(0x80000008u, {meteor}); // back in time: a gap of -9
    // Going back 8 gives a gap of -8, and adding -9 lowers the count to INT_MAX - 9.
    EXPECT_EQ(lost_package_count, INT_MAX - 9);
}

TEST_F(SnapshotReading, ChatLinesAndTheServersRecordArrive)
{
    // Credits come from the server's record of the user.
    data->GetUserData(ME)->SetCredits(4321);
    // The keyboard state set on the client must survive the reply, while the credits are replaced.
    my_game_data->GetUserData()->SetKeyboardState(4); // this frame's thrust stays the client's own
    Receive(1, {}, "ace: hello");
    EXPECT_STREQ(my_game_data->GetChat(0), "ace: hello");
    EXPECT_STREQ(my_game_data->GetChat(4), "ace: hello");
    EXPECT_EQ(my_game_data->GetUserData()->GetCredits(), 4321);
    EXPECT_EQ(my_game_data->GetUserData()->GetKeyboardState(), 4);
}

TEST_F(SnapshotReading, TheDeadSeeEveryObjectInTheList)
{
    Receive(1, {my_ship, meteor});
    EncodeModule encode;
    encode.StartEncode();
    encode.PutHeader(HEADER_DEAD);
    encode.PutObjectRecord(RecordOf(*my_ship));
    encode.PutObjectRecord(RecordOf(*meteor));
    message.assign(encode.GetBuffer(), encode.GetBuffer() + encode.GetBufferLength());
    free(encode.GetBuffer());
    my_decode->StartDecode(message.data(), int(message.size()));
    ASSERT_EQ(my_decode->GetHeader(), HEADER_DEAD);
    ReadDeadReply();
    // A dead reply puts every object, my ship included, into the list, and sets no MyShip.
    EXPECT_EQ(my_game_data->MyShip(), nullptr);
    EXPECT_EQ(CountListed(), 2);
}

namespace
{
void ReadUpdateCutShort()
{
    ReportFatalOnStderr();
    my_decode = new DecodeModule();
    my_game_data = new ClientGameData();
    static const char cut[] = {HEADER_UPDATE, 7, 0, 0, 0, 1, 0};
    my_decode->StartDecode(cut, sizeof cut);
    my_decode->GetHeader();
    ReadUpdateReply();
}

void ReadRecordThatStopsAfterItsKind()
{
    ReportFatalOnStderr();
    my_decode = new DecodeModule();
    my_game_data = new ClientGameData();
    static const char cut[] = {HEADER_DEAD, OBJECT_STILL};
    my_decode->StartDecode(cut, sizeof cut);
    my_decode->GetHeader();
    ReadDeadReply();
}
} // namespace

TEST(SnapshotReadingDeath, AReplyCutShortEndsTheClientWithAMessage)
{
    // The threadsafe style runs the death test in a freshly started child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Passes only if the child exits with code 1 and its output holds this text.
    EXPECT_EXIT(ReadUpdateCutShort(), ::testing::ExitedWithCode(1), "world update reply was cut short");
}

TEST(SnapshotReadingDeath, AnUnreadableRecordEndsTheClientWithAMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ReadRecordThatStopsAfterItsKind(), ::testing::ExitedWithCode(1), "could not be read");
}

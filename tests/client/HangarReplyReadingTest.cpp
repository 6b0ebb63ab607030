// The client's hangar takes a server's records only when it can use them: anything else ends the game the way a
// reply cut short does.
#include "Client.h"

#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/ClientGameData.h"
#include "Objects/ObjectCodes.h"

#include "FatalOnStderr.h"
#include "HangarReplyRecords.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

namespace
{
constexpr unsigned int PILOT = 5;

// The hangar's own reading of the reply, after the header, as the receive loop does.
void ReadAsTheHangar(const std::string& bytes)
{
    my_decode->StartDecode(bytes.data(), int(bytes.size()));
    // ReadAsTheHangar uses the globals my_decode and my_game_data, which only the fixture creates,
    // so it may only be called between SetUp and TearDown.
    ASSERT_EQ(my_decode->GetHeader(), HEADER_HANGAR);
    // ASSERT_EQ in a void helper returns from the helper only: on a wrong header DecodeHangarReply
    // is skipped and the test goes on with a failure recorded.
    DecodeHangarReply();
}

class HangarReplyReading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        my_decode = new DecodeModule();
        my_game_data = new ClientGameData();
    }
    void TearDown() override
    {
        delete my_game_data;
        delete my_decode;
        // Set back to null so no later test holds a pointer to freed objects.
        my_game_data = nullptr;
        my_decode = nullptr;
    }
};

// One change that spoils an otherwise usable set of records; name labels the case in failure
// output through SCOPED_TRACE.
struct Unusable
{
    const char* name;
    std::function<void(HangarReplyRecords&)> change;
};
} // namespace

TEST_F(HangarReplyReading, ARecordTheHangarCanUseIsTaken)
{
    HangarReplyRecords records;
    // Slot 2 is taken here and slot 3 is refused in the next test, which brackets the upper edge.
    records.hangar.SetSelectedSlot(2);
    records.available_mission = 1;
    ReadAsTheHangar(records.Body(PILOT));
    EXPECT_EQ(my_game_data->GetUserID(), PILOT);
    EXPECT_EQ(my_game_data->GetHangarData()->GetSelectedSlot(), 2);
    // Slot 0's ship is never set here, so it comes from the defaults of HangarReplyRecords.
    EXPECT_EQ(my_game_data->GetHangarData()->GetShipType(0), SHIP_CHEETAH);
    EXPECT_EQ(my_game_data->GetAvailableMission(), 1);
}

TEST_F(HangarReplyReading, ASlotOrACodeTheHangarCannotUseEndsTheGameWithStatus1)
{
    // The threadsafe style re-runs the test binary for each EXPECT_EXIT child, so the child starts
    // from a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Unusable cases[] = {
        {"selected slot 3", [](HangarReplyRecords& r) { r.hangar.SetSelectedSlot(3); }},
        {"selected slot -1", [](HangarReplyRecords& r) { r.hangar.SetSelectedSlot(-1); }},
        {"selected slot 127", [](HangarReplyRecords& r) { r.hangar.SetSelectedSlot(127); }},
        {"a ship the game does not have", [](HangarReplyRecords& r) { r.hangar.SetShipType(1, 14); }},
        {"a creature's shot on a mount",
         [](HangarReplyRecords& r) { r.hangar.SetPriWeaponType(0, WEAPON_THORNBACK_SHOT); }},
        {"a meteor on sale", [](HangarReplyRecords& r) { r.items.SetItemType(5, STILL_SMALL_METEOR); }},
        {"mission 5 on offer", [](HangarReplyRecords& r) { r.available_mission = 5; }},
    };
    for (const Unusable& c : cases)
    {
        SCOPED_TRACE(c.name);
        HangarReplyRecords records;
        // Only the one field named by the case differs from the default records.
        c.change(records);
        // The body is built before EXPECT_EXIT, so the child decodes exactly these bytes.
        const std::string reply = records.Body(PILOT);
        // If the hangar accepts the records, the child prints "the hangar took it" and exits with
        // 0, so both the exit code and the stderr pattern fail for that case.
        EXPECT_EXIT(
            {
                ReportFatalOnStderr();
                ReadAsTheHangar(reply);
                fprintf(stderr, "the hangar took it\n");
                _exit(0);
            },
            ::testing::ExitedWithCode(1), "^The server's hangar reply was cut short or could not be read\\.\n$");
    }
}

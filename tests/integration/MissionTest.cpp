/*
 * Drives one player through a mission against a live server: sign up, buy a Cheetah, accept the
 * offered mission in the hangar, take off and fly twenty updates. Every update whose mission state
 * reads 1 must carry the mission object, a large still meteor more than 30000 from the origin.
 * Back in the hangar, the session still reports state 1 and 4000 credits, while the account file
 * records mission 1 with state and object both 0.
 */
#include "Objects/ObjectCodes.h"
#include "ProtocolClient.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Missions, AcceptedTritiumMissionIsSetUpAndItsObjectIsInEverySnapshot)
{
    ServerProcess server;
    ProtocolClient ann(server.Port());
    unsigned int ann_id = 0;
    ASSERT_EQ(ann.Register("ann", "secret", &ann_id), HEADER_ACCEPTED);
    HangarReply hangar;
    ASSERT_EQ(ann.Hangar(ann_id, &hangar), HEADER_HANGAR);
    // A fresh account must be offered mission 1, since the accept below takes its id from this
    // field.
    ASSERT_EQ(hangar.available_mission, 1);

    // Accepting happens in the hangar: the whole record comes back with the mission in it.
    ASSERT_EQ(ann.Buy(ann_id, &hangar, SHIP_CHEETAH), HEADER_HANGAR);
    // The lambda runs on the local record and the server answers with the whole record.
    // TryAcceptMission reads the offered id from available_mission.
    ASSERT_EQ(
        ann.InHangar(ann_id, &hangar, [](HangarReply* h) { return TryAcceptMission(&h->user, h->available_mission); }),
        HEADER_HANGAR);
    EXPECT_EQ(hangar.user.GetMissionID(), 1);
    EXPECT_EQ(hangar.available_mission, 0) << "nothing more is offered while a mission runs";

    Snapshot snapshot;
    ASSERT_EQ(ann.Spawn(ann_id, hangar.hangar, &snapshot), HEADER_UPDATE);
    unsigned int mission_object = 0;
    // The updates before the mission state reaches 1 are skipped. Every update after that is
    // checked again, so the object must stay in each snapshot.
    for (int update = 0; update < 20; update++)
    {
        ASSERT_EQ(ann.Update(ann_id, 0, "", &snapshot), HEADER_UPDATE);
        if (snapshot.user.GetMissionState() != 1)
            continue;
        mission_object = snapshot.user.GetMissionObject();
        ASSERT_NE(mission_object, 0u);
        const Displayable* meteor = snapshot.Find(mission_object);
        ASSERT_NE(meteor, nullptr) << "the mission object is sent wherever it is";
        EXPECT_EQ(meteor->GetType(), OBJECT_STILL);
        EXPECT_EQ(meteor->GetSubType(), STILL_LARGE_METEOR);
        // The Tritium meteor lies far beyond what the ship sees from the origin.
        const float distance = std::sqrt(meteor->GetX() * meteor->GetX() + meteor->GetY() * meteor->GetY() +
                                         meteor->GetZ() * meteor->GetZ());
        EXPECT_GT(distance, 30000.0f);
    }
    // If the state never reached 1 within twenty updates, mission_object is still 0 and this
    // fails.
    ASSERT_NE(mission_object, 0u) << "the mission was set up while flying";

    // A mission in progress is not saved; landing pays nothing before the goal is reached.
    HangarReply landed;
    ASSERT_EQ(ann.Hangar(ann_id, &landed), HEADER_HANGAR);
    EXPECT_EQ(landed.user.GetMissionState(), 1);
    EXPECT_EQ(landed.user.GetCredits(), 4000);
    const std::string saved = ReadWholeFile(server.AccountFile("ann"));
    // The three lines must appear consecutively and in this order: the mission id kept, its state
    // and object reset to 0.
    EXPECT_NE(saved.find("MISSION\t: 1\nMISSION STATE\t: 0\nMISSION OBJECT\t: 0\n"), std::string::npos) << saved;
}

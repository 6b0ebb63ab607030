// The chase camera and the hangar camera: how they follow, smooth and shake.
#include "Graphics/GraphicsModule.h"

#include "GameData/ClientGameData.h"
#include "GameData/HangarData.h"
#include "Objects/Displayable.h"
#include "Objects/ObjectCodes.h"
#include "Objects/Spaceship.h"

#include "GlContext.h"
#include "PlacedRecords.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The user id of the game data and of the ship's record, so the ship is taken as mine.
constexpr unsigned int ME = 5;

class ChaseCamera : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGlContext();
        data = new ClientGameData();
        data->SetUserID(ME);
        graphics = new GraphicsModule(data, true);
        graphics->InitGameplayDisplay();
    }

    void TearDown() override
    {
        delete graphics;
        delete data;
    }

    // My ship, unrotated at the origin, at `speed`.
    void Fly(float speed)
    {
        ObjectRecord ship = PlacedRecord(OBJECT_SPACESHIP, SHIP_CHEETAH, ME, ME);
        ship.speed = speed, ship.health = 1, ship.shield = 1;
        // Earlier objects are erased, so each call leaves exactly one ship, and the camera follows
        // it afresh.
        data->EraseAllData();
        data->PutMyShip(new Displayable(ship));
    }

    ClientGameData* data = nullptr;
    GraphicsModule* graphics = nullptr;
};

// All three coordinates are checked against the same tolerance.
void ExpectAt(const Vertex& vertex, float x, float y, float z, float tolerance)
{
    EXPECT_NEAR(vertex.Get()[0], x, tolerance);
    EXPECT_NEAR(vertex.Get()[1], y, tolerance);
    EXPECT_NEAR(vertex.Get()[2], z, tolerance);
}
} // namespace

TEST_F(ChaseCamera, FliesInFromFarAwayAndSettlesBehindAndAboveTheShip)
{
    Fly(0);
    graphics->AdvanceFlight(1);
    // 40 % of the way from (2000000, -1000000, 1000000) to (0, -380, 90) in the first frame. The first noise
    // curves were made at full amplitude (6): a new amplitude only shapes the next curve.
    ExpectAt(graphics->GetCamera(), 1200000, -600152, 600036, 0.4f * 6);
    // The look point moves half of the way from 0 to 70, which gives 35.
    ExpectAt(graphics->GetLook(), 0, 0, 35, 0.5f * 6);
    ExpectAt(graphics->GetUp(), 0, 0, 0.1f, 0.0001f);
    // After 200 more frames, 0.6 to the power of 201 of the starting gap remains, far below each
    // tolerance.
    for (int frame = 0; frame < 200; frame++)
        graphics->AdvanceFlight(1);
    ExpectAt(graphics->GetCamera(), 0, -380, 90, 0.5f);
    ExpectAt(graphics->GetLook(), 0, 0, 70, 0.001f);
    ExpectAt(graphics->GetUp(), 0, 0, 1, 0.001f);
}

TEST_F(ChaseCamera, FreeLookRisesSlowlyAndDropsBackQuickly)
{
    Fly(0);
    data->SetFreeLook(true);
    graphics->AdvanceFlight(1);
    // The look distance rises 1.25 % of the remaining way to 15000 each frame: 187.5 after the
    // first.
    EXPECT_FLOAT_EQ(graphics->GetLookDistance(), 15000 * 0.0125f);
    graphics->AdvanceFlight(1);
    EXPECT_FLOAT_EQ(graphics->GetLookDistance(), 187.5f + (15000 - 187.5f) * 0.0125f);
    const float risen = graphics->GetLookDistance();
    data->SetFreeLook(false);
    graphics->AdvanceFlight(1);
    // Dropping back takes 12.5 % of the distance each frame, ten times the rising rate.
    EXPECT_FLOAT_EQ(graphics->GetLookDistance(), risen * (1 - 0.125f));
}

TEST_F(ChaseCamera, ShakesOnlyWithSpeedAndWithinItsAmplitude)
{
    Fly(0);
    for (int frame = 0; frame < 200; frame++)
        graphics->AdvanceFlight(1);
    // At speed 0 the camera rests within 0.01 of its target, so there is no shake at rest.
    ExpectAt(graphics->GetCamera(), 0, -380, 90, 0.01f);

    Fly(ShipHandling::GetShipMaximumSpeed(SHIP_CHEETAH));
    float largest = 0;
    for (int frame = 0; frame < 300; frame++)
    {
        graphics->AdvanceFlight(1);
        const float* eye = graphics->GetCamera().Get();
        // These are the offsets from the rest point (0, -380, 90) behind the ship.
        const float offsets[] = {eye[0], eye[1] + 380, eye[2] - 90};
        for (float offset : offsets)
        {
            // No offset may exceed the full shake amplitude of 6.
            EXPECT_LE(std::fabs(offset), 6.0f);
            largest = std::max(largest, std::fabs(offset));
        }
    }
    // The shake must actually show, at more than 1 unit on some axis at some frame.
    EXPECT_GT(largest, 1.0f) << "no shake at top speed";
}

TEST_F(ChaseCamera, TheHangarCameraGlidesToTheSelectedSlot)
{
    data->GetHangarData()->SetSelectedSlot(1);
    graphics->DrawHangarScreen();
    // Each draw moves the hangar camera a thirtieth of the way from (0, -1000) to slot 1 at (-866,
    // 500).
    EXPECT_FLOAT_EQ(graphics->GetHangarX(), -866.0f / 30);
    EXPECT_FLOAT_EQ(graphics->GetHangarY(), -1000 + 1500.0f / 30);
    for (int frame = 0; frame < 400; frame++)
        graphics->DrawHangarScreen();
    // After 400 more draws, (29/30) to the power of 401 of the gap is left, well within 1.
    EXPECT_NEAR(graphics->GetHangarX(), -866, 1);
    EXPECT_NEAR(graphics->GetHangarY(), 500, 1);
}

// The head-up display: target selection and lock, docking, warnings, numbers and markers.
#include "Graphics/GraphicsModule.h"

#include "GameData/ClientGameData.h"
#include "GameData/UserData.h"
#include "Models/GameModels.h"
#include "Objects/Displayable.h"
#include "Objects/ObjectCodes.h"

#include "GlContext.h"
#include "PlacedRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace
{
constexpr unsigned int ME = 5;

class HeadUpDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGlContext();
        // The models are read from where the build wrote them (once: they are never freed).
        if (meteor_large == nullptr)
        {
            char here[4096];
            ASSERT_NE(getcwd(here, sizeof here), nullptr);
            ASSERT_EQ(chdir(KORVANE_BUILD_FOLDER), 0);
            LoadGameModels();
            ASSERT_EQ(chdir(here), 0);
        }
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

    // My Cheetah, unrotated at the origin (nose along +y).
    Displayable* MyShip(float health = 1, float shield = 1)
    {
        ObjectRecord record = PlacedRecord(OBJECT_SPACESHIP, SHIP_CHEETAH, ME, ME);
        record.health = health, record.shield = shield;
        Displayable* ship = new Displayable(record);
        data->PutMyShip(ship);
        return ship;
    }

    Displayable* Still(unsigned int id, char kind, float x, float y, float z)
    {
        ObjectRecord record = PlacedRecord(OBJECT_STILL, kind, 0, id, {x, y, z});
        record.health = 1;
        Displayable* still = new Displayable(record);
        data->PutObject(still);
        return still;
    }

    // A new snapshot: the same scene again, as the server would send it every tick.
    void NextSnapshot(float meteor_y, unsigned int meteor_id = 40000)
    {
        data->EraseAllData();
        MyShip();
        Still(meteor_id, STILL_LARGE_METEOR, 0, meteor_y, 0);
        graphics->UpdateUserInterface();
    }

    // The chase camera flies in from far away after take-off; what it does not see cannot be picked.
    void SettleTheCamera()
    {
        data->EraseAllData();
        MyShip();
        for (int frame = 0; frame < 60; frame++)
        {
            graphics->AdvanceFlight(1);
            graphics->DrawCamera();
        }
    }

    // One frame of the display, as the flight draws it, `ticks` after the last one.
    void DrawFrame(float ticks = 1)
    {
        graphics->AdvanceFlight(ticks);
        graphics->DrawCamera();
        graphics->DrawUI();
    }

    UserData* User() { return data->GetUserData(); }

    ClientGameData* data = nullptr;
    GraphicsModule* graphics = nullptr;
};

std::string Shown(const Text& text)
{
    std::string shown;
    for (int i = 0; i < text.GetLength(); i++)
        shown += text.GetLetter(i).GetFutureLetter();
    return shown;
}
} // namespace

TEST_F(HeadUpDisplay, HoldingATargetBuildsTheLockAndAnotherTargetStartsAgain)
{
    SettleTheCamera();
    NextSnapshot(3000);
    EXPECT_EQ(User()->GetSelectedObject(), 40000u);
    EXPECT_EQ(User()->GetSelectedTime(), 0u);
    for (unsigned int held = 1; held <= 25; held++)
    {
        NextSnapshot(3000);
        EXPECT_EQ(User()->GetSelectedTime(), held);
        DrawFrame();
        if (held == 20)
        {
            EXPECT_STREQ(graphics->GetWarning().GetShownText(), "Target Locked");
        }
    }
    NextSnapshot(3000, 40001);
    EXPECT_EQ(User()->GetSelectedObject(), 40001u);
    EXPECT_EQ(User()->GetSelectedTime(), 0u);
}

TEST_F(HeadUpDisplay, NothingBeyond30000CanBeSelected)
{
    SettleTheCamera();
    NextSnapshot(3000);
    ASSERT_EQ(User()->GetSelectedObject(), 40000u);
    NextSnapshot(35000);
    EXPECT_EQ(User()->GetSelectedObject(), 0u);
    EXPECT_EQ(User()->GetSelectedTime(), 0u);
}

TEST_F(HeadUpDisplay, TheHeadquartersOffersDockingWithin10000)
{
    const struct
    {
        float distance;
        bool docks;
        const char* line;
    } cases[] = {{9999, true, "Press ENTER to dock"},
                 {10000, false, "Distance to hangar: 10000"},
                 {25000.7f, false, "Distance to hangar: 25000"}};
    for (const auto& c : cases)
    {
        data->EraseAllData();
        MyShip();
        Still(10000, STILL_QUASAR_HQ, 0, -c.distance, 0);
        User()->SetSelectedObject(10000);
        DrawFrame();
        EXPECT_EQ(data->GetHangarFlag(), c.docks) << c.distance;
        EXPECT_STREQ(graphics->GetWarning().GetShownText(), c.line);
    }
    // A selection that is not in the snapshot says nothing and does not dock.
    User()->SetSelectedObject(12345);
    DrawFrame();
    EXPECT_FALSE(data->GetHangarFlag());
}

TEST_F(HeadUpDisplay, WarningsComeOnceInTheirOrderAndReArmWhenTheValueRecovers)
{
    const struct
    {
        float health;
        const char* expected; // the line set by this frame, or nullptr for none new
    } frames[] = {
        {1.0f, nullptr},
        {0.6f, nullptr},
        {0.2f, "Warning: Health critical"}, // low and critical in one frame: the later wins
        {0.2f, nullptr},
        {0.3f, nullptr}, // re-arms critical only
        {0.2f, "Warning: Health critical"},
        {0.55f, nullptr}, // re-arms low
        {0.45f, "Warning: Health low"},
    };
    int step = 0;
    for (const auto& frame : frames)
    {
        data->EraseAllData();
        MyShip(frame.health, 1);
        const std::string before = graphics->GetWarning().GetShownText();
        const float time_before = graphics->GetWarning().GetTime();
        DrawFrame();
        if (frame.expected != nullptr)
        {
            EXPECT_STREQ(graphics->GetWarning().GetShownText(), frame.expected) << "frame " << step;
            EXPECT_EQ(graphics->GetWarning().GetTime(), 60) << "frame " << step;
        }
        else
            EXPECT_TRUE(graphics->GetWarning().GetShownText() == before &&
                        graphics->GetWarning().GetTime() == std::max(time_before - 1, 0.0f))
                << "frame " << step << " set " << graphics->GetWarning().GetShownText();
        step++;
    }
}

TEST_F(HeadUpDisplay, HealthAndShieldShowThreeDigits)
{
    const struct
    {
        float health, shield;
        const char *health_shown, *shield_shown;
    } cases[] = {
        {0.004f, 0.5f, "001", "050"}, {0.5f, 0, "050", "000"}, {-0.2f, 1, "000", "100"}, {0, 0.004f, "001", "001"}};
    for (const auto& c : cases)
    {
        data->EraseAllData();
        MyShip(c.health, c.shield);
        DrawFrame();
        EXPECT_EQ(Shown(graphics->GetHealthAmount()), c.health_shown) << c.health;
        EXPECT_EQ(Shown(graphics->GetShieldAmount()), c.shield_shown) << c.shield;
    }
}

TEST_F(HeadUpDisplay, TheSeventhEqualCandidateTakesTheWeakestMarker)
{
    // Seven health pickups 5000 units from the camera all score the same.
    MyShip();
    const float* eye = graphics->GetCamera().Get();
    const float offsets[7][3] = {{5000, 0, 0}, {-5000, 0, 0}, {0, 5000, 0},   {0, -5000, 0},
                                 {0, 0, 5000}, {0, 0, -5000}, {3000, 4000, 0}};
    for (int i = 0; i < 7; i++)
        Still(40000 + i, STILL_HEALTH, eye[0] + offsets[i][0], eye[1] + offsets[i][1], eye[2] + offsets[i][2]);
    graphics->DrawCamera();
    graphics->DrawUI();
    EXPECT_EQ(graphics->GetMarker(0).id, 40006u);
    for (int slot = 1; slot < GraphicsModule::MARKER_SLOTS; slot++)
        EXPECT_EQ(graphics->GetMarker(slot).id, 40000u + slot);
}

TEST_F(HeadUpDisplay, AnObjectBehindTheViewerIsMarkedOnTheBorderOppositeItsMirrorImage)
{
    struct Case
    {
        double wx, wy;
        bool behind;
        double border_x, border_y;
    };
    // The 1024 x 768 viewport, centre (512, 384); the point moves along the line from the centre.
    const Case cases[] = {
        {2000, 384, false, 1024, 384}, // right of the screen
        {512, -500, false, 512, 0},    // below it
        {-488, 1384, false, 128, 768}, // up and left: the diagonal from the centre meets the top
        // Behind the viewer, right of the centre in its mirror image: the point is flipped far to the lower
        // left, and the line from the centre to it meets the left edge at y = 384 - 512 × 38400384 / 90000512.
        {900, 384, true, 0, 165.55},
    };
    for (const Case& c : cases)
    {
        double wx = c.wx, wy = c.wy;
        if (c.behind)
        {
            wx *= -100000;
            wy *= -100000;
        }
        GraphicsModule::MoveOntoTheBorder(wx, wy, 0, 0, 1024, 768, 512, 384);
        EXPECT_NEAR(wx, c.border_x, 0.5) << c.wx << "," << c.wy;
        EXPECT_NEAR(wy, c.border_y, 0.5) << c.wx << "," << c.wy;
    }
}

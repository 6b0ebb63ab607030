// The shop shows its goods turning at (340, 384) of its 1024 x 768 screen.
#include "GameData/ShopGoodsDraw.h"
#include "GameData/ItemDatabase.h"

#include "../Objects/DrawCapture.h"
#include "Library/GameTextures.h"
#include "Objects/ObjectCodes.h"
#include "StartUpShop.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Every model and glow square in these tests is expected centred on this point: Expected
// translates to it, and the flare checks measure each corner's offset from it.
constexpr float SPOT_X = 340, SPOT_Y = 384;
// The shop screen's depth range (the interface's projection).
constexpr double SHOP_DEPTH = 200;

// Start-up shop indices of each kind of goods.
constexpr char FLARE_INDEX = 11, LIGHTBEAMS_INDEX = 12;

// gtest builds the members below before SetUp runs, so each test starts with a fresh screen
// projection, a fresh models_on_loan and its own copy of the start-up shop.
class ShopGoods : public ::testing::Test
{
protected:
    // The shop screen draws its interface unlit just before the goods.
    void SetUp() override { glDisable(GL_LIGHTING); }

    // Where `model` turned by `angle` about (0, 1, 1) and scaled sits on the shop screen.
    static Feedback Expected(const Model* model, float angle, float scale)
    {
        // The reference applies the translate, rotate and scale that the goods drawing is expected
        // to use, then renders the model directly. The push and pop restore the matrix, so the
        // next capture starts from the same state.
        glPushMatrix();
        glTranslatef(SPOT_X, SPOT_Y, 0);
        glRotatef(angle, 0, 1, 1);
        glScalef(scale, scale, scale);
        const Feedback fed = CaptureFeedback([&] { model->Render(); });
        glPopMatrix();
        return fed;
    }

    // Compares polygon by polygon and corner by corner in capture order, so both draws must emit
    // the same primitives in the same sequence. Screen positions may differ by 0.01 pixel and
    // depth by 1e-5. Only the first differing corner is reported.
    static void ExpectSamePlaces(const Feedback& drawn, const Feedback& expected, const std::string& what)
    {
        ASSERT_EQ(drawn.polygons.size(), expected.polygons.size()) << what;
        // Two empty captures have equal sizes, so without this check a draw that produced nothing
        // would pass.
        ASSERT_FALSE(drawn.polygons.empty()) << what;
        for (size_t p = 0; p < drawn.polygons.size(); p++)
        {
            ASSERT_EQ(drawn.polygons[p].size(), expected.polygons[p].size()) << what;
            for (size_t v = 0; v < drawn.polygons[p].size(); v++)
            {
                const FedVertex &a = drawn.polygons[p][v], &b = expected.polygons[p][v];
                if (std::fabs(a.x - b.x) > 0.01f || std::fabs(a.y - b.y) > 0.01f ||
                    std::fabs(a.depth - b.depth) > 1e-5f)
                {
                    ADD_FAILURE() << what << ": polygon " << p << " corner " << v << " at " << a.x << " " << a.y
                                  << ", expected " << b.x << " " << b.y;
                    return;
                }
            }
        }
    }

    // The projection holds SHOP_DEPTH as its depth range for the whole test, which is what the
    // depth test below measures against.
    const ScreenSpace screen{SHOP_DEPTH};
    const NoGameModels models_on_loan;
    // The flare and lightbeams tests look up their item types by index in this copy.
    ItemDatabase items = StartUpShop();
};

// A 0.5 angle differs from 0 and 1, so rounding the angle to whole degrees would move the corners.
// Angle 360 and angle 0 are each compared with a freshly computed reference.
TEST_F(ShopGoods, TheGoodsAreDrawnTurnedByTheAngleGiven)
{
    // SHIP_CHEETAH is expected to draw from light_fighter, so only that global is loaded.
    light_fighter = GameModel("LightFighter");
    for (float angle : {0.5f, 1.0f, 100.0f, 360.0f, 0.0f})
    {
        const Feedback drawn = CaptureFeedback([&] { DrawShopGoods(SHIP_CHEETAH, angle); });
        ExpectSamePlaces(drawn, Expected(light_fighter, angle, 1), "angle " + std::to_string(angle));
    }
}

TEST_F(ShopGoods, ShipsAndBigWeaponsAreTheirModelsAtTheGoodsSpot)
{
    // The missile and drone are expected at twice their model size, and the ships at their own.
    const struct
    {
        char type;
        const char* model;
        Model** global;
        float scale;
    } cases[] = {
        {SHIP_CHEETAH, "LightFighter", &light_fighter, 1}, {SHIP_BLACKBIRD, "MediumFighter", &medium_fighter, 1},
        {SHIP_MAMMOTH, "HeavyFighter", &heavy_fighter, 1}, {WEAPON_HOMING_MISSILE, "Rocket", &rocket, 2},
        {WEAPON_ANTARES_DRONE, "Drone", &npc_drone, 2},
    };
    // All five models are loaded before any draw, so each case also fails if a type draws another
    // type's loaded model.
    for (const auto& c : cases)
        *c.global = GameModel(c.model);
    // The hangar's spot lights are on; the goods must not leave theirs behind.
    glEnable(GL_LIGHT2);
    // With LIGHT2 on and LIGHT0 off, and lighting disabled by SetUp, a draw that changes any of
    // the three leaves a failure in the checks after each case.
    glDisable(GL_LIGHT0);
    for (const auto& c : cases)
    {
        const Feedback drawn = CaptureFeedback([&] { DrawShopGoods(c.type, 0.5f); });
        ExpectSamePlaces(drawn, Expected(*c.global, 0.5f, c.scale), c.model);
        // Each corner's alpha must be exactly 1.
        for (const FedPolygon& polygon : drawn.polygons)
            for (const FedVertex& v : polygon)
                ASSERT_EQ(v.a, 1) << c.model << " is opaque";

        EXPECT_FALSE(glIsEnabled(GL_LIGHTING)) << c.model;
        EXPECT_TRUE(glIsEnabled(GL_LIGHT2)) << c.model;
        EXPECT_FALSE(glIsEnabled(GL_LIGHT0)) << c.model;
    }
}

// Sweeps 48 angles from 7.5 to 360 degrees; 7.5 is exact in float, so the sum reaches 360 exactly.
// Each vertex's window depth must lie strictly inside 0 to 1.
TEST_F(ShopGoods, TheModelsStayInsideTheShopDepthRangeAllTheWayRound)
{
    const struct
    {
        char type;
        const char* model;
        Model** global;
    } cases[] = {
        {SHIP_CHEETAH, "LightFighter", &light_fighter}, {SHIP_BLACKBIRD, "MediumFighter", &medium_fighter},
        {SHIP_MAMMOTH, "HeavyFighter", &heavy_fighter}, {WEAPON_HOMING_MISSILE, "Rocket", &rocket},
        {WEAPON_ANTARES_DRONE, "Drone", &npc_drone},
    };
    for (const auto& c : cases)
    {
        *c.global = GameModel(c.model);
        // Every 7.5 degrees of the turn; a vertex on the near or far plane was cut off.
        for (float angle = 7.5f; angle <= 360; angle += 7.5f)
        {
            const Feedback drawn = CaptureFeedback([&] { DrawShopGoods(c.type, angle); });
            ASSERT_FALSE(drawn.polygons.empty()) << c.model;
            for (const FedPolygon& polygon : drawn.polygons)
                for (const FedVertex& v : polygon)
                    ASSERT_TRUE(v.depth > 0 && v.depth < 1) << c.model << " at " << angle << " degrees";
        }
    }
}

// The flare is a 120-pixel square in 0.9, 0.9, 0.5 at full alpha; the lightbeams are a 100-pixel
// white square at alpha 0.7. Each corner must lie half_side away from the spot on both axes.
TEST_F(ShopGoods, FlaresAndLightbeamsAreGlowingSquaresAtTheGoodsSpot)
{
    const struct
    {
        char index;
        float half_side;
        float r, g, b, a;
    } cases[] = {{FLARE_INDEX, 60, 0.9f, 0.9f, 0.5f, 1}, {LIGHTBEAMS_INDEX, 50, 1, 1, 1, 0.7f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(items.GetItemType(c.index)));
        // Blending is set to the src-alpha mode before the draw, so the checks after it show that
        // the draw leaves that destination factor in place and depth writes on.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        const Feedback drawn = CaptureFeedback([&] { DrawShopGoods(items.GetItemType(c.index), 0.5f); });

        // The glow must come out as exactly two polygons, with every corner at the spot's offset
        // and the case's colour.
        ASSERT_EQ(drawn.polygons.size(), 2u);
        for (const FedPolygon& polygon : drawn.polygons)
            for (const FedVertex& v : polygon)
            {
                EXPECT_NEAR(std::fabs(v.x - SPOT_X), c.half_side, 0.01f);
                EXPECT_NEAR(std::fabs(v.y - SPOT_Y), c.half_side, 0.01f);
                EXPECT_NEAR(v.r, c.r, 1e-5f);
                EXPECT_NEAR(v.g, c.g, 1e-5f);
                EXPECT_NEAR(v.b, c.b, 1e-5f);
                EXPECT_NEAR(v.a, c.a, 1e-5f);
            }
        // The glow is added to the screen only for itself.
        GLint destination = 0;
        glGetIntegerv(GL_BLEND_DST, &destination);
        EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
        GLboolean depth_writes = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depth_writes);
        EXPECT_TRUE(depth_writes);
    }
}

// Type 0, code 32, and three types whose model globals this test never loads; each capture must
// hold no polygons.
TEST_F(ShopGoods, NothingIsDrawnWithoutGoodsOrTheirModels)
{
    // No goods shown, a code the shop has no picture for, and goods whose model is not loaded.
    const struct
    {
        const char* what;
        char type;
    } cases[] = {
        {"no goods", 0},
        {"a thornback shot", 32},
        {"a Cheetah unloaded", SHIP_CHEETAH},
        {"a Homing Missile unloaded", WEAPON_HOMING_MISSILE},
        {"an Antares Drone unloaded", WEAPON_ANTARES_DRONE},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(CaptureFeedback([&] { DrawShopGoods(c.type, 0.5f); }).Empty()) << c.what;
}
} // namespace

// The flight advances by the time between frames, not by the frames: the same span of time gives the same
// camera, particles, head-up display and death curtain whether the frames come once a tick, at 60 or 144
// frames a second, unevenly, or after stalls.
#include "Graphics/GraphicsModule.h"

#include "GameData/ClientGameData.h"
#include "Objects/Displayable.h"
#include "Objects/ObjectCodes.h"

#include "FramePaces.h"
#include "GlContext.h"
#include "PlacedRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
constexpr unsigned int ME = 5;
const float H = std::sqrt(0.5f); // a quarter turn's quaternion parts

struct Point
{
    float x, y, z;
};

// `from` moved towards `to` as the camera smooths: `part_per_tick` of what is left each tick, for `ticks`.
Point Smoothed(const Point& from, const Point& to, float part_per_tick, float ticks)
{
    const float left = float(std::pow(1.0 - part_per_tick, double(ticks)));
    return {to.x + (from.x - to.x) * left, to.y + (from.y - to.y) * left, to.z + (from.z - to.z) * left};
}

Point PointOf(const Vertex& vertex)
{
    return {vertex.Get()[0], vertex.Get()[1], vertex.Get()[2]};
}

void ExpectAt(const Vertex& vertex, const Point& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(vertex.Get()[0], expected.x, tolerance) << what;
    EXPECT_NEAR(vertex.Get()[1], expected.y, tolerance) << what;
    EXPECT_NEAR(vertex.Get()[2], expected.z, tolerance) << what;
}

class FlightFrames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGlContext();
        data = new ClientGameData();
        data->SetUserID(ME);
        NewGraphics();
    }

    void TearDown() override
    {
        delete graphics;
        delete data;
    }

    // A new run of the client: what happens once a run starts again.
    void NewGraphics()
    {
        delete graphics;
        graphics = new GraphicsModule(data, true);
        graphics->InitGameplayDisplay();
    }

    // A new snapshot holding only my Cheetah, turned `qz` about z (qw = 1: unturned).
    Displayable* Fly(const Point& at, float qw = 1, float qz = 0, float speed = 0, float health = 1, float shield = 1)
    {
        ObjectRecord record = PlacedRecord(OBJECT_SPACESHIP, SHIP_CHEETAH, ME, ME, {at.x, at.y, at.z});
        record.rotation = {qw, 0, 0, qz};
        record.speed = speed, record.health = health, record.shield = shield;
        Displayable* ship = new Displayable(record);
        data->EraseAllData();
        data->PutMyShip(ship);
        return ship;
    }

    // Parked at the origin long enough for the camera to come to rest behind the ship; the shake's first
    // curve, made before any speed was known, is read out by then.
    void Settle()
    {
        data->SetFreeLook(false);
        Fly({0, 0, 0});
        for (int tick = 0; tick < 300; tick++)
            graphics->AdvanceFlight(1);
        ExpectAt(graphics->GetCamera(), {0, -380, 90}, 1e-3f, "camera at rest");
    }

    // One frame of the living view.
    void DrawFrame(float ticks)
    {
        graphics->AdvanceFlight(ticks);
        graphics->DrawCamera();
        graphics->DrawUI();
    }

    ClientGameData* data = nullptr;
    GraphicsModule* graphics = nullptr;
};

// Where the camera heads for behind a ship: its own (0, -380, 90), looking at its (0, 0, 70), its top up.
struct CameraTargets
{
    Point camera, look, up;
};

CameraTargets TargetsBehind(const Displayable* ship)
{
    CameraTargets targets = {{0, -380, 90}, {0, 0, 70}, {0, 0, 1}};
    ship->GetRelativeCoordinates(targets.camera.x, targets.camera.y, targets.camera.z);
    ship->GetRelativeCoordinates(targets.look.x, targets.look.y, targets.look.z);
    ship->GetRotatedCoordinates(targets.up.x, targets.up.y, targets.up.z);
    return targets;
}
} // namespace

TEST_F(FlightFrames, TheCameraTakesTheSameWayToTheShipAtAnyFrameRate)
{
    for (const FramePace& pace : FramePaces())
    {
        SCOPED_TRACE(pace.name);
        Settle();
        const Point camera = PointOf(graphics->GetCamera()), look = PointOf(graphics->GetLook()),
                    up = PointOf(graphics->GetUp());
        // The ship jumps away and turns a quarter to the left; the camera follows 40 % of the way a tick, the
        // view's centre 50 % and its top 10 %.
        const CameraTargets to = TargetsBehind(Fly({5000, -3000, 2000}, H, H));
        RunFrames(pace, 20, [&](float ticks, float elapsed) {
            graphics->AdvanceFlight(ticks);
            ExpectAt(graphics->GetCamera(), Smoothed(camera, to.camera, 0.4f, elapsed), 0.05f, "camera");
            ExpectAt(graphics->GetLook(), Smoothed(look, to.look, 0.5f, elapsed), 0.05f, "look");
            ExpectAt(graphics->GetUp(), Smoothed(up, to.up, 0.1f, elapsed), 1e-4f, "up");
        });
    }
}

TEST_F(FlightFrames, FreeLookRisesAndDropsBackInTheSameTimeAtAnyFrameRate)
{
    for (const FramePace& pace : FramePaces())
    {
        SCOPED_TRACE(pace.name);
        Settle();
        data->SetFreeLook(true);
        RunFrames(pace, 40, [&](float ticks, float elapsed) {
            graphics->AdvanceFlight(ticks);
            ASSERT_NEAR(graphics->GetLookDistance(), 15000 * (1 - std::pow(1 - 0.0125, elapsed)), 0.05)
                << "rising at " << elapsed;
        });
        const float risen = graphics->GetLookDistance();
        data->SetFreeLook(false);
        RunFrames(pace, 20, [&](float ticks, float elapsed) {
            graphics->AdvanceFlight(ticks);
            ASSERT_NEAR(graphics->GetLookDistance(), risen * std::pow(1 - 0.125, elapsed), 0.05)
                << "dropping at " << elapsed;
        });
    }
}

TEST_F(FlightFrames, AFrameAdvancesAtMostFiveTicksAndNeverBackwards)
{
    const struct
    {
        float ticks, counted;
    } cases[] = {{3, 3}, {5, 5}, {100, 5}, {INFINITY, 5}, {0, 0}, {-2, 0}, {std::nanf(""), 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ticks);
        Settle();
        const Point camera = PointOf(graphics->GetCamera());
        const CameraTargets to = TargetsBehind(Fly({5000, -3000, 2000}, H, H));
        graphics->AdvanceFlight(c.ticks);
        ExpectAt(graphics->GetCamera(), Smoothed(camera, to.camera, 0.4f, c.counted), 0.05f, "camera");
    }
}

namespace
{
// What the particles of one kind look like together.
struct KindSummary
{
    int count = 0;
    double life = 0, scale = 0, x = 0, y = 0, z = 0; // sums, then means
};

std::map<int, KindSummary> Summarize(const Particles& pool)
{
    std::map<int, KindSummary> kinds;
    for (int i = 0; i < PARTICLE_POOL_SIZE; i++)
    {
        const Particle& particle = pool.GetParticle(i);
        if (!particle.IsAlive())
            continue;
        KindSummary& kind = kinds[particle.GetType()];
        kind.count++;
        kind.life += particle.GetLife(), kind.scale += particle.GetScale();
        kind.x += particle.GetX(), kind.y += particle.GetY(), kind.z += particle.GetZ();
    }
    for (auto& entry : kinds)
    {
        KindSummary& kind = entry.second;
        for (double* sum : {&kind.life, &kind.scale, &kind.x, &kind.y, &kind.z})
            *sum /= kind.count;
    }
    return kinds;
}
} // namespace

TEST_F(FlightFrames, TheSameTimeLeavesTheSameExplosionParticlesAtAnyFrameRate)
{
    // A missile's end throws flame, flares and a trail (which smokes) every tick; the Thornback King's throws
    // flares, a nova, a trail, flame and smoke. After 30.5 ticks no particle is exactly at the end of its life,
    // so every pace must leave the same particles (each entry of the pool draws from its own random stream,
    // so they are the very same ones), up to rounding.
    std::map<int, KindSummary> first;
    for (const FramePace& pace : FramePaces())
    {
        SCOPED_TRACE(pace.name);
        NewGraphics();
        data->EraseAllData();
        ObjectRecord missile_end = PlacedRecord(OBJECT_EXPLOSION, EXPLOSION_HOMING_MISSILE, 0, 40000, {1000, 0, 0});
        missile_end.normal = {0, 0, 1};
        missile_end.radius = 100, missile_end.health = 1;
        data->PutObject(new Displayable(missile_end));
        ObjectRecord king_end = PlacedRecord(OBJECT_EXPLOSION, EXPLOSION_THORNBACK_KING, 0, 40001, {-1000, 500, 0});
        king_end.normal = {0, 0, 1};
        king_end.radius = 100, king_end.health = 0.9f;
        data->PutObject(new Displayable(king_end));

        RunFrames(pace, 30.5f, [&](float ticks, float) { graphics->AdvanceFlight(ticks); });
        const std::map<int, KindSummary> kinds = Summarize(graphics->GetParticles());
        // Flares live 13.3 ticks: those of each explosion's last 13 ticks (aged 0.5 to 12.5) are left.
        ASSERT_EQ(kinds.count(PARTICLE_FLARES), 1u);
        EXPECT_EQ(kinds.at(PARTICLE_FLARES).count, 2 * 13);
        if (first.empty())
        {
            first = kinds;
            continue;
        }
        ASSERT_EQ(kinds.size(), first.size());
        for (const auto& entry : first)
        {
            SCOPED_TRACE(::testing::Message() << "kind " << entry.first);
            const KindSummary& expected = entry.second;
            ASSERT_EQ(kinds.count(entry.first), 1u);
            const KindSummary& got = kinds.at(entry.first);
            EXPECT_EQ(got.count, expected.count);
            EXPECT_NEAR(got.life, expected.life, 1e-4);
            EXPECT_NEAR(got.scale, expected.scale, 1e-4 * expected.scale);
            EXPECT_NEAR(got.x, expected.x, 0.01);
            EXPECT_NEAR(got.y, expected.y, 0.01);
            EXPECT_NEAR(got.z, expected.z, 0.01);
        }
    }
    for (int kind : {PARTICLE_FLAME, PARTICLE_SMOKE, PARTICLE_TRAIL, PARTICLE_NOVA})
        EXPECT_GT(first[kind].count, 0) << "kind " << kind << " takes no part";
}

TEST_F(FlightFrames, EnginesShowOneFramesGlowWhereTheShipIsDrawnAtAnyFrameRate)
{
    for (const FramePace& pace : FramePaces())
    {
        SCOPED_TRACE(pace.name);
        // My Cheetah slides sideways, drawn somewhere new every frame.
        RunFrames(pace, 10, [&](float ticks, float elapsed) {
            const float x = 300 * elapsed;
            Fly({x, 0, 0}, 1, 0, 15000);
            graphics->AdvanceFlight(ticks);
            const Particles& pool = graphics->GetParticles();
            int glow = 0;
            for (int i = 0; i < PARTICLE_POOL_SIZE; i++)
            {
                const Particle& particle = pool.GetParticle(i);
                if (!particle.IsAlive())
                    continue;
                ASSERT_EQ(particle.GetType(), PARTICLE_AFTERBURNER);
                glow++;
                // Within the side nozzles' reach sideways (51 and a little spread).
                ASSERT_LT(std::fabs(particle.GetX() - x), 60) << elapsed;
            }
            ASSERT_EQ(glow, 350) << elapsed;
        });
    }
}

TEST_F(FlightFrames, TheDeathCurtainFallsTenLinesATickOnlyWhileItIsShown)
{
    for (const FramePace& pace : FramePaces())
    {
        SCOPED_TRACE(pace.name);
        NewGraphics(); // the curtain falls once a run
        // Flying and dying first: the curtain waits for the death message.
        RunFrames(pace, 10, [&](float ticks, float) { graphics->AdvanceFlight(ticks); });
        data->EraseAllData();
        ASSERT_EQ(graphics->GetCurtainLines(), -200);

        float full_at = 0, full_lines = 0;
        RunFrames(pace, 62, [&](float ticks, float elapsed) {
            graphics->AdvanceFlight(ticks);
            graphics->DrawDeathMessage();
            graphics->DrawDeathMessage(); // drawn again: it has fallen for this frame already
            const float lines = graphics->GetCurtainLines();
            if (full_at == 0)
            {
                ASSERT_NEAR(lines, -200 + 10 * elapsed, 0.01) << "at " << elapsed;
                if (lines >= 384)
                    full_at = elapsed, full_lines = lines;
            }
            else
                ASSERT_EQ(lines, full_lines) << "a full curtain stays";
        });
        // 584 lines to go, from 200 above the screen: 58.4 ticks, on the first frame after.
        EXPECT_GE(full_at, 58.4f - 1e-3f);
        EXPECT_LT(full_at, 58.4f + 3);
    }
}

TEST_F(FlightFrames, AHitFlashesTheNumbersAndFadesByTheSameTimeAtAnyFrameRate)
{
    for (const FramePace& pace : FramePaces())
    {
        SCOPED_TRACE(pace.name);
        NewGraphics();
        Fly({0, 0, 0});
        DrawFrame(1);
        ASSERT_EQ(graphics->GetHealthAmount().GetGreen(), 1);
        // 1 % of health and half a percent of shield lost: the numbers turn half red and three quarters blue,
        // fading by 1.1 a tick.
        Fly({0, 0, 0}, 1, 0, 0, 0.99f, 0.995f);
        float hit_at = -1;
        RunFrames(pace, 30, [&](float ticks, float elapsed) {
            DrawFrame(ticks);
            if (hit_at < 0)
                hit_at = elapsed;
            const double fade = std::pow(1.1, elapsed - hit_at);
            ASSERT_NEAR(graphics->GetHealthAmount().GetGreen(), 1 - 0.5 / fade, 1e-4) << elapsed;
            ASSERT_NEAR(graphics->GetShieldAmount().GetRed(), 1 - 0.25 / fade, 1e-4) << elapsed;
        });
    }
}

TEST_F(FlightFrames, AWarningShowsForItsTicksAndFadesOverTheSecondHalfAtAnyFrameRate)
{
    for (const FramePace& pace : FramePaces())
    {
        SCOPED_TRACE(pace.name);
        Fly({0, 0, 0});
        DrawFrame(1); // shields up: the warning may come again
        Fly({0, 0, 0}, 1, 0, 0, 1, 0.2f);
        float set_at = -1, last_shown_at = 0;
        RunFrames(pace, 70, [&](float ticks, float elapsed) {
            DrawFrame(ticks);
            const Warning& warning = graphics->GetWarning();
            if (set_at < 0)
            {
                ASSERT_STREQ(warning.GetShownText(), "Warning: Shields low");
                set_at = elapsed;
            }
            const float left = std::max(60 - (elapsed - set_at), 0.0f);
            ASSERT_NEAR(warning.GetTime(), left, 1e-3) << elapsed;
            if (left > 0)
            {
                ASSERT_NEAR(warning.GetAlpha(), std::min(left / 30, 1.0f), 1e-4) << elapsed;
                last_shown_at = elapsed - set_at;
            }
        });
        EXPECT_LT(last_shown_at, 60);
        EXPECT_GT(last_shown_at, 60 - 3.01f);
    }
}

TEST_F(FlightFrames, AMarkedObjectGainsImportanceByTheTickAtAnyFrameRate)
{
    unsigned int id = 40000;
    for (const FramePace& pace : FramePaces())
    {
        SCOPED_TRACE(pace.name);
        Settle();
        // The headquarters ahead, new to the markers: it scores 2000 / distance x 20 a tick and loses 1.
        ObjectRecord record = PlacedRecord(OBJECT_STILL, STILL_QUASAR_HQ, 0, ++id, {0, 10000, 0});
        record.health = 1;
        Displayable* headquarters = new Displayable(record);
        data->PutObject(headquarters);
        float first_at = -1, per_tick = 0;
        RunFrames(pace, 30, [&](float ticks, float elapsed) {
            DrawFrame(ticks);
            const GraphicsModule::MarkerSlot* slot = nullptr;
            for (int i = 0; i < GraphicsModule::MARKER_SLOTS; i++)
                if (graphics->GetMarker(i).exists && graphics->GetMarker(i).id == id)
                    slot = &graphics->GetMarker(i);
            ASSERT_NE(slot, nullptr);
            if (first_at < 0)
            {
                first_at = elapsed;
                per_tick = 2000 / headquarters->GetDistance() * 20;
                ASSERT_GT(per_tick, 1);
            }
            const float expected = per_tick + (per_tick - 1) * (elapsed - first_at);
            ASSERT_NEAR(slot->importance, expected, 1e-4 * expected) << elapsed;
            graphics->DrawUI(); // drawn again: the frame has counted already
            ASSERT_NEAR(slot->importance, expected, 1e-4 * expected) << elapsed;
        });
    }
}

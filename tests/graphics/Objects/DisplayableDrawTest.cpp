// How one object of the world draws itself: level of detail, the far pictures of the bases, sprites, the
// selection box and its lock-on pulse, and the frame conversions the camera and the target markers use.
#include "Objects/DisplayableDraw.h"

#include "DrawCapture.h"
#include "Objects/ObjectCodes.h"

#include "FatalOnStderr.h"
#include "PlacedRecords.h"
#include <GL/gl.h>
#include <GL/glu.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using Vector = std::array<float, 3>;

// The viewer's own id, passed to SetViewer; the selection box cases show that an NPC owned by 7
// counts as the viewer's own (green box), while one owned by 8 or by 0 does not (red box).
constexpr unsigned int MY_USER_ID = 7;

// One object of the given kind at (x, y, z), unrotated, as a snapshot shows it.
ObjectRecord Made(char type, char sub_type, float x, float y, float z, unsigned int owner = 0)
{
    // PlacedRecord supplies the type, sub type, owner and position. The switch then fills what
    // each kind needs to be drawn: ships a pilot, health and shield; stills and NPCs health;
    // explosions a normal, radius 100 and health. Weapons need nothing more.
    ObjectRecord record = PlacedRecord(type, sub_type, owner, 1, {x, y, z});
    switch (type)
    {
    case OBJECT_SPACESHIP: record.pilot = "pilot", record.health = 1, record.shield = 1; break;
    case OBJECT_WEAPON: break;
    case OBJECT_STILL:
    case OBJECT_NPC: record.health = 1; break;
    case OBJECT_EXPLOSION: record.normal = {0, 0, 1}, record.radius = 100, record.health = 1; break;
    // A kind the test does not know fails the test but still returns the placed record, so the
    // caller goes on.
    default: ADD_FAILURE() << "no such kind " << int(type);
    }
    return record;
}

// Screen space with a deep depth range; objects are put at the middle of the screen.
constexpr float MID_X = 512, MID_Y = 384, DEPTH = 1000;

// A point of a drawing moved to the middle of ScreenSpace(DEPTH), back from its feedback vertex.
Vector FromTheMiddle(const FedVertex& v)
{
    // Undoes the depth mapping of the deep screen space: depth 0.5 gives z 0, depth 0 gives +1000
    // and depth 1 gives -1000, so depth 0.45 gives z = 1000 × 0.1 = 100. The arithmetic is done in
    // double before narrowing.
    return {v.x - MID_X, v.y - MID_Y, float(DEPTH * (1 - 2 * double(v.depth)))};
}

// Compares each axis on its own, so a failure names the component that is off.
void ExpectNear(const Vector& actual, const Vector& expected, float tolerance, const std::string& what)
{
    for (int i = 0; i < 3; i++)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << ", component " << i;
}

// ---- Distances and frames: plain arithmetic ----

TEST(DisplayableDistance, FarObjectsTurnLowDetailAndBeyond40000AreNotDrawn)
{
    const Vector camera = {1000, -2000, 500};
    // Only the length of the offset decides. Up to 20000 inclusive is full detail (1), above that
    // up to 40000 inclusive is low detail (2), beyond that is 0. For example, (15000, 20000, 0)
    // has length 25000 and gives 2, and (27000, -36000, 0) has length 45000 and gives 0. The sign
    // of an offset makes no difference.
    const struct
    {
        Vector offset;
        int expected;
    } cases[] = {
        {{0, 0, 0}, 1},      {{0, 0, 15000}, 1},     {{0, 0, 20000}, 1},      {{0, 0, 20001}, 2},  {{0, 0, 40000}, 2},
        {{0, 0, -40001}, 0}, {{15000, 20000, 0}, 2}, {{27000, -36000, 0}, 0}, {{0, -25000, 0}, 2}, {{45000, 0, 0}, 0},
    };
    // The camera is set once, away from the origin, and each object is placed relative to it, so a
    // wrong origin would show.
    SetViewer(camera[0], camera[1], camera[2], MY_USER_ID);
    for (const auto& c : cases)
    {
        Displayable object(
            Made(OBJECT_NPC, NPC_DRONE, camera[0] + c.offset[0], camera[1] + c.offset[1], camera[2] + c.offset[2]));
        EXPECT_EQ(DetailLevel(object), c.expected)
            << "offset " << c.offset[0] << " " << c.offset[1] << " " << c.offset[2];
    }
}

// A unit quaternion (w, x, y, z), one direction, and the direction that rotation must turn it
// into.
struct Turn
{
    const char* name;
    float w, x, y, z;
    Vector direction, expected;
};

// H = sqrt(0.5) is both cos 45° and sin 45°, so (H, 0, 0, H) turns by 90° about z. For 120° about
// (1, 1, 1) / sqrt(3), w = cos 60° = 0.5 and each axis part is sin 60° / sqrt(3) = 0.5.
const float H = std::sqrt(0.5f);
const Turn turns[] = {
    {"unrotated", 1, 0, 0, 0, {0, 1, 0}, {0, 1, 0}},
    {"90 degrees about z turns the nose (+y) to -x", H, 0, 0, H, {0, 1, 0}, {-1, 0, 0}},
    {"90 degrees about z turns +x to +y", H, 0, 0, H, {1, 0, 0}, {0, 1, 0}},
    {"90 degrees about x turns +y to +z", H, H, 0, 0, {0, 1, 0}, {0, 0, 1}},
    {"180 degrees about y turns +x to -x", 0, 0, 1, 0, {1, 0, 0}, {-1, 0, 0}},
    {"120 degrees about (1, 1, 1) turns +x to +y", 0.5f, 0.5f, 0.5f, 0.5f, {1, 0, 0}, {0, 1, 0}},
    {"120 degrees about (1, 1, 1) turns +y to +z", 0.5f, 0.5f, 0.5f, 0.5f, {0, 3, 0}, {0, 0, 3}},
};

// The last turn uses a direction of length 3, so it also checks that a rotation keeps the length
// rather than normalising.
TEST(DisplayableFrames, DirectionsAndPointsTurnIntoTheWorldFrame)
{
    const Vector position = {10, -20, 30};
    for (const Turn& turn : turns)
    {
        ObjectRecord drone = Made(OBJECT_NPC, NPC_DRONE, position[0], position[1], position[2]);
        drone.rotation = {turn.w, turn.x, turn.y, turn.z};
        const Displayable object(drone);
        Vector direction = turn.direction;
        // The conversion works in place through the three references: it rotates only, with no
        // position added.
        object.GetRotatedCoordinates(direction[0], direction[1], direction[2]);
        ExpectNear(direction, turn.expected, 1e-5f, turn.name);

        Vector point = turn.direction;
        // As a point, the rotated vector is then moved by the object's position. The looser
        // tolerance allows for adding values of size 30.
        object.GetRelativeCoordinates(point[0], point[1], point[2]);
        ExpectNear(point,
                   {position[0] + turn.expected[0], position[1] + turn.expected[1], position[2] + turn.expected[2]},
                   1e-4f, std::string(turn.name) + " (as a point)");

        Vector origin = {0, 0, 0};
        object.GetRelativeCoordinates(origin[0], origin[1], origin[2]);
        // Tolerance 0: the origin must come out exactly as the recorded position, with no rounding
        // from the rotation.
        ExpectNear(origin, position, 0, std::string(turn.name) + ": the object's own origin is its position");
    }
}

TEST(DisplayableFrames, PositionAndNormalAreTheRecordedOnes)
{
    // An explosion is used because its record carries a normal. The normal (0.6, 0, -0.8) is
    // already of unit length, and both values must come back exactly.
    ObjectRecord record = Made(OBJECT_EXPLOSION, EXPLOSION_THORNBACK_SHOT, 1, 2, 3);
    record.normal = {0.6f, 0, -0.8f};
    record.radius = 50;
    const Displayable object(record);
    Vector position, normal;
    object.GetPosition(position[0], position[1], position[2]);
    object.GetNormal(normal[0], normal[1], normal[2]);
    ExpectNear(position, {1, 2, 3}, 0, "position");
    ExpectNear(normal, {0.6f, 0, -0.8f}, 0, "normal");
}

// The drawing matrices turn a model the way the conversions turn its points.
TEST(DisplayableFrames, TheDrawingMatricesAgreeWithTheConversions)
{
    // A GL context must exist before any matrix call below.
    EnsureGlContext();
    const Vector position = {100, 200, -300};
    for (const Turn& turn : turns)
    {
        ObjectRecord drone = Made(OBJECT_NPC, NPC_DRONE, position[0], position[1], position[2]);
        drone.rotation = {turn.w, turn.x, turn.y, turn.z};
        const Displayable object(drone);
        glMatrixMode(GL_MODELVIEW);
        // Push and pop keep the model-view stack as it was for later tests. Translating before
        // rotating makes the matrix turn the model first and then move it, the same order
        // GetRelativeCoordinates uses.
        glPushMatrix();
        glLoadIdentity();
        TranslateToObject(object);
        RotateToObject(object);
        const std::vector<float> m = ModelView();
        glPopMatrix();

        const Vector& v = turn.direction;
        Vector drawn;
        // OpenGL matrices are column-major: row r of column c is m[4c + r], and m[12 + r] is the
        // translation.
        for (int row = 0; row < 3; row++)
            drawn[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row];
        Vector converted = v;
        object.GetRelativeCoordinates(converted[0], converted[1], converted[2]);
        // 1e-3 covers float rounding at positions of a few hundred units.
        ExpectNear(drawn, converted, 1e-3f, turn.name);
    }
}

// ---- Drawing ----

class DisplayDrawing : public ::testing::Test
{
protected:
    // Each drawing test starts with the viewer at the origin under its own id; tests that need
    // distance move it.
    void SetUp() override { SetViewer(0, 0, 0, MY_USER_ID); }

    // The polygons a model draws at the middle of the screen, unrotated.
    static size_t PolygonsOf(const Model* model)
    {
        // Moving to the middle of the screen puts the model where DrawObject draws objects placed
        // at (MID_X, MID_Y, 0), so the polygon counts compare like with like.
        glPushMatrix();
        glTranslatef(MID_X, MID_Y, 0);
        const size_t count = CaptureFeedback([&] { model->Render(); }).polygons.size();
        glPopMatrix();
        return count;
    }

    // Kept for the whole test, so the deep screen space that FromTheMiddle inverts stays in place
    // for every draw.
    const ScreenSpace screen{DEPTH};
    const NoGameModels models_on_loan;
};

TEST_F(DisplayDrawing, LevelOfDetailPicksTheModelByDistance)
{
    // DrawObject picks its model from these pointers, so a test loads only the models its cases
    // need.
    npc_drone = GameModel("Drone");
    npc_drone_low = GameModel("Drone_Low");
    meteor_large = GameModel("MeteorLarge");
    light_fighter = GameModel("LightFighter");
    // If both drone models had the same polygon count, the 10000 and 25000 cases could not tell
    // which was drawn.
    ASSERT_NE(PolygonsOf(npc_drone), PolygonsOf(npc_drone_low)) << "the two drone models must be told apart";

    const struct
    {
        char type, sub_type;
        float distance;
        const char* draws; // a model's name, "sprite", or nothing
    } cases[] = {
        {OBJECT_NPC, NPC_DRONE, 10000, "Drone"},
        {OBJECT_NPC, NPC_DRONE, 25000, "Drone_Low"},
        {OBJECT_NPC, NPC_DRONE, 45000, nullptr},
        {OBJECT_STILL, STILL_LARGE_METEOR, 25000, "MeteorLarge"},
        {OBJECT_STILL, STILL_LARGE_METEOR, 45000, nullptr},
        {OBJECT_SPACESHIP, SHIP_CHEETAH, 25000, "LightFighter"},
        {OBJECT_SPACESHIP, SHIP_CHEETAH, 45000, nullptr},
        {OBJECT_WEAPON, WEAPON_FLARE, 39000, "sprite"},
        {OBJECT_WEAPON, WEAPON_FLARE, 41000, nullptr},
    };
    // A meteor and a ship still draw their one model at 25000, where the drone switches to its low
    // model. A flare is a sprite of two polygons and is still drawn at 39000. Every kind draws
    // nothing beyond 40000.
    for (const auto& c : cases)
    {
        // The camera is behind the screen: distance decides, the picture shows what was chosen.
        SetViewer(MID_X, MID_Y, -c.distance, MY_USER_ID);
        // With the camera at z = -distance and the object at z = 0 on the same line, the object's
        // distance is exactly c.distance.
        Displayable object(Made(c.type, c.sub_type, MID_X, MID_Y, 0));
        const Feedback fed = CaptureFeedback([&] { DrawObject(object); });

        const std::string what = "kind " + std::to_string(c.sub_type) + " at " + std::to_string(int(c.distance));
        if (c.draws == nullptr)
            EXPECT_TRUE(fed.Empty()) << what;
        else if (std::string(c.draws) == "sprite")
            EXPECT_EQ(fed.polygons.size(), 2u) << what;
        else
            EXPECT_EQ(fed.polygons.size(), PolygonsOf(GameModel(c.draws))) << what << " draws " << c.draws;
    }
}

// Beyond 100000, the expected alpha falls by 0.1 per 10000: 110000 gives 0.65 and 120000 gives
// 0.55. It stays at 0.25 from 150000 on, so 153000 and 300000 also give 0.25. At 100000 and nearer
// there is no picture, and the base stays in place with alpha 1.
TEST_F(DisplayDrawing, BasesFarAwayAreAFadingPictureAt100000InTheirDirection)
{
    const Vector camera = {1000, 2000, -3000};
    // (3, 0, 4) / 5 steps: distances that are multiples of 5 land on whole units.
    const auto along = [&](float distance) {
        // For example, 150000 gives a step of 30000 and an offset of (90000, 0, 120000).
        const float step = distance / 5;
        return Vector{camera[0] + 3 * step, camera[1], camera[2] + 4 * step};
    };
    const struct
    {
        float distance;
        bool picture;
        float alpha;
    } cases[] = {
        {150000, true, 0.25f}, {120000, true, 0.55f}, {110000, true, 0.65f}, {153000, true, 0.25f},
        {300000, true, 0.25f}, {100000, false, 1},    {50000, false, 1},
    };
    SetViewer(camera[0], camera[1], camera[2], MY_USER_ID);
    for (const auto& c : cases)
    {
        const Vector at = along(c.distance);
        Displayable base(Made(OBJECT_STILL, STILL_QUASAR_HQ, at[0], at[1], at[2]));
        glLoadIdentity();
        // Transparent black is set first, so the colour checks below see only what TranslateToBase
        // itself sets, even when it returns false.
        glColor4f(0, 0, 0, 0);
        EXPECT_EQ(TranslateToBase(base), c.picture) << c.distance;

        const std::vector<float> m = ModelView();
        // The translation column holds the base pulled in to 100000 along its own direction for a
        // picture, or its true position otherwise. 0.05 allows for float rounding at magnitudes
        // near 100000.
        ExpectNear({m[12], m[13], m[14]}, along(c.picture ? 100000 : c.distance), 0.05f,
                   "place at " + std::to_string(int(c.distance)));
        float colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        ExpectNear({colour[0], colour[1], colour[2]}, {1, 1, 1}, 0, "white");
        EXPECT_NEAR(colour[3], c.alpha, 1e-5f) << c.distance;
    }
}

TEST_F(DisplayDrawing, TheHeadquartersIsAPictureFacingTheCameraFarAwayAndItsModelNearBy)
{
    hq = GameModel("Headquarters");
    const Vector camera = {1000, 2000, -3000};
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double fov = 60;
    // The far plane of 125000 lies beyond 100000, so a picture set at that distance is not
    // clipped.
    gluPerspective(fov, 1024.0 / 768.0, 10, 125000);
    glMatrixMode(GL_MODELVIEW);
    SetViewer(camera[0], camera[1], camera[2], MY_USER_ID);

    for (const float distance : {150000.0f, 50000.0f})
    {
        const Vector at = {camera[0] + 0.6f * distance, camera[1], camera[2] + 0.8f * distance};
        Displayable base(Made(OBJECT_STILL, STILL_QUASAR_HQ, at[0], at[1], at[2]));
        glLoadIdentity();
        // Looking straight at the base puts it in the middle of the screen.
        gluLookAt(camera[0], camera[1], camera[2], at[0], at[1], at[2], 0, 1, 0);
        const Feedback fed = CaptureFeedback([&] { DrawObject(base); });
        if (distance < 100000)
        {
            // The reference is the HQ model drawn at the base's own position under the same
            // camera. Near by, DrawObject must produce the same polygons.
            const size_t model = CaptureFeedback([&] {
                                     glPushMatrix();
                                     glTranslatef(at[0], at[1], at[2]);
                                     hq->Render();
                                     glPopMatrix();
                                 }).polygons.size();
            // More than two polygons keeps the model distinguishable from the two-polygon picture.
            EXPECT_GT(model, 2u);
            EXPECT_EQ(fed.polygons.size(), model) << "near by, the model";
            continue;
        }
        // One square of 10000 at 100000, straight ahead, a quarter opaque.
        ASSERT_EQ(fed.polygons.size(), 2u);
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
        for (const FedPolygon& polygon : fed.polygons)
            for (const FedVertex& v : polygon)
            {
                left = std::min(left, v.x), right = std::max(right, v.x);
                bottom = std::min(bottom, v.y), top = std::max(top, v.y);
                // 0.25 is the fade for a base at 150000.
                EXPECT_NEAR(v.a, 0.25f, 1e-5f);
            }
        // Half a side of 5000 at distance 100000 projects to 0.05 / tan 30° ≈ 0.0866 of half the
        // screen height. Multiplied by 384, that is about 33.3 pixels.
        const double half = 5000.0 / 100000 / std::tan(fov / 2 * M_PI / 180) * 384;
        EXPECT_NEAR((left + right) / 2, 512, 0.5);
        EXPECT_NEAR((bottom + top) / 2, 384, 0.5);
        EXPECT_NEAR(right - left, 2 * half, 1);
        EXPECT_NEAR(top - bottom, 2 * half, 1);
    }
}

TEST_F(DisplayDrawing, ShotsAreSquaresFacingTheCameraInTheirColours)
{
    const struct
    {
        char sub_type;
        float size;
        float r, g, b;
    } cases[] = {
        {WEAPON_FLARE, 140, 0.9f, 0.9f, 0.5f},     {WEAPON_THORNBACK_SHOT, 140, 0.3f, 1, 0.3f},
        {WEAPON_LIGHTBEAMS, 120, 1, 1, 1},         {WEAPON_BREEDER_SHOT, 120, 1, 0.2f, 0.2f},
        {WEAPON_KING_SHOT, 140, 0.9f, 0.9f, 0.9f}, {WEAPON_BREED_SHOT, 50, 0.6f, 0.6f, 1},
    };
    const Vector at = {30, -20, 10};
    for (const auto& c : cases)
    {
        // Names the sub type in any failure inside this loop.
        SCOPED_TRACE(int(c.sub_type));
        // A camera turned at an angle: the square still faces it.
        glLoadIdentity();
        glTranslatef(MID_X, MID_Y, 0);
        // The 40° turn about (1, 1, 0) would tilt any square fixed in the world. Vertices landing
        // exactly ±size from the centre in screen x and y show that the square faces the camera.
        glRotatef(40, 1, 1, 0);
        const std::vector<float> m = ModelView();
        // The shot's centre on screen is its position run through the same model-view matrix.
        const float centre_x = m[0] * at[0] + m[4] * at[1] + m[8] * at[2] + m[12];
        const float centre_y = m[1] * at[0] + m[5] * at[1] + m[9] * at[2] + m[13];
        Displayable shot(Made(OBJECT_WEAPON, c.sub_type, at[0], at[1], at[2]));
        // Lighting is switched off first, so the check at the end shows that DrawObject turns it
        // back on.
        glDisable(GL_LIGHTING);
        const Feedback fed = CaptureFeedback([&] { DrawObject(shot); });

        ASSERT_EQ(fed.polygons.size(), 2u);
        for (const FedPolygon& polygon : fed.polygons)
            for (const FedVertex& v : polygon)
            {
                EXPECT_NEAR(std::fabs(v.x - centre_x), c.size, 0.01f);
                EXPECT_NEAR(std::fabs(v.y - centre_y), c.size, 0.01f);
                EXPECT_NEAR(v.r, c.r, 1e-5f);
                EXPECT_NEAR(v.g, c.g, 1e-5f);
                EXPECT_NEAR(v.b, c.b, 1e-5f);
                EXPECT_EQ(v.a, 1);
            }
        // Added light leaves the scene drawing normally again.
        GLint destination = 0;
        // After drawing, blending must be back to one-minus-source-alpha, depth writes on and
        // lighting enabled, or every later draw of the scene would be affected.
        glGetIntegerv(GL_BLEND_DST, &destination);
        EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
        GLboolean depth_writes = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depth_writes);
        EXPECT_TRUE(depth_writes);
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    }
}

TEST_F(DisplayDrawing, SelectedObjectsShowABoxInTheirKindsColour)
{
    npc_drone = GameModel("Drone");
    light_fighter = GameModel("LightFighter");
    meteor_large = GameModel("MeteorLarge");
    money_model = GameModel("Credits");
    tritium = GameModel("tritium");
    npc_thornback = GameModel("Thornback");
    const struct
    {
        const char* what;
        char type, sub_type;
        unsigned int owner;
        Vector colour;
    } cases[] = {
        {"my own drone", OBJECT_NPC, NPC_DRONE, MY_USER_ID, {0, 1, 0}},
        {"another player's drone", OBJECT_NPC, NPC_DRONE, MY_USER_ID + 1, {1, 0, 0}},
        {"a drone of the world", OBJECT_NPC, NPC_DRONE, 0, {1, 0, 0}},
        {"a thornback", OBJECT_NPC, NPC_THORNBACK, 0, {1, 0, 0}},
        {"a ship", OBJECT_SPACESHIP, SHIP_CHEETAH, MY_USER_ID, {1, 0, 0}},
        {"a meteor", OBJECT_STILL, STILL_LARGE_METEOR, 0, {0, 1, 0}},
        {"credits", OBJECT_STILL, STILL_CREDITS, 0, {1, 1, 0}},
        {"tritium", OBJECT_STILL, STILL_TRITIUM, 0, {1, 1, 1}},
    };
    for (const auto& c : cases)
    {
        Displayable object(Made(c.type, c.sub_type, MID_X, MID_Y, 0, c.owner));
        // An object that is not selected draws no lines at all.
        EXPECT_TRUE(CaptureFeedback([&] { DrawObject(object); }).lines.empty()) << c.what << " not selected";

        object.Select(true);
        const Feedback fed = CaptureFeedback([&] { DrawObject(object); });
        // 24 lines are 8 corners with 3 segments each. From these cases: another owner's or the
        // world's NPCs and every ship are red, even a ship owned by the viewer. The viewer's own
        // NPC and a meteor are green, credits yellow and tritium white.
        ASSERT_EQ(fed.lines.size(), 24u) << c.what;
        for (const FedLine& line : fed.lines)
        {
            ExpectNear({line.from.r, line.from.g, line.from.b}, c.colour, 1e-5f, c.what);
            ExpectNear({line.to.r, line.to.g, line.to.b}, c.colour, 1e-5f, c.what);
        }
    }
}

// The segments of one box without a pulse, as (corner, inner end).
std::vector<std::array<Vector, 2>> BoxSegments(float px, float nx, float py, float ny, float pz, float nz, float scale)
{
    // Each of the 8 corners gets three segments of 60 × scale along the axes. Each segment points
    // inward: from a positive bound it goes down, from a negative bound it goes up. With px = 100
    // and scale 1, the corner at x = 100 ends at x = 40. With scale 2, both the corner and the
    // length double: 200 to 80.
    std::vector<std::array<Vector, 2>> segments;
    for (const float x : {px, nx})
        for (const float y : {py, ny})
            for (const float z : {pz, nz})
            {
                const Vector corner = {x * scale, y * scale, z * scale};
                const float in = 60 * scale;
                const Vector ends[] = {{corner[0] + (x == px ? -in : in), corner[1], corner[2]},
                                       {corner[0], corner[1] + (y == py ? -in : in), corner[2]},
                                       {corner[0], corner[1], corner[2] + (z == pz ? -in : in)}};
                for (const Vector& end : ends)
                    segments.push_back({corner, end});
            }
    return segments;
}

// Every expected segment is drawn once, fading from alpha 0.6 at the corner to 0 at its inner end.
void ExpectSegments(const std::vector<FedLine>& lines, const std::vector<std::array<Vector, 2>>& expected,
                    const std::string& what)
{
    ASSERT_EQ(lines.size(), expected.size()) << what;
    // Each drawn line can match only one expected segment. Together with the equal sizes, this
    // makes the match one to one, so a segment drawn twice in place of another fails.
    std::vector<bool> used(lines.size(), false);
    for (const auto& segment : expected)
    {
        bool found = false;
        for (size_t i = 0; i < lines.size() && !found; i++)
        {
            // The lines are drawn after a move to the middle of the screen, so they are brought
            // back to box coordinates before comparing.
            const Vector from = FromTheMiddle(lines[i].from), to = FromTheMiddle(lines[i].to);
            bool same = !used[i];
            for (int k = 0; k < 3; k++)
                same = same && std::fabs(from[k] - segment[0][k]) < 0.01f && std::fabs(to[k] - segment[1][k]) < 0.01f;
            if (same)
            {
                used[i] = found = true;
                EXPECT_NEAR(lines[i].from.a, 0.6f, 1e-5f) << what;
                EXPECT_EQ(lines[i].to.a, 0) << what;
            }
        }
        EXPECT_TRUE(found) << what << ": no segment from " << segment[0][0] << " " << segment[0][1] << " "
                           << segment[0][2] << " to " << segment[1][0] << " " << segment[1][1] << " " << segment[1][2];
    }
}

TEST_F(DisplayDrawing, TheBoxIsThreeFadingSegmentsOf60AtEachCornerAndTheLockPulseRepeatsItScaled)
{
    // A lopsided box, so that a swapped bound shows.
    const float px = 100, nx = -50, py = 80, ny = -40, pz = 70, nz = -30;
    const struct
    {
        unsigned int locked;
        float pulse; // 0: no second box
    } cases[] = {{0, 0}, {1, 0}, {29, 0}, {30, 2.0f}, {35, 1.5f}, {39, 1.1f}, {40, 2.0f}, {1234, 1.6f}};
    for (const auto& c : cases)
    {
        glLoadIdentity();
        glTranslatef(MID_X, MID_Y, 0);
        const std::vector<float> before = ModelView();
        const Feedback fed =
            CaptureFeedback([&] { DrawSelectionBox(c.locked, px, nx, py, ny, pz, nz, 0.2f, 0.4f, 0.8f); });

        std::vector<std::array<Vector, 2>> expected = BoxSegments(px, nx, py, ny, pz, nz, 1);
        if (c.pulse != 0)
        {
            const auto pulse = BoxSegments(px, nx, py, ny, pz, nz, c.pulse);
            expected.insert(expected.end(), pulse.begin(), pulse.end());
        }
        ExpectSegments(fed.lines, expected, "locked " + std::to_string(c.locked));
        for (const FedLine& line : fed.lines)
            ExpectNear({line.from.r, line.from.g, line.from.b}, {0.2f, 0.4f, 0.8f}, 1e-5f, "colour");

        // The model-view matrix must be unchanged after the draw, so the pulse's scaling stays
        // inside its own push and pop. The line width must also be back to 1.
        EXPECT_EQ(ModelView(), before) << "the pulse scales only itself";
        float width = 0;
        glGetFloatv(GL_LINE_WIDTH, &width);
        EXPECT_EQ(width, 1);
    }
}

// Runs of lit pixels up the given column of the 64 x 64 test window, bottom to top.
std::vector<int> LitRunsUp(int column)
{
    // Only the red channel is tested, against half of 255.
    std::vector<unsigned char> pixels(64 * 64 * 4);
    glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<int> runs;
    int run = 0;
    for (int y = 0; y < 64; y++)
    {
        const bool lit = pixels[(y * 64 + column) * 4] > 128;
        if (lit)
            run++;
        // A run still lit at the top row is closed there as well, so it is not lost.
        if ((!lit || y == 63) && run > 0)
        {
            runs.push_back(run);
            run = 0;
        }
    }
    return runs;
}

TEST_F(DisplayDrawing, TheLockPulseDrawsWithDoubleWidthLines)
{
    // 64 x 64 pixels over -200..200: the box's top edge (y = 103) crosses column 18 once, the pulse's at 1.5
    // (y = 154.5) once more, above it.
    glViewport(0, 0, 64, 64);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-200, 200, -200, 200, -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    // With 400 units over 64 pixels, a pixel is 6.25 units wide. Column 18 is centred near x =
    // -84.4, which lies inside the box's top segment from -103 to -43 and the pulse's from -154.5
    // to -64.5.
    const int column = 18;
    const struct
    {
        unsigned int locked;
        std::vector<int> runs_above_middle;
    } cases[] = {{29, {1}}, {35, {1, 2}}};
    for (const auto& c : cases)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawSelectionBox(c.locked, 103, -103, 103, -103, 0, 0, 1, 0, 0);
        glFinish();
        std::vector<int> runs = LitRunsUp(column);
        // The lower half mirrors the upper one.
        ASSERT_EQ(runs.size() % 2, 0u) << "locked " << c.locked;
        // The box spans -103 to 103 about y = 0, so only the upper half of the runs is kept.
        runs.erase(runs.begin(), runs.begin() + runs.size() / 2);
        EXPECT_EQ(runs, c.runs_above_middle) << "locked " << c.locked;
    }
}

TEST_F(DisplayDrawing, WithoutLoadedModelsNothingIsDrawn)
{
    const struct
    {
        char type, sub_type;
    } cases[] = {
        {OBJECT_SPACESHIP, SHIP_CHEETAH},
        {OBJECT_SPACESHIP, SHIP_BLACKBIRD},
        {OBJECT_SPACESHIP, SHIP_MAMMOTH},
        {OBJECT_WEAPON, WEAPON_HOMING_MISSILE},
        {OBJECT_WEAPON, WEAPON_ANTARES_DRONE},
        {OBJECT_STILL, STILL_LARGE_METEOR},
        {OBJECT_STILL, STILL_SMALL_METEOR},
        {OBJECT_STILL, STILL_QUASAR_HQ},
        {OBJECT_STILL, STILL_SYLAN_MOTHER},
        {OBJECT_STILL, STILL_CREDITS},
        {OBJECT_STILL, STILL_HEALTH},
        {OBJECT_STILL, STILL_SHIELD},
        {OBJECT_STILL, STILL_TRITIUM},
        {OBJECT_STILL, STILL_LAIR},
        {OBJECT_NPC, NPC_THORNBACK},
        {OBJECT_NPC, NPC_DRONE},
        {OBJECT_NPC, NPC_BREEDER},
        {OBJECT_NPC, NPC_BREED},
        {OBJECT_NPC, NPC_THORNBACK_KING},
        {OBJECT_SPACESHIP, 14},
        {OBJECT_STILL, 60},
        {OBJECT_NPC, 96},
    };
    // Each kind is tried near by and at low-detail distance, selected and locked. Without loaded
    // models nothing at all may be drawn, not even the box, and neither may the three unnamed sub
    // type numbers.
    for (const float distance : {1000.0f, 30000.0f})
        for (const auto& c : cases)
        {
            SetViewer(MID_X, MID_Y, -distance, MY_USER_ID);
            Displayable object(Made(c.type, c.sub_type, MID_X, MID_Y, 0, MY_USER_ID));
            object.Select(true);
            object.Locked(35);
            EXPECT_TRUE(CaptureFeedback([&] { DrawObject(object); }).Empty())
                << "kind " << int(c.sub_type) << " at " << distance;
        }
}

TEST_F(DisplayDrawing, AnObjectOfNoKnownTypeIsReportedAndSkippedAnExplosionIsLeftToTheParticles)
{
    // A default record with only an id set has no known type: DrawObject prints the message on
    // standard output and draws nothing.
    ObjectRecord no_kind;
    no_kind.id = 1;
    Displayable unknown(no_kind);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(CaptureFeedback([&] { DrawObject(unknown); }).Empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unknown object type in displayable::display\n");

    // An explosion draws nothing here and prints nothing.
    ObjectRecord burning = Made(OBJECT_EXPLOSION, EXPLOSION_FIRST, MID_X, MID_Y, 0);
    burning.id = 2;
    Displayable explosion(burning);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(CaptureFeedback([&] { DrawObject(explosion); }).Empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(DisplayableDeathTest, AWeaponOfNoKnownSubTypeEndsTheClient)
{
    // The threadsafe style reruns the test binary for each EXPECT_EXIT, so the setup inside the
    // block runs again in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char sub_type : {char(0), char(30), char(39)})
    {
        SCOPED_TRACE(int(sub_type));
        // The child must exit with code 1 and print the message on standard error for sub types 0,
        // 30 and 39.
        EXPECT_EXIT(
            {
                ReportFatalOnStderr();
                SetViewer(0, 0, 0, MY_USER_ID);
                Displayable shot(Made(OBJECT_WEAPON, sub_type, 100, 0, 0));
                DrawObject(shot);
            },
            ::testing::ExitedWithCode(1), "Unknown weapon sub type in displayable::display");
    }
}
} // namespace

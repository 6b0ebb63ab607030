// The star field: scattered around the ship, fading in with distance, thrown ahead when left behind or
// flown into, and drifting past the main menu.
#include "Graphics/Stars.h"

#include "GameData/ClientGameData.h"
#include "Objects/Displayable.h"
#include "Objects/ObjectCodes.h"

#include "../../graphics/Objects/DrawCapture.h"
#include "GlContext.h"
#include "PlacedRecords.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
// H is sqrt(0.5), about 0.7071, so a rotation of {H, 0, 0, H} turns the ship a quarter turn about
// z, taking its +y heading to -x; with qz = -H the heading goes to +x instead.
const float H = std::sqrt(0.5f); // a quarter turn's quaternion parts

struct Place
{
    float x, y, z;
};

Place PlaceOf(const Star& star)
{
    return {star.GetX(), star.GetY(), star.GetZ()};
}

// Takes each star's position in index order, so entry i of a snapshot lines up with GetStar(i)
// after a later update.
std::vector<Place> PlacesOf(const Stars& stars)
{
    std::vector<Place> places;
    for (int i = 0; i < STAR_COUNT; i++)
        places.push_back(PlaceOf(stars.GetStar(i)));
    return places;
}

// The differences are taken in double before squaring, and the result is what sorts stars into the
// 5000 to 15000 band.
float Distance(const Place& a, const Place& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return float(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// Within the 20000-unit cube around `centre`.
bool InCubeAround(const Place& place, const Place& centre)
{
    // The cube is half-open: the lower bounds are inclusive and the upper bounds exclusive on
    // every axis.
    return place.x >= centre.x - 10000 && place.x < centre.x + 10000 && place.y >= centre.y - 10000 &&
           place.y < centre.y + 10000 && place.z >= centre.z - 10000 && place.z < centre.z + 10000;
}

class StarField : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The GL context comes first. The stars are then initialized while the data holds no ship,
        // so each test starts from the scatter around the origin.
        EnsureGlContext();
        data = std::make_unique<ClientGameData>();
        stars = std::make_unique<Stars>();
        stars->Initialize(data.get());
    }

    // My ship at `at`, turned `qz` about z (qw = 1: unturned).
    void Fly(const Place& at, float qw = 1, float qz = 0)
    {
        ObjectRecord ship = PlacedRecord(OBJECT_SPACESHIP, SHIP_CHEETAH, 0, 1, {at.x, at.y, at.z});
        ship.rotation = {qw, 0, 0, qz};
        ship.health = 1, ship.shield = 1;
        // Erasing all data before PutMyShip leaves the newest ship as the only one, so each Fly
        // call replaces the previous ship.
        data->EraseAllData();
        data->PutMyShip(new Displayable(ship));
    }

    std::unique_ptr<ClientGameData> data;
    std::unique_ptr<Stars> stars;
};

TEST_F(StarField, StartsScatteredAroundTheOrigin)
{
    float least = 0, most = 0;
    for (const Place& place : PlacesOf(*stars))
    {
        EXPECT_TRUE(InCubeAround(place, {0, 0, 0}));
        // Whole even steps: 2 x (a draw mod 10000) - 10000.
        EXPECT_EQ(std::fmod(place.x, 2.0f), 0);
        least = std::min({least, place.x, place.y, place.z});
        most = std::max({most, place.x, place.y, place.z});
    }
    EXPECT_LT(least, -9000);
    EXPECT_GT(most, 9000);
    // Two stars with different x show that the scatter is not one repeated point.
    EXPECT_NE(stars->GetStar(0).GetX(), stars->GetStar(1).GetX());
}

TEST_F(StarField, StarsLeftBehindJumpAheadOfTheShipAndStartInvisible)
{
    const struct
    {
        const char* name;
        Place ship;
        float qw, qz;
        // The ahead point is 15000 along the heading. Unturned, that is +y. Turned to -x from 1e6,
        // it is 1e6 - 15000.
        Place ahead; // the ship's own (0, 15000, 0)
    } cases[] = {
        {"heading +y", {1e6f, 0, 0}, 1, 0, {1e6f, 15000, 0}},
        {"turned to -x", {1e6f, 0, 0}, H, H, {1e6f - 15000, 0, 0}},
        {"turned to +x", {0, -1e6f, 500}, H, -H, {15000, -1e6f, 500}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Reinitializing puts every star near the origin, about 1e6 from the ship, so all of them
        // must jump.
        stars->Initialize(data.get()); // around the origin, far from the ship
        Fly(c.ship, c.qw, c.qz);
        stars->UpdateStars();
        for (int i = 0; i < STAR_COUNT; i++)
        {
            EXPECT_TRUE(InCubeAround(PlaceOf(stars->GetStar(i)), c.ahead)) << i;
            EXPECT_EQ(stars->GetStar(i).GetAlpha(), 0) << i;
        }
    }
}

TEST_F(StarField, StarsFadeInBetween5000And15000FromTheShip)
{
    const Place ship = {300, -400, 500};
    Fly(ship);
    // After this update every star sits in the cube around ship + (0, 15000, 0), which is (300,
    // 14600, 500). The next update keeps only the stars 5000 to 15000 away. For example, a star at
    // 12500 gets alpha (12500 - 5000) / 10000 = 0.75.
    stars->UpdateStars(); // everything ahead now, invisible
    const std::vector<Place> before = PlacesOf(*stars);
    stars->UpdateStars();
    int stayed = 0;
    for (int i = 0; i < STAR_COUNT; i++)
    {
        SCOPED_TRACE(i);
        const Star& star = stars->GetStar(i);
        const float distance = Distance(before[i], ship);
        if (distance >= 5000 && distance <= 15000)
        {
            stayed++;
            EXPECT_EQ(star.GetX(), before[i].x);
            EXPECT_EQ(star.GetY(), before[i].y);
            EXPECT_EQ(star.GetZ(), before[i].z);
            EXPECT_NEAR(star.GetAlpha(), (distance - 5000) / 10000, 1e-5f);
        }
        else
        {
            EXPECT_TRUE(InCubeAround(PlaceOf(star), {300, 14600, 500}));
            EXPECT_EQ(star.GetAlpha(), 0);
        }
    }
    // Both bounds make sure each branch, kept and jumped, ran for some stars.
    EXPECT_GT(stayed, 10);
    EXPECT_LT(stayed, STAR_COUNT);
}

TEST_F(StarField, AStarTheShipFliesIntoJumpsAheadAndOnlyInFlight)
{
    const std::vector<Place> before = PlacesOf(*stars);
    // With no ship in the data, UpdateStars leaves every position alone. Only x is compared here.
    stars->UpdateStars(); // no ship yet: nothing moves
    for (int i = 0; i < STAR_COUNT; i++)
        EXPECT_EQ(stars->GetStar(i).GetX(), before[i].x);

    // Right next to star 7, heading -x.
    const Place near = {before[7].x + 4000, before[7].y, before[7].z};
    // Star 7 is 4000 away, which is under the 5000 near edge, so it jumps. The ship heads -x, so
    // the new cube is centred 15000 along -x.
    Fly(near, H, H);
    stars->UpdateStars();
    EXPECT_TRUE(InCubeAround(PlaceOf(stars->GetStar(7)), {near.x - 15000, near.y, near.z}));
    EXPECT_EQ(stars->GetStar(7).GetAlpha(), 0);
}

TEST_F(StarField, StarsDriftDownPastTheMainMenu)
{
    for (int frame = 0; frame < 3; frame++)
    {
        const std::vector<Place> before = PlacesOf(*stars);
        stars->UpdateForMainMenu();
        int fell = 0, renewed = 0;
        for (int i = 0; i < STAR_COUNT; i++)
        {
            SCOPED_TRACE(i);
            const Star& star = stars->GetStar(i);
            // Each menu frame lowers y by 10. A star whose lowered y would be below 0 is renewed
            // in the cube around (0, 15000, 0) instead. Alpha is y / 30000 for every star, so y =
            // 15000 gives 0.5.
            if (before[i].y - 10 >= 0)
            {
                fell++;
                EXPECT_EQ(star.GetX(), before[i].x);
                EXPECT_EQ(star.GetY(), before[i].y - 10);
                EXPECT_EQ(star.GetZ(), before[i].z);
            }
            else
            {
                renewed++;
                EXPECT_TRUE(InCubeAround(PlaceOf(star), {0, 15000, 0}));
            }
            EXPECT_FLOAT_EQ(star.GetAlpha(), star.GetY() / 2 / 15000);
        }
        // The first frame renews the half below the viewer; after that hardly any.
        if (frame == 0)
        {
            EXPECT_GT(renewed, 20);
            EXPECT_GT(fell, 20);
        }
    }
}

TEST_F(StarField, EachStarIsAWhiteSquareOf100FacingTheCameraAtItsBrightness)
{
    Fly({0, 0, 0});
    stars->UpdateStars();
    stars->UpdateStars(); // some stars visible, some not

    // A tilted camera, the field squeezed to fit the screen; sprites keep their size. The graphics module turns
    // the lighting off around the stars.
    GLfloat view[16];
    // Lighting is off, so the captured colours come back white with the star's alpha. The rotation
    // and the scale of 0.05 change the matrix that CaptureOnALargeScreen returns in view, and the
    // test uses that matrix to find each star's screen centre.
    const auto tilt_and_squeeze = [] {
        glDisable(GL_LIGHTING);
        glRotatef(30, 0, 1, 1);
        glScalef(0.05f, 0.05f, 0.05f);
    };
    const Feedback drawn = CaptureOnALargeScreen(
        tilt_and_squeeze, [&] { stars->DisplayStars(); }, view);

    // Polygons 2i and 2i + 1 are the two halves of star i's quad, so the stars are drawn in index
    // order.
    ASSERT_EQ(drawn.polygons.size(), 2u * STAR_COUNT); // a quad comes back as two triangles
    for (int i = 0; i < STAR_COUNT; i++)
    {
        SCOPED_TRACE(i);
        const Star& star = stars->GetStar(i);
        float least[2] = {1e9f, 1e9f}, most[2] = {-1e9f, -1e9f};
        for (const FedPolygon& half : {drawn.polygons[2 * i], drawn.polygons[2 * i + 1]})
            for (const FedVertex& corner : half)
            {
                least[0] = std::min(least[0], corner.x), most[0] = std::max(most[0], corner.x);
                least[1] = std::min(least[1], corner.y), most[1] = std::max(most[1], corner.y);
                EXPECT_EQ(corner.r, 1);
                EXPECT_EQ(corner.g, 1);
                EXPECT_EQ(corner.b, 1);
                EXPECT_NEAR(corner.a, star.GetAlpha(), 0.01f);
            }
        // The matrix is read column-major, as OpenGL stores it, applied to (x, y, z, 1), keeping x
        // and y. The quad must be 100 wide on each axis around this point even with the 0.05
        // scale, so its size is set after the transform.
        const float centre[2] = {view[0] * star.GetX() + view[4] * star.GetY() + view[8] * star.GetZ() + view[12],
                                 view[1] * star.GetX() + view[5] * star.GetY() + view[9] * star.GetZ() + view[13]};
        for (int axis = 0; axis < 2; axis++)
        {
            EXPECT_NEAR(most[axis] - least[axis], 100, 0.05f);
            EXPECT_NEAR((most[axis] + least[axis]) / 2, centre[axis], 0.05f);
        }
    }
}
} // namespace

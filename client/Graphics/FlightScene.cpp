// The world in flight: the chase camera, the sky box and the sun, the objects.
#include "Graphics/GraphicsModule.h"

#include "Flight/ShipHandling.h"
#include "GameData/ClientGameData.h"
#include "Graphics/ScreenSize.h"
#include "Library/Billboard.h"
#include "Library/GameTextures.h"
#include "Objects/DisplayableDraw.h"
#include "Objects/ObjectCodes.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float SKY_BOX_HALF_SIZE = 25000;
// Where the sun stands, seen from the camera (the sky box turns with nothing, so neither does the sun).
constexpr float SUN_OFFSET[3] = {22500, 3875, -2125};
constexpr float SUN_HALF_SIZE = 5000;

// Moves `value` the given part of the way towards `target`.
void Approach(float* value, const float* target, float part)
{
    for (int i = 0; i < 3; i++)
        value[i] += (target[i] - value[i]) * part;
}

// The part of the way covered in `ticks` when `part_per_tick` of what is left is covered each tick. In double,
// so that one tick gives `part_per_tick` exactly.
float PartOver(float part_per_tick, float ticks)
{
    return float(1.0 - std::pow(1.0 - double(part_per_tick), double(ticks)));
}

struct SkyFace
{
    unsigned int* texture;
    float corners[4][3];
};

// A face of the sky box: corners in units of its half size, texture corners (0,0) (0,1) (1,1) (1,0).
void DrawSkyFace(const SkyFace& face, const float* centre)
{
    static const float texture_corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    glBindTexture(GL_TEXTURE_2D, *face.texture);
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; i++)
    {
        glTexCoord2fv(texture_corners[i]);
        glVertex3f(centre[0] + face.corners[i][0] * SKY_BOX_HALF_SIZE,
                   centre[1] + face.corners[i][1] * SKY_BOX_HALF_SIZE,
                   centre[2] + face.corners[i][2] * SKY_BOX_HALF_SIZE);
    }
    glEnd();
}
} // namespace

void GraphicsModule::AdvanceFlight(float ticks)
{
    // A stall (or a clock that went backwards) must not throw the camera and the effects about.
    ticks = ticks > 0 ? std::min(ticks, MAX_FRAME_TICKS) : 0;
    FollowMyShip(ticks);
    stars.UpdateStars();
    AdvanceEffects(ticks);
}

void GraphicsModule::AdvanceEffects(float ticks)
{
    particles.Advance(ticks);
    AdvanceHeadUpDisplay(ticks);
}

void GraphicsModule::FollowMyShip(float ticks)
{
    const Displayable* ship = game_data->MyShip();
    if (ship == nullptr)
        return;
    const float top_speed = ShipHandling::GetShipMaximumSpeed(ship->GetSubType());
    const float speed_ratio = top_speed > 0 ? ship->GetSpeed() / top_speed : 0.0f;

    // The faster the ship, the harder and quicker the camera shakes: at least a sample of the curves a tick.
    ShakeNoise* noises[] = {&cam_noise_x, &cam_noise_y, &cam_noise_z, &look_noise_x, &look_noise_y, &look_noise_z};
    const float samples_per_tick = std::max(1.0f, std::floor(14.0f * speed_ratio));
    for (ShakeNoise* noise : noises)
    {
        noise->ChangeMax(6.0f * speed_ratio);
        noise->Advance(samples_per_tick * ticks);
    }
    float camera_target[3] = {cam_noise_x.GetValue(), -380.0f + cam_noise_y.GetValue(), 90.0f + cam_noise_z.GetValue()};
    float look_target[3] = {look_noise_x.GetValue(), look_noise_y.GetValue(), 70.0f + look_noise_z.GetValue()};
    ship->GetRelativeCoordinates(camera_target[0], camera_target[1], camera_target[2]);
    ship->GetRelativeCoordinates(look_target[0], look_target[1], look_target[2]);

    float ship_up[3] = {0, 0, 1};
    ship->GetRotatedCoordinates(ship_up[0], ship_up[1], ship_up[2]);

    // Free look lifts the camera high above the ship, looking down with the nose at the top of the screen.
    float target_distance = 0;
    float up_target[3] = {ship_up[0], ship_up[1], ship_up[2]};
    if (game_data->FreeLook())
    {
        target_distance = 15000;
        up_target[0] = 0, up_target[1] = 1, up_target[2] = 0;
        ship->GetRotatedCoordinates(up_target[0], up_target[1], up_target[2]);
    }
    // The view rises slowly and drops back quickly.
    const float difference = target_distance - look_dist;
    look_dist += difference * PartOver(difference > 0 ? 0.0125f : 0.125f, ticks);
    for (int i = 0; i < 3; i++)
        camera_target[i] += look_dist * ship_up[i];

    float smoothed_look[3], smoothed_up[3], smoothed_camera[3];
    for (int i = 0; i < 3; i++)
    {
        smoothed_look[i] = look.Get()[i];
        smoothed_up[i] = up.Get()[i];
        smoothed_camera[i] = camera.Get()[i];
    }
    Approach(smoothed_look, look_target, PartOver(0.5f, ticks));
    Approach(smoothed_up, up_target, PartOver(0.1f, ticks));
    Approach(smoothed_camera, camera_target, PartOver(0.4f, ticks));
    look.Set(smoothed_look[0], smoothed_look[1], smoothed_look[2]);
    up.Set(smoothed_up[0], smoothed_up[1], smoothed_up[2]);
    camera.Set(smoothed_camera[0], smoothed_camera[1], smoothed_camera[2]);
}

void GraphicsModule::DrawCamera()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(65, double(screen_width) / double(screen_height), 10, 125000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const float* eye = camera.Get();
    const float* centre = look.Get();
    const float* top = up.Get();
    gluLookAt(eye[0], eye[1], eye[2], centre[0], centre[1], centre[2], top[0], top[1], top[2]);
    SetViewer(eye[0], eye[1], eye[2], game_data->GetUserID());
}

void GraphicsModule::DrawUniverse()
{
    static const SkyFace faces[] = {
        {&sky_below_texture, {{-1, -1, -1}, {-1, +1, -1}, {+1, +1, -1}, {+1, -1, -1}}},
        {&sky_above_texture, {{+1, -1, +1}, {+1, +1, +1}, {-1, +1, +1}, {-1, -1, +1}}},
        {&sky_right_texture, {{+1, -1, +1}, {+1, -1, -1}, {+1, +1, -1}, {+1, +1, +1}}},
        {&sky_ahead_texture, {{+1, +1, +1}, {+1, +1, -1}, {-1, +1, -1}, {-1, +1, +1}}},
        {&sky_left_texture, {{-1, +1, +1}, {-1, +1, -1}, {-1, -1, -1}, {-1, -1, +1}}},
        {&sky_behind_texture, {{-1, -1, +1}, {-1, -1, -1}, {+1, -1, -1}, {+1, -1, +1}}},
    };
    const float* centre = camera.Get();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    // The box is seen from inside.
    glFrontFace(GL_CW);
    glColor4f(1, 1, 1, 1);
    for (const SkyFace& face : faces)
        DrawSkyFace(face, centre);
    glFrontFace(GL_CCW);

    const float sun[4] = {centre[0] + SUN_OFFSET[0], centre[1] + SUN_OFFSET[1], centre[2] + SUN_OFFSET[2], 1};
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glPushMatrix();
    glTranslatef(sun[0], sun[1], sun[2]);
    FaceTheCamera();
    glColor4f(1, 1, 0.6f, 0.7f);
    glBindTexture(GL_TEXTURE_2D, sun_texture);
    DrawPictureQuad(SUN_HALF_SIZE);
    glPopMatrix();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // The sun lights the world from where it is drawn; a dim blue light fills from a fixed point.
    const float fill[4] = {9000, -6200, 25000, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, sun);
    glLightfv(GL_LIGHT1, GL_POSITION, fill);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
}

void GraphicsModule::DrawMyShip()
{
    if (Displayable* ship = game_data->MyShip())
        DrawObject(*ship);
}

void GraphicsModule::DrawGameData()
{
    // Weapons and still objects last: the sprites blend over what is behind them.
    enum Pass
    {
        OTHERS,
        STILL_OBJECTS,
        WEAPONS
    };
    for (Pass pass : {OTHERS, STILL_OBJECTS, WEAPONS})
    {
        game_data->SelectFirstObject();
        while (Object* object = game_data->GetNextObject())
        {
            Displayable* displayable = static_cast<Displayable*>(object);
            const char type = displayable->GetType();
            const Pass its_pass = type == OBJECT_WEAPON ? WEAPONS : type == OBJECT_STILL ? STILL_OBJECTS : OTHERS;
            if (its_pass == pass)
                DrawObject(*displayable);
        }
    }
}

void GraphicsModule::DrawStarsAndParticles()
{
    glDisable(GL_LIGHTING);
    stars.DisplayStars();
    particles.DisplayParticles();
    glEnable(GL_LIGHTING);
}

void GraphicsModule::DrawUI()
{
    glDisable(GL_LIGHTING);
    glGetDoublev(GL_PROJECTION_MATRIX, projection_matrix);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview_matrix);
    glGetIntegerv(GL_VIEWPORT, viewport);
    DisplayInterface();
    DisplayArrows();
    glEnable(GL_LIGHTING);
}

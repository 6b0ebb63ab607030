// The screens around the flight: splash, credits, main menu, loading, the hangar and its panels.
#include "Graphics/GraphicsModule.h"

#include "GameData/ClientGameData.h"
#include "GameData/HangarData.h"
#include "Graphics/ScreenSize.h"
#include "Library/GameTextures.h"
#include "Models/GameModels.h"
#include "Models/Model.h"
#include "Objects/ObjectCodes.h"
#include "Platform/Fatal.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace
{
// A textured quad from (left, bottom) to (right, top), the whole image.
void DrawImage(unsigned int texture, float left, float bottom, float right, float top, float z = 0)
{
    // Texture coordinate (0, 0) goes to the bottom-left corner, so the image is drawn upright. The
    // texture stays bound after the call.
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(left, bottom, z);
    glTexCoord2f(1, 0);
    glVertex3f(right, bottom, z);
    glTexCoord2f(1, 1);
    glVertex3f(right, top, z);
    glTexCoord2f(0, 1);
    glVertex3f(left, top, z);
    glEnd();
}

// Untextured quad in the current colour. Callers turn texturing off first, through
// BeginFlatScreen(false) or as DrawQuill does.
void DrawRectangle(float left, float bottom, float right, float top, float z = 0)
{
    glBegin(GL_QUADS);
    glVertex3f(left, bottom, z);
    glVertex3f(right, bottom, z);
    glVertex3f(right, top, z);
    glVertex3f(left, top, z);
    glEnd();
}

// Flat screen-space drawing with the given texturing.
void BeginFlatScreen(bool textured)
{
    // With lighting and depth testing off, later quads simply paint over earlier ones in the order
    // they are called.
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    if (textured)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
    GraphicsModule::SetScreenProjection();
}

void EndFlatScreen()
{
    // Turns texturing, depth and lighting all back on, whatever they were before BeginFlatScreen.
    // Callers therefore leave with all three enabled.
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
}

// A darkened screen with a panel of fine grey lines in a frame.
void DrawShade(float left, float bottom, float right, float top)
{
    BeginFlatScreen(false);
    glColor4f(0, 0, 0, 0.8f);
    DrawRectangle(0, 0, 1024, 768);
    glColor4f(0.2f, 0.2f, 0.2f, 1);
    glBegin(GL_LINES);
    // One line every 2 units, from `bottom` up to but not including `top`. For the hangar shade,
    // 120 to 648 gives 264 lines.
    for (float y = bottom; y < top; y += 2)
    {
        glVertex2f(left, y);
        glVertex2f(right, y);
    }
    glEnd();
    glColor4f(0.35f, 0.35f, 0.35f, 1);
    glBegin(GL_LINE_LOOP);
    glVertex2f(left, bottom);
    glVertex2f(right, bottom);
    glVertex2f(right, top);
    glVertex2f(left, top);
    glEnd();
    EndFlatScreen();
}

Model* ShipModel(char ship_type)
{
    // Any other type, such as an empty slot, gives nullptr. Render then skips it, so the slot
    // shows nothing.
    switch (ship_type)
    {
    case SHIP_CHEETAH: return light_fighter;
    case SHIP_BLACKBIRD: return medium_fighter;
    case SHIP_MAMMOTH: return heavy_fighter;
    default: return nullptr;
    }
}

void Render(const Model* model)
{
    if (model != nullptr)
        model->Render();
}
} // namespace

void GraphicsModule::DrawLoadingScreen()
{
    BeginFlatScreen(true);
    loading.Display(false);
    EndFlatScreen();
}

void GraphicsModule::DrawMainMenu()
{
    BeginFlatScreen(true);
    glColor4f(1, 1, 1, 1);
    // The picture is square: its top quarter lies above the screen.
    DrawImage(main_menu_texture, 0, 0, 1024, 1024);

    // The background image is drawn flat with depth testing off. Then the projection switches to
    // perspective for the stars, and SetScreenProjection restores flat drawing for the overlay on
    // top.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(65, 1, 1, 30000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The camera sits at the origin looking along +y, with +z up.
    gluLookAt(0, 0, 0, 0, 20, 0, 0, 0, 1);
    glEnable(GL_DEPTH_TEST);
    stars.UpdateForMainMenu();
    stars.DisplayStars();

    glDisable(GL_DEPTH_TEST);
    SetScreenProjection();
    glColor4f(0, 0, 0, 0.8f);
    korvane.Display(true);
    EndFlatScreen();
}

void GraphicsModule::DrawHangarScreen()
{
    // The spin is counted in frames, not time: 0.1 degree a frame, 3600 frames a turn.
    if (hangar_angle < 360)
        hangar_angle += 0.1f;
    else
        hangar_angle = 0;

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    // Lights 0 and 1 are off. Lights 2 to 4 serve as one spotlight per slot, placed in the loop
    // below.
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHT1);
    glEnable(GL_LIGHT2);
    glEnable(GL_LIGHT3);
    glEnable(GL_LIGHT4);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(65, double(screen_width) / double(screen_height), 1, 5000);

    // The camera glides towards the selected slot, a thirtieth of the way each frame.
    static const float slot_views[HANGAR_SLOTS][2] = {{0, -1000}, {-866, 500}, {866, 500}};
    int slot = game_data->GetHangarData()->GetSelectedSlot();
    // An out-of-range selection falls back to slot 0, so slot_views is never indexed outside
    // HANGAR_SLOTS.
    if (!HangarData::IsSlot(slot))
        slot = 0;
    // Each frame closes a thirtieth of the remaining gap. Moving from x = 0 towards -866, the
    // first frame moves about 28.9, and after n frames (29/30)^n of the gap is left.
    hangar_x += (slot_views[slot][0] - hangar_x) / 30;
    hangar_y += (slot_views[slot][1] - hangar_y) / 30;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(hangar_x, hangar_y, 120, 0, 0, -100, 0, 0, 1);

    // The slots lie 500 from the centre, 120 degrees apart (433 is about 500·sin 60°). The camera
    // views are twice as far out.
    static const float slot_places[HANGAR_SLOTS][3] = {{0, -500, 20}, {-433, 250, 20}, {433, 250, 20}};
    static const GLenum spots[HANGAR_SLOTS] = {GL_LIGHT2, GL_LIGHT3, GL_LIGHT4};
    const float down[3] = {0, 0, -1};
    for (int i = 0; i < HANGAR_SLOTS; i++)
    {
        // w = 1 makes each light positional, 300 above its slot and pointing straight down.
        const float spot_place[4] = {slot_places[i][0], slot_places[i][1], 300, 1};
        glLightfv(spots[i], GL_POSITION, spot_place);
        glLightfv(spots[i], GL_SPOT_DIRECTION, down);
    }

    glColor4f(1, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
    glPushMatrix();
    glTranslatef(0, 0, -25);
    glScalef(2, 2, 1);
    glRotatef(90, 1, 0, 0);
    Render(hangar_floor);
    glPopMatrix();

    for (int i = 0; i < HANGAR_SLOTS; i++)
    {
        glPushMatrix();
        glTranslatef(slot_places[i][0], slot_places[i][1], slot_places[i][2]);
        // Every ship turns by the same angle, offset by 30 degrees.
        glRotatef(hangar_angle + 30, 0, 0, 1);
        glRotatef(90, 1, 0, 0);
        Render(ShipModel(game_data->GetHangarData()->GetShipType(i)));
        glPopMatrix();
    }
}

void GraphicsModule::DrawHangarShade()
{
    DrawShade(120, 120, 904, 648);
}

void GraphicsModule::DrawLittleHangarShade()
{
    DrawShade(340, 340, 684, 428);
}

void GraphicsModule::DrawMissionPicture()
{
    // The angle advances even when no mission is available, and wraps to 0 after 359.
    mission_angle++;
    if (mission_angle > 359)
        mission_angle = 0;
    const int mission = game_data->GetAvailableMission();
    if (mission == 0)
        return;

    struct Picture
    {
        // A pointer to the model pointer, so the static table reads the model in use at draw time,
        // not when the table was built.
        Model** model;
        float scale;
    };
    static const Picture pictures[] = {{&tritium, 1}, {&npc_breeder, 0.5f}, {&npc_thornback, 0.5f}, {&npc_lair, 0.05f}};
    // Ids 1 to 4 index pictures[mission - 1]. Any other id ends the program before the table is
    // read.
    if (mission < 1 || mission > 4)
        FatalExit(1, "Invalid mission id in drawmissionpicture\n");
    const Picture& picture = pictures[mission - 1];
    glDisable(GL_LIGHTING);
    glPushMatrix();
    glTranslatef(512, 490, 0);
    glRotatef(float(mission_angle), 0, 1, 0);
    glScalef(picture.scale, picture.scale, picture.scale);
    glColor4f(1, 1, 1, 1);
    Render(*picture.model);
    glPopMatrix();
    glEnable(GL_LIGHTING);
}

void GraphicsModule::DrawQuill(int step)
{
    BeginFlatScreen(true);
    glColor4f(1, 1, 1, 1);
    DrawImage(quill_moth_texture, 0, -148, 1024, 876);
    // Fades in over 25 steps, holds, and fades out over the last 25.
    float shown = 1;
    // Steps 0 to 24 give step/25, so step 0 is fully black. Steps 25 to 75 show the image fully.
    // Step 76 gives 0.96 and step 100 gives 0. A black rectangle at z = 1 with alpha 1 - shown
    // covers the image.
    if (step <= 24)
        shown = float(step) / 25;
    else if (step > 75)
        shown = 1 - float(step - 75) / 25;
    glDisable(GL_TEXTURE_2D);
    glColor4f(0, 0, 0, 1 - shown);
    DrawRectangle(0, -148, 1024, 876, 1);
    EndFlatScreen();
}

void GraphicsModule::DrawQuillmoth()
{
    BeginFlatScreen(true);
    glColor4f(1, 1, 1, 1);
    DrawImage(quill_moth_texture, 0, 0, 1024, 1024);
    EndFlatScreen();
}

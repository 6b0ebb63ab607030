/*
 * Draws each game object for the current frame. DrawObject picks, by type and sub type, one of
 * three looks: a camera-facing sprite, a base shown as model or picture, or a model from the
 * lookup table, with distance from the camera deciding culling and detail. SetViewer must be
 * called first in each frame, because the distance tests, the far base pictures and the green
 * owner box all read the camera position and player id it stores. The sprite, model and base
 * helpers push and pop the matrix around their work. Helpers that switch GL states off turn them
 * back on, or set blending to a fixed mode, rather than restoring earlier values.
 */
#include "Objects/DisplayableDraw.h"

#include "Library/Billboard.h"
#include "Library/GameTextures.h"
#include "Models/GameModels.h"
#include "Models/Model.h"
#include "Objects/ObjectCodes.h"
#include "Platform/Fatal.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

namespace
{
// The camera of the frame being drawn, and the player this client flies for.
struct Viewer
{
    float x = 0, y = 0, z = 0;
    unsigned int user_id = 0;
};
// Written only by SetViewer; it stays at the origin with user id 0 until that is first called.
Viewer viewer;

// Squared distances, so DetailLevel compares without a square root: 40000² = 1.6e9 and 20000² =
// 4e8.
constexpr double DRAW_LIMIT_SQUARED = 1.6e9; // 40000 units
constexpr double LOW_DETAIL_SQUARED = 4e8;   // 20000 units
constexpr double PICTURE_DISTANCE = 100000;  // the bases turn into a picture this far away
constexpr float PICTURE_HALF_SIZE = 5000;
// Floor for the fading alpha of a far base picture, reached at 1.5 times PICTURE_DISTANCE.
constexpr float PICTURE_LEAST_ALPHA = 0.25f;
// Length in model units of each of the 24 corner strokes of a selection box.
constexpr float BOX_SEGMENT = 60;
constexpr float BOX_CORNER_ALPHA = 0.6f;
// DrawLockPulse draws nothing until the lock count passes 29.
constexpr unsigned int LOCK_PULSE_FROM = 29; // lock counts above this pulse

// The turns that line a model file up with the object's own frame (+y nose, +z top).
enum class FixUp
{
    NONE,
    CREATURE, // ships and most creatures: 180° about z, then 90° about x
    MISSILE,  // the two weapon models: 90° about y, then -90° about z
    DRONE,    // -90° about x
};

// glRotatef post-multiplies the current matrix, so a model vertex is turned by the second call of
// a pair first.
void ApplyFixUp(FixUp fix_up)
{
    switch (fix_up)
    {
    case FixUp::NONE: break;
    case FixUp::CREATURE:
        glRotatef(180, 0, 0, 1);
        glRotatef(90, 1, 0, 0);
        break;
    case FixUp::MISSILE:
        glRotatef(90, 0, 1, 0);
        glRotatef(-90, 0, 0, 1);
        break;
    case FixUp::DRONE: glRotatef(-90, 1, 0, 0); break;
    }
}

struct Colour
{
    float r, g, b;
};
constexpr Colour RED = {1, 0, 0}, GREEN = {0, 1, 0}, YELLOW = {1, 1, 0}, WHITE = {1, 1, 1};

// How one kind of object is drawn as a model. Objects with one model give it as both near and far.
struct ModelLook
{
    char type;
    char sub_type;
    // These point at the Model* globals rather than copy them, so the table sees models loaded
    // after it was built; DrawModel skips the object while the chosen model is null.
    Model* const* near_model;
    Model* const* far_model;
    FixUp fix_up;
    // Only box_x is tested for no box; the sizes run along the model file's axes, because
    // DrawModel draws the box after the FixUp turns.
    float box_x, box_y, box_z; // half sizes of the selection box, 0 for none
    Colour box_colour;
    bool green_for_owner = false; // the player's own drones show a green box
};

// Searched in order by FindModelLook; the two weapon entries have no box, and NPC_DRONE is the
// only entry with green_for_owner set.
const ModelLook model_looks[] = {
    {OBJECT_SPACESHIP, SHIP_CHEETAH, &light_fighter, &light_fighter, FixUp::CREATURE, 80, 60, 150, RED},
    {OBJECT_SPACESHIP, SHIP_BLACKBIRD, &medium_fighter, &medium_fighter, FixUp::CREATURE, 80, 60, 150, RED},
    {OBJECT_SPACESHIP, SHIP_MAMMOTH, &heavy_fighter, &heavy_fighter, FixUp::CREATURE, 80, 60, 150, RED},
    {OBJECT_WEAPON, WEAPON_HOMING_MISSILE, &rocket, &rocket, FixUp::MISSILE, 0, 0, 0, {}},
    {OBJECT_WEAPON, WEAPON_ANTARES_DRONE, &npc_drone, &npc_drone, FixUp::MISSILE, 0, 0, 0, {}},
    {OBJECT_STILL, STILL_LARGE_METEOR, &meteor_large, &meteor_large, FixUp::NONE, 150, 150, 150, GREEN},
    {OBJECT_STILL, STILL_SMALL_METEOR, &meteor_small, &meteor_small, FixUp::NONE, 90, 90, 90, GREEN},
    {OBJECT_STILL, STILL_CREDITS, &money_model, &money_model, FixUp::NONE, 60, 60, 60, YELLOW},
    {OBJECT_STILL, STILL_HEALTH, &health_model, &health_model, FixUp::NONE, 60, 60, 60, YELLOW},
    {OBJECT_STILL, STILL_SHIELD, &shield_model, &shield_model, FixUp::NONE, 60, 60, 60, YELLOW},
    {OBJECT_STILL, STILL_TRITIUM, &tritium, &tritium, FixUp::NONE, 60, 60, 60, WHITE},
    {OBJECT_STILL, STILL_LAIR, &npc_lair, &npc_lair, FixUp::NONE, 1500, 1500, 1500, RED},
    {OBJECT_NPC, NPC_THORNBACK, &npc_thornback, &npc_thornback_low, FixUp::CREATURE, 80, 60, 150, RED},
    {OBJECT_NPC, NPC_DRONE, &npc_drone, &npc_drone_low, FixUp::DRONE, 50, 50, 50, RED, true},
    {OBJECT_NPC, NPC_BREEDER, &npc_breeder, &npc_breeder_low, FixUp::CREATURE, 80, 150, 80, RED},
    {OBJECT_NPC, NPC_BREED, &npc_breed, &npc_breed_low, FixUp::CREATURE, 80, 60, 150, RED},
    {OBJECT_NPC, NPC_THORNBACK_KING, &npc_thornback_mother, &npc_thornback_mother_low, FixUp::CREATURE, 200, 150, 400,
     RED},
};

// Shots drawn as glowing sprites that always face the camera.
struct SpriteLook
{
    char sub_type;
    // Dereferenced at draw time like the model pointers, so the texture names may be set after the
    // table is built.
    const unsigned int* texture;
    float size;
    Colour colour;
};

// Looked up by sub type alone; DrawObject consults it only for weapons, and a weapon found here is
// never drawn as a model.
const SpriteLook sprite_looks[] = {
    {WEAPON_FLARE, &laser_flare_texture, 140, {0.9f, 0.9f, 0.5f}},
    {WEAPON_THORNBACK_SHOT, &laser_flare_texture, 140, {0.3f, 1, 0.3f}},
    {WEAPON_LIGHTBEAMS, &cluster_child_texture, 120, WHITE},
    {WEAPON_BREEDER_SHOT, &laser_flare_texture, 120, {1, 0.2f, 0.2f}},
    {WEAPON_KING_SHOT, &thornicle_texture, 140, {0.9f, 0.9f, 0.9f}},
    {WEAPON_BREED_SHOT, &laser_fuzzy_texture, 50, {0.6f, 0.6f, 1}},
};

// Returns the first entry matching both type and sub type, or null, in which case DrawObject draws
// nothing for the object.
const ModelLook* FindModelLook(char type, char sub_type)
{
    for (const ModelLook& look : model_looks)
        if (look.type == type && look.sub_type == sub_type)
            return &look;
    return nullptr;
}

const SpriteLook* FindSpriteLook(char sub_type)
{
    for (const SpriteLook& look : sprite_looks)
        if (look.sub_type == sub_type)
            return &look;
    return nullptr;
}

void DrawSprite(const Displayable& object, const SpriteLook& look)
{
    // Lighting off and additive blending make the shot glow; with depth writes off it does not
    // hide what is drawn after it.
    glDisable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    glPushMatrix();
    TranslateToObject(object);
    FaceTheCamera();
    glColor4f(look.colour.r, look.colour.g, look.colour.b, 1);
    glBindTexture(GL_TEXTURE_2D, *look.texture);
    DrawSpriteQuad(look.size);
    glPopMatrix();
    // These are fixed states, not saved ones: lighting on and normal alpha blending, whatever they
    // were before.
    glDepthMask(GL_TRUE);
    glEnable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void DrawLookBox(const Displayable& object, const ModelLook& look)
{
    // A zero box_x marks an entry with no box, as for the weapons.
    if (look.box_x == 0)
        return;
    // Example: a drone whose owner equals the player id from SetViewer gets a green box; any other
    // drone keeps the red of its entry.
    const bool own = look.green_for_owner && object.GetOwner() == viewer.user_id;
    const Colour colour = own ? GREEN : look.box_colour;
    DrawSelectionBox(object.GetLocked(), look.box_x, -look.box_x, look.box_y, -look.box_y, look.box_z, -look.box_z,
                     colour.r, colour.g, colour.b);
}

void DrawModel(const Displayable& object, const ModelLook& look, int detail)
{
    // Detail 2 (between 20000 and 40000 units) takes the far model and detail 1 the near one;
    // detail 0 draws nothing, not even the box.
    const Model* model = detail == 2 ? *look.far_model : *look.near_model;
    if (detail == 0 || model == nullptr)
        return;
    glPushMatrix();
    TranslateToObject(object);
    RotateToObject(object);
    ApplyFixUp(look.fix_up);
    // Replaces whatever colour and alpha the previous object left, such as a base picture's fading
    // alpha.
    glColor4f(1, 1, 1, 1);
    model->Render();
    // Drawn inside the pushed matrix after the FixUp turns, so the box moves and turns with the
    // model.
    if (object.IsSelected())
        DrawLookBox(object, look);
    glPopMatrix();
}

// A base: its model near by, a picture facing the camera far away.
void DrawBase(const Displayable& object, const Model* model, unsigned int picture)
{
    glPushMatrix();
    // True means the base lies beyond PICTURE_DISTANCE and the matrix now sits on the picture
    // spot; the picture is only turned to the camera, never rotated with the base.
    if (TranslateToBase(object))
    {
        glDepthMask(GL_FALSE);
        glDisable(GL_LIGHTING);
        FaceTheCamera();
        glBindTexture(GL_TEXTURE_2D, picture);
        DrawPictureQuad(PICTURE_HALF_SIZE);
        // This branch pops and restores on its own and returns, so the pop at the end is reached
        // only on the model path.
        glPopMatrix();
        glDepthMask(GL_TRUE);
        glEnable(GL_LIGHTING);
        return;
    }
    RotateToObject(object);
    if (model != nullptr)
        model->Render();
    glPopMatrix();
}

// One segment from a corner along an edge, fading out towards its inner end.
void BoxSegment(float x, float y, float z, float dx, float dy, float dz, float r, float g, float b)
{
    // Alpha 0.6 at the corner and 0 at the inner end; with a colour per vertex, the default smooth
    // shading fades the line along its length.
    glColor4f(r, g, b, BOX_CORNER_ALPHA);
    glVertex3f(x, y, z);
    glColor4f(r, g, b, 0);
    glVertex3f(x + dx, y + dy, z + dz);
}
} // namespace

// Call once per frame before drawing: the camera position feeds the distance tests and base
// pictures, and the user id decides the owner box colour.
void SetViewer(float camera_x, float camera_y, float camera_z, unsigned int user_id)
{
    viewer.x = camera_x;
    viewer.y = camera_y;
    viewer.z = camera_z;
    viewer.user_id = user_id;
}

void DrawObject(const Displayable& object)
{
    const char object_type = object.GetType(), sub_type = object.GetSubType();
    switch (object_type)
    {
    case OBJECT_WEAPON:
        // Weapons are culled before the sprite check, so sprites also vanish beyond 40000 units.
        if (DetailLevel(object) == 0)
            return;
        if (const SpriteLook* sprite = FindSpriteLook(sub_type))
        {
            DrawSprite(object, *sprite);
            return;
        }
        // A weapon with neither a sprite nor a model entry ends the program, unlike other unknown
        // objects, which are only reported or skipped.
        if (FindModelLook(object_type, sub_type) == nullptr)
            FatalExit(1, "Unknown weapon sub type in displayable::display\n");
        break;
    case OBJECT_STILL:
        // The two bases bypass DetailLevel: they are drawn at any distance, as a picture when far.
        if (sub_type == STILL_QUASAR_HQ || sub_type == STILL_SYLAN_MOTHER)
        {
            const bool quasar = sub_type == STILL_QUASAR_HQ;
            DrawBase(object, quasar ? hq : npc_hq, quasar ? quasar_texture : sylan_mother_texture);
            return;
        }
        break;
    case OBJECT_SPACESHIP:
    case OBJECT_NPC: break;
    case OBJECT_EXPLOSION: return; // explosions are particles
    default: printf("Unknown object type in displayable::display\n"); return;
    }
    // Ships, NPCs and stills with no model entry draw nothing and print nothing.
    if (const ModelLook* look = FindModelLook(object_type, sub_type))
        DrawModel(object, *look, DetailLevel(object));
}

// Example: an object 30000 units away gives 9e8, above 4e8 but not above 1.6e9, so 2 (far model);
// at exactly 40000 units it is still 2. Differences are taken in double before squaring.
int DetailLevel(const Displayable& object)
{
    const double dx = double(object.GetX()) - viewer.x, dy = double(object.GetY()) - viewer.y,
                 dz = double(object.GetZ()) - viewer.z;
    const double squared = dx * dx + dy * dy + dz * dz;
    if (squared > DRAW_LIMIT_SQUARED)
        return 0;
    if (squared > LOW_DETAIL_SQUARED)
        return 2;
    return 1;
}

void TranslateToObject(const Displayable& object)
{
    glTranslatef(object.GetX(), object.GetY(), object.GetZ());
}

void RotateToObject(const Displayable& object)
{
    // Taking r[0], r[3], r[6] as the first column makes GL apply r read row by row, as r[row*3 +
    // col]; the last row and column add no translation.
    const Displayable::Rotation r = object.GetRotationMatrix();
    // OpenGL reads the matrix column by column.
    const GLdouble m[16] = {r[0], r[3], r[6], 0, r[1], r[4], r[7], 0, r[2], r[5], r[8], 0, 0, 0, 0, 1};
    glMultMatrixd(m);
}

// A far base is placed at PICTURE_DISTANCE along the line from the camera towards it. Example: at
// 120000 units, along is 100000/120000 ≈ 0.833 and alpha is 1.75 − 1.2 = 0.55; from 150000 units
// on, alpha stays 0.25; just past 100000 it is near 0.75.
bool TranslateToBase(const Displayable& object)
{
    const double dx = double(object.GetX()) - viewer.x, dy = double(object.GetY()) - viewer.y,
                 dz = double(object.GetZ()) - viewer.z;
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (distance > PICTURE_DISTANCE)
    {
        const double along = PICTURE_DISTANCE / distance;
        glTranslated(viewer.x + dx * along, viewer.y + dy * along, viewer.z + dz * along);
        const float alpha = float(1.75 - distance / PICTURE_DISTANCE);
        glColor4f(1, 1, 1, alpha < PICTURE_LEAST_ALPHA ? PICTURE_LEAST_ALPHA : alpha);
        return true;
    }
    TranslateToObject(object);
    // The colour is set on both paths, so DrawBase's picture and model both take their alpha from
    // here.
    glColor4f(1, 1, 1, 1);
    return false;
}

void DrawSelectionBox(unsigned int locked, float px, float nx, float py, float ny, float pz, float nz, float r, float g,
                      float b)
{
    // Lighting and texturing go off so the lines keep their plain colours; both are switched on
    // afterwards regardless of their earlier state.
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_LINES);
    for (int corner = 0; corner < 8; corner++)
    {
        // Each corner's three edges run into the box: down from the high faces, up from the low ones.
        const bool high_x = corner & 1, high_y = corner & 2, high_z = corner & 4;
        // The bits of corner pick the faces: corner 5 (binary 101) sits at (px, ny, pz) and steps
        // −60 in x, +60 in y and −60 in z. Eight corners with three strokes each make 24 lines in
        // one GL_LINES batch.
        const float cx = high_x ? px : nx, cy = high_y ? py : ny, cz = high_z ? pz : nz;
        const float step_x = high_x ? -BOX_SEGMENT : BOX_SEGMENT;
        const float step_y = high_y ? -BOX_SEGMENT : BOX_SEGMENT;
        const float step_z = high_z ? -BOX_SEGMENT : BOX_SEGMENT;
        BoxSegment(cx, cy, cz, step_x, 0, 0, r, g, b);
        BoxSegment(cx, cy, cz, 0, step_y, 0, r, g, b);
        BoxSegment(cx, cy, cz, 0, 0, step_z, r, g, b);
    }
    glEnd();
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    // The pulse calls back with locked 0, so the recursion goes only one level deep.
    if (locked != 0)
        DrawLockPulse(locked, px, nx, py, ny, pz, nz, r, g, b);
}

void DrawLockPulse(unsigned int locked, float px, float nx, float py, float ny, float pz, float nz, float r, float g,
                   float b)
{
    // Counts of 29 or less leave only the plain box.
    if (locked <= LOCK_PULSE_FROM)
        return;
    // Shrinks from 2.0 to 1.1 over ten counts, then starts again.
    const float scale = 2 - float(locked % 10) / 10;
    // Example: locked 30 gives scale 2.0, 35 gives 1.5, 39 gives 1.1 and 40 gives 2.0 again.
    // Scaling about the current origin enlarges the box around the object's centre, and the line
    // width goes back to 1, not to its earlier value.
    glPushMatrix();
    glScalef(scale, scale, scale);
    glLineWidth(2);
    DrawSelectionBox(0, px, nx, py, ny, pz, nz, r, g, b);
    glLineWidth(1);
    glPopMatrix();
}

// Markers over the six most important objects around the player: labels with bars and distances over those
// on screen, arrows at the screen's edge pointing to those off it.
#include "Graphics/GraphicsModule.h"

#include "GameData/ClientGameData.h"
#include "GameData/UserData.h"
#include "Library/GameTextures.h"
#include "Objects/Displayable.h"
#include "Objects/ObjectCodes.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>

namespace
{
// Replaces the computed importance outright. A headquarters would have to be within 0.0001 units
// to score as much (2000 / 0.0001 * 20 = 4e8 is still below it).
constexpr float MISSION_OBJECT_IMPORTANCE = 1000000000;
constexpr float MARKED_RANGE = 30000; // ordinary objects further away keep their slot but show nothing
// Flips the sign of both projected coordinates and throws the point far off screen, where
// MoveOntoTheBorder clamps it to an edge.
constexpr double BEHIND_FLIP = -100000;

bool CanBeMarked(const Displayable* object)
{
    const char type = object->GetType();
    return type == OBJECT_SPACESHIP || type == OBJECT_STILL || type == OBJECT_NPC;
}

// How much an object's kind matters, as a factor of its closeness.
float KindFactor(const Displayable* object)
{
    // A factor of 0 makes the importance 0, and such objects are skipped. Drones and unlisted
    // still objects such as meteors or tritium get no marker unless they are the mission object.
    switch (object->GetType())
    {
    case OBJECT_SPACESHIP: return 2;
    case OBJECT_NPC: return object->GetSubType() == NPC_DRONE ? 0 : 1.9f;
    case OBJECT_STILL:
        switch (object->GetSubType())
        {
        case STILL_QUASAR_HQ:
        // Bases weigh ten times a ship. A headquarters at 20000 scores 2000 / 20000 * 20 = 2, the
        // same as a ship at 2000.
        case STILL_SYLAN_MOTHER: return 20;
        case STILL_CREDITS:
        case STILL_HEALTH:
        case STILL_SHIELD: return 2.1f;
        case STILL_LAIR: return 2;
        default: return 0;
        }
    default: return 0;
    }
}

unsigned int ArrowTexture(const Displayable* object, bool mission_object)
{
    if (mission_object)
        return arrow_white_texture;
    switch (object->GetType())
    {
    case OBJECT_SPACESHIP: return arrow_blue_texture;
    case OBJECT_NPC: return arrow_red_texture;
    default:
        if (object->GetSubType() == STILL_SYLAN_MOTHER)
            return arrow_red_texture;
        // Any subtype that lies numerically between STILL_CREDITS and STILL_TRITIUM gets the gold
        // arrow.
        if (object->GetSubType() >= STILL_CREDITS && object->GetSubType() <= STILL_TRITIUM)
            return arrow_gold_texture;
        return arrow_green_texture;
    }
}

const char* StillName(char sub_type)
{
    switch (sub_type)
    {
    case STILL_LARGE_METEOR:
    case STILL_SMALL_METEOR: return "Meteor";
    case STILL_QUASAR_HQ: return "Quasar Headquarters";
    case STILL_SYLAN_MOTHER: return "Sylan Mother";
    case STILL_CREDITS: return "Credits";
    case STILL_HEALTH: return "Health";
    case STILL_SHIELD: return "Shield";
    case STILL_TRITIUM: return "Tritium";
    case STILL_LAIR: return "Thornback Lair";
    // Unknown subtypes give an empty label.
    default: return "";
    }
}

const char* NpcName(char sub_type)
{
    switch (sub_type)
    {
    case NPC_THORNBACK: return "Thornback";
    case NPC_BREEDER: return "Breeder";
    case NPC_BREED: return "Breed";
    case NPC_THORNBACK_KING: return "Thornback King";
    // Other subtypes give null, which Label skips, so such an NPC shows no name.
    default: printf("Unknown subtype in GraphicsModule while naming NPC"); return nullptr;
    }
}

void Label(const char* text, float x, float y, float size, float alpha)
{
    if (text != nullptr)
        Text::DrawInstantText(text, x, y, 0, size, alpha, true);
}

// The distance in `digits` digits, ten units below the label.
void DistanceLabel(float distance, float x, float y, int digits, float alpha)
{
    // Twelve chars bound what FloatToText writes here.
    char buffer[12];
    Text::FloatToText(distance, buffer, digits);
    Text::DrawInstantText(buffer, x, y - 10, 0, 8, alpha, true);
}
} // namespace

void DrawArrow()
{
    // The arrow hangs below its anchor, the middle of its top edge.
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    // The arrow is 56 x 56 units before DrawOffScreenArrow scales it and rotates it about its
    // anchor.
    glVertex2f(-28, 0);
    glTexCoord2f(0, 0);
    glVertex2f(-28, -56);
    glTexCoord2f(1, 0);
    glVertex2f(28, -56);
    glTexCoord2f(1, 1);
    glVertex2f(28, 0);
    glEnd();
}

// A bar 52 units wide at full value, centred on x, ending at y.
void DrawBar(float x, float y, float value, float r, float g, float b)
{
    // Texturing is off so the bar is a flat colour, then on again for the text the callers draw
    // next.
    glDisable(GL_TEXTURE_2D);
    glColor4f(r, g, b, 0.5f);
    glBegin(GL_QUADS);
    // At z = 1, inside the screen projection's -10..10. A value of 0.5 gives a bar from x - 13 to
    // x + 13, 2 units tall.
    glVertex3f(x - 26 * value, y - 2, 1);
    glVertex3f(x + 26 * value, y - 2, 1);
    glVertex3f(x + 26 * value, y, 1);
    glVertex3f(x - 26 * value, y, 1);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}

void DrawHealthBar(float x, float y, Displayable* object)
{
    const float health = object->GetHealth();
    if (health == 0)
        return;
    // Red at or below half health, green above it. An object at exactly zero health gets no bar.
    if (health <= 0.5f)
        DrawBar(x, y, health, 1, 0, 0);
    else
        DrawBar(x, y, health, 0, 1, 0);
}

void DrawShieldBar(float x, float y, Displayable* object)
{
    if (object->GetShield() != 0)
        DrawBar(x, y, object->GetShield(), 0, 0, 1);
}

bool GraphicsModule::IsMissionObject(const Displayable* object) const
{
    const UserData* user = game_data->GetUserData();
    // Without a mission (id 0) nothing counts. Mission state 3 also excludes the object.
    return user->GetMissionID() != 0 && user->GetMissionState() != 3 && object->GetID() == user->GetMissionObject();
}

void GraphicsModule::ChooseMarkedObjects(float ticks)
{
    // Slots whose object is still in the snapshot stay in use, losing 1 of importance a tick and gaining their
    // object's importance a tick; a new object comes in with one tick's worth.
    for (MarkerSlot& slot : markers)
        slot.exists = false;
    // First pass: every slot whose id is in this snapshot is marked in use and decayed.
    game_data->SelectFirstObject();
    while (Object* object = game_data->GetNextObject())
    {
        Displayable* displayable = static_cast<Displayable*>(object);
        if (!CanBeMarked(displayable))
            continue;
        for (MarkerSlot& slot : markers)
            if (slot.id == object->GetID())
            {
                slot.exists = true;
                slot.pointer = displayable; // the snapshot is new every frame
                // Floored at 0. With ticks of 0.5, an importance of 0.3 becomes 0 and one of 5
                // becomes 4.5.
                slot.importance = slot.importance < ticks ? 0 : slot.importance - ticks;
            }
    }

    // Distances are measured from the camera, not the ship. SetDistance stores them on the object
    // for DisplayArrows and the labels.
    const float* eye = camera.Get();
    game_data->SelectFirstObject();
    while (Object* object = game_data->GetNextObject())
    {
        Displayable* displayable = static_cast<Displayable*>(object);
        if (!CanBeMarked(displayable))
            continue;
        const float dx = displayable->GetX() - eye[0], dy = displayable->GetY() - eye[1],
                    dz = displayable->GetZ() - eye[2];
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        displayable->SetDistance(distance);
        // A selected ship at 4000 scores (0.5 + 3) * 2 = 7. Unselected, it scores 1.
        float importance = (2000 / distance + (displayable->IsSelected() ? 3 : 0)) * KindFactor(displayable);
        if (IsMissionObject(displayable))
            importance = MISSION_OBJECT_IMPORTANCE;
        if (importance == 0)
            continue;

        MarkerSlot* chosen = nullptr;
        // An object already marked gains importance * ticks, so a score of 7 over 0.5 tick adds
        // 3.5 against the 0.5 taken off in the first pass.
        for (MarkerSlot& slot : markers)
            if (slot.exists && slot.id == object->GetID())
                chosen = &slot;
        if (chosen != nullptr)
        {
            chosen->importance += importance * ticks;
            chosen->pointer = displayable;
            continue;
        }
        // Otherwise the object takes the first free slot. With none free, the least important slot
        // is replaced, whatever the newcomer's own importance.
        for (MarkerSlot& slot : markers)
            if (chosen == nullptr && !slot.exists)
                chosen = &slot;
        if (chosen == nullptr)
        {
            chosen = &markers[0];
            for (MarkerSlot& slot : markers)
                if (slot.importance < chosen->importance)
                    chosen = &slot;
        }
        *chosen = {true, object->GetID(), importance, displayable};
    }
}

void GraphicsModule::DisplayArrows()
{
    // Markers are chosen only when arrows are drawn, using the time saved by AdvanceHeadUpDisplay.
    // That time is then reset so it is used once.
    ChooseMarkedObjects(marker_ticks);
    marker_ticks = 0;

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    SetScreenProjection();
    // gluProject reads viewport as x, y, width and height. Right and top here are the width and
    // height themselves.
    const double left = viewport[0], bottom = viewport[1], right = viewport[2], top = viewport[3];
    // Integer division: a 1366 x 768 viewport gives a centre of 683, 384.
    const double centre_x = int(right - left) / 2, centre_y = int(top - bottom) / 2;
    for (const MarkerSlot& slot : markers)
    {
        if (!slot.exists || slot.pointer == nullptr)
            continue;
        Displayable* object = slot.pointer;
        const float distance = object->GetDistance();
        const bool mission_object = IsMissionObject(object);
        const bool special =
            mission_object || (object->GetType() == OBJECT_STILL &&
                               (object->GetSubType() == STILL_QUASAR_HQ || object->GetSubType() == STILL_SYLAN_MOTHER));
        // Bases and the mission object are exempt from the range limit.
        if (distance > MARKED_RANGE && !special)
            continue;
        double wx, wy, wz;
        gluProject(object->GetX(), object->GetY(), object->GetZ(), modelview_matrix, projection_matrix, viewport, &wx,
                   &wy, &wz);
        // A window depth outside 0..1 lies behind the eye or past the far plane, and both are
        // handled as off screen.
        const bool behind = wz > 1 || wz < 0;
        if (wx < left || wx > right || wy < bottom || wy > top || behind)
        {
            if (behind)
            {
                wx *= BEHIND_FLIP;
                wy *= BEHIND_FLIP;
                // A flipped point at exactly the centre has no direction towards a border, so it
                // gets no arrow.
                if (wx == centre_x && wy == centre_y)
                    continue;
            }
            MoveOntoTheBorder(wx, wy, left, bottom, right, top, centre_x, centre_y);
            DrawOffScreenArrow(object, float(wx), float(wy), float(right - left), mission_object);
        }
        else
            DrawOnScreenLabel(object, float(wx), float(wy), float(right - left), float(top - bottom), mission_object);
    }
    glEnable(GL_DEPTH_TEST);
}

void GraphicsModule::MoveOntoTheBorder(double& wx, double& wy, double left, double bottom, double right, double top,
                                       double centre_x, double centre_y)
{
    // Along the line from the centre of the screen, in this order.
    if (wx < left)
    {
        // Similar triangles. With the centre at (512, 384), left at 0 and the point at (-512,
        // 584): wy = 200 * 512 / 1024 + 384 = 484 and wx = 0.
        wy = (wy - centre_y) * (centre_x - left) / (centre_x - wx) + centre_y;
        wx = left;
    }
    if (wx > right)
    {
        wy = (right - centre_x) * (wy - centre_y) / (wx - centre_x) + centre_y;
        wx = right;
    }
    // A point beyond a corner is first brought to the side's x. If it is still above or below, it
    // slides along the same line to the top or bottom edge.
    if (wy > top)
    {
        wx = centre_x - (centre_x - wx) * (centre_y - top) / (centre_y - wy);
        wy = top;
    }
    if (wy < bottom)
    {
        wx = centre_x - (centre_y - bottom) * (centre_x - wx) / (centre_y - wy);
        wy = bottom;
    }
}

void GraphicsModule::DrawOffScreenArrow(Displayable* object, float wx, float wy, float width, bool mission_object)
{
    const float distance = object->GetDistance();
    // 0.5 beyond 20000, rising linearly to 1 at distance 0. At 10000 the scale is 0.5 + 10000 /
    // 40000 = 0.75.
    const float scale = distance > 20000 ? 0.5f : 0.5f + (20000 - distance) / 40000;
    // Both coordinates are scaled by 1024 / width, which converts window pixels to the 1024-wide
    // screen space.
    const float x = 1024 / width * wx, y = 1024 / width * wy;
    // atan2(dx, dy) measures the angle clockwise from straight up. Rotating by its negative turns
    // the arrow's body, which hangs below the anchor, towards the screen's centre.
    const float angle = std::atan2(x - 512, y - 384);

    glColor4f(1, 1, 1, 1);
    glBindTexture(GL_TEXTURE_2D, ArrowTexture(object, mission_object));
    glPushMatrix();
    glTranslatef(x, y, 0);
    glRotatef(-angle * 180 / float(M_PI), 0, 0, 1);
    // The arrow is 0.75 as wide as it is tall.
    glScalef(0.75f * scale, scale, 0.75f * scale);
    DrawArrow();
    // A soft glow round it.
    glColor4f(1, 1, 1, 0.25f);
    const float offsets[4][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    for (const auto& offset : offsets)
    {
        glPushMatrix();
        glTranslatef(offset[0], offset[1], 0);
        DrawArrow();
        glPopMatrix();
    }
    glPopMatrix();

    // The label sits a tenth of the way from the arrow towards the centre.
    const float label_x = x + 0.1f * (512 - x), label_y = y + 0.1f * (384 - y);
    char text[16];
    // Beyond 10000 the distance is shown. Nearer, only ships get a label, and it is their name.
    if (distance > 10000)
    {
        snprintf(text, sizeof text, "%d", int(distance));
        Label(text, label_x, label_y, 8, 0.7f);
    }
    else if (object->GetType() == OBJECT_SPACESHIP)
        Label(object->GetName(), label_x, label_y + 5, 8, 0.9f);
}

void GraphicsModule::DrawOnScreenLabel(Displayable* object, float wx, float wy, float width, float height,
                                       bool mission_object)
{
    const float distance = object->GetDistance();
    // Labels climb higher above near objects.
    const float k = (20000 - distance) / 20000;
    // At 10000, k = 0.5 and the offset is 150 / 64 + 30 ≈ 32.3. At 0 it is 180, and beyond 20000
    // it stays at 30.
    const float offset = distance > 20000 ? 30 : 150 * std::pow(k, 6.0f) + 30;
    const float x = 1024 / width * wx;
    // x and y are scaled separately, from window pixels to 1024 and 768 units.
    float y = 768 / height * wy + offset;
    // A label that would pass the top goes the same distance below the object instead.
    if (y > 768)
        y -= 2 * offset;

    const bool selected = object->IsSelected();
    if (mission_object)
    {
        // The mission object shows no bars, only "Objective" and a six-digit distance.
        Label("Objective", x, y, 8, 1);
        DistanceLabel(distance, x, y, 6, 1);
        return;
    }
    const char sub_type = object->GetSubType();
    switch (object->GetType())
    {
    case OBJECT_SPACESHIP:
        if (!selected)
        {
            Label(object->GetName(), x, y, 8, 0.6f);
            return;
        }
        // A selected ship shows its health bar 4 units above its shield bar, both over the name.
        DrawHealthBar(x, y + 10, object);
        DrawShieldBar(x, y + 6, object);
        Label(object->GetName(), x, y, 8, 1);
        DistanceLabel(distance, x, y, 5, 0.6f);
        return;
    case OBJECT_NPC:
    {
        const char* name = NpcName(sub_type);
        if (!selected)
        {
            Label(name, x, y, 8, 0.6f);
            return;
        }
        Label(name, x, y, 8, 1);
        DrawHealthBar(x, y + 6, object);
        DistanceLabel(distance, x, y, 5, 0.6f);
        return;
    }
    default:
    {
        const bool is_base = sub_type == STILL_QUASAR_HQ || sub_type == STILL_SYLAN_MOTHER;
        const bool has_health_bar =
            sub_type == STILL_LARGE_METEOR || sub_type == STILL_SMALL_METEOR || sub_type == STILL_LAIR;
        if (selected && has_health_bar)
            DrawHealthBar(x, y + 6, object);
        // Bases are labelled in size 9, everything else in size 8.
        Label(StillName(sub_type), x, y, is_base ? 9 : 8, 1);
        if (selected)
            DistanceLabel(distance, x, y, 5, 0.6f);
        return;
    }
    }
}

// Choosing the target: the object straight ahead of the ship.
#include "Graphics/GraphicsModule.h"

#include "GameData/ClientGameData.h"
#include "GameData/UserData.h"
#include "Graphics/ScreenSize.h"
#include "Objects/DisplayableDraw.h"
#include "Objects/ObjectCodes.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace
{
// Compared as a square in UpdateUserInterface: a target farther than 30000 units from the ship is
// dropped.
constexpr float SELECTION_RANGE = 30000;
constexpr int SELECT_BUFFER_SIZE = 512;
constexpr int PICK_SIZE = 140; // pixels around the centre of the view

// Filled by OpenGL in select mode; its contents are meaningful only right after
// glRenderMode(GL_RENDER) returns.
GLuint selectBuf[SELECT_BUFFER_SIZE];

float SquaredDistance(const Displayable* a, const Displayable* b)
{
    const float dx = a->GetX() - b->GetX(), dy = a->GetY() - b->GetY(), dz = a->GetZ() - b->GetZ();
    return dx * dx + dy * dy + dz * dz;
}

// Only these three types are drawn for picking, so nothing else can become the target.
bool CanBeSelected(const Displayable* object)
{
    const char type = object->GetType();
    return type == OBJECT_SPACESHIP || type == OBJECT_STILL || type == OBJECT_NPC;
}
} // namespace

// Runs once per frame. The lock time counts up while the same object stays chosen and restarts at
// 0 when the target changes or is lost. Locked receives the time from before this frame's
// increment.
void GraphicsModule::UpdateUserInterface()
{
    UserData* user = game_data->GetUserData();
    const Displayable* ship = game_data->MyShip();
    Displayable* target = FindSelectedObject();
    if (target != nullptr && ship != nullptr && SquaredDistance(target, ship) > SELECTION_RANGE * SELECTION_RANGE)
        target = nullptr;
    if (target == nullptr)
    {
        user->SetSelectedObject(0);
        user->SetSelectedTime(0);
        return;
    }
    target->Select(true);
    target->Locked(user->GetSelectedTime());
    if (target->GetID() == user->GetSelectedObject())
        user->SetSelectedTime(user->GetSelectedTime() + 1);
    else
    {
        user->SetSelectedObject(target->GetID());
        user->SetSelectedTime(0);
    }
}

// Draws every selectable object in OpenGL select mode through a small pick window at the centre of
// the viewport, seen from the ship, and returns the nearest hit or null.
Displayable* GraphicsModule::FindSelectedObject()
{
    const Displayable* ship = game_data->MyShip();
    if (ship == nullptr)
        return nullptr;

    GLint view[4];
    glGetIntegerv(GL_VIEWPORT, view);
    glSelectBuffer(SELECT_BUFFER_SIZE, selectBuf);
    glRenderMode(GL_SELECT);
    glInitNames();

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPickMatrix(view[2] / 2, view[3] / 2, PICK_SIZE, PICK_SIZE, view);
    // The game's pick view divides the sizes as whole numbers (an aspect of 1 at 1024 x 768).
    gluPerspective(65, double(screen_width / (screen_height > 0 ? screen_height : 1)), 10, 100000);

    // The ship's own straight-ahead view, not the chase camera's.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The eye at the ship's origin, the target (0, 100, 0) and up (0, 0, 1), each turned into the
    // ship's frame by the three calls below.
    float eye[3] = {0, 0, 0}, ahead[3] = {0, 100, 0}, top[3] = {0, 0, 1};
    ship->GetRelativeCoordinates(eye[0], eye[1], eye[2]);
    ship->GetRelativeCoordinates(ahead[0], ahead[1], ahead[2]);
    ship->GetRotatedCoordinates(top[0], top[1], top[2]);
    gluLookAt(eye[0], eye[1], eye[2], ahead[0], ahead[1], ahead[2], top[0], top[1], top[2]);

    // Selection names are 32 bits wide: each object is named by its place in the snapshot, from 1.
    GLuint place = 0;
    game_data->SelectFirstObject();
    while (Object* object = game_data->GetNextObject())
    {
        // place counts every object, selectable or not, so the second walk below finds the chosen
        // one by counting the same way; this relies on the snapshot keeping its order between the
        // two walks.
        place++;
        Displayable* displayable = static_cast<Displayable*>(object);
        if (!CanBeSelected(displayable))
            continue;
        glPushName(place);
        DrawObject(*displayable);
        glPopName();
    }

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glFlush();
    // Leaving select mode returns the hit count; a negative count (buffer overflow) makes the loop
    // below run zero times.
    const GLint hits = glRenderMode(GL_RENDER);

    // Each hit: name count, nearest depth, farthest depth, names. The nearest wins, the first on ties.
    GLuint chosen = 0, nearest = 0;
    int at = 0;
    for (GLint hit = 0; hit < hits && at + 3 <= SELECT_BUFFER_SIZE; hit++)
    {
        const GLuint names = selectBuf[at];
        // Depths compare as unsigned values and the smaller is nearer: hits at depths 900 and then
        // 400 choose the second. Only the first name is read, which with one name pushed per
        // object is that object's place.
        if (names > 0 && at + 3 < SELECT_BUFFER_SIZE && (chosen == 0 || selectBuf[at + 1] < nearest))
        {
            chosen = selectBuf[at + 3];
            nearest = selectBuf[at + 1];
        }
        at += 3 + int(names);
    }
    // Places start at 1, so 0 means no hit.
    if (chosen == 0)
        return nullptr;
    place = 0;
    game_data->SelectFirstObject();
    while (Object* object = game_data->GetNextObject())
        if (++place == chosen)
            return static_cast<Displayable*>(object);
    return nullptr;
}

// Linear search by ID over the snapshot; it moves the shared cursor, so it must not be called
// inside another walk.
Displayable* GraphicsModule::FindObject(unsigned int id) const
{
    game_data->SelectFirstObject();
    while (Object* object = game_data->GetNextObject())
        if (object->GetID() == id)
            return static_cast<Displayable*>(object);
    return nullptr;
}

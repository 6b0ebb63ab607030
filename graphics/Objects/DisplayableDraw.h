#pragma once

#include "Objects/Displayable.h"

// Drawing the client's objects with OpenGL. Distances are measured from the viewer's camera, which the flight
// scene sets every frame.
void SetViewer(float camera_x, float camera_y, float camera_z, unsigned int user_id);

// One object as the player sees it: its model, sprite or far picture, and its selection box when selected.
void DrawObject(const Displayable& object);

// 0 too far to draw (beyond 40000), 2 far (low detail, beyond 20000), 1 near.
int DetailLevel(const Displayable& object);

// Moves (and turns) the current matrix to the object's place and frame.
void TranslateToObject(const Displayable& object);
void RotateToObject(const Displayable& object);

// The two bases are shown at any distance: beyond 100000 as a picture at 100000 in their direction (true; the
// caller draws the picture), else at their place (false; the caller rotates and draws the model).
bool TranslateToBase(const Displayable& object);

// The selection box from (nx, ny, nz) to (px, py, pz): fading segments at its corners; a lock counter above 29
// adds the pulse.
void DrawSelectionBox(unsigned int locked, float px, float nx, float py, float ny, float pz, float nz, float r, float g,
                      float b);
// The lock-on pulse alone: the box again, shrinking from twice its size every ten counts.
void DrawLockPulse(unsigned int locked, float px, float nx, float py, float ny, float pz, float nz, float r, float g,
                   float b);

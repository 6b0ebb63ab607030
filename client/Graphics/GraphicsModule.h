#pragma once

#include "Graphics/Particles.h"
#include "Graphics/ShakeNoise.h"
#include "Graphics/Stars.h"
#include "Graphics/Warning.h"
#include "Interface/Text.h"
#include "Models/Vertex.h"

class ClientGameData;
class Displayable;

// The client's renderer: every screen from the splash to the flight, and the chase camera. Its constructor
// opens the window.
class GraphicsModule
{
public:
    // Opens the window (game mode, or a full-screen 1024 x 768 window where there is none; `windowed` keeps a
    // plain 1024 x 768 window) and loads what the screens before login show.
    GraphicsModule(ClientGameData* data, bool windowed);
    GraphicsModule(const GraphicsModule&) = delete;
    GraphicsModule& operator=(const GraphicsModule&) = delete;

    // Resets the OpenGL state for drawing the world; at start-up, after loading and at every take-off.
    void InitGameplayDisplay();
    // The flight textures (once, after login).
    void LoadLowResolution();
    void ClearScreen();

    // Flight. Once before each flight frame is drawn, the living view and the dead one alike: everything that
    // moves with time (the chase camera and its shake, the star field, the particles, the head-up display's
    // animations and the death curtain) moves on by the time since the last frame, in ticks of the server
    // (0.5 at 60 frames a second). The drawing functions then only draw what it left.
    void AdvanceFlight(float ticks);
    // A frame after a longer stall moves on this much only.
    static constexpr float MAX_FRAME_TICKS = 5;
    void DrawCamera();
    void DrawUniverse();
    void DrawMyShip();
    void DrawGameData();
    void DrawStarsAndParticles();
    void DrawUI();
    // Target selection, once per snapshot: the object ahead is selected and holding it builds the lock.
    void UpdateUserInterface();
    Displayable* FindSelectedObject();
    // The head-up display: every flight frame, over the world.
    void DisplayInterface();
    void DisplaySpeedBox(float speed);
    void DisplayArrows();
    void DrawDeathMessage();

    // Screens.
    void DrawLoadingScreen();
    void DrawMainMenu();
    void DrawHangarScreen();
    void DrawHangarShade();
    void DrawLittleHangarShade();
    void DrawMissionPicture();
    void DrawQuill(int step);
    void DrawQuillmoth();

    const Vertex& GetCamera() const { return camera; }
    const Vertex& GetLook() const { return look; }
    const Vertex& GetUp() const { return up; }
    float GetLookDistance() const { return look_dist; }
    const Warning& GetWarning() const { return warning; }
    const Particles& GetParticles() const { return particles; }
    const Stars& GetStars() const { return stars; }
    const Text& GetHealthAmount() const { return health_amount; }
    const Text& GetShieldAmount() const { return shield_amount; }
    // How many lines of the death curtain are down (it starts above the screen, at -200).
    float GetCurtainLines() const { return line_count; }

    // One of the six marker slots of the head-up display.
    struct MarkerSlot
    {
        bool exists = false; // in use this frame
        unsigned int id = 0;
        float importance = 0;
        Displayable* pointer = nullptr; // the slot's object in the current snapshot
    };
    static constexpr int MARKER_SLOTS = 6;
    const MarkerSlot& GetMarker(int i) const { return markers[i]; }
    // The hangar camera's ground position, moving towards the selected slot.
    float GetHangarX() const { return hangar_x; }
    float GetHangarY() const { return hangar_y; }

    // Screen-space drawing: 0..1024 by 0..768, origin at the lower left, whatever the window's size.
    static void SetScreenProjection();
    // A point off the screen, moved onto the screen's border along the line from the centre.
    static void MoveOntoTheBorder(double& wx, double& wy, double left, double bottom, double right, double top,
                                  double centre_x, double centre_y);

private:
    void OpenWindow(bool windowed);
    void MakeTexts();
    // The chase camera moves towards its place behind and above the ship, shaking with its speed.
    void FollowMyShip(float ticks);
    void AdvanceEffects(float ticks);
    void AdvanceHeadUpDisplay(float ticks);
    // The snapshot's object with this id, or null.
    Displayable* FindObject(unsigned int id) const;
    void FlashChanges(const Displayable* ship);
    void AnnounceSelection(const Displayable* ship);
    void WarnOfDamage(const Displayable* ship);
    void DisplayStatusLine();
    bool IsMissionObject(const Displayable* object) const;
    // Each frame's snapshot objects are looked up again; `ticks` is the time since the last choice.
    void ChooseMarkedObjects(float ticks);
    void DrawOffScreenArrow(Displayable* object, float wx, float wy, float width, bool mission_object);
    void DrawOnScreenLabel(Displayable* object, float wx, float wy, float width, float height, bool mission_object);

    Warning warning;
    Vertex camera;
    Vertex up;
    Vertex look;
    ClientGameData* game_data;
    Stars stars;
    Particles particles;
    ShakeNoise cam_noise_x, cam_noise_y, cam_noise_z, look_noise_x, look_noise_y, look_noise_z;
    Text health, shield, health_amount, shield_amount, loading, death_message1, death_message2, korvane, pricount,
        seccount, expt, lvlt, cret, mist, objt, exptxt, lvltxt, cretxt, mistxt, objtxt;
    double projection_matrix[16] = {};
    double modelview_matrix[16] = {};
    int viewport[4] = {};

    // Kept between frames.
    float look_dist = 0;
    float hangar_angle = 0;
    float hangar_x = 0, hangar_y = -1000;
    int mission_angle = 0;
    float old_health = 1, old_shield = 1;     // last frame's values
    float delta_health = 0, delta_shield = 0; // how strongly the numbers flash
    bool shield_warning = false, health_warning = false, health_critical_warning = false;
    char health_digits[4] = "100", shield_digits[4] = "100";
    float line_count = -200; // the death curtain, once a run
    MarkerSlot markers[MARKER_SLOTS];
    // The last frame's time, until the marker choice and the death curtain (drawn only in their views) use it.
    float marker_ticks = 0, curtain_ticks = 0;
};

// Drawing helpers of the head-up display.
void DrawArrow();
void DrawHealthBar(float x, float y, Displayable* object);
void DrawShieldBar(float x, float y, Displayable* object);

extern GraphicsModule* my_graphics_module;

// The head-up display's text buffers.
extern char pri_count[8], sec_count[8];
extern char hud_experience[40], hud_level[40], hud_credits[40];
extern char hud_mission[100], hud_objective[100];

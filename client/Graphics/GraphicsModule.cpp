/*
 * Opens the game's window, builds the head-up display's texts and sets the fixed-function OpenGL
 * state that the world is drawn with. The constructor calls OpenWindow first because it creates
 * the GL context that every later GL call needs. After that come the warning, the stars, the
 * particles, the six shake noises, the texts, the startup textures and the font. The file-level
 * char buffers are shared with texts made here: the head-up display rewrites them with snprintf
 * and then calls Update on those texts.
 */
#include "Graphics/GraphicsModule.h"

#include "Graphics/ScreenSize.h"
#include "Library/GameTextures.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

GraphicsModule* my_graphics_module = nullptr;

// Written by DisplayInterface with snprintf bounded by these sizes, so a count keeps at most 7
// characters plus its terminator.
char pri_count[8], sec_count[8];
// Refilled every frame by DisplayStatusLine. As zero-initialized globals they hold empty strings
// until then.
char hud_experience[40], hud_level[40], hud_credits[40];
// A mission name or objective longer than 99 characters is cut by the snprintf bound.
char hud_mission[100], hud_objective[100];

namespace
{
// The window may change size at any time (full screen is granted after it opens): the screens only ever use
// screen_width and screen_height, so they follow here.
void Reshape(int width, int height)
{
    // A zero or negative size is ignored, so screen_width and screen_height keep their last usable
    // values and never become zero.
    if (width <= 0 || height <= 0)
        return;
    screen_width = width;
    screen_height = height;
    // The viewport covers the whole new window, and SetScreenProjection's fixed 1024 x 768 units
    // stretch over it.
    glViewport(0, 0, width, height);
}

// glLightfv reads four floats from each array, so every caller passes RGBA arrays of four.
void SetLight(GLenum light, const float* ambient, const float* diffuse, const float* specular)
{
    glLightfv(light, GL_AMBIENT, ambient);
    glLightfv(light, GL_DIFFUSE, diffuse);
    glLightfv(light, GL_SPECULAR, specular);
}
} // namespace

GraphicsModule::GraphicsModule(ClientGameData* data, bool windowed) : game_data(data)
{
    OpenWindow(windowed);
    warning.Initialize();
    stars.Initialize(game_data);
    particles.Initialize(game_data);
    cam_noise_x.Initialize(6.0f, 30, 60);
    cam_noise_y.Initialize(6.0f, 30, 60);
    cam_noise_z.Initialize(6.0f, 30, 60);
    look_noise_x.Initialize(6.0f, 30, 60);
    look_noise_y.Initialize(6.0f, 30, 60);
    look_noise_z.Initialize(6.0f, 30, 60);
    MakeTexts();
    LoadStartupTextures();
    Text::LoadFontTexture();
}

void GraphicsModule::OpenWindow(bool windowed)
{
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    // Requests 1024 x 768 in 32-bit colour at 60 Hz. Game mode is entered only when GLUT reports
    // that mode possible and `windowed` is false.
    glutGameModeString("1024x768:32@60");
    if (!windowed && glutGameModeGet(GLUT_GAME_MODE_POSSIBLE))
    {
        // The size is read back from the granted mode rather than assumed from the request string.
        screen_width = glutGameModeGet(GLUT_GAME_MODE_WIDTH);
        screen_height = glutGameModeGet(GLUT_GAME_MODE_HEIGHT);
        glutEnterGameMode();
    }
    else
    {
        // No game mode here (most desktops, Xvfb): a window of the game's size, made full screen.
        glutInitWindowSize(1024, 768);
        glutInitWindowPosition(0, 0);
        glutCreateWindow("Korvane");
        if (!windowed)
            glutFullScreen();
        // Read right after creation, so it can still be the initial size before a full-screen
        // request takes effect. Reshape corrects it later.
        screen_width = glutGet(GLUT_WINDOW_WIDTH);
        screen_height = glutGet(GLUT_WINDOW_HEIGHT);
    }
    // Registered in both branches, so game mode and a window alike keep the screen size current.
    glutReshapeFunc(Reshape);
    glutSetCursor(GLUT_CURSOR_LEFT_ARROW);
}

void GraphicsModule::MakeTexts()
{
    // The positions are in the 0..1024 by 0..768 space of SetScreenProjection, so the layout is
    // the same at any window size.
    health.SetText("Health", 20, 32, 0, 14, false, false, 1, 1, 1, 1);
    shield.SetText("Shield", 220, 32, 0, 14, false, false, 1, 1, 1, 1);
    health_amount.SetText("100", 20, 4, 0, 28, false, false, 1, 1, 1, 1);
    shield_amount.SetText("100", 220, 4, 0, 28, false, false, 1, 1, 1, 1);
    death_message1.SetText("Your ship has been destroyed", 680, 745, 0, 12, false, false, 1, 1, 1, 1);
    death_message2.SetText("Press ESC to return to hangar", 667, 730, 0, 12, false, false, 1, 1, 1, 1);
    loading.SetText("Loading...", 445, 380, 0, 12, false, false, 1, 1, 1, 1);
    korvane.SetText("Korvane", 50, 680, 0, 32, false, false, 1, 1, 1, 1);
    // These texts name the global buffers. DisplayInterface refreshes them by rewriting the
    // buffers and calling Update.
    pricount.SetText(pri_count, 484, 15, 0, 9, true, false, 1, 1, 1, 1);
    seccount.SetText(sec_count, 540, 15, 0, 9, true, false, 1, 1, 1, 1);
    // Each label has blue 0.5 while its value has blue 0.8. The mission and objective labels are
    // tinted green instead.
    lvlt.SetText("Level:", 12, 752, 0, 12, false, false, 1, 1, 0.5f, 1);
    lvltxt.SetText(hud_level, 84, 752, 0, 12, false, false, 1, 1, 0.8f, 1);
    expt.SetText("Xp:", 132, 752, 0, 12, false, false, 1, 1, 0.5f, 1);
    exptxt.SetText(hud_experience, 168, 752, 0, 12, false, false, 1, 1, 0.8f, 1);
    cret.SetText("Credits:", 264, 752, 0, 12, false, false, 1, 1, 0.5f, 1);
    cretxt.SetText(hud_credits, 360, 752, 0, 12, false, false, 1, 1, 0.8f, 1);
    mist.SetText("Mis:", 456, 752, 0, 12, false, false, 0.7f, 1, 0.7f, 1);
    mistxt.SetText(hud_mission, 504, 752, 0, 12, false, false, 1, 1, 0.8f, 1);
    objt.SetText("Objective:", 728, 752, 0, 12, false, false, 0.7f, 1, 0.7f, 1);
    objtxt.SetText(hud_objective, 848, 752, 0, 12, false, false, 1, 1, 0.8f, 1);
}

void GraphicsModule::InitGameplayDisplay()
{
    glClearColor(0, 0, 0, 0);
    // Uses the stored screen size, which Reshape keeps current.
    glViewport(0, 0, screen_width, screen_height);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glShadeModel(GL_SMOOTH);
    // With the depth cleared to 1 and GL_LESS, a fragment lying exactly on the far plane never
    // passes the depth test.
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    // GL_MODULATE multiplies each texel by the current glColor. This is how the speed bar's alpha
    // and the arrows' quarter-alpha glow fade textured quads.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDepthFunc(GL_LESS);
    // The camera starts far from the origin until the chase camera moves it.
    camera.Set(2000000, -1000000, 1000000);

    const float black[] = {0, 0, 0, 1};
    const float white[] = {1, 1, 1, 1};
    const float sun_ambient[] = {0.4f, 0.4f, 0.4f, 1};
    const float sun_diffuse[] = {0.6f, 0.6f, 0.2f, 1};
    const float sun_specular[] = {0.5f, 0.5f, 0.15f, 1};
    const float fill_diffuse[] = {0.1f, 0.1f, 0.2f, 1};
    const float fill_specular[] = {0.1f, 0.1f, 0.1f, 1};
    // The global ambient set below is black, so light 0 supplies all of the scene's ambient light
    // (0.4). Light 1 adds only a faint bluish diffuse and specular.
    SetLight(GL_LIGHT0, sun_ambient, sun_diffuse, sun_specular);
    glEnable(GL_LIGHT0);
    SetLight(GL_LIGHT1, black, fill_diffuse, fill_specular);
    glEnable(GL_LIGHT1);
    // The hangar's three spot lights, one over each slot.
    for (GLenum spot : {GL_LIGHT2, GL_LIGHT3, GL_LIGHT4})
    {
        SetLight(spot, black, white, white);
        glLightf(spot, GL_SPOT_CUTOFF, 60);
        glLightf(spot, GL_SPOT_EXPONENT, 10);
        // Left disabled here, so after this call the world is lit by lights 0 and 1 alone.
        glDisable(spot);
    }
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    // One-sided lighting is enough because back faces are culled above.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glEnable(GL_LIGHTING);
}

void GraphicsModule::LoadLowResolution()
{
    LoadFlightTextures();
    particles.LoadParticles();
}

void GraphicsModule::ClearScreen()
{
    // Both buffers are cleared each frame. A stale depth buffer would make GL_LESS reject the new
    // frame's fragments.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GraphicsModule::SetScreenProjection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The units are fixed at 1024 x 768 whatever the window size. The z range of -10..10 holds
    // DrawBar's quads at z = 1.
    glOrtho(0, 1024, 0, 768, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // With the identity loaded before it, this shifts z by -1 and leaves x and y unchanged, so the
    // layout coordinates are the screen coordinates.
    gluLookAt(0, 0, 1, 0, 0, 0, 0, 1, 0);
}

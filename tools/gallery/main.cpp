// korvane-gallery: looks through the generated game data. Every model turns beside its low-detail version,
// every image and font sheet lies over a checker so that its transparent parts show.
//
//   korvane-gallery [--data DIR] [--shots OUT]
//
// DIR is the folder that holds Data/ (by default the folder of the executable). Keys: right arrow, n or space
// for the next item, left arrow or p for the previous one; s plays the next sound, a the previous one, x stops
// it; Esc or q quits. With --shots the gallery writes one PNG per model and per image into OUT and exits.
#include "DataLists.h"
#include "PngWriter.h"
#include "SoundPlayer.h"

#include "Library/Texture.h"
#include "Models/Model.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
const int kWindowWidth = 800;
const int kWindowHeight = 600;
const float kShotAngle = 35.0f; // degrees the models are turned in the shots

// `extent` is the distance of the farthest vertex from the origin; DrawModel scales by its
// inverse.
struct LoadedModel
{
    std::unique_ptr<Model> model;
    float extent = 1.0f;
};

// Either a model (`model_entry`) or an image (`image_path`), as `is_model` says. Its data is
// loaded on its first draw; a texture of 0 means loading failed or has not happened yet.
struct Item
{
    bool is_model = false;
    const GalleryModel* model_entry = nullptr;
    const char* image_path = nullptr;
    LoadedModel high;
    LoadedModel low;
    unsigned int texture = 0;
    int texture_width = 0;
    int texture_height = 0;
    bool loaded = false;
};

// Models come first, then images, each group in its table's order; `g_current` indexes into this
// vector.
std::vector<Item> g_items;
size_t g_current = 0;
bool g_shots = false;
std::string g_shots_folder;
// Kept up to date by Reshape.
int g_width = kWindowWidth;
int g_height = kWindowHeight;
std::unique_ptr<SoundPlayer> g_sound; // opened on the first sound key
// -1 until the first sound key is pressed.
int g_sound_index = -1;
// Drawn under the caption while it is not empty.
std::string g_sound_line;

// The distance is measured from the origin, not from the box centre, so a model built off centre
// still fits. Example: vertices (3,4,0) and (1,0,0) give 5. A model with no vertices, or with all
// of them at the origin, gives 1, so the scale never divides by zero.
float Extent(const Model& model)
{
    float farthest = 0;
    for (int i = 0; i < model.GetVertexCount(); i++)
    {
        const float* p = model.GetVertex(i).Get();
        farthest = std::max(farthest, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]));
    }
    return farthest > 0 ? farthest : 1.0f;
}

void LoadModel(LoadedModel& loaded, const char* path)
{
    loaded.model = std::make_unique<Model>(path, false);
    loaded.extent = Extent(*loaded.model);
}

void EnsureLoaded(Item& item)
{
    if (item.loaded)
        return;
    // The flag is set before loading, so a load that fails is not retried on every frame.
    item.loaded = true;
    if (item.is_model)
    {
        LoadModel(item.high, item.model_entry->path);
        if (item.model_entry->low_path != nullptr)
            LoadModel(item.low, item.model_entry->low_path);
        return;
    }
    // This runs from DrawItem, inside the display callback, where the GL context made by
    // glutCreateWindow exists.
    item.texture = LoadTexture(item.image_path, false, true);
    if (item.texture != 0)
    {
        glBindTexture(GL_TEXTURE_2D, item.texture);
        // The size is read back from mip level 0, since LoadTexture returns only the texture name;
        // it stays 0 when loading fails.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &item.texture_width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &item.texture_height);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

// Applies the turn the game gives this kind of model, so that it stands nose +y, top +z.
void ApplyFrame(GalleryFrame frame)
{
    // Matrix calls compose so that the call issued last acts on the vertices first. For a fighter,
    // the vertices turn 90 degrees about x, then 180 about z.
    switch (frame)
    {
    case GalleryFrame::kFighter:
        glRotatef(180, 0, 0, 1);
        glRotatef(90, 1, 0, 0);
        break;
    case GalleryFrame::kDrone: glRotatef(-90, 1, 0, 0); break;
    case GalleryFrame::kRocket:
        glRotatef(90, 0, 1, 0);
        glRotatef(-90, 0, 0, 1);
        break;
    // A 90-degree turn about x carries +y onto +z, so the y-up floor stands with z up like the
    // other models.
    case GalleryFrame::kYUp: glRotatef(90, 1, 0, 0); break;
    case GalleryFrame::kObject: break;
    }
}

void DrawText(int x, int y, const std::string& text)
{
    glColor3f(1, 1, 1);
    // The raster position is in the current projection's units, which are pixels from the
    // bottom-left after Begin2d.
    glRasterPos2i(x, y);
    glutBitmapString(GLUT_BITMAP_HELVETICA_18, reinterpret_cast<const unsigned char*>(text.c_str()));
}

// Sets a pixel-sized projection over the whole window with nothing lit or tested.
void Begin2d()
{
    // The origin is the bottom-left corner, as for glReadPixels.
    glViewport(0, 0, g_width, g_height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, g_width, 0, g_height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
}

void DrawModel(const LoadedModel& loaded, GalleryFrame frame, int x, int y, int w, int h, float angle)
{
    glViewport(x, y, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(40.0, double(w) / h, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // A light above, to the left of and in front of the viewer, fixed to the eye.
    const GLfloat light_position[4] = {-0.5f, 0.7f, 1.0f, 0.0f};
    const GLfloat light_diffuse[4] = {1.0f, 1.0f, 0.95f, 1.0f};
    const GLfloat light_specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat light_ambient[4] = {0.25f, 0.25f, 0.3f, 1.0f};
    // A w of 0 makes this a directional light. It is set while the modelview is still the
    // identity, so it stays fixed to the eye.
    glLightfv(GL_LIGHT0, GL_POSITION, light_position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, light_diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, light_specular);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, light_ambient);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    // glScalef scales the normals too, so they are renormalised to keep the lighting right.
    glEnable(GL_NORMALIZE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    // The sphere of radius 1 fits the view at this distance; z points up, the model turns about it.
    glTranslatef(0, 0, -3.2f);
    // Read from the last call back: the model spins by `angle` about its z; the -90 about x
    // carries +z to screen-up and +y into the screen; the 20 then tips the top toward the viewer,
    // so the model is seen from slightly above.
    glRotatef(20, 1, 0, 0);
    glRotatef(-90, 1, 0, 0);
    glRotatef(angle, 0, 0, 1);
    // Puts the farthest vertex on the unit sphere.
    const float scale = 1.0f / loaded.extent;
    glScalef(scale, scale, scale);
    ApplyFrame(frame);
    loaded.model->Render();

    // Lighting and depth testing stay on; Begin2d turns them off before any 2D drawing.
    glDisable(GL_NORMALIZE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void DrawChecker(int x, int y, int w, int h)
{
    // The cells are 16 px and alternate shade by the parity of cx + cy; the last row and column
    // are clipped to the rectangle.
    const int cell = 16;
    glBegin(GL_QUADS);
    for (int cy = 0; cy * cell < h; cy++)
        for (int cx = 0; cx * cell < w; cx++)
        {
            const float grey = (cx + cy) % 2 ? 0.22f : 0.14f;
            glColor3f(grey, grey, grey);
            const int x0 = x + cx * cell, y0 = y + cy * cell;
            const int x1 = std::min(x0 + cell, x + w), y1 = std::min(y0 + cell, y + h);
            glVertex2i(x0, y0);
            glVertex2i(x1, y0);
            glVertex2i(x1, y1);
            glVertex2i(x0, y1);
        }
    glEnd();
}

void DrawImage(const Item& item)
{
    if (item.texture == 0 || item.texture_width <= 0 || item.texture_height <= 0)
    {
        DrawText(20, g_height / 2, "could not load this image");
        return;
    }
    // As large as fits, below the caption, never magnified more than four times.
    const int margin = 20;
    // Leaves margins at the left and right, and vertical room for the bottom margin, the gap and
    // the 20 px caption. Example in an 800x600 window: room is 760x520, so a 256x256 image scales
    // by min(2.97, 2.03) to 520x520 at x=140, y=20. A 32x32 image would get 16.25, which is capped
    // to 4, so it shows at 128x128.
    const int room_w = g_width - 2 * margin;
    const int room_h = g_height - 3 * margin - 20;
    float scale = std::min(float(room_w) / item.texture_width, float(room_h) / item.texture_height);
    scale = std::min(scale, 4.0f);
    const int w = int(item.texture_width * scale);
    const int h = int(item.texture_height * scale);
    const int x = (g_width - w) / 2;
    const int y = margin + (room_h - h) / 2;
    DrawChecker(x, y, w, h);

    // Grey images are alpha-only textures: white with their alpha; colour ones keep their colours.
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // Straight alpha, as the textures carry it.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // With the colour set to white, MODULATE keeps the texel's colour and alpha unchanged.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, item.texture);
    glColor4f(1, 1, 1, 1);
    // BMP rows are stored bottom first, so texture row 0 is the bottom of the picture.
    glBegin(GL_QUADS);
    // Texture coordinate (0,0) goes to the bottom-left corner of the quad.
    glTexCoord2f(0, 0);
    glVertex2i(x, y);
    glTexCoord2f(1, 0);
    glVertex2i(x + w, y);
    glTexCoord2f(1, 1);
    glVertex2i(x + w, y + h);
    glTexCoord2f(0, 1);
    glVertex2i(x, y + h);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
}

std::string Caption(const Item& item)
{
    // snprintf cuts a long caption at 511 characters instead of overflowing.
    char text[512];
    if (item.is_model)
    {
        const GalleryModel& entry = *item.model_entry;
        std::string name = entry.path;
        if (entry.low_path != nullptr)
            name += std::string("   |   ") + entry.low_path;
        snprintf(text, sizeof text, "%zu/%zu  %s", g_current + 1, g_items.size(), name.c_str());
    }
    else
        snprintf(text, sizeof text, "%zu/%zu  %s  (%dx%d)", g_current + 1, g_items.size(), item.image_path,
                 item.texture_width, item.texture_height);
    return text;
}

void DrawItem(Item& item, float angle)
{
    EnsureLoaded(item);
    glClearColor(0.05f, 0.06f, 0.09f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (item.is_model)
    {
        // Leaves a 40 px strip at the top for the caption lines.
        const int top = g_height - 40;
        if (item.low.model)
        {
            DrawModel(item.high, item.model_entry->frame, 0, 0, g_width / 2, top, angle);
            // The right half takes g_width - g_width / 2, so an odd width loses no column: 801
            // splits into 400 and 401.
            DrawModel(item.low, item.model_entry->frame, g_width / 2, 0, g_width - g_width / 2, top, angle);
        }
        else
            DrawModel(item.high, item.model_entry->frame, 0, 0, g_width, top, angle);
        Begin2d();
        if (item.low.model)
        {
            DrawText(20, 20, "full detail");
            DrawText(g_width / 2 + 20, 20, "low detail");
        }
    }
    else
    {
        Begin2d();
        DrawImage(item);
    }
    // Resets to a pixel projection before the caption, whichever branch drew last.
    Begin2d();
    DrawText(10, g_height - 28, Caption(item));
    if (!g_sound_line.empty())
        DrawText(10, g_height - 52, g_sound_line);
}

// Example: "Data/Models/Thornback.obj" becomes "model_Models_Thornback.png".
std::string ShotName(const Item& item)
{
    std::string path = item.is_model ? item.model_entry->path : item.image_path;
    if (path.rfind("Data/", 0) == 0)
        path = path.substr(5);
    for (char& c : path)
        if (c == '/')
            c = '_';
    // Slashes are already replaced, so only the extension of the last part is removed; a path with
    // no dot is kept whole.
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos)
        path = path.substr(0, dot);
    return (item.is_model ? "model_" : "image_") + path + ".png";
}

// Draws every item into the back buffer, reads it back and writes it out; then leaves.
void TakeShots()
{
    // The buffers are sized once from the window size at the time of the first shot.
    int failures = 0;
    std::vector<unsigned char> pixels(size_t(g_width) * g_height * 3);
    std::vector<unsigned char> flipped(pixels.size());
    for (g_current = 0; g_current < g_items.size(); g_current++)
    {
        Item& item = g_items[g_current];
        DrawItem(item, kShotAngle);
        // Waits for the drawing to finish and reads the back buffer, so no swap is needed.
        glFinish();
        glReadBuffer(GL_BACK);
        // Rows are packed at width*3 bytes even when that is not a multiple of 4, for example
        // 801*3 = 2403.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, g_width, g_height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        const size_t row = size_t(g_width) * 3;
        // GL returns the bottom row first, and WritePng wants the top row first.
        for (int y = 0; y < g_height; y++)
            memcpy(&flipped[row * y], &pixels[row * (g_height - 1 - y)], row);
        const std::string path = g_shots_folder + "/" + ShotName(item);
        if (WritePng(path, flipped.data(), g_width, g_height))
            printf("%s\n", path.c_str());
        else
        {
            fprintf(stderr, "korvane-gallery: could not write %s\n", path.c_str());
            failures++;
        }
    }
    fflush(stdout);
    // Leaves from inside the display callback, so the cleanup after glutMainLoop in main does not
    // run.
    exit(failures == 0 ? 0 : 1);
}

void Display()
{
    // In shot mode, the first display call takes every shot and never returns.
    if (g_shots)
        TakeShots();
    // 0.03 degrees per ms is 30 degrees a second, one turn every 12 seconds.
    const float angle = glutGet(GLUT_ELAPSED_TIME) * 0.03f;
    DrawItem(g_items[g_current], angle);
    glutSwapBuffers();
}

void Reshape(int w, int h)
{
    // Never below 1, so the aspect ratio and the halving stay defined.
    g_width = std::max(w, 1);
    g_height = std::max(h, 1);
}

void Step(int by)
{
    const int count = int(g_items.size());
    // Adding `count` keeps the sum non-negative: stepping back from 0 with 52 items gives (0 - 1 +
    // 52) % 52 = 51.
    g_current = size_t((int(g_current) + by + count) % count);
    glutPostRedisplay();
}

void PlaySound(int by)
{
    // Created on the first sound key, so only browsing or taking shots never opens the audio
    // device.
    if (!g_sound)
        g_sound = std::make_unique<SoundPlayer>();
    const int count = int(sizeof kGallerySounds / sizeof kGallerySounds[0]);
    // The first press picks the first sound for s and the last for a; after that it wraps, so a
    // from 0 with 17 sounds gives 16.
    g_sound_index = g_sound_index < 0 ? (by > 0 ? 0 : count - 1) : (g_sound_index + by + count) % count;
    const char* path = kGallerySounds[g_sound_index];
    char line[512];
    if (!g_sound->IsReady())
        snprintf(line, sizeof line, "sound %d/%d  %s  (no audio device)", g_sound_index + 1, count, path);
    else if (g_sound->Play(path))
        snprintf(line, sizeof line, "sound %d/%d  %s  (x stops)", g_sound_index + 1, count, path);
    else
        snprintf(line, sizeof line, "sound %d/%d  %s  (could not play)", g_sound_index + 1, count, path);
    g_sound_line = line;
    glutPostRedisplay();
}

void StopSound()
{
    if (g_sound)
        g_sound->Stop();
    g_sound_line.clear();
    glutPostRedisplay();
}

void Keyboard(unsigned char key, int, int)
{
    switch (key)
    {
    // 27 is the ASCII code for Esc.
    case 27:
    case 'q': glutLeaveMainLoop(); break;
    case 'n':
    case ' ': Step(1); break;
    case 'p': Step(-1); break;
    case 's': PlaySound(1); break;
    case 'a': PlaySound(-1); break;
    case 'x': StopSound(); break;
    default: break;
    }
}

void Special(int key, int, int)
{
    // Down and Page Down step forward like Right; Up and Page Up step back like Left.
    if (key == GLUT_KEY_RIGHT || key == GLUT_KEY_DOWN || key == GLUT_KEY_PAGE_DOWN)
        Step(1);
    else if (key == GLUT_KEY_LEFT || key == GLUT_KEY_UP || key == GLUT_KEY_PAGE_UP)
        Step(-1);
}

// Redraws continuously so the models keep turning.
void Idle()
{
    glutPostRedisplay();
}

std::string ExecutableFolder()
{
    char path[4096];
    // readlink does not add a terminating NUL, so one byte is kept free for it.
    const ssize_t size = readlink("/proc/self/exe", path, sizeof path - 1);
    if (size <= 0)
        return ".";
    path[size] = '\0';
    std::string folder = path;
    const size_t slash = folder.rfind('/');
    // With no slash in the path, the current folder is used.
    return slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
}

void Usage()
{
    fprintf(stderr,
            "usage: korvane-gallery [--data DIR] [--shots OUT]\n"
            "  --data DIR   the folder that holds Data/ (default: the folder of this program)\n"
            "  --shots OUT  write one PNG per model and per image into OUT, then exit\n"
            "keys: right/n/space next, left/p previous, s/a next/previous sound, x stop sound,\n"
            "      Esc/q quit\n");
}
}

int main(int argc, char** argv)
{
    std::string data_folder = ExecutableFolder();
    for (int i = 1; i < argc; i++)
    {
        const std::string arg = argv[i];
        // A flag with no value after it falls through to the usage text and exit code 2.
        if (arg == "--data" && i + 1 < argc)
            data_folder = argv[++i];
        else if (arg == "--shots" && i + 1 < argc)
        {
            g_shots = true;
            g_shots_folder = argv[++i];
        }
        else
        {
            Usage();
            // Exit code 0 when help was asked for, 2 for any other unknown argument.
            return arg == "--help" || arg == "-h" ? 0 : 2;
        }
    }
    if (g_shots)
    {
        // Relative to where the gallery was started, before it moves into the data folder.
        if (g_shots_folder[0] != '/')
        {
            // A relative OUT is made absolute here, because the chdir below would otherwise change
            // where it points.
            char here[4096];
            if (getcwd(here, sizeof here) != nullptr)
                g_shots_folder = std::string(here) + "/" + g_shots_folder;
        }
        // An existing folder makes mkdir fail silently; any folder that cannot be written to shows
        // up as WritePng failures.
        mkdir(g_shots_folder.c_str(), 0755);
    }
    // Skins are named from the folder that holds Data/.
    if (chdir(data_folder.c_str()) != 0)
    {
        // Every path in the data tables starts at Data/, so they resolve from this folder.
        fprintf(stderr, "korvane-gallery: cannot enter %s\n", data_folder.c_str());
        return 1;
    }
    struct stat data_stat;
    if (stat("Data", &data_stat) != 0 || !S_ISDIR(data_stat.st_mode))
    {
        fprintf(stderr, "korvane-gallery: no Data/ folder in %s\n", data_folder.c_str());
        return 1;
    }

    for (const GalleryModel& entry : kGalleryModels)
    {
        Item item;
        item.is_model = true;
        // Points into the static table, which lasts for the whole run.
        item.model_entry = &entry;
        g_items.push_back(std::move(item));
    }
    for (const char* path : kGalleryImages)
    {
        Item item;
        item.image_path = path;
        g_items.push_back(std::move(item));
    }

    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(kWindowWidth, kWindowHeight);
    glutCreateWindow("Korvane gallery");
    // Closing the window makes glutMainLoop return, so the cleanup below runs.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutDisplayFunc(Display);
    glutReshapeFunc(Reshape);
    // Shot mode takes no input and never idles; its first Display call does all the work.
    if (!g_shots)
    {
        glutKeyboardFunc(Keyboard);
        glutSpecialFunc(Special);
        glutIdleFunc(Idle);
    }
    glutMainLoop();
    // Models and textures go before the context does.
    g_sound.reset();
    // Each Item's destructor drops its models here; the textures are freed by DeleteAllTextures
    // below.
    g_items.clear();
    DeleteAllTextures();
    return 0;
}

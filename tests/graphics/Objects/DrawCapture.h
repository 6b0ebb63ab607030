#pragma once

// For the drawing tests: what a draw call sends to OpenGL, and the game's models to draw with.

#include "GlContext.h"
#include "Models/GameModels.h"
#include "Models/Model.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

// What OpenGL would have drawn, read back through its feedback mode: polygons (a quad comes back as two
// triangles) and line segments, with every corner in window coordinates and its colour. Feedback needs no pixels,
// so the viewport may be larger than the test window.

struct FedVertex
{
    float x, y, depth;
    float r, g, b, a;
};

using FedPolygon = std::vector<FedVertex>;

struct FedLine
{
    FedVertex from, to;
};

struct Feedback
{
    std::vector<FedPolygon> polygons;
    std::vector<FedLine> lines;
    bool Empty() const { return polygons.empty() && lines.empty(); }
};

// Runs `draw` with the caller's matrices and state and records what it sends.
inline Feedback CaptureFeedback(const std::function<void()>& draw)
{
    constexpr int FLOATS_PER_VERTEX = 7; // x y z, r g b a
    std::vector<GLfloat> buffer(1 << 20);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    EXPECT_GE(used, 0) << "feedback buffer overflow";

    const auto vertex = [&](int at) {
        const GLfloat* v = &buffer[at];
        return FedVertex{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
    };
    Feedback fed;
    for (GLint at = 0; at < used;)
    {
        const int token = static_cast<int>(buffer[at++]);
        if (token == GL_POLYGON_TOKEN)
        {
            const int corners = static_cast<int>(buffer[at++]);
            FedPolygon polygon;
            for (int c = 0; c < corners; c++, at += FLOATS_PER_VERTEX)
                polygon.push_back(vertex(at));
            fed.polygons.push_back(polygon);
        }
        else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN)
        {
            fed.lines.push_back({vertex(at), vertex(at + FLOATS_PER_VERTEX)});
            at += 2 * FLOATS_PER_VERTEX;
        }
        else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                 token == GL_COPY_PIXEL_TOKEN)
            at += FLOATS_PER_VERTEX;
        else if (token == GL_PASS_THROUGH_TOKEN)
            at += 1;
        else
        {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
    }
    return fed;
}

// Records `draw` on a screen of 8192 units a side, one unit a pixel (large enough for the biggest sprites;
// feedback needs no real pixels), looking from its middle after `orient` has turned (or scaled) the view. The
// model-view matrix `draw` ran with is left in `view`; the matrices and GL state are as before afterwards.
inline Feedback CaptureOnALargeScreen(const std::function<void()>& orient, const std::function<void()>& draw,
                                      GLfloat view[16])
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glViewport(0, 0, 8192, 8192);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 8192, 0, 8192, -100000, 100000);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(4096, 4096, 0);
    orient();
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
    const Feedback drawn = CaptureFeedback(draw);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    return drawn;
}

// The 1024 x 768 screen space the menus draw in (one unit a pixel, x right, y up; z from -depth at the back to
// +depth at the front), with lighting, culling, blending, texturing and the depth test off. The caller's matrices
// and state come back afterwards.
class ScreenSpace
{
public:
    explicit ScreenSpace(double depth)
    {
        EnsureGlContext();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        for (const GLenum capability : {GL_LIGHTING, GL_CULL_FACE, GL_BLEND, GL_TEXTURE_2D, GL_DEPTH_TEST})
            glDisable(capability);
        glViewport(0, 0, 1024, 768);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0, 1024, 0, 768, -depth, depth);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
    }
    ~ScreenSpace()
    {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopAttrib();
    }
    ScreenSpace(const ScreenSpace&) = delete;
    ScreenSpace& operator=(const ScreenSpace&) = delete;
};

// The current model-view matrix, column by column as OpenGL keeps it.
inline std::vector<float> ModelView()
{
    std::vector<float> m(16);
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

// The generated model "Data/Models/<name>.obj" of the build folder, read once per test run and kept, as the
// client keeps its models. Needs a current OpenGL context.
inline Model* GameModel(const std::string& name)
{
    static std::map<std::string, Model*> loaded;
    Model*& model = loaded[name];
    if (model == nullptr)
    {
        // The material files name their skins relative to the folder the client runs from.
        char previous[4096];
        EXPECT_NE(getcwd(previous, sizeof previous), nullptr);
        EXPECT_EQ(chdir(KORVANE_BUILD_FOLDER), 0);
        model = new Model(("Data/Models/" + name + ".obj").c_str(), false);
        EXPECT_EQ(chdir(previous), 0);
    }
    return model;
}

// Empties the model globals for one test (as before the client loads them) and puts the old ones back after.
class NoGameModels
{
public:
    NoGameModels()
    {
        for (Model** global : Globals())
        {
            saved.push_back(*global);
            *global = nullptr;
        }
    }
    ~NoGameModels()
    {
        for (size_t i = 0; i < saved.size(); i++)
            *Globals()[i] = saved[i];
    }
    NoGameModels(const NoGameModels&) = delete;
    NoGameModels& operator=(const NoGameModels&) = delete;

private:
    static std::vector<Model**> Globals()
    {
        static Model** const globals[] = {&npc_thornback,
                                          &npc_thornback_mother,
                                          &npc_breeder,
                                          &npc_breed,
                                          &npc_drone,
                                          &npc_thornback_low,
                                          &npc_thornback_mother_low,
                                          &npc_breeder_low,
                                          &npc_breed_low,
                                          &npc_drone_low,
                                          &meteor_small,
                                          &meteor_large,
                                          &hangar_floor,
                                          &light_fighter,
                                          &medium_fighter,
                                          &heavy_fighter,
                                          &npc_lair,
                                          &hq,
                                          &npc_hq,
                                          &rocket,
                                          &health_model,
                                          &money_model,
                                          &shield_model,
                                          &tritium};
        return {std::begin(globals), std::end(globals)};
    }

    std::vector<Model*> saved;
};

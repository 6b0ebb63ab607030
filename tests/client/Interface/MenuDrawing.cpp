/*
 * Runs a drawing callback under OpenGL feedback mode, turns the recorded stream into polygons, and
 * measures them. CaptureDrawing fixes an orthographic projection so that window coordinates equal
 * the 1024 x 768 menu space. It then walks the feedback tokens, skipping each by its known size.
 * BoundsOf reduces the resulting vertices to their extreme x and y.
 */
#include "MenuDrawing.h"

#include "GlContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace
{
constexpr int FEEDBACK_FLOATS = 1 << 20;
constexpr int FLOATS_PER_VERTEX = 11; // x y z, r g b a, s t r q

// Keeps position, colour and the s and t texture coordinates; the texture r and q at offsets 9 and
// 10 are dropped.
DrawnVertex ReadVertex(const float* values)
{
    return DrawnVertex{values[0], values[1], values[2], values[3], values[4],
                       values[5], values[6], values[7], values[8]};
}
} // namespace

std::vector<DrawnPolygon> CaptureDrawing(const std::function<void()>& draw)
{
    EnsureGlContext();
    glViewport(0, 0, 1024, 768);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 1024.0, 0.0, 768.0, -200.0, 200.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);

    std::vector<float> buffer(FEEDBACK_FLOATS);
    glFeedbackBuffer(FEEDBACK_FLOATS, GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns the number of floats written, or a negative value if the
    // buffer filled up.
    const int used = glRenderMode(GL_RENDER);
    EXPECT_GE(used, 0) << "feedback buffer overflowed";

    std::vector<DrawnPolygon> polygons;
    int i = 0;
    while (i < used)
    {
        const int token = static_cast<int>(buffer[i++]);
        if (token == GL_POLYGON_TOKEN)
        {
            // A polygon token is followed by its corner count, then that many vertices of 11
            // floats each.
            const int corners = static_cast<int>(buffer[i++]);
            DrawnPolygon polygon;
            for (int c = 0; c < corners; c++, i += FLOATS_PER_VERTEX)
                polygon.push_back(ReadVertex(&buffer[i]));
            polygons.push_back(polygon);
        }
        else if (token == GL_PASS_THROUGH_TOKEN)
            i += 1;
        else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                 token == GL_COPY_PIXEL_TOKEN)
            i += FLOATS_PER_VERTEX;
        else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN)
            i += 2 * FLOATS_PER_VERTEX;
        else
        {
            // An unknown token has no known length, so parsing cannot safely step past it.
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
    }
    return polygons;
}

Bounds BoundsOf(const std::vector<DrawnPolygon>& polygons)
{
    // Starting from plus and minus 1e9 lets the first vertex set every side; with no vertices the
    // result stays inverted, left above right.
    Bounds bounds{1e9f, -1e9f, 1e9f, -1e9f};
    for (const DrawnPolygon& polygon : polygons)
        for (const DrawnVertex& v : polygon)
        {
            bounds.left = std::min(bounds.left, v.x);
            bounds.right = std::max(bounds.right, v.x);
            bounds.bottom = std::min(bounds.bottom, v.y);
            bounds.top = std::max(bounds.top, v.y);
        }
    return bounds;
}

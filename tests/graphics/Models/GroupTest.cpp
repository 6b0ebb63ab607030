/*
 * Checks how a Face stores its corners and normals and how a Group takes faces and applies its
 * material. A Group is made with a fixed number of face slots and a material pointer that may be
 * null; InsertFace fills the slots in order and refuses once they are full, and ApplyMaterial
 * changes the GL material only when the pointer is set. Just the material test needs a GL context.
 */
#include "Models/Group.h"
#include "Models/Material.h"

#include "GlContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>

namespace
{
// All four corner slots are read, so a triangle shows 0 in the fourth.
std::array<int, 4> VertexIds(const Face& face)
{
    return {face.GetVertexId(0), face.GetVertexId(1), face.GetVertexId(2), face.GetVertexId(3)};
}

std::array<int, 4> TextureIds(const Face& face)
{
    return {face.GetTextureId(0), face.GetTextureId(1), face.GetTextureId(2), face.GetTextureId(3)};
}

TEST(ModelFace, SettingThreeCornersMakesATriangleAndFourAQuad)
{
    Face face;
    // Four vertex ids, then four texture ids.
    face.Set(1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_FALSE(face.IsTriangle());
    EXPECT_EQ(face.CornerCount(), 4);
    EXPECT_EQ(VertexIds(face), (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(TextureIds(face), (std::array<int, 4>{5, 6, 7, 8}));

    // A triangle set over a quad keeps nothing of its fourth corner.
    face.Set(9, 10, 11, 12, 13, 14);
    EXPECT_TRUE(face.IsTriangle());
    EXPECT_EQ(face.CornerCount(), 3);
    EXPECT_EQ(VertexIds(face), (std::array<int, 4>{9, 10, 11, 0}));
    EXPECT_EQ(TextureIds(face), (std::array<int, 4>{12, 13, 14, 0}));
}

TEST(ModelFace, EachCornerHasItsOwnNormal)
{
    Face face;
    for (int k = 0; k < 4; ++k)
        face.SetNormal(k, static_cast<float>(k), 0.5f, -1.0f * k);
    face.SetFaceNormal(0, 0, 1);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(face.GetNormal(k).Get()[0], static_cast<float>(k));
        EXPECT_EQ(face.GetNormal(k).Get()[1], 0.5f);
        EXPECT_EQ(face.GetNormal(k).Get()[2], -1.0f * k);
    }
    EXPECT_EQ(face.GetFaceNormal().Get()[2], 1.0f);
}

TEST(ModelGroup, FacesFillInOrderUpToTheAnnouncedCount)
{
    // Two face slots and no material.
    Group group(2, nullptr);
    EXPECT_EQ(group.FaceCount(), 0);
    // Six arguments make a triangle, eight a quad; both still fit.
    EXPECT_TRUE(group.InsertFace(1, 2, 3, 4, 5, 6));
    EXPECT_TRUE(group.InsertFace(7, 8, 9, 10, 11, 12, 13, 14));
    // A third face has no room: refused, and nothing already there changes.
    EXPECT_FALSE(group.InsertFace(20, 21, 22, 23, 24, 25));
    EXPECT_FALSE(group.InsertFace(30, 31, 32, 33, 34, 35, 36, 37));
    ASSERT_EQ(group.FaceCount(), 2);
    EXPECT_TRUE(group.FaceList()[0].IsTriangle());
    EXPECT_EQ(VertexIds(group.FaceList()[0]), (std::array<int, 4>{1, 2, 3, 0}));
    EXPECT_FALSE(group.FaceList()[1].IsTriangle());
    // The quad's texture ids are its last four arguments, 11 to 14.
    EXPECT_EQ(TextureIds(group.FaceList()[1]), (std::array<int, 4>{11, 12, 13, 14}));
}

TEST(ModelGroup, AGroupOfNoFacesTakesNone)
{
    Group empty(0, nullptr);
    EXPECT_FALSE(empty.InsertFace(1, 2, 3, 1, 2, 3));
    EXPECT_EQ(empty.FaceCount(), 0);
}

TEST(ModelGroup, ApplyingSetsTheGroupsMaterialAndNothingWithoutOne)
{
    EnsureGlContext();
    // The fourth to sixth floats are the ones this test reads back as the diffuse colour.
    Material paint("Paint", "no-such-texture.bmp", 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 5.0f);
    Group painted(1, &paint);
    Group bare(1, nullptr);
    const GLfloat grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    // A known diffuse colour beforehand, so that a group with no material can be seen to leave it
    // alone.
    glMaterialfv(GL_FRONT, GL_DIFFUSE, grey);

    GLfloat diffuse[4];
    bare.ApplyMaterial();
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    EXPECT_EQ((std::array<float, 4>{diffuse[0], diffuse[1], diffuse[2], diffuse[3]}),
              (std::array<float, 4>{0.5f, 0.5f, 0.5f, 1.0f}));

    painted.ApplyMaterial();
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    EXPECT_EQ((std::array<float, 4>{diffuse[0], diffuse[1], diffuse[2], diffuse[3]}),
              (std::array<float, 4>{0.4f, 0.5f, 0.6f, 1.0f}));
    EXPECT_EQ(paint.GetBmp(), 0u); // the texture file is missing: drawn untextured
}
} // namespace

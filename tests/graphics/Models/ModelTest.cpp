/*
 * Tests Model, which reads an OBJ file in a fixed line layout plus a material file named after it,
 * builds groups of faces, works out face and corner normals, and records the drawing into a
 * display list. Files are written to a temporary folder with the ModelFiles helpers and loaded
 * through the fixture, which captures the console so messages can be compared exactly. Results are
 * checked through the accessors and by drawing: Draw plays the display list in GL feedback mode
 * and maps window coordinates back to model space, while LitPixelsPerColumn rasterises and counts
 * pixels. A refused file must print one message and leave an empty model whose display list still
 * exists.
 */
#include "Models/Model.h"

#include "../Library/BmpBytes.h"
#include "GlContext.h"
#include "ModelFiles.h"
#include "TempFolder.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Vector = std::array<float, 3>;

Vector ToVector(const Vertex& vertex)
{
    return {vertex.Get()[0], vertex.Get()[1], vertex.Get()[2]};
}

Vector Normalised(Vector v)
{
    // Used only for the expected corner directions, which are never zero in these tests.
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / length, v[1] / length, v[2] / length};
}

void ExpectNear(const Vector& actual, const Vector& expected, const std::string& what)
{
    // The tolerance is absolute, 1e-5 per component.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << ", component " << i;
}

std::vector<const Group*> GroupsOf(const Model& model)
{
    std::vector<const Group*> groups;
    // Follows the GetNext chain from GetGroups; empty when the model has no groups.
    for (const Group* group = model.GetGroups(); group != nullptr; group = group->GetNext())
        groups.push_back(group);
    return groups;
}

// Faces of all groups, in file order, as pointers into each group's face list.
std::vector<const Face*> FacesOf(const Model& model)
{
    std::vector<const Face*> faces;
    for (const Group* group : GroupsOf(model))
        for (int f = 0; f < group->FaceCount(); ++f)
            faces.push_back(&group->FaceList()[f]);
    return faces;
}

std::vector<const Material*> MaterialsOf(const Model& model)
{
    std::vector<const Material*> materials;
    for (const Material* material = model.GetMaterials(); material != nullptr; material = material->GetNext())
        materials.push_back(material);
    return materials;
}

// Whatever other tests left enabled in the shared context, a model is drawn here in plain white with identity
// matrices into a 64 x 64 viewport; everything is put back afterwards.
class PlainSlate
{
public:
    PlainSlate()
    {
        // Saving every attribute group lets one glPopAttrib restore the capabilities, polygon
        // mode, colour mask and viewport changed here.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        for (const GLenum capability : {GL_DEPTH_TEST, GL_BLEND, GL_CULL_FACE, GL_LIGHTING, GL_TEXTURE_2D,
                                        GL_ALPHA_TEST, GL_SCISSOR_TEST, GL_STENCIL_TEST, GL_FOG, GL_COLOR_LOGIC_OP})
            glDisable(capability);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        // Matrices are not attribute state, so both stacks are pushed here and popped in the
        // destructor.
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
    }
    ~PlainSlate()
    {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopAttrib();
    }
    // A copy would pop the matrices and attributes a second time.
    PlainSlate(const PlainSlate&) = delete;
    PlainSlate& operator=(const PlainSlate&) = delete;
};

// One corner as OpenGL received it: position in model space and texture coordinate.
struct DrawnCorner
{
    Vector position;
    float s, t;
};
using DrawnTriangle = std::array<DrawnCorner, 3>;

// Plays the model's display list in feedback mode and returns the triangles it drew (OpenGL hands a quad back
// as two triangles). With identity matrices and a 64 x 64 viewport, window coordinates map back to model space.
// Mesa's feedback mode drops primitives of display lists that mix triangles and quads with no state change
// between them: models whose groups have no material are checked by LitPixelsPerColumn instead.
std::vector<DrawnTriangle> Draw(const Model& model)
{
    const PlainSlate slate;
    // 16384 floats; each triangle record takes 2 + 3 × 11 = 35, so about 468 triangles fit.
    std::vector<GLfloat> buffer(1 << 14);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    model.Render();
    // Leaving feedback mode returns the number of floats written, or a negative value if the
    // buffer overflowed.
    const GLint used = glRenderMode(GL_RENDER);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GE(used, 0) << "feedback buffer overflow";

    std::vector<DrawnTriangle> triangles;
    const int kCornerFloats = 3 + 4 + 4; // window x y z, RGBA, s t r q
    for (GLint at = 0; at < used;)
    {
        EXPECT_EQ(buffer[at], static_cast<GLfloat>(GL_POLYGON_TOKEN));
        EXPECT_EQ(buffer[at + 1], 3.0f);
        // Only three-corner polygon records are expected; on anything else the record length is
        // unknown, so parsing stops.
        if (buffer[at] != GL_POLYGON_TOKEN || buffer[at + 1] != 3.0f)
            break;
        DrawnTriangle triangle;
        for (int k = 0; k < 3; ++k)
        {
            const GLfloat* corner = &buffer[at + 2 + k * kCornerFloats];
            // The 64-pixel viewport maps x in [-1, 1] to [0, 64], so x = w / 32 − 1, e.g. window
            // 48 gives 0.5; depth in [0, 1] maps back as z · 2 − 1.
            triangle[k].position = {corner[0] / 32.0f - 1.0f, corner[1] / 32.0f - 1.0f, corner[2] * 2.0f - 1.0f};
            // Floats 3 to 6 of a corner are its colour, 7 and 8 its s and t.
            triangle[k].s = corner[7];
            triangle[k].t = corner[8];
        }
        triangles.push_back(triangle);
        // Skips the token, the count and three corners.
        at += 2 + 3 * kCornerFloats;
    }
    return triangles;
}

class ModelTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureGlContext(); }

    // Writes model.obj (and model.mtl unless `mtl` is null) and loads the model, keeping its console output.
    std::unique_ptr<Model> Load(const std::string& obj, const char* mtl = "# none\n#\n", bool no_lights = false)
    {
        // The OBJ is always written; the default material file holds only comments.
        WriteWholeFile(ObjPath(), obj);
        if (mtl != nullptr)
            WriteWholeFile(folder.File("model.mtl"), mtl);
        ::testing::internal::CaptureStdout();
        auto model = std::make_unique<Model>(ObjPath().c_str(), no_lights);
        // Flushed before the capture ends so messages still buffered in stdout are included.
        fflush(stdout);
        console = ::testing::internal::GetCapturedStdout();
        return model;
    }
    std::unique_ptr<Model> Load(const std::vector<ObjGroup>& groups, const std::vector<MtlEntry>& materials = {})
    {
        const std::string mtl = MtlText(materials);
        return Load(ObjText(groups), mtl.c_str());
    }
    // The OBJ always has this name, so its material file is always model.mtl.
    std::string ObjPath() const { return folder.File("model.obj"); }

    TempFolder folder;
    std::string console;
};

// The layout as our generator writes it, spelled out once in full.
TEST_F(ModelTest, ReadsEveryGroupOfTheFixedLayout)
{
    const std::string obj =
        "# Korvane model\n"
        "#\n"
        "mtllib model.mtl\n"
        "g\n"
        "# object Hull\n"
        "#\n"
        "v  -0.5 -0.5 0.25\n"
        "v  0.5 -0.5 0.25\n"
        "v  0.5 0.5 0.25\n"
        "v  -0.5 0.5 0.25\n"
        "# 4 vertices\n"
        "\n"
        "vt  0 0 0\n"
        "vt  1 0 0\n"
        "vt  1 1 0\n"
        "vt  0 1 0\n"
        "# 4 texture vertices\n"
        "\n"
        "g Hull\n"
        "usemtl Metal\n"
        "f 1/1 2/2 3/3 4/4\n"
        "# 1 faces\n"
        "\n"
        "g\n"
        "# object Fin\n"
        "#\n"
        "v  0 0 -0.5\n"
        "v  0.75 0 -0.5\n"
        "v  0 0.75 -0.5\n"
        "# 3 vertices\n"
        "\n"
        "vt  0.5 0.5 0\n"
        "vt  0.25 0.5 0\n"
        "vt  0.5 0.25 0\n"
        "# 3 texture vertices\n"
        "\n"
        "g Fin\n"
        "usemtl Glass\n"
        "f 5/7 6/6 7/5\n"
        "f 7/5 6/6 5/7\n"
        "# 2 faces\n"
        "\n"
        "g\n";
    const std::string mtl = MtlText({{"Metal"}, {"Glass"}});
    auto model = Load(obj, mtl.c_str());

    // "refused" appears only in the refusal message, so its absence means the file was accepted.
    EXPECT_EQ(console.find("refused"), std::string::npos) << console;
    // Both groups add to one model-wide list, so the second group's vertices are numbered 5 to 7.
    ASSERT_EQ(model->GetVertexCount(), 7);
    ASSERT_EQ(model->GetTextureCount(), 7);
    const std::vector<Vector> vertices = {{-0.5f, -0.5f, 0.25f}, {0.5f, -0.5f, 0.25f}, {0.5f, 0.5f, 0.25f},
                                          {-0.5f, 0.5f, 0.25f},  {0, 0, -0.5f},        {0.75f, 0, -0.5f},
                                          {0, 0.75f, -0.5f}};
    const std::vector<Vector> textures = {{0, 0, 0},       {1, 0, 0},        {1, 1, 0},       {0, 1, 0},
                                          {0.5f, 0.5f, 0}, {0.25f, 0.5f, 0}, {0.5f, 0.25f, 0}};
    for (int i = 0; i < 7; ++i)
    {
        ExpectNear(ToVector(model->GetVertex(i)), vertices[i], "vertex " + std::to_string(i + 1));
        ExpectNear(ToVector(model->GetTexture(i)), textures[i], "texture vertex " + std::to_string(i + 1));
    }

    const std::vector<const Group*> groups = GroupsOf(*model);
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(groups[0]->FaceCount(), 1);
    ASSERT_EQ(groups[1]->FaceCount(), 2);
    ASSERT_NE(groups[0]->GetMaterial(), nullptr);
    ASSERT_NE(groups[1]->GetMaterial(), nullptr);
    EXPECT_STREQ(groups[0]->GetMaterial()->GetName(), "Metal");
    EXPECT_STREQ(groups[1]->GetMaterial()->GetName(), "Glass");
    const Face& fin = groups[1]->FaceList()[0];
    EXPECT_TRUE(fin.IsTriangle());
    // Ids are kept as written in the file, counting from 1, with vertex and texture ids
    // independent.
    EXPECT_EQ((std::array<int, 3>{fin.GetVertexId(0), fin.GetVertexId(1), fin.GetVertexId(2)}),
              (std::array<int, 3>{5, 6, 7}));
    EXPECT_EQ((std::array<int, 3>{fin.GetTextureId(0), fin.GetTextureId(1), fin.GetTextureId(2)}),
              (std::array<int, 3>{7, 6, 5}));
    // One quad (two triangles) and two triangles.
    EXPECT_EQ(Draw(*model).size(), 4u);
}

// Lit pixels of each of the four 16-pixel columns of the 64 x 64 window after drawing the model in white.
std::array<int, 4> LitPixelsPerColumn(const Model& model)
{
    const PlainSlate slate;
    // Drawn into the back buffer and read from it, so nothing shown on screen is involved.
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    model.Render();
    glFinish();
    std::vector<unsigned char> pixels(64 * 64 * 4);
    glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    std::array<int, 4> lit = {0, 0, 0, 0};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (pixels[(y * 64 + x) * 4] > 128)
                ++lit[x / 16];
    return lit;
}

// Four faces side by side, each in a column a quarter of the window wide: triangle, quad, triangle, quad. A
// triangle covers half its column, a quad all of it.
ObjGroup ColumnsGroup(const std::string& material)
{
    ObjGroup group;
    group.name = "Mixed";
    for (int column = 0; column < 4; ++column)
    {
        // Column c runs from x = −1 + 0.5c to −0.5 + 0.5c, one quarter of the window; e.g. column
        // 1 spans −0.5 to 0.
        const std::string left = std::to_string(-1 + 0.5 * column), right = std::to_string(-0.5 + 0.5 * column);
        group.vertices.insert(group.vertices.end(), {left + " -1 0", right + " -1 0", right + " 1 0", left + " 1 0"});
    }
    group.textures = {"0 0 0", "1 0 0", "1 1 0", "0 1 0"};
    group.material = material;
    // The last quad lists its corners in reverse; PlainSlate disables face culling, so it is still
    // drawn.
    group.faces = {"1/1 2/2 3/3", "5/1 6/2 7/3 8/4", "9/1 10/2 11/3", "16/4 15/3 14/2 13/1"};
    return group;
}
const bool kColumnIsTriangle[] = {true, false, true, false};

TEST_F(ModelTest, EachFaceKeepsItsOwnKindInAMixedFile)
{
    // No material named "None" exists in the default material file, so the group has none.
    auto model = Load({ColumnsGroup("None")});

    const std::vector<const Face*> faces = FacesOf(*model);
    ASSERT_EQ(faces.size(), 4u) << console;
    for (size_t f = 0; f < faces.size(); ++f)
    {
        EXPECT_EQ(faces[f]->IsTriangle(), kColumnIsTriangle[f]) << "face " << f + 1;
        EXPECT_EQ(faces[f]->CornerCount(), kColumnIsTriangle[f] ? 3 : 4) << "face " << f + 1;
    }
    EXPECT_EQ(faces[1]->GetVertexId(3), 8);
    EXPECT_EQ(faces[1]->GetTextureId(3), 4);
    EXPECT_EQ(faces[3]->GetVertexId(3), 13);

    // Drawn for real: without a material between them, Mesa's feedback mode loses some of these faces.
    const std::array<int, 4> lit = LitPixelsPerColumn(*model);
    for (int column = 0; column < 4; ++column)
        if (kColumnIsTriangle[column])
        {
            // Half of the column's 16 × 64 = 1024 pixels is 512; the bounds 409 and 614 leave room
            // for pixels along the diagonal.
            EXPECT_GT(lit[column], 16 * 64 * 2 / 5) << "column " << column;
            EXPECT_LT(lit[column], 16 * 64 * 3 / 5) << "column " << column;
        }
        else
            EXPECT_EQ(lit[column], 16 * 64) << "column " << column;
}

// Picking draws models in selection mode, which goes the way of feedback mode.
TEST_F(ModelTest, FeedbackSeesEveryFaceOfAMixedGroupWithAMaterial)
{
    // "Paint" is in the material file, so the group gets a material before its faces.
    auto model = Load({ColumnsGroup("Paint")}, {{"Paint"}});
    const std::vector<DrawnTriangle> drawn = Draw(*model);
    // Two triangles and two quads of two triangles each.
    ASSERT_EQ(drawn.size(), 6u) << console;
    std::array<int, 4> per_column = {0, 0, 0, 0};
    for (const DrawnTriangle& triangle : drawn)
    {
        const float middle = (triangle[0].position[0] + triangle[1].position[0] + triangle[2].position[0]) / 3;
        // The mean x of a triangle's corners, mapped to a column by (x + 1) · 2; e.g. column 0's
        // triangle has mean x about −0.67, giving 0.67, which truncates to 0.
        ++per_column[static_cast<int>((middle + 1) * 2)];
    }
    EXPECT_EQ(per_column, (std::array<int, 4>{1, 2, 1, 2}));
}

// Vertex and texture ids as the face line gives them, counting from 1.
struct OneBasedCase
{
    const char* face;
    int vertex_ids[3];
    int texture_ids[3];
};

void PrintTo(const OneBasedCase& test, std::ostream* out)
{
    *out << "f " << test.face;
}

class ModelFaceIds : public ModelTest, public ::testing::WithParamInterface<OneBasedCase>
{};

TEST_P(ModelFaceIds, FaceIdsCountFromOne)
{
    const OneBasedCase& test = GetParam();
    ObjGroup group;
    group.name = "Ids";
    const std::vector<Vector> positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    // Every texture coordinate differs, so a wrong texture index shows up in s or t.
    const std::vector<std::array<float, 2>> uvs = {{0.125f, 0.25f}, {0.375f, 0.5f}, {0.625f, 0.75f}, {0.875f, 1}};
    for (const Vector& p : positions)
        group.vertices.push_back(std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]));
    for (const auto& uv : uvs)
        group.textures.push_back(std::to_string(uv[0]) + " " + std::to_string(uv[1]) + " 0.5");
    group.faces = {test.face};
    auto model = Load({group});

    const std::vector<DrawnTriangle> drawn = Draw(*model);
    ASSERT_EQ(drawn.size(), 1u) << console;
    for (int k = 0; k < 3; ++k)
    {
        const DrawnCorner& corner = drawn[0][k];
        // Subtracting 1 turns a file id into an index into the lists above.
        ExpectNear(corner.position, positions[test.vertex_ids[k] - 1], "corner " + std::to_string(k));
        EXPECT_NEAR(corner.s, uvs[test.texture_ids[k] - 1][0], 1e-5f) << "corner " << k;
        EXPECT_NEAR(corner.t, uvs[test.texture_ids[k] - 1][1], 1e-5f) << "corner " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, ModelFaceIds,
                         ::testing::Values(OneBasedCase{"1/1 2/2 3/3", {1, 2, 3}, {1, 2, 3}},
                                           OneBasedCase{"2/4 3/1 4/2", {2, 3, 4}, {4, 1, 2}},
                                           OneBasedCase{"4/3 1/1 3/4", {4, 1, 3}, {3, 1, 4}}));

// A cube of 6 quads around the origin sharing its 8 corners, listed counter-clockwise seen from outside and
// split over two groups: normals are shared across groups too.
std::vector<ObjGroup> CubeGroups()
{
    ObjGroup first;
    first.name = "CubeTop";
    first.vertices = {"-1 -1 -1", "1 -1 -1", "1 1 -1", "-1 1 -1"};
    first.textures = {"0 0 0", "1 0 0", "1 1 0", "0 1 0"};
    first.material = "Paint";
    first.faces = {"1/1 4/4 3/3 2/2", "1/1 2/2 6/2 5/1", "1/1 5/2 8/3 4/4"};
    ObjGroup second;
    second.name = "CubeBottom";
    second.vertices = {"-1 -1 1", "1 -1 1", "1 1 1", "-1 1 1"};
    second.textures = {"0.5 0.5 0"};
    second.material = "Paint";
    second.faces = {"5/1 6/2 7/3 8/4", "2/1 3/2 7/3 6/4", "4/1 8/2 7/3 3/4"};
    return {first, second};
}

TEST_F(ModelTest, CubeCornerNormalsAverageTheThreeFacesMeetingThere)
{
    auto model = Load(CubeGroups(), {{"Paint"}});
    ASSERT_EQ(model->GetVertexCount(), 8) << console;
    const std::vector<const Face*> faces = FacesOf(*model);
    ASSERT_EQ(faces.size(), 6u);

    // Every face normal points out of the cube, through the middle of the face.
    for (const Face* face : faces)
    {
        Vector centre = {0, 0, 0};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 3; ++i)
                centre[i] += model->GetVertex(face->GetVertexId(k) - 1).Get()[i] / 4;
        ExpectNear(ToVector(face->GetFaceNormal()), centre, "face normal");
    }

    for (int vertex_id = 1; vertex_id <= 8; ++vertex_id)
    {
        Vector sum = {0, 0, 0};
        int meeting = 0;
        for (const Face* face : faces)
            for (int k = 0; k < 4; ++k)
                if (face->GetVertexId(k) == vertex_id)
                {
                    ++meeting;
                    for (int i = 0; i < 3; ++i)
                        sum[i] += face->GetFaceNormal().Get()[i];
                }
        // Each corner of a cube lies on exactly three faces.
        ASSERT_EQ(meeting, 3) << "vertex " << vertex_id;
        // The corner normal must be the normalised sum of the normals of the faces meeting there.
        const Vector expected = Normalised(sum);
        // On a cube centred on the origin that is the direction of the corner itself.
        ExpectNear(expected, Normalised(ToVector(model->GetVertex(vertex_id - 1))), "cube corner direction");
        for (const Face* face : faces)
            for (int k = 0; k < 4; ++k)
                if (face->GetVertexId(k) == vertex_id)
                    ExpectNear(ToVector(face->GetNormal(k)), expected, "normal at vertex " + std::to_string(vertex_id));
    }
}

struct WindingCase
{
    const char* face;
    Vector normal;
};

void PrintTo(const WindingCase& test, std::ostream* out)
{
    *out << "f " << test.face;
}

class ModelWinding : public ModelTest, public ::testing::WithParamInterface<WindingCase>
{};

// A lone face keeps its own normal at every corner; counter-clockwise faces the viewer.
TEST_P(ModelWinding, LoneTriangleCornersTakeItsFaceNormal)
{
    // Corners at (0, 0, 0), (0.5, 0, 0) and (0, 0.5, 0), all at z = 0.
    ObjGroup group = TriangleGroup("Lone", "None");
    group.faces = {GetParam().face};
    auto model = Load({group});
    const std::vector<const Face*> faces = FacesOf(*model);
    ASSERT_EQ(faces.size(), 1u) << console;
    ExpectNear(ToVector(faces[0]->GetFaceNormal()), GetParam().normal, "face normal");
    for (int k = 0; k < 3; ++k)
        ExpectNear(ToVector(faces[0]->GetNormal(k)), GetParam().normal, "corner " + std::to_string(k));
}

// Rotating the corners keeps the normal at +z, swapping two turns it to −z, and a repeated corner
// gives a zero normal.
INSTANTIATE_TEST_SUITE_P(Faces, ModelWinding,
                         ::testing::Values(WindingCase{"1/1 2/2 3/3", {0, 0, 1}}, WindingCase{"2/2 3/3 1/1", {0, 0, 1}},
                                           WindingCase{"1/1 3/3 2/2", {0, 0, -1}},
                                           // Three corners on one line: no direction, and no NaN either.
                                           WindingCase{"1/1 2/2 1/1", {0, 0, 0}}));

struct CrossCase
{
    Vector p0, p1, p2, n;
};

TEST(ModelNormals, FaceNormalIsTheCrossProductOfTheEdgesFromTheMiddleCorner)
{
    // Each expected n equals (p2 − p1) × (p0 − p1); e.g. in the second case (−2, 3, 0) × (−2, 0,
    // 0) = (0, 0, 6).
    const CrossCase cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 6}}, // not normalised here
        {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{1, 1, 1}, {1, 1, 2}, {2, 1, 1}, {0, 1, 0}},
        {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}},
    };
    for (const CrossCase& test : cases)
    {
        Vertex p0, p1, p2;
        p0.Set(test.p0[0], test.p0[1], test.p0[2]);
        p1.Set(test.p1[0], test.p1[1], test.p1[2]);
        p2.Set(test.p2[0], test.p2[1], test.p2[2]);
        Vector n;
        Model::CalculateFaceNormal(p0, p1, p2, n[0], n[1], n[2]);
        ExpectNear(n, test.n, "cross product");
    }
}

TEST(ModelNormals, NormalisingScalesToLengthOneAndLeavesZeroAndNotANumberAlone)
{
    const float nan = std::nanf("");
    struct
    {
        Vector in, out;
    } cases[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}},
        {{0, 0, -2}, {0, 0, -1}},
        {{1, 1, 1}, {1 / std::sqrt(3.0f), 1 / std::sqrt(3.0f), 1 / std::sqrt(3.0f)}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& test : cases)
    {
        Vector v = test.in;
        Model::NormalizeNormal(v[0], v[1], v[2]);
        ExpectNear(v, test.out, "normalised");
    }
    // A NaN component leaves all three components as they were.
    Vector v = {nan, 2, 3};
    Model::NormalizeNormal(v[0], v[1], v[2]);
    EXPECT_TRUE(std::isnan(v[0]));
    EXPECT_EQ(v[1], 2.0f);
    EXPECT_EQ(v[2], 3.0f);
}

TEST(ModelReading, ConsumeLineReadsThroughTheNextLineFeedOrToTheEnd)
{
    struct
    {
        const char* text;
        // In "a\n\nb" only the first line feed is consumed, so the next character is the second
        // one.
        int next;
    } cases[] = {{"abc\ndef", 'd'}, {"\nx", 'x'}, {"abc", EOF}, {"", EOF}, {"a\n\nb", '\n'}};
    for (const auto& test : cases)
    {
        // A real FILE, since ConsumeLine reads from a stream.
        FILE* file = tmpfile();
        ASSERT_NE(file, nullptr);
        fputs(test.text, file);
        rewind(file);
        Model::ConsumeLine(file);
        EXPECT_EQ(fgetc(file), test.next) << "after the first line of \"" << test.text << "\"";
        fclose(file);
    }
}

TEST_F(ModelTest, TwoMaterialsOfTheSameNameTheFirstInTheFileIsUsed)
{
    MtlEntry first{"Twin"};
    first.diffuse = "0.25 0.5 0.75";
    MtlEntry second{"Twin"};
    second.diffuse = "1 0 0";
    auto model = Load({TriangleGroup("Tri", "Twin")}, {first, second});

    const std::vector<const Material*> materials = MaterialsOf(*model);
    // Both entries of the same name are kept in the list.
    ASSERT_EQ(materials.size(), 2u) << console;
    EXPECT_EQ(model->FindMaterial("Twin"), materials[0]);
    const std::vector<const Group*> groups = GroupsOf(*model);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->GetMaterial(), materials[0]);

    // And that is the colour the display list sets.
    model->Render();
    GLfloat diffuse[4];
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    EXPECT_FLOAT_EQ(diffuse[0], 0.25f);
    EXPECT_FLOAT_EQ(diffuse[1], 0.5f);
    EXPECT_FLOAT_EQ(diffuse[2], 0.75f);
}

TEST_F(ModelTest, MaterialsAreFoundByTheirExactName)
{
    // "hull" does not match "Hull": lookups are exact, with no case folding, prefix match or
    // trimming.
    auto model = Load({TriangleGroup("Tri", "hull")}, {{"Hull"}, {"Hull2"}, {"Hul"}});
    ASSERT_EQ(MaterialsOf(*model).size(), 3u) << console;
    EXPECT_STREQ(model->FindMaterial("Hull")->GetName(), "Hull");
    EXPECT_STREQ(model->FindMaterial("Hul")->GetName(), "Hul");
    EXPECT_EQ(model->FindMaterial("hull"), nullptr);
    EXPECT_EQ(model->FindMaterial("Hull "), nullptr);
    // A group whose material is not in the file has none, and is drawn all the same.
    EXPECT_EQ(GroupsOf(*model)[0]->GetMaterial(), nullptr);
    EXPECT_EQ(Draw(*model).size(), 1u);
}

TEST_F(ModelTest, MaterialValuesAreReadAndApplied)
{
    const std::string texture = folder.File("skin.bmp");
    // A 4 × 4 image at 24 bits has 12-byte rows, already multiples of 4, so 48 bytes with no
    // padding.
    WriteWholeFile(texture, BmpHeaders(4, 4, 24) + std::string(4 * 4 * 3, '\x40'));
    // Fields in order: name, ambient, diffuse, specular, shininess, texture file.
    MtlEntry entry{"Skin", "0.1 0.2 0.3", "0.4 0.5 0.6", "0.7 0.8 0.9", "42.5", texture};
    auto model = Load({TriangleGroup("Tri", "Skin")}, {entry});

    const Material* material = model->FindMaterial("Skin");
    ASSERT_NE(material, nullptr) << console;
    ExpectNear(ToVector(material->GetAmbient()), {0.1f, 0.2f, 0.3f}, "ambient");
    ExpectNear(ToVector(material->GetDiffuse()), {0.4f, 0.5f, 0.6f}, "diffuse");
    ExpectNear(ToVector(material->GetSpecular()), {0.7f, 0.8f, 0.9f}, "specular");
    EXPECT_FLOAT_EQ(material->GetShininess(), 42.5f);
    EXPECT_EQ(material->GetTexture(), texture);
    EXPECT_NE(material->GetBmp(), 0u);

    // Unbinding first means the binding read afterwards can only come from Apply.
    glBindTexture(GL_TEXTURE_2D, 0);
    material->Apply();
    GLfloat colour[4];
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, colour);
    EXPECT_EQ((std::array<float, 4>{colour[0], colour[1], colour[2], colour[3]}),
              (std::array<float, 4>{0.1f, 0.2f, 0.3f, 1.0f}));
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, colour);
    EXPECT_EQ((std::array<float, 4>{colour[0], colour[1], colour[2], colour[3]}),
              (std::array<float, 4>{0.7f, 0.8f, 0.9f, 1.0f}));
    glGetMaterialfv(GL_FRONT, GL_SHININESS, colour);
    EXPECT_FLOAT_EQ(colour[0], 42.5f);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<unsigned int>(bound), material->GetBmp());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ModelTest, TheMaterialFileIsTheModelPathEndingInMtl)
{
    const struct
    {
        const char* model;
        const char* materials;
    } cases[] = {{"Ship.obj", "Ship.mtl"}, {"Ship.OBJ", "Ship.mtl"}, {"Ship.xyz", "Ship.mtl"}};
    for (const auto& test : cases)
    {
        WriteWholeFile(folder.File(test.model), ObjText({TriangleGroup("Tri", "Found")}));
        WriteWholeFile(folder.File(test.materials), MtlText({{"Found"}}));
        Model model(folder.File(test.model).c_str(), false);
        ASSERT_NE(model.GetGroups(), nullptr) << test.model;
        EXPECT_NE(model.GetGroups()->GetMaterial(), nullptr) << test.model;
        // Removed after each case; the next case writes it again before loading.
        remove(folder.File(test.materials).c_str());
    }
}

TEST_F(ModelTest, AMissingMaterialFileLeavesTheGroupsWithoutMaterial)
{
    // A null material text means no material file is written.
    auto model = Load(ObjText({TriangleGroup("Tri", "Paint")}), nullptr);
    EXPECT_EQ(console, "Can not load material file " + folder.File("model.mtl") + "\n");
    EXPECT_EQ(model->GetMaterials(), nullptr);
    ASSERT_EQ(GroupsOf(*model).size(), 1u);
    EXPECT_EQ(GroupsOf(*model)[0]->GetMaterial(), nullptr);
    EXPECT_EQ(Draw(*model).size(), 1u);
}

TEST_F(ModelTest, AMaterialOffTheLayoutEndsTheMaterialList)
{
    std::string mtl = MtlText({{"Good"}, {"Broken"}, {"After"}});
    // The second material's Ks line becomes Kx, which breaks the layout; the message numbers
    // materials from 1.
    const size_t broken = mtl.find("Ks", mtl.find("newmtl Broken"));
    mtl.replace(broken, 2, "Kx");
    auto model = Load(ObjText({TriangleGroup("Tri", "Good")}), mtl.c_str());

    EXPECT_EQ(console, "Material file " + folder.File("model.mtl") +
                           ": material 2 does not follow the material layout; it and the ones after it are not "
                           "read\n");
    const std::vector<const Material*> materials = MaterialsOf(*model);
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_STREQ(materials[0]->GetName(), "Good");
    EXPECT_EQ(Draw(*model).size(), 1u);
}

TEST_F(ModelTest, NamesHoldUpTo49Characters)
{
    // 49 characters fit; the 50-character name below is refused as a layout break.
    const std::string longest(49, 'n');
    auto model = Load({TriangleGroup("Tri", longest)}, {{longest}});
    ASSERT_NE(model->FindMaterial(longest.c_str()), nullptr) << console;
    EXPECT_NE(GroupsOf(*model).at(0)->GetMaterial(), nullptr);

    const std::string too_long(50, 'n');
    // Assigning the new model destroys the previous one.
    model = Load({TriangleGroup("Tri", "Short")}, {{"Short"}, {too_long}});
    EXPECT_NE(console.find("material 2 does not follow the material layout"), std::string::npos) << console;
    EXPECT_EQ(MaterialsOf(*model).size(), 1u);
}

TEST_F(ModelTest, AMissingModelFileGivesAnEmptyModel)
{
    ::testing::internal::CaptureStdout();
    const std::string path = folder.File("Nowhere.obj");
    Model model(path.c_str(), true);
    fflush(stdout);
    console = ::testing::internal::GetCapturedStdout();

    // The material file is tried first, so its message comes before the model file's.
    EXPECT_EQ(console,
              "Can not load material file " + folder.File("Nowhere.mtl") + "\nCan not load model file " + path + "\n");
    EXPECT_EQ(model.GetGroups(), nullptr);
    EXPECT_EQ(model.GetVertexCount(), 0);
    EXPECT_TRUE(model.GetNoLights());
    // The display list is created even though the model file is missing.
    EXPECT_TRUE(glIsList(model.GetDisplayListId()));
    EXPECT_TRUE(Draw(model).empty());
}

TEST_F(ModelTest, TheLightingChoiceIsRecorded)
{
    EXPECT_FALSE(Load({TriangleGroup("Tri", "None")})->GetNoLights());
    // A material file with no materials, and lights turned off.
    EXPECT_TRUE(Load(ObjText({TriangleGroup("Tri", "None")}), "#\n#\n", true)->GetNoLights());
}

TEST_F(ModelTest, FewerDataLinesThanCountedAreRead)
{
    // Counts may promise more than the file holds: the arrays have room to spare, and only faces read are drawn.
    ObjGroup group = TriangleGroup("Short", "None");
    // Each count is higher than the number of lines that follow it.
    group.vertex_count = 5;
    group.texture_count = 4;
    group.face_count = 3;
    auto model = Load({group});
    EXPECT_EQ(console.find("refused"), std::string::npos) << console;
    EXPECT_EQ(model->GetVertexCount(), 3);
    EXPECT_EQ(model->GetTextureCount(), 3);
    ASSERT_EQ(GroupsOf(*model).size(), 1u);
    EXPECT_EQ(GroupsOf(*model)[0]->FaceCount(), 1);
    EXPECT_EQ(Draw(*model).size(), 1u);
}

TEST_F(ModelTest, AFileWithoutGroupsIsAnEmptyModelWithoutComplaint)
{
    // Header lines only: no group, no count lines, no message.
    auto model = Load(std::string("# Korvane model\n#\nmtllib model.mtl\n"));
    EXPECT_EQ(console, "");
    EXPECT_EQ(model->GetGroups(), nullptr);
    EXPECT_TRUE(Draw(*model).empty());
}

// Files that would have the reader write past its arrays or read outside them, or that leave the layout.
struct RefusedCase
{
    const char* what;
    std::string obj;
    // Text that follows "Model file <path> refused: " and comes before ". The model draws
    // nothing."
    std::string message; // after "Model file <path> refused: "
};

// A valid group comes first, so the changed group is group 2 and its corners are vertices and
// texture vertices 4 to 6 of 6.
std::string WithGroup(const std::function<void(ObjGroup&)>& change)
{
    ObjGroup group = TriangleGroup("Bad", "None");
    change(group);
    return ObjText({TriangleGroup("Good", "None"), group});
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // Replaces only the first occurrence; `from` must occur, since replace throws
    // std::out_of_range for a position of npos.
    text.replace(text.find(from), from.size(), to);
    return text;
}

std::vector<RefusedCase> RefusedCases()
{
    const std::string good = ObjText({TriangleGroup("Good", "None")});
    // Counts are checked as running totals over groups: 3 + 2 = 5 vertices and 3 + 1 = 4 texture
    // vertices announced.
    return {
        {"more vertex lines than counted", WithGroup([](ObjGroup& g) { g.vertex_count = 2; }),
         "it has more vertex lines than its count lines announce (5)"},
        {"more texture lines than counted", WithGroup([](ObjGroup& g) { g.texture_count = 1; }),
         "it has more texture vertex lines than its count lines announce (4)"},
        {"more faces than counted", WithGroup([](ObjGroup& g) {
             g.faces = {"4/4 5/5 6/6", "6/6 5/5 4/4"}, g.face_count = 1;
         }),
         "group 2 has more face lines than its count line announces"},
        {"vertex id 0", WithGroup([](ObjGroup& g) { g.faces = {"0/4 5/5 6/6"}; }), "a face uses vertex 0 of 6"},
        {"vertex id past the list", WithGroup([](ObjGroup& g) { g.faces = {"4/4 5/5 7/6"}; }),
         "a face uses vertex 7 of 6"},
        {"negative vertex id", WithGroup([](ObjGroup& g) { g.faces = {"-1/4 5/5 6/6"}; }),
         "a face uses vertex -1 of 6"},
        {"fourth corner past the list", WithGroup([](ObjGroup& g) { g.faces = {"4/4 5/5 6/6 70/4"}; }),
         "a face uses vertex 70 of 6"},
        {"texture id past the list", WithGroup([](ObjGroup& g) { g.faces = {"4/4 5/7 6/6"}; }),
         "a face uses texture vertex 7 of 6"},
        {"texture id 0", WithGroup([](ObjGroup& g) { g.faces = {"4/4 5/5 6/0"}; }),
         "a face uses texture vertex 0 of 6"},
        // Vertex 5 has room in the array but was never read.
        {"vertex counted but never listed", WithGroup([](ObjGroup& g) {
             g.vertex_count = 4, g.faces = {"4/4 5/5 6/6", "6/6 5/5 7/4"};
         }),
         "a face uses vertex 7 of 6"},
        {"texture vertex counted but never listed",
         WithGroup([](ObjGroup& g) { g.texture_count = 5, g.faces = {"4/4 5/5 6/8"}; }),
         "a face uses texture vertex 8 of 6"},
        {"unreadable vertex count", Replaced(good, "# 3 vertices", "# three vertices"),
         "the vertex count line of group 1 can not be read"},
        {"texture count where the vertex count belongs", Replaced(good, "# 3 vertices", "# 3 texture vertices"),
         "the vertex count line of group 1 can not be read"},
        {"unreadable face count", Replaced(good, "# 1 faces", "# 1 polygons"),
         "the face count line of group 1 can not be read"},
        {"negative count", Replaced(good, "# 3 texture vertices", "# -3 texture vertices"),
         "group 1 announces -3 texture vertices"},
        // Counts no file of that size could hold are refused before anything is allocated.
        {"absurd vertex count", Replaced(good, "# 3 vertices", "# 2000000000 vertices"),
         "group 1 announces 2000000000 vertices"},
        {"absurd face count", Replaced(good, "# 1 faces", "# 1999999999 faces"), "group 1 announces 1999999999 faces"},
        {"unreadable vertex", Replaced(good, "v  0.5 0 0", "v  0.5 zero 0"),
         "a vertex line of group 1 can not be read"},
        {"unreadable texture vertex", Replaced(good, "vt  1 0 0", "vt  1 0"),
         "a texture vertex line of group 1 can not be read"},
        {"unreadable face", Replaced(good, "f 1/1 2/2 3/3", "f 1/1 2 3/3"), "a face line of group 1 can not be read"},
        {"no material line", Replaced(good, "usemtl ", "material "), "the material line of group 1 can not be read"},
        {"material name too long", Replaced(good, "usemtl ", "usemtl " + std::string(50, 'm')),
         "the material name of group 1 is longer than 49 characters"},
        {"file ends among the faces", good.substr(0, good.find("# 1 faces")),
         "the face count line of group 1 can not be read"},
        {"file ends among the vertices", good.substr(0, good.find("# 3 vertices")),
         "the vertex count line of group 1 can not be read"},
    };
}

void PrintTo(const RefusedCase& test, std::ostream* out)
{
    *out << test.what;
}

class ModelRefusedFiles : public ModelTest, public ::testing::WithParamInterface<RefusedCase>
{};

TEST_P(ModelRefusedFiles, AreReportedAndDrawNothing)
{
    auto model = Load(GetParam().obj);
    // Exactly one line, whatever the reason for refusing.
    EXPECT_EQ(console, "Model file " + ObjPath() + " refused: " + GetParam().message + ". The model draws nothing.\n");
    EXPECT_EQ(model->GetGroups(), nullptr);
    EXPECT_EQ(model->GetVertexCount(), 0);
    EXPECT_EQ(model->GetTextureCount(), 0);
    // Even a refused model has a valid display list, which draws nothing.
    EXPECT_TRUE(glIsList(model->GetDisplayListId()));
    EXPECT_TRUE(Draw(*model).empty());
}

// Test names may hold only letters, digits and underscores, so every other character of `what`
// becomes '_'.
INSTANTIATE_TEST_SUITE_P(Files, ModelRefusedFiles, ::testing::ValuesIn(RefusedCases()),
                         [](const ::testing::TestParamInfo<RefusedCase>& param_info) {
                             std::string name;
                             for (const char* c = param_info.param.what; *c != '\0'; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });
} // namespace

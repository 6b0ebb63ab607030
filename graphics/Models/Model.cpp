#include "Model.h"

#include <GL/gl.h>

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Our model files keep the line layout of the exporter the game's art came from; the reader counts lines
// rather than parse the format, so the layout is exact. An OBJ file:
//
//   three header lines
//   per group:
//     g                          any line that is not empty
//     # object NAME              two lines, the first not empty
//     #
//     v  x y z                   one line per vertex (at least one in every group after the first)
//     # N vertices
//                                exactly one line, blank
//     vt  u v w                  one line per texture vertex (at least one per group)
//     # N texture vertices
//                                exactly one blank line, then any line that is not empty
//     g NAME
//     usemtl MATERIAL            at most 49 characters
//     f v/t v/t v/t [v/t]        one line per face, ids 1-based over the whole file
//     # N faces
//                                exactly one line, blank
//   g                            and nothing after it
//
// A material file: two header lines, then per material, with nothing between them: newmtl NAME, Ka r g b,
// Kd r g b, Ks r g b, one line that is not blank, Ns shininess, one line that is not blank, map_Kd TEXTURE,
// one line that is not blank (or the end of the file).
//
// The counts come first (ReadGroups) and size the arrays; the data are then read into them (FillGroups).

namespace
{
struct FileCloser
{
    void operator()(FILE* file) const { fclose(file); }
};
using TextFile = std::unique_ptr<FILE, FileCloser>;

// What a blank or a line feed in a scanf pattern does: skip any run of white space, blank lines included.
void SkipWhiteSpace(FILE* file)
{
    int c;
    do
        c = fgetc(file);
    while (c != EOF && isspace(c));
    if (c != EOF)
        ungetc(c, file);
}

// "%49s" and a check that the word ended there: the name buffers hold 49 characters.
enum class WordRead
{
    kRead,
    kNoMatch, // also the end of the file
    kTooLong,
};

// Matches `pattern` (a keyword and one "%49s"), then the white space after the word.
WordRead ReadWord(FILE* file, const char* pattern, char (&word)[kMaterialNameSize])
{
    if (fscanf(file, pattern, word) != 1)
        return WordRead::kNoMatch;
    const int next = fgetc(file);
    if (next != EOF && !isspace(next))
        return WordRead::kTooLong;
    SkipWhiteSpace(file);
    return WordRead::kRead;
}

// Matches the rest of a count line: `pattern` is " %d <words>%n". True only when every word matched.
bool ReadCount(FILE* file, const char* pattern, int& count)
{
    int end = -1;
    if (fscanf(file, pattern, &count, &end) != 1 || end < 0)
        return false;
    SkipWhiteSpace(file);
    return true;
}

// Skips whole lines until one starts with '#', whose '#' is taken. False when the file ends first.
bool SkipToCommentLine(FILE* file)
{
    for (;;)
    {
        const int c = fgetc(file);
        if (c == '#')
            return true;
        if (c == EOF)
            return false;
        if (c != '\n')
            Model::ConsumeLine(file);
    }
}

void ConsumeLines(FILE* file, int lines)
{
    for (int i = 0; i < lines; ++i)
        Model::ConsumeLine(file);
}

// A file that breaks the layout is refused whole, on purpose: a plain fixed-layout reader would write past the
// arrays sized from the counts (more data lines than announced), read outside them (face ids outside the lists),
// or loop for ever at an early end of the file. The model then draws nothing (an empty display list) and the
// console says why.
bool Refuse(const char* path, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool Refuse(const char* path, const char* format, ...)
{
    printf("Model file %s refused: ", path);
    va_list arguments;
    va_start(arguments, format);
    vprintf(format, arguments);
    va_end(arguments);
    printf(". The model draws nothing.\n");
    return false;
}

std::string MaterialPath(const char* path)
{
    const std::string model_path(path);
    const size_t keep = model_path.size() >= 3 ? model_path.size() - 3 : 0;
    return model_path.substr(0, keep) + "mtl";
}
} // namespace

Model::Model(const char* path, bool unlit) : no_lights(unlit)
{
    LoadMaterials(MaterialPath(path).c_str());
    if (LoadGeometry(path))
    {
        CalculateFaceNormals();
        CalculateSmoothNormals();
    }
    CreateDisplayList();
}

Model::~Model()
{
    ReleaseGeometry();
    while (materials != nullptr)
    {
        Material* next = materials->GetNext();
        delete materials;
        materials = next;
    }
    if (display_list_id != 0)
        glDeleteLists(display_list_id, 1);
}

void Model::Render() const
{
    glCallList(display_list_id);
}

Material* Model::FindMaterial(const char* name) const
{
    for (Material* material = materials; material != nullptr; material = material->GetNext())
        if (strcmp(material->GetName(), name) == 0)
            return material;
    return nullptr;
}

void Model::ConsumeLine(FILE* file)
{
    int c;
    do
        c = fgetc(file);
    while (c != '\n' && c != EOF);
}

void Model::LoadMaterials(const char* material_path)
{
    TextFile file(fopen(material_path, "r"));
    if (!file)
    {
        printf("Can not load material file %s\n", material_path);
        return;
    }
    FILE* f = file.get();
    ConsumeLines(f, 2);
    Material* last = nullptr;
    for (int number = 1;; ++number)
    {
        char name[kMaterialNameSize];
        char texture[kMaterialNameSize];
        float a[3], d[3], s[3], shininess;
        const WordRead name_read = ReadWord(f, "newmtl %49s", name);
        if (name_read == WordRead::kNoMatch)
            break; // the list ends where no further material starts
        bool complete = name_read == WordRead::kRead;
        complete = complete && fscanf(f, "Ka  %f %f %f\n", &a[0], &a[1], &a[2]) == 3;
        complete = complete && fscanf(f, "Kd  %f %f %f\n", &d[0], &d[1], &d[2]) == 3;
        complete = complete && fscanf(f, "Ks  %f %f %f\n", &s[0], &s[1], &s[2]) == 3;
        if (complete)
            ConsumeLine(f);
        complete = complete && fscanf(f, "Ns  %f\n", &shininess) == 1;
        if (complete)
            ConsumeLine(f);
        complete = complete && ReadWord(f, "map_Kd %49s", texture) == WordRead::kRead;
        if (!complete)
        {
            // A material that breaks the layout leaves its values unknown; those before it are kept.
            printf(
                "Material file %s: material %d does not follow the material layout; it and the ones after it "
                "are not read\n",
                material_path, number);
            break;
        }
        ConsumeLine(f);
        Material* material =
            new Material(name, texture, a[0], a[1], a[2], d[0], d[1], d[2], s[0], s[1], s[2], shininess);
        if (last == nullptr)
            materials = material;
        else
            last->SetNext(material);
        last = material;
    }
}

bool Model::LoadGeometry(const char* path)
{
    TextFile file(fopen(path, "r"));
    if (!file)
    {
        printf("Can not load model file %s\n", path);
        return false;
    }
    // No count can exceed the file's length: every vertex, texture vertex and face takes a line of its own.
    // Checking that keeps a damaged count from asking for gigabytes.
    long file_size = 0;
    if (fseek(file.get(), 0, SEEK_END) == 0)
        file_size = ftell(file.get());
    rewind(file.get());
    if (!ReadGroups(file.get(), file_size, path))
    {
        ReleaseGeometry();
        return false;
    }
    vertex_list = new Vertex[vertex_count];
    texture_list = new Vertex[texture_count];
    rewind(file.get());
    if (!FillGroups(file.get(), path) || !CheckFaceIds(path))
    {
        ReleaseGeometry();
        return false;
    }
    return true;
}

// First pass: the counts of every group and its material. The data lines themselves are skipped.
bool Model::ReadGroups(FILE* file, long file_size, const char* path)
{
    ConsumeLines(file, 3);
    Group* last = nullptr;
    for (int number = 1;; ++number)
    {
        fgetc(file);
        ConsumeLine(file);
        if (fgetc(file) == EOF)
            return true;
        ConsumeLines(file, 2);

        int vertices = 0;
        if (!SkipToCommentLine(file) || !ReadCount(file, " %d vertices%n", vertices))
            return Refuse(path, "the vertex count line of group %d can not be read", number);
        if (vertices < 0 || vertices > file_size - vertex_count)
            return Refuse(path, "group %d announces %d vertices", number, vertices);
        vertex_count += vertices;
        ConsumeLine(file);

        int textures = 0;
        if (!SkipToCommentLine(file) || !ReadCount(file, " %d texture vertices%n", textures))
            return Refuse(path, "the texture vertex count line of group %d can not be read", number);
        if (textures < 0 || textures > file_size - texture_count)
            return Refuse(path, "group %d announces %d texture vertices", number, textures);
        texture_count += textures;
        ConsumeLine(file);

        char material_name[kMaterialNameSize];
        const WordRead name_read = ReadWord(file, "usemtl %49s", material_name);
        if (name_read == WordRead::kTooLong)
            return Refuse(path, "the material name of group %d is longer than %d characters", number,
                          kMaterialNameSize - 1);
        if (name_read != WordRead::kRead)
            return Refuse(path, "the material line of group %d can not be read", number);

        int faces = 0;
        if (!SkipToCommentLine(file) || !ReadCount(file, " %d faces%n", faces))
            return Refuse(path, "the face count line of group %d can not be read", number);
        if (faces < 0 || faces > file_size)
            return Refuse(path, "group %d announces %d faces", number, faces);
        ConsumeLine(file);

        Group* group = new Group(faces, FindMaterial(material_name));
        if (last == nullptr)
            groups = group;
        else
            last->SetNext(group);
        last = group;
    }
}

// Second pass: the vertices, texture vertices and faces into the arrays the first pass sized.
bool Model::FillGroups(FILE* file, const char* path)
{
    ConsumeLines(file, 3);
    int number = 1;
    for (Group* group = groups; group != nullptr; group = group->GetNext(), ++number)
    {
        fgetc(file);
        ConsumeLine(file);
        if (fgetc(file) == EOF)
            return true;
        ConsumeLines(file, 2);

        for (int c = fgetc(file); c != '#'; c = fgetc(file))
        {
            float x, y, z;
            if (c == EOF || fscanf(file, "  %f %f %f\n", &x, &y, &z) != 3)
                return Refuse(path, "a vertex line of group %d can not be read", number);
            if (!InsertVertex(x, y, z))
                return Refuse(path, "it has more vertex lines than its count lines announce (%d)", vertex_count);
        }
        ConsumeLines(file, 2);

        for (int c = fgetc(file); c != '#'; c = fgetc(file))
        {
            float u, v, w;
            if (c == EOF || fscanf(file, "t  %f %f %f\n", &u, &v, &w) != 3)
                return Refuse(path, "a texture vertex line of group %d can not be read", number);
            if (!InsertTexture(u, v, w))
                return Refuse(path, "it has more texture vertex lines than its count lines announce (%d)",
                              texture_count);
        }
        ConsumeLines(file, 4);

        for (int c = fgetc(file); c != '#'; c = fgetc(file))
        {
            int v[4], t[4];
            if (c == EOF || fscanf(file, " %d/%d %d/%d %d/%d", &v[0], &t[0], &v[1], &t[1], &v[2], &t[2]) != 6)
                return Refuse(path, "a face line of group %d can not be read", number);
            const bool inserted = fscanf(file, " %d/%d\n", &v[3], &t[3]) == 2
                                      ? group->InsertFace(v[0], v[1], v[2], v[3], t[0], t[1], t[2], t[3])
                                      : group->InsertFace(v[0], v[1], v[2], t[0], t[1], t[2]);
            if (!inserted)
                return Refuse(path, "group %d has more face lines than its count line announces", number);
        }
        ConsumeLines(file, 2);
    }
    return true;
}

// Ids are 1-based and must name a vertex and a texture vertex the file actually listed.
bool Model::CheckFaceIds(const char* path) const
{
    for (const Group* group = groups; group != nullptr; group = group->GetNext())
        for (int f = 0; f < group->FaceCount(); ++f)
        {
            const Face& face = group->FaceList()[f];
            for (int k = 0; k < face.CornerCount(); ++k)
            {
                const int vertex_id = face.GetVertexId(k);
                const int texture_id = face.GetTextureId(k);
                if (vertex_id < 1 || vertex_id > vertex_i)
                    return Refuse(path, "a face uses vertex %d of %d", vertex_id, vertex_i);
                if (texture_id < 1 || texture_id > texture_i)
                    return Refuse(path, "a face uses texture vertex %d of %d", texture_id, texture_i);
            }
        }
    return true;
}

void Model::ReleaseGeometry()
{
    while (groups != nullptr)
    {
        Group* next = groups->GetNext();
        delete groups;
        groups = next;
    }
    delete[] vertex_list;
    delete[] texture_list;
    vertex_list = nullptr;
    texture_list = nullptr;
    vertex_count = texture_count = 0;
    vertex_i = texture_i = 0;
}

bool Model::InsertVertex(float x, float y, float z)
{
    if (vertex_i >= vertex_count)
        return false;
    vertex_list[vertex_i++].Set(x, y, z);
    return true;
}

bool Model::InsertTexture(float u, float v, float w)
{
    if (texture_i >= texture_count)
        return false;
    texture_list[texture_i++].Set(u, v, w);
    return true;
}

void Model::CalculateFaceNormal(const Vertex& p0, const Vertex& p1, const Vertex& p2, float& nx, float& ny, float& nz)
{
    const float* c0 = p0.Get();
    const float* c1 = p1.Get();
    const float* c2 = p2.Get();
    const float ax = c1[0] - c2[0], ay = c1[1] - c2[1], az = c1[2] - c2[2];
    const float bx = c1[0] - c0[0], by = c1[1] - c0[1], bz = c1[2] - c0[2];
    nx = ay * bz - by * az;
    ny = az * bx - bz * ax;
    nz = ax * by - bx * ay;
}

void Model::NormalizeNormal(float& x, float& y, float& z)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0f || std::isnan(length))
        return;
    x /= length;
    y /= length;
    z /= length;
}

void Model::CalculateFaceNormals()
{
    for (Group* group = groups; group != nullptr; group = group->GetNext())
        for (int f = 0; f < group->FaceCount(); ++f)
        {
            Face& face = group->FaceList()[f];
            // Quads take their normal from their first three corners too.
            float x, y, z;
            CalculateFaceNormal(vertex_list[face.GetVertexId(0) - 1], vertex_list[face.GetVertexId(1) - 1],
                                vertex_list[face.GetVertexId(2) - 1], x, y, z);
            NormalizeNormal(x, y, z);
            face.SetFaceNormal(x, y, z);
            for (int k = 0; k < 4; ++k)
                face.SetNormal(k, x, y, z);
        }
}

// Every corner at a vertex gets the average of the face normals there, across all groups and with no angle
// limit: the models are meant to look rounded.
void Model::CalculateSmoothNormals()
{
    struct Corner
    {
        Face* face;
        int k;
    };
    std::vector<std::vector<Corner>> corners(vertex_count);
    for (Group* group = groups; group != nullptr; group = group->GetNext())
        for (int f = 0; f < group->FaceCount(); ++f)
        {
            Face& face = group->FaceList()[f];
            for (int k = 0; k < face.CornerCount(); ++k)
                corners[face.GetVertexId(k) - 1].push_back({&face, k});
        }
    for (const std::vector<Corner>& at_vertex : corners)
    {
        if (at_vertex.empty())
            continue;
        // Summed newest first, the order the corners were gathered in at the head of a list.
        float x = 0, y = 0, z = 0;
        for (auto corner = at_vertex.rbegin(); corner != at_vertex.rend(); ++corner)
        {
            const float* normal = corner->face->GetNormal(corner->k).Get();
            x += normal[0];
            y += normal[1];
            z += normal[2];
        }
        const float count = static_cast<float>(at_vertex.size());
        x /= count;
        y /= count;
        z /= count;
        NormalizeNormal(x, y, z);
        for (const Corner& corner : at_vertex)
            corner.face->SetNormal(corner.k, x, y, z);
    }
}

void Model::CreateDisplayList()
{
    display_list_id = static_cast<int>(glGenLists(1));
    glNewList(display_list_id, GL_COMPILE);
    for (const Group* group = groups; group != nullptr; group = group->GetNext())
    {
        group->ApplyMaterial();
        for (int f = 0; f < group->FaceCount(); ++f)
        {
            const Face& face = group->FaceList()[f];
            // Mesa's selection and feedback modes (picking) drop faces, or crash, on lists where triangles and
            // quads follow each other with no state change between them. Applying the group's material again
            // where the kind changes keeps the runs apart and changes nothing on screen.
            if (f > 0 && face.IsTriangle() != group->FaceList()[f - 1].IsTriangle())
                group->ApplyMaterial();
            glBegin(face.IsTriangle() ? GL_TRIANGLES : GL_QUADS);
            for (int k = 0; k < face.CornerCount(); ++k)
            {
                glNormal3fv(face.GetNormal(k).Get());
                const float* uv = texture_list[face.GetTextureId(k) - 1].Get();
                glTexCoord2f(uv[0], uv[1]);
                glVertex3fv(vertex_list[face.GetVertexId(k) - 1].Get());
            }
            glEnd();
        }
    }
    glEndList();
}

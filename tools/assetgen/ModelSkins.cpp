/*
 * Paints the texture of every model material and holds the material table that the model writer
 * looks up. Each kSkins entry picks one painter by its pattern. The painter fills a 256 × 256
 * three-channel Image from the entry's two colours and seed, and WriteModelSkins writes it as a
 * BMP. The skin path of each kMaterials entry is one of the paths in kSkins, so writing every skin
 * covers every material. The painters write each pixel through Put, which clamps and rounds the
 * colour.
 */
#include "AssetRandom.h"
#include "BmpWriter.h"
#include "ModelWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
enum class Pattern
{
    kPanels, // hull plating: panels of slightly different shade, seams and rivets
    kScales, // overlapping scales
    kFlesh,  // mottled skin with veins
    kRock,   // rough stone
    kGlass,  // dark, shiny gradient
    kNozzle, // rings, hot at the far end
    kEnergy, // bright bands
    kFloor,  // hangar deck tiles
};

// One texture to paint. The colours `a` and `b` are RGB values in [0, 1], and `seed` feeds the
// painters' noise and random draws.
struct Skin
{
    const char* path;
    Pattern pattern;
    float a[3]; // main colour
    float b[3]; // second colour
    uint32_t seed;
};

// The paths keep the leading "Data/", which WriteModelSkins strips; every path here starts with
// it.
const Skin kSkins[] = {
    {"Data/Models/CheetahSkin.bmp", Pattern::kPanels, {0.85f, 0.62f, 0.30f}, {0.9f, 0.9f, 0.9f}, 11},
    {"Data/Models/BlackbirdSkin.bmp", Pattern::kPanels, {0.32f, 0.34f, 0.40f}, {0.7f, 0.1f, 0.1f}, 12},
    {"Data/Models/MammothSkin.bmp", Pattern::kPanels, {0.45f, 0.50f, 0.32f}, {0.9f, 0.8f, 0.2f}, 13},
    {"Data/Models/CanopySkin.bmp", Pattern::kGlass, {0.10f, 0.20f, 0.35f}, {0.6f, 0.8f, 1.0f}, 14},
    {"Data/Models/NozzleSkin.bmp", Pattern::kNozzle, {0.25f, 0.25f, 0.27f}, {1.0f, 0.6f, 0.2f}, 15},
    {"Data/Models/ThornbackSkin.bmp", Pattern::kScales, {0.25f, 0.50f, 0.20f}, {0.65f, 0.75f, 0.30f}, 21},
    {"Data/Models/ThornbackKingSkin.bmp", Pattern::kScales, {0.45f, 0.15f, 0.12f}, {0.80f, 0.55f, 0.25f}, 22},
    {"Data/Models/BoneSkin.bmp", Pattern::kFlesh, {0.85f, 0.80f, 0.65f}, {0.45f, 0.38f, 0.28f}, 23},
    {"Data/Models/BreederSkin.bmp", Pattern::kFlesh, {0.55f, 0.25f, 0.50f}, {0.90f, 0.30f, 0.25f}, 24},
    {"Data/Models/BreedSkin.bmp", Pattern::kScales, {0.30f, 0.35f, 0.65f}, {0.60f, 0.80f, 0.90f}, 25},
    {"Data/Models/DroneSkin.bmp", Pattern::kPanels, {0.60f, 0.62f, 0.66f}, {0.2f, 0.9f, 0.4f}, 26},
    {"Data/Models/RockSkin.bmp", Pattern::kRock, {0.42f, 0.36f, 0.30f}, {0.62f, 0.58f, 0.52f}, 31},
    {"Data/Models/LairSkin.bmp", Pattern::kFlesh, {0.40f, 0.28f, 0.18f}, {0.75f, 0.55f, 0.20f}, 32},
    {"Data/Models/StationSkin.bmp", Pattern::kPanels, {0.72f, 0.74f, 0.78f}, {0.95f, 0.85f, 0.40f}, 33},
    {"Data/Models/SylanSkin.bmp", Pattern::kFlesh, {0.15f, 0.45f, 0.45f}, {0.70f, 0.95f, 0.60f}, 34},
    {"Data/Models/CreditsSkin.bmp", Pattern::kEnergy, {0.85f, 0.65f, 0.10f}, {1.0f, 0.95f, 0.60f}, 41},
    {"Data/Models/HealthSkin.bmp", Pattern::kEnergy, {0.85f, 0.10f, 0.10f}, {1.0f, 0.85f, 0.85f}, 42},
    {"Data/Models/ShieldSkin.bmp", Pattern::kEnergy, {0.15f, 0.35f, 0.95f}, {0.75f, 0.95f, 1.0f}, 43},
    {"Data/Models/TritiumSkin.bmp", Pattern::kGlass, {0.10f, 0.60f, 0.30f}, {0.70f, 1.0f, 0.70f}, 44},
    {"Data/Models/RocketSkin.bmp", Pattern::kPanels, {0.85f, 0.85f, 0.82f}, {0.8f, 0.2f, 0.1f}, 45},
    {"Data/Interface/HangarGroundSkin.bmp", Pattern::kFloor, {0.30f, 0.32f, 0.35f}, {0.9f, 0.75f, 0.1f}, 51},
};

// Each row gives, in order, the material name, diffuse colour, specular, shininess and the skin
// that kSkins paints.
const ModelMaterial kMaterials[] = {
    {"CheetahHull", {1, 1, 1}, 0.6f, 40, "Data/Models/CheetahSkin.bmp"},
    {"BlackbirdHull", {1, 1, 1}, 0.7f, 60, "Data/Models/BlackbirdSkin.bmp"},
    {"MammothHull", {1, 1, 1}, 0.4f, 30, "Data/Models/MammothSkin.bmp"},
    {"Canopy", {1, 1, 1}, 1.0f, 90, "Data/Models/CanopySkin.bmp"},
    {"Nozzle", {1, 1, 1}, 0.5f, 20, "Data/Models/NozzleSkin.bmp"},
    {"ThornbackHide", {1, 1, 1}, 0.3f, 20, "Data/Models/ThornbackSkin.bmp"},
    {"KingArmour", {1, 1, 1}, 0.5f, 40, "Data/Models/ThornbackKingSkin.bmp"},
    {"Bone", {1, 1, 1}, 0.4f, 30, "Data/Models/BoneSkin.bmp"},
    {"BreederFlesh", {1, 1, 1}, 0.5f, 50, "Data/Models/BreederSkin.bmp"},
    {"BreedHide", {1, 1, 1}, 0.4f, 30, "Data/Models/BreedSkin.bmp"},
    {"DroneMetal", {1, 1, 1}, 0.8f, 70, "Data/Models/DroneSkin.bmp"},
    {"Rock", {1, 1, 1}, 0.1f, 5, "Data/Models/RockSkin.bmp"},
    {"LairFlesh", {1, 1, 1}, 0.3f, 20, "Data/Models/LairSkin.bmp"},
    {"StationHull", {1, 1, 1}, 0.6f, 40, "Data/Models/StationSkin.bmp"},
    {"SylanFlesh", {1, 1, 1}, 0.5f, 40, "Data/Models/SylanSkin.bmp"},
    {"Gold", {1, 1, 1}, 1.0f, 80, "Data/Models/CreditsSkin.bmp"},
    {"Medic", {1, 1, 1}, 0.6f, 50, "Data/Models/HealthSkin.bmp"},
    {"ShieldGlow", {1, 1, 1}, 1.0f, 80, "Data/Models/ShieldSkin.bmp"},
    {"Tritium", {1, 1, 1}, 1.0f, 90, "Data/Models/TritiumSkin.bmp"},
    {"RocketHull", {1, 1, 1}, 0.6f, 40, "Data/Models/RocketSkin.bmp"},
    {"HangarDeck", {1, 1, 1}, 0.4f, 30, "Data/Interface/HangarGroundSkin.bmp"},
};

// The side of every skin image in pixels. The painters' cell sizes of 32 and 16 divide it evenly.
const int kSize = 256;

double Mix(double a, double b, double t)
{
    return a + (b - a) * t;
}

void Put(Image& image, int x, int y, double r, double g, double b)
{
    uint8_t* p = image.At(x, y);
    // Clamping before the cast keeps products above 1 from wrapping when k lifts a colour. The
    // +0.5 rounds, so 0.5 becomes 128.
    p[0] = uint8_t(std::clamp(r, 0.0, 1.0) * 255 + 0.5);
    p[1] = uint8_t(std::clamp(g, 0.0, 1.0) * 255 + 0.5);
    p[2] = uint8_t(std::clamp(b, 0.0, 1.0) * 255 + 0.5);
}

// A value per panel: rows of 32 pixels, each cut into panels of random width.
void PaintPanels(Image& image, const Skin& s)
{
    AssetRandom random(s.seed);
    // The panel layout is laid down first in shade and seam and then lit per pixel in a second
    // pass, because a pixel's colour needs its panel's values.
    std::vector<double> shade(size_t(kSize) * kSize);
    std::vector<uint8_t> seam(size_t(kSize) * kSize, 0);
    for (int row = 0; row < kSize / 32; ++row)
    {
        int x = 0;
        while (x < kSize)
        {
            // Widths are 24 plus up to 72 pixels. The last panel of a row is cut to what is left,
            // so each row ends exactly at kSize. The three draws per panel come in a fixed order,
            // so changing that order reshuffles every panel of the seed.
            const int width = std::min(kSize - x, 24 + int(random.Uniform() * 72));
            const double value = 0.85 + 0.3 * random.Uniform();
            const bool stripe = random.Uniform() < 0.08;
            for (int yy = row * 32; yy < row * 32 + 32; ++yy)
                for (int xx = x; xx < x + width; ++xx)
                {
                    const size_t i = size_t(yy) * kSize + xx;
                    // A negative shade marks a stripe panel painted in colour b; fabs later
                    // recovers its brightness of 0.85 to 1.15.
                    shade[i] = stripe ? -value : value;
                    const bool edge = yy == row * 32 || xx == x;
                    const bool rivet = (yy - row * 32 == 4 || yy - row * 32 == 27) && (xx - x) % 8 == 4;
                    // Seam 1 is the top row and left column of each panel, so seams show between
                    // neighbours. Seam 2 marks rivets on the panel's 5th and 28th rows, every 8
                    // pixels starting 4 in, for example at xx - x = 4, 12 and 20.
                    seam[i] = edge ? 1 : rivet ? 2 : 0;
                }
            x += width;
        }
    }
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const size_t i = size_t(y) * kSize + x;
            const double grain = 0.06 * Noise({x / 9.0, y / 9.0, 0.5}, s.seed);
            double k = std::fabs(shade[i]) + grain;
            const float* c = shade[i] < 0 ? s.b : s.a;
            // Seams darken the pixel to 45 % and rivets brighten it by 25 %.
            if (seam[i] == 1)
                k *= 0.45;
            else if (seam[i] == 2)
                k *= 1.25;
            Put(image, x, y, c[0] * k, c[1] * k, c[2] * k);
        }
}

void PaintScales(Image& image, const Skin& s)
{
    const double cell = 16;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            // Cells are 16 pixels wide. Odd rows are shifted by half a cell so the scales
            // interlock like bricks.
            const int row = int(y / cell);
            const double offset = (row & 1) ? cell / 2 : 0;
            const double cx = std::floor((x + offset) / cell) * cell + cell / 2 - offset;
            // The scale's centre sits on the lower edge of its row. The horizontal distance is
            // divided by 9.6 instead of 16, giving an ellipse narrower across than tall. For
            // example, x = 20, y = 20 lies in row 1 with offset 8, so cx = 16, cy = 32, dx ≈
            // 0.417, dy = -0.75, d ≈ 0.858 and the base brightness is about 0.645.
            const double cy = row * cell + cell;
            const double dx = (x - cx) / (cell * 0.6), dy = (y - cy) / cell;
            const double d = std::min(1.0, std::sqrt(dx * dx + dy * dy));
            const double n = Noise({x / 20.0, y / 20.0, 1.5}, s.seed);
            // The same noise also picks the colour between a and b, clamped to [0, 1].
            const double t = std::clamp(0.5 + 0.6 * n, 0.0, 1.0);
            // The base brightness runs from 1.05 at the scale's centre down to 0.5 where d reaches
            // 1.
            const double k = (1.05 - 0.55 * d * d) * (0.9 + 0.15 * n);
            Put(image, x, y, Mix(s.a[0], s.b[0], t) * k, Mix(s.a[1], s.b[1], t) * k, Mix(s.a[2], s.b[2], t) * k);
        }
}

// kFlesh and kRock share this painter. Setting rock to true switches the veins off and paints
// cracks and speckle instead.
void PaintFlesh(Image& image, const Skin& s, bool rock)
{
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const V3 p{x / 32.0, y / 32.0, 0.25};
            const double n = Noise(p, s.seed, 5);
            // The absolute value of a noise is near zero only along its zero lines, so small vein
            // values trace thin winding lines.
            const double vein = std::fabs(Noise(p * 0.7, s.seed + 7, 3));
            double t = std::clamp(0.5 + n, 0.0, 1.0);
            double k = 0.85 + 0.3 * Noise(p * 4, s.seed + 3, 2);
            if (!rock && vein < 0.05)
                t = 1, k *= 0.8 + 4 * vein;
            if (rock)
            {
                k *= vein < 0.04 ? 0.6 : 1.0; // cracks
                // The comparison is 0 or 1, so this multiplies the brightness by 0.9 or 1.1 in
                // patches.
                k *= 0.9 + 0.2 * (Noise(p * 8, s.seed + 9, 1) > 0.5);
            }
            Put(image, x, y, Mix(s.a[0], s.b[0], t) * k, Mix(s.a[1], s.b[1], t) * k, Mix(s.a[2], s.b[2], t) * k);
        }
}

// The glass, nozzle and energy skins vary mainly with the row y; the default case in
// WriteModelSkins sends all three here.
void PaintBands(Image& image, const Skin& s, Pattern pattern)
{
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const double v = double(y) / kSize;
            double t = 0;
            if (pattern == Pattern::kGlass)
                t = 0.5 + 0.5 * std::sin(v * 6.0 + x / 60.0) * 0.6;
            else if (pattern == Pattern::kNozzle)
                t = v < 0.25 ? (0.25 - v) * 4 : (y % 16 < 2 ? 0.15 : 0.0);
            else
                t = 0.5 + 0.5 * std::sin(v * 25.1327);
            // This adds a brightness jitter of about 0.84 to 1.00 for noise in [-1, 1].
            const double n = 0.92 + 0.08 * Noise({x / 16.0, y / 16.0, 2.5}, s.seed);
            Put(image, x, y, Mix(s.a[0], s.b[0], t) * n, Mix(s.a[1], s.b[1], t) * n, Mix(s.a[2], s.b[2], t) * n);
        }
}

void PaintFloor(Image& image, const Skin& s)
{
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            // Tiles are 32 pixels, with 2-pixel grooves at half brightness on each tile's first
            // rows and columns. The tiles alternate between 1.0 and 0.9 as a checkerboard.
            const int tx = x % 32, ty = y % 32;
            const bool groove = tx < 2 || ty < 2;
            const double n = 0.9 + 0.1 * Noise({x / 12.0, y / 12.0, 3.5}, s.seed);
            const double k = groove ? 0.5 : n * (((x / 32 + y / 32) & 1) ? 1.0 : 0.9);
            // A yellow warning band round the edge of the deck.
            const int edge = std::min(std::min(x, y), std::min(kSize - 1 - x, kSize - 1 - y));
            if (edge < 8 && ((x + y) / 8) % 2 == 0)
                Put(image, x, y, s.b[0] * n, s.b[1] * n, s.b[2] * n);
            else
                Put(image, x, y, s.a[0] * k, s.a[1] * k, s.a[2] * k);
        }
}
} // namespace

// A linear search by exact name. The returned pointer points into the static table, and nullptr
// means there is no such material.
const ModelMaterial* FindModelMaterial(const std::string& name)
{
    for (const ModelMaterial& m : kMaterials)
        if (name == m.name)
            return &m;
    return nullptr;
}

bool WriteModelSkins(const DataFolder& data)
{
    // The loop stops at the first skin that fails to write and returns false; skins written before
    // it stay on disk.
    for (const Skin& s : kSkins)
    {
        Image image(kSize, kSize, 3);
        switch (s.pattern)
        {
        case Pattern::kPanels: PaintPanels(image, s); break;
        case Pattern::kScales: PaintScales(image, s); break;
        case Pattern::kFlesh:
        case Pattern::kRock: PaintFlesh(image, s, s.pattern == Pattern::kRock); break;
        case Pattern::kFloor: PaintFloor(image, s); break;
        default: PaintBands(image, s, s.pattern); break;
        }
        // Dropping the leading "Data/" hands data.Path the path below Data/.
        const std::string relative = std::string(s.path).substr(strlen("Data/"));
        if (!WriteBmp(data.Path(relative), image))
        {
            printf("Can not write %s\n", data.Path(relative).c_str());
            return false;
        }
    }
    return true;
}

// The font sheets: an 8 x 8 grid of cells, one character a cell, rendered from the game's face as
// antialiased coverage into grey images (the game takes those as alpha-only textures, so text takes the
// colour it is drawn with).
#include "DataFolder.h"
#include "ImageOps.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Which character is drawn in each cell, rows from the top of the sheet. Lower case shares the capitals'
// cells; '<' and '>' share the cells of the round brackets. A space is an empty cell.
const char* const kLayout[8] = {
    "ABCDEFGH", "IJKLMNOP", "QRSTUVWX", "YZ      ", "01234567", "89      ", ".:-_!?()", "*%      ",
};

// Renders one glyph into its cell. The capitals fill the cell: their height is most of the cell, so a
// letter drawn at size s looks s high. Glyphs that would overflow (wide letters, brackets, the underscore)
// are moved up or made smaller until they fit.
void DrawGlyph(FT_Face face, Image& sheet, char ch, int column, int row, bool strike)
{
    const int cell = sheet.width / 8;
    const int left = column * cell;
    const int bottom = sheet.height - (row + 1) * cell;
    const float margin = std::max(1.0f, cell * 0.04f);
    const float baseline = cell * 0.1f;
    float cap = cell * 0.8f;

    float squeeze = 1.0f; // horizontal scale: wide letters are narrowed rather than made smaller
    for (int attempt = 0; attempt < 16; attempt++)
    {
        FT_Matrix matrix{FT_Fixed(std::lround(squeeze * 65536.0f)), 0, 0, 0x10000};
        FT_Set_Transform(face, &matrix, nullptr);
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::lround(cap / 0.729f)));
        if (FT_Load_Char(face, FT_ULong(uint8_t(ch)), FT_LOAD_RENDER) != 0)
            return;
        const FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        const float width = float(bitmap.width), height = float(bitmap.rows);
        if (height > cell - 2 * margin)
        {
            cap *= 0.93f;
            continue;
        }
        if (width > cell - 2 * margin)
        {
            squeeze *= std::max(0.75f, (cell - 2 * margin - 1) / width);
            continue;
        }

        // Centred across the cell; standing on the baseline, but shifted to stay inside the cell.
        const int x0 = left + int(std::lround((cell - width) * 0.5f));
        float top = baseline + glyph->bitmap_top;
        if (top - height < margin)
            top = margin + height;
        if (top > cell - margin)
            top = cell - margin;
        const int y_top = bottom + int(std::lround(top));
        for (unsigned r = 0; r < bitmap.rows; r++)
            for (unsigned c = 0; c < bitmap.width; c++)
            {
                const float value = bitmap.buffer[r * bitmap.pitch + c] / 255.0f;
                imageops::SetGrey(sheet, x0 + int(c), y_top - 1 - int(r), value);
            }
        break;
    }

    FT_Set_Transform(face, nullptr, nullptr);
    if (!strike)
        return;
    // The strike: a bar under the capitals across the whole cell, so the bars of neighbouring letters join
    // into one line under the word and the letters stay readable at the head-up display's small sizes.
    const float centre = bottom + baseline * 0.45f;
    const float half = std::max(1.0f, cell * 0.045f);
    for (int y = bottom; y < bottom + cell; y++)
    {
        const float coverage = imageops::Clamp01(half + 0.5f - std::fabs(y + 0.5f - centre));
        for (int x = left; x < left + cell; x++)
            imageops::SetGrey(sheet, x, y, std::max(imageops::GetGrey(sheet, x, y), coverage));
    }
}

bool WriteSheet(const DataFolder& data, FT_Face face, const char* file, int size, bool strike)
{
    Image sheet(size, size, 1);
    for (int row = 0; row < 8; row++)
        for (int column = 0; column < 8; column++)
            if (kLayout[row][column] != ' ')
                DrawGlyph(face, sheet, kLayout[row][column], column, row, strike);
    return imageops::Save(data, file, sheet);
}
}

bool WriteFonts(const DataFolder& data)
{
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0)
    {
        printf("Cannot start FreeType\n");
        return false;
    }
    FT_Face face;
    if (FT_New_Face(library, KORVANE_FONT_FILE, 0, &face) != 0)
    {
        printf("Cannot open the font %s\n", KORVANE_FONT_FILE);
        FT_Done_FreeType(library);
        return false;
    }
    // Cells of 32 pixels for the text drawn at 12 to 32 units, 16 pixels for the small chat and label font;
    // the game samples the sheets without filtering, so they are kept close to the size they are shown at.
    const bool written = WriteSheet(data, face, "Interface/font.bmp", 256, false) &&
                         WriteSheet(data, face, "Interface/font_strike.bmp", 256, true) &&
                         WriteSheet(data, face, "Interface/font_small.bmp", 128, false);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return written;
}

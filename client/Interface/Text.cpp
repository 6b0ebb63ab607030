/*
 * Builds one Letter per character of a caller's buffer: SetText makes them, and Update either
 * gives each letter a future character so later draws flip it, or rebuilds through SetText when
 * the lengths disagree. Display draws the row three times through DisplayLetters, and each pass
 * advances every flip. The static font ids are shared by every Text: LoadFontTexture fills two of
 * them and GetSmallFont loads the third on demand.
 */
#include "Interface/Text.h"

#include "Library/Texture.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>

unsigned int Text::font_normal = 0;
unsigned int Text::font_strike = 0;
unsigned int Text::font_small = 0;

namespace
{
constexpr float OUTLINE_ALPHA = 0.12f;

// A null string counts as empty, so a Text without a buffer has no letters and draws nothing.
int LengthOf(const char* string)
{
    return string == nullptr ? 0 : static_cast<int>(strlen(string));
}
} // namespace

void Text::SetText(const char* temp_text, float new_x, float new_y, float new_z, float new_letter_size,
                   bool new_centered, bool new_passwd, float new_r, float new_g, float new_b, float new_a)
{
    // Each letter is initialised at angle zero with its future letter equal to it, so a rebuild
    // ends any flip in progress.
    Clear();
    centered = new_centered;
    text_source = temp_text;
    length_of_text = LengthOf(temp_text);
    text.resize(length_of_text);
    for (int i = 0; i < length_of_text; i++)
        text[i].Initialize(new_passwd ? '*' : temp_text[i], new_letter_size);
    x = new_x;
    y = new_y;
    z = new_z;
    letter_size = new_letter_size;
    passwd = new_passwd;
    ChangeColor(new_r, new_g, new_b, new_a);
}

void Text::Update(const char* temp_text)
{
    // Flipping needs one letter per character of both strings; if the buffer changed length behind our
    // back, the text is rebuilt instead.
    const int new_length = LengthOf(temp_text);
    // Example: with letters built from "ABC", Update("ABD") sets the future letters to A, B and D,
    // so only the third flips; Update("AB") rebuilds instead, and "AB" becomes the buffer.
    if (temp_text != nullptr && new_length == LengthOf(text_source) && new_length == length_of_text)
    {
        for (int i = 0; i < length_of_text; i++)
            text[i].SetFutureLetter(passwd ? '*' : temp_text[i]);
        return;
    }
    SetText(temp_text != nullptr ? temp_text : text_source, x, y, z, letter_size, centered, passwd, r, g, b, a);
}

float Text::GetLeftEnd() const
{
    // Example: 4 letters of size 20 centred at x = 500 start at 460.
    return centered ? x - static_cast<float>(length_of_text) * letter_size / 2.0f : x;
}

void Text::DisplayLetters(float left, float baseline)
{
    for (int i = 0; i < length_of_text; i++)
    {
        glPushMatrix();
        // Letter draws its quad centred on the origin, so each one is moved to its cell's centre:
        // with left 460 and size 20, letter 1 sits at 490.
        glTranslatef(left + letter_size / 2.0f + static_cast<float>(i) * letter_size, baseline, z);
        text[i].Display();
        glPopMatrix();
    }
}

void Text::Display(bool strike)
{
    if (text.empty())
        return;
    const float left = GetLeftEnd();

    glColor4f(r, g, b, a);
    glBindTexture(GL_TEXTURE_2D, GetFontTexture(strike));
    DisplayLetters(left, y);

    // The outline passes reuse the bound sheet and differ only in alpha and in a one-unit shift
    // right and then up or down.
    glColor4f(r, g, b, OUTLINE_ALPHA);
    DisplayLetters(left + 1.0f, y + 1.0f);
    DisplayLetters(left + 1.0f, y - 1.0f);
}

void Text::Clear()
{
    text.clear();
    length_of_text = 0;
}

void Text::ChangeColor(float new_r, float new_g, float new_b, float new_a)
{
    r = new_r;
    g = new_g;
    b = new_b;
    a = new_a;
}

void Text::DrawInstantText(const char* string, float x, float y, float z, float size, float alpha, bool centered)
{
    const int n = LengthOf(string);
    // Example: 5 characters of size 10, centred, run from -25 to 25 around x.
    float offset = centered ? -static_cast<float>(n) / 2.0f * size : 0.0f;

    // Lighting is restored as it was found; the colour and the texture binding stay changed.
    const bool lighting = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    glBindTexture(GL_TEXTURE_2D, GetSmallFont());
    glPushMatrix();
    glTranslatef(x, y, z);
    for (int i = 0; i < n; i++)
    {
        float tx, ty;
        GetTextureCoordinates(string[i], tx, ty);
        glColor4f(1.0f, 1.0f, 1.0f, alpha);
        glBegin(GL_QUADS);
        glTexCoord2f(tx, ty - FONT_CELL);
        // These quads hang from y down to y - size, whereas Letter stands its quads on the
        // baseline.
        glVertex3f(offset, -size, 0.0f);
        glTexCoord2f(tx + FONT_CELL, ty - FONT_CELL);
        glVertex3f(offset + size, -size, 0.0f);
        glTexCoord2f(tx + FONT_CELL, ty);
        glVertex3f(offset + size, 0.0f, 0.0f);
        glTexCoord2f(tx, ty);
        glVertex3f(offset, 0.0f, 0.0f);
        glEnd();
        offset += size;
    }
    glPopMatrix();
    if (lighting)
        glEnable(GL_LIGHTING);
}

void Text::FloatToText(float value, char* place, int max_length)
{
    if (max_length < 0)
        max_length = 0;
    // Doubles hold every integer a float can, so the digits come out exact.
    double remaining = std::isfinite(value) && value > 0.0f ? std::floor(static_cast<double>(value)) : 0.0;
    for (int i = max_length - 1; i >= 0; i--)
    {
        place[i] = static_cast<char>('0' + static_cast<int>(std::fmod(remaining, 10.0)));
        remaining = std::floor(remaining / 10.0);
    }
    place[max_length] = '\0';
}

unsigned int Text::GetSmallFont()
{
    // Fetched from the texture cache on first use, and again while it is missing.
    if (font_small == 0)
        font_small = LoadTexture("Data/Interface/font_small.bmp", false, false);
    return font_small;
}

void Text::LoadFontTexture()
{
    font_small = 0; // the sheets are (re)loaded together: the small one follows on its next use
    font_normal = LoadTexture("Data/Interface/font.bmp", false, false);
    font_strike = LoadTexture("Data/Interface/font_strike.bmp", false, false);
}

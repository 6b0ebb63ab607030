#pragma once

#include "Interface/Letter.h"

#include <vector>

// A line of text drawn from the font sheet. It is made from a caller's character buffer, which it does not
// copy (the buffer must outlive the Text); when updated with a string of the same length its letters flip
// to the new characters over the next displays.
class Text
{
public:
    // (Re)builds the letters from `temp_text`; (x, y, z) is the left end of the baseline, or its centre
    // when `centered`. A `passwd` text shows '*' for every character.
    void SetText(const char* temp_text, float x, float y, float z, float letter_size, bool centered, bool passwd,
                 float r, float g, float b, float a);
    // A string as long as the current one: the letters flip to it and the Text keeps its buffer. Another
    // length: rebuilt from that string, which becomes the buffer. No string: rebuilt from the buffer's
    // current content, which also ends every flip.
    void Update(const char* temp_text = nullptr);
    // One frame: every letter is drawn three times (the text and a soft outline), so a flip advances 90
    // degrees per frame. Uses the strike sheet when `strike`.
    void Display(bool strike);
    void Clear();
    void ChangeColor(float r, float g, float b, float a);

    // A string drawn once in white with `alpha`, hanging below y, from the small font sheet.
    static void DrawInstantText(const char* text, float x, float y, float z, float size, float alpha, bool centered);
    // `value` truncated toward zero as exactly `max_length` digits, zero-padded on the left and keeping
    // the lowest digits, then a terminating zero ("place" needs max_length + 1 bytes). For counters that
    // can't go negative: a negative or non-finite value writes zeros.
    static void FloatToText(float value, char* place, int max_length);
    // Loads the normal and the strike font sheets; needs a current OpenGL context.
    static void LoadFontTexture();
    static unsigned int GetFontTexture(bool strike) { return strike ? font_strike : font_normal; }
    // The sheet of instant text.
    static unsigned int GetSmallFont();

    int GetLength() const { return length_of_text; }
    const Letter& GetLetter(int i) const { return text[i]; }
    const char* GetTextSource() const { return text_source; }
    bool IsCentered() const { return centered; }
    bool IsPassword() const { return passwd; }
    float GetX() const { return x; }
    float GetY() const { return y; }
    float GetZ() const { return z; }
    float GetLetterSize() const { return letter_size; }
    float GetRed() const { return r; }
    float GetGreen() const { return g; }
    float GetBlue() const { return b; }
    float GetAlpha() const { return a; }
    // Where the first letter's cell begins.
    float GetLeftEnd() const;

private:
    void DisplayLetters(float left, float baseline);

    static unsigned int font_normal;
    static unsigned int font_strike;
    static unsigned int font_small;

    std::vector<Letter> text;          // one per character, none when empty
    const char* text_source = nullptr; // not owned
    int length_of_text = 0;
    bool centered = false;
    bool passwd = false;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    float letter_size = 0.0f;
};

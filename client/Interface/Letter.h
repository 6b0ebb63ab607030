#pragma once

// The font sheets are 8 x 8 grids of cells, each FONT_CELL of the texture wide and high.
constexpr float FONT_CELL = 0.125f;

// Gives the left (tx) and top (ty) texture coordinate of a character's cell; characters the sheet lacks get
// the blank cell after a console message.
void GetTextureCoordinates(char letter, float& tx, float& ty);

// One character cell of a Text. When the character changes it flips like a split-flap board: it turns about
// the vertical axis, swaps while edge-on and turns on until it faces the viewer again.
class Letter
{
public:
    void Initialize(char letter, float size);

    // One flip step, then the letter drawn as a quad standing on the origin.
    void Display();
    // The flip step alone: 30 degrees per call, the letter changing at 90.
    void Flip();

    char GetLetter() const { return letter; }
    char GetFutureLetter() const { return future_letter; }
    void SetFutureLetter(char value) { future_letter = value; }
    float GetAngle() const { return angle; }
    float GetSize() const { return size; }

private:
    char letter = ' ';
    char future_letter = ' ';
    float angle = 0.0f; // degrees about the vertical axis
    float size = 0.0f;
};

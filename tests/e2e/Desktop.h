#pragma once

#include <string>
#include <vector>

// The X display the client runs on, seen and driven as a player would: screenshots, clicks, keys and mouse
// motion through xdotool. Positions are in the game's 1024 x 768 menu space (origin at the lower left), which
// is the window's own space when the window fills the 1024 x 768 screen.
class Screenshot
{
public:
    // Reads the whole screen; empty when it could not be taken.
    static Screenshot Take();
    bool IsEmpty() const { return pixels.empty(); }
    // Writes it as a PNG (for whoever reads a failed test's log).
    void Save(const std::string& path) const;

    struct Colour
    {
        double r, g, b; // 0..1
        double Brightness() const { return (r + g + b) / 3; }
    };
    // The mean colour of the rectangle from (left, bottom) to (right, top).
    Colour Mean(int left, int bottom, int right, int top) const;
    // The share (0..1) of the rectangle's pixels whose channels all reach `level` (0..255): text and lights.
    double ShareBrighterThan(int left, int bottom, int right, int top, int level) const;
    // The share of pixels that are clearly red: red reaching `level`, green and blue at most 60 % of the red.
    double ShareRed(int left, int bottom, int right, int top, int level) const;
    // The same for clearly green pixels.
    double ShareGreen(int left, int bottom, int right, int top, int level) const;

private:
    const unsigned char* Pixel(int x, int y) const;
    // The share of pixels whose `channel` reaches `level` while the other two stay at most 60 % of it.
    double ShareOfOneColour(int left, int bottom, int right, int top, int channel, int level) const;
    int width = 0, height = 0;
    std::vector<unsigned char> pixels; // rows from the top, RGB
};

namespace Desktop
{
// A press held long enough for the game's 20 ms menu tick to see it.
void Click(int x, int y);
void MoveMouse(int x, int y);
void Type(const std::string& text);
// xdotool key names: "w", "Return", "Escape", "t".
void KeyDown(const std::string& key);
void KeyUp(const std::string& key);
void Key(const std::string& key);
void MouseDown(int button);
void MouseUp(int button);
} // namespace Desktop

/*
 * Sees and drives the test display from shell commands: ImageMagick's import grabs the whole
 * screen as raw RGB and convert turns kept shots into PNGs, while xdotool moves the pointer,
 * clicks and types. Screenshot's measures all take rectangles in menu space with the origin at the
 * lower left, and Pixel flips that onto rows stored from the top; Desktop's actions flip y the
 * same way through WindowPosition before calling xdotool.
 */
#include "Desktop.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// Used to flip y between menu space and screen rows.
constexpr int SCREEN_HEIGHT = 768;

int Run(const std::string& command)
{
    return system(command.c_str());
}

std::string Quoted(const std::string& text)
{
    // Single quotes stop the shell from expanding anything; each quote in the text becomes '\''
    // (close, escaped quote, reopen), so it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string WindowPosition(int x, int y)
{
    // Menu y counts up from the bottom, the screen's from the top: the login button's y 226
    // becomes screen row 768 - 226 = 542.
    return std::to_string(x) + " " + std::to_string(SCREEN_HEIGHT - y);
}
} // namespace

Screenshot Screenshot::Take()
{
    Screenshot shot;
    FILE* pipe = popen("import -window root -depth 8 rgb:- 2>/dev/null", "r");
    if (pipe == nullptr)
        return shot;
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    size_t got;
    // Reads until import closes its output, whatever size the chunks come in.
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    pclose(pipe);
    // The test display is 1024 x 768; anything else is no screenshot we can read.
    if (bytes.size() != size_t(1024) * 768 * 3)
        return shot;
    shot.width = 1024;
    shot.height = 768;
    shot.pixels = std::move(bytes);
    return shot;
}

void Screenshot::Save(const std::string& path) const
{
    if (IsEmpty())
        return;
    // The raw bytes go to a side file that convert reads; thanks to && the raw file is removed
    // only when the PNG was written.
    std::string raw = path + ".rgb";
    FILE* file = fopen(raw.c_str(), "wb");
    if (file == nullptr)
        return;
    fwrite(pixels.data(), 1, pixels.size(), file);
    fclose(file);
    Run("convert -size 1024x768 -depth 8 rgb:" + Quoted(raw) + " " + Quoted(path) + " && rm -f " + Quoted(raw));
}

const unsigned char* Screenshot::Pixel(int x, int y) const
{
    // Rows are stored from the top, so menu y 0 is row 767: (0, 0) starts at byte 767 * 1024 * 3 =
    // 2359296.
    return &pixels[(size_t(height - 1 - y) * width + x) * 3];
}

Screenshot::Colour Screenshot::Mean(int left, int bottom, int right, int top) const
{
    double sum[3] = {0, 0, 0};
    long count = 0;
    // The loops stop at the shot's width and height, so only the part of a rectangle that lies on
    // the screen is measured; an empty shot counts nothing and reads as black.
    for (int y = bottom; y < top && y < height; y++)
        for (int x = left; x < right && x < width; x++)
        {
            const unsigned char* pixel = Pixel(x, y);
            for (int c = 0; c < 3; c++)
                sum[c] += pixel[c];
            count++;
        }
    if (count == 0)
        return {0, 0, 0};
    // Dividing by 255 as well as by the count gives channels from 0 to 1.
    return {sum[0] / count / 255, sum[1] / count / 255, sum[2] / count / 255};
}

double Screenshot::ShareBrighterThan(int left, int bottom, int right, int top, int level) const
{
    long bright = 0, count = 0;
    for (int y = bottom; y < top && y < height; y++)
        for (int x = left; x < right && x < width; x++)
        {
            const unsigned char* pixel = Pixel(x, y);
            // A pixel counts only when all three channels reach the level, which leaves out bright
            // but coloured pixels.
            bright += pixel[0] >= level && pixel[1] >= level && pixel[2] >= level;
            count++;
        }
    return count == 0 ? 0 : double(bright) / count;
}

double Screenshot::ShareOfOneColour(int left, int bottom, int right, int top, int channel, int level) const
{
    long matching = 0, count = 0;
    for (int y = bottom; y < top && y < height; y++)
        for (int x = left; x < right && x < width; x++)
        {
            const unsigned char* pixel = Pixel(x, y);
            bool only_this = pixel[channel] >= level;
            for (int other = 0; other < 3; other++)
                if (other != channel && pixel[other] > pixel[channel] * 0.6)
                    only_this = false;
            matching += only_this;
            count++;
        }
    return count == 0 ? 0 : double(matching) / count;
}

double Screenshot::ShareRed(int left, int bottom, int right, int top, int level) const
{
    return ShareOfOneColour(left, bottom, right, top, 0, level);
}

double Screenshot::ShareGreen(int left, int bottom, int right, int top, int level) const
{
    return ShareOfOneColour(left, bottom, right, top, 1, level);
}

void Desktop::Click(int x, int y)
{
    Run("xdotool mousemove " + WindowPosition(x, y) + " mousedown 1 sleep 0.1 mouseup 1");
}

void Desktop::MoveMouse(int x, int y)
{
    Run("xdotool mousemove " + WindowPosition(x, y));
}

void Desktop::Type(const std::string& text)
{
    // Keys are typed 60 ms apart rather than all at once.
    Run("xdotool type --delay 60 " + Quoted(text));
}

void Desktop::KeyDown(const std::string& key)
{
    Run("xdotool keydown " + Quoted(key));
}

void Desktop::KeyUp(const std::string& key)
{
    Run("xdotool keyup " + Quoted(key));
}

void Desktop::Key(const std::string& key)
{
    Run("xdotool key " + Quoted(key));
}

void Desktop::MouseDown(int button)
{
    // The press lands wherever the pointer already is; call MoveMouse first to choose the spot.
    Run("xdotool mousedown " + std::to_string(button));
}

void Desktop::MouseUp(int button)
{
    Run("xdotool mouseup " + std::to_string(button));
}

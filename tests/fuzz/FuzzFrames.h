#pragma once

// The fuzzers' inputs are byte streams as they travel on a connection: frames of a 4-byte little-endian
// length followed by that many bytes of body.

#include <cstddef>
#include <cstdint>

class FrameCutter
{
public:
    FrameCutter(const uint8_t* stream, size_t stream_size) : data(stream), size(stream_size) {}

    // The next frame whose length lies in 1..max_length and whose body is all there; false at the end of the
    // stream, or where the transport would end the connection (a length out of range, a body cut short).
    bool Next(int max_length, const uint8_t** body, int* length)
    {
        if (size - position < 4)
            return false;
        const uint8_t* prefix = data + position;
        const int32_t frame_length = int32_t(uint32_t(prefix[0]) | uint32_t(prefix[1]) << 8 |
                                             uint32_t(prefix[2]) << 16 | uint32_t(prefix[3]) << 24);
        position += 4;
        if (frame_length <= 0 || frame_length > max_length || size_t(frame_length) > size - position)
            return false;
        *body = data + position;
        *length = frame_length;
        position += size_t(frame_length);
        return true;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

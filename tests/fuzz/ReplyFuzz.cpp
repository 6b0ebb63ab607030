// Feeds arbitrary bytes to the client's side of the codec: the input is what a server sends down one
// connection, frames of a 4-byte length and a body, and each body is read the way the client reads a reply
// with its header, into one client game state that lives for the whole stream.
#include "ClientReading.h"
#include "FuzzFrames.h"

#include "GameData/ClientGameData.h"
#include "Network/NetworkConstants.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<ClientGameData> game = std::make_unique<ClientGameData>();
    FrameCutter frames(data, size);
    const uint8_t* frame;
    int length;
    while (frames.Next(MAX_REPLY_LENGTH, &frame, &length))
    {
        // The transport hands over a private heap copy, exactly sized: a read past it is seen.
        char* body = static_cast<char*>(malloc(size_t(length)));
        memcpy(body, frame, size_t(length));
        const ReplyRead read = ReadReplyAsClient(game.get(), body, length);
        free(body);
        // The client ends the game on a reply it cannot read.
        if (read == ReplyRead::REJECTED)
            break;
    }
    return 0;
}

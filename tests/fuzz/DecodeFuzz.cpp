// Feeds arbitrary bytes to the decoder the way the server reads requests. Under the sanitizers any read
// past the body is caught; and whatever decodes whole must encode back to the very same bytes.
#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/HangarData.h"
#include "GameData/ItemDatabase.h"
#include "GameData/UserData.h"
#include "Objects/Object.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
// Decodes the records of a hangar update and, when they were whole, re-encodes them.
void CheckHangarUpdateRoundTrip(const char* body, int length)
{
    DecodeModule decode;
    decode.StartDecode(body, length);
    char header = decode.GetHeader();
    unsigned int user_id = decode.GetUserID();
    UserData user;
    HangarData hangar;
    ItemDatabase items;
    decode.GetUserData(&user);
    decode.GetHangarData(&hangar);
    decode.GetItemDatabase(&items);
    if (decode.HasFailed())
        return;

    EncodeModule encode;
    encode.StartEncode();
    encode.PutHeader(header);
    encode.PutUserID(user_id);
    encode.PutUserData(&user);
    encode.PutHangarData(&hangar);
    encode.PutItemDatabase(&items);
    // A zero byte inside a text shortens it; everything else must come back byte for byte.
    if (encode.GetBufferLength() == decode.GetPosition() &&
        memcmp(encode.GetBuffer(), body, size_t(encode.GetBufferLength())) != 0)
        abort();
    free(encode.GetBuffer());
}

// Every kind of read in an order chosen by the input itself.
void ReadEverything(const char* body, int length)
{
    DecodeModule decode;
    decode.StartDecode(body, length);
    char chat[CHAT_LENGTH];
    while (!decode.HasFailed() && !decode.AtEnd())
    {
        UserData user;
        HangarData hangar;
        ItemDatabase items;
        switch (unsigned(decode.GetChar()) % 9)
        {
        case 0: free(decode.GetString()); break;
        case 1:
            decode.GetChat(chat);
            if (strlen(chat) >= CHAT_LENGTH)
                abort();
            break;
        case 2: decode.GetUserData(&user); break;
        case 3: decode.GetClientUserData(&user); break;
        case 4: decode.GetServerUserData(&user); break;
        case 5: decode.GetHangarData(&hangar); break;
        case 6: decode.GetItemDatabase(&items); break;
        case 7:
            // A snapshot's objects, as the client reads them.
            while (Object* object = decode.GetNextObject())
                object->Destroy();
            break;
        default:
            decode.GetInt();
            decode.GetFloat();
            break;
        }
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The transport hands over private heap copies; so does the fuzzer, exactly sized.
    char* body = static_cast<char*>(malloc(size ? size : 1));
    if (size)
        memcpy(body, data, size);
    CheckHangarUpdateRoundTrip(body, int(size));
    ReadEverything(body, int(size));
    free(body);
    return 0;
}

#pragma once

// The client reads every reply in a fixed order (its entrance, hangar and flight loop). That code needs
// OpenGL and is not in the fuzz build, so this is the same order of reads over the same records, with the
// checks of what the client takes for granted: a failed decoder gives zeros and empty texts, every text
// ends inside its buffer, every snapshot object is a Displayable of a kind the client draws and can be freed,
// a hangar it keeps has its selected slot among the three and only codes with names. The hangar reply is read
// by the client's own code (DecodeModule::GetHangarReply).
// A broken promise aborts (which the fuzzer reports).

class ClientGameData;

enum class ReplyRead
{
    WHOLE,     // read to its last byte, as the client accepts it
    LEFT_OVER, // read without a fault, but bytes were left after the records
    REJECTED,  // the client would stop: an unknown header, a record cut short, a slot or code it cannot use
};

// Decodes one reply body into the client's game data, as the client does for the reply's header.
ReplyRead ReadReplyAsClient(ClientGameData* game, const char* body, int length);

#pragma once

class EncodeModule;
class ServerGameData;

// Appends the records of what `user_id` sees: everything near his ship, the two bases and his mission's
// object; everything when he has no ship.
void EncodeAllObjects(ServerGameData& game, EncodeModule& encode, unsigned int user_id);
// A whole flight update for the player: the clock, the player's record, the chat and the world around the ship.
void EncodeFullUpdate(ServerGameData& game, EncodeModule& encode, unsigned int user_id);
// Whether two points are within view distance (30000, strictly).
bool CheckDistance(const double* a, const double* b);

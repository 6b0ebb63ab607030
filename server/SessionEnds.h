#pragma once

#include <functional>

struct ServerContext;

// The player's session ends as at logout: his ship and his mission's objects leave the world, his records are
// reset and his user id may be issued again. What he did since his last save is not kept, but for a slot choice
// the save pacing owes him, which is written in the background.
void EndSession(ServerContext& server, unsigned int user_id);
// A connection has ended: every session it held ends.
void EndSessionsOfConnection(ServerContext& server, unsigned long long connection);
// Hands the slot choices still owed a save, of every player online, to the database's own thread: at a stop.
void WriteOwedSaves(ServerContext& server);
// The save of the slot choice `user_id`'s session is owed, or null; nothing is owed from then on.
std::function<void()> TakeOwedSave(ServerContext& server, unsigned int user_id);

#pragma once

// The handlers of the requests a client may send, and what they share.
// Requests come from strangers: a request is decoded whole and checked before any of it is applied, and a
// request that is malformed or names a user id not issued on its own connection ends that connection and
// changes nothing.

void SendReply();
// A flight update for the player: the clock, the player's record, the chat and the world around the ship.
void EncodeFullUpdate(unsigned int user_id);
void SendHeaderOnly(char header);
// Ends the selected request's connection without an answer, saying why on the console.
void EndConnection(const char* reason);
// Whether the request was read whole and names a live user id that its own connection was given; if not, the
// connection has been ended.
bool RequestIsSound(unsigned int user_id);
// Prints a console line about a player at most once a second for him.
void ReportAboutPlayer(unsigned int user_id, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The player's account is saved from his records as they are now, and reaches the disk before the answer to
// this request is sent; the main loop does not wait for the disk. Records that change nothing in the file are not
// saved, and a change of the selected slot alone is saved at most every 3 s: one held back is owed, and written
// by his next save or when his session ends.
void SaveAccountBeforeAnswering(unsigned int user_id);

// The player's session ends as at logout: his ship and his mission's objects leave the world, his records are
// reset and his user id may be issued again. What he did since his last save is not kept, but for a slot choice
// the save pacing owes him, which is written in the background.
void EndSession(unsigned int user_id);
// A connection has ended: every session it held ends.
void EndSessionsOfConnection(unsigned long long connection);
// Hands the slot choices still owed a save, of every player online, to the database's own thread: at a stop.
void WriteOwedSaves();

void HandleLogin();
void HandleRegister();
void HandleLogout();
void HandleHangar();
void HandleHangarUpdate();
void HandleSpawn();
void HandleUpdate();
void HandleDead();

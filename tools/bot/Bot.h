#pragma once

#include "BotFlight.h"
#include "BotStats.h"

#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "GameData/ClientGameData.h"
#include "Network/RequestWindow.h"

#include <memory>
#include <random>
#include <string>

class NetworkClient;

// One headless pilot on its own connection, speaking to the server exactly as the client does: the same
// messages in the same order, and in flight a window of update requests in flight, sized from the round trip
// as the client sizes it. It signs up (or logs in), shops in the hangar, takes the
// mission on offer, flies and fights until it docks or dies, and goes round again until its time is up;
// then it logs out. One that has lost its ship with no money left for another signs up again as a new pilot.
class Bot
{
public:
    // The pilot's name is "bot<seed>_<index>"; a pilot who starts over adds "b", then "c" and so on.
    // `fixed_window` keeps that many requests in flight whatever the distance; 0 sizes the window from it.
    Bot(const std::string& host, int port, unsigned int seed, int index, BotStats* stats, int fixed_window = 0);
    ~Bot();
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    // Flies until `end_ms` (GetTickCountMs) or the first error.
    void Run(unsigned long long end_ms);
    const std::string& GetName() const { return name; }

private:
    bool Enter();
    bool Shop();
    bool Buy(char type);
    bool Repair();
    bool AcceptMission();
    // True when back in the hangar, false when the pilot logged out or failed.
    bool Fly();
    bool Logout();
    // Whether the shop, as the server last showed it, has goods of `type` left.
    bool InStock(char type);
    // The name of this pilot's next life; empty when there is none.
    std::string NextName() const;
    // Logs out and signs up (or logs in) under `next_name`, in the hangar again.
    bool StartOver(const std::string& next_name);

    // Sends what the encoder holds and waits for the reply, polling every millisecond as the client does. A
    // request that went alone measures the round trip for the window, unless `measures_round_trip` is false.
    bool Exchange(bool measures_round_trip = true);
    bool Send();
    bool AwaitReply(bool measures_round_trip = true);
    // Updates until the window is full.
    bool SendUpdates();
    // Sends `request` (a user id after the header) and reads and drops the flight's replies still in flight;
    // `header` is then the leaving request's answer.
    bool Leave(char request);
    bool ExpectHangar();
    bool ReadHangar();
    bool ReadUpdate();
    bool ReadDead();
    // The snapshot's objects; the pilot's own ship is kept apart when `find_my_ship`.
    bool ReadObjects(bool find_my_ship);
    bool SaveHangar();
    void EncodeHeader(char header);
    void EncodeUpdate();
    void EncodeHangarUpdate();
    bool Fail(BotError error, const char* what);
    bool TimeIsUp() const;

    std::string host;
    int port;
    std::string first_name;
    std::string name;
    int life = 0; // how many times the pilot has started over
    std::string password;
    BotStats* stats;
    std::mt19937 random;
    BotFlight flight;
    std::unique_ptr<NetworkClient> client;
    RequestWindow window;
    EncodeModule encode;
    DecodeModule decode;
    ClientGameData data;
    char header = 0; // of the last reply
    bool logged_out = false;
    unsigned long long end_ms = 0;
    unsigned long long flight_clock_ms = 0; // in flight: when the last reply came; 0 elsewhere
    int last_experience = 0;                // to tell a reward in flight
    int last_credits = 0;
    char primary = 0, secondary = 0; // the weapons this pilot fits
};

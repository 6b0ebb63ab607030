#pragma once

#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/HangarData.h"
#include "GameData/HangarRules.h"
#include "GameData/ItemDatabase.h"
#include "GameData/ShopBrowser.h"
#include "GameData/UserData.h"
#include "Network/NetworkClient.h"

#include "Objects/Displayable.h"

#include <memory>
#include <string>
#include <vector>

// The hangar reply as a client sees it.
struct HangarReply
{
    unsigned int user_id = 0;
    int available_mission = 0;
    UserData user;
    HangarData hangar;
    ItemDatabase items;
    ShopBrowser browser; // what the client shows of the shop
};

struct ObjectDeleter
{
    void operator()(Object* object) const { Displayable::Destroy(object); }
};

// A flight reply as a client sees it: HEADER_UPDATE carries everything, HEADER_DEAD only the objects.
struct Snapshot
{
    unsigned int user_id = 0;
    unsigned int time = 0;
    UserData user;
    std::string chats[CHAT_LINES];
    std::vector<std::unique_ptr<Displayable, ObjectDeleter>> objects;

    // The first object with this id, or null.
    const Displayable* Find(unsigned int id) const;
    int Count(char object_type) const;
};

// Speaks the game's protocol to a server over our own transport and codec: one request and one reply at a
// time, or (SendUpdate, AwaitFlightReply) with several requests in flight, as the game's client does in flight.
class ProtocolClient
{
public:
    explicit ProtocolClient(int port, const char* ip = "127.0.0.1");

    bool IsConnected() const { return network->GetConnectionStatus() == 1; }
    // The encoder for the next request; Exchange sends what it holds.
    EncodeModule& Request();
    // Sends the request and waits for its reply; false when none came (the connection ended).
    bool Exchange(int timeout_ms = 5000);
    // The two halves of Exchange, for a test that watches what happens while a reply is awaited.
    void Send();
    bool AwaitReply(int timeout_ms = 5000);
    DecodeModule& Reply() { return decode; }
    char ReplyHeader() const { return reply_header; }

    // The requests of the game; each answers the reply's header (0 when no reply came).
    char Register(const std::string& name, const std::string& account_password, unsigned int* user_id = nullptr);
    char Login(const std::string& name, const std::string& account_password, unsigned int* user_id = nullptr);
    char Hangar(unsigned int user_id, HangarReply* reply = nullptr);
    char HangarUpdate(unsigned int user_id, const UserData& user, const HangarData& hangar, const ItemDatabase& items,
                      HangarReply* reply = nullptr);
    // What the hangar's buttons do: `action` changes the copy of the records in `hangar` by the hangar's rules,
    // and when the rules allow it the update goes to the server, whose reply replaces the copy. Answers the
    // reply's header, or 0 when the rules refused (nothing is sent).
    char InHangar(unsigned int user_id, HangarReply* hangar, HangarOutcome (*action)(HangarReply*));
    // The shop's Buy button for the goods of `goods_type`: first the synchronise step (the records as they are),
    // then the purchase.
    char Buy(unsigned int user_id, HangarReply* hangar, char goods_type);
    char Logout(unsigned int user_id);
    char Spawn(unsigned int user_id, const HangarData& hangar, Snapshot* snapshot = nullptr);
    char Update(unsigned int user_id, unsigned int time, const std::string& chat = "", Snapshot* snapshot = nullptr,
                const UserData* controls = nullptr);
    char Dead(Snapshot* snapshot = nullptr);
    // The halves of Update, for requests in flight one after another.
    void SendUpdate(unsigned int user_id, unsigned int time, const std::string& chat = "",
                    const UserData* controls = nullptr);
    char AwaitFlightReply(Snapshot* snapshot = nullptr, int timeout_ms = 5000);

private:
    char CredentialsRequest(char header, const std::string& name, const std::string& password, unsigned int* user_id);
    char ReadHangarReply(HangarReply* reply);
    char ReadSnapshot(Snapshot* snapshot);

    std::unique_ptr<NetworkClient> network;
    EncodeModule encode;
    DecodeModule decode;
    char reply_header = 0;
};

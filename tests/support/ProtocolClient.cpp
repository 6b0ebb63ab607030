/*
 * Drives a NetworkClient with one encoder for requests and one decoder for replies. Each request
 * method starts a fresh encoding through Request, sends it, waits in AwaitReply, and reads the
 * decoded reply into a HangarReply or Snapshot. reply_header is the shared state between these
 * steps: Send clears it, AwaitReply sets it, and the Read methods decode only when it holds the
 * header they expect. Hangar actions change the local copy of the records by the game's rules and
 * then push it with HangarUpdate.
 */
#include "ProtocolClient.h"

#include "Platform/Clock.h"

#include <cstdlib>

ProtocolClient::ProtocolClient(int port, const char* ip) : network(new NetworkClient(ip, port)) {}

EncodeModule& ProtocolClient::Request()
{
    encode.StartEncode();
    return encode;
}

bool ProtocolClient::Exchange(int timeout_ms)
{
    Send();
    return AwaitReply(timeout_ms);
}

void ProtocolClient::Send()
{
    // This is cleared so that a failed wait leaves 0, not the previous reply's header, which the
    // Read methods would otherwise decode against.
    reply_header = 0;
    network->SendData(encode.GetBuffer(), encode.GetBufferLength());
}

bool ProtocolClient::AwaitReply(int timeout_ms)
{
    // Polls every millisecond and stops early when the connection drops, so a closed connection
    // returns false without waiting out the timeout.
    unsigned long long deadline = GetTickCountMs() + timeout_ms;
    while (!network->ReceiveData())
    {
        if (!network->IsConnected() || GetTickCountMs() > deadline)
            return false;
        SleepMs(1);
    }
    // The decoder now reads the received bytes, and every Get call that follows consumes them in
    // order.
    decode.StartDecode(network->GetReceivedData(), network->GetReceivedDataLength());
    reply_header = decode.GetHeader();
    return true;
}

char ProtocolClient::CredentialsRequest(char header, const std::string& name, const std::string& password,
                                        unsigned int* user_id)
{
    EncodeModule& request = Request();
    request.PutHeader(header);
    request.PutString(name.data(), int(name.size()));
    request.PutString(password.data(), int(password.size()));
    // 0 means no reply came; refusals show only in the returned header.
    if (!Exchange())
        return 0;
    // The user id is decoded only from an accepted reply, where it follows the header.
    if (reply_header == HEADER_ACCEPTED && user_id != nullptr)
        *user_id = decode.GetUserID();
    return reply_header;
}

char ProtocolClient::Register(const std::string& name, const std::string& account_password, unsigned int* user_id)
{
    return CredentialsRequest(HEADER_REGISTER, name, account_password, user_id);
}

char ProtocolClient::Login(const std::string& name, const std::string& account_password, unsigned int* user_id)
{
    return CredentialsRequest(HEADER_LOGIN, name, account_password, user_id);
}

char ProtocolClient::ReadHangarReply(HangarReply* reply)
{
    if (reply_header == HEADER_HANGAR && reply != nullptr)
    {
        reply->user_id = decode.GetUserID();
        reply->available_mission = decode.GetAvailableMission();
        decode.GetUserData(&reply->user);
        decode.GetHangarData(&reply->hangar);
        decode.GetItemDatabase(&reply->items);
    }
    return reply_header;
}

char ProtocolClient::Hangar(unsigned int user_id, HangarReply* reply)
{
    EncodeModule& request = Request();
    request.PutHeader(HEADER_HANGAR);
    request.PutUserID(user_id);
    if (!Exchange())
        return 0;
    return ReadHangarReply(reply);
}

char ProtocolClient::HangarUpdate(unsigned int user_id, const UserData& user, const HangarData& hangar,
                                  const ItemDatabase& items, HangarReply* reply)
{
    EncodeModule& request = Request();
    request.PutHeader(HEADER_HANGAR_UPDATE);
    request.PutUserID(user_id);
    request.PutUserData(&user);
    request.PutHangarData(&hangar);
    request.PutItemDatabase(&items);
    if (!Exchange())
        return 0;
    return ReadHangarReply(reply);
}

// action runs on the local copy first. Only an accepted outcome sends the update, and the server's
// reply then overwrites the copy.
char ProtocolClient::InHangar(unsigned int user_id, HangarReply* hangar, HangarOutcome (*action)(HangarReply*))
{
    if (!IsAccepted(action(hangar)))
        return 0;
    return HangarUpdate(user_id, hangar->user, hangar->hangar, hangar->items, hangar);
}

char ProtocolClient::Buy(unsigned int user_id, HangarReply* hangar, char goods_type)
{
    // The records go out unchanged first, so the purchase is tried against the server's current
    // records. Any reply other than a hangar reply is returned as it is.
    const char synchronised = HangarUpdate(user_id, hangar->user, hangar->hangar, hangar->items, hangar);
    if (synchronised != HEADER_HANGAR)
        return synchronised;
    // Select is called for every slot holding goods of that type, in slot order; when none does,
    // the browser is left as it was.
    for (int item = 0; item < ITEM_SLOTS; item++)
        if (hangar->items.GetItemType(item) == goods_type)
            hangar->browser.Select(item);
    return InHangar(user_id, hangar,
                    [](HangarReply* h) { return TryBuyItem(&h->user, &h->hangar, &h->items, h->browser.Selected()); });
}

char ProtocolClient::Logout(unsigned int user_id)
{
    EncodeModule& request = Request();
    request.PutHeader(HEADER_LOGOUT);
    request.PutUserID(user_id);
    if (!Exchange())
        return 0;
    return reply_header;
}

const Displayable* Snapshot::Find(unsigned int id) const
{
    // Linear scan; when ids repeat, the first match is returned.
    for (const auto& object : objects)
        if (object->GetID() == id)
            return object.get();
    return nullptr;
}

int Snapshot::Count(char object_type) const
{
    int count = 0;
    for (const auto& object : objects)
        count += object->GetType() == object_type;
    return count;
}

char ProtocolClient::ReadSnapshot(Snapshot* snapshot)
{
    // For any other header, or with no snapshot, nothing is decoded and the header alone is
    // returned.
    if (snapshot == nullptr || (reply_header != HEADER_UPDATE && reply_header != HEADER_DEAD))
        return reply_header;
    // A dead reply has no user id, time, user data or chat lines, so those fields keep their
    // earlier values and only the objects are replaced.
    if (reply_header == HEADER_UPDATE)
    {
        snapshot->user_id = decode.GetUserID();
        snapshot->time = decode.GetUserTime();
        decode.GetUserData(&snapshot->user);
        for (std::string& line : snapshot->chats)
        {
            // One string per chat line, CHAT_LINES in all, in order; each decoded string is freed
            // once copied.
            char* text = decode.GetString();
            line = text;
            free(text);
        }
    }
    snapshot->objects.clear();
    // Objects are read until the decoder returns null. Each one is held with ObjectDeleter, so it
    // is released through Displayable::Destroy.
    while (Object* object = decode.GetNextObject())
        snapshot->objects.emplace_back(static_cast<Displayable*>(object));
    return reply_header;
}

char ProtocolClient::Spawn(unsigned int user_id, const HangarData& hangar, Snapshot* snapshot)
{
    EncodeModule& request = Request();
    request.PutHeader(HEADER_SPAWN);
    request.PutUserID(user_id);
    request.PutHangarData(&hangar);
    if (!Exchange())
        return 0;
    return ReadSnapshot(snapshot);
}

char ProtocolClient::Update(unsigned int user_id, unsigned int time, const std::string& chat, Snapshot* snapshot,
                            const UserData* controls)
{
    SendUpdate(user_id, time, chat, controls);
    return AwaitFlightReply(snapshot);
}

void ProtocolClient::SendUpdate(unsigned int user_id, unsigned int time, const std::string& chat,
                                const UserData* controls)
{
    // Without controls, a default-constructed UserData is sent.
    UserData none;
    EncodeModule& request = Request();
    request.PutHeader(HEADER_UPDATE);
    request.PutUserID(user_id);
    request.PutUserTime(time);
    request.PutUserData(controls ? controls : &none);
    request.PutString(chat.data(), int(chat.size()));
    Send();
}

char ProtocolClient::AwaitFlightReply(Snapshot* snapshot, int timeout_ms)
{
    if (!AwaitReply(timeout_ms))
        return 0;
    return ReadSnapshot(snapshot);
}

char ProtocolClient::Dead(Snapshot* snapshot)
{
    // The dead request carries only its header, with no user id.
    Request().PutHeader(HEADER_DEAD);
    if (!Exchange())
        return 0;
    return ReadSnapshot(snapshot);
}

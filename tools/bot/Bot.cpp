#include "Bot.h"

#include "Encode-Decode/MessageHeaders.h"
#include "GameData/AccountRules.h"
#include "GameData/HangarRules.h"
#include "Network/NetworkClient.h"
#include "Objects/Displayable.h"
#include "Objects/ObjectCodes.h"
#include "Platform/Clock.h"

#include <algorithm>
#include <cstdio>

namespace
{
// A pilot whose reply has not come this long after its time is up takes the server for gone.
constexpr unsigned long long REPLY_GRACE_MS = 10000;
// Credits a pilot keeps for weapons when it thinks of a bigger ship.
constexpr int WEAPON_MONEY = 5000;

// The weapons a pilot fits, by its seed: Flares first, then one of the others.
constexpr char SECONDARY_CHOICES[] = {WEAPON_LIGHTBEAMS, WEAPON_HOMING_MISSILE, WEAPON_ANTARES_DRONE};
} // namespace

Bot::Bot(const std::string& server_host, int server_port, unsigned int seed, int index, BotStats* pilot_stats,
         int fixed_window)
    : host(server_host), port(server_port), first_name("bot" + std::to_string(seed) + "_" + std::to_string(index)),
      name(first_name), password("kv" + std::to_string(seed % 100000)), stats(pilot_stats),
      random(seed * 7919u + unsigned(index)), flight(seed * 104729u + unsigned(index)), window(fixed_window)
{
    primary = WEAPON_FLARE;
    secondary = SECONDARY_CHOICES[std::uniform_int_distribution<int>(0, 2)(random)];
}

Bot::~Bot() = default;

void Bot::Run(unsigned long long end)
{
    end_ms = end;
    client.reset(new NetworkClient(host.c_str(), port));
    if (client->GetConnectionStatus() != 1)
    {
        Fail(BotError::NO_CONNECTION, "cannot connect to the server");
        return;
    }
    if (!Enter())
        return;
    while (!TimeIsUp())
    {
        if (!Shop())
            return;
        const HangarData* hangar = data.GetHangarData();
        if (hangar->GetShipType(hangar->GetSelectedSlot()) == 0)
        {
            // As a player might, the pilot begins again: a long run keeps its load instead of emptying. A new
            // pilot's money buys a Cheetah, if the shop has one left.
            if (!InStock(SHIP_CHEETAH))
            {
                printf("%s: no ship, and none left in the shop; stays in the hangar\n", name.c_str());
                break;
            }
            const std::string next_name = NextName();
            if (next_name.empty())
            {
                printf("%s: no ship and no money for one; stays in the hangar\n", name.c_str());
                break;
            }
            if (!StartOver(next_name))
                return;
            continue;
        }
        if (!AcceptMission() || !Fly())
            return;
        if (logged_out)
            return;
    }
    Logout();
}

bool Bot::Enter()
{
    // A name that is taken is this pilot's own from an earlier run: log in instead.
    for (char request : {HEADER_REGISTER, HEADER_LOGIN})
    {
        EncodeHeader(request);
        encode.PutUsername(name.c_str());
        encode.PutPassword(password.c_str());
        // A login's answer waits for the password's slow hash: no measure of the distance.
        if (!Exchange(false))
            return false;
        if (header == HEADER_ACCEPTED)
        {
            data.SetUserID(decode.GetUserID());
            if (decode.HasFailed())
                return Fail(BotError::UNDECODABLE, "the login reply could not be read");
            EncodeHeader(HEADER_HANGAR);
            encode.PutUserID(data.GetUserID());
            return Exchange() && ExpectHangar();
        }
        if (header != HEADER_REFUSED)
            return Fail(BotError::UNEXPECTED_HEADER, "unknown header type received at login");
    }
    return Fail(BotError::REFUSED, "sign-up and login refused");
}

bool Bot::Shop()
{
    const HangarData* hangar = data.GetHangarData();
    const int slot = hangar->GetSelectedSlot();
    if (hangar->GetShipType(slot) == 0)
    {
        const bool bigger = std::uniform_int_distribution<int>(0, 1)(random) == 1;
        const bool affordable = data.GetUserData()->GetCredits() >= 15000 + WEAPON_MONEY;
        if (bigger && affordable && !Buy(SHIP_BLACKBIRD))
            return false;
        if (hangar->GetShipType(slot) == 0 && !Buy(SHIP_CHEETAH))
            return false;
        if (hangar->GetShipType(slot) == 0)
            return true;
    }
    // Fit or refill both weapons: a pack when the rounds are below half of one.
    for (char weapon : {primary, secondary})
    {
        const int rounds = hangar->GetPriWeaponType(slot) == weapon   ? hangar->GetPriWeaponCount(slot)
                           : hangar->GetSecWeaponType(slot) == weapon ? hangar->GetSecWeaponCount(slot)
                                                                      : 0;
        if (rounds < ItemDatabase::ItemBuyCount(weapon) / 2 && !Buy(weapon))
            return false;
    }
    return Repair();
}

bool Bot::Buy(char type)
{
    // Through the shop as its buttons go: open it, then "Next" until the goods are shown.
    ItemDatabase* items = data.GetItemDatabase();
    ShopBrowser& browser = data.GetShopBrowser();
    browser.Select(ShopBrowser::NOTHING);
    browser.Next(*items);
    for (int i = 0; i < ITEM_SLOTS && browser.Type(*items) != type; i++)
        browser.Next(*items);
    if (browser.Type(*items) != type)
        return true; // not on sale
    // Stock and prices are shared by every player: bring them up to the server's first.
    EncodeHangarUpdate();
    if (!Exchange() || !ExpectHangar())
        return false;
    if (!IsAccepted(TryBuyItem(data.GetUserData(), data.GetHangarData(), items, browser.Selected())))
        return true;
    return SaveHangar();
}

bool Bot::Repair()
{
    UserData* user = data.GetUserData();
    HangarData* hangar = data.GetHangarData();
    const ItemDatabase* items = data.GetItemDatabase();
    if (IsAccepted(TryRepairHealth(user, hangar, items)) && !SaveHangar())
        return false;
    if (IsAccepted(TryRepairShield(user, hangar, items)) && !SaveHangar())
        return false;
    // A skill point whenever one is earned, on a skill of the pilot's choosing.
    HangarOutcome (*const improvements[])(UserData*) = {TryImproveAttack, TryImproveDefence, TryImproveSpeed};
    const int skill = std::uniform_int_distribution<int>(0, 2)(random);
    if (IsAccepted(improvements[skill](user)) && !SaveHangar())
        return false;
    return true;
}

bool Bot::AcceptMission()
{
    const int available = data.GetAvailableMission();
    if (available == 0 || data.GetUserData()->GetMissionID() == available)
        return true;
    if (!IsAccepted(TryAcceptMission(data.GetUserData(), available)))
        return true;
    return SaveHangar();
}

bool Bot::Fly()
{
    EncodeHeader(HEADER_SPAWN);
    encode.PutUserID(data.GetUserID());
    encode.PutHangarData(data.GetHangarData());
    if (!Exchange())
        return false;
    flight.TakeOff(GetTickCountMs());
    flight_clock_ms = GetTickCountMs();
    bool dead = false;
    unsigned long long dead_since = 0;
    // A player looks at the wreck for a moment before going back to the hangar.
    const unsigned long long dead_wait = std::uniform_int_distribution<unsigned long long>(1000, 3000)(random);
    for (;;)
    {
        const unsigned long long now = GetTickCountMs();
        switch (header)
        {
        case HEADER_UPDATE:
            if (!ReadUpdate())
                return false;
            dead = false;
            if (TimeIsUp())
                return Logout();
            if (const Docking docking = flight.Steer(&data, now); docking != Docking::NO)
            {
                stats->CountDock(docking == Docking::AT_HEADQUARTERS);
                return Leave(HEADER_HANGAR) && ExpectHangar();
            }
            if (!SendUpdates())
                return false;
            break;
        case HEADER_UP_TO_DATE:
            stats->CountUpToDate();
            if (!SendUpdates())
                return false;
            break;
        case HEADER_DEAD:
            if (!ReadDead())
                return false;
            if (!dead)
            {
                dead = true;
                dead_since = now;
                stats->CountDeath();
            }
            if (TimeIsUp() || now - dead_since >= dead_wait)
                return Leave(HEADER_HANGAR) && ExpectHangar();
            while (client->RequestsInFlight() < window.Size())
            {
                EncodeHeader(HEADER_DEAD);
                if (!Send())
                    return false;
            }
            break;
        default: return Fail(BotError::UNEXPECTED_HEADER, "invalid package header received in flight");
        }
        if (!AwaitReply())
            return false;
    }
}

bool Bot::SendUpdates()
{
    // The first request carries this moment's controls; any more that fill the window hold the same keys and
    // buttons but steer no further, so one movement of the hand turns the ship once.
    EncodeUpdate();
    if (!Send())
        return false;
    UserData* user = data.GetUserData();
    const float steering_x = user->GetMouseX(), steering_y = user->GetMouseY();
    user->SetMouseX(0);
    user->SetMouseY(0);
    bool sent = true;
    while (sent && client->RequestsInFlight() < window.Size())
    {
        EncodeUpdate();
        sent = Send();
    }
    user->SetMouseX(steering_x);
    user->SetMouseY(steering_y);
    return sent;
}

bool Bot::Leave(char request)
{
    // The replies to the flight's requests still in flight come first: read and dropped, as long as they are
    // what a flight is answered with.
    const int before_leaving = client->RequestsInFlight();
    EncodeHeader(request);
    encode.PutUserID(data.GetUserID());
    if (!Send())
        return false;
    for (int i = 0; i <= before_leaving; i++)
    {
        if (!AwaitReply())
            return false;
        if (i == before_leaving)
            break;
        if (header != HEADER_UPDATE && header != HEADER_UP_TO_DATE && header != HEADER_DEAD)
            return Fail(BotError::UNEXPECTED_HEADER, "a reply in flight that no flight request asks for");
        if (header == HEADER_UPDATE && !ReadUpdate())
            return false;
    }
    flight_clock_ms = 0;
    return true;
}

bool Bot::Logout()
{
    if (!Leave(HEADER_LOGOUT))
        return false;
    if (header != HEADER_LOGOUT_DONE)
        return Fail(BotError::UNEXPECTED_HEADER, "the logout was not answered with its end");
    logged_out = true;
    return true;
}

bool Bot::InStock(char type)
{
    const ItemDatabase* items = data.GetItemDatabase();
    for (int i = 0; i < ITEM_SLOTS; i++)
        if (items->GetItemType(i) == type && items->GetItemCount(i) > 0)
            return true;
    return false;
}

std::string Bot::NextName() const
{
    const std::string next = first_name + char('b' + life);
    if (life >= 25 || int(next.size()) > MAX_USERNAME_LENGTH)
        return "";
    return next;
}

bool Bot::StartOver(const std::string& next_name)
{
    printf("%s: no ship and no money for one; starts over as %s\n", name.c_str(), next_name.c_str());
    if (!Logout())
        return false;
    name = next_name;
    life++;
    logged_out = false;
    return Enter();
}

bool Bot::Exchange(bool measures_round_trip)
{
    return Send() && AwaitReply(measures_round_trip);
}

bool Bot::Send()
{
    // The transport takes the encoded request whether or not it can still send it (and frees it if not).
    if (!client->SendData(encode.GetBuffer(), encode.GetBufferLength()))
        return Fail(BotError::CONNECTION_LOST, "the connection to the server was lost");
    return true;
}

bool Bot::AwaitReply(bool measures_round_trip)
{
    while (!client->ReceiveData())
    {
        if (!client->IsConnected())
            return Fail(BotError::CONNECTION_LOST, "the connection to the server was lost");
        if (GetTickCountMs() > end_ms + REPLY_GRACE_MS)
            return Fail(BotError::CONNECTION_LOST, "no reply from the server");
        SleepMs(1);
    }
    stats->AddRoundTrip((unsigned long long)(client->ReplyRoundTripMs() * 1000));
    if (flight_clock_ms != 0)
    {
        const unsigned long long now = GetTickCountMs();
        stats->AddFlightTime(now - flight_clock_ms);
        flight_clock_ms = now;
    }
    if (measures_round_trip && client->ReplyWasAlone())
        window.AddRoundTrip(client->ReplyRoundTripMs());
    decode.StartDecode(client->GetReceivedData(), client->GetReceivedDataLength());
    header = decode.GetHeader();
    if (decode.HasFailed())
        return Fail(BotError::UNDECODABLE, "an empty reply");
    return true;
}

bool Bot::ExpectHangar()
{
    if (header != HEADER_HANGAR)
        return Fail(BotError::UNEXPECTED_HEADER, "the hangar was not answered with the hangar");
    return ReadHangar();
}

bool Bot::ReadHangar()
{
    data.EraseAllData();
    // The same reading and checks as the game's client: a server may be a stranger's.
    decode.GetHangarReply(&data);
    if (decode.HasFailed() || !decode.AtEnd())
        return Fail(BotError::UNDECODABLE, "the hangar reply could not be read");
    last_experience = data.GetUserData()->GetExperience();
    last_credits = data.GetUserData()->GetCredits();
    return true;
}

bool Bot::ReadUpdate()
{
    data.EraseAllData();
    data.SetUserID(decode.GetUserID());
    const unsigned int previous_time = data.GetTime();
    data.SetTime(decode.GetUserTime());
    // The server went a tick without a request of ours: this one waited for nobody.
    if (data.GetTime() - previous_time > 1 && !client->ReplyWasAlone())
        window.AddRoundTrip(client->ReplyRoundTripMs());
    UserData* user = data.GetUserData();
    decode.GetServerUserData(user);
    for (int i = 0; i < CHAT_LINES; i++)
        decode.GetChat(data.GetChat(i));
    if (!ReadObjects(true))
        return false;
    stats->CountUpdate();
    const int experience = user->GetExperience() - last_experience;
    const int credits = user->GetCredits() - last_credits;
    if (experience > 0 || credits > 0)
        stats->CountReward(std::max(experience, 0), std::max(credits, 0));
    last_experience = user->GetExperience();
    last_credits = user->GetCredits();
    return true;
}

bool Bot::ReadDead()
{
    data.EraseAllData();
    return ReadObjects(false);
}

bool Bot::ReadObjects(bool find_my_ship)
{
    const unsigned int me = data.GetUserID();
    while (Object* object = decode.GetNextObject())
    {
        Displayable* displayable = static_cast<Displayable*>(object);
        if (find_my_ship && object->GetOwner() == me && displayable->GetType() == OBJECT_SPACESHIP &&
            data.MyShip() == nullptr)
            data.PutMyShip(displayable);
        else
            data.PutObject(object);
    }
    // The records run to the end of the reply; a record cut short or bytes left over could not be read.
    if (decode.HasFailed() || !decode.AtEnd())
        return Fail(BotError::UNDECODABLE, "a world record could not be read");
    return true;
}

bool Bot::SaveHangar()
{
    EncodeHangarUpdate();
    return Exchange() && ExpectHangar();
}

void Bot::EncodeHeader(char value)
{
    encode.StartEncode();
    encode.PutHeader(value);
}

void Bot::EncodeUpdate()
{
    EncodeHeader(HEADER_UPDATE);
    encode.PutUserID(data.GetUserID());
    encode.PutUserTime(data.GetTime());
    encode.PutUserData(data.GetUserData());
    encode.PutChat(data.ChatLine());
}

void Bot::EncodeHangarUpdate()
{
    EncodeHeader(HEADER_HANGAR_UPDATE);
    encode.PutUserID(data.GetUserID());
    encode.PutUserData(data.GetUserData());
    encode.PutHangarData(data.GetHangarData());
    encode.PutItemDatabase(data.GetItemDatabase());
}

bool Bot::Fail(BotError error, const char* what)
{
    fprintf(stderr, "%s: %s\n", name.c_str(), what);
    stats->CountError(error);
    return false;
}

bool Bot::TimeIsUp() const
{
    return GetTickCountMs() >= end_ms;
}

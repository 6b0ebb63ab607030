/*
 * Turns an operator's command line into a reply text that starts with "ok" or "error:". Run splits
 * off the first word and dispatches. Commands that read or change the world, the sessions or the
 * chat wrap their work in a lambda, which OnMainLoop hands to the main loop's mailbox and then
 * waits for. Bans, Unban and the ban-file write of Ban run on the calling thread. Ban writes the
 * file before it ends the covered sessions on the main loop. Stop only records a time and a
 * countdown; StopIsDue announces the marks passed and tells when that time is reached.
 */
#include "AdminConsole.h"

#include "AddressReport.h"
#include "BanList.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/AccountRules.h"
#include "GameData/UserDatabase.h"
#include "MainLoopMailbox.h"
#include "Objects/Object.h"
#include "Platform/Clock.h"
#include "RequestTransport.h"
#include "ServerContext.h"
#include "SessionEnds.h"
#include "Sessions.h"
#include "TickHistory.h"
#include "World/ServerWorld.h"

#include <cstdio>
#include <ctime>

namespace
{
// How long the admin thread waits for the main loop: far longer than a tick, far shorter than an operator's patience.
constexpr unsigned long long MAIN_LOOP_ANSWERS_WITHIN_MS = 5000;
// The longest ban or mute a duration names, and the longest countdown of a stop.
constexpr long long LONGEST_DURATION_S = 10LL * 365 * 24 * 3600;
// Stop's parser allows four digits, so this cap, not the digit count, bounds the wait.
constexpr int LONGEST_STOP_WAIT_S = 3600;
// A reason is kept in the ban file and printed on the console: one short line.
constexpr size_t LONGEST_REASON = 200;
// The author of the server's chat lines.
const char SERVER_AUTHOR[] = "Server";
// Left of a stop's countdown when everybody is told again, in seconds.
const unsigned long long STOP_WARNINGS_S[] = {600, 300, 120, 60, 30, 10, 5};

// Starts with "ok", so the list is itself a well-formed reply to help.
const char HELP[] =
    "ok\n"
    "status                               version, uptime, players, tick rate and work, objects, connections\n"
    "players                              everybody online: id, name, address, state, since, requests/s\n"
    "kick NAME [REASON]                   ends the player's session as a logout would\n"
    "ban NAME|ADDRESS|CIDR [DURATION] [REASON]\n"
    "                                     refuses the account's logins, or the addresses' connections;\n"
    "                                     DURATION like 90s, 30m, 12h, 7d, 4w (none: for good)\n"
    "unban NAME|ADDRESS|CIDR              takes a ban away\n"
    "bans                                 every ban in force\n"
    "mute NAME [DURATION]                 drops the player's chat lines (for good when no duration)\n"
    "unmute NAME                          lets them through again\n"
    "say TEXT                             a chat line to everybody, from \"Server\"\n"
    "stop [SECONDS]                       tells everybody, waits, then stops cleanly (0 to 3600 s, default 0)\n"
    "help                                 this list\n"
    "An account whose name reads as an address is named account=NAME.\n";

// The first word of `text` and what follows it, without the blanks between.
std::pair<std::string, std::string> FirstWord(const std::string& text)
{
    // Only blanks are skipped: "  kick  bob  spam" gives "kick" and "bob  spam". The rest keeps
    // its inner and trailing blanks, so a reason stays as typed after its first word.
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return {"", ""};
    const size_t end = text.find(' ', start);
    if (end == std::string::npos)
        return {text.substr(start), ""};
    const size_t rest = text.find_first_not_of(' ', end);
    return {text.substr(start, end - start), rest == std::string::npos ? "" : text.substr(rest)};
}

// "90s", "30m", "12h", "7d", "4w" in seconds; false when `text` is no such duration.
bool ParseDuration(const std::string& text, long long* seconds)
{
    // At most seven digits and one unit letter, with the only non-digit last: "90s" passes, while
    // "9", "1.5h" and "12hh" do not. Seven digits keep stoll and the product below well inside a
    // long long.
    if (text.size() < 2 || text.size() > 8 || text.find_first_not_of("0123456789") != text.size() - 1)
        return false;
    const long long count = std::stoll(text.substr(0, text.size() - 1));
    long long unit = 0;
    switch (text.back())
    {
    case 's': unit = 1; break;
    case 'm': unit = 60; break;
    case 'h': unit = 3600; break;
    case 'd': unit = 24 * 3600; break;
    case 'w': unit = 7 * 24 * 3600; break;
    default: return false;
    }
    *seconds = count * unit;
    // Zero is refused, and so is anything past ten years; "4w" gives 4 × 604800 = 2419200 s and
    // passes. `*seconds` is written even when false comes back, so callers go by the result.
    return count > 0 && *seconds <= LONGEST_DURATION_S;
}

std::string Error(const std::string& why)
{
    return "error: " + why + "\n";
}

std::string UtcText(time_t when)
{
    tm utc{};
    gmtime_r(&when, &utc);
    char text[32];
    strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string UntilText(time_t until)
{
    // Ban::FOR_GOOD is the value a ban without an end carries.
    return until == Ban::FOR_GOOD ? "for good" : "until " + UtcText(until);
}

// "2d 03h 04m 05s", from the first unit that is not zero: "10m 00s", "5s".
std::string DurationText(unsigned long long seconds)
{
    // 183845 s gives the parts 2, 3, 4 and 5 and the text "2d 03h 04m 05s". Leading zero parts are
    // skipped but the seconds never are, so 0 gives "0s".
    const unsigned long long parts[] = {seconds / 86400, seconds / 3600 % 24, seconds / 60 % 60, seconds % 60};
    const char* const units[] = {"d", "h", "m", "s"};
    std::string text;
    for (int part = 0; part < 4; part++)
    {
        if (text.empty() && parts[part] == 0 && part < 3)
            continue;
        char number[24];
        // The first part printed is unpadded; the rest are two digits wide.
        snprintf(number, sizeof(number), text.empty() ? "%llu" : "%02llu", parts[part]);
        text += (text.empty() ? "" : " ") + std::string(number) + units[part];
    }
    return text;
}

// What the game's chat can show: the characters a player can type, and spaces.
bool IsChatText(const std::string& text)
{
    for (char c : text)
        if (c != ' ' && !IsEditBoxCharacter(c))
            return false;
    return true;
}

std::string WithReason(const std::string& reason)
{
    return reason.empty() ? "" : " (" + reason + ")";
}

const char* StateOf(ServerGameData& game, const Sessions& sessions, unsigned int user_id)
{
    // A player who is not dead is flying; a dead one reads as "hangar" when the sessions place it
    // there, and as "dead" otherwise.
    if (!game.UserIsDead(user_id))
        return "flying";
    return sessions.IsInHangar(user_id) ? "hangar" : "dead";
}
} // namespace

const char* AdminConsole::Help()
{
    return HELP;
}

std::string AdminConsole::Run(const std::string& line)
{
    // Both splits are done up front, but only kick uses the second word on its own; the other
    // commands take all their arguments as one text.
    const auto [command, arguments] = FirstWord(line);
    const auto [first, rest] = FirstWord(arguments);
    if (command.empty())
        return Error("no command: try help");
    if (command == "help")
        return HELP;
    if (command == "status")
        return Status();
    if (command == "players")
        return Players();
    if (command == "kick")
        return Kick(first, rest);
    if (command == "ban")
        return Ban(arguments);
    if (command == "unban")
        return Unban(arguments);
    if (command == "bans")
        return Bans();
    if (command == "mute")
        return Mute(arguments);
    if (command == "unmute")
        return Unmute(arguments);
    if (command == "say")
        return Say(arguments);
    if (command == "stop")
        return Stop(arguments);
    // The echoed word is cut to 40 characters, so a long line does not come back whole.
    return Error("unknown command " + command.substr(0, 40) + ": try help");
}

std::string AdminConsole::OnMainLoop(std::function<std::string()> work)
{
    // An empty answer means the main loop did not take the work within the wait; the reply says so
    // instead of leaving the admin thread waiting.
    std::optional<std::string> answer = targets.mailbox.Ask(std::move(work), MAIN_LOOP_ANSWERS_WITHIN_MS);
    return answer ? *answer : Error("the world did not get to the command within 5 s (is the server stopping?)");
}

std::string AdminConsole::Status()
{
    return OnMainLoop([this] {
        const unsigned long long now = GetTickCountMs();
        const TickHistory::Summary ticks = targets.ticks.Summarize(now);
        ServerGameData& game = targets.server.world.Game();
        int objects = 0;
        // Objects are counted by walking the world's list, which is why this runs inside the
        // main-loop work.
        for (const Object* object = game.GetFirstObject(); object != nullptr; object = object->GetNext())
            objects++;
        // snprintf cuts the text to the buffer if it were ever longer.
        char text[768];
        snprintf(text, sizeof(text),
                 "ok\n"
                 "version: %s\n"
                 "uptime: %s\n"
                 "players: %u / %d\n"
                 "ticks per second: %.1f (last minute)\n"
                 "tick work: p50 %.2f ms, p99 %.2f ms (last minute)\n"
                 "objects: %d\n"
                 "connections: %d\n"
                 "saves pending: %d\n",
                 KORVANE_VERSION, DurationText((now - targets.started_ms) / 1000).c_str(), game.UsersOnline(),
                 targets.max_players, ticks.ticks_per_second, ticks.work_p50_ms, ticks.work_p99_ms, objects,
                 targets.count_connections(), targets.server.database.CountSavesPending());
        return std::string(text);
    });
}

std::string AdminConsole::Players()
{
    return OnMainLoop([this] {
        const unsigned long long now = GetTickCountMs();
        const time_t wall_now = time(nullptr);
        ServerGameData& game = targets.server.world.Game();
        std::string text = "ok\n";
        char row[256];
        snprintf(row, sizeof(row), "%-5s %-14s %-15s %-7s %-20s %s\n", "ID", "NAME", "ADDRESS", "STATE", "SINCE",
                 "REQUESTS/S");
        text += row;
        for (unsigned int user_id : targets.server.sessions.All())
        {
            const Sessions::Overview player = targets.server.sessions.Describe(user_id, now);
            // Sessions keep their opening time on the tick clock, so the session's age in whole
            // seconds is taken off the wall clock's now to print a UTC time: a session opened
            // 90000 ms ago shows wall_now minus 90 s.
            const time_t since = wall_now - time_t((now - player.opened_ms) / 1000);
            snprintf(row, sizeof(row), "%-5u %-14s %-15s %-7s %-20s %.1f\n", user_id, player.username.c_str(),
                     DottedAddress(player.address).c_str(), StateOf(game, targets.server.sessions, user_id),
                     UtcText(since).c_str(), player.requests_per_second);
            text += row;
        }
        return text;
    });
}

int AdminConsole::EndSessionsWhere(const std::function<bool(const std::string& account, uint32_t address)>& matches)
{
    Sessions& sessions = targets.server.sessions;
    int ended = 0;
    // Called here only inside main-loop work. Each session whose account and address match is
    // ended, and the number ended is returned.
    for (unsigned int user_id : sessions.All())
    {
        const Sessions::Overview player = sessions.Describe(user_id, GetTickCountMs());
        if (!matches(player.username, player.address))
            continue;
        // The connection is taken while the session still names it, since EndSession comes next.
        const unsigned long long connection = sessions.ConnectionOf(user_id);
        EndSession(targets.server, user_id);
        // The client learns it as a lost connection: the game's replies have no way to say why.
        targets.server.transport.CloseConnection(connection);
        ended++;
    }
    return ended;
}

std::string AdminConsole::Kick(const std::string& name, const std::string& reason)
{
    if (name.empty())
        return Error("kick whom? kick NAME [REASON]");
    // Argument checks run on the admin thread before the main loop is asked, so bad input costs no
    // main-loop wait.
    if (reason.size() > LONGEST_REASON)
        return Error("the reason is longer than " + std::to_string(LONGEST_REASON) + " characters");
    return OnMainLoop([this, name, reason] {
        const unsigned int user_id = targets.server.sessions.FindAccount(name);
        // Zero from FindAccount means nobody of that name is online.
        if (user_id == 0)
            return Error("nobody named " + name.substr(0, 40) + " is online");
        // The address is read before the session ends, for the console line below.
        const std::string address = DottedAddress(targets.server.sessions.Describe(user_id, 0).address);
        // Matching by account name ends every session of that name, not only `user_id`.
        EndSessionsWhere([&](const std::string& account, uint32_t) { return account == name; });
        printf("Admin: kicked %s (id %u, from %s)%s.\n", name.c_str(), user_id, address.c_str(),
               WithReason(reason).c_str());
        return "ok\nkicked " + name + "\n";
    });
}

std::string AdminConsole::Ban(const std::string& arguments)
{
    // `::Ban` names the type, because the member function Ban hides it inside this class.
    const auto [target, after_target] = FirstWord(arguments);
    if (target.empty())
        return Error("ban what? ban NAME|ADDRESS|CIDR [DURATION] [REASON]");
    ::Ban ban;
    std::string error;
    if (!ParseBanTarget(target, &ban, &error))
        return Error(error);
    // The word after the target counts as a duration only when ParseDuration accepts it; otherwise
    // it starts the reason. "ban bob 7d spam" lasts 604800 s with the reason "spam", while "ban
    // bob spamming" is for good with the reason "spamming".
    const auto [maybe_duration, after_duration] = FirstWord(after_target);
    long long seconds = 0;
    const bool has_duration = ParseDuration(maybe_duration, &seconds);
    ban.reason = has_duration ? after_duration : after_target;
    if (ban.reason.size() > LONGEST_REASON)
        return Error("the reason is longer than " + std::to_string(LONGEST_REASON) + " characters");
    const time_t now = time(nullptr);
    ban.until = has_duration ? now + seconds : ::Ban::FOR_GOOD;
    // The ban is stored before anyone is disconnected; if storing fails, nobody is.
    if (!targets.bans.Add(ban, now, &error))
        return Error("the ban is not kept: " + error);
    const std::string what = ban.Target() + " " + UntilText(ban.until) + WithReason(ban.reason);
    printf("Admin: banned %s.\n", what.c_str());
    // Whoever the ban covers is online no longer.
    const std::string ended = OnMainLoop([this, ban] {
        const int count = EndSessionsWhere([&](const std::string& account, uint32_t address) {
            // An account ban matches the account name; an address or CIDR ban asks Covers about
            // each session's address.
            return ban.kind == ::Ban::ACCOUNT ? account == ban.account : ban.Covers(address);
        });
        if (count > 0)
            printf("Admin: the ban on %s ended %d session%s.\n", ban.Target().c_str(), count, count == 1 ? "" : "s");
        return std::to_string(count);
    });
    // When the main loop did not answer, OnMainLoop's text starts with "error" and the count is
    // given as unknown; the ban is kept either way.
    return "ok\nbanned " + what + "; sessions ended: " + (ended.rfind("error", 0) == 0 ? "unknown" : ended) + "\n";
}

std::string AdminConsole::Unban(const std::string& target)
{
    if (target.empty())
        return Error("unban what? unban NAME|ADDRESS|CIDR");
    ::Ban parsed;
    std::string error;
    // The target is parsed as Ban parses it, so Target() yields the text that Ban's own Target()
    // gave.
    if (!ParseBanTarget(target, &parsed, &error))
        return Error(error);
    bool found = false;
    if (!targets.bans.Remove(parsed.Target(), time(nullptr), &found, &error))
        return Error("the ban stays: " + error);
    // A removal that ran without finding a ban is still reported as an error.
    if (!found)
        return Error("no ban on " + parsed.Target());
    printf("Admin: unbanned %s.\n", parsed.Target().c_str());
    return "ok\nunbanned " + parsed.Target() + "\n";
}

std::string AdminConsole::Bans()
{
    std::string text = "ok\n";
    // The list is read on the admin thread, with the wall clock's now given to List.
    for (const ::Ban& ban : targets.bans.List(time(nullptr)))
        text += ban.Target() + " " + UntilText(ban.until) + WithReason(ban.reason) + "\n";
    return text;
}

std::string AdminConsole::Mute(const std::string& arguments)
{
    const std::pair<std::string, std::string> words = FirstWord(arguments);
    const std::string name = words.first, rest = words.second;
    // The name must pass the account-name rules before the main loop is asked. The rest must be
    // one duration word or nothing, so "mute bob 30m extra" is refused.
    if (!IsValidUsername(name.c_str()))
        return Error("mute whom? mute NAME [DURATION]");
    long long seconds = 0;
    if (!rest.empty() && !ParseDuration(rest, &seconds))
        return Error(rest.substr(0, 40) + " is no duration (like 90s, 30m, 12h, 7d, 4w)");
    return OnMainLoop([this, name, seconds] {
        // Mute ends are on the tick clock in milliseconds, unlike bans. Seconds is zero only when
        // no duration was given, since ParseDuration refuses zero.
        const unsigned long long until =
            seconds == 0 ? Sessions::FOR_GOOD : GetTickCountMs() + (unsigned long long)seconds * 1000;
        targets.server.sessions.Mute(name, until);
        const std::string how_long = seconds == 0 ? "for good" : "for " + DurationText((unsigned long long)seconds);
        printf("Admin: muted %s %s.\n", name.c_str(), how_long.c_str());
        return "ok\nmuted " + name + " " + how_long + "\n";
    });
}

std::string AdminConsole::Unmute(const std::string& name)
{
    if (!IsValidUsername(name.c_str()))
        return Error("unmute whom? unmute NAME");
    return OnMainLoop([this, name] {
        // Unmute returns false when the name had no mute.
        if (!targets.server.sessions.Unmute(name))
            return Error(name + " is not muted");
        printf("Admin: unmuted %s.\n", name.c_str());
        return "ok\nunmuted " + name + "\n";
    });
}

void AdminConsole::Announce(const std::string& text)
{
    // Posts to the world's chat; it is called from main-loop work in Say and Stop, and from
    // StopIsDue.
    targets.server.world.Game().PostChatLine(SERVER_AUTHOR, text.c_str());
}

std::string AdminConsole::Say(const std::string& text)
{
    // "Server: " and the text fill one chat line.
    const size_t longest = CHAT_LENGTH - 1 - (sizeof(SERVER_AUTHOR) - 1) - 2;
    if (text.empty())
        return Error("say what? say TEXT");
    if (text.size() > longest)
        return Error("a chat line holds at most " + std::to_string(longest) + " characters after \"Server: \"");
    // Only spaces and the characters IsEditBoxCharacter accepts pass.
    if (!IsChatText(text))
        return Error("the game's chat shows only letters, digits, spaces and !()-.:<>?_");
    return OnMainLoop([this, text] {
        Announce(text);
        printf("Admin: said \"%s\".\n", text.c_str());
        return std::string("ok\nsaid\n");
    });
}

std::string AdminConsole::Stop(const std::string& seconds_text)
{
    int seconds = 0;
    // Empty means 0. The size check keeps stoi within four digits and the digit check keeps it
    // from throwing, so the assignment inside the condition runs only on a clean number; "3601"
    // then fails the cap.
    if (!seconds_text.empty() &&
        (seconds_text.size() > 4 || seconds_text.find_first_not_of("0123456789") != std::string::npos ||
         (seconds = std::stoi(seconds_text)) > LONGEST_STOP_WAIT_S))
        return Error("stop [SECONDS]: a whole number of seconds from 0 to " + std::to_string(LONGEST_STOP_WAIT_S));
    return OnMainLoop([this, seconds] {
        // A later stop replaces an earlier stop's time and countdown.
        stop_ordered = true;
        stop_at_ms = GetTickCountMs() + (unsigned long long)seconds * 1000;
        // The countdown starts at the ordered seconds, so no mark at or above them is announced
        // again: a stop in 100 s warns next at 60.
        last_warning_left_s = (unsigned long long)seconds;
        if (seconds > 0)
            Announce("The server stops in " + std::to_string(seconds) + " seconds.");
        printf("Admin: stop ordered in %d s.\n", seconds);
        return "ok\nstopping in " + std::to_string(seconds) + " s\n";
    });
}

bool AdminConsole::StopIsDue(unsigned long long now_ms)
{
    // Once due, every later call returns true, since nothing here resets `stop_ordered`.
    if (!stop_ordered)
        return false;
    if (now_ms >= stop_at_ms)
        return true;
    // Told again at each mark passed, rounded up to whole seconds.
    const unsigned long long left_s = (stop_at_ms - now_ms + 999) / 1000;
    // Marks are tried largest first, and at most one is announced per call. In a 100 s stop with
    // 59001 ms left, left_s is 60: marks 600 to 120 are not below the last warning of 100, so 60
    // is announced. If 5 s are left at the next call, 30 is announced, then 10 and 5 on the calls
    // after.
    for (unsigned long long mark : STOP_WARNINGS_S)
        if (left_s <= mark && mark < last_warning_left_s)
        {
            last_warning_left_s = mark;
            Announce("The server stops in " + std::to_string(mark) + " seconds.");
            break;
        }
    return false;
}

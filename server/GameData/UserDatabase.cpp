#include "GameData/UserDatabase.h"

#include "GameData/HangarData.h"
#include "GameData/UserData.h"
#include "Platform/Clock.h"
#include "Platform/FileReplace.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char ACCOUNTS_FOLDER[] = "Data/Users/";
// A save is written under a temporary name first. No account name may hold '#', so no account file can ever be
// taken for one.
const char TEMPORARY_PREFIX[] = "#saving-";
const char TEMPORARY_TEMPLATE[] = "Data/Users/#saving-XXXXXX";
// Earlier versions wrote their temporaries as ".saving-" and six letters or digits, a name an account may have.
const char OLD_TEMPORARY_PREFIX[] = ".saving-";
constexpr size_t OLD_TEMPORARY_RANDOM = 6;
// Passwords and progress are nobody else's business.
constexpr mode_t FOLDER_MODE = 0700;
// A save the disk refuses is tried again after this pause; the console hears of failures at most this often.
constexpr unsigned SAVE_RETRY_PAUSE_MS = 1000;
constexpr unsigned long long SAVE_FAILURE_REPORT_MS = 60 * 1000;

std::string AccountPath(const char* username)
{
    return std::string(ACCOUNTS_FOLDER) + username + ".kvn";
}

// Reads one "LABEL\t: value" line (blanks do for the tab, as in a file edited by hand); a line that does not match
// leaves the value as it was.
template <typename T>
int Scan(FILE* file, const char* label, const char* conversion, T* value)
{
    const std::string format = std::string(label) + "\t: " + conversion + "\n";
    return fscanf(file, format.c_str(), value);
}

// Reads a whole number of any size: one beyond what a long long holds reads as its nearest end, never wraps.
bool ReadNumber(FILE* file, const char* label, long long* number)
{
    return Scan(file, label, "%lld", number) == 1;
}

// A number read for a field, kept within the field's bounds.
template <typename Value>
Value WithinBounds(long long number, long long low, long long high)
{
    return Value(std::max(low, std::min(number, high)));
}

// The account file is edited by hand: whatever it holds, every number is read within what its field may hold.
template <typename Value>
void ReadProgressField(FILE* file, const UserField& field, Value* value)
{
    long long number;
    if (ReadNumber(file, field.label, &number))
        *value = WithinBounds<Value>(number, field.low, field.high);
}

// A code the game does not know (including one beyond a byte, which would wrap into a known one) reads as the
// empty slot's.
void ReadSlotField(FILE* file, const SlotField& field, char* value)
{
    long long number;
    if (!ReadNumber(file, field.label, &number))
        return;
    const bool known = number >= CHAR_MIN && number <= CHAR_MAX && field.is_code(char(number));
    *value = known ? char(number) : char(field.empty);
}

void ReadSlotField(FILE* file, const SlotField& field, int* value)
{
    long long number;
    if (ReadNumber(file, field.label, &number))
        *value = WithinBounds<int>(number, (long long)field.low, (long long)field.high);
}

// A fraction that is not a number reads as the empty slot's.
void ReadSlotField(FILE* file, const SlotField& field, float* value)
{
    float number;
    if (Scan(file, field.label, "%f", &number) != 1)
        return;
    *value = std::isnan(number) ? field.empty : std::max(field.low, std::min(number, field.high));
}

void Append(std::string* text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string* text, const char* format, ...)
{
    char line[128];
    va_list arguments;
    va_start(arguments, format);
    const int length = vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    if (length < int(sizeof(line)))
    {
        text->append(line, size_t(length));
        return;
    }
    // Only a password or a huge number could be this long: format it again at its full size.
    std::string longer(size_t(length) + 1, '\0');
    va_start(arguments, format);
    vsnprintf(&longer[0], longer.size(), format, arguments);
    va_end(arguments);
    text->append(longer.c_str(), size_t(length));
}

// Writes one "LABEL\t: value" line, the value as printf writes it (a one-byte field as a number).
void AppendField(std::string* text, const char* label, int value)
{
    Append(text, "%s\t: %d\n", label, value);
}

void AppendField(std::string* text, const char* label, char value)
{
    AppendField(text, label, int(value));
}

void AppendField(std::string* text, const char* label, unsigned int value)
{
    Append(text, "%s\t: %u\n", label, value);
}

void AppendField(std::string* text, const char* label, float value)
{
    Append(text, "%s\t: %f\n", label, double(value));
}

// What the file keeps of a progress field's value.
template <typename Value>
Value SavedValue(const UserField& field, Value value)
{
    switch (field.saved)
    {
    case SavedAs::COMPLETED_MISSION: return value == 3 ? value : Value(0);
    case SavedAs::ZERO: return Value(0);
    case SavedAs::VALUE: break;
    }
    return value;
}

// The account file's text but its last line, the selected slot: the PASSWD line, the progress fields, then each
// slot's fields.
std::string FormatAccountBody(const UserData* user, const HangarData* hangar, const std::string& password_line)
{
    std::string text;
    Append(&text, "USER DATA\n");
    Append(&text, "PASSWD\t: %s\n", password_line.c_str());
    UserData::VisitProgressFields([&text, user](const UserField& field, auto get, auto) {
        AppendField(&text, field.label, SavedValue(field, (user->*get)()));
    });
    Append(&text, "HANGAR DATA\n");
    for (int slot = 0; slot < HANGAR_SLOTS; slot++)
    {
        Append(&text, "SHIP #%d\n", slot);
        HangarData::VisitSlotFields([&text, hangar, slot](const SlotField& field, auto get, auto) {
            AppendField(&text, field.label, (hangar->*get)(slot));
        });
    }
    return text;
}

std::string WithSelectedSlot(std::string body, int selected_slot)
{
    AppendField(&body, "HANGAR SLOT", selected_slot);
    return body;
}

std::string FormatAccount(const UserData* user, const HangarData* hangar, const std::string& password_line)
{
    return WithSelectedSlot(FormatAccountBody(user, hangar, password_line), hangar->GetSelectedSlot());
}

std::string Failed(const char* what)
{
    return std::string(what) + ": " + strerror(errno);
}

// The contents in a new private temporary file beside the accounts, on disk for good; false with `error` when it
// cannot be made.
bool WriteTemporaryFile(const std::string& contents, std::string* temporary, std::string* error)
{
    char name[sizeof(TEMPORARY_TEMPLATE)];
    memcpy(name, TEMPORARY_TEMPLATE, sizeof(name));
    // mkstemp makes the file readable and writable by its owner only.
    int descriptor = mkstemp(name);
    if (descriptor < 0)
    {
        *error = Failed("creating a file");
        return false;
    }
    bool written = WriteWhole(descriptor, contents) && fsync(descriptor) == 0;
    if (!written)
        *error = Failed("writing");
    if (close(descriptor) != 0 && written)
    {
        *error = Failed("writing");
        written = false;
    }
    if (!written)
    {
        unlink(name);
        return false;
    }
    *temporary = name;
    return true;
}

// A rename reaches the disk only with the folder that holds the names.
bool SyncAccountsFolder(std::string* error)
{
    const int folder = open(ACCOUNTS_FOLDER, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = folder >= 0 && fsync(folder) == 0;
    if (!synced)
        *error = Failed("syncing the accounts folder");
    if (folder >= 0)
        close(folder);
    return synced;
}

// Puts `temporary` at `path` unless a file is there; the temporary name is gone either way.
AccountResult PlaceNewFile(const std::string& temporary, const std::string& path, std::string* error)
{
    int placed = renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    if (placed != 0 && (errno == EINVAL || errno == ENOSYS))
    {
        // A file system without the no-replace rename: a hard link fails just as surely on an existing name.
        placed = link(temporary.c_str(), path.c_str());
        const int link_error = errno;
        unlink(temporary.c_str());
        errno = link_error;
    }
    if (placed == 0)
        return AccountResult::DONE;
    const bool taken = errno == EEXIST;
    *error = Failed("placing the new file");
    unlink(temporary.c_str());
    return taken ? AccountResult::TAKEN : AccountResult::FAILED;
}

// The headings and slot numbers only mark the way through the file: one missing or edited by hand is passed over,
// and the fields below it are read all the same.
void PassOver(int /*matched*/) {}

// Reads the account file's fields into the records, in the order FormatAccount writes them; a line that does not
// match leaves its value as it was.
void ParseAccount(FILE* file, StoredAccount* account)
{
    UserData* user = &account->user;
    HangarData* hangar = &account->hangar;
    // Wide enough for any hash the password library writes.
    char password[160] = "";

    PassOver(fscanf(file, "USER DATA\n"));
    Scan(file, "PASSWD", "%159s", password);
    UserData::VisitProgressFields([file, user](const UserField& field, auto get, auto set) {
        auto value = (user->*get)();
        ReadProgressField(file, field, &value);
        (user->*set)(SavedValue(field, value));
    });
    PassOver(fscanf(file, "HANGAR DATA\n"));
    for (int slot = 0; slot < HANGAR_SLOTS; slot++)
    {
        int number;
        PassOver(fscanf(file, "SHIP #%d\n", &number));
        HangarData::VisitSlotFields([file, hangar, slot](const SlotField& field, auto get, auto set) {
            auto value = (hangar->*get)(slot);
            ReadSlotField(file, field, &value);
            (hangar->*set)(slot, value);
        });
    }
    long long selected_slot;
    // A hand-edited slot number outside the hangar would send take-off past the slot table.
    if (ReadNumber(file, "HANGAR SLOT", &selected_slot) && selected_slot >= 0 && selected_slot < HANGAR_SLOTS)
        hangar->SetSelectedSlot(char(selected_slot));
    account->password_line = password;
}

// Whether `name` in the accounts folder is the temporary file of a save: one of ours, or one exactly as an earlier
// version's mkstemp made it (an account file ends in ".kvn", and a dot is none of mkstemp's letters).
bool IsTemporaryName(const char* name)
{
    if (strncmp(name, TEMPORARY_PREFIX, strlen(TEMPORARY_PREFIX)) == 0)
        return true;
    const size_t old_prefix = strlen(OLD_TEMPORARY_PREFIX);
    if (strncmp(name, OLD_TEMPORARY_PREFIX, old_prefix) != 0 || strlen(name) != old_prefix + OLD_TEMPORARY_RANDOM)
        return false;
    for (const char* c = name + old_prefix; *c != '\0'; c++)
        if (!isalnum((unsigned char)*c))
            return false;
    return true;
}

// Removes what saves cut short by a crash left behind: their temporary files were never renamed into place.
void RemoveUnfinishedSaves()
{
    DIR* folder = opendir(ACCOUNTS_FOLDER);
    if (folder == nullptr)
        return;
    int removed = 0;
    while (const dirent* entry = readdir(folder))
        if (IsTemporaryName(entry->d_name))
            removed += unlinkat(dirfd(folder), entry->d_name, 0) == 0;
    closedir(folder);
    if (removed > 0)
        printf("Removed %d unfinished account save%s left by an earlier run.\n", removed, removed == 1 ? "" : "s");
}
} // namespace

StoredAccount::StoredAccount()
{
    UserDatabase::InitUser(&user, &hangar);
}

bool UserDatabase::PrepareAccountsFolder(std::string* reason)
{
    mkdir("Data", 0755);
    if (mkdir(ACCOUNTS_FOLDER, FOLDER_MODE) != 0 && errno != EEXIST)
    {
        *reason = Failed("it cannot be created");
        return false;
    }
    struct stat folder;
    if (stat(ACCOUNTS_FOLDER, &folder) != 0 || !S_ISDIR(folder.st_mode))
    {
        *reason = "it is not a folder";
        return false;
    }
    if ((folder.st_mode & 0077) != 0)
    {
        // Folders made before accounts were private: other users of the machine could read every account.
        if (chmod(ACCOUNTS_FOLDER, FOLDER_MODE) == 0)
            printf("Made the accounts folder Data/Users/ private to the server's user.\n");
        else
            printf("The accounts folder Data/Users/ cannot be made private: %s.\n", strerror(errno));
    }
    RemoveUnfinishedSaves();
    std::string temporary;
    if (!WriteTemporaryFile("", &temporary, reason))
    {
        *reason = "no file can be written there: " + *reason;
        return false;
    }
    unlink(temporary.c_str());
    return true;
}

AccountResult UserDatabase::ReadAccount(const char* username, StoredAccount* account, std::string* error)
{
    const std::string path = AccountPath(username);
    {
        // A save under way is waited for, so what is read is the newest.
        std::unique_lock<std::mutex> lock(books_mutex);
        save_finished.wait(lock, [&] { return saves_under_way.count(path) == 0; });
        account->saves_taken = SavesTakenOfPath(path);
    }
    FILE* file = fopen(path.c_str(), "re");
    if (file == nullptr)
    {
        if (errno == ENOENT)
            return AccountResult::MISSING;
        *error = Failed("opening");
        return AccountResult::FAILED;
    }
    ParseAccount(file, account);
    const bool read = !ferror(file);
    if (!read)
        *error = Failed("reading");
    fclose(file);
    return read ? AccountResult::DONE : AccountResult::FAILED;
}

bool UserDatabase::AccountExists(const char* username)
{
    return access(AccountPath(username).c_str(), F_OK) == 0;
}

AccountResult UserDatabase::CreateAccount(const char* username, const std::string& password_line, std::string* error)
{
    StoredAccount fresh;
    std::string temporary;
    if (!WriteTemporaryFile(FormatAccount(&fresh.user, &fresh.hangar, password_line), &temporary, error))
        return AccountResult::FAILED;
    const std::string path = AccountPath(username);
    const AccountResult placed = PlaceNewFile(temporary, path, error);
    if (placed == AccountResult::DONE)
    {
        // A name signed up again after its file was removed: what was last saved of the old account is no
        // measure of the new one.
        std::lock_guard<std::mutex> lock(books_mutex);
        last_taken.erase(path);
    }
    if (placed == AccountResult::DONE && !SyncAccountsFolder(error))
        return AccountResult::FAILED;
    return placed;
}

void UserDatabase::InitUser(UserData* user, HangarData* hangar)
{
    UserData::VisitProgressFields([user](const UserField& field, auto get, auto set) {
        using Value = decltype((user->*get)());
        (user->*set)(Value(field.sign_up));
    });
    for (int slot = 0; slot < HANGAR_SLOTS; slot++)
        hangar->EmptySlot(slot);
}

SaveChange UserDatabase::ChangeOfSave(const UserData* user, const HangarData* hangar, const std::string& password_line)
{
    const std::string path = AccountPath(user->GetUsername());
    const std::string body = FormatAccountBody(user, hangar, password_line);
    std::lock_guard<std::mutex> lock(books_mutex);
    const auto last = last_taken.find(path);
    if (last == last_taken.end() || last->second.body != body)
        return SaveChange::VALUE;
    return last->second.selected_slot == hangar->GetSelectedSlot() ? SaveChange::NONE : SaveChange::SELECTION;
}

std::function<void()> UserDatabase::SaveLater(const UserData* user, const HangarData* hangar,
                                              const std::string& password_line)
{
    return TakeSave(AccountPath(user->GetUsername()), FormatAccountBody(user, hangar, password_line),
                    hangar->GetSelectedSlot());
}

std::function<void()> UserDatabase::SaveSelectionLater(const char* username, int selected_slot)
{
    const std::string path = AccountPath(username);
    std::string body;
    {
        std::lock_guard<std::mutex> lock(books_mutex);
        const auto last = last_taken.find(path);
        if (last == last_taken.end())
            return [] {};
        body = last->second.body;
    }
    return TakeSave(path, std::move(body), selected_slot);
}

std::function<void()> UserDatabase::TakeSave(const std::string& path, std::string body, int selected_slot)
{
    unsigned long long number;
    {
        std::lock_guard<std::mutex> lock(books_mutex);
        LastSave& last = last_taken[path];
        if (last.body == body && last.selected_slot == selected_slot)
            return [] {}; // the file holds this already, or will once the save under way is through
        last.body = body;
        last.selected_slot = selected_slot;
        number = ++saves_taken;
        SavesUnderWay& saves = saves_under_way[path];
        saves.count++;
        saves_pending.fetch_add(1, std::memory_order_relaxed);
        if (saves.disk == nullptr)
            saves.disk = std::make_shared<PathOnDisk>();
        saves_taken_of[path] = number;
    }
    std::string contents = WithSelectedSlot(std::move(body), selected_slot);
    return [this, path, contents = std::move(contents), number] { FinishSave(path, contents, number); };
}

void UserDatabase::FinishInBackground(std::function<void()> work)
{
    std::lock_guard<std::mutex> lock(background_mutex);
    background_work.push_back(std::move(work));
    background_unfinished++;
    if (!background_thread.joinable())
        background_thread = std::thread(&UserDatabase::DoBackgroundWork, this);
    background_waiting.notify_one();
}

void UserDatabase::DoBackgroundWork()
{
    std::unique_lock<std::mutex> lock(background_mutex);
    for (;;)
    {
        background_waiting.wait(lock, [this] { return !background_work.empty() || background_stopping; });
        if (background_work.empty())
            return;
        std::function<void()> work = std::move(background_work.front());
        background_work.pop_front();
        lock.unlock();
        work();
        lock.lock();
        if (--background_unfinished == 0)
            background_done.notify_all();
    }
}

bool UserDatabase::WaitForBackgroundWork(unsigned long long within_ms)
{
    std::unique_lock<std::mutex> lock(background_mutex);
    return background_done.wait_for(lock, std::chrono::milliseconds(within_ms),
                                    [this] { return background_unfinished == 0; });
}

UserDatabase::~UserDatabase()
{
    {
        std::lock_guard<std::mutex> lock(background_mutex);
        background_stopping = true;
        background_waiting.notify_one();
    }
    if (background_thread.joinable())
        background_thread.join();
}

unsigned long long UserDatabase::SavesTakenOf(const char* username)
{
    std::lock_guard<std::mutex> lock(books_mutex);
    return SavesTakenOfPath(AccountPath(username));
}

unsigned long long UserDatabase::SavesTakenOfPath(const std::string& path) const
{
    const auto taken = saves_taken_of.find(path);
    return taken == saves_taken_of.end() ? 0 : taken->second;
}

void UserDatabase::FinishSave(const std::string& path, const std::string& contents, unsigned long long number)
{
    std::shared_ptr<PathOnDisk> disk;
    {
        // The save is counted under way until it ends, so its entry stays.
        std::lock_guard<std::mutex> lock(books_mutex);
        disk = saves_under_way[path].disk;
    }
    std::string temporary, error;
    while (!WriteTemporaryFile(contents, &temporary, &error) ||
           !PutInPlace(temporary, path, number, disk.get(), &error) || !SyncAccountsFolder(&error))
    {
        ReportSaveFailure(path, error);
        SleepMs(SAVE_RETRY_PAUSE_MS);
    }
    SaveEnded(path);
}

bool UserDatabase::PutInPlace(const std::string& temporary, const std::string& path, unsigned long long number,
                              PathOnDisk* disk, std::string* error)
{
    // Only the saves of this account wait here, on their own threads; the main loop never does.
    std::lock_guard<std::mutex> lock(disk->mutex);
    if (number < disk->newest_on_disk)
    {
        unlink(temporary.c_str()); // a save taken later is already there
        return true;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0)
    {
        *error = Failed("renaming");
        unlink(temporary.c_str());
        return false;
    }
    disk->newest_on_disk = number;
    return true;
}

void UserDatabase::SaveEnded(const std::string& path)
{
    std::lock_guard<std::mutex> lock(books_mutex);
    saves_pending.fetch_sub(1, std::memory_order_relaxed);
    if (--saves_under_way[path].count == 0)
        saves_under_way.erase(path);
    save_finished.notify_all();
}

void UserDatabase::ReportSaveFailure(const std::string& path, const std::string& error)
{
    int failures;
    {
        std::lock_guard<std::mutex> lock(books_mutex);
        failures_unreported++;
        save_failures.fetch_add(1, std::memory_order_relaxed);
        const unsigned long long now = GetTickCountMs();
        if (failure_reported_ms != 0 && now - failure_reported_ms < SAVE_FAILURE_REPORT_MS)
            return;
        failures = failures_unreported;
        failures_unreported = 0;
        failure_reported_ms = now;
    }
    // A console that does not take its lines holds up this save alone.
    printf("Cannot save %s (%s); %d failed tr%s since the last report. Retrying every %u ms.\n", path.c_str(),
           error.c_str(), failures, failures == 1 ? "y" : "ies", SAVE_RETRY_PAUSE_MS);
}

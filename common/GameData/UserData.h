#pragma once

// What the game does with a field of a player's record; a bit each, so that a reader can take several kinds.
enum UserFieldKind
{
    USER_CONTROLS = 1,  // the controls of the current flight tick: the client's to send, never saved
    USER_IDENTITY = 2,  // the name and password: the login's, owned by the record, never copied from another
    USER_PROGRESS = 4,  // what an account keeps: in the account file, set at sign-up, checked in a hangar update
    USER_SELECTION = 8, // the target the pilot holds selected
};

// What the account file keeps of a progress field's value.
enum class SavedAs
{
    VALUE,
    COMPLETED_MISSION, // a completed mission's state (3); any other state saves as 0: the mission starts again
    ZERO,              // always 0: the mission's object belongs to the world the session flew in
};

// The bounds of a pilot's progress. Credits and experience stop at MAX_PROGRESS, well inside an int, so that
// sums and rewards on top of any balance never overflow; a pilot reaches level MAX_PILOT_LEVEL at most, having
// spent a point per level on his skills; missions are numbered 1 to MISSION_COUNT.
constexpr int MAX_PROGRESS = 2000000000;
constexpr int MAX_PILOT_LEVEL = 100;
constexpr int MISSION_COUNT = 4;

// `value` within 0..MAX_PROGRESS; not a number counts as 0. Every change to credits and experience goes through it.
int SaturatedProgress(double value);

// One field of a player's record, as UserData::VisitFields gives it.
struct UserField
{
    // A field the account file does not hold.
    explicit UserField(UserFieldKind field_kind) : kind(field_kind) {}
    // A progress field: its line in the account file ("LEVEL\t: 1"), what a refused hangar update calls it, a new
    // account's value, the lowest and highest value the file may hold (reading keeps to them), and what a save
    // keeps of it.
    UserField(const char* file_label, const char* refusal_name, int sign_up_value, int lowest, int highest,
              SavedAs saved_as = SavedAs::VALUE)
        : kind(USER_PROGRESS), label(file_label), name(refusal_name), sign_up(sign_up_value), low(lowest),
          high(highest), saved(saved_as)
    {}

    UserFieldKind kind;
    const char* label = nullptr;
    const char* name = nullptr;
    int sign_up = 0;
    int low = 0, high = 0;
    SavedAs saved = SavedAs::VALUE;
};

// A player: account, progress, current mission and the live controls of the current flight tick.
class UserData
{
public:
    UserData() {}
    // Releases the two texts.
    ~UserData();
    UserData(const UserData&) = delete;
    UserData& operator=(const UserData&) = delete;

    // Forgets name and password (without releasing them) and clears the controls.
    void Initialize();
    // Takes the fields of the given kinds (a mask of UserFieldKind) from `from`; never the name and password,
    // which each record owns.
    void CopyFields(const UserData& from, int kinds);

    // Each takes over a malloc'ed text and releases the one held before.
    void SetUsername(char* text);
    void SetPassword(char* text);
    char* GetUsername() const { return username; }
    char* GetPassword() const { return password; }

    char GetKeyboardState() const { return keyboard_state; }
    void SetKeyboardState(char state) { keyboard_state = state; }
    char GetMouseState() const { return mouse_state; }
    void SetMouseState(char state) { mouse_state = state; }
    float GetMouseX() const { return mouse_x; }
    void SetMouseX(float value) { mouse_x = value; }
    float GetMouseY() const { return mouse_y; }
    void SetMouseY(float value) { mouse_y = value; }
    int GetExperience() const { return xp; }
    void SetExperience(int value) { xp = value; }
    // Rewards and prices: the balance stays within 0..MAX_PROGRESS.
    void AddExperience(double amount) { xp = SaturatedProgress(double(xp) + amount); }
    int GetCredits() const { return credits; }
    void SetCredits(int value) { credits = value; }
    void AddCredits(double amount) { credits = SaturatedProgress(double(credits) + amount); }
    int GetLevel() const { return level; }
    void SetLevel(int value) { level = value; }
    int GetAttack() const { return attack; }
    void SetAttack(int value) { attack = value; }
    int GetDefence() const { return defence; }
    void SetDefence(int value) { defence = value; }
    int GetSpeed() const { return speed; }
    void SetSpeed(int value) { speed = value; }
    int GetMissionID() const { return mission_id; }
    void SetMissionID(int value) { mission_id = value; }
    char GetMissionState() const { return mission_state; }
    void SetMissionState(char value) { mission_state = value; }
    unsigned int GetMissionObject() const { return mission_object; }
    void SetMissionObject(unsigned int value) { mission_object = value; }
    unsigned int GetSelectedObject() const { return selected_id; }
    void SetSelectedObject(unsigned int value) { selected_id = value; }
    unsigned int GetSelectedTime() const { return selected_time; }
    void SetSelectedTime(unsigned int value) { selected_time = value; }

    // Calls visit(UserField, getter, setter) with every field once, in the order of the record on the wire. Every
    // place that handles whole records (the codec, the account file, the sign-up values, the hangar update's check,
    // the copies of one kind of field) goes through this list and does with each field what its kind says, so a
    // new field is one line here (a progress field's in VisitProgressFields) besides its accessors.
    template <class Visitor>
    static void VisitFields(Visitor&& visit)
    {
        visit(UserField(USER_CONTROLS), &UserData::GetKeyboardState, &UserData::SetKeyboardState);
        visit(UserField(USER_CONTROLS), &UserData::GetMouseState, &UserData::SetMouseState);
        visit(UserField(USER_CONTROLS), &UserData::GetMouseX, &UserData::SetMouseX);
        visit(UserField(USER_CONTROLS), &UserData::GetMouseY, &UserData::SetMouseY);
        visit(UserField(USER_IDENTITY), &UserData::GetUsername, &UserData::SetUsername);
        visit(UserField(USER_IDENTITY), &UserData::GetPassword, &UserData::SetPassword);
        VisitProgressFields(visit);
        visit(UserField(USER_SELECTION), &UserData::GetSelectedObject, &UserData::SetSelectedObject);
        visit(UserField(USER_SELECTION), &UserData::GetSelectedTime, &UserData::SetSelectedTime);
    }

    // The progress fields alone, in the same order, which is also the account file's.
    template <class Visitor>
    static void VisitProgressFields(Visitor&& visit)
    {
        visit(UserField("LEVEL", "level", 1, 1, MAX_PILOT_LEVEL), &UserData::GetLevel, &UserData::SetLevel);
        visit(UserField("EXPERIENCE", "experience", 0, 0, MAX_PROGRESS), &UserData::GetExperience,
              &UserData::SetExperience);
        visit(UserField("CREDITS", "credits", 5000, 0, MAX_PROGRESS), &UserData::GetCredits, &UserData::SetCredits);
        visit(UserField("ATTACK", "attack", 0, 0, MAX_PILOT_LEVEL), &UserData::GetAttack, &UserData::SetAttack);
        visit(UserField("DEFENCE", "defence", 0, 0, MAX_PILOT_LEVEL), &UserData::GetDefence, &UserData::SetDefence);
        visit(UserField("SPEED", "speed", 0, 0, MAX_PILOT_LEVEL), &UserData::GetSpeed, &UserData::SetSpeed);
        visit(UserField("MISSION", "mission", 0, 0, MISSION_COUNT), &UserData::GetMissionID, &UserData::SetMissionID);
        // A mission's states fit a byte; the file keeps only a completed mission's, and never a mission object.
        visit(UserField("MISSION STATE", "mission state", 0, 0, 127, SavedAs::COMPLETED_MISSION),
              &UserData::GetMissionState, &UserData::SetMissionState);
        visit(UserField("MISSION OBJECT", "mission object", 0, 0, 0, SavedAs::ZERO), &UserData::GetMissionObject,
              &UserData::SetMissionObject);
    }

private:
    char keyboard_state = 0; // 1 left, 2 right, 4 thrust, 8 brake
    char mouse_state = 0;    // 1 primary fire, 2 secondary fire
    char mission_state = 0;
    float mouse_x = 0, mouse_y = 0;
    char* username = nullptr;
    char* password = nullptr;
    int xp = 0;
    int credits = 0;
    int level = 0;
    int attack = 0, defence = 0, speed = 0;
    int mission_id = 0;
    unsigned int selected_id = 0;
    unsigned int selected_time = 0; // client ticks the same target has stayed selected
    unsigned int mission_object = 0;
};

#pragma once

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
    int GetCredits() const { return credits; }
    void SetCredits(int value) { credits = value; }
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

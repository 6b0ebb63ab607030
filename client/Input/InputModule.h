#pragma once

#include "Flight/ShipPrediction.h"

#include <string>

class ClientGameData;
class Interface;

// What the input callbacks have seen since the handlers last read it.
extern std::string typed_keys; // character keys typed and not yet consumed, oldest first
extern int mouse_x, mouse_y;   // flight: movement since the pointer was re-centred; menus: the pointer
extern bool left_down, right_down, thrust_down, brake_down;
extern bool esc_down, enter_down; // pressed and not yet consumed
extern bool tab_down;             // free look while held
extern bool joy_left, joy_right;
extern float joy_x, joy_y;
extern bool joy_left_click, joy_right_click, joy_thrust, joy_brake;
extern bool left_clicked, right_clicked;
extern bool left_press_pending, right_press_pending; // pressed since the last tick looked, perhaps released
extern bool t_mode;                                  // typing a chat line

// GLUT callbacks. In flight the keys steer and the mouse moves relative to the window's centre; in menus
// keys go to the menu and the pointer is where it is.
void KeyboardDown(unsigned char key, int x, int y);
void KeyboardUp(unsigned char key, int x, int y);
void KeyboardInterface(unsigned char key, int x, int y);
void MouseMove(int x, int y);
void PassiveMouseMove(int x, int y);
void MouseMoveInterface(int x, int y);
void PassiveMouseMoveInterface(int x, int y);
void MouseClick(int button, int button_state, int x, int y);
void Joystick(unsigned int button_mask, int x, int y, int z);

// Turns the input into the player's controls once per flight tick, or into menu events once per menu tick.
class InputModule
{
public:
    explicit InputModule(ClientGameData* data) : game_data(data) {}

    // Switch the callbacks over to flight or to the menus, forgetting what was held.
    void InitGameplay();
    void InitInterface();

    // The steering, thrust and fire bits of this tick into the user record, and the chat line typing.
    void HandleKeyboardIngame();
    void HandleMouseIngame();
    // True when the click ran a button's callback; a held button clicks once.
    bool HandleMouseInterface(Interface& menu);
    void HandleKeyboardInterface(Interface& menu);

    // The controls the next request will carry, as they stand now (nothing is consumed): the ship's own
    // prediction shows them at once.
    ShipControls GatheringControls() const;

    // Each press is reported once.
    bool IsEscDown();
    bool IsEnterDown();

private:
    ClientGameData* game_data;
};

extern InputModule* my_input;

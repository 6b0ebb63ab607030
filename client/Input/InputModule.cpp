#include "Input/InputModule.h"

#include "GameData/ClientGameData.h"
#include "GameData/UserData.h"
#include "Graphics/ScreenSize.h"
#include "Interface/Interface.h"
#include "Interface/WidgetSpace.h"

#include <GL/freeglut.h>

InputModule* my_input = nullptr;

int screen_width = 1024;
int screen_height = 768;

std::string typed_keys;
int mouse_x = 0, mouse_y = 0;
bool left_down = false, right_down = false, thrust_down = false, brake_down = false;
bool esc_down = false, enter_down = false;
bool tab_down = false;
bool joy_left = false, joy_right = false;
float joy_x = 0, joy_y = 0;
bool joy_left_click = false, joy_right_click = false, joy_thrust = false, joy_brake = false;
bool left_clicked = false, right_clicked = false;
bool left_press_pending = false, right_press_pending = false;
bool t_mode = false;

namespace
{
constexpr unsigned char KEY_TAB = 9;
constexpr unsigned char KEY_ENTER = 13;
constexpr unsigned char KEY_ESC = 27;

// In flight the pointer goes back here every tick; the movement is measured from it.
constexpr int POINTER_CENTRE = 400;
// Steering is the movement as a fraction of the window, a little amplified.
constexpr float STEERING_GAIN = 1.2f;

// A joystick at rest reports exactly 10 on its axes on some drivers; that must not steer.
constexpr int JOYSTICK_REST = 10;
constexpr float JOYSTICK_AXIS_DIVISOR = 20;
constexpr int JOYSTICK_ROLL_DEAD_ZONE = 100;

// Characters a frame may collect before the game reads them; beyond this a stalled frame drops key repeats.
constexpr size_t TYPED_KEYS_KEPT = 64;

void KeepTypedKey(unsigned char key)
{
    if (typed_keys.size() < TYPED_KEYS_KEPT)
        typed_keys.push_back(char(key));
}

// Polling is asked of GLUT only once the joystick callback is on a window: without one it complains.
bool joystick_registered = false;

void PollJoystick()
{
    if (joystick_registered)
        glutForceJoystickFunc();
}

float JoystickAxis(int raw)
{
    return raw == JOYSTICK_REST ? 0.0f : float(raw) / JOYSTICK_AXIS_DIVISOR;
}

void RecentrePointer()
{
    // The warp itself is a motion event; it must not count as movement.
    glutPassiveMotionFunc(nullptr);
    glutWarpPointer(POINTER_CENTRE, POINTER_CENTRE);
    glutPassiveMotionFunc(PassiveMouseMove);
}
} // namespace

void KeyboardDown(unsigned char key, int, int)
{
    switch (key)
    {
    case KEY_TAB: tab_down = true; break;
    case KEY_ENTER: enter_down = true; break;
    case KEY_ESC: esc_down = true; break;
    case 'A':
    case 'a': left_down = true; break;
    case 'D':
    case 'd': right_down = true; break;
    case 'S':
    case 's': brake_down = true; break;
    case 'W':
    case 'w': thrust_down = true; break;
    default: break;
    }
    KeepTypedKey(key);
}

void KeyboardUp(unsigned char key, int, int)
{
    // Esc and Enter stay down until someone reads them.
    switch (key)
    {
    case KEY_TAB: tab_down = false; break;
    case 'A':
    case 'a': left_down = false; break;
    case 'D':
    case 'd': right_down = false; break;
    case 'S':
    case 's': brake_down = false; break;
    case 'W':
    case 'w': thrust_down = false; break;
    default: break;
    }
}

void KeyboardInterface(unsigned char key, int, int)
{
    KeepTypedKey(key);
}

void MouseMove(int x, int y)
{
    mouse_x += x - POINTER_CENTRE;
    mouse_y += y - POINTER_CENTRE;
}

void PassiveMouseMove(int x, int y)
{
    MouseMove(x, y);
}

void MouseMoveInterface(int x, int y)
{
    mouse_x = x;
    mouse_y = y;
}

void PassiveMouseMoveInterface(int x, int y)
{
    MouseMoveInterface(x, y);
}

void MouseClick(int button, int button_state, int, int)
{
    // A press stays pending until a tick has seen it: a quick tap (a touchpad's, or a click while a slow frame
    // is drawn) is released before the next tick and would otherwise be lost.
    const bool down = button_state == GLUT_DOWN;
    if (button == GLUT_LEFT_BUTTON)
    {
        left_clicked = down;
        left_press_pending |= down;
    }
    else if (button == GLUT_RIGHT_BUTTON)
    {
        right_clicked = down;
        right_press_pending |= down;
    }
}

void Joystick(unsigned int button_mask, int x, int y, int z)
{
    joy_left = z < -JOYSTICK_ROLL_DEAD_ZONE;
    joy_right = z > JOYSTICK_ROLL_DEAD_ZONE;
    joy_x = JoystickAxis(x);
    joy_y = JoystickAxis(y);
    joy_left_click = (button_mask & (128 | 8)) != 0;
    joy_right_click = (button_mask & (32 | 2)) != 0;
    joy_thrust = (button_mask & (64 | 1)) != 0;
    joy_brake = (button_mask & (16 | 4)) != 0;
}

void InputModule::InitGameplay()
{
    joy_left = joy_right = false;
    joy_x = joy_y = 0;
    joy_left_click = joy_right_click = joy_thrust = joy_brake = false;
    // A press of Esc or Enter made before the take-off is no order for this flight.
    left_down = right_down = esc_down = enter_down = false;
    left_clicked = right_clicked = left_press_pending = right_press_pending = false;
    thrust_down = brake_down = false;
    mouse_x = mouse_y = 0;
    t_mode = false;
    game_data->SetFreeLook(false);

    glutPassiveMotionFunc(nullptr);
    glutWarpPointer(POINTER_CENTRE, POINTER_CENTRE);
    glutKeyboardFunc(KeyboardDown);
    glutKeyboardUpFunc(KeyboardUp);
    glutMotionFunc(MouseMove);
    glutPassiveMotionFunc(PassiveMouseMove);
    glutMouseFunc(MouseClick);
    glutSetCursor(GLUT_CURSOR_NONE);
    // Interval 0: the joystick is read only when the handlers poll it.
    glutJoystickFunc(Joystick, 0);
    joystick_registered = true;
}

void InputModule::InitInterface()
{
    left_clicked = right_clicked = left_press_pending = right_press_pending = false;
    typed_keys.clear();
    mouse_x = mouse_y = 0;
    t_mode = false;
    game_data->SetFreeLook(false);

    glutKeyboardFunc(KeyboardInterface);
    glutKeyboardUpFunc(nullptr);
    glutMotionFunc(MouseMoveInterface);
    glutPassiveMotionFunc(PassiveMouseMoveInterface);
    glutMouseFunc(MouseClick);
    glutSetCursor(GLUT_CURSOR_LEFT_ARROW);
}

namespace
{
// The control bits of the keys (and the stick's buttons) held now; none while a chat line is typed.
char HeldKeys()
{
    char keys = 0;
    if (!t_mode)
    {
        if (left_down || joy_left)
            keys |= 1;
        if (right_down || joy_right)
            keys |= 2;
        if (thrust_down || joy_thrust)
            keys |= 4;
        if (brake_down || joy_brake)
            keys |= 8;
    }
    return keys;
}

// The steering gathered since the pointer was last brought back to the centre, as a fraction of the screen.
float SteeringX()
{
    return (float(mouse_x) + joy_x) / float(screen_width) * STEERING_GAIN;
}

float SteeringY()
{
    return (float(mouse_y) + joy_y) / float(screen_height) * STEERING_GAIN;
}
} // namespace

ShipControls InputModule::GatheringControls() const
{
    ShipControls controls;
    controls.keyboard_state = HeldKeys();
    controls.mouse_x = SteeringX();
    controls.mouse_y = SteeringY();
    return controls;
}

void InputModule::HandleKeyboardIngame()
{
    PollJoystick();

    const char keys = HeldKeys();

    game_data->SetFreeLook(tab_down);

    // Every key typed since the last tick counts, in order: a quick typist beats the frame rate.
    for (const char key : typed_keys)
    {
        if (!t_mode)
        {
            // The key that opens the chat line is not typed into it.
            t_mode = key == 't' || key == 'T';
        }
        else if (key == char(KEY_ENTER))
        {
            game_data->SendChat();
            t_mode = false;
            enter_down = false;
        }
        else if (key == char(KEY_ESC))
        {
            // Esc while typing only abandons the line; it must not log out.
            game_data->GetTempChat()[0] = '\0';
            t_mode = false;
            esc_down = false;
        }
        else
        {
            game_data->EnterCharToChat(key);
        }
    }
    typed_keys.clear();
    game_data->GetUserData()->SetKeyboardState(keys);
}

void InputModule::HandleMouseIngame()
{
    PollJoystick();

    UserData* user = game_data->GetUserData();
    user->SetMouseX(SteeringX());
    user->SetMouseY(SteeringY());
    RecentrePointer();
    mouse_x = mouse_y = 0;

    char buttons = 0;
    if (left_clicked || left_press_pending || joy_left_click)
        buttons |= 1;
    if (right_clicked || right_press_pending || joy_right_click)
        buttons |= 2;
    left_press_pending = right_press_pending = false;
    user->SetMouseState(buttons);
}

bool InputModule::HandleMouseInterface(Interface& menu)
{
    // The menus are laid out for 1024 x 768 whatever the window's size.
    const int x = int(float(mouse_x) / float(screen_width) * WIDGET_SPACE_WIDTH);
    const int y = int(float(mouse_y) / float(screen_height) * WIDGET_SPACE_HEIGHT);
    menu.OnMouseOver(x, y);
    if (!left_clicked && !left_press_pending)
        return false;
    left_clicked = left_press_pending = false;
    return menu.OnClick(x, y);
}

void InputModule::HandleKeyboardInterface(Interface& menu)
{
    for (const char key : typed_keys)
        menu.Keyboard(key);
    typed_keys.clear();
}

bool InputModule::IsEscDown()
{
    const bool down = esc_down;
    esc_down = false;
    return down;
}

bool InputModule::IsEnterDown()
{
    const bool down = enter_down;
    enter_down = false;
    return down;
}

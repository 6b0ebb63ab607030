// What every menu screen's timer tick does.
#include "Client.h"

#include "Input/InputModule.h"
#include "Interface/Interface.h"

#include <GL/freeglut.h>

// The last tick empties the shared message and refreshes each menu's texts from their buffers.
void CountDownMessage(std::initializer_list<Interface*> menus)
{
    if (message_time == 1)
    {
        message[0] = '\0';
        for (Interface* menu : menus)
            menu->Update();
    }
    if (message_time > 0)
        message_time--;
}

bool RunMenu(Interface* menu)
{
    my_input->HandleKeyboardInterface(*menu);
    // When the mouse handler reports true, the function returns false and posts no redisplay.
    if (my_input->HandleMouseInterface(*menu))
        return false;
    glutPostRedisplay();
    return true;
}

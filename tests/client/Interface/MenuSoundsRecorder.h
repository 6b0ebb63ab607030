#pragma once

#include "Interface/InterfaceSounds.h"

#include <vector>

// Records the menu sounds played while it lives; menus are silent again afterwards.
class MenuSoundsRecorder
{
public:
    MenuSoundsRecorder()
    {
        Played().clear();
        SetMenuSoundPlayer(&Record);
    }
    ~MenuSoundsRecorder() { SetMenuSoundPlayer(nullptr); }

    const std::vector<int>& Sounds() const { return Played(); }
    void Forget() { Played().clear(); }

private:
    static std::vector<int>& Played()
    {
        static std::vector<int> played;
        return played;
    }
    static void Record(SoundId sound) { Played().push_back(sound); }
};

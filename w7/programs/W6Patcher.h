#pragma once
// The patches of the W6 game.

#include "w7/programs/W6W7PatcherBaseDos.h"

class CW6Patcher : public CW6W7PatcherBaseDos {
public:
    using CW6W7PatcherBaseDos::CW6W7PatcherBaseDos;
    void Apply(int patchId, int flags) override;
};

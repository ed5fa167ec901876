#pragma once
// The patches of the W7 DOS game.

#include "w7/programs/W6W7PatcherBaseDos.h"

class CW7PatcherDos : public CW6W7PatcherBaseDos {
public:
    using CW6W7PatcherBaseDos::CW6W7PatcherBaseDos;
    void Apply(int patchId, int flags) override;
};

#pragma once
// The patches of the W7 Gold game.

#include "w7/programs/W6W7PatcherBase.h"

class CW7PatcherGold : public CW6W7PatcherBase {
public:
    using CW6W7PatcherBase::CW6W7PatcherBase;
    void Apply(int patchId, int flags) override;
};

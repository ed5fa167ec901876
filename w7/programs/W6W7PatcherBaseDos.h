#pragma once
// The patches the W6 and W7 DOS games share.

#include "w7/programs/W6W7PatcherBase.h"

class CW6W7PatcherBaseDos : public CW6W7PatcherBase {
public:
    using CW6W7PatcherBase::CW6W7PatcherBase;
    void Apply(int patchId, int flags) override;
    const std::uint8_t* GetPatchData(int patchId) override;
};

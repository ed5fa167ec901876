#pragma once
// What every list page of one entity kind answers the same way: its kind, its list, its rows after a
// reload, its entity drag (BeginEntityTransform) and its undo and redo (the rows anew). A page overrides
// what its kind does otherwise.

#include "w8/location/W8LocationPageController.h"

template <int Kind> class W8ListPage : public W8LocationPageController {
public:
    static constexpr int kKind = Kind;
    using W8LocationPageController::W8LocationPageController;

    void UpdateContents() override { ReloadList(); }
    int GetEntityKind() const override { return kKind; }
    bool HasEntityList() const override { return true; }
    void EndTransform(int mode) override { (void)mode, EndEntityTransform(); }
    void UndoStep(const W8LocationUndoStep& step) override { ReplayListStep(true, step); }
    void RedoStep(const W8LocationUndoStep& step) override { ReplayListStep(false, step); }
};

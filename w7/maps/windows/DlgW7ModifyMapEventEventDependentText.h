#pragma once
// The dialog of an event dependent text: the first of a series of texts, the interval between them, the
// range of events whose count picks the text, and a step spin that previews the text of each count.

#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"

class CDlgW7ModifyMapEventEventDependentText : public CDlgW7ModifyMapEventBase {
public:
    enum { kIdd = 275, kIdcStep = 2202, kIdcStepSpin = 2203, kIdcPreview = 1154 };
    explicit CDlgW7ModifyMapEventEventDependentText(wxWindow* parent)
        : CDlgW7ModifyMapEventBase(kIdd, parent) {}

protected:
    void OnFormChanged(int changedId) override;
};

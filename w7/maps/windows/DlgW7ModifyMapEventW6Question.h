#pragma once
// The dialog of a W6 question: the question text, the answers text kept as an offset from it with its
// answers listed, and the events of a right and a wrong answer.

#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"

class CDlgW7ModifyMapEventW6Question : public CDlgW7ModifyMapEventBase {
public:
    enum { kIdd = 208, kIdcAnswers = 2126, kIdcAnswersPick = 2127 };
    explicit CDlgW7ModifyMapEventW6Question(wxWindow* parent) : CDlgW7ModifyMapEventBase(kIdd, parent) {}

protected:
    wxWindow* CreateView(int id) override;
    void OnFormChanged(int changedId) override;
};

/*
 * Shows the answers of a W6 question in a list box, which CreateView supplies for its id and
 * OnFormChanged refills.
 */
#include "w7/maps/windows/DlgW7ModifyMapEventW6Question.h"

#include "app/AppObjects.h"
#include "w7/editors/windows/UsageListFillers.h"
#include "w7/maps/DescriberContext.h"

#include <wx/listbox.h>

wxWindow* CDlgW7ModifyMapEventW6Question::CreateView(int id) {
    if (id != kIdcAnswers)
        return CDlgW7ModifyMapEventBase::CreateView(id);
    return new wxListBox(this, kIdcAnswers, wxDefaultPosition, wxSize(300, 90));
}

void CDlgW7ModifyMapEventW6Question::OnFormChanged(int /*changedId*/) {
    auto* list = dynamic_cast<wxListBox*>(FindWindow(kIdcAnswers));
    CGameData* data = GetGameData();
    if (!list || !data)
        return;
    // The refill runs whichever field changed. Clearing first means a target that yields no
    // strings leaves an empty list, not the previous answers.
    list->Clear();
    std::vector<std::wstring> answers;
    MakeStoreDescriberContext(*data)->TextStrings(Form().OffsetTarget(kIdcAnswersPick), answers);
    for (const std::wstring& answer : answers)
        list->Append(answer);
}

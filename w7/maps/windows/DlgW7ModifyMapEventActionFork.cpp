#include "w7/maps/windows/DlgW7ModifyMapEventActionFork.h"

#include "app/AppObjects.h"
#include "app/StringTable.h"
#include "w7/editors/windows/UsageListFillers.h"
#include "w7/maps/DescriberContext.h"
#include "w7/maps/MapEventDescriber.h"

#include <wx/treectrl.h>

namespace {
const unsigned kIdsCaption = 848;
const unsigned kIdsCorrectSequence = 849;
} // namespace

wxWindow* CDlgW7ModifyMapEventActionFork::CreateView(int id) {
    if (id != kIdcInterpretation)
        return CDlgW7ModifyMapEventBase::CreateView(id);
    mTree = new wxTreeCtrl(this, kIdcInterpretation, wxDefaultPosition, wxSize(380, 130),
                           wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT);
    return mTree;
}

void CDlgW7ModifyMapEventActionFork::OnFormChanged(int changedId) {
    if (changedId == 0 || changedId == 1148 || changedId == 1614 || changedId == 1615 || changedId == 1616 ||
        changedId == 1618)
        UpdateInterpretationTree();
}

void CDlgW7ModifyMapEventActionFork::UpdateInterpretationTree() {
    CGameData* data = GetGameData();
    if (!mTree || !data)
        return;
    mTree->DeleteAllItems();
    const wxTreeItemId root = mTree->AddRoot(L"");
    const auto context = MakeStoreDescriberContext(*data);
    const std::uint16_t content = std::uint16_t(Form().Value(1148));
    std::vector<std::wstring> list;
    if (Form().Value(1614)) {
        std::vector<int> events;
        ParseActionForkOptions(*context, content, Form().Value(1616), list, events);
        for (const std::wstring& line : list)
            mTree->AppendItem(root, line);
        return;
    }
    std::wstring caption;
    if (ParseActionForkCode(*context, content, Form().Value(1618), caption, list) < 0) {
        mTree->AppendItem(root, list.empty() ? std::wstring() : list.front());
        return;
    }
    const wxTreeItemId captionItem = mTree->AppendItem(root, LoadResString(kIdsCaption));
    mTree->AppendItem(captionItem, caption);
    const wxTreeItemId sequence = mTree->AppendItem(root, LoadResString(kIdsCorrectSequence));
    for (const std::wstring& name : list)
        mTree->AppendItem(sequence, name);
    mTree->Expand(captionItem);
    mTree->Expand(sequence);
}

/*
 * Adds a tree to the shared event dialog that shows how the content text reads under the chosen
 * kind of input. The base dialog asks CreateView for the control while it builds, then reports
 * form changes through OnFormChanged, which rebuilds the tree from the form's current values.
 * Nothing here writes to the form or the map.
 */
#include "w7/maps/windows/DlgW7ModifyMapEventActionFork.h"

#include "app/AppObjects.h"
#include "app/StringTable.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "w7/editors/windows/UsageListFillers.h"
#include "w7/maps/DescriberContext.h"
#include "w7/maps/MapEventDescriber.h"
#include "w7/maps/W7Map.h"
#include "w7/maps/windows/MapPictureList.h"

#include <wx/treectrl.h>

namespace {
// Pictures of the tree's lines: a button, the caption text, a group and an error.
const int kPictureButton = 62;
const int kPictureCaption = 35;
const int kPictureGroup = 32;
const int kPictureError = 45;
} // namespace

wxWindow* CDlgW7ModifyMapEventActionFork::CreateView(int id) {
    if (id != kIdcInterpretation)
        return CDlgW7ModifyMapEventBase::CreateView(id);
    // The dialog owns the tree as its child window; m_tree only borrows it and stays null until
    // the form asks for this view.
    m_tree = new wxTreeCtrl(this, kIdcInterpretation, wxDefaultPosition, wxSize(380, 130),
                            wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT);
    // SetImageList leaves the shared list with its owner, where AssignImageList would make the
    // tree delete it.
    m_tree->SetImageList(GetMapPictureList(Layout()).Get());
    return m_tree;
}

void CDlgW7ModifyMapEventActionFork::OnFormChanged(int changedId) {
    // Id 0 comes from the base's OnInitDialog, so the tree is filled once before the first edit.
    if (changedId == 0 || changedId == 1148 || changedId == 1614 || changedId == 1615 || changedId == 1616 ||
        changedId == 1618)
        UpdateInterpretationTree();
}

W7Layout CDlgW7ModifyMapEventActionFork::Layout() const {
    return Map() ? Map()->Layout() : W7Layout::W7;
}

void CDlgW7ModifyMapEventActionFork::UpdateInterpretationTree() {
    CGameData* data = GetGameData();
    if (!m_tree || !data)
        return;
    m_tree->DeleteAllItems();
    const wxTreeItemId root = m_tree->AddRoot(L"");
    const auto context = MakeStoreDescriberContext(*data);
    const std::uint16_t content = std::uint16_t(Form().Value(1148));
    const W7Layout layout = Layout();
    const auto append = [&](const wxTreeItemId& parent, const std::wstring& text, int picture) {
        const int image = GetMapPictureIndex(layout, picture);
        return m_tree->AppendItem(parent, text, image, image);
    };
    std::vector<std::wstring> list;
    if (Form().Value(1614)) {
        std::vector<int> events;
        // After a failed parse the lines gathered so far still appear, marked with the error
        // picture.
        const bool parsed = ParseActionForkOptions(*context, content, Form().Value(1616), list, events) >= 0;
        for (const std::wstring& line : list)
            append(root, line, parsed ? kPictureButton : kPictureError);
        return;
    }
    std::wstring caption;
    // A failed code parse shows just its first line, or a blank one if there is none.
    if (ParseActionForkCode(*context, content, Form().Value(1618), caption, list) < 0) {
        append(root, list.empty() ? std::wstring() : list.front(), kPictureError);
        return;
    }
    const wxTreeItemId captionItem =
        append(root, LoadResString(kIdsW7ModifyMapEventActionForkCaption), kPictureGroup);
    append(captionItem, caption, kPictureCaption);
    const wxTreeItemId sequence = append(root, LoadResString(kIdsCorrectSequence), kPictureGroup);
    for (const std::wstring& name : list)
        append(sequence, name, kPictureButton);
    // Expanding has to follow the appends, since an item without children does not expand.
    m_tree->Expand(captionItem);
    m_tree->Expand(sequence);
}

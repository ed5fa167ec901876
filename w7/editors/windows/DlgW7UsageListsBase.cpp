/*
 * Lays out captioned lists from declarations, fills them once and then hides or sizes them by
 * their row counts. The derived constructor only records groups and foot lines; CreateControls
 * turns them into windows and sizers, and OnInitDialog calls the derived FillLists and then
 * ArrangeGroups. The group records tie the steps together: each holds its ids, its opener and the
 * pointers that CreateControls sets. Declarations made after CreateControls would get no controls,
 * yet later loops would still use their list pointers.
 */
#include "w7/editors/windows/DlgW7UsageListsBase.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/windows/ExtListCtrl.h"
#include "w7/maps/W7ScenarioRecords.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {
const wxSize kListSize(640, 90);
} // namespace

CDlgW7UsageListsBase::CDlgW7UsageListsBase(unsigned templateId, wxWindow* parent, StackRule rule)
    : CDialog(templateId, parent, true), m_rule(rule) {}

CDlgW7UsageListsBase::~CDlgW7UsageListsBase() = default;

void CDlgW7UsageListsBase::AddGroup(int level, int captionId, int listId, const std::wstring& caption,
                                    RowOpener opener) {
    // The list, label and box pointers stay null until CreateControls runs, so lookups before that
    // return null, empty or false.
    m_groups.push_back({level, captionId, listId, caption, std::move(opener)});
}

void CDlgW7UsageListsBase::AddFootLine(int id, const std::wstring& text) {
    m_footLines.push_back({id, text});
}

CExtListCtrl* CDlgW7UsageListsBase::GetList(int listId) const {
    for (const Group& group : m_groups)
        if (group.listId == listId)
            return group.list;
    return nullptr;
}

std::wstring CDlgW7UsageListsBase::GetCaptionText(int captionId) const {
    for (const Group& group : m_groups)
        if (group.captionId == captionId && group.label)
            return group.label->GetLabel().ToStdWstring();
    return {};
}

bool CDlgW7UsageListsBase::IsListShown(int listId) const {
    for (const Group& group : m_groups)
        if (group.listId == listId)
            return group.list && group.list->IsShown();
    return false;
}

CDlgW7UsageListsBase::RowOpener CDlgW7UsageListsBase::ForSelectedRecord(std::function<void(int index)> open) {
    // The lambda takes over the callable, because the group keeps the opener long after this call
    // has returned. A negative index counts as no record and opens nothing.
    return [open = std::move(open)](const CExtListCtrl& list) {
        const int index = list.GetSelectedItemData();
        if (index >= 0)
            open(index);
    };
}

bool CDlgW7UsageListsBase::IsNoUsagesShown() const {
    return m_noUsages && m_noUsages->IsShown();
}

void CDlgW7UsageListsBase::CreateControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_stack = new wxBoxSizer(wxVERTICAL);
    int previousLevel = -1;
    for (Group& group : m_groups) {
        // A new row of the stack starts when the level differs from that of the group before, so
        // groups that share a level must be declared one after another. Levels 1, 2, 3, 4, 4 give
        // four rows, the last with two lists side by side; 1, 2, 1 would give three rows.
        if (m_levels.empty() || group.level != previousLevel) {
            auto* level = new wxBoxSizer(wxHORIZONTAL);
            m_levels.push_back(level);
            m_stack->Add(level, 1, wxEXPAND);
            previousLevel = group.level;
        }
        group.box = new wxBoxSizer(wxVERTICAL);
        group.label = new wxStaticText(this, group.captionId, group.caption);
        group.list = new CExtListCtrl(this, group.listId, true);
        // The minimum is 213 by 90, since 640 / 3 rounds down, so up to three lists side by side
        // stay near the width of 640 set on the whole window below.
        group.list->SetMinSize(wxSize(kListSize.x / 3, kListSize.y));
        group.box->Add(group.label, 0, wxLEFT | wxRIGHT | wxTOP, 6);
        group.box->Add(group.list, 1, wxEXPAND | wxALL, 4);
        m_levels.back()->Add(group.box, 1, wxEXPAND | wxRESERVE_SPACE_EVEN_IF_HIDDEN);
    }
    top->Add(m_stack, 1, wxEXPAND);
    if (!m_noUsagesText.empty()) {
        m_noUsages = new wxStaticText(this, kIdcNoUsages, m_noUsagesText);
        top->Add(m_noUsages, 0, wxALL, 8);
    }
    auto* foot = new wxBoxSizer(wxHORIZONTAL);
    auto* lines = new wxBoxSizer(wxVERTICAL);
    for (const FootLine& line : m_footLines)
        lines->Add(new wxStaticText(this, line.id, line.text), 0, wxBOTTOM, 2);
    foot->Add(lines, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    foot->Add(new wxButton(this, kIdcClose, LoadResString(kIdsClose)), 0, wxALL, 6);
    top->Add(foot, 0, wxEXPAND);
    top->SetMinSize(wxSize(kListSize.x, -1));
    SetSizerAndFit(top);
}

void CDlgW7UsageListsBase::StartRecordList(CExtListCtrl& list, EntityKind kind, CImageList* images) {
    if (images)
        list.SetImageList(images->Get());
    list.InsertColumn(0, GetEntityKindName(kind, false));
}

int CDlgW7UsageListsBase::AddRecordRow(CExtListCtrl& list, EntityKind kind, int index, int image) {
    const int row = list.InsertItem(list.GetItemCount(), GetEntityName(index, kind), image);
    // The row keeps the record index because that is what ForSelectedRecord passes on; the row
    // number itself says nothing about the record.
    list.SetItemData(row, index);
    return row;
}

bool CDlgW7UsageListsBase::OnInitDialog() {
    CDialog::OnInitDialog();
    const std::wstring caption = GetCaption();
    if (!caption.empty())
        SetTitle(caption);
    CGameData* data = GetGameData();
    if (data && data->IsW6W7()) {
        // The records object lives only for the FillLists call, so an override must not keep a
        // reference to it.
        CGameDataScenarioRecords records(*data);
        FillLists(*data, records);
    }
    // Counts go in after FillLists has run; the stored caption keeps its pattern and only the
    // label changes. With 3 rows, "%i" is shown as 3.
    for (Group& group : m_groups)
        if (group.caption.find(L"%i") != std::wstring::npos)
            group.label->SetLabel(vl::FormatW(group.caption, group.list->GetItemCount()));
    ArrangeGroups();
    for (Group& group : m_groups)
        group.list->AutoSizeColumns();
    // Activation events travel up from the lists to the dialog, so one binding serves all groups.
    Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgW7UsageListsBase::OnRowActivated, this);
    return true;
}

void CDlgW7UsageListsBase::ArrangeGroups() {
    bool any = false;
    for (std::size_t level = 0; level < m_levels.size(); ++level) {
        int rows = 0;
        bool shown = false;
        // GetItem does not search nested sizers here, so it finds a group's box only in the level
        // that directly holds it.
        for (Group& group : m_groups)
            if (m_levels[level]->GetItem(group.box) != nullptr) {
                rows = std::max(rows, group.list->GetItemCount());
                shown = shown || m_rule == kShowAll || group.list->GetItemCount() > 0;
            }
        // A level whose groups are all hidden takes no room: its groups keep their place only while one of
        // them is shown (a group keeping its room would keep the whole level's).
        for (Group& group : m_groups)
            if (wxSizerItem* item = m_levels[level]->GetItem(group.box)) {
                // With an empty list beside one of 3 rows the level is shown, so the hidden group
                // keeps its half of the width. With both empty the flag is cleared and the level
                // collapses.
                item->SetFlag(shown ? item->GetFlag() | wxRESERVE_SPACE_EVEN_IF_HIDDEN
                                    : item->GetFlag() & ~wxRESERVE_SPACE_EVEN_IF_HIDDEN);
                m_levels[level]->Show(group.box, m_rule == kShowAll || group.list->GetItemCount() > 0, true);
            }
        // A level grows with its longest list, not the sum: lists of 2 and 5 rows side by side
        // give it a share of 5. The floor of 1 avoids a proportion of 0, which would stop the
        // level from stretching.
        if (m_rule == kHideEmptyByRows)
            m_stack->GetItem(m_levels[level])->SetProportion(std::max(rows, 1));
        any = any || shown;
    }
    if (m_noUsages)
        m_noUsages->Show(!any);
    Layout();
}

void CDlgW7UsageListsBase::OnRowActivated(wxDataViewEvent& event) {
    for (const Group& group : m_groups)
        if (group.listId == event.GetId() && group.opener) {
            group.opener(*group.list);
            return;
        }
    // Lists without an opener end up here, and the event passes on to other handlers.
    event.Skip();
}

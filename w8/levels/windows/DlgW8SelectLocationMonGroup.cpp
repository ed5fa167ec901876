/*
 * Shows the monster groups of the levels in a tree and, beside it, the monsters of the selected
 * group. OnInitDialog adds the levels through AddLevel, and StsOf supplies the level data to both
 * the tree and the monster list. After that OnSelectionChanged keeps m_level and m_group equal to
 * the tree's selection, so they are the result when the dialog closes. Before that they hold the
 * group to select at first, which is why the tree is built before its events are bound.
 */
#include "w8/levels/windows/DlgW8SelectLocationMonGroup.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W8GameStore.h"
#include "platform/FormatW.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/SharedImageLists.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/levels/W8LocationEntityList.h"
#include "w8/levels/windows/DlgW8SelectLocationEntity.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

namespace {

const int kLevelImage = 4, kGroupImage = 0;

// A level node (group -1) or a group node.
class NodeData : public wxTreeItemData {
public:
    // A group number of 0 or more marks a group node; both kinds of node carry their level, so a
    // group's level needs no look at its parent.
    NodeData(int level, int group) : level(level), group(group) {}
    int level;
    int group;
};

// Null for no item and for the hidden root, which has no data.
NodeData* DataOf(wxTreeCtrl* tree, const wxTreeItemId& item) {
    return item.IsOk() ? static_cast<NodeData*>(tree->GetItemData(item)) : nullptr;
}

} // namespace

CDlgW8SelectLocationMonGroup::CDlgW8SelectLocationMonGroup(wxWindow* parent) : CDialog(kIdd, parent, true) {}

CDlgW8SelectLocationMonGroup::~CDlgW8SelectLocationMonGroup() = default;

void CDlgW8SelectLocationMonGroup::CreateControls() {
    m_tree = new wxTreeCtrl(this, kIdcTree, wxDefaultPosition, wxSize(260, 360),
                            wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_SINGLE);
    m_monsters = new CExtListCtrl(this, kIdcMonsters, true);
    m_monsters->SetMinSize(wxSize(420, 360));
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(m_tree, 0, wxEXPAND | wxRIGHT, 8);
    body->Add(m_monsters, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdcNone, LoadResString(kIdsW8SelectTextureNone)), 0, wxRIGHT, 6);
    buttons->Add(CreateOkCancelRow(this), 1);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(body, 1, wxEXPAND | wxALL, 8);
    outer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(outer);
}

bool CDlgW8SelectLocationMonGroup::OnInitDialog() {
    const std::wstring select =
        vl::FormatW(LoadResString(kIdsSelect), GetEntityKindName(kW8KindMonsterGroup, false).c_str());
    SetTitle(vl::FormatW(LoadResString(kIdsToClone), select.c_str()));
    ShowDlgItem(this, kIdcNone, m_none);
    wxBusyCursor busy;
    // Both controls use this list without owning it, so it is held by the dialog.
    m_images = std::make_unique<CImageList>();
    if (BuildW8ImageList(*m_images)) {
        m_tree->SetImageList(m_images->Get());
        m_monsters->SetImageList(m_images->Get());
    }
    // The column order has to match the cells that FillMonsters writes: name, coordinates,
    // attitude, script.
    m_monsters->InsertColumn(0, GetEntityKindName(kEntityMonster, false));
    m_monsters->InsertColumn(1, LoadResString(kIdsCoordinates));
    m_monsters->InsertColumn(2, LoadResString(kIdsAttitude));
    m_monsters->InsertColumn(3, GetEntityKindName(kW8KindScript, false));
    m_tree->AddRoot(L"");
    // A root level still gets its own branch here; the other levels are simply not read.
    if (m_rootLevel >= 0) {
        AddLevel(m_rootLevel);
    } else if (CW8GameStore* store = GetW8GameStore()) {
        for (int level = 0; level < store->GetCount(W8Database::Levels); ++level)
            AddLevel(level);
    }
    // Bound after the tree is filled: OnSelectionChanged overwrites m_level and m_group, which
    // AddLevel still compares with its rows. The direct call below then handles the selection made
    // meanwhile.
    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent&) { OnSelectionChanged(); });
    m_tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent&) { OnOK(); });
    OnSelectionChanged();
    return true;
}

// Gives the caller's own file for its level, otherwise one read on first use and kept in m_read.
// The returned pointer is not the receiver's to delete.
const CW8LevelSTS* CDlgW8SelectLocationMonGroup::StsOf(int level) {
    if (m_sts && level == m_stsLevel)
        return m_sts;
    auto found = m_read.find(level);
    if (found == m_read.end()) {
        auto sts = std::make_unique<CW8LevelSTS>();
        CW8GameStore* store = GetW8GameStore();
        if (!store || !sts->Load(*store, level, kW8ReadLooseFirst))
            sts.reset();
        found = m_read.emplace(level, std::move(sts)).first;
    }
    return found->second.get();
}

void CDlgW8SelectLocationMonGroup::AddLevel(int level) {
    // A level whose STS is missing or holds nothing has no branch.
    const CW8LevelSTS* sts = StsOf(level);
    if (!sts || sts->IsEmpty())
        return;
    const CTextHelper* text = GetTextHelper();
    const std::wstring name = text ? text->GetLevelName(level) : vl::FormatW(L"%i", level);
    const wxTreeItemId node =
        m_tree->AppendItem(m_tree->GetRootItem(), name, kLevelImage, kLevelImage, new NodeData(level, -1));
    for (const W8MonsterGroupRow& row : ListMonsterGroups(*sts)) {
        const wxTreeItemId group =
            m_tree->AppendItem(node, row.text, kGroupImage, kGroupImage, new NodeData(level, row.group));
        if (level == m_level && row.group == m_group) {
            // Opens the level's branch, so that the group selected at first can be seen.
            m_tree->EnsureVisible(group);
            m_tree->SelectItem(group);
        }
    }
}

void CDlgW8SelectLocationMonGroup::OnSelectionChanged() {
    NodeData* data = DataOf(m_tree, m_tree->GetSelection());
    const bool group = data && data->group >= 0;
    // With a level node or nothing selected both values become -1, which also empties the monster
    // list.
    m_level = group ? data->level : -1;
    m_group = group ? data->group : -1;
    EnableDlgItem(this, vl::kIdcOk, group);
    // Skips the refill when the group on show is still the selected one.
    if (m_level != m_shownLevel || m_group != m_shownGroup)
        FillMonsters();
}

void CDlgW8SelectLocationMonGroup::FillMonsters() {
    // Noted before the early return, so an empty list also counts as shown and is not rebuilt for
    // the same selection.
    m_shownLevel = m_level;
    m_shownGroup = m_group;
    m_monsters->DeleteAllItems();
    const CW8LevelSTS* sts = m_group >= 0 ? StsOf(m_level) : nullptr;
    if (!sts)
        return;
    int row = 0;
    for (const W8GroupMonsterRow& monster : ListGroupMonsters(*sts, m_group)) {
        m_monsters->InsertItem(row, monster.cells[0], kGroupImage);
        m_monsters->SetItemData(row, monster.monster);
        // Cell 0 went in with InsertItem; this loop adds the remaining three columns.
        for (int column = 1; column < 4; ++column)
            m_monsters->SetItemText(row, column, monster.cells[column]);
        ++row;
    }
    m_monsters->AutoSizeColumns();
    m_monsters->SortByColumn(-1);
    if (row > 0)
        m_monsters->SelectItem(0);
}

void CDlgW8SelectLocationMonGroup::OnOK() {
    // Activating a level node in the tree also arrives here, and it must not close the dialog.
    if (m_group < 0)
        return;
    EndDialog(vl::kIdcOk);
}

bool CDlgW8SelectLocationMonGroup::OnCommand(int id, int code) {
    if (id == kIdcNone) {
        // "None" closes with the OK code; the caller recognises it by level and group both being
        // -1, which OnOK does not let through for a pick.
        m_level = -1;
        m_group = -1;
        EndDialog(vl::kIdcOk);
        return true;
    }
    return CDialog::OnCommand(id, code);
}

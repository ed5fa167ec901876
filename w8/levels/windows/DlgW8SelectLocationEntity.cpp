#include "w8/levels/windows/DlgW8SelectLocationEntity.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W8GameStore.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "ui/windows/DialogHelpers.h"
#include "w8/levels/W8LevelLVL.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/levels/W8LevelWPT.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

const unsigned kIdsSelect = 1000;
const unsigned kIdsToClone = 553;
const unsigned kIdsNone = 13605;
constexpr std::size_t kMaxName = 127;

// What a tree node stands for: a level branch (filled or not) or an entity.
class NodeData : public wxTreeItemData {
public:
    NodeData(bool branch, int value) : branch(branch), value(value) {}
    bool branch;
    bool filled = false;
    int value;
};

NodeData* DataOf(wxTreeCtrl* tree, const wxTreeItemId& item) {
    return item.IsOk() ? static_cast<NodeData*>(tree->GetItemData(item)) : nullptr;
}

std::wstring LevelName(int level) {
    const CTextHelper* helper = GetTextHelper();
    return helper ? helper->GetLevelName(level) : vl::FormatW(L"%i", level);
}

CW8GameStore* Store() {
    CGameData* data = GetGameData();
    return data ? data->GetW8Store().get() : nullptr;
}

} // namespace

CDlgW8SelectLocationEntity::CDlgW8SelectLocationEntity(wxWindow* parent) : CDialog(kIdd, parent, true) {}

void CDlgW8SelectLocationEntity::Init(int level, const std::string& name, std::int32_t index, int kind) {
    mLevel = level;
    mName = name;
    mIndex = index;
    mKind = kind;
}

wxTreeCtrl* CreatePickerTreeLayout(CDialog* dialog, int treeId, int noneId, wxSize size) {
    auto* tree = new wxTreeCtrl(dialog, treeId, wxDefaultPosition, size,
                                wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_SINGLE);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(dialog, noneId, LoadResString(kIdsNone)), 0, wxRIGHT, 6);
    buttons->Add(CreateOkCancelRow(dialog), 1);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(tree, 1, wxEXPAND | wxALL, 8);
    outer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    dialog->SetSizer(outer);
    return tree;
}

void CDlgW8SelectLocationEntity::CreateControls() {
    mTree = CreatePickerTreeLayout(this, kIdcTree, kIdcNone, wxSize(320, 360));
}

bool CDlgW8SelectLocationEntity::OnInitDialog() {
    std::wstring caption = vl::FormatW(LoadResString(kIdsSelect), GetEntityKindName(mKind, false).c_str());
    if (mClone)
        caption = vl::FormatW(LoadResString(kIdsToClone), caption.c_str());
    SetTitle(caption);
    ShowDlgItem(this, kIdcNone, mNone);
    wxBusyCursor busy;
    const wxTreeItemId root = mTree->AddRoot(L"");
    if (mRootLevel >= 0) {
        FillBranch(root, mRootLevel);
    } else if (CW8GameStore* store = Store()) {
        for (int level = 0; level < store->GetCount(W8Database::Levels); ++level) {
            const std::wstring name = LevelName(level);
            if (name.empty())
                continue;
            const wxTreeItemId branch = mTree->AppendItem(root, name, -1, -1, new NodeData(true, level));
            mTree->SetItemHasChildren(branch, true);
        }
        ExpandLevel(mLevel);
    }
    mTree->Bind(wxEVT_TREE_ITEM_EXPANDING, [this](wxTreeEvent& event) {
        NodeData* data = DataOf(mTree, event.GetItem());
        if (data && data->branch && !data->filled)
            FillBranch(event.GetItem(), data->value);
    });
    mTree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent&) { UpdateOk(); });
    mTree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent&) { OnOK(); });
    UpdateOk();
    return true;
}

bool CDlgW8SelectLocationEntity::ExpandLevel(int level) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = mTree->GetFirstChild(mTree->GetRootItem(), cookie); item.IsOk();
         item = mTree->GetNextChild(mTree->GetRootItem(), cookie)) {
        NodeData* data = DataOf(mTree, item);
        if (data && data->branch && data->value == level) {
            if (!data->filled)
                FillBranch(item, level);
            mTree->Expand(item);
            return true;
        }
    }
    return false;
}

void CDlgW8SelectLocationEntity::FillBranch(const wxTreeItemId& branch, int level) {
    wxBusyCursor busy;
    if (NodeData* data = DataOf(mTree, branch))
        data->filled = true;
    const char file = LocationEntityFile(mKind, false);
    W8LocationEntitySource source;
    CW8LevelPVL pvl;
    CW8LevelSTS sts;
    CW8LevelWPT wpt;
    CW8LevelLVL lvl;
    if (level == mSourceLevel)
        source = mSource;
    CW8GameStore* store = Store();
    // The caller's file is used for its own level; any other is read for the occasion.
    if (file == 'P' && !source.pvl && store && pvl.Load(*store, level, kW8ReadLooseFirst))
        source.pvl = &pvl;
    if (file == 'S' && !source.sts && store && sts.Load(*store, level, kW8ReadLooseFirst))
        source.sts = &sts;
    if (file == 'W' && !source.wpt && store && wpt.Load(*store, level, kW8ReadLooseFirst))
        source.wpt = &wpt;
    if (file == 'L' && !source.lvl && store && lvl.Load(*store, level, kW8ReadLooseFirst))
        source.lvl = &lvl;
    wxTreeItemId found;
    for (const W8LocationEntityRow& row : ListLocationEntities(mKind, source)) {
        const wxTreeItemId item =
            mTree->AppendItem(branch, vl::AnsiToWide(row.text), -1, -1, new NodeData(false, row.index));
        if (level == mLevel && !found.IsOk() &&
            (mIndex >= 0 ? row.index == mIndex
                         : wxString(vl::AnsiToWide(row.text)).IsSameAs(vl::AnsiToWide(mName), false)))
            found = item;
    }
    if (!mTree->HasChildren(branch) && branch != mTree->GetRootItem())
        mTree->SetItemHasChildren(branch, false);
    if (found.IsOk())
        mTree->SelectItem(found);
}

void CDlgW8SelectLocationEntity::UpdateOk() {
    NodeData* data = DataOf(mTree, mTree->GetSelection());
    EnableDlgItem(this, vl::kIdcOk, data && !data->branch);
}

void CDlgW8SelectLocationEntity::OnOK() {
    const wxTreeItemId item = mTree->GetSelection();
    NodeData* data = DataOf(mTree, item);
    if (!data || data->branch)
        return;
    if (mRootLevel >= 0) {
        mLevel = mRootLevel;
    } else if (NodeData* parent = DataOf(mTree, mTree->GetItemParent(item))) {
        mLevel = parent->value;
    }
    // Named points and variables are picked by name: the index stays as the caller gave it.
    if (mKind != 14 && mKind != 42)
        mIndex = data->value;
    std::string name;
    vl::WideToNarrowCp(mTree->GetItemText(item).ToStdWstring(), vl::GetAnsiCodePage(), name);
    mName = name.substr(0, kMaxName);
    EndDialog(vl::kIdcOk);
}

bool CDlgW8SelectLocationEntity::OnCommand(int id, int code) {
    if (id == kIdcNone) {
        // "None" is level 0, no name, no index.
        mLevel = 0;
        mName.clear();
        mIndex = -1;
        EndDialog(vl::kIdcOk);
        return true;
    }
    return CDialog::OnCommand(id, code);
}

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
    NodeData(int level, int group) : level(level), group(group) {}
    int level;
    int group;
};

NodeData* DataOf(wxTreeCtrl* tree, const wxTreeItemId& item) {
    return item.IsOk() ? static_cast<NodeData*>(tree->GetItemData(item)) : nullptr;
}

} // namespace

CDlgW8SelectLocationMonGroup::CDlgW8SelectLocationMonGroup(wxWindow* parent) : CDialog(kIdd, parent, true) {}

CDlgW8SelectLocationMonGroup::~CDlgW8SelectLocationMonGroup() = default;

void CDlgW8SelectLocationMonGroup::CreateControls() {
    mTree = new wxTreeCtrl(this, kIdcTree, wxDefaultPosition, wxSize(260, 360),
                           wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_SINGLE);
    mMonsters = new CExtListCtrl(this, kIdcMonsters, true);
    mMonsters->SetMinSize(wxSize(420, 360));
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(mTree, 0, wxEXPAND | wxRIGHT, 8);
    body->Add(mMonsters, 1, wxEXPAND);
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
    ShowDlgItem(this, kIdcNone, mNone);
    wxBusyCursor busy;
    mImages = std::make_unique<CImageList>();
    if (BuildW8ImageList(*mImages)) {
        mTree->SetImageList(mImages->Get());
        mMonsters->SetImageList(mImages->Get());
    }
    mMonsters->InsertColumn(0, GetEntityKindName(kEntityMonster, false));
    mMonsters->InsertColumn(1, LoadResString(kIdsCoordinates));
    mMonsters->InsertColumn(2, LoadResString(kIdsAttitude));
    mMonsters->InsertColumn(3, GetEntityKindName(kW8KindScript, false));
    mTree->AddRoot(L"");
    if (mRootLevel >= 0) {
        AddLevel(mRootLevel);
    } else if (CW8GameStore* store = GetW8GameStore()) {
        for (int level = 0; level < store->GetCount(W8Database::Levels); ++level)
            AddLevel(level);
    }
    mTree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent&) { OnSelectionChanged(); });
    mTree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent&) { OnOK(); });
    OnSelectionChanged();
    return true;
}

const CW8LevelSTS* CDlgW8SelectLocationMonGroup::StsOf(int level) {
    if (mSts && level == mStsLevel)
        return mSts;
    auto found = mRead.find(level);
    if (found == mRead.end()) {
        auto sts = std::make_unique<CW8LevelSTS>();
        CW8GameStore* store = GetW8GameStore();
        if (!store || !sts->Load(*store, level, kW8ReadLooseFirst))
            sts.reset();
        found = mRead.emplace(level, std::move(sts)).first;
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
        mTree->AppendItem(mTree->GetRootItem(), name, kLevelImage, kLevelImage, new NodeData(level, -1));
    for (const W8MonsterGroupRow& row : ListMonsterGroups(*sts)) {
        const wxTreeItemId group =
            mTree->AppendItem(node, row.text, kGroupImage, kGroupImage, new NodeData(level, row.group));
        if (level == mLevel && row.group == mGroup) {
            mTree->EnsureVisible(group);
            mTree->SelectItem(group);
        }
    }
}

void CDlgW8SelectLocationMonGroup::OnSelectionChanged() {
    NodeData* data = DataOf(mTree, mTree->GetSelection());
    const bool group = data && data->group >= 0;
    mLevel = group ? data->level : -1;
    mGroup = group ? data->group : -1;
    EnableDlgItem(this, vl::kIdcOk, group);
    if (mLevel != mShownLevel || mGroup != mShownGroup)
        FillMonsters();
}

void CDlgW8SelectLocationMonGroup::FillMonsters() {
    mShownLevel = mLevel;
    mShownGroup = mGroup;
    mMonsters->DeleteAllItems();
    const CW8LevelSTS* sts = mGroup >= 0 ? StsOf(mLevel) : nullptr;
    if (!sts)
        return;
    int row = 0;
    for (const W8GroupMonsterRow& monster : ListGroupMonsters(*sts, mGroup)) {
        mMonsters->InsertItem(row, monster.cells[0], kGroupImage);
        mMonsters->SetItemData(row, monster.monster);
        for (int column = 1; column < 4; ++column)
            mMonsters->SetItemText(row, column, monster.cells[column]);
        ++row;
    }
    mMonsters->AutoSizeColumns();
    mMonsters->SortByColumn(-1);
    if (row > 0)
        mMonsters->SelectItem(0);
}

void CDlgW8SelectLocationMonGroup::OnOK() {
    if (mGroup < 0)
        return;
    EndDialog(vl::kIdcOk);
}

bool CDlgW8SelectLocationMonGroup::OnCommand(int id, int code) {
    if (id == kIdcNone) {
        mLevel = -1;
        mGroup = -1;
        EndDialog(vl::kIdcOk);
        return true;
    }
    return CDialog::OnCommand(id, code);
}

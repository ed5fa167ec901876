#include "w8/levels/windows/DlgW8SelectLocationEntity.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W8GameStore.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/windows/Bitmaps.h"
#include "platform/windows/WxMessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/SharedImageLists.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelLVL.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/levels/W8LevelWPT.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <set>

namespace {

constexpr std::size_t kMaxName = 127;

// What a tree node stands for: a level branch (filled or not; a sky branch lists the level's sky file)
// or an entity.
class NodeData : public wxTreeItemData {
public:
    NodeData(bool branch, int value, bool sky = false) : branch(branch), sky(sky), value(value) {}
    bool branch;
    bool sky;
    bool filled = false;
    int value;
};

const int kLevelImage = 4;
const int kSkyImage = 20;

NodeData* DataOf(wxTreeCtrl* tree, const wxTreeItemId& item) {
    return item.IsOk() ? static_cast<NodeData*>(tree->GetItemData(item)) : nullptr;
}

std::wstring LevelName(int level) {
    const CTextHelper* helper = GetTextHelper();
    return helper ? helper->GetLevelName(level) : vl::FormatW(L"%i", level);
}

} // namespace

CDlgW8SelectLocationEntity::CDlgW8SelectLocationEntity(wxWindow* parent) : CDialog(kIdd, parent, true) {}

CDlgW8SelectLocationEntity::~CDlgW8SelectLocationEntity() = default;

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
    buttons->Add(new wxButton(dialog, noneId, LoadResString(kIdsW8SelectTextureNone)), 0, wxRIGHT, 6);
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
    mImages = std::make_unique<CImageList>();
    if (BuildW8ImageList(*mImages))
        mTree->SetImageList(mImages->Get());
    const wxTreeItemId root = mTree->AddRoot(L"");
    if (mRootLevel >= 0) {
        FillBranch(root, mRootLevel);
    } else if (CW8GameStore* store = GetW8GameStore()) {
        if (mKind == kW8KindSkyObject || mKind == kW8KindCelestialBody)
            AddSkyBranches(*store);
        for (int level = 0; mKind != kW8KindCelestialBody && level < store->GetCount(W8Database::Levels);
             ++level) {
            const std::wstring name = LevelName(level);
            if (name.empty())
                continue;
            const wxTreeItemId branch =
                mTree->AppendItem(root, name, kLevelImage, kLevelImage, new NodeData(true, level));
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

void CDlgW8SelectLocationEntity::AddSkyBranches(CW8GameStore& store) {
    // Levels of one folder share a sky file, and a level without its own falls back on the test level's:
    // each file gets one branch, under the level that owns it.
    std::set<std::wstring> seen;
    for (int s = -1; s < store.GetCount(W8Database::Levels); ++s) {
        const int level = s < 0 ? kW8TestLevel : s;
        if (GetLevelSkyIndex(level) == -1)
            continue;
        const std::wstring path = BuildLevelFilePath(level, true);
        if (path.empty() || !seen.insert(wxString(path).Lower().ToStdWstring()).second)
            continue;
        CW8LevelLVL lvl;
        if (!lvl.Load(store, level, kW8ReadLooseFirst) || lvl.IsEmpty() || lvl.IsFallbackSky() ||
            lvl.GetLevelId() != level)
            continue;
        const wxTreeItemId branch = mTree->AppendItem(mTree->GetRootItem(), path, kSkyImage, kSkyImage,
                                                      new NodeData(true, level, true));
        mTree->SetItemHasChildren(branch, true);
    }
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
    NodeData* branchData = DataOf(mTree, branch);
    if (branchData)
        branchData->filled = true;
    const bool sky = branchData ? branchData->sky : mKind == kW8KindCelestialBody;
    const char file = LocationEntityFile(mKind, sky);
    // Sky objects listed under a level are that level's dynamic objects.
    int kind = mKind;
    if (kind == kW8KindSkyObject && !sky)
        kind = kW8KindDynamicObject;
    const int icon = GetEntityKindIconIndex(kind);
    W8LocationEntitySource source;
    CW8LevelPVL pvl;
    CW8LevelSTS sts;
    CW8LevelWPT wpt;
    CW8LevelLVL lvl;
    pvl.SetAsk(vl::BoxAsk());
    if (level == mSourceLevel)
        source = mSource;
    CW8GameStore* store = GetW8GameStore();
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
    for (const W8LocationEntityRow& row : ListLocationEntities(mKind, source, sky)) {
        if (mFilter && !mFilter(source, row.index))
            continue;
        const wxTreeItemId item =
            mTree->AppendItem(branch, vl::AnsiToWide(row.text), icon, icon, new NodeData(false, row.index));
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
        // A sky object picked among a level's objects is a dynamic object.
        if (mKind == kW8KindSkyObject && !parent->sky)
            mKind = kW8KindDynamicObject;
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

/*
 * Lets the user pick one entity from a tree of levels and returns its level, index, name and kind
 * through the getters. Init and the other setters have to run before the dialog is shown, because
 * OnInitDialog builds the tree from what they stored. Level branches start empty, and FillBranch
 * reads the one level file that the kind needs when a branch is first opened. The same members
 * hold the initial selection and, after OnOK or "None", the result.
 */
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

// The most bytes of the converted name that OnOK keeps.
constexpr std::size_t kMaxName = 127;

// What a tree node stands for: a level branch (filled or not; a sky branch lists the level's sky file)
// or an entity.
class NodeData : public wxTreeItemData {
public:
    // For a branch, value is the level; for an entity it is the row index that OnOK returns. The
    // tree deletes these objects together with their items.
    NodeData(bool branch, int value, bool sky = false) : branch(branch), sky(sky), value(value) {}
    bool branch;
    bool sky;
    bool filled = false;
    int value;
};

const int kLevelImage = 4;
const int kSkyImage = 20;

// Gives null for the hidden root as well, which is added without data; FillBranch and OnOK rely on
// this to recognise the root.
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
    m_level = level;
    m_name = name;
    m_index = index;
    m_kind = kind;
}

// The dialog is the parent of the controls and takes over the sizer, so the caller just keeps the
// returned tree pointer for access.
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
    m_tree = CreatePickerTreeLayout(this, kIdcTree, kIdcNone, wxSize(320, 360));
}

bool CDlgW8SelectLocationEntity::OnInitDialog() {
    std::wstring caption = vl::FormatW(LoadResString(kIdsSelect), GetEntityKindName(m_kind, false).c_str());
    // The clone caption wraps the finished "select" caption, so the order of these two steps
    // matters.
    if (m_clone)
        caption = vl::FormatW(LoadResString(kIdsToClone), caption.c_str());
    SetTitle(caption);
    ShowDlgItem(this, kIdcNone, m_none);
    wxBusyCursor busy;
    // Kept in a member because SetImageList does not take ownership: the list has to outlive its
    // use by the tree.
    m_images = std::make_unique<CImageList>();
    if (BuildW8ImageList(*m_images))
        m_tree->SetImageList(m_images->Get());
    const wxTreeItemId root = m_tree->AddRoot(L"");
    // With a root level the entities hang directly below the hidden root and are read at once,
    // with no branch to expand.
    if (m_rootLevel >= 0) {
        FillBranch(root, m_rootLevel);
    } else if (CW8GameStore* store = GetW8GameStore()) {
        if (m_kind == kW8KindSkyObject || m_kind == kW8KindCelestialBody)
            AddSkyBranches(*store);
        // Celestial bodies are listed under the sky branches alone, so the condition on the kind
        // skips this loop for them.
        for (int level = 0; m_kind != kW8KindCelestialBody && level < store->GetCount(W8Database::Levels);
             ++level) {
            const std::wstring name = LevelName(level);
            if (name.empty())
                continue;
            const wxTreeItemId branch =
                m_tree->AppendItem(root, name, kLevelImage, kLevelImage, new NodeData(true, level));
            // Shows the expand button on a branch that has no children yet; without it the user
            // could not open the branch and trigger the filling.
            m_tree->SetItemHasChildren(branch, true);
        }
        // The handlers below are not bound yet, so ExpandLevel fills the branch itself, and the
        // closing UpdateOk accounts for a selection made here.
        ExpandLevel(m_level);
    }
    m_tree->Bind(wxEVT_TREE_ITEM_EXPANDING, [this](wxTreeEvent& event) {
        NodeData* data = DataOf(m_tree, event.GetItem());
        if (data && data->branch && !data->filled)
            FillBranch(event.GetItem(), data->value);
    });
    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent&) { UpdateOk(); });
    m_tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent&) { OnOK(); });
    UpdateOk();
    return true;
}

void CDlgW8SelectLocationEntity::AddSkyBranches(CW8GameStore& store) {
    // Levels of one folder share a sky file, and a level without its own falls back on the test level's:
    // each file gets one branch, under the level that owns it.
    std::set<std::wstring> seen;
    // The extra pass with s = -1 stands for the test level, which is thus tried before the
    // numbered levels.
    for (int s = -1; s < store.GetCount(W8Database::Levels); ++s) {
        const int level = s < 0 ? kW8TestLevel : s;
        if (GetLevelSkyIndex(level) == -1)
            continue;
        const std::wstring path = BuildLevelFilePath(level, true);
        // Paths are compared in lower case, so spellings that differ just in case count as one
        // file.
        if (path.empty() || !seen.insert(wxString(path).Lower().ToStdWstring()).second)
            continue;
        CW8LevelLVL lvl;
        if (!lvl.Load(store, level, kW8ReadLooseFirst) || lvl.IsEmpty() || lvl.IsFallbackSky() ||
            lvl.GetLevelId() != level)
            continue;
        const wxTreeItemId branch = m_tree->AppendItem(m_tree->GetRootItem(), path, kSkyImage, kSkyImage,
                                                       new NodeData(true, level, true));
        m_tree->SetItemHasChildren(branch, true);
    }
}

// Takes the first branch with this level. Sky branches are added before the level branches, so for
// a sky object the level's sky branch wins if it has one.
bool CDlgW8SelectLocationEntity::ExpandLevel(int level) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = m_tree->GetFirstChild(m_tree->GetRootItem(), cookie); item.IsOk();
         item = m_tree->GetNextChild(m_tree->GetRootItem(), cookie)) {
        NodeData* data = DataOf(m_tree, item);
        if (data && data->branch && data->value == level) {
            if (!data->filled)
                FillBranch(item, level);
            m_tree->Expand(item);
            return true;
        }
    }
    return false;
}

void CDlgW8SelectLocationEntity::FillBranch(const wxTreeItemId& branch, int level) {
    wxBusyCursor busy;
    NodeData* branchData = DataOf(m_tree, branch);
    if (branchData)
        branchData->filled = true;
    // The hidden root has no data to tell whether it stands for a sky file, so there the kind
    // decides.
    const bool sky = branchData ? branchData->sky : m_kind == kW8KindCelestialBody;
    const char file = LocationEntityFile(m_kind, sky);
    // Sky objects listed under a level are that level's dynamic objects.
    int kind = m_kind;
    // Changes the icon alone; the listing below still gets m_kind together with the sky flag.
    if (kind == kW8KindSkyObject && !sky)
        kind = kW8KindDynamicObject;
    const int icon = GetEntityKindIconIndex(kind);
    W8LocationEntitySource source;
    // These locals back the pointers in source and die with this call, so a filter must not keep
    // the source it is given.
    CW8LevelPVL pvl;
    CW8LevelSTS sts;
    CW8LevelWPT wpt;
    CW8LevelLVL lvl;
    pvl.SetAsk(vl::BoxAsk());
    if (level == m_sourceLevel)
        source = m_source;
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
    for (const W8LocationEntityRow& row : ListLocationEntities(m_kind, source, sky)) {
        if (m_filter && !m_filter(source, row.index))
            continue;
        const wxTreeItemId item =
            m_tree->AppendItem(branch, vl::AnsiToWide(row.text), icon, icon, new NodeData(false, row.index));
        // An index of 0 or more decides alone; with -1 the name is compared without regard to
        // case. The first match is kept and selected once all rows are in.
        if (level == m_level && !found.IsOk() &&
            (m_index >= 0 ? row.index == m_index
                          : wxString(vl::AnsiToWide(row.text)).IsSameAs(vl::AnsiToWide(m_name), false)))
            found = item;
    }
    // Takes the expand button away again from a branch that turned out to have no rows.
    if (!m_tree->HasChildren(branch) && branch != m_tree->GetRootItem())
        m_tree->SetItemHasChildren(branch, false);
    if (found.IsOk())
        m_tree->SelectItem(found);
}

void CDlgW8SelectLocationEntity::UpdateOk() {
    NodeData* data = DataOf(m_tree, m_tree->GetSelection());
    EnableDlgItem(this, vl::kIdcOk, data && !data->branch);
}

void CDlgW8SelectLocationEntity::OnOK() {
    const wxTreeItemId item = m_tree->GetSelection();
    NodeData* data = DataOf(m_tree, item);
    // Needed besides the disabled OK button, because activating an item in the tree calls OnOK
    // directly, also for a level branch.
    if (!data || data->branch)
        return;
    // In this mode the parent is the hidden root, which carries no level.
    if (m_rootLevel >= 0) {
        m_level = m_rootLevel;
    } else if (NodeData* parent = DataOf(m_tree, m_tree->GetItemParent(item))) {
        m_level = parent->value;
        // A sky object picked among a level's objects is a dynamic object.
        if (m_kind == kW8KindSkyObject && !parent->sky)
            m_kind = kW8KindDynamicObject;
    }
    // Named points and variables are picked by name: the index stays as the caller gave it.
    if (m_kind != 14 && m_kind != 42)
        m_index = data->value;
    std::string name;
    // The name is taken from the item's label, converted back to the code page it was widened
    // from.
    vl::WideToNarrowCp(m_tree->GetItemText(item).ToStdWstring(), vl::GetAnsiCodePage(), name);
    m_name = name.substr(0, kMaxName);
    EndDialog(vl::kIdcOk);
}

bool CDlgW8SelectLocationEntity::OnCommand(int id, int code) {
    if (id == kIdcNone) {
        // "None" is level 0, no name, no index.
        m_level = 0;
        m_name.clear();
        m_index = -1;
        // Closes with the same code as OK, so the caller has to tell "None" from a pick by the
        // cleared values; level 0 alone is not enough, as it is also the first level listed.
        EndDialog(vl::kIdcOk);
        return true;
    }
    return CDialog::OnCommand(id, code);
}

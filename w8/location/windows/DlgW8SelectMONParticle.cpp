/*
 * Shows model files and their particle systems as a two-level tree and returns the chosen file
 * name and system index. Init and, if wanted, SetFiles must run before the dialog opens, because
 * OnInitDialog builds the tree once from m_files, m_kind and m_read. Without SetFiles the list and
 * the reader come from the game store. Choosing a leaf or pressing the None button ends the dialog
 * with OK; a file branch cannot be chosen.
 */
#include "w8/location/windows/DlgW8SelectMONParticle.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "app/W8Resources.h"
#include "platform/FormatW.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/SharedImageLists.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/windows/DlgW8SelectLocationEntity.h"

#include <wx/treectrl.h>
#include <wx/utils.h>

#include <set>

namespace {
const int kFileImage = 31;
const int kSystemImage = 23;

// A leaf's particle system index; branches carry none.
class SystemData : public wxTreeItemData {
public:
    explicit SystemData(std::int32_t index) : value(index) {}
    std::int32_t value;
};
} // namespace

CDlgW8SelectMONParticle::CDlgW8SelectMONParticle(wxWindow* parent) : CDialog(kIdd, parent) {}

CDlgW8SelectMONParticle::~CDlgW8SelectMONParticle() = default;

void CDlgW8SelectMONParticle::Init(std::int32_t kind, const std::wstring& name, std::int32_t index) {
    m_kind = kind;
    m_name = name;
    m_index = index;
}

void CDlgW8SelectMONParticle::SetFiles(std::vector<std::wstring> files, W8ModelFileReader read) {
    m_files = std::move(files);
    m_read = std::move(read);
    // Set even for an empty list, so that OnInitDialog does not replace it with the store's files.
    m_filesGiven = true;
}

void CDlgW8SelectMONParticle::UseStoreFiles() {
    CGameData* data = GetGameData();
    std::shared_ptr<CW8GameStore> store = data ? data->GetW8Store() : nullptr;
    const wchar_t* archive = GetW8ResourceArchive(m_kind);
    const wchar_t* folder = GetW8ResourceFolder(m_kind);
    // Returning here leaves m_files and m_read untouched, so the store adds nothing to the tree.
    if (!store || !archive || !folder)
        return;
    // The set gives m_files sorted names without duplicates.
    std::set<std::wstring> names;
    store->ListArchiveFiles(archive, folder, names, false, kW8ListBoth, {L".mon"}, false, true);
    m_files.assign(names.begin(), names.end());
    // The reader is kept after this call returns, so it holds the store by shared_ptr and owns
    // copies of both strings.
    m_read = [store, archive = std::wstring(archive),
              folder = std::wstring(folder)](const std::wstring& file, std::vector<std::uint8_t>& bytes) {
        return store->ReadGameFile(folder + file, bytes, archive, kW8ReadLooseFirst);
    };
}

void CDlgW8SelectMONParticle::CreateControls() {
    m_tree = CreatePickerTreeLayout(this, kIdcTree, kIdcNone, wxSize(340, 380));
}

bool CDlgW8SelectMONParticle::OnInitDialog() {
    SetTitle(vl::FormatW(LoadResString(kIdsSelect), GetEntityKindName(kW8KindParticleSystem, false).c_str()));
    ShowDlgItem(this, kIdcNone, m_none);
    wxBusyCursor busy;
    m_images = std::make_unique<CImageList>();
    if (BuildW8ImageList(*m_images))
        m_tree->SetImageList(m_images->Get());
    if (!m_filesGiven)
        UseStoreFiles();
    const std::vector<W8ModelParticleNode> nodes = ModelParticleNodes(m_files, m_kind, m_read);
    // The pair holds a position in nodes and one in that node's systems, not the system's own
    // index, and is compared with n and c below.
    const std::pair<int, int> start = FindModelParticle(nodes, m_name, m_index);
    const wxTreeItemId root = m_tree->AddRoot(L"");
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const wxTreeItemId file = m_tree->AppendItem(root, nodes[n].file, kFileImage);
        for (std::size_t c = 0; c < nodes[n].systems.size(); ++c) {
            const W8ParticleChoice& system = nodes[n].systems[c];
            const wxTreeItemId leaf =
                m_tree->AppendItem(file, system.label, kSystemImage, -1, new SystemData(system.index));
            if (int(n) == start.first && int(c) == start.second) {
                m_tree->SelectItem(leaf);
                m_tree->EnsureVisible(leaf);
            }
        }
    }
    // Bound after the tree is filled, so the SelectItem above does not reach this handler; the
    // UpdateOk call below sets the button for the starting state.
    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent&) { UpdateOk(); });
    m_tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent& event) {
        if (m_tree->GetItemParent(event.GetItem()) != m_tree->GetRootItem())
            OnOK();
        else
            event.Skip(); // a file node opens and closes as usual
    });
    UpdateOk();
    return true;
}

void CDlgW8SelectMONParticle::UpdateOk() {
    const wxTreeItemId item = m_tree->GetSelection();
    // An item directly under the root is a model file, which leaves OK disabled.
    EnableDlgItem(this, vl::kIdcOk, item.IsOk() && m_tree->GetItemParent(item) != m_tree->GetRootItem());
}

bool CDlgW8SelectMONParticle::OnCommand(int id, int code) {
    if (id == kIdcNone && code == vl::kBnClicked) {
        // None also ends with OK, so the caller tells it from a picked system by the empty name
        // and the -1.
        m_name.clear();
        m_index = -1;
        EndDialog(vl::kIdcOk);
        return true;
    }
    return CDialog::OnCommand(id, code);
}

void CDlgW8SelectMONParticle::OnOK() {
    const wxTreeItemId item = m_tree->GetSelection();
    if (!item.IsOk() || m_tree->GetItemParent(item) == m_tree->GetRootItem())
        return;
    auto* data = dynamic_cast<SystemData*>(m_tree->GetItemData(item));
    if (!data)
        return;
    // The leaf stores just the index; the file name is the text its branch was given in
    // OnInitDialog.
    m_name = m_tree->GetItemText(m_tree->GetItemParent(item)).ToStdWstring();
    m_index = data->value;
    EndDialog(vl::kIdcOk);
}

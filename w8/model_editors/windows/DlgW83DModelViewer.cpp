/*
 * Shows the entities or models of one chosen group in a list, previews the selected one in a 3D
 * window and opens the matching dialog for it. Choosing a group fills m_table from the entity
 * catalogue, and each list row carries the index of its table row as item data, so preview,
 * viewing and deletion all find their entity through that index. Selecting a row posts a message
 * whose handler draws the preview. Mode 1 is the manager, which adds deletion of models; other
 * modes make a viewer. Location entities, materials and particles open view-only, whereas models
 * go to an editor whose result is written back to the list.
 */
#include "w8/model_editors/windows/DlgW83DModelViewer.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/GameDataServices.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "app/W8Resources.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "platform/windows/WxMessageBox.h"
#include "render/RenderWindow.h"
#include "render/W83DMesh.h"
#include "render/W83DMeshBuilders.h"
#include "render/W83DParticleEmitter.h"
#include "render/windows/RenderCanvas.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgContainer.h"
#include "ui/windows/Dragger.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ListHelpers.h"
#include "ui/windows/MenuEx.h"
#include "ui/windows/SharedImageLists.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/levels/W8LocationParticleSystem.h"
#include "w8/levels/W8LocationTrigger.h"
#include "w8/location/W8LocationEntity3D.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationCube.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationItem.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationLight.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationMonFromGroupEntry.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationMonGenEntry.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationMonGroupEntry.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationParticle.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationTriggerCommon.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationTriggerSound.h"
#include "w8/location/windows/DlgW8ModifyLocationObject.h"
#include "w8/materials/windows/DlgW8ModifyMaterial.h"
#include "w8/model_editors/ModelDeletePlan.h"
#include "w8/model_editors/windows/DlgW8ModifyITMModel.h"
#include "w8/models/TextureFileCopy.h"
#include "w8/models/W8AnimationDescriptor.h"
#include "w8/models/W8Model.h"
#include "w8/models/W8MonModel.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>
#include <cwctype>
#include <span>

namespace {

// Right-drag look, keyboard camera, turning, the animation timer and the camera reset key.
constexpr std::uint32_t kRenderFlags = 0x2C7;
// Layer for particle systems that come from a level. Those stored in a model use their model kind
// as the layer instead.
constexpr int kParticleLayer = 20;
// The Entity Viewer opens on its fifth group.
constexpr int kViewerFirstChoice = 4;

// Takes either level file type through their common base. A file that loads but turns out empty
// counts as a failure, so callers need one test before they look up records.
bool LoadLevel(CW8GameStore& store, CW8LevelBase& file, int level) {
    file.SetAsk(vl::BoxAsk());
    return file.Load(store, level, kW8ReadLooseFirst) && !file.IsEmpty();
}

} // namespace

// Mode 1 selects the manager's dialog id here and its caption below; any other value gives the
// viewer. The mode also decides later which groups are offered.
CDlgW83DModelViewer::CDlgW83DModelViewer(int mode, wxWindow* parent)
    : CDlgTextToolFrame(mode == 1 ? kIddManager : kIddViewer, L"GameW83DModelViewer", parent), m_mode(mode) {
    m_store = GetW8GameStore();
    SetTitle(LoadResString(mode == 1 ? kIdsCaptionManager : kIdsCaptionViewer));
}

// Members are destroyed before the base class deletes child windows, so without this explicit
// delete the canvas would outlive m_render. When no render window was created, whatever holds the
// preview id is left to the normal child cleanup.
CDlgW83DModelViewer::~CDlgW83DModelViewer() {
    // The canvas lets go of the render window before the window goes.
    if (wxWindow* canvas = FindWindow(kIdcPreview); canvas && m_render)
        delete canvas;
}

void CDlgW83DModelViewer::CreateControls() {
    const bool manager = m_mode == 1;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, LoadResString(manager ? kIdsGroupsManager : kIdsGroupsViewer)),
             0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_groups = new wxChoice(this, kIdcGroups, wxDefaultPosition,
                            wxSize(ConvertDialogToPixels(wxSize(159, 0)).x, -1));
    row->Add(m_groups, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(new wxButton(this, kIdcViewModify, LoadResString(manager ? kIdsModify : kIdsView)), 0, wxLEFT,
             8);
    // The delete button exists in the manager alone, which is why EnableButtons looks for it
    // before touching it.
    if (manager)
        row->Add(new wxButton(this, kIdcDelete, LoadResString(kIdsDelete)), 0, wxLEFT, 4);
    top->Add(row, 0, wxALL, 7);
    top->Add(new wxStaticText(this, wxID_ANY, LoadResString(manager ? kIdsModels : kIdsEntities)), 0,
             wxLEFT | wxRIGHT, 7);

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    m_list = new CExtListCtrl(this, kIdcList);
    // As tall as the screen allows: the list takes what the window has beyond its other rows.
    m_list->SetMinSize(ConvertDialogToPixels(wxSize(337, 240)));
    // List and body both have proportion 1, so extra width and height go to the list while the
    // side column keeps its width.
    body->Add(m_list, 1, wxEXPAND);
    auto* side = new wxBoxSizer(wxVERTICAL);
    // The stretch spacer takes the spare height, which pushes status, gauge and preview to the
    // bottom of the column.
    side->AddStretchSpacer(1);
    m_status = new wxStaticText(this, kIdcStatus, wxEmptyString);
    side->Add(m_status, 0, wxEXPAND);
    m_progress = new wxGauge(this, kIdcProgress, 1, wxDefaultPosition, wxSize(-1, 12));
    side->Add(m_progress, 0, wxEXPAND | wxBOTTOM, 4);
    m_placeholder =
        new wxPanel(this, kIdcPreview, wxDefaultPosition, ConvertDialogToPixels(wxSize(217, 171)));
    side->Add(m_placeholder, 0);
    body->Add(side, 0, wxEXPAND | wxLEFT, 4);
    top->Add(body, 1, wxEXPAND | wxLEFT | wxRIGHT, 7);
    top->AddSpacer(CDragger::kSize);
    SetSizerAndFit(top);
}

// The order matters: the render window and the list handlers are set up before the first group is
// filled, because that fill already selects a row and posts a preview request.
bool CDlgW83DModelViewer::OnInitDialog() {
    CDlgTextToolFrame::OnInitDialog();
    m_render.reset(CreateRenderWindow(this, m_placeholder));
    m_placeholder = nullptr;
    // The dialog also works without a render window; ShowPreview then returns early and the list
    // and commands stay usable.
    if (m_render) {
        m_render->SetGameStore(m_store);
        m_render->ModifyFlags(kRenderFlags, 0);
        m_render->SetCallback([this](int code, const void*, int) {
            // On a rebuild notice the scene has to be drawn again although the selection is
            // unchanged. Clearing m_previewedRow gets past the check in ShowPreview that skips a
            // row already shown.
            if (code == kNoticeRebuild) {
                m_previewedRow = -1;
                ShowPreview();
            }
        });
        m_render->Render();
    }
    if (BuildW8ImageList(m_images))
        m_list->SetImageList(m_images.Get());
    // The preview is posted rather than drawn here, so loading a model doesn't run inside the
    // list's own event. Events that leave nothing selected post no request.
    m_list->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent& event) {
        event.Skip();
        if (m_list->GetFirstSelectedItem() >= 0)
            PostAppMessage(this, kWmAppShowPreview);
    });
    m_list->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) { OnViewModify(); });
    m_list->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent&) { ShowContextMenu(); });
    // The group id travels as the entry's client data, a number cast to a pointer and not an
    // address. Entries are added in GroupsOfMode order, which SelectGroup relies on to turn a
    // position in that vector into a choice index.
    for (int group : EntityCatalogue::GroupsOfMode(m_mode))
        m_groups->Append(EntityCatalogue::GroupName(group), reinterpret_cast<void*>(std::intptr_t(group)));
    // Setting the selection of a wxChoice sends no event, so OnSelectGroup has to be called by
    // hand to load the first group.
    m_groups->SetSelection(m_mode == 1 ? 0 : kViewerFirstChoice);
    OnSelectGroup();
    return true;
}

// The button and the menu command share one path. Other notifications from the group box are
// reported as handled but change nothing, so the list is refilled once the user has settled on an
// entry.
bool CDlgW83DModelViewer::OnCommand(int id, int code) {
    switch (id) {
    case kIdcGroups:
        if (code == vl::kCbnSelEndOk)
            OnSelectGroup();
        return true;
    case kIdcViewModify:
    case kCmdViewModify:
        OnViewModify();
        return true;
    case kIdcDelete:
        OnDelete();
        return true;
    default:
        return CDlgTextToolFrame::OnCommand(id, code);
    }
}

std::intptr_t CDlgW83DModelViewer::OnAppMessage(unsigned message, std::uintptr_t wParam,
                                                std::intptr_t lParam) {
    if (message == kWmAppShowPreview) {
        ShowPreview();
        return 1;
    }
    return CDlgTextToolFrame::OnAppMessage(message, wParam, lParam);
}

// Lets other code choose a group by id. An id that this mode doesn't offer is ignored. The choice
// box must already be filled, since OnSelectGroup reads the id back from the entry's client data.
void CDlgW83DModelViewer::SelectGroup(int group) {
    const std::vector<int> groups = EntityCatalogue::GroupsOfMode(m_mode);
    const auto found = std::find(groups.begin(), groups.end(), group);
    if (found == groups.end())
        return;
    m_groups->SetSelection(int(found - groups.begin()));
    OnSelectGroup();
}

// Translates a list position to its table row through the item data, because the two drift apart:
// once list row 2 of 5 is deleted, list row 2 carries index 3. Returns null for no selection or an
// index out of range. The pointer goes into m_table.rows, so it must not be used after a refill or
// after UpdateModelRow appends a row.
const EntityRow* CDlgW83DModelViewer::RowOf(int listRow) const {
    if (listRow < 0 || listRow >= m_list->GetItemCount())
        return nullptr;
    const std::int32_t index = m_list->GetItemData(listRow);
    return index >= 0 && std::size_t(index) < m_table.rows.size() ? &m_table.rows[std::size_t(index)]
                                                                  : nullptr;
}

void CDlgW83DModelViewer::OnSelectGroup() {
    const int choice = m_groups->GetSelection();
    if (choice == wxNOT_FOUND)
        return;
    const int group = int(reinterpret_cast<std::intptr_t>(m_groups->GetClientData(unsigned(choice))));
    // Picking the current group again keeps the list and its selection and avoids a slow reload.
    if (group == m_group)
        return;
    m_group = group;
    FillGroup();
    EnableButtons();
}

void CDlgW83DModelViewer::EnableButtons() {
    // Zero means the group doesn't list models. Such groups can be viewed, apart from the monster
    // generator headers, but offer no deletion.
    const int kind = EntityCatalogue::ModelKindOfGroup(m_group);
    bool canOpen = m_group != kGroupMongenHeaders;
    // A model kind without an editor in this program offers nothing to open.
    if (kind && kind != kW8KindItemModel)
        canOpen = ConnectedServices().modelEditors.count(kind) > 0;
    EnableDlgItem(this, kIdcViewModify, canOpen);
    if (FindWindow(kIdcDelete))
        EnableDlgItem(this, kIdcDelete, kind != 0);
}

// Rebuilds columns, rows and m_table together for m_group. There is no early return between Freeze
// and Thaw; one added there would leave the list frozen.
void CDlgW83DModelViewer::FillGroup() {
    wxBusyCursor busy;
    m_list->Freeze();
    m_progress->SetValue(0);
    m_status->SetLabel(LoadResString(kIdsLoading));
    // Row indexes start again with the new table, so the remembered preview must be forgotten or a
    // new row could pass for the one already shown.
    m_previewedGroup = kGroupNone;
    m_previewedRow = -1;
    m_list->DeleteAllItems();
    // Columns go from the last to the first, so the remaining indexes stay valid.
    while (m_list->GetListColumnCount() > 0)
        m_list->DeleteColumn(m_list->GetListColumnCount() - 1);
    m_table = {};
    // Without a store the table stays empty, and the list ends up with neither columns nor rows.
    if (m_store) {
        EntityCatalogueSources sources;
        sources.progress = [this](int position, int range) {
            // Keeps the gauge within bounds: a range of 0 becomes 1, and position 12 in a range of
            // 10 is shown as 10.
            m_progress->SetRange(std::max(range, 1));
            m_progress->SetValue(std::min(position, std::max(range, 1)));
        };
        m_table = EntityCatalogue(*m_store, sources).Fill(m_group);
    }
    for (const std::wstring& title : m_table.columns)
        m_list->InsertColumn(m_list->GetListColumnCount(), title);
    std::vector<std::vector<std::wstring>> cells;
    std::vector<std::int32_t> data;
    for (std::size_t r = 0; r < m_table.rows.size(); ++r) {
        std::vector<std::wstring> line = {m_table.rows[r].text};
        line.insert(line.end(), m_table.rows[r].cells.begin(), m_table.rows[r].cells.end());
        // Gives each line one string per column. With three columns, a row of text plus one cell
        // has two strings and gets an empty third; surplus cells are cut off.
        line.resize(m_table.columns.size());
        cells.push_back(std::move(line));
        // The table index becomes the item data that RowOf reads back.
        data.push_back(std::int32_t(r));
    }
    m_list->SetRows(cells, data);
    for (std::size_t r = 0; r < m_table.rows.size(); ++r)
        m_list->SetItemImage(int(r), m_table.rows[r].image);
    m_list->AutoSizeColumns();
    if (m_list->GetItemCount() > 0) {
        m_list->SelectItem(0);
        // Requests the first preview directly. If selecting the row posts a request as well, the
        // later one finds the same row already shown and returns.
        PostAppMessage(this, kWmAppShowPreview);
    }
    m_progress->SetValue(0);
    m_status->SetLabel(wxEmptyString);
    m_list->Thaw();
}

// The state of the view button also governs the menu, so both follow the decision made in
// EnableButtons.
void CDlgW83DModelViewer::ShowContextMenu() {
    const int selected = m_list->GetFirstSelectedItem();
    if (selected < 0 || !FindWindow(kIdcViewModify)->IsEnabled())
        return;
    wxMenu menu;
    menu.Append(vl::MenuIdFromCommand(kCmdViewModify),
                LoadResString(m_mode == 1 ? kIdsMenuModify : kIdsMenuView));
    if (ShowEntityContextMenu(selected, menu, this) == kCmdViewModify)
        OnViewModify();
}

// Reads the names from the list and not from m_table, because deleting a model removes its list
// row but leaves its table row behind.
std::vector<std::wstring> CDlgW83DModelViewer::ListedNames() const {
    std::vector<std::wstring> names;
    for (int r = 0; r < m_list->GetItemCount(); ++r)
        names.push_back(m_list->GetItemText(r, 0));
    return names;
}

// ---- preview ----

void CDlgW83DModelViewer::ShowPreview() {
    // The selection is read now and not when the request was posted, so after a quick move across
    // several rows the late requests find the current row already drawn.
    const int listRow = m_list->GetFirstSelectedItem();
    const EntityRow* row = RowOf(listRow);
    if (!row || !m_render)
        return;
    const int index = int(row - m_table.rows.data());
    if (m_previewedGroup == m_group && m_previewedRow == index)
        return;
    // Recorded before anything is loaded, so an entity that fails to load isn't tried again on
    // each request. It gets another try after the selection has moved elsewhere or the row was
    // reset to -1.
    m_previewedGroup = m_group;
    m_previewedRow = index;
    m_render->ResetScene();
    switch (m_group) {
    case kGroupItemModels:
        m_render->ShowItemModelNamed(row->key.model);
        break;
    case kGroupMonsterModels:
    case kGroupMissileModels:
    case kGroupSpellModels:
        m_render->ShowMonsterModel(row->key.model, row->key.modelKind, W8AnimationDescriptor());
        break;
    case kGroupDynamicObjects:
    case kGroupHalos:
        PreviewObject(*row);
        break;
    case kGroupParticles: {
        // The level file must stay alive until PreviewParticle has copied the record, as the
        // record is reached through a pointer obtained from it.
        CW8LevelPVL pvl;
        if (m_store && LoadLevel(*m_store, pvl, row->key.level))
            if (const CW8LevelPVL::ParticleRecord* record = pvl.GetParticleSystem(row->key.entity))
                PreviewParticle(record->data(), record->size(), kParticleLayer,
                                BuildLevelBitmapsPath(row->key.level));
        break;
    }
    case kGroupModelParticles: {
        W8MonModel model;
        // The particle index is checked against the freshly loaded model, which may hold fewer
        // systems than when the list was filled.
        if (m_store && EntityCatalogue(*m_store).LoadMonModel(row->key.modelKind, row->key.model, model) &&
            row->key.entity < model.ParticleCount())
            PreviewParticle(model.Bytes().data() + model.ParticleOffset(row->key.entity),
                            model.ParticleSize(row->key.entity), row->key.modelKind,
                            GetModelTextureFolder(row->key.modelKind));
        break;
    }
    default:
        break;
    }
    m_render->Render();
}

void CDlgW83DModelViewer::PreviewObject(const EntityRow& row) {
    // The number selects the object type in the level file, 16 for halos and 17 for dynamic
    // objects, and serves again as the render layer below.
    const int kind = m_group == kGroupHalos ? 16 : 17;
    CW8LevelPVL pvl;
    if (!m_store || !LoadLevel(*m_store, pvl, row.key.level))
        return;
    std::size_t size = 0;
    const std::uint8_t* data = pvl.GetObject(kind, row.key.entity, &size);
    W8LocationObject object;
    W8Model model;
    W83DMesh mesh;
    // Each step feeds the next: bytes to object, object to model with its transforms applied,
    // model to mesh. If one fails, nothing is added to the scene that ShowPreview has just reset.
    if (!data || !object.ParseCopy(data, size, false) ||
        !object.Model().PartsToGeometry(model, kApplyScale | kApplyRotation | kApplyShift) ||
        !MeshFromModel(mesh, model, 0))
        return;
    const std::wstring folder = BuildLevelBitmapsPath(row.key.level);
    m_render->SetModelSource(nullptr, nullptr, &folder);
    m_render->ClearLayer(1, kind);
    m_render->SetItemMesh(mesh, model.materials, kind, 0);
    // Moves the mesh centre to the origin before the view is focused on it. A centre of (10, 0,
    // -4) gives a move of (-10, 0, 4).
    m_render->MoveItemTo(0, kind, -mesh.centre.x, -mesh.centre.y, -mesh.centre.z);
    m_render->FocusOnItem(0, kind, true);
}

void CDlgW83DModelViewer::PreviewParticle(const std::uint8_t* record, std::size_t size, int layer,
                                          const std::wstring& folder) {
    // The record is copied into a zeroed buffer of the full layout size, because model particles
    // may have another length: a shorter record is padded with zeros and a longer one is cut. The
    // caller must supply size readable bytes.
    std::array<std::uint8_t, W8ParticleSystemLayout::kSize> full{};
    std::copy_n(record, std::min(size, full.size()), full.begin());
    W83DMesh mesh;
    std::vector<W8Material> materials;
    if (!BuildParticleSystem3D(W8LocationParticleSystem(full.data()), mesh, materials))
        return;
    m_render->SetModelSource(nullptr, nullptr, &folder);
    m_render->ClearLayer(1, layer);
    m_render->SetItemMesh(mesh, materials, layer, 0);
    m_render->MoveItemTo(0, layer, -mesh.centre.x, -mesh.centre.y, -mesh.centre.z);
    m_render->FocusOnItem(0, layer, true);
}

// ---- commands ----

void CDlgW83DModelViewer::OnViewModify() {
    const int listRow = m_list->GetFirstSelectedItem();
    const EntityRow* row = RowOf(listRow);
    if (!row || !m_store || !FindWindow(kIdcViewModify)->IsEnabled())
        return;
    // Works on a copy because UpdateModelRow may append to m_table.rows, which can move the
    // vector's storage and leave pointers and references into it dangling.
    const EntityRow copy = *row;
    const int kind = EntityCatalogue::ModelKindOfGroup(m_group);
    if (kind) {
        std::wstring name = copy.key.model;
        bool saved = false;
        if (kind == kW8KindItemModel) {
            saved = OpenItemModelEditor(this, name);
        } else {
            // Item models have their editor built in above; other kinds are looked up among the
            // connected ones. A missing editor counts as not saved, so the list stays as it is.
            const auto& editors = ConnectedServices().modelEditors;
            const auto editor = editors.find(kind);
            saved = editor != editors.end() && editor->second(name, this);
        }
        if (saved)
            UpdateModelRow(listRow, copy.key.model, name);
        return;
    }
    switch (m_group) {
    case kGroupMaterials:
    case kGroupHaloMaterials:
    case kGroupObjectMaterials:
    case kGroupModelMaterials:
        ViewMaterial(copy);
        break;
    case kGroupModelParticles:
        ViewModelParticle(copy);
        break;
    default:
        ViewLocationEntity(copy);
        break;
    }
}

// Picks the source by group: triggers have their own method, objects, halos, particles and lights
// come from the PVL file, and the remaining groups from the STS file. If the file or the record
// can't be found, no dialog opens.
void CDlgW83DModelViewer::ViewLocationEntity(const EntityRow& row) {
    const int level = row.key.level;
    const std::int32_t n = row.key.entity;
    if (m_group == kGroupTriggers) {
        ViewTrigger(row);
        return;
    }
    if (m_group == kGroupDynamicObjects || m_group == kGroupHalos || m_group == kGroupParticles ||
        m_group == kGroupLights) {
        CW8LevelPVL pvl;
        if (!LoadLevel(*m_store, pvl, level))
            return;
        if (m_group == kGroupParticles) {
            const CW8LevelPVL::ParticleRecord* record = pvl.GetParticleSystem(n);
            if (!record)
                return;
            CDlgW8ModifyLocationParticle dialog(this, m_store);
            dialog.SetParticleSystem(n, *record, kEntityLocation, &pvl);
            dialog.SetTextureFolder(BuildLevelBitmapsPath(level));
            dialog.SetViewOnly(true);
            dialog.DoModal();
        } else if (m_group == kGroupLights) {
            const W8LocationLight* light = pvl.GetLight(n);
            if (!light)
                return;
            // The lookup yields a const record inside the level file, so the dialog is given a
            // separate copy to work on.
            W8LocationLight copy = *light;
            CDlgW8ModifyLocationLight dialog(this, copy, n, pvl, true);
            dialog.DoModal();
        } else {
            const int kind = m_group == kGroupHalos ? 16 : 17;
            std::size_t size = 0;
            const std::uint8_t* data = pvl.GetObject(kind, n, &size);
            W8LocationObject object;
            if (!data || !object.ParseCopy(data, size, false))
                return;
            CDlgW8ModifyLocationObject dialog(this);
            dialog.SetObject(object, level);
            if (kind == 17)
                dialog.SetPvl(&pvl, n);
            dialog.SetReadOnly(true);
            dialog.DoModal();
        }
        return;
    }
    CW8LevelSTS sts;
    if (!LoadLevel(*m_store, sts, level))
        return;
    const std::vector<std::uint8_t>& image = sts.Image();
    // Cuts one record out of the file image. Offset 0 stands for no record, and one that would run
    // past the end gives an empty vector: offset 100 with size 50 in an image of 120 bytes ends at
    // 150 and is refused.
    auto recordAt = [&](std::size_t at, std::size_t size) {
        return at && at + size <= image.size()
                   ? std::vector<std::uint8_t>(image.begin() + std::ptrdiff_t(at),
                                               image.begin() + std::ptrdiff_t(at + size))
                   : std::vector<std::uint8_t>();
    };
    switch (m_group) {
    case kGroupItems:
        // Here the key is the item's stored id, not its position, so the records are searched for
        // it. Cubes and monster generators below use the key directly as an index.
        for (int i = 0; i < sts.ItemCount(); ++i)
            if (sts.GetField(sts.ItemOffset(i), W8StsItemLayout::kId) == n) {
                std::vector<std::uint8_t> record = recordAt(sts.ItemOffset(i), W8StsItemLayout::kSize);
                CDlgW8ModifyLocationItem dialog(this, record, true);
                dialog.DoModal();
                return;
            }
        break;
    case kGroupCubes:
        if (n < sts.CubeCount()) {
            std::vector<std::uint8_t> record = recordAt(sts.CubeOffset(n), W8StsCubeLayout::kSize);
            CDlgW8ModifyLocationCube dialog(this, record, n, sts, true);
            dialog.DoModal();
        }
        break;
    case kGroupMonsterGroups:
        if (const std::size_t at = sts.FindMonsterGroup(n)) {
            CDlgW8ModifyLocationMonGroupEntry dialog(this, recordAt(at, W8StsGroupLayout::kSize), &sts,
                                                     level);
            dialog.SetViewOnly(true);
            dialog.DoModal();
        }
        break;
    case kGroupMonsters:
        for (int i = 0; i < sts.MonsterCount(); ++i) {
            // Monster records vary in length, so the length is fetched together with the offset
            // and handed to recordAt instead of a fixed layout size.
            std::size_t length = 0;
            const std::size_t at = sts.MonsterOffset(i, &length);
            if (at && sts.GetField(at, W8StsMonsterLayout::kId) == n) {
                CDlgW8ModifyLocationMonFromGroupEntry dialog(this);
                if (!dialog.SetEntry(recordAt(at, length)))
                    return;
                dialog.SetViewOnly(true);
                dialog.DoModal();
                return;
            }
        }
        break;
    case kGroupMongens:
        if (n < sts.MongenCount()) {
            CDlgW8ModifyLocationMonGenEntry dialog(
                this, recordAt(sts.MongenOffset(n), W8StsMongenLayout::kSize), n, sts);
            dialog.SetViewOnly(true);
            dialog.DoModal();
        }
        break;
    default:
        break;
    }
}

// The level file and the parsed trigger are members, created at the first view and reused by later
// ones. The dialogs work on these objects, so they must not be reloaded while one is open.
void CDlgW83DModelViewer::ViewTrigger(const EntityRow& row) {
    if (!m_triggerPvl)
        m_triggerPvl = std::make_unique<CW8LevelPVL>();
    if (!m_trigger)
        m_trigger = std::make_unique<W8LocationTrigger>();
    std::size_t size = 0;
    const std::uint8_t* block = nullptr;
    // The order of the conditions matters: the file is loaded before the trigger is looked up, and
    // block and size are set before they are parsed.
    if (!LoadLevel(*m_store, *m_triggerPvl, row.key.level) ||
        !(block = m_triggerPvl->GetTrigger(row.key.entity, &size)) || !m_trigger->ParseCopy(block, size))
        return;
    const std::int32_t n = row.key.entity;
    // The list holds common triggers only; a sound trigger at that place means the file changed since.
    if (m_trigger->GetKind() == W8TriggerLayout::kSound) {
        CDlgW8ModifyLocationTriggerSound dialog(this, *m_trigger, n, *m_triggerPvl);
        dialog.SetViewOnly(true);
        dialog.DoModal();
        return;
    }
    CDlgContainer container(this);
    container.m_bViewOnly = true;
    container.SetTitle(LoadResString(kIdsViewTrigger));
    // The factory captures locals by reference, which holds because DoModal runs the container to
    // its end before this method returns.
    container.SetPageFactory([&](CDlgContainer& host) -> wxWindow* {
        auto* page = new CDlgW8ModifyLocationTriggerCommon(&host, *m_trigger, n, *m_triggerPvl, row.key.level,
                                                           m_store);
        page->SetViewOnly();
        return page;
    });
    container.DoModal();
}

// Fetches the material from one of three places: the level's own list, the model of a halo or
// dynamic object, or a monster-type model. The texture folder and archive are chosen to match, so
// the dialog looks where that source keeps its textures.
void CDlgW83DModelViewer::ViewMaterial(const EntityRow& row) {
    W8Material material;
    std::wstring folder, archive;
    CW8LevelPVL pvl;
    const bool fromLevel = m_group != kGroupModelMaterials;
    if (fromLevel) {
        if (!LoadLevel(*m_store, pvl, row.key.level))
            return;
        folder = BuildLevelBitmapsPath(row.key.level);
        archive = CW8GameStore::kLevelsArchive;
        if (m_group == kGroupMaterials) {
            const W8Material* found = pvl.GetMaterial(row.key.material);
            if (!found)
                return;
            material = *found;
        } else {
            std::size_t size = 0;
            const std::uint8_t* data =
                pvl.GetObject(m_group == kGroupHaloMaterials ? 16 : 17, row.key.entity, &size);
            W8LocationObject object;
            if (!data || !object.ParseCopy(data, size, false))
                return;
            // The key counts materials after the unused ones are dropped, so this must come before
            // the numbering or the index could pick a different material.
            object.RemoveUnusedMaterials();
            const std::vector<W8Material> materials = NumberedModelMaterials(object.Model());
            if (row.key.material < 0 || std::size_t(row.key.material) >= materials.size())
                return;
            material = materials[std::size_t(row.key.material)];
        }
    } else {
        W8MonModel model;
        if (!EntityCatalogue(*m_store).LoadMonModel(row.key.modelKind, row.key.model, model))
            return;
        const std::vector<W8Material> materials = NumberedModelMaterials(model.Pao());
        if (row.key.material < 0 || std::size_t(row.key.material) >= materials.size())
            return;
        material = materials[std::size_t(row.key.material)];
        folder = GetModelTextureFolder(row.key.modelKind);
        archive = GetW8ResourceArchive(row.key.modelKind);
    }
    CDlgW8ModifyMaterial dialog(this, m_store);
    dialog.SetMaterial(material, folder, archive);
    // Halo and object materials belong to the object's model and have no number in the level's
    // list, hence -1. The dialog receives a pointer to pvl, which is declared earlier and so
    // outlives it.
    if (fromLevel)
        dialog.SetLevel(m_group == kGroupMaterials ? row.key.material : -1, &pvl);
    dialog.Form().SetViewOnly(true);
    dialog.DoModal();
}

void CDlgW83DModelViewer::ViewModelParticle(const EntityRow& row) {
    W8MonModel model;
    if (!EntityCatalogue(*m_store).LoadMonModel(row.key.modelKind, row.key.model, model) ||
        row.key.entity >= model.ParticleCount())
        return;
    // The dialog needs a record of fixed size, so a shorter one keeps zeros at its end and a
    // longer one is cut.
    ParticleSystemForm::Record record{};
    const std::size_t size = std::min(model.ParticleSize(row.key.entity), record.size());
    std::copy_n(model.Bytes().data() + model.ParticleOffset(row.key.entity), size, record.begin());
    CDlgW8ModifyLocationParticle dialog(this, m_store);
    dialog.SetParticleSystem(row.key.entity, record, row.key.modelKind, nullptr);
    dialog.SetTextureFolder(GetModelTextureFolder(row.key.modelKind));
    dialog.SetViewOnly(true);
    dialog.DoModal();
}

// Brings the list in line with a saved model. Names are compared in lower case: saving \"sword\"
// as \"SWORD\" stays on the same row, while \"SWORD2\" goes to the row \"sword2\", which is
// appended if the list has none.
void CDlgW83DModelViewer::UpdateModelRow(int listRow, const std::wstring& oldName,
                                         const std::wstring& newName) {
    std::wstring name = newName;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](wchar_t c) { return wchar_t(std::towlower(wint_t(c))); });
    int target = listRow;
    if (name != oldName) {
        target = m_list->FindItemByText(name);
        if (target < 0) {
            EntityRow row;
            row.text = name;
            row.image = 31;
            row.key.modelKind = EntityCatalogue::ModelKindOfGroup(m_group);
            row.key.model = name;
            // Cells leave out the first column, which holds the text. With three columns there are
            // two cells, and cells[1] is list column 2.
            row.cells.resize(m_table.columns.size() - 1);
            m_table.rows.push_back(row);
            target = m_list->InsertItem(m_list->GetItemCount(), name, row.image);
            // The item data is the index of the row just appended, so with seven table rows it is
            // 6.
            m_list->SetItemData(target, std::int32_t(m_table.rows.size() - 1));
        }
    }
    // The saved model may look different although its row is the same, so the preview is forced to
    // redraw.
    m_previewedRow = -1;
    // ShowPreview draws the first selected row, so an old selection left in place could be drawn
    // instead of the target.
    for (int r = 0; r < m_list->GetItemCount(); ++r)
        m_list->DeselectItem(r);
    m_list->SetItemText(target, 2, LoadResString(kIdsYes));
    // Keeps the table in step with the list text, with a check that the row really has that cell.
    if (const EntityRow* row = RowOf(target); row && row->cells.size() > 1)
        m_table.rows[std::size_t(m_list->GetItemData(target))].cells[1] = LoadResString(kIdsYes);
    m_list->SelectItem(target);
    ShowPreview();
}

// Deletes the selected model after a confirmation; any answer but yes leaves everything as it was.
// Groups that don't list models are turned away, as their kind is 0.
void CDlgW83DModelViewer::OnDelete() {
    const int listRow = m_list->GetFirstSelectedItem();
    const EntityRow* row = RowOf(listRow);
    const int kind = EntityCatalogue::ModelKindOfGroup(m_group);
    if (!row || !kind || !m_store)
        return;
    if (vl::ShowMessageBox(
            vl::FormatW(LoadResString(kIdsConfirmDelete), LoadResString(kIdsModelWord).c_str()),
            vl::kMbYesNoCancel | vl::kMbIconQuestion) != vl::kIdYes)
        return;
    ModelDeletePlan plan(*m_store, kind, row->key.model);
    ModelDeleteResult result;
    {
        // The inner block ends the busy cursor before the report is shown.
        wxBusyCursor busy;
        plan.Prepare(ListedNames());
        result = plan.Execute();
    }
    if (result.modelDeleted) {
        // With column 1 empty the row disappears. Otherwise it stays, loses the mark in column 2
        // that UpdateModelRow sets on saving, and is previewed afresh. Removing only the list row
        // is enough: the table row stays behind unused, which keeps the indexes held by the other
        // rows correct.
        if (m_list->GetItemText(listRow, 1).empty()) {
            m_list->DeleteItem(listRow);
        } else {
            m_previewedRow = -1;
            for (int r = 0; r < m_list->GetItemCount(); ++r)
                m_list->DeselectItem(r);
            m_list->SetItemText(listRow, 2, L"");
            m_table.rows[std::size_t(m_list->GetItemData(listRow))].cells[1].clear();
            m_list->SelectItem(listRow);
            ShowPreview();
        }
    }
    // The report is shown whether or not the model was deleted, so a failed attempt is announced
    // too.
    vl::ShowMessageBox(result.report, vl::kMbIconInformation);
}

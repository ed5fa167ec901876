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
constexpr int kParticleLayer = 20;
// The Entity Viewer opens on its fifth group.
constexpr int kViewerFirstChoice = 4;

bool LoadLevel(CW8GameStore& store, CW8LevelBase& file, int level) {
    file.SetAsk(vl::BoxAsk());
    return file.Load(store, level, kW8ReadLooseFirst) && !file.IsEmpty();
}

} // namespace

CDlgW83DModelViewer::CDlgW83DModelViewer(int mode, wxWindow* parent)
    : CDlgTextToolFrame(mode == 1 ? kIddManager : kIddViewer, L"GameW83DModelViewer", parent), mMode(mode) {
    mStore = GetW8GameStore();
    SetTitle(LoadResString(mode == 1 ? kIdsCaptionManager : kIdsCaptionViewer));
}

CDlgW83DModelViewer::~CDlgW83DModelViewer() {
    // The canvas lets go of the render window before the window goes.
    if (wxWindow* canvas = FindWindow(kIdcPreview); canvas && mRender)
        delete canvas;
}

void CDlgW83DModelViewer::CreateControls() {
    const bool manager = mMode == 1;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, LoadResString(manager ? kIdsGroupsManager : kIdsGroupsViewer)),
             0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    mGroups = new wxChoice(this, kIdcGroups, wxDefaultPosition,
                           wxSize(ConvertDialogToPixels(wxSize(159, 0)).x, -1));
    row->Add(mGroups, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(new wxButton(this, kIdcViewModify, LoadResString(manager ? kIdsModify : kIdsView)), 0, wxLEFT,
             8);
    if (manager)
        row->Add(new wxButton(this, kIdcDelete, LoadResString(kIdsDelete)), 0, wxLEFT, 4);
    top->Add(row, 0, wxALL, 7);
    top->Add(new wxStaticText(this, wxID_ANY, LoadResString(manager ? kIdsModels : kIdsEntities)), 0,
             wxLEFT | wxRIGHT, 7);

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    mList = new CExtListCtrl(this, kIdcList);
    // As tall as the screen allows: the list takes what the window has beyond its other rows.
    mList->SetMinSize(ConvertDialogToPixels(wxSize(337, 240)));
    body->Add(mList, 1, wxEXPAND);
    auto* side = new wxBoxSizer(wxVERTICAL);
    side->AddStretchSpacer(1);
    mStatus = new wxStaticText(this, kIdcStatus, wxEmptyString);
    side->Add(mStatus, 0, wxEXPAND);
    mProgress = new wxGauge(this, kIdcProgress, 1, wxDefaultPosition, wxSize(-1, 12));
    side->Add(mProgress, 0, wxEXPAND | wxBOTTOM, 4);
    mPlaceholder = new wxPanel(this, kIdcPreview, wxDefaultPosition, ConvertDialogToPixels(wxSize(217, 171)));
    side->Add(mPlaceholder, 0);
    body->Add(side, 0, wxEXPAND | wxLEFT, 4);
    top->Add(body, 1, wxEXPAND | wxLEFT | wxRIGHT, 7);
    top->AddSpacer(CDragger::kSize);
    SetSizerAndFit(top);
}

bool CDlgW83DModelViewer::OnInitDialog() {
    CDlgTextToolFrame::OnInitDialog();
    mRender.reset(CreateRenderWindow(this, mPlaceholder));
    mPlaceholder = nullptr;
    if (mRender) {
        mRender->SetGameStore(mStore);
        mRender->ModifyFlags(kRenderFlags, 0);
        mRender->SetCallback([this](int code, const void*, int) {
            if (code == kNoticeRebuild) {
                mPreviewedRow = -1;
                ShowPreview();
            }
        });
        mRender->Render();
    }
    if (BuildW8ImageList(mImages))
        mList->SetImageList(mImages.Get());
    mList->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent& event) {
        event.Skip();
        if (mList->GetFirstSelectedItem() >= 0)
            PostAppMessage(this, kWmAppShowPreview);
    });
    mList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) { OnViewModify(); });
    mList->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent&) { ShowContextMenu(); });
    for (int group : EntityCatalogue::GroupsOfMode(mMode))
        mGroups->Append(EntityCatalogue::GroupName(group), reinterpret_cast<void*>(std::intptr_t(group)));
    mGroups->SetSelection(mMode == 1 ? 0 : kViewerFirstChoice);
    OnSelectGroup();
    return true;
}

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

void CDlgW83DModelViewer::SelectGroup(int group) {
    const std::vector<int> groups = EntityCatalogue::GroupsOfMode(mMode);
    const auto found = std::find(groups.begin(), groups.end(), group);
    if (found == groups.end())
        return;
    mGroups->SetSelection(int(found - groups.begin()));
    OnSelectGroup();
}

const EntityRow* CDlgW83DModelViewer::RowOf(int listRow) const {
    if (listRow < 0 || listRow >= mList->GetItemCount())
        return nullptr;
    const std::int32_t index = mList->GetItemData(listRow);
    return index >= 0 && std::size_t(index) < mTable.rows.size() ? &mTable.rows[std::size_t(index)] : nullptr;
}

void CDlgW83DModelViewer::OnSelectGroup() {
    const int choice = mGroups->GetSelection();
    if (choice == wxNOT_FOUND)
        return;
    const int group = int(reinterpret_cast<std::intptr_t>(mGroups->GetClientData(unsigned(choice))));
    if (group == mGroup)
        return;
    mGroup = group;
    FillGroup();
    EnableButtons();
}

void CDlgW83DModelViewer::EnableButtons() {
    const int kind = EntityCatalogue::ModelKindOfGroup(mGroup);
    bool canOpen = mGroup != kGroupMongenHeaders;
    // A model kind without an editor in this program offers nothing to open.
    if (kind && kind != kW8KindItemModel)
        canOpen = ConnectedServices().modelEditors.count(kind) > 0;
    EnableDlgItem(this, kIdcViewModify, canOpen);
    if (FindWindow(kIdcDelete))
        EnableDlgItem(this, kIdcDelete, kind != 0);
}

void CDlgW83DModelViewer::FillGroup() {
    wxBusyCursor busy;
    mList->Freeze();
    mProgress->SetValue(0);
    mStatus->SetLabel(LoadResString(kIdsLoading));
    mPreviewedGroup = kGroupNone;
    mPreviewedRow = -1;
    mList->DeleteAllItems();
    while (mList->GetListColumnCount() > 0)
        mList->DeleteColumn(mList->GetListColumnCount() - 1);
    mTable = {};
    if (mStore) {
        EntityCatalogueSources sources;
        sources.progress = [this](int position, int range) {
            mProgress->SetRange(std::max(range, 1));
            mProgress->SetValue(std::min(position, std::max(range, 1)));
        };
        mTable = EntityCatalogue(*mStore, sources).Fill(mGroup);
    }
    for (const std::wstring& title : mTable.columns)
        mList->InsertColumn(mList->GetListColumnCount(), title);
    std::vector<std::vector<std::wstring>> cells;
    std::vector<std::int32_t> data;
    for (std::size_t r = 0; r < mTable.rows.size(); ++r) {
        std::vector<std::wstring> line = {mTable.rows[r].text};
        line.insert(line.end(), mTable.rows[r].cells.begin(), mTable.rows[r].cells.end());
        line.resize(mTable.columns.size());
        cells.push_back(std::move(line));
        data.push_back(std::int32_t(r));
    }
    mList->SetRows(cells, data);
    for (std::size_t r = 0; r < mTable.rows.size(); ++r)
        mList->SetItemImage(int(r), mTable.rows[r].image);
    mList->AutoSizeColumns();
    if (mList->GetItemCount() > 0) {
        mList->SelectItem(0);
        PostAppMessage(this, kWmAppShowPreview);
    }
    mProgress->SetValue(0);
    mStatus->SetLabel(wxEmptyString);
    mList->Thaw();
}

void CDlgW83DModelViewer::ShowContextMenu() {
    const int selected = mList->GetFirstSelectedItem();
    if (selected < 0 || !FindWindow(kIdcViewModify)->IsEnabled())
        return;
    wxMenu menu;
    menu.Append(vl::MenuIdFromCommand(kCmdViewModify),
                LoadResString(mMode == 1 ? kIdsMenuModify : kIdsMenuView));
    if (ShowEntityContextMenu(selected, menu, this) == kCmdViewModify)
        OnViewModify();
}

std::vector<std::wstring> CDlgW83DModelViewer::ListedNames() const {
    std::vector<std::wstring> names;
    for (int r = 0; r < mList->GetItemCount(); ++r)
        names.push_back(mList->GetItemText(r, 0));
    return names;
}

// ---- preview ----

void CDlgW83DModelViewer::ShowPreview() {
    const int listRow = mList->GetFirstSelectedItem();
    const EntityRow* row = RowOf(listRow);
    if (!row || !mRender)
        return;
    const int index = int(row - mTable.rows.data());
    if (mPreviewedGroup == mGroup && mPreviewedRow == index)
        return;
    mPreviewedGroup = mGroup;
    mPreviewedRow = index;
    mRender->ResetScene();
    switch (mGroup) {
    case kGroupItemModels:
        mRender->ShowItemModelNamed(row->key.model);
        break;
    case kGroupMonsterModels:
    case kGroupMissileModels:
    case kGroupSpellModels:
        mRender->ShowMonsterModel(row->key.model, row->key.modelKind, W8AnimationDescriptor());
        break;
    case kGroupDynamicObjects:
    case kGroupHalos:
        PreviewObject(*row);
        break;
    case kGroupParticles: {
        CW8LevelPVL pvl;
        if (mStore && LoadLevel(*mStore, pvl, row->key.level))
            if (const CW8LevelPVL::ParticleRecord* record = pvl.GetParticleSystem(row->key.entity))
                PreviewParticle(record->data(), record->size(), kParticleLayer,
                                BuildLevelBitmapsPath(row->key.level));
        break;
    }
    case kGroupModelParticles: {
        W8MonModel model;
        if (mStore && EntityCatalogue(*mStore).LoadMonModel(row->key.modelKind, row->key.model, model) &&
            row->key.entity < model.ParticleCount())
            PreviewParticle(model.Bytes().data() + model.ParticleOffset(row->key.entity),
                            model.ParticleSize(row->key.entity), row->key.modelKind,
                            GetModelTextureFolder(row->key.modelKind));
        break;
    }
    default:
        break;
    }
    mRender->Render();
}

void CDlgW83DModelViewer::PreviewObject(const EntityRow& row) {
    const int kind = mGroup == kGroupHalos ? 16 : 17;
    CW8LevelPVL pvl;
    if (!mStore || !LoadLevel(*mStore, pvl, row.key.level))
        return;
    std::size_t size = 0;
    const std::uint8_t* data = pvl.GetObject(kind, row.key.entity, &size);
    W8LocationObject object;
    W8Model model;
    W83DMesh mesh;
    if (!data || !object.ParseCopy(data, size, false) ||
        !object.Model().PartsToGeometry(model, kApplyScale | kApplyRotation | kApplyShift) ||
        !MeshFromModel(mesh, model, 0))
        return;
    const std::wstring folder = BuildLevelBitmapsPath(row.key.level);
    mRender->SetModelSource(nullptr, nullptr, &folder);
    mRender->ClearLayer(1, kind);
    mRender->SetItemMesh(mesh, model.materials, kind, 0);
    mRender->MoveItemTo(0, kind, -mesh.centre.x, -mesh.centre.y, -mesh.centre.z);
    mRender->FocusOnItem(0, kind, true);
}

void CDlgW83DModelViewer::PreviewParticle(const std::uint8_t* record, std::size_t size, int layer,
                                          const std::wstring& folder) {
    std::array<std::uint8_t, W8ParticleSystemLayout::kSize> full{};
    std::copy_n(record, std::min(size, full.size()), full.begin());
    W83DMesh mesh;
    std::vector<W8Material> materials;
    if (!BuildParticleSystem3D(W8LocationParticleSystem(full.data()), mesh, materials))
        return;
    mRender->SetModelSource(nullptr, nullptr, &folder);
    mRender->ClearLayer(1, layer);
    mRender->SetItemMesh(mesh, materials, layer, 0);
    mRender->MoveItemTo(0, layer, -mesh.centre.x, -mesh.centre.y, -mesh.centre.z);
    mRender->FocusOnItem(0, layer, true);
}

// ---- commands ----

void CDlgW83DModelViewer::OnViewModify() {
    const int listRow = mList->GetFirstSelectedItem();
    const EntityRow* row = RowOf(listRow);
    if (!row || !mStore || !FindWindow(kIdcViewModify)->IsEnabled())
        return;
    const EntityRow copy = *row;
    const int kind = EntityCatalogue::ModelKindOfGroup(mGroup);
    if (kind) {
        std::wstring name = copy.key.model;
        bool saved = false;
        if (kind == kW8KindItemModel) {
            saved = OpenItemModelEditor(this, name);
        } else {
            const auto& editors = ConnectedServices().modelEditors;
            const auto editor = editors.find(kind);
            saved = editor != editors.end() && editor->second(name, this);
        }
        if (saved)
            UpdateModelRow(listRow, copy.key.model, name);
        return;
    }
    switch (mGroup) {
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

void CDlgW83DModelViewer::ViewLocationEntity(const EntityRow& row) {
    const int level = row.key.level;
    const std::int32_t n = row.key.entity;
    if (mGroup == kGroupTriggers) {
        ViewTrigger(row);
        return;
    }
    if (mGroup == kGroupDynamicObjects || mGroup == kGroupHalos || mGroup == kGroupParticles ||
        mGroup == kGroupLights) {
        CW8LevelPVL pvl;
        if (!LoadLevel(*mStore, pvl, level))
            return;
        if (mGroup == kGroupParticles) {
            const CW8LevelPVL::ParticleRecord* record = pvl.GetParticleSystem(n);
            if (!record)
                return;
            CDlgW8ModifyLocationParticle dialog(this, mStore);
            dialog.SetParticleSystem(n, *record, kEntityLocation, &pvl);
            dialog.SetTextureFolder(BuildLevelBitmapsPath(level));
            dialog.SetViewOnly(true);
            dialog.DoModal();
        } else if (mGroup == kGroupLights) {
            const W8LocationLight* light = pvl.GetLight(n);
            if (!light)
                return;
            W8LocationLight copy = *light;
            CDlgW8ModifyLocationLight dialog(this, copy, n, pvl, true);
            dialog.DoModal();
        } else {
            const int kind = mGroup == kGroupHalos ? 16 : 17;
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
    if (!LoadLevel(*mStore, sts, level))
        return;
    const std::vector<std::uint8_t>& image = sts.Image();
    auto recordAt = [&](std::size_t at, std::size_t size) {
        return at && at + size <= image.size()
                   ? std::vector<std::uint8_t>(image.begin() + std::ptrdiff_t(at),
                                               image.begin() + std::ptrdiff_t(at + size))
                   : std::vector<std::uint8_t>();
    };
    switch (mGroup) {
    case kGroupItems:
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

void CDlgW83DModelViewer::ViewTrigger(const EntityRow& row) {
    if (!mTriggerPvl)
        mTriggerPvl = std::make_unique<CW8LevelPVL>();
    if (!mTrigger)
        mTrigger = std::make_unique<W8LocationTrigger>();
    std::size_t size = 0;
    const std::uint8_t* block = nullptr;
    if (!LoadLevel(*mStore, *mTriggerPvl, row.key.level) ||
        !(block = mTriggerPvl->GetTrigger(row.key.entity, &size)) || !mTrigger->ParseCopy(block, size))
        return;
    const std::int32_t n = row.key.entity;
    // The list holds common triggers only; a sound trigger at that place means the file changed since.
    if (mTrigger->GetKind() == W8TriggerLayout::kSound) {
        CDlgW8ModifyLocationTriggerSound dialog(this, *mTrigger, n, *mTriggerPvl);
        dialog.SetViewOnly(true);
        dialog.DoModal();
        return;
    }
    CDlgContainer container(this);
    container.m_bViewOnly = true;
    container.SetTitle(LoadResString(kIdsViewTrigger));
    container.SetPageFactory([&](CDlgContainer& host) -> wxWindow* {
        auto* page =
            new CDlgW8ModifyLocationTriggerCommon(&host, *mTrigger, n, *mTriggerPvl, row.key.level, mStore);
        page->SetViewOnly();
        return page;
    });
    container.DoModal();
}

void CDlgW83DModelViewer::ViewMaterial(const EntityRow& row) {
    W8Material material;
    std::wstring folder, archive;
    CW8LevelPVL pvl;
    const bool fromLevel = mGroup != kGroupModelMaterials;
    if (fromLevel) {
        if (!LoadLevel(*mStore, pvl, row.key.level))
            return;
        folder = BuildLevelBitmapsPath(row.key.level);
        archive = CW8GameStore::kLevelsArchive;
        if (mGroup == kGroupMaterials) {
            const W8Material* found = pvl.GetMaterial(row.key.material);
            if (!found)
                return;
            material = *found;
        } else {
            std::size_t size = 0;
            const std::uint8_t* data =
                pvl.GetObject(mGroup == kGroupHaloMaterials ? 16 : 17, row.key.entity, &size);
            W8LocationObject object;
            if (!data || !object.ParseCopy(data, size, false))
                return;
            object.RemoveUnusedMaterials();
            const std::vector<W8Material> materials = NumberedModelMaterials(object.Model());
            if (row.key.material < 0 || std::size_t(row.key.material) >= materials.size())
                return;
            material = materials[std::size_t(row.key.material)];
        }
    } else {
        W8MonModel model;
        if (!EntityCatalogue(*mStore).LoadMonModel(row.key.modelKind, row.key.model, model))
            return;
        const std::vector<W8Material> materials = NumberedModelMaterials(model.Pao());
        if (row.key.material < 0 || std::size_t(row.key.material) >= materials.size())
            return;
        material = materials[std::size_t(row.key.material)];
        folder = GetModelTextureFolder(row.key.modelKind);
        archive = GetW8ResourceArchive(row.key.modelKind);
    }
    CDlgW8ModifyMaterial dialog(this, mStore);
    dialog.SetMaterial(material, folder, archive);
    if (fromLevel)
        dialog.SetLevel(mGroup == kGroupMaterials ? row.key.material : -1, &pvl);
    dialog.Form().SetViewOnly(true);
    dialog.DoModal();
}

void CDlgW83DModelViewer::ViewModelParticle(const EntityRow& row) {
    W8MonModel model;
    if (!EntityCatalogue(*mStore).LoadMonModel(row.key.modelKind, row.key.model, model) ||
        row.key.entity >= model.ParticleCount())
        return;
    ParticleSystemForm::Record record{};
    const std::size_t size = std::min(model.ParticleSize(row.key.entity), record.size());
    std::copy_n(model.Bytes().data() + model.ParticleOffset(row.key.entity), size, record.begin());
    CDlgW8ModifyLocationParticle dialog(this, mStore);
    dialog.SetParticleSystem(row.key.entity, record, row.key.modelKind, nullptr);
    dialog.SetTextureFolder(GetModelTextureFolder(row.key.modelKind));
    dialog.SetViewOnly(true);
    dialog.DoModal();
}

void CDlgW83DModelViewer::UpdateModelRow(int listRow, const std::wstring& oldName,
                                         const std::wstring& newName) {
    std::wstring name = newName;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](wchar_t c) { return wchar_t(std::towlower(wint_t(c))); });
    int target = listRow;
    if (name != oldName) {
        target = mList->FindItemByText(name);
        if (target < 0) {
            EntityRow row;
            row.text = name;
            row.image = 31;
            row.key.modelKind = EntityCatalogue::ModelKindOfGroup(mGroup);
            row.key.model = name;
            row.cells.resize(mTable.columns.size() - 1);
            mTable.rows.push_back(row);
            target = mList->InsertItem(mList->GetItemCount(), name, row.image);
            mList->SetItemData(target, std::int32_t(mTable.rows.size() - 1));
        }
    }
    mPreviewedRow = -1;
    for (int r = 0; r < mList->GetItemCount(); ++r)
        mList->DeselectItem(r);
    mList->SetItemText(target, 2, LoadResString(kIdsYes));
    if (const EntityRow* row = RowOf(target); row && row->cells.size() > 1)
        mTable.rows[std::size_t(mList->GetItemData(target))].cells[1] = LoadResString(kIdsYes);
    mList->SelectItem(target);
    ShowPreview();
}

void CDlgW83DModelViewer::OnDelete() {
    const int listRow = mList->GetFirstSelectedItem();
    const EntityRow* row = RowOf(listRow);
    const int kind = EntityCatalogue::ModelKindOfGroup(mGroup);
    if (!row || !kind || !mStore)
        return;
    if (vl::ShowMessageBox(
            vl::FormatW(LoadResString(kIdsConfirmDelete), LoadResString(kIdsModelWord).c_str()),
            vl::kMbYesNoCancel | vl::kMbIconQuestion) != vl::kIdYes)
        return;
    ModelDeletePlan plan(*mStore, kind, row->key.model);
    ModelDeleteResult result;
    {
        wxBusyCursor busy;
        plan.Prepare(ListedNames());
        result = plan.Execute();
    }
    if (result.modelDeleted) {
        if (mList->GetItemText(listRow, 1).empty()) {
            mList->DeleteItem(listRow);
        } else {
            mPreviewedRow = -1;
            for (int r = 0; r < mList->GetItemCount(); ++r)
                mList->DeselectItem(r);
            mList->SetItemText(listRow, 2, L"");
            mTable.rows[std::size_t(mList->GetItemData(listRow))].cells[1].clear();
            mList->SelectItem(listRow);
            ShowPreview();
        }
    }
    vl::ShowMessageBox(result.report, vl::kMbIconInformation);
}

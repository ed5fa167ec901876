/*
 * Shows the level's materials as a list with their textures, sizes and use by terrain meshes, and
 * edits them as undo steps. Each row's data holds a material index; meshes refer to materials by
 * index, so a material is appended at the end, and one that is in use or has index 0 cannot be
 * deleted. Facts about texture images are cached by name while rows are built, and a full refill
 * drops them. Commands pass Change::None and then update the rows, the selection and the Terrain
 * page themselves; undo and redo rebuild the whole list instead.
 */
#include "w8/location/entity_pages/W8LocationMaterialsPage.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "render/TextureLookup.h"
#include "resources/StringIds.h"
#include "w8/geometry/FreeImageBitmap.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/entity_pages/ListPageTraits.h"
#include "w8/models/ModelTextures.h"
#include "w8/models/TextureFileCopy.h"

namespace {

// The resource kind of the levels archive for texture copies.
// Notices to the terrain page: a material removed, changed, added; every row to be rewritten.
constexpr int kChangeRemoved = 0;
constexpr int kChangeModified = 1;
constexpr int kChangeAdded = 2;
// Handled here when it arrives from the Terrain page: the rows named in its set are rewritten.
constexpr int kChangeSome = 3;
constexpr int kChangeAll = 4;

// The first material is the level's default: it is neither modified nor copied.
struct MaterialTraits : W8PvlListTraits {
    using Record = W8Material;
    static bool Read(const File& pvl, std::int32_t index, Record& material) {
        // Index 0 is refused before the PVL is asked, so the default material never enters a copy.
        return index != 0 && CopyFound(pvl.GetMaterial(index), material);
    }
};

} // namespace

std::wstring W8LocationMaterialsPage::TextureFolder() const {
    return BuildLevelBitmapsPath(m_editor.GetLocation());
}

// Loads a texture at most once between refreshes, as materials sharing a first texture share one
// entry. A failed load is remembered too and not tried again until the entry is dropped. The
// result points into the cache, so it must be used before that entry is erased.
const W8LocationMaterialsPage::TextureFacts& W8LocationMaterialsPage::FactsOf(const W8Material& material) {
    const std::wstring name = GetMaterialFirstTexture(&material);
    auto [it, added] = m_textures.try_emplace(name);
    // An empty name gets an entry as well, but there is no file to load, so its facts stay
    // unloaded.
    if (added && !name.empty()) {
        FreeImageBitmap bitmap;
        if (LoadMaterialTexture(bitmap, m_editor.GetGameStore(), kW8KindTerrainMesh, material,
                                TextureFolder())) {
            it->second.loaded = true;
            it->second.width = bitmap.GetWidth();
            it->second.height = bitmap.GetHeight();
            it->second.transparent = bitmap.IsTransparent();
        }
    }
    return it->second;
}

// Not const, because looking up the texture may fill the cache.
W8PageRow W8LocationMaterialsPage::MakeRow(std::int32_t index) {
    const CW8LevelPVL& pvl = m_editor.GetPVL();
    const W8Material* material = pvl.GetMaterial(index);
    W8PageRow row;
    row.image = kRowImage;
    row.data = index;
    // A missing material still gives a row with its image and index, but without cells.
    if (!material)
        return row;
    const TextureFacts& facts = FactsOf(*material);
    // The size cell reads width/height, for example "256/128", and stays empty if the texture
    // could not be loaded. The third cell says whether a terrain mesh uses the material.
    row.cells = {vl::AnsiToWide(material->GetText(W8MaterialLayout::kName)),
                 GetMaterialTextureList(*material),
                 pvl.FindMeshUsingMaterial(index) >= 0 ? LoadResString(kIdsYes) : std::wstring(),
                 facts.loaded ? std::to_wstring(facts.width) + L"/" + std::to_wstring(facts.height) : L"",
                 facts.loaded && facts.transparent ? LoadResString(kIdsYes) : std::wstring()};
    return row;
}

std::wstring W8LocationMaterialsPage::GetEntityName(std::int32_t index, int kind) const {
    (void)kind;
    // The name alone: the row's other cells load the material's textures.
    const W8Material* material = m_editor.GetPVL().GetMaterial(index);
    return material ? vl::AnsiToWide(material->GetText(W8MaterialLayout::kName)) : std::wstring();
}

// Loads the image itself and not the cached facts, which hold no pixels.
bool W8LocationMaterialsPage::LoadRowTexture(int row, FreeImageBitmap& bitmap) {
    const W8Material* material = row >= 0 && std::size_t(row) < Rows().size()
                                     ? m_editor.GetPVL().GetMaterial(Rows()[std::size_t(row)].data)
                                     : nullptr;
    if (!material) {
        // Without a material the bitmap is emptied, so the caller does not go on showing the
        // previous row's texture.
        bitmap.Unload();
        return false;
    }
    return LoadMaterialTexture(bitmap, m_editor.GetGameStore(), kW8KindTerrainMesh, *material,
                               TextureFolder());
}

// ---- the list ----

void W8LocationMaterialsPage::Fill() {
    // Textures are looked at afresh on every fill: files may have been imported since.
    m_textures.clear();
    std::vector<W8PageRow> rows;
    // Row i starts out showing material i; later code still goes through the row's data, which
    // holds even if the two differ.
    const auto count = std::int32_t(m_editor.GetPVL().Materials().size());
    for (std::int32_t i = 0; i < count; ++i)
        rows.push_back(MakeRow(i));
    ShowRows(std::move(rows));
}

void W8LocationMaterialsPage::RefreshRow(std::int32_t index) {
    const W8Material* material = m_editor.GetPVL().GetMaterial(index);
    if (!material)
        return;
    // The cached facts are dropped first, so that MakeRow reads the texture file again and does
    // not repeat old values.
    m_textures.erase(GetMaterialFirstTexture(material));
    SetRow(FindRowByData(index), MakeRow(index));
}

// Reports one material index together with what happened to it.
void W8LocationMaterialsPage::TellTerrain(std::int32_t index, int changeCode) {
    const std::set<std::int32_t> changed{index};
    m_editor.NotifyPageOfType(kKind, kW8KindTerrainMesh, &changed, 0, changeCode);
}

// The menu follows from two facts, whether the material is the first and whether a mesh uses it.
// An unused material 3 gives modify, add, delete; material 0 in use gives add, 0, go to mesh.
std::vector<int> W8LocationMaterialsPage::MenuCommands(int row) const {
    if (row < 0 || std::size_t(row) >= Rows().size())
        return {kCmdAddNew};
    const std::int32_t index = Rows()[std::size_t(row)].data;
    const bool used = m_editor.GetPVL().FindMeshUsingMaterial(index) >= 0;
    std::vector<int> commands;
    if (index != 0)
        commands.push_back(kCmdModify);
    commands.push_back(kCmdAddNew);
    if (index != 0 && !used)
        commands.push_back(kCmdDelete);
    if (used) {
        commands.push_back(0);
        commands.push_back(kCmdGoToMesh);
    }
    return commands;
}

// ---- commands ----

bool W8LocationMaterialsPage::ModifyMaterial(int row) {
    // ModifyRow gets the dialog as one function and the write to the PVL as the other. With no
    // dialog set, the first returns false and nothing is changed.
    if (!ModifyRow<MaterialTraits>(
            row,
            [&](W8Material& material, std::int32_t index) {
                return m_editMaterial && m_editMaterial(material, index);
            },
            [](CW8LevelPVL& pvl, std::int32_t index, const W8Material& material) {
                return pvl.SetMaterial(index, material);
            },
            Change::None))
        return false;
    const std::int32_t index = Rows()[std::size_t(row)].data;
    // Change::None above leaves the list alone, so the row is rewritten here, which also rereads
    // the texture the edited material now names.
    RefreshRow(index);
    SetSelectedRows({FindRowByData(index)});
    TellTerrain(index, kChangeModified);
    m_editor.UpdateEntityIn3D(index, kW8KindTerrainMesh);
    return true;
}

std::int32_t W8LocationMaterialsPage::AddNewMaterial(int row) {
    m_editor.CommitPendingEdit();
    // The new material starts from the row's material, or from material 0 if there is no such row;
    // the default may serve as a template although it cannot be modified itself.
    const std::int32_t from =
        row >= 0 && std::size_t(row) < Rows().size() ? Rows()[std::size_t(row)].data : 0;
    const W8Material* stored = m_editor.GetPVL().GetMaterial(from);
    W8Material material = stored ? *stored : W8Material();
    // Index -1 tells the dialog that the material is new.
    if (!m_editMaterial || !m_editMaterial(material, -1))
        return -1;
    return AddMaterial(material);
}

// Shared by the dialog and by pasting. Returns the new index, or -1 if the step did not open, the
// PVL refused the material or the step could not be completed.
std::int32_t W8LocationMaterialsPage::AddMaterial(const W8Material& material) {
    m_editor.CommitPendingEdit();
    CW8LevelPVL& pvl = m_editor.GetPVL();
    // The new material takes the index just past the last one, so no existing index moves.
    const auto index = std::int32_t(pvl.Materials().size());
    Command command(*this, kOpAddition, index, kKind);
    if (!command.IsOpen() || pvl.InsertMaterial(index, material) < 0 || !command.Done(Change::None))
        return -1;
    // One row is added to a copy of the list instead of refilling it, which keeps the cached
    // texture facts.
    std::vector<W8PageRow> rows = Rows();
    rows.push_back(MakeRow(index));
    SetRows(std::move(rows));
    SetSelectedRows({FindRowByData(index)});
    RequestSelectionSync();
    TellTerrain(index, kChangeAdded);
    return index;
}

bool W8LocationMaterialsPage::DeleteMaterial(int row, bool ask) {
    m_editor.CommitPendingEdit();
    if (row < 0 || std::size_t(row) >= Rows().size())
        return false;
    const std::int32_t index = Rows()[std::size_t(row)].data;
    if (ask && !ConfirmDelete(false))
        return false;
    CW8LevelPVL& pvl = m_editor.GetPVL();
    // A mesh would be left pointing at a removed material, so one in use is refused before any
    // step is opened.
    if (pvl.FindMeshUsingMaterial(index) >= 0) {
        m_editor.ShowMessage(LoadResString(kIdsMaterialInUse), vl::kMbIconInformation);
        return false;
    }
    // The first material is the level's default: it stays.
    if (index == 0) {
        m_editor.ShowMessage(LoadResString(kIdsFirstMaterial), vl::kMbIconInformation);
        return false;
    }
    if (!RunCommand(kOpDeletion, index, Change::None, [&] { return pvl.DeleteMaterial(index); }))
        return false;
    // The rows after the removed material now show the material one place lower.
    std::vector<W8PageRow> rows = Rows();
    // Two adjustments are needed: the row goes by its position in the list, the others by their
    // index. Deleting material 1 of 0, 1, 2, 3 leaves rows holding 0, 2, 3, which become 0, 1, 2.
    rows.erase(rows.begin() + row);
    for (W8PageRow& other : rows)
        if (other.data > index)
            --other.data;
    SetRows(std::move(rows));
    // The selection stays at the same place, or moves to the new last row: after deleting row 3 of
    // four, row 2 is selected.
    if (!Rows().empty())
        SetSelectedRows({std::min(row, int(Rows().size()) - 1)});
    RequestSelectionSync();
    TellTerrain(index, kChangeRemoved);
    return true;
}

bool W8LocationMaterialsPage::GoToFirstMesh(int row) {
    if (row < 0 || std::size_t(row) >= Rows().size())
        return false;
    // A negative result means that no mesh uses the material, and there is nowhere to go.
    const std::int32_t mesh = m_editor.GetPVL().FindMeshUsingMaterial(Rows()[std::size_t(row)].data);
    if (mesh < 0)
        return false;
    m_editor.GoToEntity(kW8KindTerrainMesh, mesh);
    return true;
}

void W8LocationMaterialsPage::PasteFromClipboard() {
    // The location the copies came from decides whether their texture files must be brought along.
    const int location = CopiedLocation();
    CW8GameStore* store = m_editor.GetGameStore();
    PasteCopies<MaterialTraits>([&](const W8Material& material) {
        // The files are copied before the material is added, because AddMaterial builds a row at
        // once and that row loads the texture. Within one location they are already there; without
        // a store the material is added alone.
        if (location != m_editor.GetLocation() && store) {
            std::set<std::string> names;
            CollectMaterialTextures(material, names);
            if (!names.empty())
                m_editor.GetPVL().CopyTextureFiles(*store, {kEntityLocation, BuildLevelBitmapsPath(location)},
                                                   names, false, false, nullptr);
        }
        AddMaterial(material);
    });
}

void W8LocationMaterialsPage::OnRelatedEntitiesChanged(int sourceKind, const std::set<std::int32_t>* changed,
                                                       int extra, int changeCode) {
    (void)extra;
    // Notices from other kinds of pages do not concern materials.
    if (sourceKind != kW8KindTerrainMesh)
        return;
    switch (changeCode) {
    case kChangeAll:
        // Rewrites the cells of the existing rows; it neither adds nor removes any.
        for (std::size_t row = 0; row < Rows().size(); ++row)
            SetRow(int(row), MakeRow(Rows()[row].data));
        break;
    case kChangeSome:
        // Indices that have no row are passed over.
        if (changed)
            for (std::int32_t index : *changed)
                if (FindRowByData(index) >= 0)
                    SetRow(FindRowByData(index), MakeRow(index));
        break;
    case kChangeAdded:
        if (changed) {
            // The selection is saved before the list is replaced and put back afterwards, so an
            // addition made elsewhere does not move it.
            const std::vector<int> selected = SelectedRows();
            std::vector<W8PageRow> rows = Rows();
            // An index is taken only if it has no row yet and the material exists, so a repeated
            // notice adds no duplicates.
            for (std::int32_t index : *changed)
                if (FindRowByData(index) < 0 && m_editor.GetPVL().GetMaterial(index))
                    rows.push_back(MakeRow(index));
            SetRows(std::move(rows));
            SetSelectedRows(selected);
        }
        break;
    default:
        break;
    }
}

void W8LocationMaterialsPage::UndoStep(const W8LocationUndoStep& step) {
    // The list is rebuilt first, since the rows to be selected are looked up in the restored
    // materials.
    Fill();
    SelectRowAfterUndo(true, step);
    // A material brought back by undoing its deletion is shown selected.
    if (step.operation == kOpDeletion && FindRowByData(step.entityIndex) >= 0)
        SetSelectedRows({FindRowByData(step.entityIndex)});
    // Undo can change more than one index, so no set is passed: kChangeAll speaks for every row.
    m_editor.NotifyPageOfType(kKind, kW8KindTerrainMesh, nullptr, 0, kChangeAll);
    m_editor.UpdateEntityIn3D(-1, kW8KindTerrainMesh);
    RequestSelectionSync();
}

void W8LocationMaterialsPage::RedoStep(const W8LocationUndoStep& step) {
    // The same order as in UndoStep, but without selecting the step's own material: redoing a
    // deletion takes it away again.
    Fill();
    SelectRowAfterUndo(false, step);
    m_editor.NotifyPageOfType(kKind, kW8KindTerrainMesh, nullptr, 0, kChangeAll);
    m_editor.UpdateEntityIn3D(-1, kW8KindTerrainMesh);
    RequestSelectionSync();
}

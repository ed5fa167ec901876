/*
 * Adds a generated maze to a W8 location the user picks. RunCreateMaze offers the levels that
 * load, loads the chosen one again, lets the dialog set up the generator, and inserts the
 * resulting meshes into the level and its octree in memory. Both files are written only after
 * every mesh went in, so a cancel or an earlier failure leaves them as they were.
 */
#include "main_windows/windows/MazeCommand.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W8GameStore.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w8/geometry/windows/DlgW8ParamsGenerateMaze.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/windows/DlgW8SelectMaterial.h"

#include <wx/choicdlg.h>
#include <wx/utils.h>

namespace {

// A static inside a function exists from its first use, whichever source file asks first. It
// starts empty, which makes ChooseLocation show the standard list.
MazeLocationChooser& Chooser() {
    static MazeLocationChooser chooser;
    return chooser;
}

int ChooseLocation(wxWindow* owner, const std::vector<std::wstring>& names) {
    if (Chooser())
        return Chooser()(owner, names);
    wxArrayString choices;
    for (const std::wstring& name : names)
        choices.Add(name);
    const std::wstring title = LoadResString(kIdsChooseLocation);
    return wxGetSingleChoiceIndex(title, title, choices, 0, owner);
}

// A level without a text, or a program without the text helper, is shown by its number.
std::wstring LevelName(int level) {
    const CTextHelper* text = GetTextHelper();
    std::wstring name = text ? text->GetLevelName(level) : std::wstring();
    return name.empty() ? vl::FormatW(LoadResString(kIdsLevelNumber), level) : name;
}

// The level file and its octree change together: one set, both replaced or neither.
bool SaveTogether(CW8GameStore& store, CW8LevelBase& first, CW8LevelBase& second) {
    CW8LevelBase* const files[] = {&first, &second};
    CW8LevelBase::SetFailure failure;
    if (!CW8LevelBase::SaveTogether(store, files, failure))
        return false;
    // A notice can come with a successful save, so it is shown as a warning and the result stays
    // true.
    if (!failure.notice.empty())
        vl::ShowMessageBox(failure.notice, vl::kMbIconWarning);
    return true;
}

} // namespace

// Hands back the chooser that was in place, so the caller can restore it afterwards.
MazeLocationChooser SetMazeLocationChooser(MazeLocationChooser chooser) {
    MazeLocationChooser previous = std::move(Chooser());
    Chooser() = std::move(chooser);
    return previous;
}

void RunCreateMaze(wxWindow* owner, CGameData& data) {
    CW8GameStore* store = data.GetW8Store().get();
    if (!store)
        return;
    // These two run in parallel, because levels that fail to load are left out. If only levels 0,
    // 3 and 4 load, choosing index 1 means level 3.
    std::vector<int> levels;
    std::vector<std::wstring> names;
    {
        wxBusyCursor busy;
        for (int level = 0; level < kW8LevelCount; ++level) {
            CW8LevelPVL pvl;
            if (pvl.Load(*store, level, kW8ReadLooseFirst)) {
                levels.push_back(level);
                names.push_back(LevelName(level));
            }
        }
    }
    if (levels.empty()) {
        vl::ShowMessageBox(LoadResString(kIdsNoLocation), vl::kMbIconInformation);
        return;
    }
    const int chosen = ChooseLocation(owner, names);
    // The upper bound is tested as well, since a replaced chooser may return any number.
    if (chosen < 0 || std::size_t(chosen) >= levels.size())
        return;
    const int level = levels[std::size_t(chosen)];
    CW8LevelPVL pvl;
    CW8LevelOCT oct;
    // The levels loaded for the list were temporary, so the chosen one is read again.
    if (!pvl.Load(*store, level, kW8ReadLooseFirst))
        return;
    std::vector<std::wstring> materials;
    for (const W8Material& material : pvl.Materials())
        materials.push_back(vl::AnsiToWide(material.GetText(W8MaterialLayout::kName)));

    // The builder stores its settings when it goes, also after Cancel.
    CW8LocationMazeGen gen;
    CDlgW8ParamsGenerateMaze dialog(gen, materials, owner);
    MazeLocationView location;
    location.store = store;
    location.pvl = &pvl;
    // The picker refers to pvl rather than copying it, so pvl has to outlive the dialog; it is
    // declared earlier and therefore destroyed later. Cancelling gives -1.
    location.pickMaterial = [&pvl](wxWindow* parent, int current) {
        CDlgW8SelectMaterial picker(parent);
        picker.SetMaterials(pvl.Materials().data(), std::int32_t(pvl.Materials().size()), current);
        return picker.DoModal() == vl::kIdcOk ? int(picker.GetIndex()) : -1;
    };
    dialog.SetLocation(location);
    if (dialog.DoModal() != vl::kIdcOk)
        return;

    wxBusyCursor busy;
    const std::wstring& name = names[std::size_t(chosen)];
    if (!oct.Load(*store, level, kW8ReadLooseFirst)) {
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsNotBuilt), name.c_str(), oct.GetPath().c_str()),
                           vl::kMbIconError);
        return;
    }
    const std::vector<MazeMeshPart> parts = gen.BuildGeometryMeshes(pvl.HasMeshVertexExtras());
    int faces = 0;
    for (const MazeMeshPart& part : parts) {
        // The mesh count is read anew for each part, so each goes in behind the one before.
        if (pvl.InsertTerrainMesh(pvl.GetRootMeshCount(), part.mesh, true, oct) < 0) {
            vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsNotBuilt), name.c_str(), pvl.GetPath().c_str()),
                               vl::kMbIconError);
            return;
        }
        // One entry of faceVertices counts as one face: parts with 100 and 40 entries are reported
        // as 140.
        faces += int(part.mesh.faceVertices.size());
    }
    if (!SaveTogether(*store, pvl, oct)) {
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsNotBuilt), name.c_str(), pvl.GetPath().c_str()),
                           vl::kMbIconError);
        return;
    }
    vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsBuilt), name.c_str(), int(parts.size()), faces),
                       vl::kMbIconInformation);
}

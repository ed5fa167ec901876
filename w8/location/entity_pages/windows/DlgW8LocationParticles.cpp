/*
 * Runs the particle system tab and fetches the record that a new particle system is copied from.
 * Commands go to the page controller with the selected row, and the controller calls back for the
 * two steps that need dialogs: editing a record and picking a source. A source is either a
 * particle system of a location or one inside a model file. Both ways end in a plain copy into the
 * caller's record, so nothing of the source has to stay loaded afterwards.
 */
#include "w8/location/entity_pages/windows/DlgW8LocationParticles.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "app/W8Resources.h"
#include "platform/CodePage.h"
#include "resources/StringIds.h"
#include "ui/windows/MenuEx.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/LocationSources.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationParticle.h"
#include "w8/location/windows/DlgW8EditLocation.h"
#include "w8/location/windows/DlgW8SelectMONParticle.h"
#include "w8/models/W8MonModel.h"

#include <wx/menu.h>

#include <cstring>

namespace {

// Shares one range of numbers with the model kinds 44 to 46 that RunCommand passes, so it must
// stay different from them.
constexpr int kLocationSource = 10;

} // namespace

CDlgW8LocationParticles::CDlgW8LocationParticles(wxWindow* parent, CDlgW8EditLocation& editor,
                                                 ParticlesPageController& page)
    : CDlgW8LocationBase(parent, kIdd, page), m_particles(page) {
    (void)editor;
    CreateListLayout({LoadResStringPart(kIdsW8LocationParticlesColumns, 0),
                      LoadResStringPart(kIdsW8LocationParticlesColumns, 1),
                      LoadResStringPart(kIdsW8LocationParticlesColumns, 2),
                      LoadResStringPart(kIdsW8LocationParticlesColumns, 3)},
                     true);
    UseListKeys(kCmdModify, 0, kCmdDelete, [this](int command) { RunCommand(command); });
    // This dialog edits its own record, so the result is copied back, and only after OK; on cancel
    // the caller's record stays untouched.
    m_particles.SetEditRecord([this](ParticlesPageController::Record& record, std::int32_t index) {
        CDlgW8ModifyLocationParticle dialog(this, m_particles.Editor().GetGameStore());
        dialog.SetParticleSystem(index, record, kLocationSource, &m_particles.Editor().GetPVL());
        if (dialog.DoModal() != vl::kIdcOk)
            return false;
        record = dialog.GetRecord();
        return true;
    });
    m_particles.SetPickSource([this](int kind, std::int32_t row, ParticlesPageController::Record& record,
                                     int& location) { return PickSource(kind, row, record, location); });
}

// Fills record and location from the source the user picks and returns true, or returns false when
// the user cancels or the source cannot be read. The record is written only after every check has
// passed, though location may already have changed on failure.
bool CDlgW8LocationParticles::PickSource(int sourceKind, std::int32_t row,
                                         ParticlesPageController::Record& record, int& location) {
    if (sourceKind == kLocationSource) {
        location = m_particles.Editor().GetLocation();
        // The list row is not the index of the particle system; that is in the row's data. Without
        // a valid row the picker starts at -1, which is rejected below if it is still there
        // afterwards.
        std::int32_t index = row >= 0 && std::size_t(row) < m_particles.Rows().size()
                                 ? m_particles.Rows()[std::size_t(row)].data
                                 : -1;
        if (!PickEntity(ParticlesPageController::kKind, location, index) || index < 0)
            return false;
        // The source may point into this local level, so the chosen record is copied out before
        // the function returns.
        CW8LevelPVL read;
        const CW8LevelPVL* source = OtherLocationPvl(m_particles.Editor(), location, read);
        const CW8LevelPVL::ParticleRecord* chosen = source ? source->GetParticleSystem(index) : nullptr;
        if (!chosen)
            return false;
        record = *chosen;
        return true;
    }
    CDlgW8SelectMONParticle picker(this);
    picker.Init(sourceKind, L"", -1);
    if (picker.DoModal() != vl::kIdcOk || picker.GetIndex() < 0 || picker.GetModelName().empty())
        return false;
    CW8GameStore* store = m_particles.Editor().GetGameStore();
    const wchar_t* archive = GetW8ResourceArchive(sourceKind);
    const wchar_t* folder = GetW8ResourceFolder(sourceKind);
    std::vector<std::uint8_t> bytes;
    if (!store || !archive || !folder ||
        !store->ReadGameFile(std::wstring(folder) + picker.GetModelName(), bytes, archive, kW8ReadLooseFirst))
        return false;
    W8MonModel model;
    // These checks guard the copy below: the index must exist in the loaded model and its particle
    // must hold at least as many bytes as the record takes.
    if (!model.Load(std::move(bytes), picker.GetModelName(), sourceKind, 2) ||
        picker.GetIndex() >= model.ParticleCount() || model.ParticleSize(picker.GetIndex()) < record.size())
        return false;
    std::memcpy(record.data(), model.Bytes().data() + model.ParticleOffset(picker.GetIndex()), record.size());
    // A model belongs to no location, which -1 tells the caller.
    location = -1;
    return true;
}

void CDlgW8LocationParticles::RunCommand(int command) {
    const int row = SelectedRow();
    switch (command) {
    case kCmdModify:
        m_particles.ModifyParticleSystem(row);
        break;
    case kCmdDelete:
        m_particles.DeleteParticleSystem(row, true);
        break;
    case kCmdFromLocation:
        m_particles.AddBasedOn(row, kLocationSource);
        break;
    case kCmdFromMonster:
    case kCmdFromSpell:
    case kCmdFromMissile:
        // Relies on the three command ids being consecutive and in the order of the model kinds:
        // 33096 gives 44, 33097 gives 45 and 33098 gives 46.
        m_particles.AddBasedOn(row, 44 + (command - kCmdFromMonster));
        break;
    case kCmdPaste:
        m_particles.PasteFromClipboard();
        break;
    default:
        break;
    }
}

void CDlgW8LocationParticles::BuildListMenu(wxMenu& menu) {
    const bool selected = SelectedRow() >= 0;
    if (selected)
        menu.Append(vl::MenuIdFromCommand(kCmdModify), LoadResStringPart(kIdsW8LocationParticlesMenu, 0));
    auto* add = new wxMenu;
    const int sources[] = {kCmdFromLocation, kCmdFromMonster, kCmdFromSpell, kCmdFromMissile};
    // Part 1 is the submenu title, so the four sources take parts 2 to 5, in the order of the
    // array.
    for (int i = 0; i < 4; ++i)
        add->Append(vl::MenuIdFromCommand(sources[i]), LoadResStringPart(kIdsW8LocationParticlesMenu, 2 + i));
    menu.AppendSubMenu(add, LoadResStringPart(kIdsW8LocationParticlesMenu, 1));
    if (selected)
        menu.Append(vl::MenuIdFromCommand(kCmdDelete), LoadResStringPart(kIdsW8LocationParticlesMenu, 6));
    menu.AppendSeparator();
    AddPasteItem(menu, kCmdPaste);
    if (selected) {
        // The first cell holds the name by which the affecting entities are looked up; a row
        // without cells gives an empty name. The search takes narrow text, hence the conversion.
        const std::wstring name = m_particles.Rows()[std::size_t(SelectedRow())].cells.empty()
                                      ? std::wstring()
                                      : m_particles.Rows()[std::size_t(SelectedRow())].cells[0];
        std::string narrow;
        vl::WideToNarrowCp(name, vl::GetAnsiCodePage(), narrow);
        AppendGoToEntityMenu(menu, LoadResStringPart(kIdsW8LocationParticlesMenu, 7),
                             GoToEntitiesAffecting(m_particles.Editor().GetPVL(), narrow));
    }
}

// Entity links get the chosen id first; what they do not claim is run as a command of this list.
void CDlgW8LocationParticles::OnListMenu() {
    wxMenu menu;
    BuildListMenu(menu);
    if (const int chosen = TrackPopupMenuAt(this, menu); chosen && !OnGoToEntityCommand(chosen))
        RunCommand(chosen);
}

/*
 * Assigns two monster sets to each quadrant of a map, with the chance of each, and edits the
 * monsters in those sets. SetMap makes a private copy, which the view and the controls work on. A
 * quadrant picked in the view arrives in OnAppMessage, which stores it in m_quadrant and has
 * ShowQuadrant refill the controls; the editing methods then act on that quadrant. The original
 * map is passed on only at closing, to FinishMapManager or CancelMapManager.
 */
#include "w7/maps/windows/DlgW7ModifyMapQuadrants.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "app/UserHelper.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/SpinButtons.h"
#include "w7/maps/MapViewGeometry.h"
#include "w7/maps/QuadrantTools.h"
#include "w7/maps/windows/GameMapTiles.h"
#include "w7/maps/windows/MapManagerClose.h"
#include "w7/maps/windows/MapPictureList.h"
#include "w7/maps/windows/W7MapViewer.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

const wchar_t kDialogName[] = L"GameMapQuadManager";

enum Label : int {
    kLabelHelp,
    kLabelShowNumbers,
    kLabelChance,
    kLabelFirstSet,
    kLabelSecondSet,
    kLabelMonsters
};

std::wstring Label(int n) {
    return LoadResStringPart(kIdsW7ModifyMapQuadrantsLabels, n);
}

// Turns the id of a choice or a monster list into the set slot it stands for. Any id other than
// the two first-set controls counts as the second slot, so pass only these four ids.
int WhichOf(int id) {
    return id == CDlgW7ModifyMapQuadrants::kIdcFirstSet || id == CDlgW7ModifyMapQuadrants::kIdcFirstMonsters
               ? kFirstMonsterSet
               : kSecondMonsterSet;
}

} // namespace

CDlgW7ModifyMapQuadrants::CDlgW7ModifyMapQuadrants(wxWindow* parent)
    : CDlgResizing(kIdd, kDialogName, parent) {}

void CDlgW7ModifyMapQuadrants::SetMap(W7Map* map, int quadrant) {
    m_source = map;
    if (!map)
        return;
    // The copy is created with the source's layout and then loaded from both of its parts, so
    // edits stay out of the source map while the dialog is open.
    m_copy = W7Map(map->Layout());
    m_copy.Load(map->PartA(), map->PartB(), map->MapIndex(), false);
    // An unusable quadrant falls back to 0. In a map of 12 quadrants, 11 is kept while 12 and -1
    // become 0.
    m_quadrant = quadrant >= 0 && quadrant < m_copy.Dims().quadrants ? quadrant : 0;
    const CUserHelper* users = GetUserHelper();
    SetTitle(vl::FormatW(LoadResString(kIdsW7ModifyMapQuadrantsCaption), map->MapIndex(),
                         users ? users->Names().GetMapName(map->MapIndex()).c_str() : L""));
}

void CDlgW7ModifyMapQuadrants::CreateControls() {
    const W7Layout layout = m_source ? m_source->Layout() : W7Layout::W7;
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticText(this, wxID_ANY, Label(kLabelHelp)), 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    top->Add(new wxCheckBox(this, kIdcShowNumbers, Label(kLabelShowNumbers)), 0, wxALIGN_CENTER_VERTICAL);
    outer->Add(top, 0, wxEXPAND | wxALL, 6);

    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    m_viewer = new CW7MapViewer(this, kIdcMapView, GetMapMediaGame(layout));
    m_viewer->SetMinSize(wxSize(460, 420));
    middle->Add(m_viewer, 1, wxEXPAND | wxRIGHT, 6);

    auto* side = new wxBoxSizer(wxVERTICAL);
    side->Add(new wxTextCtrl(this, kIdcQuadrant, "", wxDefaultPosition, wxSize(120, -1), wxTE_READONLY), 0,
              wxBOTTOM, 6);
    // Builds the block of one set. Only the first block gets a spin button, because the second
    // chance is the remainder to 100; both chance fields are read-only.
    auto addSet = [&](int setLabel, int chanceId, int setId, int listId, bool spin) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(this, wxID_ANY, Label(kLabelChance)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                 4);
        row->Add(new wxTextCtrl(this, chanceId, "", wxDefaultPosition, wxSize(60, -1), wxTE_READONLY), 0,
                 wxALIGN_CENTER_VERTICAL);
        if (spin)
            row->Add(new wxSpinButton(this, kIdcChanceSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL),
                     0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
        row->AddSpacer(12);
        row->Add(new wxStaticText(this, wxID_ANY, Label(setLabel)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        row->Add(new wxChoice(this, setId, wxDefaultPosition, wxSize(60, -1)), 0, wxALIGN_CENTER_VERTICAL);
        side->Add(row, 0, wxBOTTOM, 4);
        side->Add(new wxStaticText(this, wxID_ANY, Label(kLabelMonsters)), 0, wxBOTTOM, 2);
        side->Add(new wxListBox(this, listId, wxDefaultPosition, wxSize(300, 150)), 1, wxEXPAND | wxBOTTOM,
                  6);
    };
    addSet(kLabelFirstSet, kIdcFirstChance, kIdcFirstSet, kIdcFirstMonsters, true);
    side->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxBOTTOM, 6);
    addSet(kLabelSecondSet, kIdcSecondChance, kIdcSecondSet, kIdcSecondMonsters, false);
    middle->Add(side, 0, wxEXPAND);
    outer->Add(middle, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
    outer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxALL, 6);
    outer->AddSpacer(10);
    SetSizer(outer);
}

bool CDlgW7ModifyMapQuadrants::OnInitDialog() {
    CDlgResizing::OnInitDialog();
    // Without a source map the copy was never loaded, so nothing is bound or filled.
    if (!m_source)
        return true;
    SetIcon(MakeMapDialogIcon(L"Q", 0));
    if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(kIdcShowNumbers)))
        box->SetValue(true);
    m_viewer->m_nLineStepX = m_viewer->m_nLineStepY = 8;
    m_viewer->SetOptions(kViewQuadrantMode | kViewSmall | kViewNumbers, 0);
    m_viewer->SetMap(&m_copy, m_quadrant);
    // The entries run from 0 to monsterSets - 1 in order, so the index of an entry is its set
    // number. ShowQuadrant and OnSetChosen rely on that and convert nothing.
    for (int id : {kIdcFirstSet, kIdcSecondSet})
        if (auto* sets = dynamic_cast<wxChoice*>(FindWindow(id)))
            for (int set = 0; set < m_copy.Dims().monsterSets; ++set)
                sets->Append(std::to_wstring(set));
    // Spin events travel up from the button to the dialog, so they are bound here and OnSpin
    // checks which control sent them.
    Bind(wxEVT_SPIN_UP, &CDlgW7ModifyMapQuadrants::OnSpin, this);
    Bind(wxEVT_SPIN_DOWN, &CDlgW7ModifyMapQuadrants::OnSpin, this);
    for (int id : {kIdcFirstMonsters, kIdcSecondMonsters})
        if (wxWindow* list = FindWindow(id))
            list->Bind(wxEVT_LISTBOX_DCLICK,
                       [this, id](wxCommandEvent&) { ChangeMonster(id, wxGetKeyState(WXK_CONTROL)); });
    ShowQuadrant();
    RefitToContent();
    return true;
}

void CDlgW7ModifyMapQuadrants::ShowQuadrant() {
    SetDlgItemTextStr(this, kIdcQuadrant,
                      vl::FormatW(LoadResString(kIdsW7ModifyMapQuadrantsQuadrant), m_quadrant));
    for (int id : {kIdcFirstSet, kIdcSecondSet})
        if (auto* sets = dynamic_cast<wxChoice*>(FindWindow(id))) {
            const int set = m_copy.GetQuadrantMonsterSet(m_quadrant, WhichOf(id));
            // A stored set number beyond the list selects nothing, so no wrong set is shown.
            sets->SetSelection(set < int(sets->GetCount()) ? set : wxNOT_FOUND);
        }
    FillMonsters(kIdcFirstMonsters);
    FillMonsters(kIdcSecondMonsters);
    ShowChances();
}

// One number is stored per quadrant and the second is derived from it: a chance of 30 shows 30 and
// 70. The spin button is set to the same value, within 0 to 100.
void CDlgW7ModifyMapQuadrants::ShowChances() {
    const int chance = m_copy.GetQuadrantChance(m_quadrant);
    SetDlgItemPercent(this, kIdcFirstChance, chance, true);
    SetDlgItemPercent(this, kIdcSecondChance, 100 - chance, true);
    SetSpinButton(this, kIdcChanceSpin, 0, 100, chance);
}

void CDlgW7ModifyMapQuadrants::FillMonsters(int listId) {
    auto* list = dynamic_cast<wxListBox*>(FindWindow(listId));
    if (!list)
        return;
    list->Clear();
    // The list was cleared before this lookup, so a slot without monsters shows an empty list.
    const std::uint8_t* monsters = m_copy.GetQuadrantSetMonsters(m_quadrant, WhichOf(listId));
    if (!monsters)
        return;
    // A set has 12 places, listed in stored order. ChangeMonster uses the row as the index into
    // the set, so the list must not be sorted or filtered.
    for (int i = 0; i < 12; ++i)
        list->Append(GetEntityName(monsters[i], kEntityMonster));
}

void CDlgW7ModifyMapQuadrants::OnSetChosen(int id) {
    auto* sets = dynamic_cast<wxChoice*>(FindWindow(id));
    if (!sets || sets->GetSelection() < 0)
        return;
    // This changes which set the slot names, not what the set contains, so only the list of this
    // slot is refilled.
    ChooseQuadrantMonsterSet(m_copy, m_quadrant, WhichOf(id), sets->GetSelection());
    FillMonsters(id == kIdcFirstSet ? kIdcFirstMonsters : kIdcSecondMonsters);
}

void CDlgW7ModifyMapQuadrants::ChangeMonster(int listId, bool control) {
    auto* list = dynamic_cast<wxListBox*>(FindWindow(listId));
    const std::uint8_t* monsters = m_copy.GetQuadrantSetMonsters(m_quadrant, WhichOf(listId));
    if (!list || !monsters || list->GetSelection() < 0)
        return;
    const int row = list->GetSelection();
    int monster = monsters[row];
    // With Control the monster itself is opened in its editor and the set in the copy is not
    // written.
    if (control) {
        OpenMonsterEditorModal(monster, this);
        return;
    }
    // The variable goes in as the current monster and is read again as the choice. A cancelled
    // selection or a negative number leaves the set as it is.
    if (!SelectEntity(this, kEntityMonster, false, monster) || monster < 0)
        return;
    m_copy.SetQuadrantSetMonster(m_quadrant, WhichOf(listId), row, monster);
    // The other slot may name the same set.
    FillMonsters(kIdcFirstMonsters);
    FillMonsters(kIdcSecondMonsters);
    // Refilling cleared the selection; restoring the row lets the user carry on from the same
    // place.
    list->SetSelection(row);
}

void CDlgW7ModifyMapQuadrants::StepChance(int delta) {
    // The chances are read back from the copy afterwards, so the fields show what was really
    // stored.
    StepQuadrantChance(m_copy, m_quadrant, delta);
    ShowChances();
}

void CDlgW7ModifyMapQuadrants::OnSpin(wxSpinEvent& event) {
    if (event.GetId() == kIdcChanceSpin)
        StepChance(event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1);
}

std::intptr_t CDlgW7ModifyMapQuadrants::OnAppMessage(unsigned message, std::uintptr_t wParam,
                                                     std::intptr_t lParam) {
    if (message == vl::kWmMapQuadrantPicked) {
        // Here wParam is the quadrant number itself, not a pointer.
        m_quadrant = int(wParam);
        ShowQuadrant();
        return 0;
    }
    return CDlgResizing::OnAppMessage(message, wParam, lParam);
}

bool CDlgW7ModifyMapQuadrants::OnCommand(int id, int code) {
    if ((id == kIdcFirstSet || id == kIdcSecondSet) &&
        (code == vl::kCbnSelChange || code == vl::kCbnSelEndOk)) {
        OnSetChosen(id);
        return true;
    }
    if (id == kIdcShowNumbers && code == vl::kBnClicked) {
        auto* box = dynamic_cast<wxCheckBox*>(FindWindow(kIdcShowNumbers));
        const bool on = box && box->GetValue();
        // The first argument switches options on and the second switches them off, so the size and
        // mode set in OnInitDialog are kept. A missing check box counts as off.
        m_viewer->SetOptions(on ? kViewNumbers : 0, on ? 0 : kViewNumbers);
        return true;
    }
    return CDlgResizing::OnCommand(id, code);
}

void CDlgW7ModifyMapQuadrants::OnOK() {
    // The source and the edited copy go in together, and the result becomes the dialog's own.
    EndDialog(FinishMapManager(m_source, m_copy));
}

void CDlgW7ModifyMapQuadrants::OnCancel() {
    // A result of zero keeps the dialog open with the copy unchanged here.
    if (const int result = CancelMapManager(m_source, m_copy))
        EndDialog(result);
}

/*
 * Shows the classes and races of a W6/W7 game in two lists, with skills, resistances and
 * experience for the selected class below and beside them. CreateControls builds the empty
 * controls, and OnInitDialog creates the model and fills them; without a usable model the lists
 * and balloons stay empty and the handlers do nothing. Rows carry their class or race number as
 * item data, which is how handlers get back from a row to its record. Changes are made in separate
 * dialogs, after which the affected row is read again from the model. Mouse moves and a one-shot
 * timer feed a tracker that decides when a features balloon appears or goes.
 */
#include "w7/editors/windows/DlgW7EditGameInfo.h"
#include "w7/editors/windows/DlgW7ViewGameCalculations.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "browsers/windows/ItemImageLists.h"
#include "platform/FormatW.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ListHelpers.h"
#include "ui/windows/ToolTipCtrlExt.h"
#include "w7/editors/windows/DlgW7ModifyClass.h"
#include "w7/editors/windows/DlgW7ModifyRace.h"
#include "w7/editors/windows/SkillGroupLists.h"
#include "w7/maps/BuiltInLists.h"

#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

const wchar_t kDialogName[] = L"Game7EditGameInfo";

// Part numbers within one string resource. Enumerators without a value count on from the one
// above, so kLabelSkillPointsInfo is 18 and kLabelRaceFeatures 28; inserting a name in the middle
// shifts all that follow up to the next explicit value.
enum Label : int {
    kLabelElement = 11,
    kLabelBase,
    kLabelLevel,
    kLabelExperience,
    kLabelResistances,
    kLabelManaRegenInfo = 17,
    kLabelSkillPointsInfo,
    kLabelMissChanceInfo,
    kLabelClassFeaturesInfo,
    kLabelRaceFeaturesInfo,
    kLabelCalculations,
    kLabelModifyClass,
    kLabelModifyRace,
    kLabelClose,
    kLabelManaRegen,
    kLabelClassFeatures,
    kLabelRaceFeatures,
    kLabelMissChance = 3,
};

// Milliseconds the mouse has to rest before the timer asks for the balloon.
constexpr int kTipDelay = 500;

// This function hides the enum of the same name, so the type itself can only be written as "enum
// Label"; the code below passes the values as int.
std::wstring Label(int n) {
    return LoadResStringPart(kIdsGameInfoModelLabels, n);
}

} // namespace

CDlgW7EditGameInfo::CDlgW7EditGameInfo(wxWindow* parent) : CDlgResizing(kIdd, kDialogName, parent) {
    SetTitle(LoadResString(kIdsW7EditGameInfoCaption));
    // The timer is its own event source, so the handler is bound on the timer and not on the
    // dialog.
    m_tipTimer.Bind(wxEVT_TIMER, &CDlgW7EditGameInfo::OnTipTimer, this);
}

// Defined here because the header only forward-declares CToolTipCtrlExt, and unique_ptr needs the
// complete type to delete it.
CDlgW7EditGameInfo::~CDlgW7EditGameInfo() = default;

// Gives null when no control has this id or when it is not a list.
CExtListCtrl* CDlgW7EditGameInfo::GetList(int id) const {
    return dynamic_cast<CExtListCtrl*>(FindWindow(id));
}

// The group index is added to the first id, giving 1246 to 1249. The captions stay empty until
// OnInitDialog sets the group names.
wxSizer* CDlgW7EditGameInfo::CreateLowerPart() {
    auto* skills = new wxBoxSizer(wxHORIZONTAL);
    for (int g = 0; g < 4; ++g) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxStaticText(this, kSkillCaptionIds[g], L""), 0, wxBOTTOM, 2);
        m_pSkills[g] = new CExtListCtrl(this, kIdcSkillGroup0 + g, true);
        m_pSkills[g]->SetMinSize(wxSize(150, 150));
        column->Add(m_pSkills[g], 1, wxEXPAND);
        skills->Add(column, 1, wxEXPAND | wxRIGHT, 4);
    }
    return skills;
}

// Has to run before OnInitDialog, which uses the list pointers without testing them.
void CDlgW7EditGameInfo::CreateControls() {
    m_pClasses = new CExtListCtrl(this, kIdcClasses, true);
    m_pClasses->SetMinSize(wxSize(760, 200));
    m_pRaces = new CExtListCtrl(this, kIdcRaces, true);
    m_pRaces->SetMinSize(wxSize(760, 150));
    m_pResistances = new CExtListCtrl(this, kIdcResistances, true);
    m_pResistances->SetMinSize(wxSize(220, 200));
    m_pExperience = new CExtListCtrl(this, kIdcExperience, true);
    m_pExperience->SetMinSize(wxSize(160, 200));

    auto* side = new wxBoxSizer(wxVERTICAL);
    side->Add(new wxStaticText(this, kIdcResistancesCaption, Label(kLabelResistances)));
    auto* sideLists = new wxBoxSizer(wxHORIZONTAL);
    sideLists->Add(m_pResistances, 1, wxEXPAND | wxRIGHT, 4);
    auto* experience = new wxBoxSizer(wxVERTICAL);
    experience->Add(new wxStaticText(this, kIdcExperienceCaption, Label(kLabelExperience)));
    experience->Add(m_pExperience, 1, wxEXPAND);
    sideLists->Add(experience, 1, wxEXPAND);
    side->Add(sideLists, 1, wxEXPAND | wxBOTTOM, 4);
    // The order here is the order on screen: the grid has two columns, so the eight buttons fill
    // four rows from left to right.
    const std::pair<int, int> buttons[] = {
        {kIdcManaRegenInfo, kLabelManaRegenInfo},       {kIdcSkillPointsInfo, kLabelSkillPointsInfo},
        {kIdcMissChanceInfo, kLabelMissChanceInfo},     {kIdcClassFeaturesInfo, kLabelClassFeaturesInfo},
        {kIdcRaceFeaturesInfo, kLabelRaceFeaturesInfo}, {kIdcCalculations, kLabelCalculations},
        {kIdcModifyClass, kLabelModifyClass},           {kIdcModifyRace, kLabelModifyRace},
    };
    auto* grid = new wxGridSizer(2, 3, 3);
    for (auto [id, label] : buttons)
        grid->Add(new wxButton(this, id, Label(label)), 0, wxEXPAND);
    side->Add(grid, 0, wxEXPAND);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_pClasses, 1, wxEXPAND | wxRIGHT, 6);
    top->Add(side, 0, wxEXPAND);

    auto* close = new wxBoxSizer(wxHORIZONTAL);
    close->AddStretchSpacer();
    // OnOK is overridden to do nothing, so the button that closes the viewer carries the cancel
    // id.
    close->Add(new wxButton(this, vl::kIdcCancel, Label(kLabelClose)));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The proportions 35, 30 and 35 share out the spare height; the row with the close button has
    // 0 and keeps its own height.
    sizer->Add(top, 35, wxEXPAND | wxALL, 6);
    sizer->Add(CreateLowerPart(), 30, wxEXPAND | wxLEFT | wxRIGHT, 6);
    sizer->Add(m_pRaces, 35, wxEXPAND | wxALL, 6);
    sizer->Add(close, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizer(sizer);

    // The rows are drawn by a child window of the list, and mouse events do not travel up to
    // parents, so motion must be bound on that child.
    for (CExtListCtrl* list : {m_pClasses, m_pRaces})
        list->GetMainWindow()->Bind(wxEVT_MOTION, &CDlgW7EditGameInfo::OnMouseMove, this);
    m_pClasses->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &CDlgW7EditGameInfo::OnSelectionChanged, this);
    m_pRaces->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgW7EditGameInfo::OnRaceActivated, this);
    m_pClasses->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgW7EditGameInfo::OnClassActivated, this);
    Bind(wxEVT_ACTIVATE, &CDlgW7EditGameInfo::OnActivateWindow, this);
}

// Reads m_pText and m_pData without a test; OnInitDialog calls it only after the model has proved
// usable. Creating m_pTips here is also what switches on the balloon tracking, as the mouse
// handlers return while it is null.
void CDlgW7EditGameInfo::RegisterHelpTips() {
    const CTextHelper& text = *m_pText;
    m_pTips = std::make_unique<CToolTipCtrlExt>();
    m_pTips->HookWindow(this, 0);
    m_pTips->AddHelpTip(this, kIdcManaRegenInfo, Label(kLabelManaRegen),
                        vl::FormatW(LoadResString(kIdsManaRegenHelp), text.GetRealmName(0),
                                    text.GetRealmName(1), text.GetRealmName(2), text.GetRealmName(3),
                                    text.GetRealmName(4), text.GetRealmName(5)),
                        15000);
    // The caption is the skill name that follows the last one of group 3: with first 30 and count
    // 5 the group covers 30 to 34, and name 35 is taken.
    const SkillGroup& last = GameConstantsFor(m_pData->GetGameKind()).skillGroups[3];
    const std::wstring sp = text.GetSkillName(last.first + last.count);
    const std::wstring g0 = text.GetSkillGroupName(0), g1 = text.GetSkillGroupName(1),
                       g3 = text.GetSkillGroupName(3);
    // The arguments must match the placeholders of the resource text in number and order; the same
    // four names are passed twice, and group 2 is not among them.
    m_pTips->AddHelpTip(this, kIdcSkillPointsInfo, sp,
                        vl::FormatW(LoadResString(kIdsSkillPointsHelp), sp, g0, g1, g3, sp, g0, g1, g3),
                        15000);
    m_pTips->AddHelpTip(this, kIdcMissChanceInfo, Label(kLabelMissChance), LoadResString(kIdsMissChanceHelp),
                        15000);
    m_pTips->AddHelpTip(this, kIdcClassFeaturesInfo, Label(kLabelClassFeatures),
                        LoadResString(kIdsClassFeaturesHelp), 30000);
    m_pTips->AddHelpTip(this, kIdcRaceFeaturesInfo, Label(kLabelRaceFeatures),
                        LoadResString(kIdsRaceFeaturesHelp), 30000);
}

bool CDlgW7EditGameInfo::OnInitDialog() {
    CDlgResizing::OnInitDialog();
    // The model keeps the data and text objects it is given, so both must be set before the dialog
    // starts; for other games no model is made.
    if (m_pData && m_pText && m_pData->IsW6W7())
        m_pModel = std::make_unique<CGameInfoModel>(*m_pData, *m_pText);
    // The dialog still opens in this case, with empty lists and without m_pModel or m_pTips being
    // usable, which is why the handlers test for them.
    if (!m_pModel || !m_pModel->IsUsable())
        return true;
    RegisterHelpTips();
    for (int g = 0; g < 4; ++g) {
        SetDlgItemTextStr(this, kSkillCaptionIds[g], m_pText->GetSkillGroupName(g));
        InitSingleColumnList(*m_pSkills[g], false);
    }
    // Each column is appended at the current column count, so the order of the labels is the order
    // of the columns. Only the element name is left-aligned; the numbers go to the right.
    for (int label : {kLabelElement, kLabelBase, kLabelLevel})
        m_pResistances->InsertColumn(m_pResistances->GetListColumnCount(), Label(label),
                                     label == kLabelElement ? wxALIGN_LEFT : wxALIGN_RIGHT);
    m_pExperience->InsertColumn(0, Label(kLabelLevel));
    m_pExperience->InsertColumn(1, Label(kLabelExperience), wxALIGN_RIGHT);
    for (const std::wstring& header : m_pModel->RaceHeaders())
        m_pRaces->InsertColumn(m_pRaces->GetListColumnCount(), header);
    for (int r = 0; r < m_pModel->RaceCount(); ++r) {
        const std::vector<std::wstring> cells = m_pModel->RaceCells(r);
        const int row = m_pRaces->InsertItem(r, cells[0]);
        // The race number is stored with the row because sorting can part the row index from the
        // race index.
        m_pRaces->SetItemData(row, r);
        for (std::size_t c = 1; c < cells.size(); ++c)
            m_pRaces->SetItemText(row, int(c), cells[c]);
    }
    m_pRaces->AutoSizeColumns();
    m_pRaces->SelectItem(0);
    // Without an image list the class rows are still filled.
    if (CImageList* icons = GetItemImageList(0))
        m_pClasses->SetImageList(icons->Get());
    for (const std::wstring& header : m_pModel->ClassHeaders())
        m_pClasses->InsertColumn(m_pClasses->GetListColumnCount(), header);
    for (int c = 0; c < m_pModel->ClassCount(); ++c)
        FillClassRow(c);
    m_pClasses->AutoSizeColumns();
    m_pClasses->SetListName(m_pData->GetGameShortName() + L"GameInfoClassList", true);
    m_pClasses->SelectItem(0);
    // Called directly, so the lower lists are filled without relying on SelectItem to send a
    // selection event.
    OnClassSelected();
    return true;
}

// The timer stops first, so that no late tick brings up a balloon while the window goes away.
// m_pTips is null when OnInitDialog returned early.
void CDlgW7EditGameInfo::OnDestroy() {
    m_tipTimer.Stop();
    if (m_pTips)
        m_pTips->HideTrackingTip();
    CDlgResizing::OnDestroy();
}

// Serves both the first filling and the refresh after a change. At first no row carries c, so one
// is inserted; later the row is found by its data wherever sorting has put it. The first cell and
// the icon are set only on insertion.
void CDlgW7EditGameInfo::FillClassRow(int c) {
    const std::vector<std::wstring> cells = m_pModel->ClassCells(c);
    int row = m_pClasses->FindItemByData(c);
    if (row < 0)
        row = m_pClasses->InsertItem(c, cells[0], GetClassIconIndex(m_pData->GetGameKind(), c));
    m_pClasses->SetItemData(row, c);
    for (std::size_t column = 1; column < cells.size(); ++column)
        m_pClasses->SetItemText(row, int(column), cells[column]);
}

// Existing rows are overwritten and new ones added only at the end, so the list is not emptied at
// each change of class. Rows are never removed: a shorter set would leave the last old ones
// standing. Each row needs at least one cell.
void CDlgW7EditGameInfo::FillRows(CExtListCtrl& list, const std::vector<std::vector<std::wstring>>& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (int(r) >= list.GetItemCount())
            list.InsertItem(int(r), rows[r][0]);
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            list.SetItemText(int(r), int(c), rows[r][c]);
    }
    list.AutoSizeColumns();
}

void CDlgW7EditGameInfo::OnClassSelected() {
    if (!m_pModel || !m_pModel->IsUsable())
        return;
    const int row = m_pClasses->GetFirstSelectedItem();
    // -1 stands for no selection: the skill lists are just emptied, the model is asked for the
    // rows of class -1, and the captions lose their class name.
    const int c = row < 0 ? -1 : int(m_pClasses->GetItemData(row));
    for (int g = 0; g < 4; ++g) {
        m_pSkills[g]->DeleteAllItems();
        if (c < 0)
            continue;
        for (const std::wstring& skill : m_pModel->ClassSkills(c, g)) {
            const int at = m_pSkills[g]->InsertItem(m_pSkills[g]->GetItemCount(), skill);
            m_pSkills[g]->SetCellColours(at, 0, kSkillColours[g]);
        }
        m_pSkills[g]->AutoSizeColumns();
    }
    FillRows(*m_pResistances, m_pModel->ResistanceRows(c));
    FillRows(*m_pExperience, m_pModel->ExperienceRows(c));
    const std::wstring prefix = c < 0 ? std::wstring() : m_pText->GetClassName(c) + L" ";
    SetDlgItemTextStr(this, kIdcExperienceCaption, prefix + Label(kLabelExperience));
    SetDlgItemTextStr(this, kIdcResistancesCaption, prefix + Label(kLabelResistances));
}

void CDlgW7EditGameInfo::OnSelectionChanged(wxDataViewEvent& event) {
    OnClassSelected();
    event.Skip();
}

// A missing model and an empty selection both end up as row -1. The race number is taken before
// the dialog runs, since the row may not be the same afterwards.
void CDlgW7EditGameInfo::ModifyRace() {
    const int row = m_pModel && m_pModel->IsUsable() ? m_pRaces->GetFirstSelectedItem() : -1;
    if (row < 0)
        return;
    const int r = int(m_pRaces->GetItemData(row));
    if (!RunModifyRace(r, this, m_pData, m_pText))
        return;
    // The list may be sorted: the race's row is found by its race.
    const int shown = m_pRaces->FindItemByData(r);
    // The test of shown sits in the loop condition, so nothing is written if the race has no row.
    // Column 0 is left as it is.
    const std::vector<std::wstring> cells = m_pModel->RaceCells(r);
    for (std::size_t c = 1; shown >= 0 && c < cells.size(); ++c)
        m_pRaces->SetItemText(shown, int(c), cells[c]);
}

void CDlgW7EditGameInfo::ModifyClass() {
    const int row = m_pModel && m_pModel->IsUsable() ? m_pClasses->GetFirstSelectedItem() : -1;
    if (row < 0)
        return;
    const int c = int(m_pClasses->GetItemData(row));
    if (!RunModifyClass(c, this, m_pData, m_pText))
        return;
    // The lower lists show values of the same class, so they are filled again along with the row,
    // and the columns are fitted to the new texts.
    FillClassRow(c);
    m_pClasses->AutoSizeColumns();
    OnClassSelected();
}

// Double-click or Enter on a row does the same as the button; Skip(false) ends the handling of the
// event here.
void CDlgW7EditGameInfo::OnClassActivated(wxDataViewEvent& event) {
    ModifyClass();
    event.Skip(false);
}

void CDlgW7EditGameInfo::OnRaceActivated(wxDataViewEvent& event) {
    ModifyRace();
    event.Skip(false);
}

// Returns true for the three buttons handled here; other commands, including the close button, go
// on to the base class.
bool CDlgW7EditGameInfo::OnCommand(int id, int code) {
    if (id == kIdcModifyRace && code == vl::kBnClicked) {
        ModifyRace();
        return true;
    }
    if (id == kIdcModifyClass && code == vl::kBnClicked) {
        ModifyClass();
        return true;
    }
    if (id == kIdcCalculations && code == vl::kBnClicked) {
        RunGameCalculationsDialog(this);
        return true;
    }
    return CDlgResizing::OnCommand(id, code);
}

// ---- the features balloon ----

int CDlgW7EditGameInfo::FeatureRowUnderMouse(CExtListCtrl& list, int column) const {
    wxWindow* rows = list.GetMainWindow();
    const wxPoint point = rows->ScreenToClient(wxGetMousePosition());
    // The position is read from the screen and not from an event, so the mouse may be over
    // something else entirely, above all when the timer calls.
    if (!wxRect(rows->GetClientSize()).Contains(point))
        return -1;
    wxDataViewItem item;
    wxDataViewColumn* under = nullptr;
    list.HitTest(point, item, under);
    // Compares the model column and not the place on screen, so the test still fits when the
    // columns are shown in another order.
    if (!item.IsOk() || !under || int(under->GetModelColumn()) != column)
        return -1;
    auto* model = dynamic_cast<wxDataViewVirtualListModel*>(list.GetModel());
    const int row = model ? int(model->GetRow(item)) : -1;
    // Gives the class or race number stored with the row, not the row index, so the result holds
    // for a sorted list too.
    return row < 0 ? -1 : int(list.GetItemData(row));
}

// Needs m_pTips and m_pModel, which it does not test. The timer is stopped on every call and only
// Wait starts it again, so at most one wait is running.
void CDlgW7EditGameInfo::TrackFeatureTip(int classUnder, int raceUnder, bool rested) {
    m_tipTimer.Stop();
    std::wstring title, text;
    switch (m_tracker.Track(classUnder, raceUnder, rested)) {
    case CFeatureTipTracker::Action::Keep:
        return;
    case CFeatureTipTracker::Action::Wait:
        m_pTips->HideTrackingTip();
        m_tipTimer.StartOnce(kTipDelay);
        return;
    case CFeatureTipTracker::Action::Hide:
        m_pTips->HideTrackingTip();
        return;
    case CFeatureTipTracker::Action::ShowClass:
        // The text is fetched and registered just before it is shown, so it belongs to the class
        // now under the mouse. If the model has no text, no balloon is shown.
        if (m_pModel->ClassFeaturesTip(classUnder, title, text)) {
            m_pTips->AddHelpTip(this, kIdcClasses, title, text, 30000);
            m_pTips->ShowTrackingTip(this, kIdcClasses);
        }
        return;
    case CFeatureTipTracker::Action::ShowRace:
        if (m_pModel->RaceFeaturesTip(raceUnder, title, text)) {
            m_pTips->AddHelpTip(this, kIdcRaces, title, text, 30000);
            m_pTips->ShowTrackingTip(this, kIdcRaces);
        }
        return;
    }
}

// A non-null m_pTips also means that the model is usable, since both are settled in OnInitDialog.
// The race list is only looked at when no class cell is hit, so at most one of the two numbers is
// not -1.
void CDlgW7EditGameInfo::TrackFeatureTipUnderMouse(bool rested) {
    if (!m_pTips)
        return;
    const int classUnder = FeatureRowUnderMouse(*m_pClasses, CGameInfoModel::kClassFeaturesColumn);
    const int raceUnder =
        classUnder < 0 ? FeatureRowUnderMouse(*m_pRaces, CGameInfoModel::kRaceFeaturesColumn) : -1;
    TrackFeatureTip(classUnder, raceUnder, rested);
}

void CDlgW7EditGameInfo::OnMouseMove(wxMouseEvent& event) {
    // Skipped first so that the list still gets the motion for its own handling.
    event.Skip();
    TrackFeatureTipUnderMouse(false);
}

// The cell is looked up again when the wait is over, because the mouse can have left the list
// without a further motion event reaching it.
void CDlgW7EditGameInfo::OnTipTimer(wxTimerEvent&) {
    TrackFeatureTipUnderMouse(true);
}

// When the window loses activation, the pending wait, the tracker and the balloon are reset
// together; leaving one out would let the tracker and the screen disagree. Activation itself
// changes nothing.
void CDlgW7EditGameInfo::OnActivateWindow(wxActivateEvent& event) {
    event.Skip();
    if (event.GetActive() || !m_pTips)
        return;
    m_tipTimer.Stop();
    m_tracker.Hide();
    m_pTips->HideTrackingTip();
}

// The viewer lives on the stack, and DoModal returns only once it is closed, so it is destroyed on
// return. The result is not used.
void RunGameInfoViewer(wxWindow* parent) {
    CDlgW7EditGameInfo viewer(parent);
    viewer.DoModal();
}

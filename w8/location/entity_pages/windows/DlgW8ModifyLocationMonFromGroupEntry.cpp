/*
 * Edits one monster entry through decoded values: SetEntry gives the bytes to m_form and reads
 * m_values out of it, OnInitDialog shows those values, and OnOK completes them and has
 * m_form.Apply put them into the record. SetEntry therefore has to succeed before the dialog is
 * shown. Points, attitude and monster go into m_values as the user changes them, while check
 * boxes, numbers and the script name are read from the controls at OK. Cancelling leaves the
 * record in m_form as it was, since edits before OK touch m_values alone.
 */
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationMonFromGroupEntry.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "browsers/windows/DlgSelectEntity.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/MenuEx.h"
#include "ui/windows/NumberFields.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/StsTexts.h"
#include "w8/location/entity_pages/windows/EntryFieldEdits.h"
#include "w8/location/windows/DlgW8GotoCoords.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace {

using D = CDlgW8ModifyLocationMonFromGroupEntry;
// Image index given to each row of the way point list.
constexpr int kWayPointImage = 9;

// Part numbers follow the order of the texts in the string resource, not the order on screen:
// CreateControls asks for part 3 before 2 and for 17 before 9.
std::wstring Label(int part) {
    return LoadResStringPart(kIdsW8ModifyLocationMonFromGroupEntryLabels, part);
}

// Converts between stored points and what the user sees: Text and Shown for display, Stored for
// the way back. The position, pointA, pointB and the way points share it, so they follow the same
// conversion.
constexpr const W8EntryPoint& kPoint = MonsterForm::kPointField;

} // namespace

CDlgW8ModifyLocationMonFromGroupEntry::CDlgW8ModifyLocationMonFromGroupEntry(wxWindow* parent)
    : CDialog(kIdd, parent) {
    SetTitle(LoadResString(kIdsW8ModifyLocationMonFromGroupEntryCaption));
}

// A refused record returns before m_values is read, so the values of an earlier call stay. Call
// this before the dialog opens: a later call would not refresh the controls.
bool CDlgW8ModifyLocationMonFromGroupEntry::SetEntry(const std::vector<std::uint8_t>& record) {
    if (!m_form.SetEntry(record.data(), record.size()))
        return false;
    m_values = m_form.Read();
    return true;
}

// Builds two columns: monster, position, script and second coordinates on the left, the movement
// values and the way point list on the right. The controls get no record values here; OnInitDialog
// fills them. They are children of the dialog, which destroys them, so m_wayPoints is a plain
// pointer that owns nothing.
void CDlgW8ModifyLocationMonFromGroupEntry::CreateControls() {
    auto edit = [this](int id, int width = 80) { return MakeEntryEdit(this, id, width); };
    auto row = [this](std::initializer_list<std::pair<std::wstring, wxWindow*>> items) {
        return MakeEntryRow(this, items);
    };
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(row({{Label(0), MakeReadOnlyEdit(this, kIdcMonster, 220)},
                   {L"", MakeSmallButton(this, kIdcPickMonster, SmallButtonRole::Pick)},
                   {L"", MakeSmallButton(this, kIdcOpenMonster, SmallButtonRole::Open)}}),
              0, wxTOP, 4);
    left->Add(row({{Label(1), new wxChoice(this, kIdcAttitude, wxDefaultPosition, wxSize(140, -1))},
                   {L"", new wxCheckBox(this, kIdcUnborn, Label(3))}}),
              0, wxTOP, 4);
    auto* position = new wxStaticBoxSizer(wxHORIZONTAL, this, Label(2));
    position->Add(row({{L"X:", edit(kIdcX)}, {L"Y:", edit(kIdcY)}, {L"Z:", edit(kIdcZ)}}));
    left->Add(position, 0, wxEXPAND | wxTOP, 4);
    auto* script = new wxStaticBoxSizer(wxVERTICAL, this, wxEmptyString);
    script->Add(new wxCheckBox(this, kIdcHasScript, Label(4)));
    script->Add(row({{Label(5), MakeReadOnlyEdit(this, kIdcScript, 180)},
                     {L"", MakeSmallButton(this, kIdcPickScript, SmallButtonRole::Pick)},
                     {L"", MakeSmallButton(this, kIdcEditScript, SmallButtonRole::TextPicker)}}),
                0, wxTOP, 4);
    script->Add(row({{Label(6), edit(kIdcN1)}, {Label(7), edit(kIdcN2)}}), 0, wxTOP, 4);
    left->Add(script, 0, wxEXPAND | wxTOP, 4);
    auto* second = new wxStaticBoxSizer(wxVERTICAL, this, wxEmptyString);
    second->Add(new wxCheckBox(this, kIdcHasSecond, Label(8)));
    second->Add(row({{Label(17), edit(kIdcAX)}, {L"", edit(kIdcAY)}, {L"", edit(kIdcAZ)}}), 0, wxTOP, 4);
    second->Add(row({{Label(18), edit(kIdcBX)}, {L"", edit(kIdcBY)}, {L"", edit(kIdcBZ)}}), 0, wxTOP, 4);
    left->Add(second, 0, wxEXPAND | wxTOP, 4);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(row({{Label(9), edit(kIdcCh2, 50)}, {Label(12), edit(kIdcBt2, 50)}}), 0, wxTOP, 4);
    right->Add(row({{L"", new wxCheckBox(this, kIdcFlag1, Label(10))},
                    {L"", new wxCheckBox(this, kIdcFlag2, Label(11))},
                    {L"", new wxCheckBox(this, kIdcFlag4, Label(15))}}),
               0, wxTOP, 4);
    right->Add(new wxCheckBox(this, kIdcStopAndFace, Label(14)), 0, wxTOP, 4);
    auto* unknown = new wxStaticBoxSizer(wxHORIZONTAL, this, Label(13));
    unknown->Add(row({{L"", edit(kIdcUnknown1)}, {L"", edit(kIdcUnknown2)}, {L"", edit(kIdcUnknown3)}}));
    right->Add(unknown, 0, wxEXPAND | wxTOP, 4);
    right->Add(MakeLabel(this, Label(16)), 0, wxTOP, 4);
    m_wayPoints = new CExtListCtrl(this, kIdcWayPoints, true);
    m_wayPoints->InsertColumn(0, Label(2));
    m_wayPoints->SetMinSize(wxSize(260, 140));
    right->Add(m_wayPoints, 1, wxEXPAND | wxTOP, 2);
    m_wayPoints->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) {
        if (SelectedWayPoint() >= 0)
            RunWayPointCommand(kCmdModifyPoint);
    });
    // An entry without movement gets no menu. With no row selected the menu holds the insert
    // command alone, because modify and delete need a row.
    m_wayPoints->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent&) {
        if (!m_form.HasMovement())
            return;
        wxMenu menu;
        // The order must match the parts of kIdsPointMenu, since the loop takes a command and its
        // text by the same i.
        const int commands[] = {kCmdModifyPoint, kCmdInsertPoint, kCmdDeletePoint};
        for (int i = 0; i < 3; ++i)
            if (SelectedWayPoint() >= 0 || commands[i] == kCmdInsertPoint)
                menu.Append(vl::MenuIdFromCommand(commands[i]), LoadResStringPart(kIdsPointMenu, i));
        if (const int chosen = TrackPopupMenuAt(this, menu))
            RunWayPointCommand(chosen);
    });

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, 0, wxRIGHT, 12);
    columns->Add(right, 1, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(columns, 1, wxEXPAND | wxALL, 8);
    outer->Add(CreateOkCancelRow(this), 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(outer);
}

// Fills the controls, attaches the number rules, then greys the blocks. EnableBlocks has to come
// after the check boxes are set because it reads them. m_initialised turns true last, so change
// events raised by the filling do not write displayed text back into m_values.
bool CDlgW8ModifyLocationMonFromGroupEntry::OnInitDialog() {
    CDialog::OnInitDialog();
    const MonsterEntryValues& v = m_values;
    SetDlgItemTextStr(this, kIdcMonster, GetEntityName(v.monster, kEntityMonster));
    for (int attitude = 0; attitude < 3; ++attitude)
        AddComboItem(this, kIdcAttitude, GetAttitudeName(attitude), attitude);
    // The rows were added as 0, 1, 2, so row number and attitude are the same. A stored value
    // outside that range, say 7, selects nothing and stays in m_values until the user picks a row,
    // since OnOK does not read this list.
    if (auto* attitudes = dynamic_cast<wxChoice*>(FindWindow(kIdcAttitude)))
        attitudes->SetSelection(v.attitude >= 0 && v.attitude < 3 ? v.attitude : wxNOT_FOUND);
    CheckDlgButton(this, kIdcUnborn, v.unborn);
    ShowPointEdits(this, kIdcX, kPoint, v.position);
    SetDlgItemTextStr(this, kIdcCh2, std::to_wstring(v.ch2));
    SetDlgItemTextStr(this, kIdcBt2, std::to_wstring(v.bt2));
    CheckDlgButton(this, kIdcFlag1, v.flag1);
    CheckDlgButton(this, kIdcFlag2, v.flag2);
    CheckDlgButton(this, kIdcFlag4, v.flag4);
    CheckDlgButton(this, kIdcStopAndFace, v.stopAndFace);
    SetDlgItemFloat(this, kIdcUnknown1, v.unknown[0]);
    SetDlgItemFloat(this, kIdcUnknown2, v.unknown[1]);
    SetDlgItemFloat(this, kIdcUnknown3, v.unknown[2]);
    CheckDlgButton(this, kIdcHasScript, v.hasScript);
    // When the block is off its edits stay blank instead of showing stored values; the same holds
    // for the second coordinates below.
    if (v.hasScript) {
        SetDlgItemTextStr(this, kIdcScript, MonsterForm::ShownScript(v.script));
        SetDlgItemTextStr(this, kIdcN1, std::to_wstring(v.n1));
        SetDlgItemTextStr(this, kIdcN2, std::to_wstring(v.n2));
    }
    CheckDlgButton(this, kIdcHasSecond, v.hasSecond);
    if (v.hasSecond) {
        ShowPointEdits(this, kIdcAX, kPoint, v.pointA);
        ShowPointEdits(this, kIdcBX, kPoint, v.pointB);
    }
    // Guarded even when the block is off, as its check box can switch these edits on later.
    GuardPointEdits(this, kIdcAX, kPoint);
    GuardPointEdits(this, kIdcBX, kPoint);
    GuardIntField(this, kIdcCh2, MonsterForm::kCh2Rule);
    GuardIntField(this, kIdcBt2, MonsterForm::kBt2Rule);
    for (int id : {kIdcUnknown1, kIdcUnknown2, kIdcUnknown3})
        GuardFloatField(this, id, kAnyEntryNumber.rule);
    for (int id : {kIdcN1, kIdcN2})
        GuardIntField(this, id, MonsterForm::kScriptNumberRule);
    FillWayPoints(-1);
    EnableBlocks();
    EnableDlgItem(this, vl::kIdcOk, !m_viewOnly);
    m_initialised = true;
    return true;
}

// Two things decide what is usable: whether the record has a block, asked of m_form, and for the
// script and the second coordinates whether the box is ticked. Runs once at the start and again
// after a click on either of those boxes.
void CDlgW8ModifyLocationMonFromGroupEntry::EnableBlocks() {
    const bool script = IsDlgButtonChecked(this, kIdcHasScript);
    for (int id : {kIdcScript, kIdcPickScript, kIdcN1, kIdcN2})
        EnableDlgItem(this, id, script);
    // The script editor is a connected service that may be absent, so a ticked script box is not
    // enough for this button.
    EnableDlgItem(this, kIdcEditScript, script && bool(ConnectedServices().w8TextScriptEditor));
    const bool second = m_form.HasSecondCoordinates() && IsDlgButtonChecked(this, kIdcHasSecond);
    EnableDlgItem(this, kIdcHasSecond, m_form.HasSecondCoordinates());
    // Relies on the ids from kIdcAX to kIdcBZ being consecutive, 1151 to 1156. Renumbering one of
    // them would leave it out of the loop.
    for (int id = kIdcAX; id <= kIdcBZ; ++id)
        EnableDlgItem(this, id, second);
    EnableDlgItem(this, kIdcUnborn, m_form.HasUnborn());
    for (int id : {kIdcCh2, kIdcBt2, kIdcFlag1, kIdcFlag2, kIdcWayPoints})
        EnableDlgItem(this, id, m_form.HasMovement());
    for (int id : {kIdcUnknown1, kIdcUnknown2, kIdcUnknown3})
        EnableDlgItem(this, id, m_form.HasUnknownValues());
    EnableDlgItem(this, kIdcStopAndFace, m_form.HasStopAndFace());
    EnableDlgItem(this, kIdcFlag4, m_form.HasFlag4());
}

// Rebuilds the list in the order of m_values.wayPoints, so a row number is also an index into that
// vector, which RunWayPointCommand depends on. A select outside the rows, such as -1, asks for no
// selection.
void CDlgW8ModifyLocationMonFromGroupEntry::FillWayPoints(int select) {
    m_wayPoints->DeleteAllItems();
    for (const vl::Vec3& point : m_values.wayPoints)
        m_wayPoints->InsertItem(m_wayPoints->GetItemCount(), kPoint.Text(point), kWayPointImage);
    if (select >= 0 && select < m_wayPoints->GetItemCount())
        m_wayPoints->SelectItem(select);
}

// With several rows selected, the first one reported counts; -1 means none.
int CDlgW8ModifyLocationMonFromGroupEntry::SelectedWayPoint() const {
    std::vector<std::int32_t> rows;
    m_wayPoints->GetSelectedItems(rows);
    return rows.empty() ? -1 : rows.front();
}

// The double click and the menu both end here, and other code may call it too, so it checks the
// row itself. Changes go to m_values.wayPoints and the list is refilled from there; the record is
// untouched until OnOK.
void CDlgW8ModifyLocationMonFromGroupEntry::RunWayPointCommand(int command) {
    const int row = SelectedWayPoint();
    std::vector<vl::Vec3>& points = m_values.wayPoints;
    if (command == kCmdDeletePoint) {
        if (row >= 0) {
            points.erase(points.begin() + row);
            // Keeps the selection at the same row or moves it to the new last one. Deleting row 2
            // of three points leaves two, so min(2, 1) selects row 1; deleting the only point
            // gives min(0, -1) = -1, which selects nothing.
            FillWayPoints(std::min(row, int(points.size()) - 1));
        }
        return;
    }
    if (command != kCmdModifyPoint && command != kCmdInsertPoint)
        return;
    if (command == kCmdModifyPoint && row < 0)
        return;
    CDlgW8GotoCoords dialog(this);
    // The coordinate dialog works on shown values: a changed point is converted first, a new one
    // starts from a default Vec3, and Stored turns the result back.
    dialog.SetPoint(command == kCmdModifyPoint ? kPoint.Shown(points[std::size_t(row)]) : vl::Vec3{});
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    const vl::Vec3 point = kPoint.Stored(dialog.GetPoint());
    if (command == kCmdModifyPoint) {
        points[std::size_t(row)] = point;
        FillWayPoints(row);
    } else {
        // A new point goes right after the selected one: with row 1 selected it lands at 2, and
        // with the last of three rows selected it lands at 3, the end, which insert accepts. With
        // no row selected it becomes the first point.
        const int at = row < 0 ? 0 : row + 1;
        points.insert(points.begin() + at, point);
        FillWayPoints(at);
    }
}

bool CDlgW8ModifyLocationMonFromGroupEntry::OnCommand(int id, int code) {
    switch (id) {
    case kIdcX:
    case kIdcY:
    case kIdcZ:
    case kIdcAX:
    case kIdcAY:
    case kIdcAZ:
    case kIdcBX:
    case kIdcBY:
    case kIdcBZ:
        // Points are stored while they are typed and OnOK does not read these edits, so points
        // left alone keep their exact stored values instead of going through text and back.
        if (m_initialised && code == vl::kEnChange) {
            // The same id goes to each of the three calls; the first id of each triple tells which
            // point the edit belongs to.
            StorePointEdit(this, id, kIdcX, kPoint, m_values.position);
            StorePointEdit(this, id, kIdcAX, kPoint, m_values.pointA);
            StorePointEdit(this, id, kIdcBX, kPoint, m_values.pointB);
        }
        return true;
    case kIdcAttitude:
        // GetSelection gives -1 when no row is selected, and max turns that into attitude 0.
        if (auto* attitudes = dynamic_cast<wxChoice*>(FindWindow(kIdcAttitude)); attitudes && m_initialised)
            m_values.attitude = std::max(attitudes->GetSelection(), 0);
        return true;
    case kIdcHasScript:
    case kIdcHasSecond:
        // Unticking a box greys its fields but does not clear them, so ticking it again brings
        // back what was typed.
        EnableBlocks();
        return true;
    case kIdcPickMonster: {
        CDlgSelectEntity picker(this, false);
        picker.SetKind(m_values.monster, kEntityMonster);
        // A cancelled picker, or one closed with a negative index, leaves the monster as it was.
        if (picker.DoModal() == vl::kIdcOk && picker.GetSelectedIndex() >= 0) {
            m_values.monster = picker.GetSelectedIndex();
            SetDlgItemTextStr(this, kIdcMonster, GetEntityName(m_values.monster, kEntityMonster));
        }
        return true;
    }
    case kIdcOpenMonster:
        if (m_values.monster >= 0)
            OpenMonsterEditorModal(m_values.monster, this);
        return true;
    case kIdcPickScript: {
        // If the shown text stands for no script, the picker starts from an empty name rather than
        // from that text.
        std::wstring name = MonsterForm::StoredScript(GetDlgItemTextStr(this, kIdcScript)).empty()
                                ? std::wstring()
                                : GetDlgItemTextStr(this, kIdcScript);
        std::string chosen;
        // The script name is held as narrow text, so a name that cannot be converted to the ANSI
        // code page leaves the field unchanged, just as a cancelled picker does.
        if (SelectW8Resource(this, kW8KindBehaviourScript, false, name) && !name.empty() &&
            vl::WideToNarrowCp(name, vl::GetAnsiCodePage(), chosen))
            SetDlgItemTextStr(this, kIdcScript, MonsterForm::ShownScript(chosen));
        return true;
    }
    case kIdcEditScript: {
        const std::wstring shown = GetDlgItemTextStr(this, kIdcScript);
        const auto& editor = ConnectedServices().w8TextScriptEditor;
        // Does nothing when no editor is connected or the field names no script. An empty name
        // returned by the editor also leaves the field as it is.
        if (!editor || MonsterForm::StoredScript(shown).empty())
            return true;
        const std::wstring name =
            editor(this, shown, kW8KindBehaviourScript, LoadResString(kIdsLocationMonster));
        std::string stored;
        if (!name.empty() && vl::WideToNarrowCp(name, vl::GetAnsiCodePage(), stored))
            SetDlgItemTextStr(this, kIdcScript, MonsterForm::ShownScript(stored));
        return true;
    }
    default:
        return CDialog::OnCommand(id, code);
    }
}

// View-only mode or a failed number check returns with the dialog still open and m_values not yet
// touched by this method. Apply runs before the dialog closes, so GetRecord gives the caller the
// edited bytes.
void CDlgW8ModifyLocationMonFromGroupEntry::OnOK() {
    if (m_viewOnly || !CheckNumberFields(this))
        return;
    MonsterEntryValues& v = m_values;
    v.unborn = IsDlgButtonChecked(this, kIdcUnborn);
    // The fields of a block the entry does not have are greyed: what they hold is not stored.
    v.ch2 = TypedIntField(this, kIdcCh2).value_or(v.ch2);
    v.bt2 = TypedIntField(this, kIdcBt2).value_or(v.bt2);
    v.flag1 = IsDlgButtonChecked(this, kIdcFlag1);
    v.flag2 = IsDlgButtonChecked(this, kIdcFlag2);
    v.flag4 = IsDlgButtonChecked(this, kIdcFlag4);
    v.stopAndFace = IsDlgButtonChecked(this, kIdcStopAndFace);
    v.unknown[0] = TypedFloatField(this, kIdcUnknown1).value_or(v.unknown[0]);
    v.unknown[1] = TypedFloatField(this, kIdcUnknown2).value_or(v.unknown[1]);
    v.unknown[2] = TypedFloatField(this, kIdcUnknown3).value_or(v.unknown[2]);
    v.hasScript = IsDlgButtonChecked(this, kIdcHasScript);
    v.script = MonsterForm::StoredScript(GetDlgItemTextStr(this, kIdcScript));
    // With the script box unticked these two edits are greyed, and value_or then keeps the numbers
    // the record came with.
    v.n1 = TypedIntField(this, kIdcN1).value_or(v.n1);
    v.n2 = TypedIntField(this, kIdcN2).value_or(v.n2);
    v.hasSecond = IsDlgButtonChecked(this, kIdcHasSecond);
    m_form.Apply(v);
    CDialog::OnOK();
}

/*
 * Shows a location's monster generators, the monsters that the selected encounter table can bring,
 * and a folding pane of general number fields. Two tables tie each field's control id to a value
 * of the page object; the constructor binds from them, ShowParameters fills from them and
 * OnParameterEdit stores through them. When the rows change, the monster list and the fields are
 * filled again from the page. m_showing keeps that filling apart from the user's typing.
 */
#include "w8/location/entity_pages/windows/DlgW8LocationMongens.h"

#include "app/StringTable.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/NumberFields.h"
#include "w8/levels/windows/DlgW8SelectLocationEntity.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationMonGenEntry.h"
#include "w8/location/windows/DlgW8EditLocation.h"

#include <cfloat>
#include <cstdint>
#include <wx/button.h>
#include <wx/collpane.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Ties a control to one of the head values, which are all whole numbers. A new field needs a row
// here and a control in the constructor; binding, showing and storing then follow from the table.
struct HeadEdit {
    int id;
    MongenHeadField field;
};
const HeadEdit kHeadEdits[] = {{CDlgW8LocationMongens::kIdcP2, MongenHeadField::P2},
                               {CDlgW8LocationMongens::kIdcP3, MongenHeadField::P3},
                               {CDlgW8LocationMongens::kIdcBt, MongenHeadField::Bt},
                               {CDlgW8LocationMongens::kIdcRespawnChance, MongenHeadField::RespawnChance},
                               {CDlgW8LocationMongens::kIdcSh2, MongenHeadField::Sh2},
                               {CDlgW8LocationMongens::kIdcSh3, MongenHeadField::Sh3}};
// Does the same for the level values, which the page takes and returns as double. F1 is the only
// one edited as a fraction.
struct LevelEdit {
    int id;
    MongenLevelField field;
};
const LevelEdit kLevelEdits[] = {{CDlgW8LocationMongens::kIdcMinLimit, MongenLevelField::MinLimit},
                                 {CDlgW8LocationMongens::kIdcMaxLimit, MongenLevelField::MaxLimit},
                                 {CDlgW8LocationMongens::kIdcMinSecond, MongenLevelField::MinSecond},
                                 {CDlgW8LocationMongens::kIdcMaxSecond, MongenLevelField::MaxSecond},
                                 {CDlgW8LocationMongens::kIdcN5, MongenLevelField::N5},
                                 {CDlgW8LocationMongens::kIdcLifeSpan, MongenLevelField::LifeSpan},
                                 {CDlgW8LocationMongens::kIdcF1, MongenLevelField::F1}};

} // namespace

CDlgW8LocationMongens::CDlgW8LocationMongens(wxWindow* parent, CDlgW8EditLocation& editor,
                                             MongensPageController& page)
    : CDlgW8LocationBase(parent, kIdd, page), m_generators(page) {
    (void)editor;
    std::vector<std::wstring> columns;
    for (int i = 0; i < 5; ++i)
        columns.push_back(LoadResStringPart(kIdsW8LocationMongensColumns, i));
    wxBoxSizer* sizer = CreateListLayout(columns, page.IsMultiSelect() == false, kIdcGenerators);
    UseListCommands(kIdsW8LocationMongensMenu, kCmdPaste, [this](int command) { RunCommand(command); });
    const auto label = [](int part) { return LoadResStringPart(kIdsW8LocationMongensLabels, part); };
    SetDlgItemTextStr(this, kIdcCountLabel, label(15));
    // Position 0 puts this heading above the list, which CreateListLayout has already placed in
    // the sizer.
    sizer->Insert(0, MakeLabel(this, label(0)), 0, wxLEFT | wxTOP, 4);
    m_monsterList = new CExtListCtrl(this, kIdcMonsters, false);
    m_monsterList->InsertColumn(0, columns[0]);
    m_monsterList->SetMinSize(wxSize(-1, 70));
    GetList()->SetMinSize(wxSize(-1, 80));
    auto* monsters = new wxBoxSizer(wxHORIZONTAL);
    // The label wraps beside the button in the narrow tab.
    wxStaticText* possible = MakeLabel(this, label(1));
    possible->Wrap(FromDIP(150));
    monsters->Add(possible, 1, wxALIGN_CENTER_VERTICAL);
    monsters->Add(new wxButton(this, kIdcTableEditor, label(2)), 0);
    sizer->Add(monsters, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
    sizer->Add(m_monsterList, 0, wxEXPAND | wxALL, 4);
    // A list row is used directly as an index into MonsterRows, so both must keep the same order.
    // The size test rejects a row that has no entry there, and with several rows selected only the
    // first is opened.
    m_monsterList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) {
        std::vector<std::int32_t> rows;
        m_monsterList->GetSelectedItems(rows);
        if (!rows.empty() && std::size_t(rows.front()) < m_generators.MonsterRows().size())
            OpenMonsterEditorModal(m_generators.MonsterRows()[std::size_t(rows.front())].data, this);
    });
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // The table editor is modal, so the refresh runs after it closes and picks up changes
            // made to the table there.
            OpenW8EncounterTableEditorModal(m_generators.SelectedTable(), this);
            m_generators.RefreshPossibleMonsters();
        },
        kIdcTableEditor);

    // The general parameters fold away, so the lists keep their room on a small tab. Unfolded, their
    // thirteen fields stand two a row (the two ranges beside their wrapped labels) to fit the tab.
    // Unfolding lays the tab out again; the toolkit would otherwise shrink the whole editor to its least
    // size.
    auto* pane = new wxCollapsiblePane(this, wxID_ANY, label(3), wxDefaultPosition, wxDefaultSize,
                                       wxCP_DEFAULT_STYLE | wxCP_NO_TLW_RESIZE);
    // The fields must be children of this inner window, not of the collapsible pane itself, to
    // fold away with it.
    wxWindow* box = pane->GetPane();
    const auto field = [box](int id) {
        // f1 is a fraction written with six decimals.
        const int width = id == kIdcF1 ? 80 : 52;
        return new wxTextCtrl(box, id, "", wxDefaultPosition, wxSize(width, -1));
    };
    // Each pair is a label part and a control id, and takes two of the four columns. Six pairs
    // make 12 cells, or three full rows; the three pairs of the last call make 6 cells, leaving
    // the second row half empty.
    const auto pairs = [&](std::initializer_list<std::pair<int, int>> fields) {
        auto* grid = new wxFlexGridSizer(4, 4, 4);
        for (auto [part, id] : fields) {
            grid->Add(MakeLabel(box, label(part)), 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(field(id));
        }
        return grid;
    };
    auto* general = new wxBoxSizer(wxVERTICAL);
    general->Add(
        pairs({{4, kIdcP2}, {5, kIdcP3}, {6, kIdcBt}, {8, kIdcSh2}, {9, kIdcSh3}, {7, kIdcRespawnChance}}));
    auto* ranges = new wxFlexGridSizer(3, 4, 4);
    // A range takes one row of three cells: the wrapped label, the lower field and the upper
    // field.
    const auto range = [&](int part, int first, int second) {
        wxStaticText* text = MakeLabel(box, label(part));
        text->Wrap(FromDIP(180));
        ranges->Add(text, 0, wxALIGN_CENTER_VERTICAL);
        ranges->Add(field(first), 0, wxALIGN_CENTER_VERTICAL);
        ranges->Add(field(second), 0, wxALIGN_CENTER_VERTICAL);
    };
    range(10, kIdcMinLimit, kIdcMaxLimit);
    range(11, kIdcMinSecond, kIdcMaxSecond);
    general->Add(ranges, 0, wxTOP, 6);
    general->Add(pairs({{12, kIdcN5}, {14, kIdcF1}, {13, kIdcLifeSpan}}), 0, wxTOP, 4);
    box->SetSizer(general);
    pane->Bind(wxEVT_COLLAPSIBLEPANE_CHANGED, [this](wxCollapsiblePaneEvent&) { Layout(); });
    sizer->Add(pane, 0, wxEXPAND | wxALL, 4);
    // Text events are command events and travel up through the parent windows, so a binding on the
    // tab reaches fields inside the pane. The id is copied into the lambda, which outlives the
    // loop variable.
    for (const HeadEdit& edit : kHeadEdits)
        Bind(
            wxEVT_TEXT, [this, id = edit.id](wxCommandEvent&) { OnParameterEdit(id); }, edit.id);
    for (const LevelEdit& edit : kLevelEdits)
        Bind(
            wxEVT_TEXT, [this, id = edit.id](wxCommandEvent&) { OnParameterEdit(id); }, edit.id);

    // The page's record is replaced only after OK; any other way of closing returns false before
    // the assignment.
    m_generators.SetEditGenerator([this](MongensPageController::Record& record, std::int32_t index) {
        CDlgW8ModifyLocationMonGenEntry dialog(this, record, index, m_generators.Editor().GetSTS());
        if (dialog.DoModal() != vl::kIdcOk)
            return false;
        record = dialog.GetRecord();
        return true;
    });
    m_generators.SetPickGenerator([this](int& location, std::int32_t& generator) {
        // The picker can be confirmed without a generator being chosen. The index is then
        // negative, and this counts as a cancelled pick.
        if (!PickEntity(MongensPageController::kKind, location, generator) || generator < 0)
            return false;
        return true;
    });
}

// Setting a field's text can raise the same event as typing. m_showing makes OnParameterEdit
// ignore those events; without it, merely showing a location would write values back to the page.
// It must be cleared at the end, or later typing would be lost.
void CDlgW8LocationMongens::ShowParameters() {
    m_showing = true;
    for (const HeadEdit& edit : kHeadEdits)
        SetDlgItemTextStr(this, edit.id, std::to_wstring(m_generators.GetHeadValue(edit.field)));
    for (const LevelEdit& edit : kLevelEdits) {
        // The value is a double for every field, so the text depends on the field: 0.25 in F1
        // becomes 0.250000, while 12.0 in another field passes through a 64-bit integer and
        // becomes 12 instead of 12.000000.
        const double value = m_generators.GetLevelValue(edit.field);
        if (edit.field == MongenLevelField::F1)
            SetDlgItemTextStr(this, edit.id, vl::FormatW(L"%.6f", value));
        else
            SetDlgItemTextStr(this, edit.id, std::to_wstring(std::int64_t(value)));
        // The limits are those of the types themselves. The lower float limit is -FLT_MAX because
        // FLT_MIN is the smallest positive normal value, not the lowest one.
        if (edit.field == MongenLevelField::F1)
            GuardFloatField(this, edit.id, {-FLT_MAX, FLT_MAX});
        else
            GuardIntField(this, edit.id, {INT32_MIN, INT32_MAX});
    }
    for (const HeadEdit& edit : kHeadEdits)
        GuardIntField(this, edit.id, {INT32_MIN, INT32_MAX});
    m_showing = false;
}

// Looks the changed control up in both tables to find the value it stands for. An id found in
// neither changes nothing. Whole numbers are widened to double for the level values, which is
// exact for every 32-bit integer.
void CDlgW8LocationMongens::OnParameterEdit(int id) {
    if (m_showing)
        return;
    // A text its field refuses changes nothing; leaving the field says why.
    for (const HeadEdit& edit : kHeadEdits)
        if (edit.id == id)
            if (const auto typed = TypedIntField(this, id))
                m_generators.SetHeadValue(edit.field, *typed);
    for (const LevelEdit& edit : kLevelEdits)
        if (edit.id == id) {
            if (edit.field == MongenLevelField::F1) {
                if (const auto typed = TypedFloatField(this, id))
                    m_generators.SetLevelValue(edit.field, double(*typed));
            } else if (const auto typed = TypedIntField(this, id)) {
                m_generators.SetLevelValue(edit.field, double(*typed));
            }
        }
}

void CDlgW8LocationMongens::OnRowsChanged() {
    CDlgW8LocationBase::OnRowsChanged();
    // The base can report rows before the constructor has made the monster list. The parameter
    // fields are created after that list, so they would be missing as well.
    if (!m_monsterList)
        return;
    // The empty last argument means that no monster row is selected after the refill.
    FillList(*m_monsterList, m_generators.MonsterRows(), {});
    ShowParameters();
}

void CDlgW8LocationMongens::RunCommand(int command) {
    switch (command) {
    case kCmdModify:
        m_generators.ModifyGenerator(SelectedRow());
        break;
    case kCmdAddNew:
        m_generators.AddGeneratorFromPicker();
        break;
    case kCmdDelete:
        // Deletion uses the page's own selection and can take several generators, while modifying
        // works on the one selected row.
        m_generators.DeleteSelectedGenerators(true);
        break;
    case kCmdPaste:
        m_generators.PasteFromClipboard();
        break;
    default:
        break;
    }
}

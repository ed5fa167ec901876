#include "w8/location/entity_pages/windows/DlgW8LocationMongens.h"

#include "app/StringTable.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/FormatW.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/levels/windows/DlgW8SelectLocationEntity.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationMonGenEntry.h"
#include "w8/location/windows/DlgW8EditLocation.h"

#include <wx/button.h>
#include <wx/collpane.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace {

constexpr unsigned kIdsMenu = 19424;
constexpr unsigned kIdsColumns = 19425;
constexpr unsigned kIdsLabels = 19426;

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
    : CDlgW8LocationBase(parent, kIdd, page), mGenerators(page) {
    (void)editor;
    std::vector<std::wstring> columns;
    for (int i = 0; i < 5; ++i)
        columns.push_back(LoadResStringPart(kIdsColumns, i));
    wxBoxSizer* sizer = CreateListLayout(columns, page.IsMultiSelect() == false, kIdcGenerators);
    UseListCommands(kIdsMenu, kCmdPaste, [this](int command) { RunCommand(command); });
    const auto label = [](int part) { return LoadResStringPart(kIdsLabels, part); };
    SetDlgItemTextStr(this, kIdcCountLabel, label(15));
    sizer->Insert(0, MakeLabel(this, label(0)), 0, wxLEFT | wxTOP, 4);
    mMonsterList = new CExtListCtrl(this, kIdcMonsters, false);
    mMonsterList->InsertColumn(0, columns[0]);
    mMonsterList->SetMinSize(wxSize(-1, 70));
    GetList()->SetMinSize(wxSize(-1, 80));
    auto* monsters = new wxBoxSizer(wxHORIZONTAL);
    monsters->Add(MakeLabel(this, label(1)), 1, wxALIGN_CENTER_VERTICAL);
    monsters->Add(new wxButton(this, kIdcTableEditor, label(2)), 0);
    sizer->Add(monsters, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
    sizer->Add(mMonsterList, 0, wxEXPAND | wxALL, 4);
    mMonsterList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) {
        std::vector<std::int32_t> rows;
        mMonsterList->GetSelectedItems(rows);
        if (!rows.empty() && std::size_t(rows.front()) < mGenerators.MonsterRows().size())
            OpenMonsterEditorModal(mGenerators.MonsterRows()[std::size_t(rows.front())].data, this);
    });
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            OpenW8EncounterTableEditorModal(mGenerators.SelectedTable(), this);
            mGenerators.RefreshPossibleMonsters();
        },
        kIdcTableEditor);

    // The general parameters fold away, so the lists keep their room on a small tab.
    auto* pane = new wxCollapsiblePane(this, wxID_ANY, label(3));
    wxWindow* box = pane->GetPane();
    auto* general = new wxBoxSizer(wxVERTICAL);
    auto* head = new wxFlexGridSizer(6, 4, 4);
    const int headLabels[] = {4, 5, 6, 7, 8, 9};
    for (std::size_t i = 0; i < std::size(kHeadEdits); ++i) {
        head->Add(MakeLabel(box, label(headLabels[i])), 0, wxALIGN_CENTER_VERTICAL);
        head->Add(new wxTextCtrl(box, kHeadEdits[i].id, "", wxDefaultPosition, wxSize(60, -1)));
    }
    general->Add(head);
    auto* level = new wxFlexGridSizer(3, 4, 4);
    const auto pair = [&](int part, int first, int second) {
        level->Add(MakeLabel(box, label(part)), 0, wxALIGN_CENTER_VERTICAL);
        level->Add(new wxTextCtrl(box, first, "", wxDefaultPosition, wxSize(60, -1)));
        if (second)
            level->Add(new wxTextCtrl(box, second, "", wxDefaultPosition, wxSize(60, -1)));
        else
            level->AddSpacer(0);
    };
    pair(10, kIdcMinLimit, kIdcMaxLimit);
    pair(11, kIdcMinSecond, kIdcMaxSecond);
    pair(12, kIdcN5, 0);
    pair(13, kIdcLifeSpan, 0);
    pair(14, kIdcF1, 0);
    general->Add(level, 0, wxTOP, 4);
    box->SetSizer(general);
    pane->Bind(wxEVT_COLLAPSIBLEPANE_CHANGED, [this](wxCollapsiblePaneEvent&) { Layout(); });
    sizer->Add(pane, 0, wxEXPAND | wxALL, 4);
    for (const HeadEdit& edit : kHeadEdits)
        Bind(
            wxEVT_TEXT, [this, id = edit.id](wxCommandEvent&) { OnParameterEdit(id); }, edit.id);
    for (const LevelEdit& edit : kLevelEdits)
        Bind(
            wxEVT_TEXT, [this, id = edit.id](wxCommandEvent&) { OnParameterEdit(id); }, edit.id);

    mGenerators.SetEditGenerator([this](MongensPageController::Record& record, std::int32_t index) {
        CDlgW8ModifyLocationMonGenEntry dialog(this, record, index, mGenerators.Editor().GetSTS());
        if (dialog.DoModal() != vl::kIdcOk)
            return false;
        record = dialog.GetRecord();
        return true;
    });
    mGenerators.SetPickGenerator([this](int& location, std::int32_t& generator) {
        if (!PickEntity(MongensPageController::kKind, location, generator) || generator < 0)
            return false;
        return true;
    });
}

void CDlgW8LocationMongens::ShowParameters() {
    mShowing = true;
    for (const HeadEdit& edit : kHeadEdits)
        SetDlgItemTextStr(this, edit.id, std::to_wstring(mGenerators.GetHeadValue(edit.field)));
    for (const LevelEdit& edit : kLevelEdits) {
        const double value = mGenerators.GetLevelValue(edit.field);
        if (edit.field == MongenLevelField::F1)
            SetDlgItemTextStr(this, edit.id, vl::FormatW(L"%.6f", value));
        else
            SetDlgItemTextStr(this, edit.id, std::to_wstring(std::int64_t(value)));
    }
    mShowing = false;
}

void CDlgW8LocationMongens::OnParameterEdit(int id) {
    if (mShowing)
        return;
    for (const HeadEdit& edit : kHeadEdits)
        if (edit.id == id)
            mGenerators.SetHeadValue(edit.field, GetDlgItemIntSigned(this, id));
    for (const LevelEdit& edit : kLevelEdits)
        if (edit.id == id)
            mGenerators.SetLevelValue(edit.field, edit.field == MongenLevelField::F1
                                                      ? double(GetDlgItemFloat(this, id))
                                                      : double(GetDlgItemIntSigned(this, id)));
}

void CDlgW8LocationMongens::OnRowsChanged() {
    CDlgW8LocationBase::OnRowsChanged();
    if (!mMonsterList)
        return;
    FillList(*mMonsterList, mGenerators.MonsterRows(), {});
    ShowParameters();
}

void CDlgW8LocationMongens::RunCommand(int command) {
    switch (command) {
    case kCmdModify:
        mGenerators.ModifyGenerator(SelectedRow());
        break;
    case kCmdAddNew:
        mGenerators.AddGeneratorFromPicker();
        break;
    case kCmdDelete:
        mGenerators.DeleteSelectedGenerators(true);
        break;
    case kCmdPaste:
        mGenerators.PasteFromClipboard();
        break;
    default:
        break;
    }
}

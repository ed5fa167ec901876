#include "w8/location/entity_pages/windows/DlgW8LocationSky.h"

#include "app/AppObjects.h"
#include "app/DataFileReport.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "browsers/EntityPickerRows.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/MenuEx.h"
#include "w8/levels/W8LocationClone.h"
#include "w8/levels/windows/DlgW8SelectLocationEntity.h"
#include "w8/location/windows/DlgW8EditLocation.h"
#include "w8/location/windows/DlgW8ModifyLocationObject.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/textctrl.h>

namespace {

// The clone's writes, as the data-file report shows them.
void ShowCloneReports(const W8CloneResult& result) {
    CGameData* data = GetGameData();
    if (!data || !data->Services().showDataFileReports)
        return;
    std::vector<DataFileReportEntry> entries;
    for (const W8FileReport& r : result.reports)
        entries.push_back({r.ok ? 1 : 0, kReportActionWrite, r.path, LoadResString(r.subjectId), r.error});
    data->Services().showDataFileReports(std::move(entries));
}

CDlgW8LocationSky::FirmamentEditor& FirmamentEditorHook() {
    static CDlgW8LocationSky::FirmamentEditor editor;
    return editor;
}

} // namespace

void CDlgW8LocationSky::SetFirmamentEditor(FirmamentEditor editor) {
    FirmamentEditorHook() = std::move(editor);
}

CDlgW8LocationSky::CDlgW8LocationSky(wxWindow* parent, CDlgW8EditLocation& editor, SkyPageController& page)
    : CDlgW8LocationBase(parent, kIdd, page), mSky(page) {
    const std::vector<std::wstring> columns{LoadResString(kIdsName), LoadResString(kIdsCoordinates)};
    wxBoxSizer* sizer = CreateListLayout(columns, true, kIdcSkyObjects);
    UseListKeys(kCmdModify, kCmdAddNew, kCmdDelete,
                [this](int command) { RunCommand(SkyPageController::kSkyObject, command); });
    // The page shows its two lists without the count row of the other pages.
    for (int id : {kIdcCount, kIdcCountLabel})
        if (wxWindow* hidden = FindWindow(id))
            hidden->Hide();

    // The page's pane is narrow: a label and its edit share a row, the buttons take one each.
    std::size_t at = 0;
    auto insert = [&](wxSizer* row, int flags) { sizer->Insert(at++, row, 0, flags, 4); };
    auto labelled = [this](unsigned part, int id) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(MakeLabel(this, LoadResStringPart(kIdsW8LocationSkyLabels, int(part))), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        row->Add(MakeReadOnlyEdit(this, id, 120), 1, wxEXPAND);
        return row;
    };
    auto single = [](wxWindow* control, int flags) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(control, 1, flags);
        return row;
    };
    insert(labelled(0, kIdcLocalName), wxEXPAND | wxLEFT | wxRIGHT | wxTOP);
    auto* create = new wxBoxSizer(wxHORIZONTAL);
    create->AddStretchSpacer();
    create->Add(new wxButton(this, kIdcCreateLocal, LoadResStringPart(kIdsW8LocationSkyLabels, 1)), 0);
    insert(create, wxEXPAND | wxLEFT | wxRIGHT | wxTOP);
    insert(labelled(2, kIdcCurrentFile), wxEXPAND | wxLEFT | wxRIGHT | wxTOP);
    insert(single(new wxStaticLine(this, kIdcLine), wxEXPAND), wxEXPAND | wxALL);
    insert(single(new wxButton(this, kIdcModifyFirmament, LoadResStringPart(kIdsW8LocationSkyLabels, 3)),
                  wxEXPAND),
           wxEXPAND | wxLEFT | wxRIGHT);
    insert(single(new wxButton(this, kIdcSelectFirmament, LoadResStringPart(kIdsW8LocationSkyLabels, 4)),
                  wxEXPAND),
           wxEXPAND | wxLEFT | wxRIGHT | wxTOP);
    insert(single(MakeLabel(this, LoadResStringPart(kIdsW8LocationSkyLabels, 5)), 0),
           wxLEFT | wxRIGHT | wxTOP);
    GetList()->SetMinSize(wxSize(-1, 64));

    mBodies = new CExtListCtrl(this, kIdcBodies, true);
    for (std::size_t c = 0; c < columns.size(); ++c)
        mBodies->InsertColumn(int(c), columns[c]);
    mBodies->SetMinSize(wxSize(-1, 64));
    sizer->Add(MakeLabel(this, LoadResStringPart(kIdsW8LocationSkyLabels, 6), kIdcBodiesLabel), 0, wxLEFT, 4);
    sizer->Add(mBodies, 1, wxEXPAND | wxALL, 4);
    mBodies->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) {
        if (mFillingBodies)
            return;
        std::vector<std::int32_t> rows;
        mBodies->GetSelectedItems(rows);
        mSky.OnBodySelectionChanged(std::vector<int>(rows.begin(), rows.end()));
    });
    mBodies->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED,
                  [this](wxDataViewEvent&) { RunCommand(SkyPageController::kCelestialBody, kCmdModify); });
    mBodies->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU,
                  [this](wxDataViewEvent&) { ShowListMenu(SkyPageController::kCelestialBody); });
    mBodies->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        mSky.ActivateKind(SkyPageController::kCelestialBody);
        event.Skip();
    });
    GetList()->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        mSky.ActivateKind(SkyPageController::kSkyObject);
        event.Skip();
    });
    UseSecondListKeys(mBodies,
                      [this](int command) { RunCommand(SkyPageController::kCelestialBody, command); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        switch (event.GetId()) {
        case kIdcModifyFirmament:
            mSky.ModifyFirmament();
            break;
        case kIdcSelectFirmament:
            mSky.SelectFirmament();
            break;
        case kIdcCreateLocal:
            mSky.CreateLocalSky();
            UpdateSkyControls();
            break;
        default:
            event.Skip();
        }
    });

    SkyPageController::Questions ask;
    ask.editEntry = [this, &editor](W8LocationObject& entry, int) {
        CDlgW8ModifyLocationObject dialog(this);
        dialog.SetObject(entry, editor.GetLVL().GetLevelId());
        return dialog.DoModal() == vl::kIdcOk;
    };
    ask.editFirmament = [this](std::vector<std::uint8_t>& block, const std::wstring& folder) {
        return FirmamentEditorHook() && FirmamentEditorHook()(this, block, folder);
    };
    ask.pickEntry = [this, &editor](int kind, std::int32_t preselected, int& level, std::int32_t& index,
                                    int& chosenKind) {
        CDlgW8SelectLocationEntity picker(this);
        picker.Init(editor.GetLVL().GetLevelId(), "", preselected, kind);
        W8LocationEntitySource source;
        source.pvl = &editor.GetPVL();
        source.lvl = &editor.GetLVL();
        picker.SetSource(editor.GetLVL().GetLevelId(), source);
        if (picker.DoModal() != vl::kIdcOk)
            return false;
        level = picker.GetLevel();
        index = picker.GetIndex();
        chosenKind = picker.GetKind();
        return true;
    };
    ask.pickSky = [this](int& level) {
        CGameData* data = GetGameData();
        if (data && !data->Services().w8SkyList)
            data->Services().w8SkyList = SkyPageController::SkyChoices;
        return SelectEntity(this, kEntitySky, false, level) && level >= 0;
    };
    ask.localSkyNote = [] {
        vl::ShowMessageBox(LoadResString(kIdsW8LocationSkyNote), vl::kMbIconInformation);
    };
    ask.cloneDone = [](const W8CloneResult& result) {
        vl::ShowMessageBox(result.message, result.ok ? vl::kMbIconInformation : vl::kMbIconError);
        ShowCloneReports(result);
    };
    mSky.SetQuestions(std::move(ask));
    UpdateSkyControls();
}

void CDlgW8LocationSky::OnRowsChanged() {
    CDlgW8LocationBase::OnRowsChanged();
    if (mBodies) {
        mFillingBodies = true;
        FillList(*mBodies, mSky.BodyRows(), mSky.SelectedBodies());
        mFillingBodies = false;
    }
    UpdateSkyControls();
}

void CDlgW8LocationSky::UpdateSkyControls() {
    if (!FindWindow(kIdcCurrentFile))
        return;
    const bool sky = mSky.HasSky();
    SetDlgItemTextStr(this, kIdcLocalName, mSky.LocalSkyText());
    SetDlgItemTextStr(this, kIdcCurrentFile, mSky.CurrentSkyText());
    EnableDlgItem(this, kIdcCreateLocal, mSky.ShowsGlobalDefault());
    for (int id : {kIdcModifyFirmament, kIdcSelectFirmament, kIdcSkyObjects, kIdcBodies})
        EnableDlgItem(this, id, sky);
}

int CDlgW8LocationSky::SelectedRowOf(int kind) const {
    const std::vector<int>& rows =
        kind == SkyPageController::kSkyObject ? mSky.SelectedRows() : mSky.SelectedBodies();
    return rows.empty() ? -1 : rows.front();
}

void CDlgW8LocationSky::RunCommand(int kind, int command) {
    const int row = SelectedRowOf(kind);
    switch (command) {
    case kCmdModify:
        mSky.ModifyEntry(kind, row);
        break;
    case kCmdAddNew:
        mSky.AddEntry(kind, row);
        break;
    case kCmdDelete:
        mSky.DeleteEntry(kind, row, true);
        break;
    default:
        break;
    }
}

void CDlgW8LocationSky::ShowListMenu(int kind) {
    wxMenu menu;
    const unsigned texts = kind == SkyPageController::kSkyObject ? kIdsSkyObjectMenu : kIdsBodyMenu;
    const int commands[] = {kCmdAddNew, kCmdModify, kCmdDelete};
    for (int i = 0; i < 3; ++i)
        if (SelectedRowOf(kind) >= 0 || commands[i] == kCmdAddNew)
            menu.Append(vl::MenuIdFromCommand(commands[i]), LoadResStringPart(texts, i));
    if (const int chosen = TrackPopupMenuAt(this, menu))
        RunCommand(kind, chosen);
}

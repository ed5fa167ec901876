#include "w8/location/entity_pages/windows/DlgW8LocationGeneral.h"

#include "app/StringTable.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgModifyName.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/MenuEx.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w8/location/windows/DlgW8EditLocation.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace {

constexpr unsigned kIdsLabels = 13641;
constexpr unsigned kIdsMenu = 13642;
constexpr unsigned kIdsWeight = 562;

std::wstring Label(int part) {
    return LoadResStringPart(kIdsLabels, part);
}

} // namespace

const int CDlgW8LocationGeneral::kEnvironmentIds[5] = {kIdcViewDistance, kIdcNearFog, kIdcFarFog, kIdcF1,
                                                       kIdcAmbient};

CDlgW8LocationGeneral::CDlgW8LocationGeneral(wxWindow* parent, CDlgW8EditLocation& editor,
                                             W8LocationGeneralPage& page)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL), mGeneral(page) {
    (void)editor;
    auto edit = [this](int id, int width = 70) {
        return new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(width, -1));
    };
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* screen = new wxBoxSizer(wxHORIZONTAL);
    screen->Add(MakeLabel(this, Label(0)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    screen->Add(MakeReadOnlyEdit(this, kIdcLoadingScreen, 150), 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    screen->Add(MakeSmallButton(this, kIdcBrowseScreen), 0, wxALIGN_CENTER_VERTICAL);
    outer->Add(screen, 0, wxEXPAND | wxALL, 4);
    auto* boxes = new wxBoxSizer(wxHORIZONTAL);
    boxes->Add(new wxCheckBox(this, kIdcUnderwater, Label(1)), 0, wxRIGHT, 8);
    boxes->Add(new wxCheckBox(this, kIdcRlk, Label(2)), 0);
    outer->Add(boxes, 0, wxLEFT | wxRIGHT, 4);
    auto* values = new wxFlexGridSizer(2, 4, 4);
    for (int i = 0; i < 5; ++i) {
        values->Add(MakeLabel(this, Label(3 + i)), 0, wxALIGN_CENTER_VERTICAL);
        values->Add(edit(kEnvironmentIds[i]), 0);
    }
    outer->Add(values, 0, wxALL, 4);
    auto* music = new wxStaticBoxSizer(wxVERTICAL, this, Label(8));
    mMusic = new CExtListCtrl(this, kIdcMusic, true);
    mMusic->InsertColumn(0, L"");
    mMusic->InsertColumn(1, L"");
    mMusic->SetMinSize(wxSize(-1, 80));
    music->Add(mMusic, 1, wxEXPAND | wxALL, 2);
    auto* pauses = new wxFlexGridSizer(2, 4, 4);
    pauses->Add(MakeLabel(this, Label(9)), 0, wxALIGN_CENTER_VERTICAL);
    pauses->Add(edit(kIdcPauseChance, 50), 0);
    pauses->Add(MakeLabel(this, Label(10)), 0, wxALIGN_CENTER_VERTICAL);
    auto* range = new wxBoxSizer(wxHORIZONTAL);
    range->Add(edit(kIdcPauseMin, 50), 0, wxRIGHT, 2);
    range->Add(edit(kIdcPauseMax, 50), 0);
    pauses->Add(range, 0);
    music->Add(pauses, 0, wxALL, 2);
    auto* play = new wxBoxSizer(wxHORIZONTAL);
    play->Add(new wxButton(this, kIdcPlay, Label(11)), 0, wxRIGHT, 4);
    play->Add(new wxButton(this, kIdcStop, Label(12)), 0);
    music->Add(play, 0, wxALL, 2);
    outer->Add(music, 1, wxEXPAND | wxALL, 4);
    SetSizer(outer);
    SetScrollRate(0, 10);
    SetMinSize(wxSize(-1, 230));
    // No music player is built into this program yet: the two buttons stay off.
    EnableDlgItem(this, kIdcPlay, false);
    EnableDlgItem(this, kIdcStop, false);

    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        if (mFilling)
            return;
        if (event.GetId() == kIdcUnderwater)
            mGeneral.SetUnderwater(event.IsChecked());
        else if (event.GetId() == kIdcRlk)
            mGeneral.SetRlkOptimized(event.IsChecked());
    });
    Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        if (mFilling)
            return;
        const int id = event.GetId();
        if (id >= kIdcViewDistance && id <= kIdcAmbient)
            OnEnvironmentTyped();
        else if (id == kIdcPauseChance || id == kIdcPauseMin || id == kIdcPauseMax)
            OnPausesTyped();
    });
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            CDlgModifyName dialog(this);
            dialog.SetName(mGeneral.GetLoadingScreen(), int(W8LocationGeneralPage::kMaxScreenName));
            dialog.m_hint = CDlgModifyName::SymbolHint::kHidden;
            if (dialog.DoModal() == vl::kIdcOk) {
                mGeneral.SetLoadingScreen(dialog.GetEditedName());
                SetDlgItemTextStr(this, kIdcLoadingScreen, mGeneral.GetLoadingScreen());
            }
        },
        kIdcBrowseScreen);
    mMusic->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent&) {
        wxMenu menu;
        const bool selected = mMusic->GetFirstSelectedItem() >= 0;
        const int commands[] = {kCmdChangeWeight, kCmdAddMusic, kCmdDeleteMusic};
        for (int i = 0; i < 3; ++i)
            if (selected || commands[i] == kCmdAddMusic)
                menu.Append(vl::MenuIdFromCommand(commands[i]), LoadResStringPart(kIdsMenu, i));
        if (const int chosen = TrackPopupMenuAt(this, menu))
            RunCommand(chosen);
    });
    mGeneral.SetRowsListener([this] { Fill(); });
}

void CDlgW8LocationGeneral::Fill() {
    mFilling = true;
    SetDlgItemTextStr(this, kIdcLoadingScreen, mGeneral.GetLoadingScreen());
    CheckDlgButton(this, kIdcUnderwater, mGeneral.IsUnderwater());
    EnableDlgItem(this, kIdcRlk, mGeneral.HasRlk());
    CheckDlgButton(this, kIdcRlk, mGeneral.IsRlkOptimized());
    const W8LocationGeneralPage::Environment values = mGeneral.GetEnvironment();
    for (int i = 0; i < 5; ++i)
        SetDlgItemFloat(this, kEnvironmentIds[i], values[std::size_t(i)]);
    const int selected = mMusic->GetFirstSelectedItem();
    mMusic->DeleteAllItems();
    for (const W8PageRow& row : mGeneral.MusicRows()) {
        const int at = mMusic->InsertItem(mMusic->GetItemCount(), row.cells[0], row.image);
        mMusic->SetItemText(at, 1, row.cells[1]);
    }
    mMusic->AutoSizeColumns();
    if (selected >= 0 && selected < mMusic->GetItemCount())
        mMusic->SelectItem(selected);
    const W8PlayList& list = mGeneral.Music();
    SetDlgItemTextStr(this, kIdcPauseChance, std::to_wstring(list.pauseChance));
    SetDlgItemTextStr(this, kIdcPauseMin, std::to_wstring(list.pauseMin));
    SetDlgItemTextStr(this, kIdcPauseMax, std::to_wstring(list.pauseMax));
    mFilling = false;
}

void CDlgW8LocationGeneral::OnEnvironmentTyped() {
    W8LocationGeneralPage::Environment values{};
    for (int i = 0; i < 5; ++i)
        values[std::size_t(i)] = GetDlgItemFloat(this, kEnvironmentIds[i]);
    mGeneral.SetEnvironment(values);
}

void CDlgW8LocationGeneral::OnPausesTyped() {
    mGeneral.SetPauses(GetDlgItemIntSigned(this, kIdcPauseChance), GetDlgItemIntSigned(this, kIdcPauseMin),
                       GetDlgItemIntSigned(this, kIdcPauseMax));
}

void CDlgW8LocationGeneral::RunCommand(int command) {
    const int row = mMusic->GetFirstSelectedItem();
    switch (command) {
    case kCmdChangeWeight: {
        if (row < 0)
            return;
        std::int32_t weight = mGeneral.Music().weights[std::size_t(row)];
        if (EditNumberInt(this, weight, 0, 100, kIdsWeight))
            mGeneral.SetWeight(row, weight);
        break;
    }
    case kCmdAddMusic: {
        CDlgModifyName dialog(this);
        dialog.SetName(L"", 255);
        dialog.m_hint = CDlgModifyName::SymbolHint::kHidden;
        if (dialog.DoModal() == vl::kIdcOk) {
            mGeneral.AddMusic(dialog.GetEditedName());
            mMusic->SelectItem(mMusic->GetItemCount() - 1);
        }
        break;
    }
    case kCmdDeleteMusic:
        mGeneral.DeleteMusic(row);
        break;
    default:
        break;
    }
}

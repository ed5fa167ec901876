/*
 * Builds a tab with two lists, the layers on top and the texture exclusions below, and turns
 * clicks, menu commands and keys into calls on W8LocationAutomapLayersPage. Changes come back
 * through OnRowsChanged, which refills the lists from the page object, so the handlers here don't
 * edit rows themselves. The page object in turn calls back into this window when it needs a height
 * from the user.
 */
#include "w8/location/entity_pages/windows/DlgW8LocationAutomapLayers.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w8/location/windows/DlgW8EditLocation.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CDlgW8LocationAutomapLayers::CDlgW8LocationAutomapLayers(wxWindow* parent, CDlgW8EditLocation& editor,
                                                         W8LocationAutomapLayersPage& page)
    : CDlgW8LocationBase(parent, kIdd, page), m_layers(page) {
    (void)editor;
    wxBoxSizer* sizer = CreateListLayout({LoadResString(kIdsLayer)}, true);
    UseListCommands(kIdsW8LocationAutomapLayersMenu, 0, [this](int command) { RunCommand(command); });
    auto text = [this](int part) {
        wxStaticText* label = MakeLabel(this, LoadResStringPart(kIdsW8LocationAutomapLayersTexts, part));
        label->Wrap(290);
        return label;
    };
    sizer->Add(text(0), 0, wxLEFT | wxRIGHT, 4);
    sizer->Add(text(1), 0, wxLEFT | wxRIGHT | wxTOP, 4);
    m_exclusions = new CExtListCtrl(this, kIdcExclusions, true);
    m_exclusions->InsertColumn(0, LoadResString(kIdsTexture));
    m_exclusions->SetMinSize(wxSize(-1, 70));
    sizer->Add(m_exclusions, 1, wxEXPAND | wxALL, 4);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdcAdd, LoadResStringPart(kIdsW8LocationAutomapLayersTexts, 2)), 0,
                 wxRIGHT, 4);
    buttons->Add(new wxButton(this, kIdcRemove, LoadResStringPart(kIdsW8LocationAutomapLayersTexts, 3)), 0);
    sizer->Add(buttons, 0, wxLEFT | wxRIGHT, 4);
    sizer->Add(text(4), 0, wxALL, 4);
    // Nothing is selected at first; from here on the selection handler below switches the button.
    EnableDlgItem(this, kIdcRemove, false);
    m_exclusions->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) {
        EnableDlgItem(this, kIdcRemove, m_exclusions->GetFirstSelectedItem() >= 0);
    });
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // A cancelled name or a refused exclusion leaves the selection alone. Selecting the
            // last row counts on the list having been refilled with the new entry at its end by
            // the time AddExclusion returns.
            std::wstring text;
            if (AskName(text, int(W8LocationAutomapLayersPage::kMaxExclusionLength)) &&
                m_layers.AddExclusion(text))
                m_exclusions->SelectItem(m_exclusions->GetItemCount() - 1);
        },
        kIdcAdd);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            m_layers.RemoveExclusion(m_exclusions->GetFirstSelectedItem());
            // Counted after the removal, so that taking out the last exclusion moves the focus to
            // Add.
            const bool left = m_exclusions->GetItemCount() > 0;
            EnableDlgItem(this, kIdcRemove, false);
            FocusDlgItem(this, left ? kIdcRemove : kIdcAdd);
        },
        kIdcRemove);
    // The page object supplies the limits and gets the user's number through the height reference;
    // the result tells it whether to go on. The callback captures this window, so it must not be
    // called once the window is gone.
    m_layers.SetAskHeight([this](float& height, float lowest, float highest) {
        return EditNumberFloat(this, height, lowest, highest, kIdsHeight);
    });
}

// The exclusion list is null until the constructor has created it, so a refresh that comes earlier
// stops at the base class's part.
void CDlgW8LocationAutomapLayers::OnRowsChanged() {
    CDlgW8LocationBase::OnRowsChanged();
    if (m_exclusions)
        FillList(*m_exclusions, m_layers.ExclusionRows(), {});
}

// The selected row is passed on untested, so the page object has to deal with having none. Unknown
// commands are ignored.
void CDlgW8LocationAutomapLayers::RunCommand(int command) {
    switch (command) {
    case kCmdModify:
        m_layers.ModifyLayer(SelectedRow());
        break;
    case kCmdAddNew:
        m_layers.AddNewLayer();
        break;
    case kCmdDelete:
        m_layers.DeleteLayer(SelectedRow(), true);
        break;
    default:
        break;
    }
}

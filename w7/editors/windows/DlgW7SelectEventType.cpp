/*
 * Lists the map event kinds that exist in one game's layout and hands back the number of the
 * chosen one. OnInitDialog settles the game, then fills the list; OnOK reads the kind from the
 * selected row into m_nResult, and activating a row takes the same path.
 */
#include "w7/editors/windows/DlgW7SelectEventType.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "browsers/EntityPickerRows.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ListHelpers.h"
#include "ui/windows/SharedImageLists.h"
#include "w7/maps/W7Map.h"

#include <wx/sizer.h>

CDlgW7SelectEventType::CDlgW7SelectEventType(wxWindow* parent) : CDialog(kIdd, parent) {
    SetTitle(LoadResString(kIdsW7SelectEventTypeCaption));
}

CDlgW7SelectEventType::~CDlgW7SelectEventType() = default;

void CDlgW7SelectEventType::CreateControls() {
    m_pList = new CExtListCtrl(this, kIdcList, true);
    m_pList->SetMinSize(wxSize(280, 360));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pList, 1, wxEXPAND | wxALL, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
    m_pList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgW7SelectEventType::OnActivated, this);
}

bool CDlgW7SelectEventType::OnInitDialog() {
    CDialog::OnInitDialog();
    // A game given through SetGame wins over the loaded one; with neither, m_game keeps its
    // default.
    if (!m_bGameSet && GetGameData())
        m_game = GetGameData()->GetGameKind();
    const W7Layout layout = m_game == GameKind::W6 ? W7Layout::W6 : W7Layout::W7;
    InitSingleColumnList(*m_pList, false);
    if (BuildPictureImageList(m_pictures))
        m_pList->SetImageList(m_pictures.Get());
    for (int kind = kFirstKind; kind <= kLastKind; ++kind) {
        if (!IsMapKindAvailable(kind, layout))
            continue;
        const int row = m_pList->InsertItem(m_pList->GetItemCount(), GetMapEventKindName(kind, layout),
                                            GetPictureImageIndex(m_game, kind));
        // Skipped kinds leave no gap, so a row number says nothing about the kind: if only 23 were
        // missing, row 1 would hold 24. The item data carries the real number for OnOK.
        m_pList->SetItemData(row, kind);
    }
    m_pList->SelectItem(0);
    m_pList->SetFocus();
    GetSizer()->SetSizeHints(this);
    return true;
}

void CDlgW7SelectEventType::OnActivated(wxDataViewEvent& event) {
    OnOK();
    event.Skip(false);
}

void CDlgW7SelectEventType::OnOK() {
    const int row = m_pList->GetFirstSelectedItem();
    // With no row selected the dialog stays open and m_nResult is left as it was.
    if (row < 0) {
        vl::ShowMessageBox(LoadResString(kIdsMakeSelection), vl::kMbOk | vl::kMbIconInformation);
        return;
    }
    m_nResult = m_pList->GetItemData(row);
    EndDialog(vl::kIdcOk);
}

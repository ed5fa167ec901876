/*
 * Puts off refilling a page until it is both marked stale and on view, and passes the controls'
 * events to the derived page as an id and a notification code. Marking alone refills nothing;
 * SetShown or RefreshPage has to follow.
 */
#include "w8/npc/windows/NpcPage.h"

#include "platform/windows/Dialog.h"
#include "w8/npc/windows/DlgW8EditNPC.h"

CNpcPage::CNpcPage(wxWindow* parent, CDlgW8EditNPC& editor) : wxPanel(parent, wxID_ANY), m_editor(editor) {
    for (auto type : {wxEVT_BUTTON, wxEVT_CHECKBOX, wxEVT_CHOICE, wxEVT_COMBOBOX, wxEVT_TEXT})
        Bind(type, &CNpcPage::OnCommandEvent, this);
}

NpcEditController& CNpcPage::Edit() const {
    return *m_editor.GetController();
}

void CNpcPage::SetShown(bool shown) {
    m_bShown = shown;
    OnShown(shown);
    RefreshPage();
}

void CNpcPage::RefreshPage() {
    if (!m_bStale || !m_bShown || !m_editor.GetController() || !m_editor.GetController()->HasRecord())
        return;
    // Setting controls in Fill can raise the same events as the user's typing; the flag lets
    // OnPageCommand tell them apart through IsLoading().
    m_bLoading = true;
    Fill();
    m_bLoading = false;
    m_bStale = false;
}

void CNpcPage::Edited() {
    m_editor.Touch();
}

bool CNpcPage::SendCommand(int id, int code) {
    return OnPageCommand(id, code);
}

void CNpcPage::OnCommandEvent(wxCommandEvent& event) {
    int code = vl::kBnClicked;
    if (event.GetEventType() == wxEVT_CHOICE || event.GetEventType() == wxEVT_COMBOBOX)
        code = vl::kCbnSelEndOk;
    else if (event.GetEventType() == wxEVT_TEXT)
        code = vl::kEnChange;
    // Everything a page's controls say stays with the page.
    if (m_editor.GetController())
        OnPageCommand(event.GetId(), code);
}

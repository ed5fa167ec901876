/*
 * Builds a frame around a page from a caller-supplied factory and puts both ways of closing to
 * that page first. The factory has to be set before CreateControls runs it, and the window it
 * returns is what PageAllowsClose later asks.
 */
#include "ui/windows/DlgContainer.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"

#include <wx/button.h>
#include <wx/sizer.h>

namespace {
const unsigned kTemplateContainer = 354;
} // namespace

CDlgContainer::CDlgContainer(wxWindow* parent) : CDialog(kTemplateContainer, parent) {}

void CDlgContainer::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    if (m_pfnCreatePage)
        m_pPage = m_pfnCreatePage(*this);
    if (m_pPage)
        sizer->Add(m_pPage, 1, wxEXPAND | wxALL, 3);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, vl::kIdcOk, LoadResString(kIdsOk)), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, vl::kIdcCancel, LoadResString(kIdsCancel)));
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 3);
    SetSizer(sizer);
}

bool CDlgContainer::OnInitDialog() {
    CDialog::OnInitDialog();
    EnableDlgItem(this, vl::kIdcOk, !m_bViewOnly);
    return true;
}

bool CDlgContainer::PageAllowsClose(bool ok) {
    // A zero answer keeps the frame open for Cancel as well as for OK.
    return !m_pPage || vl::SendAppMessage(m_pPage, vl::kWmAppPageClose, ok ? 1 : 0) != 0;
}

void CDlgContainer::OnOK() {
    // Disabling the button acts on the control alone, so this check covers a call that arrives
    // another way.
    if (m_bViewOnly)
        return;
    if (PageAllowsClose(true))
        EndDialog(vl::kIdcOk);
}

void CDlgContainer::OnCancel() {
    if (PageAllowsClose(false))
        EndDialog(vl::kIdcCancel);
}

/*
 * The stored builder fills the window; a click then ends the dialog, and other notifications go to
 * the base class.
 */
#include "ui/windows/DlgChoice.h"

CDlgChoice::CDlgChoice(wxWindow* parent, unsigned templateId, Builder build)
    : CDialog(templateId, parent), m_build(std::move(build)) {}

void CDlgChoice::CreateControls() {
    if (m_build)
        m_build(*this);
}

bool CDlgChoice::OnCommand(int id, int code) {
    if (code == vl::kBnClicked) {
        EndDialog(id);
        return true;
    }
    return CDialog::OnCommand(id, code);
}

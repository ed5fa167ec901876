#include "ui/windows/DlgChoice.h"

CDlgChoice::CDlgChoice(wxWindow* parent, unsigned templateId, Builder build)
    : CDialog(templateId, parent), mBuild(std::move(build)) {}

void CDlgChoice::CreateControls() {
    if (mBuild)
        mBuild(*this);
}

bool CDlgChoice::OnCommand(int id, int code) {
    if (code == vl::kBnClicked) {
        EndDialog(id);
        return true;
    }
    return CDialog::OnCommand(id, code);
}

#include "ui/windows/DlgRecordPart.h"

#include "app/AppObjects.h"

CDlgRecordPart::CDlgRecordPart(unsigned templateId, wxWindow* parent) : CDialog(templateId, parent) {}

const CTextHelper* CDlgRecordPart::Text() const {
    return m_pText ? m_pText : GetTextHelper();
}

void CDlgRecordPart::OnOK() {
    if (StorePart())
        EndDialog(vl::kIdcOk);
}

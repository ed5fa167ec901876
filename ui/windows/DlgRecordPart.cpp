#include "ui/windows/DlgRecordPart.h"

#include "app/AppObjects.h"
#include "ui/windows/NumberFields.h"

CDlgRecordPart::CDlgRecordPart(unsigned templateId, wxWindow* parent) : CDialog(templateId, parent) {}

const CTextHelper* CDlgRecordPart::Text() const {
    return m_pText ? m_pText : GetTextHelper();
}

// A typed number its field refuses stops the dialog before anything is stored.
void CDlgRecordPart::OnOK() {
    if (CheckNumberFields(this) && StorePart())
        EndDialog(vl::kIdcOk);
}

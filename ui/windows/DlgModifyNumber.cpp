/*
 * Asks for one number in one of three forms: whole, tenths held in an integer, or float. The Init
 * methods choose the form and have to be called before OnInitDialog, which fills the field and
 * shows the range. Whole and float input is checked through the number-field helpers, while tenths
 * are parsed and compared in OnOK. The result replaces m_nValue or m_fValue only once it is
 * accepted.
 */
#include "ui/windows/DlgModifyNumber.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/SpinStep.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
// Nine digits always fit a signed 32-bit integer, whose maximum 2147483647 has ten. A minus sign
// takes up one of the nine places.
const unsigned long kMaxIntDigits = 9;
} // namespace

CDlgModifyNumber::CDlgModifyNumber(wxWindow* parent) : CDialog(kIdd, parent) {
    SetTitle(LoadResString(kIdsModifyNumberCaption));
}

void CDlgModifyNumber::Init(std::int32_t value, std::int32_t minimum, std::int32_t maximum,
                            unsigned captionId) {
    m_bFloat = false;
    m_bTenths = false;
    m_nValue = value;
    m_nMin = minimum;
    m_nMax = maximum;
    m_uCaptionId = captionId;
}

void CDlgModifyNumber::InitTenths(std::int32_t tenths, std::int32_t minimum, std::int32_t maximum,
                                  unsigned captionId) {
    // Init clears m_bTenths, so the flag has to be set after this call.
    Init(tenths, minimum, maximum, captionId);
    m_bTenths = true;
}

// Leaves the integer value and bounds alone; with m_bFloat set they are not read.
void CDlgModifyNumber::InitFloat(float value, float minimum, float maximum, unsigned captionId) {
    m_bFloat = true;
    m_bTenths = false;
    m_fValue = value;
    m_fMin = minimum;
    m_fMax = maximum;
    m_uCaptionId = captionId;
}

void CDlgModifyNumber::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxTextCtrl(this, kIdcValue, ""), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(new wxStaticText(this, kIdcRangeText, ""), 0, wxEXPAND | wxALL, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
}

bool CDlgModifyNumber::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_uCaptionId)
        SetTitle(LoadResString(m_uCaptionId));
    if (m_bFloat) {
        SetDlgItemFloat(this, kIdcValue, m_fValue);
        GuardFloatField(this, kIdcValue, {m_fMin, m_fMax});
        SetDlgItemTextStr(this, kIdcRangeText,
                          vl::FormatW(LoadResString(kIdsFloatRange).c_str(), double(m_fMin), double(m_fMax)));
    } else if (m_bTenths) {
        // No guard is attached here, unlike in the other two forms, so OnOK does the whole check
        // for tenths itself.
        SetDlgItemTextStr(this, kIdcValue, FormatTenths(m_nValue));
        SetDlgItemTextStr(this, kIdcRangeText,
                          vl::FormatW(LoadResString(kIdsTenthsRange).c_str(), FormatTenths(m_nMin).c_str(),
                                      FormatTenths(m_nMax).c_str()));
    } else {
        SetDlgItemTextStr(this, kIdcValue, std::to_wstring(m_nValue));
        GuardIntField(this, kIdcValue, {m_nMin, m_nMax});
        if (auto* edit = dynamic_cast<wxTextCtrl*>(GetDlgItem(kIdcValue)))
            edit->SetMaxLength(kMaxIntDigits);
        SetDlgItemTextStr(this, kIdcRangeText,
                          vl::FormatW(LoadResString(kIdsIntRange).c_str(), m_nMin, m_nMax));
    }
    GetSizer()->SetSizeHints(this);
    FocusDlgItem(this, kIdcValue);
    return true;
}

void CDlgModifyNumber::OnOK() {
    if (m_bTenths) {
        const std::wstring text = GetDlgItemTextStr(this, kIdcValue);
        std::int32_t tenths = 0;
        // The bounds are in tenths as well: with a maximum of 100, "10.1" parses to 101 and is
        // refused. The comparisons run only if parsing succeeded.
        if (!ParseTenths(text, tenths) || tenths < m_nMin || tenths > m_nMax) {
            vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsTenthsRefused).c_str(), text.c_str(),
                                           FormatTenths(m_nMin).c_str(), FormatTenths(m_nMax).c_str()),
                               vl::kMbIconWarning);
            // Puts the focus back on the field after the message, ready for a correction.
            FocusDlgItem(this, kIdcValue);
            return;
        }
        m_nValue = tenths;
    } else {
        if (!CheckNumberFields(this))
            return;
        // Dereferencing the typed values below depends on CheckNumberFields having accepted the
        // field first.
        if (m_bFloat)
            m_fValue = *TypedFloatField(this, kIdcValue);
        else
            m_nValue = *TypedIntField(this, kIdcValue);
    }
    EndDialog(vl::kIdcOk);
}

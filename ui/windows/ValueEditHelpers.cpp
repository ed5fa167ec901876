/*
 * Copies a value into a dialog object, runs it, and copies the result field out after OK, so
 * cancelling leaves the caller's variable untouched. The four narrow integer kinds go through one
 * template into EditNumberInt, which works in 32 bits. A true result means confirmed, even if the
 * value stayed the same.
 */
#include "ui/windows/ValueEditHelpers.h"

#include "platform/FormatW.h"
#include "platform/windows/Dialog.h"
#include "ui/windows/DlgModifyBitMask.h"
#include "ui/windows/DlgModifyDieRoll.h"
#include "ui/windows/DlgModifyNumber.h"
#include "ui/windows/DlgModifyRange.h"
#include "ui/windows/ExtListCtrl.h"

#include <algorithm>
#include <limits>

namespace {

// The dialog's bounds narrowed to what the type can hold, so a result never wraps around.
template <class T>
bool EditNarrow(wxWindow* parent, T& value, std::int32_t minimum, std::int32_t maximum, unsigned captionId) {
    // For a byte and the bounds -10 to 300 this gives 0 to 255; for a signed 16-bit value they
    // stay as they are.
    const std::int32_t low = std::max<std::int32_t>(minimum, std::numeric_limits<T>::min());
    const std::int32_t high = std::min<std::int32_t>(maximum, std::numeric_limits<T>::max());
    std::int32_t wide = value;
    if (!EditNumberInt(parent, wide, low, high, captionId))
        return false;
    // std::clamp is undefined when the upper bound lies below the lower one. With the bounds 5 and
    // 3, the inner max makes both 5, and the result is 5.
    value = static_cast<T>(std::clamp(wide, low, std::max(low, high)));
    return true;
}

} // namespace

bool EditNumberInt(wxWindow* parent, std::int32_t& value, std::int32_t minimum, std::int32_t maximum,
                   unsigned captionId) {
    CDlgModifyNumber dialog(parent);
    dialog.Init(value, minimum, maximum, captionId);
    if (dialog.DoModal() != vl::kIdcOk)
        return false;
    value = dialog.m_nValue;
    return true;
}

bool EditNumberShort(wxWindow* parent, std::int16_t& value, std::int32_t minimum, std::int32_t maximum,
                     unsigned captionId) {
    return EditNarrow(parent, value, minimum, maximum, captionId);
}

bool EditNumberUShort(wxWindow* parent, std::uint16_t& value, std::int32_t minimum, std::int32_t maximum,
                      unsigned captionId) {
    return EditNarrow(parent, value, minimum, maximum, captionId);
}

bool EditNumberByte(wxWindow* parent, std::uint8_t& value, std::int32_t minimum, std::int32_t maximum,
                    unsigned captionId) {
    return EditNarrow(parent, value, minimum, maximum, captionId);
}

bool EditNumberChar(wxWindow* parent, std::int8_t& value, std::int32_t minimum, std::int32_t maximum,
                    unsigned captionId) {
    return EditNarrow(parent, value, minimum, maximum, captionId);
}

// The bounds go to the dialog as given, and the result is read from m_fValue, not from the integer
// field.
bool EditNumberFloat(wxWindow* parent, float& value, float minimum, float maximum, unsigned captionId) {
    CDlgModifyNumber dialog(parent);
    dialog.InitFloat(value, minimum, maximum, captionId);
    if (dialog.DoModal() != vl::kIdcOk)
        return false;
    value = dialog.m_fValue;
    return true;
}

bool EditDieRoll(wxWindow* parent, DiceValue& dice) {
    // The dialog gets a pointer, so it works on a copy that replaces the caller's dice only after
    // OK. The copy is declared first so that it outlives the dialog.
    DiceValue edited = dice;
    CDlgModifyDieRoll dialog(parent);
    dialog.SetDie(&edited);
    if (dialog.DoModal() != vl::kIdcOk)
        return false;
    dice = edited;
    return true;
}

bool EditRange(wxWindow* parent, std::uint8_t& first, std::uint8_t& second, std::int32_t allowedMin,
               std::int32_t allowedMax, unsigned captionId, bool minMax, bool oneBased) {
    CDlgModifyRange dialog(parent);
    const int shift = oneBased ? 1 : 0;
    // Only the first value is shifted: a stored 4 is shown as 5 and goes back as 4. The allowed
    // bounds are passed unshifted, so they count as the dialog shows them.
    dialog.SetRange(first + shift, second, allowedMin, allowedMax, captionId);
    dialog.m_bMinMax = minMax;
    if (dialog.DoModal() != vl::kIdcOk)
        return false;
    // Keeps the cast from wrapping: a one-based 0 would become -1 and is stored as 0.
    first = static_cast<std::uint8_t>(std::clamp(dialog.m_nFirst - shift, 0, 255));
    second = static_cast<std::uint8_t>(std::clamp(dialog.m_nSecond, 0, 255));
    return true;
}

bool EditBitMask(wxWindow* parent, std::int32_t& value, int bitCount, bool singleBit) {
    CDlgModifyBitMask dialog(parent);
    dialog.SetMask(value, bitCount, singleBit);
    if (dialog.DoModal() != vl::kIdcOk)
        return false;
    value = dialog.m_nValue;
    return true;
}

void SetListItemIntOrBlank(CExtListCtrl& list, int row, int column, int value, bool withSign) {
    // A 5 shows as "+5" or "5", while -3 looks the same either way.
    list.SetItemText(row, column,
                     value == 0 ? std::wstring() : vl::FormatW(withSign ? L"%+i" : L"%i", value));
}

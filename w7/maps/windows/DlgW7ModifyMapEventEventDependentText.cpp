/*
 * Rebuilds the step caption and the text preview from the form after each change.
 */
#include "w7/maps/windows/DlgW7ModifyMapEventEventDependentText.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "ui/windows/DialogHelpers.h"

void CDlgW7ModifyMapEventEventDependentText::OnFormChanged(int /*changedId*/) {
    const int step = Form().Value(kIdcStep);
    const auto [id, numbers] = GetDependentTextStepCaption(step, Form().Value(2198));
    std::wstring caption = LoadResString(id);
    if (numbers.size() == 1)
        caption = vl::FormatW(caption, numbers[0]);
    else if (numbers.size() == 2)
        caption = vl::FormatW(caption, numbers[0], numbers[1]);
    SetDlgItemTextStr(this, kIdcStep, caption);
    // With 500 in 1148, 10 in 2199 and step 3 the previewed code is 530; the cast keeps the low 16
    // bits.
    ShowTextPreview(kIdcPreview, std::uint16_t(Form().Value(1148) + Form().Value(2199) * step));
}

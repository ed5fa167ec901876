/*
 * Wraps the shared picker and edit dialogs for record editors, so that the caller's value changes
 * only when the dialog reports success.
 */
#include "browsers/windows/RecordEditorPickers.h"

#include "browsers/windows/EditorOpeners.h"
#include "ui/windows/ValueEditHelpers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

bool PickRecordOfKind(wxWindow* parent, EntityKind kind, int& index, bool cloneTitle) {
    return SelectEntity(parent, kind, false, index, cloneTitle, 0);
}

bool PickGameStringName(wxWindow* parent, std::string& name, int maxLength) {
    // One zeroed byte beyond maxLength keeps the text terminated: for 10 characters the buffer has
    // 11 bytes, and a longer name is cut to 10.
    std::vector<char> buffer(std::size_t(maxLength) + 1, '\0');
    std::memcpy(buffer.data(), name.data(), std::min(name.size(), std::size_t(maxLength)));
    if (!ModifyName(parent, buffer.data(), maxLength, NameForm::kGameString))
        return false;
    name = buffer.data();
    return true;
}

bool PickNumberInRange(wxWindow* parent, int& value, int minimum, int maximum) {
    std::int32_t typed = value;
    if (!EditNumberInt(parent, typed, minimum, maximum))
        return false;
    value = typed;
    return true;
}

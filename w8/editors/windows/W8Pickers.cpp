/*
 * Forwards entity and real-number picking to the program's own dialogs and hands their answer back
 * as it comes.
 */
#include "w8/editors/windows/W8Pickers.h"

#include "browsers/windows/EditorOpeners.h"
#include "ui/windows/ValueEditHelpers.h"

namespace w8pick {

bool PickEntity(wxWindow* parent, int kind, bool allowNone, int& index, bool cloneTitle) {
    return SelectEntity(parent, kind, allowNone, index, cloneTitle, 0);
}

bool PickReal(wxWindow* parent, float& value, float minimum, float maximum) {
    return EditNumberFloat(parent, value, minimum, maximum);
}

} // namespace w8pick

/*
 * Decides how a map manager closes and whether its edited copy replaces the source map. Both
 * functions return Cancel at once without a source or a change.
 */
#include "w7/maps/windows/MapManagerClose.h"

#include "app/StringTable.h"
#include "platform/MessageBox.h"
#include "platform/windows/Dialog.h"
#include "resources/StringIds.h"
#include "w7/maps/W7Map.h"

namespace {

void HandBack(W7Map* source, const W7Map& copy) {
    source->Load(copy.PartA(), copy.PartB(), copy.MapIndex(), true);
}

} // namespace

int FinishMapManager(W7Map* source, const W7Map& copy) {
    if (!source || !copy.IsModified())
        return vl::kIdcCancel;
    HandBack(source, copy);
    return vl::kIdcOk;
}

int CancelMapManager(W7Map* source, const W7Map& copy) {
    if (!source || !copy.IsModified())
        return vl::kIdcCancel;
    // The third button, Cancel, is the default, so a hasty Enter loses nothing.
    switch (vl::ShowMessageBox(LoadResString(kIdsChangedMap),
                               vl::kMbYesNoCancel | vl::kMbDefButton3 | vl::kMbIconQuestion)) {
    case vl::kIdYes:
        HandBack(source, copy);
        return vl::kIdcOk;
    case vl::kIdNo:
        return vl::kIdcCancel;
    // Neither handed back nor dropped: the copy stays as it is.
    default:
        return 0;
    }
}

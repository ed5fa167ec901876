/*
 * Fills a check list with map kinds and reports changes of its checks. FillMapKindFilter stores
 * the kind as each row's item data, and HandleMapKindChecks reads it back from there, so rows need
 * not match kind numbers.
 */
#include "w7/maps/windows/MapKindFilter.h"

#include "ui/windows/ExtListCtrl.h"
#include "w7/maps/MapEventDescriber.h"
#include "w7/maps/W7Map.h"
#include "w7/maps/windows/MapPictureList.h"

#include <memory>

namespace {

// Also the first number after the features; kind 21 itself gets no row.
constexpr int kFeatureKinds = 21; // display features 0..20
constexpr int kLastEventKind = 48;

} // namespace

void FillMapKindFilter(CExtListCtrl& list, W7Layout layout, int firstKind, std::uint64_t mask) {
    list.InsertColumn(0, L"");
    list.EnableCheckBoxes(true);
    for (int kind = firstKind; kind <= kLastEventKind; ++kind) {
        if (kind == kFeatureKinds || (kind > kFeatureKinds && !IsMapKindAvailable(kind, layout)))
            continue;
        // Without an image list the row gets -1, no picture.
        const int row = list.InsertItem(list.GetItemCount(), GetMapKindName(layout, kind),
                                        list.GetImageList() ? GetMapPictureIndex(layout, kind) : -1);
        list.SetItemData(row, kind);
        // The mask is 64 bits wide, so kind 48 still fits: a mask of 0x400001 checks kinds 0 and
        // 22.
        list.SetItemStateSilently(row, ((mask >> kind) & 1) != 0);
    }
    list.AutoSizeColumns();
}

void HandleMapKindChecks(CExtListCtrl& list, wxEvtHandler& owner, std::function<bool()> ready,
                         std::function<void(int kind, bool checked)> set, std::function<void()> redraw) {
    // Shared by the copies of the handler and the deferred call, so that they see one flag.
    auto pending = std::make_shared<bool>(false);
    auto onCheck = [&list, &owner, ready, set, redraw, pending](int row, int state) {
        if (!ready())
            return;
        set(list.GetItemData(row), state == CExtListCtrl::kStateChecked);
        // A check spread over several selected rows redraws once, after its last row.
        if (*pending)
            return;
        *pending = true;
        // Runs after the current events, when the remaining rows have been set.
        owner.CallAfter([redraw, pending]() {
            *pending = false;
            redraw();
        });
    };
    list.SetCheckHandlers(
        [onCheck](int row, int, int state) {
            onCheck(row, state);
            return state;
        },
        [onCheck](int row, int state, int) { onCheck(row, state); });
}

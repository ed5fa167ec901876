/*
 * Turns event links into list rows and a chosen row back into the editor call. Filling and opening
 * must agree on the packed item data and on the row's image, from which the kind is recovered.
 */
#include "w8/editors/windows/EventLinkList.h"

#include "browsers/windows/EditorOpeners.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/levels/W8EventLinkIndex.h"

void FillEventLinkList(CExtListCtrl& list, std::int32_t id, int kind) {
    list.DeleteAllItems();
    if (W8EventLinkIndex* links = GetW8EventLinkIndex())
        for (const W8EventLinkRow& link : links->Rows(id, kind, true)) {
            const int row =
                list.InsertItem(list.GetItemCount(), link.texts.empty() ? L"" : link.texts[0], link.image);
            list.SetItemData(row, std::int32_t(link.itemData));
        }
    list.AutoSizeColumns();
}

void OpenEventLinkRow(wxWindow* parent, const CExtListCtrl& list, int row) {
    if (row < 0 || row >= list.GetItemCount())
        return;
    // Unsigned, so the shift brings in zeros: 0x00030005 gives level 3, entity 5.
    const auto data = std::uint32_t(list.GetItemData(row));
    OpenW8LocationEditorModal(int(data >> 16), parent, W8EventLinkIndex::KindOfImage(list.GetItemImage(row)),
                              int(data & 0xFFFF));
}

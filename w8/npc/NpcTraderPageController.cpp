/*
 * Edits the trader's part of the NPC record directly in the working copy that NpcEditController
 * holds. Stock entries lie one after another behind the fixed part, and GetCount decides how many
 * of them the other methods may touch. Add and Modify both end in Write, which limits the quantity
 * and marks the record modified. The bought item types are bits of one field, and the markups are
 * bytes converted to and from percentages.
 */
#include "w8/npc/NpcTraderPageController.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "browsers/ItemTexts.h"
#include "resources/StringIds.h"

#include <algorithm>

using namespace W8NpcLayout;

// The stored count is held between 0 and the number of whole entries the bytes have room for. A
// stored count of 5 over bytes for 3 entries gives 3, and a negative one gives 0.
int NpcTraderPageController::GetCount() const {
    const std::vector<std::uint8_t>& record = m_edit.WorkingCopy();
    if (record.size() < kFixedSize)
        return 0;
    const std::int64_t stored = m_edit.Get(kStockCount);
    const std::int64_t room = std::int64_t((record.size() - kFixedSize) / W8NpcStockLayout::kSize);
    return int(std::clamp<std::int64_t>(stored, 0, room));
}

NpcStockEntry NpcTraderPageController::GetEntry(int entry) const {
    NpcStockEntry value;
    if (entry < 0 || entry >= GetCount())
        return value;
    // The group is laid out for the limited count, not the stored one, so it stays within the
    // record's bytes.
    RecordView stock = m_edit.View().Group(StockField(std::uint16_t(GetCount())), entry);
    value.item = int(stock.GetInt(W8NpcStockLayout::kItem));
    value.quantity = int(stock.GetInt(W8NpcStockLayout::kQuantity));
    value.always = stock.GetInt(W8NpcStockLayout::kGenerateAlways) != 0;
    return value;
}

NpcStockEntry NpcTraderPageController::Checked(NpcStockEntry entry) {
    entry.quantity = std::clamp(entry.quantity, 0, kNpcStockQuantityLimit);
    return entry;
}

void NpcTraderPageController::Write(int entry, const NpcStockEntry& value) {
    const NpcStockEntry checked = Checked(value);
    // The entry must already be counted, because the group is sized by GetCount(). Add therefore
    // grows the record and raises the count before it calls this.
    RecordView stock = m_edit.Edit().Group(StockField(std::uint16_t(GetCount())), entry);
    stock.SetInt(W8NpcStockLayout::kItem, checked.item);
    stock.SetInt(W8NpcStockLayout::kQuantity, checked.quantity);
    stock.SetInt(W8NpcStockLayout::kGenerateAlways, checked.always ? 1 : 0);
    m_edit.MarkModified();
}

int NpcTraderPageController::Add(const NpcStockEntry& entry) {
    if (!m_edit.HasRecord())
        return -1;
    const int n = GetCount();
    std::vector<std::uint8_t>& record = m_edit.WorkingCopy();
    // Growing comes before the new count is set, since GetCount() cuts the count down to what the
    // bytes can hold.
    record.resize(kFixedSize + W8NpcStockLayout::kSize * std::size_t(n + 1), 0);
    m_edit.Set(kStockCount, n + 1);
    Write(n, entry);
    return n;
}

bool NpcTraderPageController::Modify(int entry, const NpcStockEntry& value) {
    if (entry < 0 || entry >= GetCount())
        return false;
    Write(entry, value);
    return true;
}

bool NpcTraderPageController::Delete(int entry) {
    const int n = GetCount();
    if (entry < 0 || entry >= n)
        return false;
    std::vector<std::uint8_t>& record = m_edit.WorkingCopy();
    const auto at = [&](int e) {
        return record.begin() + std::ptrdiff_t(kFixedSize + W8NpcStockLayout::kSize * e);
    };
    // Copying forwards suits the overlap, as the target starts before the source. Of 4 entries,
    // deleting entry 1 moves 2 and 3 to 1 and 2. The record keeps its length, and the lowered
    // count hides the old last entry.
    std::copy(at(entry + 1), at(n), at(entry));
    m_edit.Set(kStockCount, n - 1);
    m_edit.MarkModified();
    return true;
}

NpcStockRow NpcTraderPageController::Row(int entry) const {
    const NpcStockEntry value = GetEntry(entry);
    CGameData& data = m_edit.Data();
    const std::uint8_t* item = data.GetItem(value.item);
    NpcStockRow row;
    row.name = GetEntityName(value.item, kEntityItem);
    row.quantity = std::to_wstring(value.quantity);
    row.always = value.always ? LoadResString(kIdsYes) : std::wstring();
    // An item number without a record still gives a full row, with price 0 and the unknown type.
    row.price =
        std::to_wstring(item ? RecordView(item, W8ItemLayout::kSize).GetInt(W8ItemLayout::kPrice) : 0);
    row.type = item ? GetItemTypeName(data.GetGameKind(), item) : LoadResString(kIdsUnknown);
    return row;
}

int NpcTraderPageController::FindItem(int item) const {
    for (int e = 0; e < GetCount(); ++e)
        if (GetEntry(e).item == item)
            return e;
    return -1;
}

// Type 3 is tested by shifting the field right by 3 and looking at the lowest bit.
bool NpcTraderPageController::BuysType(int type) const {
    return type >= 0 && type < kNpcItemTypeCount && (m_edit.Get(kBuysTypes) >> type & 1);
}

void NpcTraderPageController::SetBuysType(int type, bool buys) {
    if (type < 0 || type >= kNpcItemTypeCount)
        return;
    const std::int64_t bits = m_edit.Get(kBuysTypes);
    const std::int64_t bit = std::int64_t(1) << type;
    m_edit.Set(kBuysTypes, buys ? bits | bit : bits & ~bit);
}

int NpcTraderPageController::GetMarkupPercent(bool sells) const {
    return MarkupByteToPercent(std::uint8_t(m_edit.Get(sells ? kSellsAt : kBuysAt)));
}

int NpcTraderPageController::StepMarkup(bool sells, int delta) {
    // A step of 10 from 195 stops at 200. A stored percentage outside 50..200 is pulled inside by
    // the first step, whatever its direction.
    const int percent = std::clamp(GetMarkupPercent(sells) + delta, 50, 200);
    m_edit.Set(sells ? kSellsAt : kBuysAt, PercentToMarkupByte(percent));
    return percent;
}

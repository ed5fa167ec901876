#pragma once
// The rules of the NPC Editor's Trader page: the trader's stock (the variable part of the NPC record:
// entries of item, quantity 0..250 and "generate always"), the item types it buys and its buy and sell
// markups, stepped as percentages 50..200. Adding an entry grows the working copy by one entry; deleting
// one moves the later entries down. A stock count the record's bytes cannot hold reads as the entries
// that are there.

#include "w8/npc/NpcEditController.h"

#include <string>

inline constexpr int kNpcStockQuantityLimit = 250;
inline constexpr int kNpcItemTypeCount = 26;

struct NpcStockEntry {
    int item = 0;
    int quantity = 1;
    bool always = false;
    bool operator==(const NpcStockEntry&) const = default;
};

// The texts of one stock row: name, quantity, "always", price and item type.
struct NpcStockRow {
    std::wstring name, quantity, always, price, type;
};

class NpcTraderPageController {
public:
    explicit NpcTraderPageController(NpcEditController& edit) : m_edit(edit) {}

    int GetCount() const;
    NpcStockEntry GetEntry(int entry) const;
    // The entry dialog's rule: a quantity within 0..250.
    static NpcStockEntry Checked(NpcStockEntry entry);
    // Appends an entry; its index.
    int Add(const NpcStockEntry& entry);
    bool Modify(int entry, const NpcStockEntry& value);
    bool Delete(int entry);
    NpcStockRow Row(int entry) const;
    // The first entry with that item, or -1.
    int FindItem(int item) const;

    bool BuysType(int type) const;
    void SetBuysType(int type, bool buys);
    int GetMarkupPercent(bool sells) const;
    // Steps the percentage by delta within 50..200 and stores its code; the new percentage.
    int StepMarkup(bool sells, int delta);

private:
    void Write(int entry, const NpcStockEntry& value);
    NpcEditController& m_edit;
};

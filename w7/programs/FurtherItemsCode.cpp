/*
 * Finds the item stores by an anchor pattern and walks them class by class, moving 16-bit item
 * numbers between the program bytes and the start item tables. Reading and writing share this one
 * walk, so both demand the same shape of code.
 */
#include "w7/programs/FurtherItemsCode.h"

#include "platform/ByteOrder.h"
#include "w7/programs/ProgramFiles.h"

bool TransferFurtherItems(std::vector<std::uint8_t>& file, W7GameTables& t, bool write,
                          const FurtherItemsForm& form) {
    std::uint8_t* end = file.data() + file.size();
    std::uint8_t* p = FindBytes(file.data(), end, form.anchor, form.mask, form.anchorSize, true);
    if (!p)
        return false;
    // Reads fill these copies, which replace the tables only after the race store was reached, so
    // a failed read leaves the tables as they were.
    auto classes = t.classStartItems;
    auto race = t.raceStartItems;
    auto item = [&](std::uint8_t* at, std::int32_t& value) {
        if (write)
            vl::StoreU16(at + form.valueAt, std::uint16_t(value));
        else
            value = vl::LoadU16(at + form.valueAt);
    };
    // A store is read only with one byte after it in the file, so the next opcode can be looked at.
    auto isStore = [&](const std::uint8_t* at) {
        // With a storeSize of 5, at least 6 bytes must remain.
        return std::size_t(end - at) > form.storeSize && at[0] == form.storeOpcode;
    };
    for (int c = 0; c < kW7ClassCount; ++c) {
        std::int32_t* items = classes.data() + c * kStartingItemsPerBlock;
        if (!isStore(p))
            return false;
        item(p, items[5]);
        p += form.storeSize;
        // Without a second store, items[6] is neither read nor written.
        if (p[0] == form.storeOpcode) {
            if (!isStore(p))
                return false;
            item(p, items[6]);
            p += form.storeSize;
        }
        bool jumped = false;
        for (const FurtherItemsForm::Jump& jump : form.jumps) {
            if (jump.size && std::size_t(end - p) >= jump.size && p[0] == jump.opcode) {
                p += jump.size;
                jumped = true;
                break;
            }
        }
        if (!jumped)
            return false;
    }
    // Nothing behind this store is looked at, so it may end exactly with the file.
    if (std::size_t(end - p) < form.raceStoreAt + form.storeSize || p[form.raceStoreAt] != form.storeOpcode)
        return false;
    item(p + form.raceStoreAt, race[5]);
    if (!write) {
        t.classStartItems = classes;
        t.raceStartItems = race;
    }
    return true;
}

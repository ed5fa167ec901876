/*
 * Looks up a spell's realm picture and the category name of its effect for the loaded game. W8
 * data comes from the spell database, W6 and W7 data from the game program tables.
 */
#include "w7/programs/SpellRealms.h"

#include "app/GameData.h"
#include "app/W8GameStore.h"
#include "platform/ByteOrder.h"
#include "w7/programs/W7GameTables.h"
#include "w7/programs/W7SpellEffect.h"

#include <array>

namespace {
// The field is four bytes long, so a record must have at least 568 bytes.
constexpr std::size_t kW8RealmOffset = 564;
constexpr std::array<int, 6> kW6RealmImages = {0, 1, 2, 3, 4, 5};
// Indexed by realm, 0 to 5: realm 2 gives picture 11 in W7 but 2 in W6.
constexpr std::array<int, 6> kW7RealmImages = {0, 6, 11, 15, 22, 26};
} // namespace

int GetSpellRealmImageIndex(const CGameData& data, int spell) {
    if (spell < 0)
        return -1;
    if (data.IsW8()) {
        const CW8GameStore* store = data.GetW8Store().get();
        if (!store || spell >= store->GetCount(W8Database::Spells))
            return -1;
        const W8DatabaseFile& spells = store->Database(W8Database::Spells);
        const std::uint8_t* record = spells.Record(spell);
        if (!record || spells.RecordSize() < kW8RealmOffset + 4)
            return -1;
        return int(std::int32_t(vl::LoadU32(record + kW8RealmOffset)));
    }
    const W7GameTables* tables = data.GetGameTables();
    const std::uint8_t* entry = tables ? tables->GetSpellEntry(spell) : nullptr;
    // A realm byte above 5 would index past the arrays.
    if (!entry || entry[0] >= kW6RealmImages.size())
        return -1;
    return data.IsW6() ? kW6RealmImages[entry[0]] : kW7RealmImages[entry[0]];
}

std::wstring GetSpellEffectCategoryName(const CGameData& data, int spell) {
    // W8 gets no tables here and so ends with an empty name.
    const W7GameTables* tables = data.IsW8() ? nullptr : data.GetGameTables();
    const W7SpellEffect* effect = tables ? tables->GetSpellEffectRecord(spell) : nullptr;
    return effect ? effect->GetCategoryName() : std::wstring();
}

/*
 * Turns raw item and NPC record bytes into plain values that a list can draw. GetItemEffects reads
 * an item's chances and strength once, and BuildEffectRows passes them to BuildEffectRow for each
 * effect index. The functions keep no state and read the caller's bytes in place, so a record must
 * be as long as its layout says.
 */
#include "browsers/EffectRows.h"

#include "app/W7Records.h"
#include "app/W8Records.h"
#include "browsers/VocabularyTexts.h"

ItemEffects GetItemEffects(GameKind game, const std::uint8_t* item) {
    ItemEffects effects;
    // A null item gives no chances, and so no rows.
    if (!item)
        return effects;
    int count = GameConstantsFor(game).attackEffectCount;
    if (game == GameKind::W8) {
        RecordView view(item, W8ItemLayout::kSize);
        for (int i = 0; i < count; ++i)
            effects.chances.push_back(int(view.GetInt(W8ItemLayout::kEffectChances, i)));
        effects.strength = int(view.GetInt(W8ItemLayout::kEffectStrength));
        return effects;
    }
    // Every game but W6 and W8 is read in the W7 layout.
    W7Layout layout = game == GameKind::W6 ? W7Layout::W6 : W7Layout::W7;
    W7RecordRef ref(item, std::size_t(W7Item::kSize[int(layout)]), layout);
    for (int i = 0; i < count; ++i)
        effects.chances.push_back(ref.Get(W7Item::kAttackEffects, i));
    effects.strength = ref.Get(W7Item::kEffectStrength);
    return effects;
}

EffectRow BuildEffectRow(const CTextHelper& text, GameKind game, bool patch23, int effect,
                         const ItemEffects& effects, const int* typeByte, int power) {
    EffectRow row;
    row.effect = effect;
    if (effect < 0)
        return row;
    int icon = -1;
    row.text = FormatAttackEffect(text, game, patch23, effect, effects.chances, effects.strength, typeByte,
                                  power, icon);
    // Without a text the icon is dropped too, whatever the formatter set.
    row.icon = row.text.empty() ? -1 : icon;
    return row;
}

std::vector<EffectRow> BuildEffectRows(const CTextHelper& text, GameKind game, bool patch23,
                                       const ItemEffects& effects) {
    std::vector<EffectRow> rows;
    for (std::size_t i = 0; i < effects.chances.size(); ++i)
        rows.push_back(BuildEffectRow(text, game, patch23, int(i), effects));
    return rows;
}

EntityListWidths GetEntityListColumnWidths(int clientWidth) {
    // The division rounds down and the name column takes the rest, so the two always fill the
    // width: 100 gives 77 and 23.
    int value = clientWidth * 14 / 60;
    return {clientWidth - value, value};
}

void CollectNpcCarryingItem(const std::uint8_t* npc, std::size_t size, int item,
                            std::vector<const std::uint8_t*>& list) {
    if (!npc)
        return;
    RecordView view(npc, size);
    // A pair of type 0 never matches, even when its item number equals the one sought.
    auto get = [&](const RecordField& field, int i) { return int(view.GetInt(field, i)); };
    // The eight inventory pairs first, then the twelve equipment pairs; one match is enough.
    for (int i = 0; i < 8; ++i)
        if (get(W8NpcLayout::kInventoryTypes, i) != 0 && get(W8NpcLayout::kInventoryItems, i) == item) {
            // The list borrows the caller's pointer. Returning at once keeps an NPC that both
            // stocks and wears the item from being added twice.
            list.push_back(npc);
            return;
        }
    for (int j = 0; j < 12; ++j)
        if (get(W8NpcLayout::kEquipmentItems, j) == item && get(W8NpcLayout::kEquipmentTypes, j) != 0) {
            list.push_back(npc);
            return;
        }
}

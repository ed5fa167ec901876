/*
 * Turns game vocabulary into combo entries, with texts from the text helper or from resource
 * strings. Every filler first has ClearComboControl empty the control and adds nothing if that
 * returns null. Some ranges are fixed in the loops, others come from the constants of the game the
 * text helper is set to. Insert and Add differ only in a sorted control's favour: Insert checks
 * for sorting and names the end position otherwise, while Add leaves the placing to the control.
 * Entries without data can be told apart only by their row, so their order is part of what callers
 * rely on.
 */
#include "browsers/windows/VocabularyFillers.h"

#include "app/GameConstants.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"

#include <wx/ctrlsub.h>

#include <cstdint>
#include <functional>

namespace {
const int kW7MissingMonsterType = 15;

// Packs a number into the untyped client data of an entry; nothing is allocated, and the value
// must never be dereferenced. Going through intptr_t keeps the sign, so -1 comes back as -1 when
// read the same way.
void* AsData(std::int32_t data) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(data));
}

// An entry at its own position, so the game order stands. A sorted control takes no positions: there
// the entry is sorted in like an added one.
void Insert(wxItemContainer* combo, const std::wstring& text) {
    if (combo->IsSorted())
        combo->Append(wxString(text));
    else
        combo->Insert(wxString(text), combo->GetCount());
}
void Insert(wxItemContainer* combo, const std::wstring& text, std::int32_t data) {
    if (combo->IsSorted())
        combo->Append(wxString(text), AsData(data));
    else
        combo->Insert(wxString(text), combo->GetCount(), AsData(data));
}
void Add(wxItemContainer* combo, const std::wstring& text) {
    combo->Append(wxString(text));
}
void Add(wxItemContainer* combo, const std::wstring& text, std::int32_t data) {
    combo->Append(wxString(text), AsData(data));
}

// The counts depend on the game, so they are looked up for each fill and not kept.
const GameConstantSet& Constants(const CTextHelper& text) {
    return GameConstantsFor(text.Game());
}

// Names first..last (inclusive) added with their index as data.
void AddIndexed(wxItemContainer* combo, int first, int last, const std::function<std::wstring(int)>& name) {
    for (int i = first; i <= last; ++i)
        Add(combo, name(i), i);
}
} // namespace

void FillCombatBehaviourCombo(wxWindow* dialog, int id, const CTextHelper& text) {
    if (wxItemContainer* combo = ClearComboControl(dialog, id))
        AddIndexed(combo, 0, 3, [&](int i) { return text.GetCombatBehaviourName(i); });
}

void FillCombatMoraleCombo(wxWindow* dialog, int id, const CTextHelper& text) {
    if (wxItemContainer* combo = ClearComboControl(dialog, id))
        AddIndexed(combo, 0, 3, [&](int i) { return text.GetCombatMoraleName(i); });
}

void FillMonsterTypeCombo(wxWindow* dialog, int id, const CTextHelper& text, bool withNone) {
    wxItemContainer* combo = ClearComboControl(dialog, id);
    if (!combo)
        return;
    const bool w8 = text.Game() == GameKind::W8;
    // The value for "none" differs by game: 255 in W8, 50 in the others.
    if (withNone)
        Add(combo, text.GetWord(kWordNone), w8 ? 255 : 50);
    bool w7 = text.Game() == GameKind::W7Dos || text.Game() == GameKind::W7Gold;
    // Skipping a type shifts the rows after it: in an unsorted W7 combo without "none", type 14 is
    // in row 14 but type 16 in row 15. Callers must therefore read the item data. W6 and W8 keep
    // type 15 if their count reaches it.
    for (int i = 0; i < Constants(text).monsterTypeCount; ++i)
        if (!(w7 && i == kW7MissingMonsterType))
            Add(combo, text.GetMonsterTypeName(i), i);
}

void FillFactionCombo(wxWindow* dialog, int id, const CTextHelper& text, std::int32_t noneData) {
    wxItemContainer* combo = ClearComboControl(dialog, id);
    if (!combo)
        return;
    // W8 gets no "none" row and ignores noneData, as its list starts with faction 0. In the other
    // games "none" takes row 0, so faction i stands in row i in both cases.
    if (text.Game() == GameKind::W8) {
        for (int i = 0; i <= 18; ++i)
            Insert(combo, text.GetFactionName(i), i);
        return;
    }
    Insert(combo, text.GetWord(kWordNone), noneData);
    for (int i = 1; i <= 10; ++i)
        Insert(combo, text.GetFactionName(i), i);
}

void FillSexCombo(wxWindow* dialog, int id, const CTextHelper& text) {
    if (wxItemContainer* combo = ClearComboControl(dialog, id)) {
        // Here "none" comes last, at row 2, so the sexes keep rows 0 and 1. No data is stored.
        Insert(combo, text.GetSexName(0));
        Insert(combo, text.GetSexName(1));
        Insert(combo, text.GetWord(kWordNone));
    }
}

void FillSpecialAttackCombo(wxWindow* dialog, int id, const CTextHelper& text) {
    wxItemContainer* combo = ClearComboControl(dialog, id);
    if (!combo)
        return;
    // "None" takes the place of attack 0, which is why the loop starts at 1: in an unsorted combo
    // the row equals the attack number.
    Add(combo, text.GetWord(kWordNone));
    for (int i = 1; i < Constants(text).specialAttackCount; ++i)
        Add(combo, text.GetSpecialAttackName(i));
}

void FillMonsterKindCombo(wxWindow* dialog, int id, const CTextHelper& text) {
    if (wxItemContainer* combo = ClearComboControl(dialog, id))
        for (int i = 0; i <= 5; ++i)
            Add(combo, text.GetMonsterKindName(i));
}

void FillAttackRangeCombo(wxWindow* dialog, int id, const CTextHelper& text) {
    if (wxItemContainer* combo = ClearComboControl(dialog, id))
        for (int i = 0; i <= 3; ++i)
            Insert(combo, text.GetAttackRangeName(i));
}

void FillArmorWeightClassCombo(wxWindow* dialog, int id, const CTextHelper& text) {
    if (wxItemContainer* combo = ClearComboControl(dialog, id)) {
        // "None" fills row 0, so weight class 3, for example, is found in row 3.
        Insert(combo, text.GetWord(kWordNone));
        for (int i = 1; i <= 5; ++i)
            Insert(combo, text.GetArmorWeightClassName(i));
    }
}

void FillItemTypeCombo(wxWindow* dialog, int id, const CTextHelper& text) {
    if (wxItemContainer* combo = ClearComboControl(dialog, id))
        for (int i = 0; i < Constants(text).itemTypeCount; ++i)
            Insert(combo, text.GetItemTypeName(i));
}

void FillInventoryActionCombo(wxWindow* dialog, int id, const CTextHelper& text) {
    if (wxItemContainer* combo = ClearComboControl(dialog, id))
        for (int i = 0; i <= 8; ++i)
            Insert(combo, text.GetInventoryActionName(i));
}

// Stores no data, so the flags decide what a row means. With "none", attribute i moves to row i +
// 1; with seven attributes, for instance, the random entry is then row 8, and without "none" row
// 7.
void FillAttributeCombo(wxWindow* dialog, int id, const CTextHelper& text, bool noRandom, bool withNone) {
    wxItemContainer* combo = ClearComboControl(dialog, id);
    if (!combo)
        return;
    if (withNone)
        Add(combo, text.GetWord(kWordNone));
    for (int i = 0; i < Constants(text).attributeCount; ++i)
        Add(combo, text.GetAttributeName(i));
    if (!noRandom)
        Add(combo, LoadResString(kIdsRandomAttribute));
}

void FillSkillCombo(wxWindow* dialog, int id, const CTextHelper& text, bool withNone, std::int32_t noneData) {
    wxItemContainer* combo = ClearComboControl(dialog, id);
    if (!combo)
        return;
    // The names use data 0 to 40, so noneData has to lie outside that range if callers are to tell
    // "none" from a skill.
    if (withNone)
        Add(combo, text.GetWord(kWordNone), noneData);
    AddIndexed(combo, 0, 40, [&](int i) { return text.GetSkillName(i); });
}

void FillAbilityCombo(wxWindow* dialog, int id, const CTextHelper& text, bool withNone,
                      std::int32_t noneData) {
    wxItemContainer* combo = ClearComboControl(dialog, id);
    if (!combo)
        return;
    // Data 0 to 31 belongs to the abilities; a noneData within it could not be told from one of
    // them.
    if (withNone)
        Add(combo, text.GetWord(kWordNone), noneData);
    AddIndexed(combo, 0, 31, [&](int i) { return text.GetAbilityName(i); });
}

void FillMaterialCombo(wxWindow* dialog, int id, const CTextHelper& text) {
    if (wxItemContainer* combo = ClearComboControl(dialog, id)) {
        // Index 0 is a real material here, so "none" needs a value of its own.
        Add(combo, text.GetWord(kWordNone), -1);
        AddIndexed(combo, 0, 11, [&](int i) { return text.GetMaterialName(i); });
    }
}

void FillWeaponMatterCombo(wxWindow* dialog, int id, const CTextHelper& text) {
    if (wxItemContainer* combo = ClearComboControl(dialog, id)) {
        Add(combo, text.GetWord(kWordNone), -1);
        AddIndexed(combo, 0, 37, [&](int i) { return text.GetWeaponMatterName(i); });
    }
}

void FillAppearPlaceCombo(wxWindow* dialog, int id, const CTextHelper& text) {
    if (wxItemContainer* combo = ClearComboControl(dialog, id))
        AddIndexed(combo, 0, 26, [&](int i) { return text.GetAppearPlaceName(i); });
}

void FillIncidentActionCombo(wxWindow* dialog, int id, const CTextHelper& text, bool withNone) {
    wxItemContainer* combo = ClearComboControl(dialog, id);
    if (!combo)
        return;
    if (withNone)
        Add(combo, text.GetWord(kWordNone), 0);
    for (int i = 0; i <= 10; ++i) {
        std::wstring name = text.GetIncidentActionName(i);
        // Leaving out a nameless action closes the gap: if only action 3 had no name, action 4
        // would stand in row 3 without "none". The action code comes from the data, not from the
        // row.
        if (!name.empty())
            Add(combo, name, i);
    }
}

void FillEventIdCombo(wxWindow* dialog, int id, const CTextHelper& text) {
    wxItemContainer* combo = ClearComboControl(dialog, id);
    if (!combo)
        return;
    Add(combo, text.GetWord(kWordNone));
    // The count is exclusive: a count of 5 gives "none" and 1 to 4. With no data stored, row and
    // number agree only in an unsorted combo; sorting as text would put "10" before "2".
    for (int i = 1; i < Constants(text).mapEventIdCount; ++i)
        Add(combo, std::to_wstring(i));
}

void FillValueOperationCombo(wxWindow* dialog, int id) {
    // The entries are numbered parts of one resource string, so the row in an unsorted combo is
    // the part number, 0 to 6.
    if (wxItemContainer* combo = ClearComboControl(dialog, id))
        for (int part = 0; part <= 6; ++part)
            Add(combo, LoadResStringPart(kIdsOperations, part));
}

void FillConditionTestCombo(wxWindow* dialog, int id) {
    // Eight parts, 0 to 7, again matched by row alone.
    if (wxItemContainer* combo = ClearComboControl(dialog, id))
        for (int part = 0; part <= 7; ++part)
            Add(combo, LoadResStringPart(kIdsTests, part));
}

void FillLadderDirectionCombo(wxWindow* dialog, int id) {
    if (wxItemContainer* combo = ClearComboControl(dialog, id))
        for (int part = 0; part <= 1; ++part)
            Add(combo, LoadResStringPart(kIdsLadderDirections, part));
}

void FillLadderFacingCombo(wxWindow* dialog, int id, const CTextHelper& text) {
    wxItemContainer* combo = ClearComboControl(dialog, id);
    if (!combo)
        return;
    auto direction = [](int part) { return LoadResStringPart(kIdsDirections, part); };
    // Joins two parts of the directions string into one entry: parts 2 and 0 make row 0, parts 3
    // and 1 make row 1, and "any" follows as row 2 if the combo is unsorted.
    Add(combo, direction(2) + L"-" + direction(0));
    Add(combo, direction(3) + L"-" + direction(1));
    Add(combo, text.GetWord(kWordAny));
}

/*
 * Supplies the names and words shown for game data, hiding where each game keeps them. Loading
 * fills a small vocabulary of single words and a set of lists: for W8 mostly from the string
 * table, for W6 and W7 from numbered game texts chosen by a table of codes. The getters then turn
 * an index into text; for W8 many of them go straight to a role, a named stretch of the game's
 * string file, and not to a list. An index that has no text mostly gives an empty string, so
 * callers need no range checks of their own. Lists must be loaded again after the game changes,
 * because the getters choose offsets by the game noted at loading.
 */
#include "app/TextHelper.h"

#include "app/AppObjects.h"
#include "app/FileEx.h"
#include "app/FilePaths.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/W7GameTexts.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "app/W8StringRoles.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"

#include <algorithm>
#include <cwctype>
#include <memory>

namespace {

// Ids in the string table. Getters add a checked index to the first id of a range, as
// GetAttackRangeName turns range 2 into 484 + 2 = 486, so the entries of such a range must stay
// consecutive.
enum : unsigned {
    // A format text that takes the index which was not found.
    kIdMissingString = 87,
    kIdCursed = 245,
    kIdMonsterTypeUnknown = 435,
    kIdMonsterKinds = 478, // 478..483
    kIdAttackRanges = 484, // 484..487
    kIdMaterials = 488,
    kIdWeaponMatters = 489,
    kIdW8CommonWords = 490,
    kIdW6Resistances = 491,
    kIdItemTypeSuffix = 737, // 737..740
    kIdMasked = 741,
    kIdRapaxCamp = 742,
    kIdManaShort = 743,
    kIdMana = 744,
    kIdSpellNotesFailed = 1476,
};

// Words 7..19 of the vocabulary.
constexpr unsigned kFixedWordIds[] = {393, 394, 395, 396, 397, 399, 403, 404, 407, 435, 497, 408, 409};
// LoadStringArrays writes one word per id from kWordInfinite on, so a longer table would run past
// the vocabulary and a shorter one would leave words empty.
static_assert(std::size(kFixedWordIds) == kWordCount - kWordInfinite);

// Cannot clash with a real code, since ReloadTextList refuses codes of 0 and below.
constexpr int kNoW7Text = -1;

// Where a W6/W7 list comes from: its text code in W6, W7 DOS and W7 Gold (kNoW7Text: not read from a
// text) and the form of its entries.
struct W7ListSource {
    VocabList list;
    int code[3];
    GameTextForm form;
};

// Drives both the loading at start and the reload of a single text. Each list has one row, because
// ReadList stops at the first row that matches. Lists built in another way, such as
// IncidentActions, Materials and WeaponMatters, have no row here.
constexpr W7ListSource kW7Lists[] = {
    {VocabList::SpellNames, {4000, 4000, 4000}, GameTextForm::Folded},
    {VocabList::Resistances, {kNoW7Text, 400, 400}, GameTextForm::Folded},
    {VocabList::Races, {100, 100, 100}, GameTextForm::Folded},
    {VocabList::Classes, {120, 120, 120}, GameTextForm::Folded},
    {VocabList::Sexes, {140, 140, 140}, GameTextForm::Folded},
    {VocabList::Skills, {5500, 5500, 5500}, GameTextForm::AsStored},
    {VocabList::CommonWords, {450, 450, 450}, GameTextForm::Folded},
    {VocabList::Attributes, {5050, 5050, 5050}, GameTextForm::AsStored},
    {VocabList::InventoryActions, {300, 300, 300}, GameTextForm::AsStored},
    {VocabList::AttackModes, {3050, 3050, 3050}, GameTextForm::AsStored},
    {VocabList::List3200, {3200, 3200, 3200}, GameTextForm::AsStored},
    {VocabList::ItemTypes, {1540, 1530, 1530}, GameTextForm::AsStored},
    {VocabList::MonsterWeapons, {3800, 3800, 3800}, GameTextForm::RecordName},
    {VocabList::Factions, {kNoW7Text, 1950, 1950}, GameTextForm::AsStored},
    {VocabList::AppearPlaces, {kNoW7Text, 1770, 1770}, GameTextForm::AsStored},
    {VocabList::List1700, {kNoW7Text, 1700, 1700}, GameTextForm::AsStored},
    {VocabList::BodyPartsA, {3300, 3300, 3321}, GameTextForm::Folded},
    {VocabList::BodyPartsB, {3330, 3330, 3330}, GameTextForm::Folded},
    {VocabList::BodyPartsC, {kNoW7Text, 3390, 3390}, GameTextForm::Folded},
    {VocabList::Conditions, {5250, 5250, 5250}, GameTextForm::AsStored},
    {VocabList::SpecialAttackWords2, {3700, 3700, 3700}, GameTextForm::AsStored},
    {VocabList::SpecialAttackWords1, {3340, 3340, 3340}, GameTextForm::AsStored},
    {VocabList::AttackActionMasks, {3350, 3350, 3350}, GameTextForm::AsStored},
    {VocabList::MonsterAttackActions, {3375, 3375, 3375}, GameTextForm::AsStored},
    {VocabList::ConditionLabels, {3470, 3469, 3469}, GameTextForm::AsStored},
    {VocabList::List2020, {2020, 2020, 2020}, GameTextForm::AsStored},
    {VocabList::List3500, {3500, 3500, 3500}, GameTextForm::Folded},
    {VocabList::Realms, {3950, 3950, 3950}, GameTextForm::AsStored},
    {VocabList::List5300, {5300, 5300, 5300}, GameTextForm::Folded},
    {VocabList::UnidentifiedItemNames, {kNoW7Text, 6000, 6000}, GameTextForm::AsStored},
    {VocabList::List800, {800, 800, 800}, GameTextForm::AsStored},
    {VocabList::SkillGroups, {600, 600, 600}, GameTextForm::AsStored},
};

// Codes that need more than a plain list read. Texts 200 and 3750 fill single words and have no
// row in kW7Lists; the others are lists that are adjusted after reading or read in a special way.
constexpr int kTextPoolWords = 200;
constexpr int kTextPoolWords2 = 3750;
constexpr int kTextCommonWords = 450;
constexpr int kTextMonsterWeapons = 3800;
constexpr int kTextW7Resistances = 400;
constexpr int kTextList5300 = 5300;

// The index into W7ListSource::code: 0 for W6, 2 for W7 Gold and 1 for everything else.
int GameColumn(GameKind game) {
    return game == GameKind::W6 ? 0 : game == GameKind::W7Gold ? 2 : 1;
}
// The incident actions are put together from two texts; this is the code of the first.
int FirstIncidentCode(GameKind game) {
    return game == GameKind::W6 ? 1500 : 1520;
}
// For W7 this is 1530, which is also the code of the item types, so reloading that text refreshes
// both.
int SecondIncidentCode(GameKind game) {
    return game == GameKind::W6 ? 1525 : 1530;
}
// Must agree with the ItemTypes row of kW7Lists.
int ItemTypesCode(GameKind game) {
    return game == GameKind::W6 ? 1540 : 1530;
}

std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text)
        c = wchar_t(std::towupper(wint_t(c)));
    return text;
}

std::wstring TrimLeadingBlanks(const std::wstring& text) {
    std::size_t first = text.find_first_not_of(L' ');
    return first == std::wstring::npos ? std::wstring() : text.substr(first);
}

// GetWord and Entry return references, so the empty result has to be an object that outlives the
// call.
const std::wstring kEmpty;

// The W8 body-part table: row kind 0..5, column part 0..6, the offset from the start of the role.
constexpr int kW8BodyParts[6][7] = {{0, 1, 2, 3, 4, 5, 6},        {7, 8, 9, 10, 11, 12, 13},
                                    {14, 15, 16, 17, 18, 19, 20}, {0, 1, 2, 3, 4, 12, 6},
                                    {21, 22, 2, 23, 24, 4, 0},    {22, 25, 2, 26, 27, 4, 1}};

// The two words of a W6/W7 special attack name; 255 selects no word.
constexpr int kW6SpecialA[] = {255, 0, 1, 0, 1, 2, 0, 3, 0, 4, 5, 7, 6};
// Read together with kW6SpecialA at the same index. Both tables of a game need the same length,
// since GetSpecialAttackName checks its index against the A table only.
constexpr int kW6SpecialB[] = {255, 0, 5, 1, 2, 3, 4, 255, 6, 7, 255, 255, 255};
constexpr int kW7SpecialA[] = {255, 0, 8, 0, 3, 4, 0, 5, 0, 6, 2, 7};
constexpr int kW7SpecialB[] = {255, 0, 1, 2, 4, 5, 6, 7, 3, 8, 255, 255};

} // namespace

// With missingText an index outside the list gives a visible text that names the index; without it
// the result is empty.
std::wstring GetListEntry(const std::vector<std::wstring>& list, int index, bool missingText) {
    if (index >= 0 && std::size_t(index) < list.size())
        return list[std::size_t(index)];
    return missingText ? vl::FormatW(LoadResString(kIdMissingString), index) : std::wstring();
}

namespace {

// The same rule for a W8TextList, which hands out its strings through GetText.
std::wstring GetListEntry(const W8TextList& list, int index, bool missingText) {
    if (index >= 0 && std::size_t(index) < list.size())
        return list.GetText(std::size_t(index));
    return missingText ? vl::FormatW(LoadResString(kIdMissingString), index) : std::wstring();
}

} // namespace

// Starts at the second character, so empty and one-letter texts stay as they are. Later words lose
// their capitals too: "SHORT SWORD" becomes "Short sword".
void LowerAllButFirstInPlace(std::wstring& text) {
    for (std::size_t i = 1; i < text.size(); ++i)
        text[i] = wchar_t(std::towlower(wint_t(text[i])));
}

std::wstring LowerAllButFirstCopy(const std::wstring& text) {
    std::wstring copy = text;
    LowerAllButFirstInPlace(copy);
    return copy;
}

// Turns the number stored in a W8 item into the position of its name within the role. Up to 118
// the names lie one further on, so 118 gives 119. Negative numbers must be kept out by the caller,
// as -1 would give the valid position 0.
int MapUnidentifiedItemIndex(int n) {
    if (n <= 118)
        return n + 1;
    // Has to come before the next test, which would otherwise return 119 unchanged.
    if (n == 119 || n == 127)
        return 0;
    // Only 120 to 124 get this far, and they keep their number.
    if (n <= 124)
        return n;
    // 127 was dealt with above. In the default case 130 to 144 move down by five, so 130 gives 125
    // and 144 gives 139; higher numbers are unchanged.
    switch (n) {
    case 125:
        return 82;
    case 126:
        return 22;
    case 128:
        return 19;
    case 129:
        return 104;
    default:
        return n <= 144 ? n - 5 : n;
    }
}

// ----- Loading -----

void CTextHelper::LoadStringArrays() {
    // Without game data nothing is touched, and the lists loaded before stay.
    if (CGameData* data = GetGameData())
        LoadStringArrays(*data);
}

// Keeps a pointer to data for later calls, so data must live as long as this helper uses it.
void CTextHelper::LoadStringArrays(CGameData& data) {
    m_data = &data;
    m_game = data.GetGameKind();
    m_language = data.GetGameLanguage();
    ClearAll();
    // Filled before the lists, because ReloadTextList copies a word of the vocabulary into an
    // empty first resistance.
    for (std::size_t i = 0; i < std::size(kFixedWordIds); ++i)
        m_words[kWordInfinite + i] = LoadResString(kFixedWordIds[i]);
    if (IsW8())
        LoadW8();
    else
        LoadW6W7();
}

// Needed before each load: reading a string-table list adds to the vector, and a list the new game
// does not have would otherwise keep the names of the old one.
void CTextHelper::ClearAll() {
    for (std::wstring& word : m_words)
        word.clear();
    for (auto& list : m_lists)
        list.clear();
}

// Only three lists are filled. The other W8 names are fetched from the string file or the
// databases when a getter asks for them, so most lists stay empty for W8.
void CTextHelper::LoadW8() {
    LoadResStringList(kIdMaterials, m_lists[std::size_t(VocabList::Materials)]);
    LoadResStringList(kIdWeaponMatters, m_lists[std::size_t(VocabList::WeaponMatters)]);
    LoadResStringList(kIdW8CommonWords, m_lists[std::size_t(VocabList::CommonWords)]);
    // The data store reads the string file on first use; the pool names are copied once.
    for (int word = kWordHitPoints; word <= kWordManaShort; ++word)
        m_words[std::size_t(word)] = RoleString(kRolePoolNames, word);
}

// The order matters: an empty resistance text is replaced before list 400 is read, and the texts
// with special handling come before the plain lists.
void CTextHelper::LoadW6W7() {
    if (m_game == GameKind::W6) {
        // In W6 the resistances have no text code, so the string table supplies them.
        LoadResStringList(kIdW6Resistances, m_lists[std::size_t(VocabList::Resistances)]);
    } else if (IW7GameTexts* texts = m_data->Services().gameTexts.get()) {
        // An empty resistance text is filled from the string that follows the item types.
        std::wstring first;
        // The replacement is text 1530 + 34 = 1564. It is written only when text 400 could be read
        // and is empty, so an existing text is never overwritten.
        if (texts->ReadTextString(kTextW7Resistances, first) && first.empty()) {
            std::wstring replacement;
            if (texts->ReadTextString(std::uint16_t(ItemTypesCode(m_game) + 34), replacement))
                texts->WriteTextString(kTextW7Resistances, replacement);
        }
    }
    // This code has no row in kW7Lists; the call is made for its side effect,
    // RebuildIncidentActions, which reads both incident texts.
    ReloadTextList(FirstIncidentCode(m_game));
    for (int code : {kTextPoolWords, kTextPoolWords2, kTextCommonWords, kTextMonsterWeapons})
        ReloadTextList(code);
    // Reads every remaining list this game has. Common words and monster weapons are left out
    // because they were read just above, and list 5300 because it is read below in another form.
    int column = GameColumn(m_game);
    for (const W7ListSource& source : kW7Lists) {
        int code = source.code[column];
        if (code != kNoW7Text && code != kTextCommonWords && code != kTextMonsterWeapons &&
            code != kTextList5300)
            ReloadTextList(code);
    }
    // The list read at start keeps its entries in the record-name form.
    std::vector<std::wstring>& list5300 = m_lists[std::size_t(VocabList::List5300)];
    // Read directly and not through ReadList, whose table row asks for the Folded form.
    list5300.clear();
    if (IW7GameTexts* texts = m_data->Services().gameTexts.get())
        texts->ReadTextList(kTextList5300, GameTextForm::RecordName, list5300);
}

// Reads the list only if code is the one this game uses for it. The old entries are dropped before
// the text source is looked up, so without a source the list ends up empty and the result is
// false.
bool CTextHelper::ReadList(VocabList list, int code) {
    int column = GameColumn(m_game);
    for (const W7ListSource& source : kW7Lists) {
        if (source.list != list || source.code[column] != code)
            continue;
        std::vector<std::wstring>& entries = m_lists[std::size_t(list)];
        entries.clear();
        IW7GameTexts* texts = m_data ? m_data->Services().gameTexts.get() : nullptr;
        if (!texts)
            return false;
        // The blank entry takes index 0, so the names read after it start at 1 and weapon 0 has no
        // name.
        if (list == VocabList::MonsterWeapons)
            entries.emplace_back();
        texts->ReadTextList(std::uint16_t(code), source.form, entries);
        return true;
    }
    return false;
}

// Brings everything that depends on one game text up to date: first the lists read from it, then
// the words and lists derived from it. Does nothing for W8, before loading, or for a code that
// does not fit the 16 bits the text reader takes.
void CTextHelper::ReloadTextList(int textCode) {
    if (!m_data || IsW8() || textCode <= 0 || textCode > 0xFFFF)
        return;
    int column = GameColumn(m_game);
    for (const W7ListSource& source : kW7Lists)
        if (source.code[column] == textCode)
            ReadList(source.list, textCode);
    // Not tied to the rows above: in W7 the code 1530 has already reloaded the item types and now
    // rebuilds the incident actions as well.
    if (textCode == FirstIncidentCode(m_game) || textCode == SecondIncidentCode(m_game))
        RebuildIncidentActions();
    if (textCode == kTextPoolWords)
        ApplyText200();
    if (textCode == kTextPoolWords2)
        ApplyText3750();
    // Must follow the fresh read above, as the adjustment changes the entries in place.
    if (textCode == kTextCommonWords)
        AdjustCommonWords();
    // W6 is left out because its resistances do not come from this text.
    if (textCode == kTextW7Resistances && m_game != GameKind::W6) {
        std::vector<std::wstring>& resistances = m_lists[std::size_t(VocabList::Resistances)];
        if (!resistances.empty() && resistances[0].empty())
            resistances[0] = m_words[kWordNone];
    }
}

// Expects m_data to be set, which ReloadTextList has checked. With both texts complete the result
// has eleven entries: 0 and 5 are empty, 1 to 4 come from the first text and 6 to 10 from the
// second.
void CTextHelper::RebuildIncidentActions() {
    IW7GameTexts* texts = m_data->Services().gameTexts.get();
    std::vector<std::wstring> first, second;
    if (texts) {
        texts->ReadTextList(std::uint16_t(FirstIncidentCode(m_game)), GameTextForm::AsStored, first);
        texts->ReadTextList(std::uint16_t(SecondIncidentCode(m_game)), GameTextForm::AsStored, second);
    }
    bool w6 = m_game == GameKind::W6;
    std::vector<std::wstring>& actions = m_lists[std::size_t(VocabList::IncidentActions)];
    actions.assign(1, std::wstring());
    // Copies the chosen entries in upper case; -1 puts in an empty one, which keeps the later
    // indexes in place. Positions are not checked here, so each call needs a size test above its
    // highest position.
    auto take = [&](const std::vector<std::wstring>& from, std::initializer_list<int> order) {
        for (int i : order)
            actions.push_back(i < 0 ? std::wstring() : Upper(from[std::size_t(i)]));
    };
    // Position 22 needs more than 22 entries. A shorter W6 text is read with the W7 positions, as
    // long as it has at least three entries. For W6 action 1 is entry 22 and action 3 is entry 21.
    if (w6 && first.size() > 22)
        take(first, {22, -1, 21, 20});
    else if (first.size() > 2)
        take(first, {2, -1, 1, 0});
    actions.emplace_back();
    // In W6 action 6 is entry 11 and action 10 is entry 10; in W7 they are entries 7 and 4.
    if (w6 && second.size() > 12)
        take(second, {11, 12, -1, 8, 10});
    else if (second.size() > 8)
        take(second, {7, 8, -1, 6, 4});
}

// Takes three words out of text 200, without their leading blanks. Without a text source these
// become empty, while the two mana words still come from the string table.
void CTextHelper::ApplyText200() {
    std::vector<std::wstring> strings;
    if (IW7GameTexts* texts = m_data->Services().gameTexts.get())
        texts->ReadTextList(kTextPoolWords, GameTextForm::AsStored, strings);
    m_words[kWordGame6] = TrimLeadingBlanks(GetListEntry(strings, 2, false));
    m_words[kWordHitPointsShort] = TrimLeadingBlanks(GetListEntry(strings, 12, false));
    m_words[kWordStaminaShort] = TrimLeadingBlanks(GetListEntry(strings, 13, false));
    m_words[kWordManaShort] = LoadResString(kIdManaShort);
    m_words[kWordMana] = LoadResString(kIdMana);
}

// Takes two words out of text 3750.
void CTextHelper::ApplyText3750() {
    std::vector<std::wstring> strings;
    if (IW7GameTexts* texts = m_data->Services().gameTexts.get())
        texts->ReadTextList(kTextPoolWords2, GameTextForm::Folded, strings);
    // Drops the first two characters, so "- Health" gives "Health"; a text of two characters or
    // fewer gives an empty word.
    auto cut = [](const std::wstring& text) { return text.size() > 2 ? text.substr(2) : std::wstring(); };
    m_words[kWordStamina] = cut(GetListEntry(strings, 1, false));
    m_words[kWordHitPoints] = cut(GetListEntry(strings, 2, false));
}

// Changes the list in place and takes off at most one character per run, so it has to run exactly
// once after each read of the common words.
void CTextHelper::AdjustCommonWords() {
    std::vector<std::wstring>& words = m_lists[std::size_t(VocabList::CommonWords)];
    for (std::size_t position : {7u, 8u, 1u})
        if (position < words.size())
            words[position] = Upper(words[position]);
    // The position of the entry whose closing colon or blank is removed differs between the games.
    std::size_t trimmed = m_game == GameKind::W6 ? 19 : 20;
    if (trimmed < words.size() && !words[trimmed].empty() &&
        (words[trimmed].back() == L':' || words[trimmed].back() == L' '))
        words[trimmed].pop_back();
}

// ----- Access -----

const std::wstring& CTextHelper::GetWord(int word) const {
    // The reference points into the vocabulary, so its text changes with the next load.
    return word >= 0 && word < kWordCount ? m_words[std::size_t(word)] : kEmpty;
}

// The bounds check most getters rely on: a negative index or one past the end gives the empty
// string. The reference is good only until the list is loaded again.
const std::wstring& CTextHelper::Entry(VocabList list, int index) const {
    const std::vector<std::wstring>& entries = m_lists[std::size_t(list)];
    return index >= 0 && std::size_t(index) < entries.size() ? entries[std::size_t(index)] : kEmpty;
}

// Before any game is loaded the default starts are used, so callers always get a table.
const W8StringRoleTable& CTextHelper::RoleStarts() const {
    return m_data ? m_data->Services().w8StringRoles : DefaultW8StringRoleStarts();
}

// Gives string n of a role in the W8 string file. Without game data, or with a role or number out
// of range, the result is empty.
std::wstring CTextHelper::RoleString(int role, int n) const {
    if (!m_data || n < 0 || role < 0 || role >= kW8StringRoleCount)
        return {};
    const W8TextList& strings = m_data->GetW8Strings();
    // A number past the role's own strings has no word: the strings behind it belong to the next role.
    if (n >= W8StringRoleLength(RoleStarts(), role, std::int64_t(strings.size())))
        return {};
    // A role that starts at 100 has its string 3 at 103. The sum is made in 64 bits so that it
    // cannot overflow, and a negative start gives no text.
    std::int64_t index = std::int64_t(RoleStarts()[std::size_t(role)]) + n;
    return index >= 0 ? strings.GetText(std::size_t(index)) : std::wstring();
}

// The game's own text service decodes the name when there is one; otherwise the bytes are read in
// the game's code page, or in 1252 before a game is loaded.
std::wstring CTextHelper::StoredNameToText(const std::string& stored) const {
    if (m_data)
        if (IW7GameTexts* texts = m_data->Services().gameTexts.get())
            return texts->StoredNameToText(stored);
    return vl::NarrowToWide(stored, m_data ? m_data->GetGameCodePage() : 1252);
}

// The reverse of StoredNameToText, with the same order of choices, so a name goes back by the way
// it came.
std::string CTextHelper::TextToStoredName(const std::wstring& text) const {
    if (m_data)
        if (IW7GameTexts* texts = m_data->Services().gameTexts.get())
            return texts->TextToStoredName(text);
    std::string stored;
    vl::WideToNarrowCp(text, m_data ? m_data->GetGameCodePage() : 1252, stored);
    return stored;
}

// ----- Getters -----

std::wstring CTextHelper::GetSpellName(int n) const {
    // W8 spell names lie in the records of the spell database. If the store or the record is not
    // there, the code falls through to the SpellNames list, which is empty for W8.
    if (IsW8() && m_data && n >= 0) {
        if (CW8GameStore* store = m_data->GetW8Store().get())
            if (const std::uint8_t* spell = store->GetRecord(W8Database::Spells, n))
                return RecordView(spell, store->GetRecordLength(W8Database::Spells, n))
                    .GetText(W8SpellLayout::kName, store->Settings().text);
    }
    return Entry(VocabList::SpellNames, n);
}

std::wstring CTextHelper::GetResistanceName(int n) const {
    return IsW8() ? RoleString(kRoleResistances, n) : Entry(VocabList::Resistances, n);
}

std::wstring CTextHelper::GetWeaponEffectName(int n) const {
    if (IsW8())
        return RoleString(kRoleWeaponEffects, n);
    // The effects are a stretch of the common words: effect 0 is word 20 in W6 and word 25 in W7.
    // A negative n is refused first, since -1 would otherwise reach the word before the stretch.
    return n < 0 ? std::wstring() : Entry(VocabList::CommonWords, n + (m_game == GameKind::W6 ? 20 : 25));
}

std::wstring CTextHelper::GetRaceName(int n) const {
    return IsW8() ? RoleString(kRoleRaces, n) : Entry(VocabList::Races, n);
}

std::wstring CTextHelper::GetClassName(int n) const {
    return IsW8() ? RoleString(kRoleClasses, n) : Entry(VocabList::Classes, n);
}

std::wstring CTextHelper::GetSexName(int n) const {
    // Only 0 and 1 are sexes, whatever else the source holds.
    if (n != 0 && n != 1)
        return {};
    return IsW8() ? RoleString(kRoleGenders, n) : Entry(VocabList::Sexes, n);
}

// lowerCase has an effect only for W6 and W7; W8 names come back as stored.
std::wstring CTextHelper::GetSkillName(int n, bool lowerCase) const {
    if (IsW8())
        return RoleString(kRoleSkills, n);
    std::wstring name = Entry(VocabList::Skills, n);
    if (lowerCase)
        LowerAllButFirstInPlace(name);
    return name;
}

std::wstring CTextHelper::GetCommonWord(int n) const {
    return Entry(VocabList::CommonWords, n);
}

// In W8 part n is string 2 * n of its role, so part 2 is string 4. In W6 and W7 the parts start at
// common word 10, which is why a negative n must not get through.
std::wstring CTextHelper::GetCharacterBodyPartName(int n) const {
    if (n < 0)
        return {};
    return IsW8() ? RoleString(kRoleCharacterBodyParts, 2 * n) : Entry(VocabList::CommonWords, n + 10);
}

std::wstring CTextHelper::GetAttributeName(int n) const {
    return IsW8() ? RoleString(kRoleAttributes, n) : Entry(VocabList::Attributes, n);
}

// W6 and W7 take the four ranges from the string table, where range 3 is entry 487.
std::wstring CTextHelper::GetAttackRangeName(int n) const {
    if (IsW8())
        return RoleString(kRoleWeaponRanges, n);
    return n >= 0 && n <= 3 ? LoadResString(kIdAttackRanges + unsigned(n)) : std::wstring();
}

// The list is the one RebuildIncidentActions puts together, so entries 0 and 5 are empty, and for
// W8 it has no entries.
std::wstring CTextHelper::GetIncidentActionName(int n) const {
    return Entry(VocabList::IncidentActions, n);
}

// The kinds come from the string table for all games: kind 5 is entry 483.
std::wstring CTextHelper::GetMonsterKindName(int n) const {
    return n >= 0 && n <= 5 ? LoadResString(kIdMonsterKinds + unsigned(n)) : std::wstring();
}

std::wstring CTextHelper::GetInventoryActionName(int n) const {
    return Entry(VocabList::InventoryActions, n);
}

// One W8 role holds pairs of strings, the mode first and the mask after it. Mode 3 is string 6,
// and GetAttackActionMaskName takes string 7.
std::wstring CTextHelper::GetAttackModeName(int n) const {
    if (IsW8())
        return n < 0 ? std::wstring() : RoleString(kRoleAttackActionMasks, 2 * n);
    return Entry(VocabList::AttackModes, n);
}

std::wstring CTextHelper::GetList3200Entry(int n) const {
    return Entry(VocabList::List3200, n);
}

std::wstring CTextHelper::GetMonsterBodyPartAName(int n) const {
    return Entry(VocabList::BodyPartsA, n);
}

std::wstring CTextHelper::GetItemTypeName(int n) const {
    if (IsW8())
        return RoleString(kRoleItemTypes, n);
    if (n < 0)
        return {};
    // The type names start at entry 10 of the text in W6 and at entry 20 in W7, so type 2 is entry
    // 12 or 22.
    std::wstring name = Entry(VocabList::ItemTypes, n + (m_game == GameKind::W6 ? 10 : 20));
    // The stackable kinds name what they hold; type 14 has no such word.
    static constexpr struct {
        int type;
        unsigned id;
    } kSuffixes[] = {{12, 737}, {13, 738}, {15, 739}, {16, 740}};
    // At most one suffix matches: type 13 gets the text of entry 738 in brackets behind its name.
    for (const auto& suffix : kSuffixes)
        if (suffix.type == n)
            name += vl::FormatW(L" (%s)", LoadResString(suffix.id));
    return name;
}

// 0 means no weapon. In W6 and W7 the blank entry that ReadList puts in front gives the same empty
// result.
std::wstring CTextHelper::GetMonsterWeaponName(int n) const {
    if (IsW8())
        return n == 0 ? std::wstring() : RoleString(kRoleMonsterWeapons, n);
    return Entry(VocabList::MonsterWeapons, n);
}

std::wstring CTextHelper::GetFactionName(int n) const {
    return IsW8() ? RoleString(kRoleMonsterFactions, n) : Entry(VocabList::Factions, n);
}

std::wstring CTextHelper::GetAppearPlaceName(int n) const {
    return Entry(VocabList::AppearPlaces, n);
}

std::wstring CTextHelper::GetList1700Entry(int n) const {
    return Entry(VocabList::List1700, n);
}

// For W8 kind and part select an offset in kW8BodyParts, so kind 3, part 5 is string 12 of the
// role. For W6 and W7 the kind selects one of three lists.
std::wstring CTextHelper::GetMonsterBodyPartName(int kind, int part) const {
    if (part < 0)
        return {};
    if (IsW8()) {
        // Together with the test of part above, this keeps both indexes inside the 6 by 7 table.
        if (kind < 0 || kind > 5 || part > 6)
            return {};
        return RoleString(kRoleMonsterBodyParts, kW8BodyParts[kind][part]);
    }
    // In lists B and C the parts start at entry 1, so part 0 is entry 1.
    if (kind == 17)
        return Entry(VocabList::BodyPartsB, part + 1);
    if (kind == 26 && m_game != GameKind::W6)
        return Entry(VocabList::BodyPartsC, part + 1);
    // For this kind only part 5 differs; its other parts come from list A below.
    if (kind == 23 && part == 5)
        return Entry(VocabList::BodyPartsB, 6);
    // W7 Gold reads list A from text 3321, which is 21 past the 3300 of the other games, so only
    // those need the offset of 21.
    return Entry(VocabList::BodyPartsA, m_game == GameKind::W7Gold ? part : part + 21);
}

std::wstring CTextHelper::GetConditionName(int n) const {
    return Entry(VocabList::Conditions, n);
}

std::wstring CTextHelper::GetSpecialAttackWord2(int n) const {
    return Entry(VocabList::SpecialAttackWords2, n);
}

std::wstring CTextHelper::GetSpecialAttackWord1(int n) const {
    return Entry(VocabList::SpecialAttackWords1, n);
}

// The second string of each pair whose first string GetAttackModeName returns.
std::wstring CTextHelper::GetAttackActionMaskName(int n) const {
    if (IsW8())
        return n < 0 ? std::wstring() : RoleString(kRoleAttackActionMasks, 2 * n + 1);
    return Entry(VocabList::AttackActionMasks, n);
}

std::wstring CTextHelper::GetMonsterAttackActionName(int n) const {
    if (IsW8()) {
        // W8 action 1 has its own text in the string table; the others take the odd strings of the
        // role, so action 2 is string 5.
        if (n == 1)
            return LoadResString(kIdMasked);
        return n < 0 ? std::wstring() : RoleString(kRoleMonsterAttackActions, 2 * n + 1);
    }
    return Entry(VocabList::MonsterAttackActions, n);
}

std::wstring CTextHelper::GetConditionLabel(int n) const {
    return Entry(VocabList::ConditionLabels, n);
}

std::wstring CTextHelper::GetList2020Entry(int n) const {
    return Entry(VocabList::List2020, n);
}

// Caster classes are numbered 0 to 3 and stand for classes 1, 2, 5 and 7.
std::wstring CTextHelper::GetCasterClassName(int n) const {
    static constexpr int kCasterClasses[] = {1, 2, 5, 7};
    return n >= 0 && n < 4 ? GetClassName(kCasterClasses[n]) : std::wstring();
}

std::wstring CTextHelper::GetList3500Entry(int n) const {
    return Entry(VocabList::List3500, n);
}

std::wstring CTextHelper::GetRealmName(int n) const {
    return IsW8() ? RoleString(kRoleMagicSpheres, n) : Entry(VocabList::Realms, n);
}

std::wstring CTextHelper::GetMagicSchoolName(int n) const {
    return IsW8() ? RoleString(kRoleMagicSchools, n) : std::wstring();
}

std::wstring CTextHelper::GetSpellUsageTimeName(int n) const {
    if (!IsW8() || n < 0)
        return {};
    // The strings are in another order than the values: 0 takes string 0, 1 takes string 2, and 2
    // or more takes string 1.
    return RoleString(kRoleSpellUsageTime, n == 0 ? 0 : n == 1 ? 2 : 1);
}

std::wstring CTextHelper::GetSpellTargetName(int n) const {
    // Targets above 9 share the text of 9; a negative n passes through and is refused by
    // RoleString.
    return IsW8() ? RoleString(kRoleSpellTarget, std::min(n, 9)) : std::wstring();
}

std::wstring CTextHelper::GetList5300Entry(int n) const {
    return Entry(VocabList::List5300, n);
}

std::wstring CTextHelper::GetUnidentifiedItemName(int n) const {
    // The sign is tested before the mapping, which would turn -1 into the valid position 0.
    if (IsW8())
        return n < 0 ? std::wstring() : RoleString(kRoleUnidentifiedItemNames, MapUnidentifiedItemIndex(n));
    return Entry(VocabList::UnidentifiedItemNames, n);
}

std::wstring CTextHelper::GetList800Entry(int group, int n) const {
    // Each group holds ten entries; an index past its group is not read from the next one.
    if (group < 0 || n < 0 || n >= 10)
        return {};
    // Group 3, entry 4 is entry 34 of the list.
    return Entry(VocabList::List800, group * 10 + n);
}

std::wstring CTextHelper::GetSkillGroupName(int n) const {
    if (IsW8())
        return RoleString(kRoleSkillGroups, n);
    // Only the first four entries count as skill groups; Entry refuses a negative n.
    return n < 4 ? Entry(VocabList::SkillGroups, n) : std::wstring();
}

std::wstring CTextHelper::GetCursedWord() const {
    if (IsW8())
        return LoadResString(kIdCursed);
    // W6 has the word among its conditions, W7 among its common words.
    return m_game == GameKind::W6 ? Entry(VocabList::Conditions, 9) : Entry(VocabList::CommonWords, 19);
}

std::wstring CTextHelper::GetSkillWord() const {
    return m_game == GameKind::W6 ? Entry(VocabList::InventoryActions, 9) : Entry(VocabList::CommonWords, 0);
}

// W8 has the descriptions loaded as a list. For W6 and W7 the notes file in the program's Data
// folder is read again on each call.
std::wstring CTextHelper::GetSpellDescription(int n) const {
    if (!m_data || n < 0)
        return {};
    if (IsW8())
        return GetListEntry(m_data->GetW8SpellDescriptions(), n, false);
    std::wstring path =
        GetModuleFolder() + (m_game == GameKind::W6 ? L"Data/w6spelldesc.vldat" : L"Data/w7spelldesc.vldat");
    CFileEx file(path, {});
    std::int64_t length = -1;
    std::unique_ptr<std::uint8_t[]> bytes = file.ReadAll(L"rb", length, 0);
    // The failure is returned as the description itself, with the path and the last file error, so
    // the user sees the reason where the note would be.
    if (!bytes)
        return LoadResString(kIdSpellNotesFailed) + L"\r\n" + path + L"\r\n" + g_strLastFileError;
    std::string notes(reinterpret_cast<const char*>(bytes.get()),
                      std::size_t(std::max<std::int64_t>(length, 0)));
    // The note of spell n lies after the n-th '#'; a file with fewer notes gives the text after its last.
    std::size_t begin = 0;
    // Skips n separators: in "a#b#c" spell 0 gives "a" and spell 1 gives "b", while spell 7 stops
    // at the last one and gives "c".
    for (int i = 0; i < n; ++i) {
        std::size_t hash = notes.find('#', begin);
        if (hash == std::string::npos)
            break;
        begin = hash + 1;
    }
    std::size_t end = notes.find('#', begin);
    std::wstring note =
        vl::AnsiToWide(notes.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    // One pass for each character, in the order in which a note starts: line break first, then the
    // opening quote. A note of nothing but that character becomes empty.
    for (wchar_t lead : {L'\r', L'\n', L'"'}) {
        std::size_t first = note.find_first_not_of(lead);
        note = first == std::wstring::npos ? std::wstring() : note.substr(first);
    }
    while (!note.empty() && note.back() == L'"')
        note.pop_back();
    // An empty note is replaced by the text of the spell category callback, if one has been set.
    if (note.empty() && m_spellCategory)
        return m_spellCategory(n);
    return note;
}

std::wstring CTextHelper::GetArmorWeightClassName(int n) const {
    return IsW8() ? RoleString(kRoleArmorWeightClasses, n) : std::wstring();
}

std::wstring CTextHelper::GetMaterialName(int n) const {
    return Entry(VocabList::Materials, n);
}

std::wstring CTextHelper::GetPCVoiceName(int n) const {
    return IsW8() ? RoleString(kRolePcTempers, n) : std::wstring();
}

std::wstring CTextHelper::GetWeaponMatterName(int n) const {
    return Entry(VocabList::WeaponMatters, n);
}

std::wstring CTextHelper::GetItemDescription(int n) const {
    return IsW8() && m_data ? GetListEntry(m_data->GetW8ItemDescriptions(), n, false) : std::wstring();
}

std::wstring CTextHelper::GetAbilityName(int n) const {
    return IsW8() ? RoleString(kRoleAbilities, n) : std::wstring();
}

std::wstring CTextHelper::GetSkillDescription(int n) const {
    return IsW8() ? RoleString(kRoleSkillDescriptions, n) : std::wstring();
}

std::wstring CTextHelper::GetCombatBehaviourName(int n) const {
    return IsW8() ? RoleString(kRoleCombatBehaviour, n) : std::wstring();
}

std::wstring CTextHelper::GetCombatMoraleName(int n) const {
    return IsW8() ? RoleString(kRoleCombatMorale, n) : std::wstring();
}

// Gives a position in the whole W8 string file, not within the role, or -1 when the level is
// outside 0 to 55 or has no number. The callback that turns levels into numbers must be set first.
int CTextHelper::GetLevelNameStringIndex(int level) const {
    if (level < 0 || level > 55 || !m_levelNumber)
        return -1;
    int number = m_levelNumber(level);
    if (number < 0)
        return -1;
    return RoleStarts()[kRoleLocationNames] + number;
}

std::wstring CTextHelper::GetLevelName(int level) const {
    int index = GetLevelNameStringIndex(level);
    if (index < 0 || !m_data)
        return {};
    // The missing text is asked for here, so a position past the end of the string file shows up
    // as a message with its index.
    std::wstring name = GetListEntry(m_data->GetW8Strings(), index, true);
    // Level 16 gets an extra text behind the name taken from the string file.
    if (level == 16)
        name += LoadResString(kIdRapaxCamp);
    return name;
}

std::wstring CTextHelper::GetMonsterTypeName(int n) const {
    // The value that means no type: 255 in W8, 50 in W6 and W7. It is tested first, as 50 would
    // otherwise count as unknown below.
    if (n == (IsW8() ? 255 : 50))
        return {};
    if (IsW8())
        return RoleString(kRoleMonsterTypes, n);
    if (n < 0)
        return {};
    // Types 0 to 13 are the character classes and share their names.
    if (n <= 13)
        return GetClassName(n);
    if (n > 27)
        return LoadResString(kIdMonsterTypeUnknown);
    bool w6 = m_game == GameKind::W6;
    // String ids for types 14 to 27, so type 20 is entry 468. A 0 marks the four types, 18, 19, 22
    // and 26, whose text differs between W6 and W7 and is chosen below.
    static constexpr unsigned kShared[] = {460, 461, 462, 463, 0, 0, 468, 469, 0, 472, 473, 474, 0, 477};
    unsigned id = kShared[n - 14];
    if (id == 0) {
        switch (n) {
        case 18:
            id = w6 ? 464 : 465;
            break;
        case 19:
            id = w6 ? 466 : 467;
            break;
        case 22:
            id = w6 ? 470 : 471;
            break;
        default: // 26
            id = w6 ? 475 : 476;
            break;
        }
    }
    return LoadResString(id);
}

// Attacks count from 1, and 0 or less means none. W8 stores whole names from string 0 on, hence n
// - 1. W6 and W7 join two words: attack 5 uses words 2 and 3 in W6, and words 4 and 5 in W7.
std::wstring CTextHelper::GetSpecialAttackName(int n, bool lowerCase) const {
    if (n <= 0)
        return {};
    if (IsW8())
        return RoleString(kRoleMonsterSpecialAttacks, n - 1);
    bool w6 = m_game == GameKind::W6;
    int count = w6 ? int(std::size(kW6SpecialA)) : int(std::size(kW7SpecialA));
    if (n >= count)
        return {};
    int a = w6 ? kW6SpecialA[n] : kW7SpecialA[n];
    int b = w6 ? kW6SpecialB[n] : kW7SpecialB[n];
    std::wstring first = a == 255 ? std::wstring() : GetSpecialAttackWord1(a);
    // Only the first word is changed; the second keeps its stored letter case.
    if (lowerCase)
        LowerAllButFirstInPlace(first);
    std::wstring second = b == 255 ? std::wstring() : GetSpecialAttackWord2(b);
    return first + L" " + second;
}

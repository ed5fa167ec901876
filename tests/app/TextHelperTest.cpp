// The game vocabulary: W6/W7 lists built from the message texts (through a text source standing in for
// the text code), W8 lists read through the string roles, and the fall-backs of every getter.

#include "app/TextHelper.h"
#include "app/GameData.h"
#include "app/W7GameTexts.h"
#include "app/W8StringRoles.h"
#include "platform/CodePage.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/OpenGameStore.h"
#include "tests/fixtures/VocabularyFixtures.h"
#include "tests/fixtures/W7Fixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Texts as lists of display strings by first code; a code inside a text reads from there to its end.
class FakeTexts : public IW7GameTexts {
public:
    // The key is the code of a list's first string; the strings after it have the codes that
    // follow. With 14 strings stored at 200, code 202 reads from index 2 to the end.
    std::map<int, std::vector<std::wstring>> texts;
    // Every write is noted here in call order, even one whose code lies in no list, so a test can
    // tell a write from an unchanged text.
    std::vector<std::pair<int, std::wstring>> writes;

    // Appends to the list without clearing it, and leaves it untouched when no stored list covers
    // the code. The square brackets mark strings asked for in the RecordName form, which lets a
    // test see which form the caller used.
    bool ReadTextList(std::uint16_t code, GameTextForm form, std::vector<std::wstring>& list) const override {
        for (const auto& [first, strings] : texts)
            if (code >= first && code < first + int(strings.size())) {
                for (std::size_t i = std::size_t(code - first); i < strings.size(); ++i)
                    list.push_back(form == GameTextForm::RecordName ? L"[" + strings[i] + L"]" : strings[i]);
                return true;
            }
        return false;
    }
    bool ReadTextString(std::uint16_t code, std::wstring& text) const override {
        std::vector<std::wstring> list;
        if (!ReadTextList(code, GameTextForm::AsStored, list))
            return false;
        // front() is valid here because a successful read appends at least the string at the code
        // itself.
        text = list.front();
        return true;
    }
    // Changes the stored string as well as noting the write, so a later read of the same code sees
    // the new text.
    bool WriteTextString(std::uint16_t code, const std::wstring& text) override {
        writes.emplace_back(code, text);
        for (auto& [first, strings] : texts)
            if (code >= first && code < first + int(strings.size()))
                strings[std::size_t(code - first)] = text;
        return true;
    }
    std::wstring StoredNameToText(const std::string& stored) const override { return vl::Utf8ToWide(stored); }
    std::string TextToStoredName(const std::wstring& text) const override { return vl::WideToUtf8(text); }
};

// Makes the stem plus 0 to count - 1, so the number in an expected string is its index in the
// list.
std::vector<std::wstring> Numbered(const std::wstring& stem, int count) {
    std::vector<std::wstring> words;
    for (int i = 0; i < count; ++i)
        words.push_back(stem + std::to_wstring(i));
    return words;
}

// Opens a W6 or W7 fixture store whose texts come from FakeTexts. The texts are shared with the
// store, so a test can still change them after loading. Fill them before Load(); a later change
// shows up in the helper only after ReloadTextList for that code.
struct W7Vocabulary {
    std::unique_ptr<CGameData> data;
    std::shared_ptr<FakeTexts> texts = std::make_shared<FakeTexts>();
    CTextHelper helper;

    W7Vocabulary(const std::string& name, fixtures::W7Game game)
        : data(fixtures::OpenW7FixtureStore(name, game)) {
        data->Services().gameTexts = texts;
    }
    void Load() { helper.LoadStringArrays(*data); }
};

} // namespace

TEST(TextHelper, IncidentActionsTakeTheStringsBothTextsHold) {
    struct Case {
        fixtures::W7Game game;
        int firstCount, secondCount;
        std::vector<std::wstring> expected;
    };
    // A group is taken only if its highest string exists. With W7, two strings in the first text
    // lack a2, so no group appears; three are enough for A2, A1 and A0. The second text needs b8,
    // hence nine strings, and eight add nothing. W6 picks other indexes: a20 to a22 need 23
    // strings, b12 needs 13. The first letter is raised on the way.
    const Case cases[] = {
        {fixtures::W7Game::W7Dos, 2, 8, {L"", L""}},
        {fixtures::W7Game::W7Dos, 3, 8, {L"", L"A2", L"", L"A1", L"A0", L""}},
        {fixtures::W7Game::W7Dos,
         5,
         9,
         {L"", L"A2", L"", L"A1", L"A0", L"", L"B7", L"B8", L"", L"B6", L"B4"}},
        {fixtures::W7Game::W6,
         23,
         13,
         {L"", L"A22", L"", L"A21", L"A20", L"", L"B11", L"B12", L"", L"B8", L"B10"}},
    };
    for (const Case& c : cases) {
        W7Vocabulary v("vocab-incidents", c.game);
        bool w6 = c.game == fixtures::W7Game::W6;
        // The two games keep these texts under different codes, so filling the wrong pair would
        // leave only the empty strings.
        v.texts->texts[w6 ? 1500 : 1520] = Numbered(L"a", c.firstCount);
        v.texts->texts[w6 ? 1525 : 1530] = Numbered(L"b", c.secondCount);
        v.Load();
        EXPECT_EQ(v.helper.GetList(VocabList::IncidentActions), c.expected) << c.firstCount;
    }
}

TEST(TextHelper, W7FillsAnEmptyResistanceTextFromTheItemTypes) {
    W7Vocabulary v("vocab-res400", fixtures::W7Game::W7Dos);
    std::vector<std::wstring> types = Numbered(L"Type", 40);
    // The replacement is the item type text at 1530 + 34 = 1564. It is written back to the text at
    // 400 and not just shown, which is why exactly one write is expected.
    v.texts->texts[1530] = types;
    v.texts->texts[400] = {L"", L"Fire", L"Cold"};
    v.Load();
    ASSERT_EQ(v.texts->writes.size(), 1u);
    EXPECT_EQ(v.texts->writes[0], std::make_pair(400, std::wstring(L"Type34")));
    EXPECT_EQ(v.helper.GetResistanceName(0), L"Type34");
    EXPECT_EQ(v.helper.GetResistanceName(2), L"Cold");

    // A first entry that stays empty reads as "<none>".
    W7Vocabulary empty("vocab-res400b", fixtures::W7Game::W7Dos);
    // No item types are stored this time, so there is nothing to fill the gap with.
    empty.texts->texts[400] = {L"", L"Fire"};
    empty.Load();
    EXPECT_EQ(empty.helper.GetResistanceName(0), L"<none>");
}

TEST(TextHelper, W6ReadsItsResistancesFromTheStringTable) {
    W7Vocabulary v("vocab-w6res", fixtures::W7Game::W6);
    v.Load();
    // The 14 names have the numbers 0 to 13, so 14 is the first number past the end.
    EXPECT_EQ(v.helper.GetList(VocabList::Resistances).size(), 14u);
    EXPECT_EQ(v.helper.GetResistanceName(0), L"Special");
    EXPECT_EQ(v.helper.GetResistanceName(14), L"");
    // W6 reads no text for the resistances, nor for the W7-only lists.
    v.texts->texts[400] = {L"Other"};
    v.texts->texts[1950] = {L"Clan"};
    v.helper.ReloadTextList(400);
    v.helper.ReloadTextList(1950);
    EXPECT_EQ(v.helper.GetResistanceName(0), L"Special");
    EXPECT_EQ(v.helper.GetFactionName(0), L"");
}

TEST(TextHelper, WordsComeFromTheirTextsAndAreAdjusted) {
    W7Vocabulary v("vocab-words", fixtures::W7Game::W7Dos);
    std::vector<std::wstring> pool = Numbered(L"  w", 14);
    // The leading blanks must be gone from the results: the word for kWordGame6 is the third
    // string, "  w2", and reads as "w2".
    v.texts->texts[200] = pool;
    // The first two characters of these strings are dropped, so "xxStamina" reads as "Stamina".
    // The words are found by position: hit points come third.
    v.texts->texts[3750] = {L"xxTime", L"xxStamina", L"xxHit Points"};
    std::vector<std::wstring> common = Numbered(L"word", 30);
    // Common words are raised to capitals, as "ps" and "word7" show. Word 20 is the exception: it
    // keeps its case and loses the closing colon.
    common[1] = L"ps";
    common[20] = L"special power:";
    v.texts->texts[450] = common;
    v.texts->texts[3800] = {L"Sword", L"Axe"};
    v.Load();
    EXPECT_EQ(v.helper.GetWord(kWordGame6), L"w2");
    EXPECT_EQ(v.helper.GetWord(kWordHitPointsShort), L"w12");
    EXPECT_EQ(v.helper.GetWord(kWordStaminaShort), L"w13");
    EXPECT_EQ(v.helper.GetWord(kWordManaShort), L"MP");
    EXPECT_EQ(v.helper.GetWord(kWordMana), L"Mana");
    EXPECT_EQ(v.helper.GetWord(kWordHitPoints), L"Hit Points");
    EXPECT_EQ(v.helper.GetWord(kWordStamina), L"Stamina");
    EXPECT_EQ(v.helper.GetWord(kWordYes), L"yes");
    EXPECT_EQ(v.helper.GetWord(kWordInfinite), L"infinite");
    // kWordCount is one past the last word and gives an empty string, not a read beyond the list.
    EXPECT_EQ(v.helper.GetWord(kWordCount), L"");
    EXPECT_EQ(v.helper.GetCommonWord(1), L"PS");
    EXPECT_EQ(v.helper.GetCommonWord(7), L"WORD7");
    EXPECT_EQ(v.helper.GetCommonWord(20), L"special power");
    // Weapon numbers start at 1 and 0 means no weapon, so number 2 is the second string, "Axe".
    // The brackets show that the list was read in the RecordName form.
    EXPECT_EQ(v.helper.GetMonsterWeaponName(0), L"");
    EXPECT_EQ(v.helper.GetMonsterWeaponName(2), L"[Axe]");
    // A changed text rebuilds its list.
    v.texts->texts[3800] = {L"Mace"};
    v.helper.ReloadTextList(3800);
    EXPECT_EQ(v.helper.GetMonsterWeaponName(1), L"[Mace]");
}

TEST(TextHelper, W6AndW7GettersFollowTheirRules) {
    // One set of expectations runs for all three games, so a difference between them shows as a
    // condition on the game in the line that checks it.
    for (auto game : {fixtures::W7Game::W6, fixtures::W7Game::W7Dos, fixtures::W7Game::W7Gold}) {
        bool w6 = game == fixtures::W7Game::W6;
        W7Vocabulary v("vocab-getters", game);
        v.texts->texts[120] = Numbered(L"Class", 14);
        // The lists start ten codes apart, yet item type n sits at code 1550 + n in both. Type 12
        // is code 1562, which is "Type22" counted from 1540 and "Type32" counted from 1530.
        v.texts->texts[w6 ? 1540 : 1530] = Numbered(L"Type", 40);
        v.texts->texts[3340] = Numbered(L"One", 9);
        v.texts->texts[3700] = Numbered(L"Two", 9);
        // W7Gold gets its list at 3321 and the others at 3300. Body part 3 of kind 2 is code 3324
        // either way: "Gold3" in one list, "PartA24" in the other.
        if (game == fixtures::W7Game::W7Gold)
            v.texts->texts[3321] = Numbered(L"Gold", 7);
        else
            v.texts->texts[3300] = Numbered(L"PartA", 28);
        v.texts->texts[3330] = Numbered(L"PartB", 8);
        v.texts->texts[3390] = Numbered(L"PartC", 8);
        v.texts->texts[800] = Numbered(L"L", 30);
        v.Load();
        const CTextHelper& t = v.helper;
        // Number 28 has a fixed name, while 50 and -1 lie outside the known types and give
        // nothing. The low numbers come from the class texts, and 18 has a fixed name that differs
        // between W6 and the rest.
        EXPECT_EQ(t.GetMonsterTypeName(50), L"");
        EXPECT_EQ(t.GetMonsterTypeName(28), L"Unknown");
        EXPECT_EQ(t.GetMonsterTypeName(3), L"Class3");
        EXPECT_EQ(t.GetMonsterTypeName(18), w6 ? L"Insect/Jelly" : L"Insect");
        EXPECT_EQ(t.GetMonsterTypeName(-1), L"");
        EXPECT_EQ(t.GetItemTypeName(12), std::wstring(w6 ? L"Type22" : L"Type32") + L" (potions)");
        EXPECT_EQ(t.GetItemTypeName(14), w6 ? L"Type24" : L"Type34");
        // A negative type never reads the entries that stand before the item types.
        EXPECT_EQ(t.GetItemTypeName(-5), L"");
        EXPECT_EQ(t.GetItemTypeName(300), L"");
        // The name is put together from two texts, at 3340 and 3700. For W6 the second half is
        // empty here and the blank between the halves stays, so the trailing space in "One3 " is
        // expected. The optional argument makes no difference for this attack.
        EXPECT_EQ(t.GetSpecialAttackName(7), w6 ? L"One3 " : L"One5 Two7");
        EXPECT_EQ(t.GetSpecialAttackName(7, true), w6 ? L"One3 " : L"One5 Two7");
        EXPECT_EQ(t.GetSpecialAttackName(0), L"");
        EXPECT_EQ(t.GetSpecialAttackName(w6 ? 13 : 12), L"");
        // The first argument chooses the text and the second the part within it. In the texts at
        // 3330 and 3390 part 0 is the second string, so part 5 reads "PartB6". Kind 26 uses the
        // text at 3390 for W7 only; W6 reads it from the text at 3300.
        EXPECT_EQ(t.GetMonsterBodyPartName(17, 0), L"PartB1");
        EXPECT_EQ(t.GetMonsterBodyPartName(23, 5), L"PartB6");
        EXPECT_EQ(t.GetMonsterBodyPartName(26, 0), w6 ? L"PartA21" : L"PartC1");
        EXPECT_EQ(t.GetMonsterBodyPartName(2, 3), game == fixtures::W7Game::W7Gold ? L"Gold3" : L"PartA24");
        EXPECT_EQ(t.GetMonsterBodyPartName(2, 40), L"");
        // The text is a grid with ten strings a row: row 1, column 2 is string 12. Column 10 must
        // give nothing, although string 20 exists, because it belongs to row 2.
        EXPECT_EQ(t.GetList800Entry(1, 2), L"L12");
        EXPECT_EQ(t.GetList800Entry(1, 10), L"");
        // Caster numbers are not class numbers: 2 leads to class 5.
        EXPECT_EQ(t.GetCasterClassName(2), L"Class5");
        EXPECT_EQ(t.GetCasterClassName(4), L"");
        EXPECT_EQ(t.GetAttackRangeName(3), L"LONG");
        EXPECT_EQ(t.GetAttackRangeName(4), L"");
        EXPECT_EQ(t.GetMonsterKindName(3), L"Reptile/Swimmer");
        EXPECT_EQ(t.GetSexName(2), L"");
        EXPECT_EQ(t.GetMagicSchoolName(0), L"");
    }
}

TEST(TextHelper, ListEntriesAndTheirFallBacks) {
    std::vector<std::wstring> list = {L"a", L"b"};
    EXPECT_EQ(GetListEntry(list, 1, false), L"b");
    EXPECT_EQ(GetListEntry(list, 2, false), L"");
    // The flag decides what an index outside the list gives: a visible marker with the number when
    // it is true, an empty string when it is false.
    EXPECT_EQ(GetListEntry(list, -1, true), L"<String -1 is Missing>");
    EXPECT_EQ(LowerAllButFirstCopy(L"FIRE BOLT"), L"Fire bolt");
    EXPECT_EQ(LowerAllButFirstCopy(L""), L"");
    // The pairs stand at the edges of the mapping. 0 and 118 move up by one, 119 goes back to 0,
    // 120 and 124 stay, 130 and 144 move down by five, and 145 stays again. The numbers 125 to 129
    // each have a target of their own, so none of them can be worked out from a neighbour.
    const std::pair<int, int> unidentified[] = {{0, 1},     {118, 119}, {119, 0},  {127, 0},  {120, 120},
                                                {124, 124}, {125, 82},  {126, 22}, {128, 19}, {129, 104},
                                                {130, 125}, {144, 139}, {145, 145}};
    for (auto [n, expected] : unidentified)
        EXPECT_EQ(MapUnidentifiedItemIndex(n), expected) << n;
}

TEST(TextHelper, W8ReadsEveryListAtItsStringRole) {
    auto data = fixtures::OpenDemoGameStore("vocab-w8", fixtures::DemoGame::W8);
    std::vector<std::string> strings = fixtures::W8DemoVocabularyStrings();
    // Gives the expected text by its absolute position in the demo game's string list. The sums in
    // the checks are the start of a role plus an offset within it.
    auto at = [&](int index) { return vl::Utf8ToWide(strings[std::size_t(index)]); };
    CTextHelper t;
    t.LoadStringArrays(*data);
    // This is a reference into the store, so assigning to an element changes what the helper
    // reads. The copy below it is needed to put the table back between the checks.
    W8StringRoleTable& roles = data->Services().w8StringRoles;
    const W8StringRoleTable saved = roles;
    EXPECT_EQ(t.GetRaceName(3), at(644 + 3));
    EXPECT_EQ(t.GetSexName(1), at(722));
    EXPECT_EQ(t.GetSexName(2), L"");
    // The usage time is mapped and not used as an offset: 5 leads to the second string of the role
    // and 1 to the third. The spell target works alike, 30 leading to offset 9.
    EXPECT_EQ(t.GetSpellUsageTimeName(5), at(795 + 1));
    EXPECT_EQ(t.GetSpellUsageTimeName(1), at(795 + 2));
    EXPECT_EQ(t.GetSpellTargetName(30), at(798 + 9));
    EXPECT_EQ(t.GetAttackModeName(2), at(1311 + 4));
    EXPECT_EQ(t.GetAttackActionMaskName(2), at(1311 + 5));
    EXPECT_EQ(t.GetMonsterAttackActionName(1), L"<Masked>");
    EXPECT_EQ(t.GetMonsterAttackActionName(3), at(1560 + 7));
    EXPECT_EQ(t.GetMonsterWeaponName(0), L"");
    EXPECT_EQ(t.GetMonsterTypeName(255), L"");
    EXPECT_EQ(t.GetMonsterTypeName(4), at(1404));
    EXPECT_EQ(t.GetSpecialAttackName(1), at(1598));
    EXPECT_EQ(t.GetMonsterBodyPartName(5, 3), at(1372 + 26));
    EXPECT_EQ(t.GetMonsterBodyPartName(6, 0), L"");
    // The number goes through the mapping for unidentified items first: 125 becomes 82, so string
    // 1113 + 82 = 1195 is read.
    EXPECT_EQ(t.GetUnidentifiedItemName(125), at(1113 + 82));
    EXPECT_EQ(t.GetFactionName(-1), L"");
    EXPECT_EQ(t.GetCursedWord(), L"Cursed");
    EXPECT_EQ(t.GetCommonWord(1), L"PS");
    EXPECT_EQ(t.GetCommonWord(20), L"SPECIAL POWER");
    EXPECT_EQ(t.GetMaterialName(11), L"Non-corporeal");
    EXPECT_EQ(t.GetMaterialName(12), L"");
    EXPECT_EQ(t.GetList(VocabList::WeaponMatters).size(), 38u);
    EXPECT_EQ(t.GetWord(kWordHitPoints), L"Hit Points");
    // W8 shortens mana to "SP", where the W7 test expects "MP".
    EXPECT_EQ(t.GetWord(kWordManaShort), L"SP");
    EXPECT_EQ(t.GetWord(kWordGame6), L"");
    EXPECT_EQ(t.GetSpellName(1), L"Frost Veil");
    EXPECT_EQ(t.GetRaceName(-1), L"");
    // A number far past the list has to be caught by the bounds check before it is used as an
    // index.
    EXPECT_EQ(t.GetRaceName(1 << 30), L"");
    // A number past its role is no word of the next role.
    EXPECT_EQ(t.GetRaceName(31), at(644 + 31));
    EXPECT_EQ(t.GetRaceName(32), L"") << "string 676 starts the classes";
    // A role ends where the next one starts or, if none follows, where the string list ends. The
    // third argument is the size of that list.
    EXPECT_EQ(W8StringRoleLength(saved, kRoleCombatMorale, 1500), 4)
        << "the last role: 1441 starts the factions";
    EXPECT_EQ(W8StringRoleLength(saved, kRoleSkills, 2300), 1066 - 738)
        << "the magic spheres lie inside the skills";
    EXPECT_EQ(W8StringRoleLength(saved, kRoleCursedString, 2300), 4) << "the last role ends with the list";
    // kW8StringRoleCount is one past the last role and has no length.
    EXPECT_EQ(W8StringRoleLength(saved, kW8StringRoleCount, 2300), 0);

    // A role moved to another start is read there at the next call.
    roles[kRoleRaces] = 10;
    EXPECT_EQ(t.GetRaceName(3), at(13));
    // The level checks below count from the default starts, so the table has to be restored first.
    roles = saved;

    // Levels need the catalogue's numbers; 16 names the camp.
    EXPECT_EQ(t.GetLevelName(3), L"");
    // Doubles the level, so level 3 is string 1783 + 6 = 1789. From 56 on it returns a large
    // negative number, which stands for a level the catalogue does not know and must lead to an
    // empty name.
    t.SetLevelNumberLookup([](int level) { return level < 56 ? level * 2 : -100000; });
    EXPECT_EQ(t.GetLevelNameStringIndex(3), 1783 + 6);
    EXPECT_EQ(t.GetLevelName(3), at(1789));
    EXPECT_EQ(t.GetLevelName(16), at(1783 + 32) + L" (Rapax Camp)");
    EXPECT_EQ(t.GetLevelName(56), L"");
    EXPECT_EQ(t.GetLevelNameStringIndex(-1), -1);
    // A name past the string list says which string is missing.
    roles[kRoleLocationNames] = 2490;
    EXPECT_EQ(t.GetLevelName(20), L"<String 2530 is Missing>");
}

TEST(TextHelper, StringRolesFileRoundTripsAndReadsOnlyItsNumbers) {
    W8StringRoleTable starts = DefaultW8StringRoleStarts();
    // One changed start shows that the file carries the values handed in and not the defaults.
    starts[3] = 4711;
    std::vector<std::uint8_t> file = BuildW8StringRolesFile(starts);
    // One line: no line breaks, no byte-order mark; each entry "name\t=$value$".
    std::wstring text;
    // The file holds two bytes a character, low byte first. The loop joins them again so that the
    // text can be searched.
    for (std::size_t i = 0; i + 1 < file.size(); i += 2)
        text.push_back(wchar_t(file[i] | (file[i + 1] << 8)));
    EXPECT_EQ(text.find(L'\n'), std::wstring::npos);
    // rfind with position 0 matches only at the very start, so this also proves that nothing
    // stands before the first entry.
    EXPECT_EQ(text.rfind(L"Resistances\t=$39$", 0), 0u);
    EXPECT_NE(text.find(L"Classes\t=$4711$"), std::wstring::npos);
    W8StringRoleTable read = DefaultW8StringRoleStarts();
    EXPECT_EQ(ParseW8StringRoles(file, read), kW8StringRoleCount);
    EXPECT_EQ(read, starts);

    // Widens ASCII to the two-byte form of the file by adding a zero high byte to each character.
    auto units = [](const std::string& ascii) {
        std::vector<std::uint8_t> bytes;
        for (char c : ascii) {
            bytes.push_back(std::uint8_t(c));
            bytes.push_back(0);
        }
        return bytes;
    };
    // One entry a line reads the same; a short file changes only its roles; junk reads as 0.
    read = DefaultW8StringRoleStarts();
    // "$x7$" is closed, so it counts as an entry and sets its role to 0. The third value has no
    // closing "$", so it is not counted and its role keeps the default. That makes two entries
    // read.
    EXPECT_EQ(ParseW8StringRoles(units("A\t=$5$\r\nB\t=$x7$\r\nC\t=$9"), read), 2);
    EXPECT_EQ(read[0], 5);
    EXPECT_EQ(read[1], 0);
    EXPECT_EQ(read[2], DefaultW8StringRoleStarts()[2]);
}

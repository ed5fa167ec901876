// Texts and picture numbers built from the vocabulary, and the effect rows of the editors' lists.

#include "browsers/VocabularyTexts.h"
#include "browsers/EffectRows.h"

#include "app/GameData.h"
#include "app/TextHelper.h"
#include "app/W7GameTexts.h"
#include "app/W8Records.h"
#include "platform/CodePage.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W7Fixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Numbered words for every text ("word3" of text 450 is its string 3).
class NumberedTexts : public IW7GameTexts {
public:
    // Answers with forty numbered strings for the five texts listed here, and returns false with
    // the list untouched for other codes. Texts 3469 and 3470 share the word "label", so an
    // expected label does not tell which of the two was read.
    bool ReadTextList(std::uint16_t code, GameTextForm, std::vector<std::wstring>& list) const override {
        static const std::map<int, std::wstring> kTexts = {
            {450, L"common"}, {3469, L"label"}, {3470, L"label"}, {3375, L"action"}, {3350, L"mask"}};
        auto it = kTexts.find(code);
        if (it == kTexts.end())
            return false;
        // The numbers run from 0 to 39, enough for the highest word expected below, common30.
        for (int i = 0; i < 40; ++i)
            list.push_back(it->second + std::to_wstring(i));
        return true;
    }
    bool ReadTextString(std::uint16_t, std::wstring&) const override { return false; }
    bool WriteTextString(std::uint16_t, const std::wstring&) override { return false; }
    std::wstring StoredNameToText(const std::string& stored) const override { return vl::Utf8ToWide(stored); }
    std::string TextToStoredName(const std::wstring& text) const override { return vl::WideToUtf8(text); }
};

struct Vocabulary {
    std::unique_ptr<CGameData> data = std::make_unique<CGameData>();
    CTextHelper text;
    // The installation has to be on disk before DetectGame looks at the folder, and NumberedTexts
    // has to be in place before LoadStringArrays, or the helper would not hold the numbered words
    // the tests expect.
    explicit Vocabulary(fixtures::W7Game game) {
        std::string folder = fixtures::MakeTempFolder("vocabulary-texts");
        fixtures::WriteW7Installation(folder, fixtures::BuildW7Installation(game));
        data->SetGamePath(vl::Utf8ToWide(folder));
        EXPECT_TRUE(data->DetectGame());
        data->InitW6W7();
        data->Services().gameTexts = std::make_shared<NumberedTexts>();
        text.LoadStringArrays(*data);
    }
};

} // namespace

TEST(VocabularyTexts, ConditionsAndMonsterActions) {
    Vocabulary w7(fixtures::W7Game::W7Dos);
    // In W7 condition 0 is string 3, so condition 9 is 9 + 3 = label12, here with a second label
    // in brackets. In W6 condition 0 is string 2.
    EXPECT_EQ(GetConditionLabelText(w7.text, 9), L"label12 (label18)");
    EXPECT_EQ(GetConditionLabelText(w7.text, 0), L"label3");
    EXPECT_EQ(GetConditionLabelText(w7.text, -1), L"");
    Vocabulary w6(fixtures::W7Game::W6);
    EXPECT_EQ(GetConditionLabelText(w6.text, 0), L"label2");
    // W6 action 2 is string 0 of the action text. The two numbers below it are special: 0 takes
    // string 9 of that text, and 1 takes its word from the mask text.
    EXPECT_EQ(GetMonsterActionName(w6.text, GameKind::W6, 2), L"action0");
    EXPECT_EQ(GetMonsterActionName(w6.text, GameKind::W6, 0), L"action9");
    EXPECT_EQ(GetMonsterActionName(w6.text, GameKind::W6, 1), L"mask8");
    // The help text names each condition once; W6 has no condition 6.
    std::wstring help = BuildConditionsHelpText(w6.text);
    // With the W6 shift of two, condition 6 would be label8. STONED is not among the numbered
    // words, so it cannot come from the game texts.
    EXPECT_EQ(help.find(L"* label8 *"), std::wstring::npos);
    EXPECT_NE(help.find(L"* STONED *"), std::wstring::npos);
    // Condition 9 still has an icon; 10 and -1 fall outside the range and give -1.
    const std::pair<int, int> icons[] = {{0, 12}, {9, 5}, {10, -1}, {-1, -1}};
    for (auto [n, icon] : icons)
        EXPECT_EQ(GetConditionIconNumber(n), icon);
    // States 3 and 5 share icon 10, while 0 and 6 have none.
    const std::pair<int, int> death[] = {{1, 0}, {2, 6}, {3, 10}, {5, 10}, {0, -1}, {6, -1}};
    for (auto [state, icon] : death)
        EXPECT_EQ(GetDeathStateIconNumber(state), icon);
}

TEST(VocabularyTexts, AttackEffectsTakeTheirDetailAndIcon) {
    Vocabulary w7(fixtures::W7Game::W7Gold);
    std::vector<int> chances = {0, 10, 20, 0, 0, 30, 0, 0};
    // A marker value: an effect with chance 0 gives no text and has to leave the caller's icon as
    // it was.
    int icon = -7;
    EXPECT_EQ(FormatAttackEffect(w7.text, GameKind::W7Gold, false, 0, chances, 12, nullptr, 0, icon), L"");
    EXPECT_EQ(icon, -7);
    EXPECT_EQ(FormatAttackEffect(w7.text, GameKind::W7Gold, false, 1, chances, 12, nullptr, 0, icon),
              L"common26 10%");
    EXPECT_EQ(icon, 1);
    EXPECT_EQ(FormatAttackEffect(w7.text, GameKind::W7Gold, false, 2, chances, 12, nullptr, 0, icon),
              L"common27 20% (Str 12)");
    // Of the inputs to the two calls with effect 5 only the type differs, so both the dice and the
    // icon depend on it.
    int type = 3;
    EXPECT_EQ(FormatAttackEffect(w7.text, GameKind::W7Gold, false, 5, chances, 0, &type, 7, icon),
              L"common30 30% (6d5 + 9)");
    EXPECT_EQ(icon, 14);
    type = 11;
    EXPECT_EQ(FormatAttackEffect(w7.text, GameKind::W7Gold, false, 5, chances, 0, &type, 7, icon),
              L"common30 30% (1d4)");
    EXPECT_EQ(icon, 13);
    // Effect 9 lies past the eight chances and gives an empty text, not a read beyond the vector.
    EXPECT_EQ(FormatAttackEffect(w7.text, GameKind::W7Gold, false, 9, chances, 0, nullptr, 0, icon), L"");

    struct Icon {
        GameKind game;
        int effect;
        bool patch;
        int icon;
    };
    // The patch flag alone moves W7Dos effect 0 from icon 0 to icon 4. W6 effects 6 and 9 share
    // icon 10, while W8 effect 9 keeps its own number.
    const Icon cases[] = {{GameKind::W7Dos, 0, true, 4}, {GameKind::W7Dos, 0, false, 0},
                          {GameKind::W6, 4, true, 2},    {GameKind::W7Dos, 4, true, 7},
                          {GameKind::W6, 6, false, 10},  {GameKind::W6, 9, false, 10},
                          {GameKind::W8, 9, false, 9}};
    for (const Icon& c : cases)
        EXPECT_EQ(GetAttackEffectIconIndex(c.game, c.effect, c.patch), c.icon) << c.effect;

    ItemEffects effects{chances, 12};
    std::vector<EffectRow> rows = BuildEffectRows(w7.text, GameKind::W7Gold, false, effects);
    // Zero chances get a row too, so a row's index equals its effect number.
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].icon, -1);
    EXPECT_EQ(rows[2].text, L"common27 20% (Str 12)");
    EXPECT_EQ(rows[2].icon, 8);
    EXPECT_EQ(BuildEffectRow(w7.text, GameKind::W7Gold, false, -1, effects).text, L"");
}

TEST(VocabularyTexts, RealmPicturesAndLanguages) {
    // In W7 the picture is twice the number (3 gives 6, 13 gives 26), and 0 falls back to the last
    // argument.
    EXPECT_EQ(GetResistanceRealmImageIndex(GameKind::W7Dos, 3, 40), 6);
    EXPECT_EQ(GetResistanceRealmImageIndex(GameKind::W7Dos, 13, 40), 26);
    EXPECT_EQ(GetResistanceRealmImageIndex(GameKind::W7Dos, 0, 40), 40);
    EXPECT_EQ(GetResistanceRealmImageIndex(GameKind::W6, 12, 40), 5);
    EXPECT_EQ(GetResistanceRealmImageIndex(GameKind::W8, 3, 40), 3);
    EXPECT_EQ(GetRealmImageOfRealm(GameKind::W7Gold, 4), 22);
    EXPECT_EQ(GetRealmImageOfRealm(GameKind::W7Gold, 6), -1);
    ASSERT_EQ(GetW7RealmImageCuts().size(), 29u);
    EXPECT_EQ(GetW7RealmImageCuts()[13].x, 11);
    EXPECT_EQ(GetW7RealmImageCuts()[28].x, 6);
    EXPECT_EQ(GetW8RealmPictures()[5].frame, 10);

    EXPECT_EQ(GetLanguageName(-1), L"<Other>");
    EXPECT_EQ(GetLanguageName(1), L"Deutsch");
    EXPECT_EQ(GetLanguageName(40), L"English");
    const std::pair<int, int> flags[] = {{0, 0}, {21, 21}, {22, 21}, {-1, 22}, {30, 22}};
    for (auto [index, flag] : flags)
        EXPECT_EQ(GetLanguageFlagImage(index), flag);
    for (wchar_t c : std::wstring(L"\t !\"'),-./:;?\\]}"))
        EXPECT_EQ(IsWordCharacter(c), 0) << int(c);
    // The null character needs its own check, because a string built from a literal ends before
    // it.
    EXPECT_EQ(IsWordCharacter(L'\0'), 0);
    EXPECT_EQ(IsWordCharacter(L'a'), 1);
    // An opening bracket counts as part of a word, although the closing one above does not.
    EXPECT_EQ(IsWordCharacter(L'('), 1);
}

TEST(VocabularyTexts, ListPiecesOfTheEditors) {
    // The two columns share out the whole width: 140 + 460 = 600.
    EntityListWidths widths = GetEntityListColumnWidths(600);
    EXPECT_EQ(widths.value, 140);
    EXPECT_EQ(widths.name, 460);

    std::vector<std::uint8_t> npc(800, 0);
    RecordView view(npc.data(), npc.size());
    std::vector<const std::uint8_t*> carriers;
    // The view writes straight into the npc bytes. SetInt takes the value before the index, so
    // this puts item 7 into inventory slot 3.
    view.SetInt(W8NpcLayout::kInventoryItems, 7, 3); // without a count: not carried
    CollectNpcCarryingItem(npc.data(), npc.size(), 7, carriers);
    EXPECT_TRUE(carriers.empty());
    view.SetInt(W8NpcLayout::kEquipmentItems, 7, 11);
    view.SetInt(W8NpcLayout::kEquipmentTypes, 1, 11);
    view.SetInt(W8NpcLayout::kInventoryTypes, 2, 3);
    CollectNpcCarryingItem(npc.data(), npc.size(), 7, carriers);
    EXPECT_EQ(carriers.size(), 1u); // listed once, though both pairs name the item
    // Nobody carries item 8. The list keeps its one entry because the function adds to it without
    // clearing it.
    CollectNpcCarryingItem(npc.data(), npc.size(), 8, carriers);
    EXPECT_EQ(carriers.size(), 1u);
}

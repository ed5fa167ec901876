/*
 * Turns condition, attack, realm and language numbers into display texts and picture numbers.
 * Words come from the text helper or the string resources, pictures from small tables and
 * switches, and many choices depend on the game. The conditions help joins the label and effect
 * functions, FormatAttackEffect also picks the effect's icon, and resistance pictures are found
 * through the realm pictures. The functions share only constant tables, so they can be called in
 * any order.
 */
#include "browsers/VocabularyTexts.h"

#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "platform/FormatW.h"

namespace {

enum : unsigned {
    kIdStrength = 178,
    kIdConditionTitles = 749,
    kIdConditionEffects = 1561,
    kIdEnglish = 2350,
};

bool IsW6(GameKind game) {
    return game == GameKind::W6;
}

constexpr int kW6RealmImages[] = {0, 1, 2, 3, 4, 5};
// W7 numbers are not consecutive as those of W6 are: realm 2 is picture 11, not 2.
constexpr int kW7RealmImages[] = {0, 6, 11, 15, 22, 26};

} // namespace

std::wstring GetConditionLabelText(const CTextHelper& text, int n) {
    // The label list has entries ahead of the first condition, two in W6 and three otherwise.
    // Negative n must be refused, since -1 plus the offset would still hit one of them.
    int offset = text.Game() == GameKind::W6 ? 2 : 3;
    if (n < 0)
        return {};
    std::wstring label = text.GetConditionLabel(n + offset);
    // Condition 9 joins two labels, entries 11 and 17 in W6 and 12 and 18 in the other games.
    if (n == 9)
        return vl::FormatW(L"%s (%s)", label, text.GetConditionLabel(n + offset + 6));
    return label;
}

std::wstring GetConditionEffectText(const CTextHelper& text, int n) {
    // The resource text for n serves as the format string, so the arguments in each case must
    // match its placeholders in number and order. Conditions without a case return it unformatted.
    std::wstring format = LoadResStringPart(kIdConditionEffects, n);
    auto lower = [](const std::wstring& word) { return LowerAllButFirstCopy(word); };
    switch (n) {
    case 0:
        return vl::FormatW(format, text.GetClassName(4), text.GetClassName(5), text.GetClassName(13));
    case 1:
        return vl::FormatW(format, lower(text.GetList3200Entry(9)), text.GetList3500Entry(17));
    case 4:
        return vl::FormatW(format, lower(text.GetList3200Entry(4)));
    case 7:
        return vl::FormatW(format, lower(text.GetList3200Entry(5)), lower(text.GetList3200Entry(6)),
                           lower(text.GetList3200Entry(7)), lower(text.GetList3200Entry(8)));
    case 8:
        return vl::FormatW(format, lower(text.GetList3200Entry(3)));
    default:
        return format;
    }
}

std::wstring BuildConditionsHelpText(const CTextHelper& text) {
    std::wstring help;
    for (int n = 0; n <= 10; ++n) {
        // W6 skips condition 6, so its help has ten sections where the other games have eleven.
        if (n == 6 && text.Game() == GameKind::W6)
            continue;
        // Section 10 is not in the label list, so its title comes from the resources.
        std::wstring title =
            n == 10 ? LoadResStringPart(kIdConditionTitles, 2) : GetConditionLabelText(text, n);
        if (!help.empty())
            help += L"\n\n";
        help += vl::FormatW(L"* %s *\n%s", title, GetConditionEffectText(text, n));
    }
    return help;
}

// 0 is a real icon here, for condition 2, so a number outside 0 to 9 gives -1 instead.
int GetConditionIconNumber(int n) {
    static constexpr int kIcons[] = {12, 3, 0, 1, 9, 8, 7, 4, 2, 5};
    return n >= 0 && n < 10 ? kIcons[n] : -1;
}

// States 3, 4 and 5 share one icon; a state without an icon gives -1.
int GetDeathStateIconNumber(int state) {
    switch (state) {
    case 1:
        return 0;
    case 2:
        return 6;
    case 3:
    case 4:
    case 5:
        return 10;
    default:
        return -1;
    }
}

int GetAttackEffectIconIndex(GameKind game, int effect, bool patch23) {
    if (game == GameKind::W8)
        return effect;
    switch (effect) {
    case 0:
        return patch23 ? 4 : 0;
    case 1:
        return 1;
    case 2:
        return 8;
    case 3:
        return 6;
    case 4:
        // patch23 changes effect 4 in W6 only, while it changes effect 0 in W7 too.
        return patch23 && IsW6(game) ? 2 : 7;
    case 5:
        return 14;
    case 7:
        return 0;
    default:
        return 10;
    }
}

// icon is written only when a text is returned, so the caller must give it a value beforehand. An
// effect outside chances or with chance 0 returns an empty text.
std::wstring FormatAttackEffect(const CTextHelper& text, GameKind game, bool patch23, int effect,
                                const std::vector<int>& chances, int strength, const int* typeByte, int power,
                                int& icon) {
    if (effect < 0 || std::size_t(effect) >= chances.size())
        return {};
    // Only the low byte counts: 0x0132 is read as 0x32, a chance of 50.
    int chance = chances[std::size_t(effect)] & 0xFF;
    if (chance == 0)
        return {};
    icon = GetAttackEffectIconIndex(game, effect, patch23);
    std::wstring detail;
    // Effect 5 gets a detail only for type bytes 11 and 3. A null typeByte leaves it as name and
    // chance, with the icon chosen above.
    if (effect == 5 && typeByte && *typeByte == 11) {
        detail = L"1d4";
        icon = 13;
    } else if (effect == 5 && typeByte && *typeByte == 3) {
        // Whole division makes this grow in steps of three: power 6, 7 and 8 all give "6d5 + 9",
        // from (2 + 1) * 2 and 2 * 3 + 3.
        detail = vl::FormatW(L"%id5 + %i", (power / 3 + 1) * 2, (power / 3) * 3 + 3);
    } else if (effect == 2) {
        detail = vl::FormatW(LoadResString(kIdStrength), strength & 0xFF);
    }
    std::wstring name = text.GetWeaponEffectName(effect);
    return detail.empty() ? vl::FormatW(L"%s %i%%", name, chance)
                          : vl::FormatW(L"%s %i%% (%s)", name, chance, detail);
}

std::wstring GetMonsterActionName(const CTextHelper& text, GameKind game, int action) {
    if (game == GameKind::W8)
        return text.GetMonsterAttackActionName(action);
    // Outside W8 actions 0 and 1 have words from elsewhere, and the plain list starts at action 2,
    // which reads entry 0. Negative actions give an empty text.
    if (action == 0)
        return text.GetMonsterAttackActionName(9);
    if (action == 1)
        return text.GetAttackActionMaskName(8);
    return action >= 2 ? text.GetMonsterAttackActionName(action - 2) : std::wstring();
}

// A W8 realm is its own picture number and passes unchecked; the other games return -1 outside 0
// to 5, which also guards the table reads.
int GetRealmImageOfRealm(GameKind game, int realm) {
    if (game == GameKind::W8)
        return realm;
    if (realm < 0 || realm > 5)
        return -1;
    return IsW6(game) ? kW6RealmImages[realm] : kW7RealmImages[realm];
}

int GetResistanceRealmImageIndex(GameKind game, int resistance, int noneImage) {
    if (game == GameKind::W8)
        return resistance;
    if (resistance <= 0)
        return noneImage;
    // Resistances go in pairs: 1 and 2 give realm 0, 11 and 12 give realm 5. From 13 on the
    // formula would give 6 or more, so the last realm is used.
    if (resistance >= 13)
        return GetRealmImageOfRealm(game, 5);
    return GetRealmImageOfRealm(game, (resistance - 1) / 2);
}

const std::vector<RealmImageCut>& GetW7RealmImageCuts() {
    // Built on the first call and then returned by reference. The parts add up to 6 + 16 + 4 + 3 =
    // 29 entries, so indexes up to 28 are valid.
    static const std::vector<RealmImageCut> cuts = [] {
        std::vector<RealmImageCut> all(6, RealmImageCut{4, 0});
        const RealmImageCut rest[] = {{5, 2}, {3, 2}, {2, 2}, {5, 2}, {5, 2}, {0, 0}, {5, 3}, {11, 2},
                                      {6, 0}, {4, 0}, {4, 0}, {2, 0}, {2, 0}, {0, 0}, {0, 0}, {3, 0}};
        all.insert(all.end(), std::begin(rest), std::end(rest));
        all.insert(all.end(), 4, RealmImageCut{5, 0});
        all.insert(all.end(), 3, RealmImageCut{6, 0});
        return all;
    }();
    return cuts;
}

const std::vector<W8RealmPicture>& GetW8RealmPictures() {
    static const std::vector<W8RealmPicture> pictures = {
        {L"flics\\realms\\fire.sti", 0},   {L"flics\\realms\\water.sti", 8},
        {L"flics\\realms\\air.sti", 8},    {L"flics\\realms\\earth.sti", 0},
        {L"flics\\realms\\mental.sti", 1}, {L"flics\\realms\\divine.sti", 10}};
    return pictures;
}

std::wstring GetLanguageName(int index) {
    // The range test comes before GetLanguageInfo, so a number outside the list shows the English
    // name instead of reaching that lookup.
    if (index < kLanguageOther || index >= kLanguageCount)
        return LoadResString(kIdEnglish);
    return LoadResString(GetLanguageInfo(index).nameStringId);
}

int GetLanguageFlagImage(int index) {
    if (index >= 0 && index <= 21)
        return index;
    // Language 22 shares picture 21; any other number outside 0 to 21, negative ones included,
    // gets picture 22.
    return index == 22 ? 21 : 22;
}

int IsWordCharacter(wchar_t character) {
    // The null character is added on its own because a literal would end at it; with it the end of
    // a text also ends a word. Opening brackets are not in the set, so "(" counts as a word
    // character.
    static const std::wstring kEnds = std::wstring(1, L'\0') + L"\t !\"'),-./:;?\\]}";
    return kEnds.find(character) == std::wstring::npos ? 1 : 0;
}

/*
 * Builds the texts of the class and race overview: table headers and cells, the skill, resistance
 * and experience lists of one class, and the feature tips. Names come from the text helper and
 * rule values from m_tables, which is null for games other than W6 and W7; rows then shrink to the
 * name or turn blank. Headers and cells are made by separate methods that must keep the same
 * column order. CFeatureTipTracker separately decides when a tip is shown, kept or hidden.
 */
#include "w7/editors/GameInfoModel.h"
#include "w7/editors/GameCalculations.h"

#include "app/DiceValue.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w7/programs/GameRuleTexts.h"
#include "w7/programs/W7GameTables.h"

namespace {

// The values are part numbers within the string kIdsGameInfoModelLabels, so their order follows
// that string and kLabelSum has to keep its explicit 16.
enum Label : int {
    kLabelClass,
    kLabelGenerate,
    kLabelLevelUp,
    kLabelMissChance,
    kLabelManaRegen,
    kLabelMagic,
    kLabelGenerationSpells,
    kLabelFavouriteSkills,
    kLabelFeatures,
    kLabelRace,
    kLabelResistanceModifiers,
    kLabelSum = 16,
};

constexpr int kShownAttributes = 7;
// The magic schools are named after the classes that teach them.
constexpr int kSchoolClasses[] = {1, 2, 5, 7};
// The feature texts take their default numbers with this divisor.
constexpr int kDefaultDivisor = 9999999;
constexpr int kFirstExperienceLevel = 2;
constexpr int kLastExperienceLevel = 17;

std::wstring NumberOrBlank(int value) {
    return value == 0 ? std::wstring() : std::to_wstring(value);
}

// The stored bytes run in reverse of the shown order, the same reversal FormatW7SkillPointsText
// makes: bytes 1, 2, 3 show as 3:2:1.
std::wstring JoinThree(const std::array<std::uint8_t, 3>& points) {
    return vl::FormatW(L"%i:%i:%i", int(points[2]), int(points[1]), int(points[0]));
}

} // namespace

// The table pointer is fetched once here and kept, so the model must not be used after the tables,
// the data or the text helper are gone.
CGameInfoModel::CGameInfoModel(CGameData& data, const CTextHelper& text)
    : m_data(data), m_text(text), m_tables(data.IsW6W7() ? data.GetGameTables() : nullptr) {}

int CGameInfoModel::ClassCount() const {
    return kW7ClassCount;
}

int CGameInfoModel::RaceCount() const {
    return kW7RaceCount;
}

std::wstring CGameInfoModel::Header(int n) const {
    return LoadResStringPart(kIdsGameInfoModelLabels, n);
}

std::wstring CGameInfoModel::HitPointsWord() const {
    return m_text.GetWord(kWordHitPoints);
}

std::wstring CGameInfoModel::SkillPointsWord() const {
    // The first index after the last skill group holds the word for skill points, so first + count
    // is meant to point one past the group.
    const SkillGroup& last = GameConstantsFor(m_data.GetGameKind()).skillGroups[3];
    return m_text.GetSkillName(last.first + last.count);
}

// The 18 columns here match the cells ClassCells pushes one for one; a column added to one method
// needs its partner at the same place in the other.
std::vector<std::wstring> CGameInfoModel::ClassHeaders() const {
    std::vector<std::wstring> headers{Header(kLabelClass)};
    for (int i = 0; i < kShownAttributes; ++i)
        headers.push_back(m_text.GetAttributeName(i).substr(0, 3));
    headers.push_back(vl::FormatW(Header(kLabelGenerate), HitPointsWord()));
    headers.push_back(vl::FormatW(Header(kLabelLevelUp), HitPointsWord()));
    for (int label : {kLabelMissChance, kLabelManaRegen, kLabelMagic, kLabelGenerationSpells})
        headers.push_back(Header(label));
    headers.push_back(vl::FormatW(Header(kLabelGenerate), SkillPointsWord()));
    headers.push_back(vl::FormatW(Header(kLabelLevelUp), SkillPointsWord()));
    headers.push_back(Header(kLabelFavouriteSkills));
    headers.push_back(Header(kLabelFeatures));
    return headers;
}

std::vector<std::wstring> CGameInfoModel::RaceHeaders() const {
    std::vector<std::wstring> headers{Header(kLabelRace)};
    for (int i = 0; i < kShownAttributes; ++i)
        headers.push_back(m_text.GetAttributeName(i).substr(0, 3));
    headers.push_back(Header(kLabelResistanceModifiers));
    headers.push_back(Header(kLabelFeatures));
    return headers;
}

std::vector<std::wstring> CGameInfoModel::ClassCells(int c) const {
    // The name goes in before the check, so a row without tables or with a class out of range has
    // this single cell.
    std::vector<std::wstring> cells{m_text.GetClassName(c)};
    if (!m_tables || c < 0 || c >= ClassCount())
        return cells;
    const W7GameTables& t = *m_tables;
    // A requirement of 0 leaves the cell empty, while RaceCells prints its zeros.
    for (int i = 0; i < kShownAttributes; ++i)
        cells.push_back(NumberOrBlank(t.GetClassLetterValue(c, i)));
    cells.push_back(FormatDice(t.GetClassStartHitPoints(c), false));
    cells.push_back(FormatDice(t.GetClassLevelHitPoints(c), false));
    cells.push_back(vl::FormatW(L"%i / %s", t.GetClassStartMissChance(c),
                                FormatDice(t.GetClassLevelMissChance(c), true)));
    const auto regen = t.GetClassManaRegeneration(c);
    cells.push_back(vl::FormatW(L"%i:%i:%i:%i:%i:%i", int(regen[0]), int(regen[1]), int(regen[2]),
                                int(regen[3]), int(regen[4]), int(regen[5])));
    cells.push_back(GetClassLevelUpMagicText(t, c));
    std::wstring spells;
    // Four counts are packed into one value, a byte per magic school with the lowest byte first.
    // 0x00020001 means one spell of the first school and two of the third; schools with 0 are left
    // out.
    const std::uint32_t start = t.GetClassStartSpells(c);
    for (int k = 0; k < 4; ++k)
        if (const int count = int(start >> (8 * k) & 0xFF); count != 0)
            spells += (spells.empty() ? L"" : L", ") +
                      vl::FormatW(L"%s %i", m_text.GetClassName(kSchoolClasses[k]), count);
    cells.push_back(spells);
    if (m_data.IsW6()) {
        // W6 deals skill points by fixed rolls.
        cells.push_back(FormatDice(DiceValue{9, 1, 9}, true));
        cells.push_back(FormatDice(DiceValue{4, 1, 6}, true));
    } else {
        cells.push_back(JoinThree(t.GetClassStartSkillPoints(c)));
        cells.push_back(JoinThree(t.GetClassLevelUpSkillPoints(c)));
    }
    // A temporary calculator without a patch callback is enough, since the favourite skills do not
    // depend on patches.
    cells.push_back(CGameCalculations(t, m_text, m_data.IsW6()).FavouriteSkillsText(c));
    cells.push_back(GetClassFeaturesText(t, c));
    return cells;
}

// Pushes the ten columns of RaceHeaders in the same order, or the name alone when there are no
// tables or the race is out of range.
std::vector<std::wstring> CGameInfoModel::RaceCells(int r) const {
    std::vector<std::wstring> cells{m_text.GetRaceName(r)};
    if (!m_tables || r < 0 || r >= RaceCount())
        return cells;
    for (int i = 0; i < kShownAttributes; ++i)
        cells.push_back(std::to_wstring(m_tables->GetRaceLetterValue(r, i)));
    std::wstring modifiers;
    const auto resistances = m_tables->GetRaceResistances(r);
    // Only resistances the race changes are listed, always with their sign, such as +10% or -5%.
    for (int i = 0; i < kW7ResistanceCount; ++i)
        if (resistances[std::size_t(i)] != 0)
            modifiers +=
                (modifiers.empty() ? L"" : L", ") +
                vl::FormatW(L"%s %+i%%", m_text.GetResistanceName(i), int(resistances[std::size_t(i)]));
    cells.push_back(modifiers);
    cells.push_back(GetRaceFeaturesText(*m_tables, r));
    return cells;
}

std::vector<std::wstring> CGameInfoModel::ClassSkills(int c, int group) const {
    std::vector<std::wstring> skills;
    if (!m_tables || group < 0 || group > 3)
        return skills;
    // The group gives the first skill number and the count for the current game, so the same loop
    // serves W6 and W7.
    const SkillGroup& g = GameConstantsFor(m_data.GetGameKind()).skillGroups[std::size_t(group)];
    for (int k = 0; k < g.count; ++k)
        if (m_tables->GetClassTableDigit(c, g.first + k))
            skills.push_back(m_text.GetSkillName(g.first + k));
    return skills;
}

// The number of rows is the same with or without a class: one per resistance, a blank line and the
// sum. Without a class or tables the value columns stay empty.
std::vector<std::vector<std::wstring>> CGameInfoModel::ResistanceRows(int c) const {
    std::vector<std::vector<std::wstring>> rows;
    const bool shown = m_tables && c >= 0 && c < ClassCount();
    int base = 0, level = 0;
    for (int i = 0; i < kW7ResistanceCount; ++i) {
        std::vector<std::wstring> row{m_text.GetResistanceName(i), L"", L""};
        if (shown) {
            base += m_tables->GetClassBaseResistance(c, i);
            level += m_tables->GetClassLevelResistance(c, i);
            row[1] = vl::FormatW(L"%i%%", m_tables->GetClassBaseResistance(c, i));
            row[2] = vl::FormatW(L"%i%%", m_tables->GetClassLevelResistance(c, i));
        }
        rows.push_back(std::move(row));
    }
    rows.push_back({L"", L"", L""});
    rows.push_back(
        {Header(kLabelSum), shown ? std::to_wstring(base) : L"", shown ? std::to_wstring(level) : L""});
    return rows;
}

// Reads from the game data and not from m_tables, so only the class range decides whether values
// are shown.
std::vector<std::vector<std::wstring>> CGameInfoModel::ExperienceRows(int c) const {
    std::vector<std::vector<std::wstring>> rows;
    const bool shown = c >= 0 && c < ClassCount();
    for (int level = kFirstExperienceLevel; level <= kLastExperienceLevel; ++level)
        rows.push_back(
            {std::to_wstring(level), shown ? std::to_wstring(m_data.GetClassExperience(c, level)) : L""});
    // Levels from 18 on have no value of their own; the last row shows the step from 16 to 17.
    // With 1000000 and 1500000 it reads +500000.
    const int step = shown ? m_data.GetClassExperience(c, kLastExperienceLevel) -
                                 m_data.GetClassExperience(c, kLastExperienceLevel - 1)
                           : 0;
    rows.push_back({vl::FormatW(L"%i+", kLastExperienceLevel + 1), shown ? vl::FormatW(L"+%i", step) : L""});
    return rows;
}

namespace {

// Returns false and leaves out untouched when there are no features; otherwise it replaces out
// with one titled paragraph per feature.
template <class Name, class Text>
bool FeaturesTip(const std::vector<int>& features, Name name, Text text, std::wstring& out) {
    if (features.empty())
        return false;
    out = L"\n";
    for (int feature : features) {
        // The text already holds the leading line break, so a size above 1 means that a feature
        // precedes this one and a blank line is due.
        if (out.size() > 1)
            out += L"\n\n";
        out += vl::FormatW(L"* %s *\n%s.", name(feature), text(feature));
    }
    return true;
}

} // namespace

// The title is set before the features are checked, so the caller may rely on title and text only
// when this returns true.
bool CGameInfoModel::ClassFeaturesTip(int c, std::wstring& title, std::wstring& text) const {
    if (!m_tables)
        return false;
    std::vector<int> features;
    GetClassFeatureIds(*m_tables, c, features);
    title = vl::FormatW(LoadResString(kIdsClassFeaturesTitle), m_text.GetClassName(c));
    return FeaturesTip(
        features, [](int f) { return GetClassFeatureName(f); },
        [this](int f) { return GetClassFeatureText(*m_tables, f, kDefaultDivisor); }, text);
}

bool CGameInfoModel::RaceFeaturesTip(int r, std::wstring& title, std::wstring& text) const {
    if (!m_tables)
        return false;
    std::vector<int> features;
    GetRaceFeatureIds(*m_tables, r, features);
    title = vl::FormatW(LoadResString(kIdsRaceFeaturesTitle), m_text.GetRaceName(r));
    return FeaturesTip(
        features, [](int f) { return GetRaceFeatureName(f); }, [](int f) { return GetRaceFeatureText(f); },
        text);
}

// Takes the class and race row under the pointer, negative for none, and says what to do with the
// tip. A class row wins when both are given.
CFeatureTipTracker::Action CFeatureTipTracker::Track(int classUnder, int raceUnder, bool rested) {
    const bool isClass = classUnder >= 0;
    const int under = isClass ? classUnder : raceUnder;
    if (under < 0) {
        Hide();
        return Action::Hide;
    }
    // The tip for this row is already up, so it stays even while the pointer moves within the row.
    if ((isClass && under == m_class) || (!isClass && under == m_race))
        return Action::Keep;
    Hide();
    // Nothing is recorded while waiting, so a later call on the same row with rested set gets past
    // the check above and shows the tip.
    if (!rested)
        return Action::Wait;
    (isClass ? m_class : m_race) = under;
    // The row was recorded just before, which makes the next call on it answer Keep.
    return isClass ? Action::ShowClass : Action::ShowRace;
}

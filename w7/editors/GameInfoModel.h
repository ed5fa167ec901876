#pragma once
// What the W6/W7 game information viewer shows, without a window: the rules the game programs hold for each
// class and race as list cells, the skills a class may learn by skill group, its resistances and its
// experience needs, and the texts of the features balloons. Everything is read from the store's tables at
// each call. CFeatureTipTracker decides when a features balloon opens, stays or goes as the mouse moves.

#include <string>
#include <utility>
#include <vector>

class CGameData;
class CTextHelper;
class W7GameTables;

class CGameInfoModel {
public:
    static constexpr int kClassFeaturesColumn = 17;
    static constexpr int kRaceFeaturesColumn = 9;

    CGameInfoModel(CGameData& data, const CTextHelper& text);
    // False without the game programs' tables: the viewer then shows nothing.
    bool IsUsable() const { return m_tables != nullptr; }

    int ClassCount() const;
    int RaceCount() const;
    std::vector<std::wstring> ClassHeaders() const;
    std::vector<std::wstring> RaceHeaders() const;
    // 18 cells; a requirement of 0 is an empty cell.
    std::vector<std::wstring> ClassCells(int c) const;
    // 10 cells.
    std::vector<std::wstring> RaceCells(int r) const;
    // The skills of group g (0 to 3) the class may learn, in skill order.
    std::vector<std::wstring> ClassSkills(int c, int group) const;
    // One row per resistance (name, base, level), an empty row, then "*Sum"; without a class (-1) the
    // values are empty.
    std::vector<std::vector<std::wstring>> ResistanceRows(int c) const;
    // Levels 2 to 17 and "18+" with the experience each needs; empty values without a class.
    std::vector<std::vector<std::wstring>> ExperienceRows(int c) const;
    // The balloon of a class's or race's features: false when it has none.
    bool ClassFeaturesTip(int c, std::wstring& title, std::wstring& text) const;
    bool RaceFeaturesTip(int r, std::wstring& title, std::wstring& text) const;

private:
    std::wstring Header(int n) const;
    std::wstring HitPointsWord() const;
    std::wstring SkillPointsWord() const;

    CGameData& m_data;
    const CTextHelper& m_text;
    const W7GameTables* m_tables;
};

// The features balloon: one class or race at a time, opened after the mouse has rested on its features
// cell, kept while it stays there, gone when the mouse leaves the cells.
class CFeatureTipTracker {
public:
    enum class Action { Keep, Hide, Wait, ShowClass, ShowRace };
    // The class and race whose features cell is under the mouse (-1 none); rested: the wait is over.
    Action Track(int classUnder, int raceUnder, bool rested);
    void Hide() { m_class = m_race = -1; }
    int ShownClass() const { return m_class; }
    int ShownRace() const { return m_race; }

private:
    int m_class = -1;
    int m_race = -1;
};

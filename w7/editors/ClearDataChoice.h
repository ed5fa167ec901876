#pragma once
// What the Clear Game Data command blanks: the six kinds of W6/W7 game data the user may choose, all
// chosen at first, and the command's two warnings before the store clears them. Records are blanked in
// memory, never removed; nothing reaches the disk before the user saves.

#include "platform/MessageBox.h"

#include <string>
#include <vector>

class CGameData;

class CClearDataChoice {
public:
    CClearDataChoice();

    // The rows in the order the dialog lists them: items, monsters, incidents, loot, maps, texts.
    int RowCount() const { return int(m_checked.size()); }
    std::wstring Label(int row) const;
    int Code(int row) const;
    bool IsChecked(int row) const { return m_checked[std::size_t(row)]; }
    void SetChecked(int row, bool checked);

    // The codes of the checked rows, ascending, and their labels in list order joined with ", ".
    std::vector<int> Codes() const;
    std::wstring JoinedLabels() const;

    // Asks twice through ask, the dialog's boxes (a question, then a warning, No preselected) and clears
    // what is chosen; a choice of nothing clears nothing and says so. True when the store was cleared.
    bool Run(CGameData& data, const vl::MessageAsk& ask) const;

private:
    std::vector<bool> m_checked;
};

#pragma once
// The rules of the Patch Manager without a window: which patches of the loaded game are listed and in
// what order, what each column of a row says, which state picture it shows, which of Apply and Revert
// apply to it, and one apply or revert run with what it leaves in the list. The dialog shows what this
// holds and asks the user's question in between; tests drive it on synthetic patch tables.

#include "app/DataFileReport.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class CPatchManagerModel {
public:
    enum Column : int {
        kColumnPatch,
        kColumnType,
        kColumnStatus,
        kColumnReversible,
        kColumnAutomatic,
        kColumnFiles,
        kColumnError,
        kColumnCount
    };
    enum StateImage : int { kImageNeutral = 0, kImageApplied = 1, kImageError = 2 };
    enum class Action { None, Apply, Revert };

    struct Row {
        int id = 0;
        int status = 0;
        int image = kImageNeutral;
        std::array<std::wstring, kColumnCount> cells;
    };

    // What one apply or revert gave: the run's own result and the report lines it added (shown after a
    // failure, dropped after a success).
    struct Outcome {
        bool ran = false;
        int result = 0;
        bool failed = false;
        std::vector<DataFileReportEntry> report;
    };

    // gameKind is the patch code's game kind (kGameW6, kGameW7Dos, kGameW7Gold); reloadIconLists runs when
    // a patch changed the icon font the item pictures are drawn from.
    explicit CPatchManagerModel(int gameKind, std::function<void()> reloadIconLists = {});

    static std::wstring ColumnTitle(int column);

    // Forgets every stored status and lists the game's patches afresh from the files.
    void Load();
    int RowCount() const { return int(m_rows.size()); }
    const Row& GetRow(int row) const { return m_rows[std::size_t(row)]; }
    // The row of a patch id, or -1.
    int FindRow(int patchId) const;

    // Enabling rules of the two buttons; both false for no row (-1).
    bool CanApply(int row) const;
    bool CanRevert(int row) const;

    std::wstring Description(int row, bool before) const;
    std::wstring Note(int row) const;

    // What a click on Apply or Revert, or a double click, does with the row: an applied patch is reverted
    // when it can be, and left alone when it cannot.
    Action ActionFor(int row) const;
    // An apply that cannot be undone is asked first; the question's text.
    bool NeedsQuestion(int row) const;
    std::wstring Question(int row) const;

    // Runs the action. Afterwards the row shows the run's own result with the errors of its own report
    // lines, and every other row is asked again, since patches share files.
    Outcome Run(int row, Action action);

private:
    void FillRow(Row& row, int status, const std::vector<DataFileReportEntry>& errors) const;
    bool IsRowIndex(int row) const { return row >= 0 && row < RowCount(); }

    int m_gameKind;
    std::function<void()> m_reloadIconLists;
    std::vector<Row> m_rows;
};

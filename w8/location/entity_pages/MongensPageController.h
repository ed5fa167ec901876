#pragma once
// The Monster Generators page without its window: the generators of the location's state file, the
// monsters the selected generator's encounter table can bring, and the location's general generator
// parameters, which live partly in the head of the generator chunk and partly in the location's record of
// the game's level database. Generators are added (as copies), modified, deleted, pasted and moved as undo
// steps; a generated maze gets generators over random suitable encounter tables.

#include "w8/geometry/W8EntityKind.h"
#include "w8/location/entity_pages/EntryFields.h"
#include "w8/location/entity_pages/W8ListPage.h"

#include <cstdint>
#include <functional>

class CW8LevelSTS;

// The rules of the generator entry dialog.
namespace MonGenForm {
using Record = std::vector<std::uint8_t>;
// The dialog's fields: the position; the chance a byte, the frequency and sh2 16-bit numbers; f1 and f2
// any number.
inline constexpr W8EntryPoint kPositionField = kScaledEntryPosition;
inline constexpr IntFieldRule kChanceRule{0, 255};
inline constexpr IntFieldRule kShortRule{INT16_MIN, INT16_MAX};
// What the dialog's check boxes and radio buttons show of the flags.
struct Flags {
    bool flag0 = false, flag1 = false, flag2 = false, flag4 = false, flag5 = false;
    bool defaultChance = false;
};
Flags ReadFlags(const Record& record);
// OK: the flags become the six boxes alone; every other bit is cleared.
void ApplyFlags(Record& record, const Flags& flags);
// A non-empty name no other generator of sts carries (ignoring case; index is the record's own).
bool CheckName(const CW8LevelSTS& sts, const std::wstring& name, std::int32_t index);
// The name check's message, shown as an information box.
std::wstring NameMessage();
// A new maze generator before its name, table and position are set.
Record DefaultRecord();
} // namespace MonGenForm

// Fields of the location's record of the level database that the page edits.
enum class MongenLevelField { MinLimit, MaxLimit, MinSecond, MaxSecond, N5, LifeSpan, F1 };
// Fields of the generator chunk's head that the page edits.
enum class MongenHeadField { P2, P3, Bt, RespawnChance, Sh2, Sh3 };

class MongensPageController : public W8ListPage<kW8KindMonsterGenerator> {
public:
    static constexpr int kRowImage = 7;
    static constexpr int kPossibleMonsterImage = 0;
    static constexpr std::size_t kLevelRecordSize = 216;
    using Record = std::vector<std::uint8_t>;
    // The entry dialog on a copy of a record (index -1 for a new generator); true on OK.
    using EditRecord = std::function<bool(Record& record, std::int32_t index)>;
    // The entity picker in its clone mode: in, the location and generator to start at; out, the chosen ones.
    using PickGenerator = std::function<bool(int& location, std::int32_t& generator)>;

    // initialTable: an encounter table whose generators are selected on the first fill (-1 for none).
    explicit MongensPageController(ILocationEditor& editor, std::int32_t initialTable = -1)
        : W8ListPage(editor, initialTable) {}
    void SetEditGenerator(EditRecord edit) { m_edit = std::move(edit); }
    void SetPickGenerator(PickGenerator pick) { m_pick = std::move(pick); }

    // ---- the page contract ----
    bool SavePageData() override;
    bool IsMultiSelect() const override { return false; }
    void SelectEntity(std::int32_t index, int kind, int firstFace, int endFace) override;
    // Every generator of the encounter table.
    void SelectStartEntity(std::int32_t table) override;
    void MoveSelection(vl::Vec3 delta) override;
    void DeleteSelection() override;
    void BeginTransform(int mode) override;
    void PasteFromClipboard() override;
    std::wstring GetEntityName(std::int32_t index, int kind) const override;
    int GetTransformCaps(std::int32_t index) const override;
    vl::Vec3 GetSelectionPosition() const override { return GetEntityPosition(FirstSelectedData()); }
    vl::Vec3 GetEntityPosition(std::int32_t index) const override;
    std::int32_t AddMazeEntities(CW8LocationMazeGen& maze) override;
    void UndoStep(const W8LocationUndoStep& step) override;
    void RedoStep(const W8LocationUndoStep& step) override;
    void OnListSelectionChanged(std::vector<int> rows) override;

    // ---- the possible monsters of the selected generator ----
    const std::vector<W8PageRow>& MonsterRows() const { return m_monsterRows; }
    // The encounter table of the first selected generator (0 with none), for the table editor.
    std::int32_t SelectedTable() const;
    // After the table editor closed: the possible monsters again.
    void RefreshPossibleMonsters();

    // ---- the general parameters ----
    std::int64_t GetHeadValue(MongenHeadField field) const;
    void SetHeadValue(MongenHeadField field, std::int64_t value);
    double GetLevelValue(MongenLevelField field) const;
    void SetLevelValue(MongenLevelField field, double value);
    bool IsLevelRecordChanged() const { return m_levelChanged; }

    // ---- the page's commands ----
    bool ModifyGenerator(int row);
    // The picker, then a copy of the chosen generator through the dialog.
    std::int32_t AddGeneratorFromPicker();
    // A copy of generator `index` of a location, through the dialog when withDialog is set; its name is
    // numbered on until unique. -1 when nothing was added (a name that cannot be raised is refused with a
    // message; a damaged source is reported).
    std::int32_t CopyGenerator(int location, std::int32_t index, bool withDialog);
    // Deletes the selected generators, asking once; each is its own step.
    int DeleteSelectedGenerators(bool ask);

    static W8PageRow MakeRow(const CW8LevelSTS& sts, int index);

private:
    void Fill() override;
    void FillMonsters();
    void RefreshRow(std::int32_t index) override;
    // Adds a generator under a name numbered on until unique, as one "Addition" step (a name that cannot
    // be raised is refused with a message); its index or -1.
    std::int32_t AddGenerator(Record record);
    void AfterReplay(bool undo, const W8LocationUndoStep& step);
    std::uint8_t* LevelRecord() const;

    EditRecord m_edit;
    PickGenerator m_pick;
    std::vector<W8PageRow> m_monsterRows;
    bool m_levelChanged = false;
};

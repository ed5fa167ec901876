#pragma once
// The Monsters page without its window: the monster groups of the location's state file and the monsters
// of the selected group. Groups and monsters are added, modified and deleted as undo steps, monsters are
// moved and turned from the 3D view (a whole group moves when all its monsters are selected), groups are
// copied from any location or pasted, and a generated maze is filled with random groups.

#include "app/EntityKinds.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/location/W8LocationPageController.h"

#include <functional>

class CW8LevelSTS;

class MonstersPageController : public W8LocationPageController {
public:
    // The page's kind (3D items, selection, clipboard), the names it shows, and the kinds of its steps.
    static constexpr int kKind = kW8KindMonsterModel;
    static constexpr int kRowImage = 0;
    using Record = std::vector<std::uint8_t>;
    // The entry dialogs on a copy of a record (a group's 304 bytes or a monster's), for a group index; true
    // on OK.
    using EditRecord = std::function<bool(Record& record, std::int32_t group)>;
    // The group picker over every location: in, the location and group to start at; out, the chosen ones.
    using PickGroup = std::function<bool(int& location, std::int32_t& group)>;
    // "Do you wish to delete the whole group or just the selected monsters?": Yes, No or Cancel.
    using AskWholeGroup = std::function<int()>;

    explicit MonstersPageController(ILocationEditor& editor, std::int32_t initialEntity = -1)
        : W8LocationPageController(editor, initialEntity) {}
    void SetEditGroup(EditRecord edit) { m_editGroup = std::move(edit); }
    void SetEditMonster(EditRecord edit) { m_editMonster = std::move(edit); }
    void SetPickGroup(PickGroup pick) { m_pickGroup = std::move(pick); }

    // ---- the page contract ----
    void UpdateContents() override { ReloadList(); }
    bool IsMultiSelect() const override { return true; }
    // The group (its monsters follow in the second list).
    void SelectStartEntity(std::int32_t group) override;
    void SelectEntities(const std::vector<std::int32_t>& indices, int kind, int firstFace,
                        int endFace) override;
    void MoveSelection(vl::Vec3 delta) override;
    void RotateSelection(vl::Vec3 axis, float angle) override;
    void DeleteSelection() override;
    std::wstring GetEntityName(std::int32_t index, int kind) const override;
    int GetEntityKind() const override { return kKind; }
    int GetDisplayEntityKind() const override { return kEntityMonster; }
    bool HasEntityList() const override { return true; }
    void BeginTransform(int mode) override;
    void EndTransform(int mode) override;
    void PasteFromClipboard() override;
    int GetTransformCaps(std::int32_t index) const override;
    vl::Vec3 GetSelectionPosition() const override;
    vl::Vec3 GetEntityPosition(std::int32_t index) const override;
    W8Transform GetEntityTransform(std::int32_t index) const override;
    std::int32_t AddMazeEntities(CW8LocationMazeGen& maze) override;
    void UndoStep(const W8LocationUndoStep& step) override;
    void RedoStep(const W8LocationUndoStep& step) override;
    void OnListSelectionChanged(std::vector<int> rows) override;
    void SyncSelection() override;

    // ---- the monster list of the selected group ----
    const std::vector<W8PageRow>& MonsterRows() const { return m_monsterRows; }
    const std::vector<int>& SelectedMonsterRows() const { return m_monsterSelected; }
    std::vector<std::int32_t> SelectedMonsters() const;
    void OnMonsterSelectionChanged(std::vector<int> rows);
    // The group of the first selected group row, or -1.
    std::int32_t SelectedGroup() const;
    // "groups/monsters".
    std::wstring CountText() const;

    // ---- the page's commands ----
    bool ModifyGroup(int row);
    // Deletes the group of a row, asking first when ask is set; one step.
    bool DeleteGroup(int row, bool ask);
    bool ModifyMonster(int row);
    // A copy of the template row's monster (row 0's for -1) through the dialog, into the selected group.
    std::int32_t AddMonster(int templateRow);
    // The selected monsters, highest first, each as its own step; a group keeps its last monster.
    int DeleteSelectedMonsters(bool ask);
    // The group picker, then a copy of the chosen group with its monsters.
    std::int32_t AddGroupFromPicker();
    // A copy of group `group` of a location (this one or another) with its monsters, as one step; -1 when
    // the source has no such group or cannot be read (a damaged file is reported once).
    std::int32_t CopyGroupFromLocation(int location, std::int32_t group);
    // Inserts a group record and its monster records (in order) at the end; the group's index or -1.
    std::int32_t InsertGroupWithMonsters(const Record& group, const Record& monsters);

    // A group of a location with the records of its monsters in file order, as that location holds them.
    struct GroupCopy {
        Record group;
        Record monsters;
    };
    // Group `group` of source with its monsters; false when the source does not hold them whole.
    static bool ReadGroup(const CW8LevelSTS& source, std::int32_t group, GroupCopy& copy);
    // A copy renumbered to follow the groups and monsters of target: the group and its monsters get the
    // next ids, the leader is named by its new id (0 when none of the monsters is the leader), and the
    // chief and subordinates of the source are dropped.
    static void RenumberGroupCopy(GroupCopy& copy, const CW8LevelSTS& target);

    static W8PageRow MakeGroupRow(const CW8LevelSTS& sts, int index);
    static W8PageRow MakeMonsterRow(const CW8LevelSTS& sts, int index, std::int32_t leader);
    // ReadGroup and RenumberGroupCopy in one: the group copy and the records of its monsters.
    static bool BuildGroupCopy(const CW8LevelSTS& source, std::int32_t group, const CW8LevelSTS& target,
                               Record& groupCopy, Record& monsters);
    // The group record maze population starts from.
    static Record DefaultMazeGroup();

private:
    void Fill() override;
    void FillMonsters();
    void RefreshMonsterRows();
    void RefreshGroupRows();
    // A copied group with its monsters appended as one "Addition" step; true when it was recorded.
    bool AddGroupStep(const Record& group, const Record& monsters);
    void AfterReplay(bool undo, const W8LocationUndoStep& step);
    std::int32_t MonsterGroupIndex(std::int32_t monster) const;
    std::int32_t GroupOfRow(int row) const;

    EditRecord m_editGroup;
    EditRecord m_editMonster;
    PickGroup m_pickGroup;
    std::vector<W8PageRow> m_monsterRows;
    std::vector<int> m_monsterSelected;
    std::int32_t m_transformGroup = -1;
    int m_transformMode = 0;
};

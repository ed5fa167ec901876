#pragma once
// The Items page without its window: the items lying in the location (the item entries of its state
// file), added, modified, deleted and pasted as undo steps and moved from the 3D view; and the rules of the
// item entry dialog.

#include "app/EntityKinds.h"
#include "w8/location/entity_pages/EntryFields.h"
#include "w8/location/entity_pages/W8ListPage.h"

#include <functional>

class CW8LevelSTS;

// What the item entry dialog's check boxes show.
struct W8ItemEntryFlags {
    bool hidden = false;
    bool rotates = false;
    bool flag6 = false;
    bool flag7 = false;
};

class W8LocationItemsPage : public W8ListPage<kEntityItem> {
public:
    static constexpr int kRowImage = 2;
    using Record = std::vector<std::uint8_t>;
    // The entry dialog on a copy of an entry (index -1 for a new one); true on OK.
    using EditItem = std::function<bool(Record& record, std::int32_t index)>;
    // The entry dialog's position.
    static constexpr W8EntryPoint kPositionField = kScaledEntryPosition;

    explicit W8LocationItemsPage(ILocationEditor& editor, std::int32_t initialEntity = -1)
        : W8ListPage(editor, initialEntity) {}
    void SetEditItem(EditItem edit) { m_editItem = std::move(edit); }

    // ---- the page contract ----
    void MoveSelection(vl::Vec3 delta) override;
    void DeleteSelection() override;
    void BeginTransform(int mode) override;
    void PasteFromClipboard() override;
    std::wstring GetEntityName(std::int32_t index, int kind) const override;
    int GetTransformCaps(std::int32_t index) const override;
    vl::Vec3 GetSelectionPosition() const override { return GetEntityPosition(FirstSelectedData()); }
    vl::Vec3 GetEntityPosition(std::int32_t index) const override;
    // Bundles of random items around cells of the maze, one "Massive Change" step.
    std::int32_t AddMazeEntities(CW8LocationMazeGen& maze) override;

    // ---- the page's commands ----
    // Appends an entry as one "Addition" step; -1 when the file refuses it (a full chunk).
    std::int32_t AddItem(const Record& record);
    // A copy of the row's entry (row 0's when none; a blank entry in an empty list), through the dialog.
    std::int32_t AddNewItem(int row);
    bool ModifyItem(int row);
    // Deletes the selected entries, asking once (the plural name for two or more); each is its own step.
    int DeleteSelectedItems(bool ask);

    // An entry made from nothing: flags 3, the int at +45 1, ?Number2 -1, at the origin.
    static Record BlankRecord();
    static W8PageRow MakeRow(const CW8LevelSTS& sts, int index, CW8GameStore* store);
    // The dialog's OK: hidden and the flag bits it shows from the boxes (0x01 always); other bits stay.
    static void ApplyFlags(Record& record, const W8ItemEntryFlags& flags);
    static W8ItemEntryFlags ReadFlags(const Record& record);

private:
    void Fill() override;
    void RefreshRow(std::int32_t index) override;

    EditItem m_editItem;
};

// The record handling every editor controller shares: the name search, the names kept by index and the
// list of names that changed, on a controller over a plain list of named records.

#include "ui/RecordEditController.h"

#include <gtest/gtest.h>

namespace {

// The start index itself is looked at first, then the search moves by the step and gives -1 once
// it leaves the list. Case is ignored, a match may lie inside a name, and an empty text matches
// the first name reached.
TEST(RecordEditController, NameSearchWalksEitherWayAndStopsAtTheEnds) {
    const std::vector<std::wstring> names = {L"Nothing", L"Short Sword", L"Long Bow", L"sword of fire"};
    EXPECT_EQ(FindRecordName(names, L"", 0, 1), 0);
    EXPECT_EQ(FindRecordName(names, L"SWORD", 0, 1), 1);
    EXPECT_EQ(FindRecordName(names, L"sword", 2, 1), 3);
    EXPECT_EQ(FindRecordName(names, L"sword", 2, -1), 1);
    EXPECT_EQ(FindRecordName(names, L"", -1, -1), -1) << "find previous on the first record";
    EXPECT_EQ(FindRecordName(names, L"axe", 0, 1), -1);
}

// Records are their names; the working copy is the first letter of the shown one.
class NamedRecords : public CRecordEditController {
public:
    explicit NamedRecords(std::vector<std::wstring> names) : stored(std::move(names)) {
        m_record.assign(1, 0);
        // Here the virtual calls reach this class and stored is already filled; in the base's
        // constructor neither would hold.
        ReadNames(GetCount());
    }
    int GetCount() const override { return int(stored.size()); }
    void Load(int index) override {
        m_index = index;
        m_modified = false;
    }
    // Writes nothing to stored, so the tests change stored themselves and then call this to have
    // the shown record's name taken over.
    bool Apply() override {
        TakeAppliedName();
        m_modified = false;
        return true;
    }
    std::wstring StoredNameOf(int index) const override { return stored[std::size_t(index)]; }
    // Appends a copy, lets the base learn of the longer list and shows the new record, whose index
    // is the old count.
    int CreateFrom(int source) override {
        stored.push_back(stored[std::size_t(source)]);
        CatchUpNames(GetCount(), false);
        Load(GetCount() - 1);
        return m_index;
    }
    bool RecreateFrom(int) override { return false; }
    void CatchUp() { CatchUpNames(GetCount(), true); }

    std::vector<std::wstring> stored;
};

TEST(RecordEditController, ChangedNamesComeOnceEachInIndexOrder) {
    NamedRecords edit({L"Axe", L"Bow", L"Club", L"Dagger"});
    EXPECT_TRUE(edit.TakeChangedNames().empty()) << "reading the names changes none";

    // Record 3 is noted before record 1 and applied twice, yet the list comes out as {1, 3}.
    edit.Load(3);
    edit.stored[3] = L"Dirk";
    edit.Apply();
    edit.stored[1] = L"Longbow";
    edit.CatchUp();
    edit.Apply();
    EXPECT_EQ(edit.TakeChangedNames(), (std::vector<int>{1, 3}));
    EXPECT_EQ(edit.GetNames()[1], L"Longbow");
    EXPECT_TRUE(edit.TakeChangedNames().empty()) << "taken names are gone";

    // The copy of record 0 is also named Axe, so a search from index 1 passes the original and
    // finds 4.
    EXPECT_EQ(edit.CreateFrom(0), 4);
    EXPECT_EQ(edit.TakeChangedNames(), std::vector<int>{4}) << "a new record joins the names";
    EXPECT_EQ(edit.Find(L"axe", 1, 1), 4);
}

TEST(RecordEditController, CatchingUpKeepsTheNameOfAModifiedRecord) {
    NamedRecords edit({L"Axe", L"Bow"});
    edit.Load(1);
    // The mark protects record 1: its stored name Sling is neither taken over nor reported, while
    // the unshown record 0 is renamed as usual.
    edit.MarkModified();
    edit.stored[0] = L"Hatchet";
    edit.stored[1] = L"Sling";
    edit.CatchUp();
    EXPECT_EQ(edit.GetNames(), (std::vector<std::wstring>{L"Hatchet", L"Bow"}));
    EXPECT_EQ(edit.TakeChangedNames(), std::vector<int>{0});
}

} // namespace

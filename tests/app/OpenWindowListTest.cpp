/*
 * Drives COpenWindowList with small numbers in place of window handles. FakeWindows installs the
 * operations the list calls back, answers its questions from two maps and logs what it raises,
 * destroys, posts and tells. It has to be set up before windows are added and used. The first
 * window added acts as the main window and the later ones as editors, so the order of the Add
 * calls matters in each test.
 */
#include "app/OpenWindowList.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Windows are plain numbers here; the fake operations record what the list asked of them.
struct FakeWindows {
    // The operations capture this object's address, so it must stay where it is for as long as the
    // list may call them.
    explicit FakeWindows(COpenWindowList& list) : list(list) {
        COpenWindowList::WindowOps ops;
        ops.raise = [this](void* w) { raised.push_back(Id(w)); };
        // Looking up a window that was never set adds a false entry, so windows are enabled and
        // without changes by default.
        ops.isEnabled = [this](void* w) { return !modal[Id(w)]; };
        ops.hasUnappliedChanges = [this](void* w) { return unapplied[Id(w)]; };
        ops.destroy = [this](void* w) {
            destroyed.push_back(Id(w));
            // A destroyed window normally takes itself off the list, in the middle of CloseAll.
            // The member is named through this because the constructor's parameter hides it.
            if (!forgetful)
                this->list.Remove(w);
        };
        ops.post = [this](void* w, unsigned message, std::uintptr_t, std::intptr_t) {
            posted.push_back({Id(w), message});
        };
        ops.tell = [this](const std::wstring& text, unsigned) {
            told.push_back(text);
            return int(vl::kIdOk);
        };
        list.SetWindowOps(ops);
    }
    // The number itself is the pointer value and is never dereferenced. Numbers start at 1, since
    // 0 would look like a null window.
    static void* W(int id) { return reinterpret_cast<void*>(std::intptr_t(id)); }
    static int Id(void* w) { return int(reinterpret_cast<std::intptr_t>(w)); }
    int Current() const { return Id(list.GetCurrentWindow()); }

    COpenWindowList& list;
    std::vector<int> raised, destroyed;
    std::vector<std::pair<int, unsigned>> posted;
    std::vector<std::wstring> told;
    std::map<int, bool> modal, unapplied;
    bool forgetful = false;
};

const int M = 1, A = 2, B = 3, C = 4;

} // namespace

TEST(OpenWindowList, CyclingSkipsTheMainWindowWhileEditorsAreOpen) {
    COpenWindowList list;
    FakeWindows fake(list);
    for (int w : {M, A, B})
        list.Add(FakeWindows::W(w));
    list.SetCurrent(FakeWindows::W(A));
    list.Next();
    EXPECT_EQ(fake.Current(), B);
    list.Next();
    EXPECT_EQ(fake.Current(), A);
    list.Next();
    EXPECT_EQ(fake.Current(), B);
    list.SetCurrent(FakeWindows::W(A));
    // With two editors, going back from the first wraps round to the last, again passing over the
    // main window.
    list.Previous();
    EXPECT_EQ(fake.Current(), B);
    list.ActivateMain();
    EXPECT_EQ(fake.Current(), M);
    list.Next();
    EXPECT_EQ(fake.Current(), A);
    // Six entries for six moves: the two SetCurrent calls changed the current window without
    // raising it.
    EXPECT_EQ(fake.raised, (std::vector<int>{B, A, B, B, M, A}));

    // Closing an editor brings the main window forward; an unlisted window changes nothing.
    list.Remove(FakeWindows::W(B));
    EXPECT_EQ(fake.Current(), M);
    EXPECT_EQ(fake.raised.back(), M);
    std::size_t raisedBefore = fake.raised.size();
    list.Remove(FakeWindows::W(C));
    EXPECT_EQ(fake.raised.size(), raisedBefore);

    // With the main window alone, Ctrl+Tab stays on it.
    list.Remove(FakeWindows::W(A));
    list.Next();
    EXPECT_EQ(fake.Current(), M);
}

TEST(OpenWindowList, AnEmptyListDoesNothingAndPostingReachesEveryWindowInOrder) {
    COpenWindowList list;
    FakeWindows fake(list);
    list.Next();
    list.ActivateCurrent();
    EXPECT_TRUE(fake.raised.empty());
    EXPECT_EQ(list.GetMainWindow(), nullptr);
    // 1 means that no window refused, which also holds when there is none.
    EXPECT_EQ(list.CloseAll(), 1);
    for (int w : {M, A, B})
        list.Add(FakeWindows::W(w));
    list.PostToAll(0x8002, 0, 0);
    EXPECT_EQ(fake.posted, (std::vector<std::pair<int, unsigned>>{{M, 0x8002}, {A, 0x8002}, {B, 0x8002}}));
}

TEST(OpenWindowList, CloseAllStopsAtAnEditorThatRefusesAndBringsItForward) {
    struct Case {
        bool modal, unapplied;
        std::vector<std::wstring> messages;
    };
    const std::wstring unsaved = L"Cannot exit the Editor.\nOne of the editor windows holds changed and "
                                 L"unsaved data.\nPlease, apply or discard the changes first.";
    const std::wstring modalOpen = L"Cannot exit the Editor.\nOne of the editor windows has a modal dialog "
                                   L"open.\nPlease, close that dialog first.";
    // The third case has both obstacles in one editor: both messages are told, the modal dialog
    // first.
    for (const Case& c : {Case{false, true, {unsaved}}, Case{true, false, {modalOpen}},
                          Case{true, true, {modalOpen, unsaved}}}) {
        COpenWindowList list;
        FakeWindows fake(list);
        for (int w : {M, A, B, C})
            list.Add(FakeWindows::W(w));
        // Only B refuses. A comes before it and is closed; C comes after it and is not reached.
        fake.modal[B] = c.modal;
        fake.unapplied[B] = c.unapplied;
        std::vector<std::wstring> shown;
        vl::SetMessageBoxHandler([&](const std::wstring& text, const std::wstring&, unsigned) {
            shown.push_back(text);
            return int(vl::kIdOk);
        });
        EXPECT_EQ(list.CloseAll(), 0);
        // The handler refers to the local vector, so it is taken out before that vector goes away.
        vl::SetMessageBoxHandler({});
        EXPECT_EQ(fake.told, c.messages);
        EXPECT_TRUE(shown.empty()) << "the list shows nothing itself";
        EXPECT_EQ(fake.destroyed, (std::vector<int>{A})); // the editor before it is already closed
        EXPECT_EQ(fake.Current(), B);
        EXPECT_EQ(fake.raised.back(), B);
        // With the obstacles gone a second call closes B and C, and only the main window stays
        // listed.
        fake.modal[B] = fake.unapplied[B] = false;
        EXPECT_EQ(list.CloseAll(), 1);
        EXPECT_EQ(list.GetWindows().size(), 1u);
    }
}

TEST(OpenWindowList, AWindowThatStaysListedAfterDestructionIsNotExaminedAgain) {
    COpenWindowList list;
    FakeWindows fake(list);
    // Destroying no longer shortens the list, so CloseAll must move past A by itself; otherwise it
    // would destroy A again and might not end.
    fake.forgetful = true;
    for (int w : {M, A, B})
        list.Add(FakeWindows::W(w));
    EXPECT_EQ(list.CloseAll(), 1);
    EXPECT_EQ(fake.destroyed, (std::vector<int>{A, B}));
}

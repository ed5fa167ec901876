/*
 * Checks the two things the entity clipboard keeps: copied entity indices, tagged with their
 * location and kind, and a face buffer that maps each mesh of a single location to a set of face
 * numbers. The fixture counts announcements and collects message box texts, so the tests can see
 * what the clipboard reports as well as what it holds.
 */
#include "w8/location/W8EntityClipboard.h"

#include "platform/MessageBox.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "w8/levels/W8LevelPVL.h"

#include <gtest/gtest.h>

namespace {

struct Clipboard : ::testing::Test {
    Clipboard() {
        clipboard.SetAnnouncer([this] { ++announced; });
        previous = vl::SetMessageBoxHandler([this](const std::wstring& text, const std::wstring&, unsigned) {
            messages.push_back(text);
            return vl::kIdOk;
        });
    }
    // The handler captures this fixture, so the earlier one is put back before the members it uses
    // are destroyed.
    ~Clipboard() override { vl::SetMessageBoxHandler(std::move(previous)); }

    W8EntityClipboard clipboard;
    int announced = 0;
    std::vector<std::wstring> messages;
    vl::MessageBoxHandler previous;
};

TEST_F(Clipboard, CopiesAreCountedForTheirKindOnly) {
    clipboard.Copy(5, 1, {4, 2, 9});
    EXPECT_EQ(clipboard.GetCopiedCount(1), 3);
    EXPECT_EQ(clipboard.GetCopiedCount(2), 0);
    EXPECT_EQ(clipboard.GetCopiedLocation(), 5);
    EXPECT_EQ(clipboard.GetCopiedIndices(), (std::vector<std::int32_t>{4, 2, 9})) << "list order kept";
    clipboard.Copy(7, 12, {});
    EXPECT_EQ(clipboard.GetCopiedCount(12), 0);
    // An empty copy is announced as well: two calls, two announcements.
    EXPECT_EQ(announced, 2);
}

TEST_F(Clipboard, TheFaceBufferHoldsFacesOfOneLocation) {
    std::wstring shown;
    bool enabled = true;
    // Registering calls the callback at once, which is why the empty text is there before any face
    // is added. The callback refers to local variables, so it is unregistered before the test
    // ends.
    clipboard.RegisterStatusWindow(this, [&](const std::wstring& text, bool on) {
        shown = text;
        enabled = on;
    });
    EXPECT_EQ(shown, L"The Face Buffer is Empty");
    EXPECT_FALSE(enabled);

    struct Step {
        int location;
        std::int32_t mesh;
        std::vector<std::int32_t> faces;
        bool accepted;
        int bufferLocation;
        int count;
    };
    // The steps share one buffer and depend on their order. {3, 1, 3} folds to two faces, the
    // refused steps leave the count at 2, and one face of mesh 1 makes it 3.
    const Step steps[] = {
        {7, 2, {}, true, -1, 0},       // nothing added: the location is not taken either
        {5, 0, {3, 1, 3}, true, 5, 2}, // duplicates fold
        {7, 2, {4}, false, 5, 2},      // another location is refused
        {7, 2, {}, false, 5, 2},       // ... before the empty list is looked at
        {5, 1, {0}, true, 5, 3},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(clipboard.AddToFaceBuffer(s.location, s.mesh, s.faces), s.accepted) << s.location;
        EXPECT_EQ(clipboard.GetFaceBufferLocation(), s.bufferLocation);
        EXPECT_EQ(clipboard.GetFaceBufferCount(), s.count);
    }
    EXPECT_EQ(clipboard.GetFaceBuffer().at(0), (std::set<std::int32_t>{1, 3}));
    EXPECT_EQ(shown, L"3 Face(s) from '5'");
    EXPECT_TRUE(enabled);
    clipboard.ClearFaceBuffer();
    EXPECT_EQ(shown, L"The Face Buffer is Empty");
    EXPECT_FALSE(enabled);
    clipboard.UnregisterStatusWindow(this);
}

TEST_F(Clipboard, ValidationChecksTheMeshesAndFacesOfTheSource) {
    CW8LevelPVL pvl;
    ASSERT_TRUE(pvl.Attach(fixtures::PvlFile(fixtures::SmallPvlSpec()), 5));
    ASSERT_TRUE(pvl.SetBuffer(pvl.Image()));
    ASSERT_EQ(pvl.GetMeshCount(), 2);
    const std::int32_t lastFace = pvl.GetTerrainMesh(0)->FaceCount() - 1;
    std::wstring error;
    // An empty buffer is valid even without a PVL to check against.
    EXPECT_TRUE(clipboard.ValidateFaceBuffer(nullptr, nullptr, error));
    clipboard.AddToFaceBuffer(5, 0, {0, lastFace});
    EXPECT_TRUE(clipboard.ValidateFaceBuffer(&pvl, nullptr, error));
    EXPECT_TRUE(error.empty());
    // A missing face or mesh comes back as the message the caller shows; nothing is shown here.
    for (auto [mesh, face] : {std::pair{0, lastFace + 1}, std::pair{2, 0}}) {
        // Cleared each time, so that the buffer holds only the one face under test.
        clipboard.ClearFaceBuffer();
        clipboard.AddToFaceBuffer(5, mesh, {face});
        error.clear();
        EXPECT_FALSE(clipboard.ValidateFaceBuffer(&pvl, nullptr, error)) << mesh;
        EXPECT_NE(error.find(L"do not exist in the source Location '5'"), std::wstring::npos) << mesh;
    }
    EXPECT_TRUE(messages.empty());
}

} // namespace

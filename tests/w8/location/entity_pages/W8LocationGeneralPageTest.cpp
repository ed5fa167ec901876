/*
 * Checks that the general page limits environment values and that play list edits are written to
 * the data store on saving. Environment and underwater settings show up in the editor at once,
 * while music changes stay pending on the page, with their own modified flag, until the page data
 * is saved.
 */
#include "w8/location/entity_pages/W8LocationGeneralPage.h"

#include "tests/fixtures/LocationEditorHarness.h"
#include "w8/levels/W8LevelPVL.h"

#include <gtest/gtest.h>

namespace {

struct GeneralPage {
    explicit GeneralPage(const std::string& name) : editor(name), page(editor) {
        page.SetVisible(true);
        page.UpdateContents();
    }
    fixtures::FakeLocationEditor editor;
    W8LocationGeneralPage page;
};

TEST(LocationGeneralPage, EnvironmentValuesAreKeptWithinTheGamesLimits) {
    GeneralPage general("general-environment");
    // The first value is raised from 0 to 1, the second cut from 2 to 1 and the third raised from
    // -1 to 0; the last two are within range and pass unchanged.
    general.page.SetEnvironment({0, 2, -1, 7.5f, 0.5f});
    EXPECT_EQ(general.page.GetEnvironment(), (W8LocationGeneralPage::Environment{1, 1, 0, 7.5f, 0.5f}));
    general.page.SetEnvironment({9999, 0.2f, 0.8f, 0, 1});
    EXPECT_EQ(general.page.GetEnvironment()[0], 5000.0f);
    EXPECT_TRUE(general.editor.model->IsModified());
    general.page.SetUnderwater(true);
    EXPECT_TRUE(general.page.IsUnderwater());
    EXPECT_EQ(general.editor.GetPVL().GetUnderwater(), 1);
}

TEST(LocationGeneralPage, MusicIsWrittenWhenTheLocationIsSaved) {
    GeneralPage general("general-music");
    const std::size_t entries = general.page.Music().names.size();
    ASSERT_GT(entries, 0u) << "the courtyard's play list";
    // Typing while the page fills is not a change.
    general.page.SetVisible(true);
    general.page.SetReload();
    EXPECT_TRUE(general.page.SavePageData());
    general.page.AddMusic(L"quiet.mp3");
    // The added entry goes to the end, so the old entry count is its index.
    ASSERT_TRUE(general.page.SetWeight(int(entries), 40));
    general.page.SetPauses(25, 3, 9);
    EXPECT_TRUE(general.page.IsMusicModified());
    ASSERT_TRUE(general.page.SavePageData());
    EXPECT_FALSE(general.page.IsMusicModified());
    // Read from the store again, so the check covers what was saved and not what the page
    // remembers.
    const W8PlayList back = W8PlayList::Read(*general.editor.store, general.editor.GetLocation());
    ASSERT_EQ(back.names.size(), entries + 1);
    EXPECT_EQ(back.names.back(), L"quiet.mp3");
    EXPECT_EQ(back.weights.back(), 40);
    EXPECT_EQ(back.pauseChance, 25);
    EXPECT_EQ(back.pauseMax, 9);
    EXPECT_TRUE(general.page.DeleteMusic(0));
    EXPECT_FALSE(general.page.DeleteMusic(99));
    // A weight out of range is limited and still counts as accepted, unlike an index out of range,
    // which is refused.
    EXPECT_EQ(general.page.SetWeight(0, 500), true);
    EXPECT_EQ(general.page.Music().weights[0], 100) << "weights run 0 to 100";
}

} // namespace

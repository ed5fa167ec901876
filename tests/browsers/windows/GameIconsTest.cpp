/*
 * Checks that an item picture number of -1 is replaced by a random one within the game's range,
 * and that the icon comes from the store's service.
 */
#include "browsers/windows/GameIcons.h"
#include "app/GameData.h"
#include "platform/MsvcRand.h"
#include "tests/fixtures/windows/WindowHarness.h"

#include <gtest/gtest.h>

TEST(GameIcons, RandomItemPicturesStayInsideTheGamesPictures) {
    // A fixed seed makes the 500 draws repeatable.
    vl::SeedRand(7);
    for (int i = 0; i < 500; ++i) {
        const int w6 = ChooseItemIconPicture(-1, true);
        const int w7 = ChooseItemIconPicture(-1, false);
        EXPECT_TRUE(w6 >= 1 && w6 <= 101) << w6;
        EXPECT_TRUE(w7 >= 0 && w7 <= 123) << w7;
    }
    EXPECT_EQ(ChooseItemIconPicture(42, true), 42);

    CGameData store;
    store.ConnectServices();
    EXPECT_FALSE(GetItemIconOrRandom(3, false).IsOk());
    // The width encodes the picture: 3 gives 4.
    store.Services().itemIcon = [](int picture) { return wxBitmap(picture + 1, 16); };
    EXPECT_EQ(GetItemIconOrRandom(3, false).GetWidth(), 4);
}

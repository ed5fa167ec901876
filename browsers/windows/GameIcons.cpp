/*
 * Fetches game and item icons through the connected store's icon functions, looked up anew on each
 * call, and gives an invalid bitmap when the function is unset or the index negative.
 */
#include "browsers/windows/GameIcons.h"

#include "app/GameDataServices.h"
#include "platform/MsvcRand.h"

wxBitmap GetGameIconBySize(int selector, int index) {
    const auto& icons = ConnectedServices().gameIcon;
    if (!icons || index < 0)
        return wxBitmap();
    return icons(selector, index);
}

int ChooseItemIconPicture(int picture, bool w6) {
    if (picture != -1)
        return picture;
    // The W6 remainder runs from 0 to 100, so the 1 added skips picture 0.
    return w6 ? 1 + vl::Rand() % 101 : vl::Rand() % 124;
}

wxBitmap GetItemIconOrRandom(int picture, bool w6) {
    picture = ChooseItemIconPicture(picture, w6);
    const auto& icons = ConnectedServices().itemIcon;
    if (!icons || picture < 0)
        return wxBitmap();
    return icons(picture);
}

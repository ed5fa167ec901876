#include "browsers/windows/GameIcons.h"

#include "platform/MsvcRand.h"

namespace {
GameIconSource& Source() {
    static GameIconSource source;
    return source;
}
ItemIconSource& ItemSource() {
    static ItemIconSource source;
    return source;
}
} // namespace

void SetGameIconSource(GameIconSource source) {
    Source() = std::move(source);
}

wxBitmap GetGameIconBySize(int selector, int index) {
    if (!Source() || index < 0)
        return wxBitmap();
    return Source()(selector, index);
}

void SetItemIconSource(ItemIconSource source) {
    ItemSource() = std::move(source);
}

int ChooseItemIconPicture(int picture, bool w6) {
    if (picture != -1)
        return picture;
    return w6 ? 1 + vl::Rand() % 101 : vl::Rand() % 124;
}

wxBitmap GetItemIconOrRandom(int picture, bool w6) {
    picture = ChooseItemIconPicture(picture, w6);
    if (!ItemSource() || picture < 0)
        return wxBitmap();
    return ItemSource()(picture);
}

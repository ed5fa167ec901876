/*
 * Makes the W6/W7 monster thumbnails once per game kind and builds image lists from them. The
 * pictures come from the installed source, with a drawn badge as fallback, and are cached, so both
 * the shared list and lists filled for a caller use the same set. Installing a new source clears
 * the cache, and the next request builds again.
 */
#include "browsers/windows/MonsterPictureList.h"

#include "ui/windows/SharedImageLists.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Thumbnails {
    MonsterThumbnailSource source;
    // Per game kind (0 W7, 1 W6): the pictures made so far, and the shared list.
    std::array<std::vector<vl::PixelBuffer>, 2> pictures;
    std::array<std::unique_ptr<CImageList>, 2> lists;
    // Lists handed out stay valid after a new source, as windows may still show them.
    std::vector<std::unique_ptr<CImageList>> retired;
};

Thumbnails& State() {
    static Thumbnails state;
    return state;
}

const std::vector<vl::PixelBuffer>& Pictures(bool w6) {
    Thumbnails& state = State();
    std::vector<vl::PixelBuffer>& pictures = state.pictures[w6 ? 1 : 0];
    // An empty vector means not made yet; after the loop it holds one picture per number.
    if (!pictures.empty())
        return pictures;
    const int count = w6 ? kW6MonsterPictures : kW7MonsterPictures;
    for (int i = 0; i < count; ++i) {
        vl::PixelBuffer thumbnail;
        // A thumbnail of the wrong size is replaced too, as the image list has fixed cells.
        // Something is added for every number, so image i remains picture i.
        if (!state.source || !state.source(i, thumbnail) || thumbnail.width != kMonsterThumbnailSize ||
            thumbnail.height != kMonsterThumbnailSize)
            thumbnail = DrawBadgeIcon(std::to_wstring(i), i, kMonsterThumbnailSize);
        pictures.push_back(std::move(thumbnail));
    }
    return pictures;
}

} // namespace

void SetMonsterThumbnailSource(MonsterThumbnailSource source) {
    Thumbnails& state = State();
    state.source = std::move(source);
    for (std::size_t kind = 0; kind < 2; ++kind) {
        state.pictures[kind].clear();
        // The move leaves the slot null, which makes GetMonsterPictureList build a new list on its
        // next call.
        if (state.lists[kind])
            state.retired.push_back(std::move(state.lists[kind]));
    }
}

bool BuildMonsterPictureList(CImageList& list, bool w6) {
    if (!list.Create(kMonsterThumbnailSize, kMonsterThumbnailSize))
        return false;
    const std::vector<vl::PixelBuffer>& pictures = Pictures(w6);
    for (const vl::PixelBuffer& picture : pictures)
        list.AddStrip(picture, kMonsterPictureMask);
    // A picture that could not be added shows up here as a count too low.
    return list.GetImageCount() == int(pictures.size());
}

CImageList* GetMonsterPictureList(bool w6) {
    std::unique_ptr<CImageList>& list = State().lists[w6 ? 1 : 0];
    if (!list) {
        // Built aside first, so a failure leaves the slot null and the next call tries again.
        auto built = std::make_unique<CImageList>();
        if (!BuildMonsterPictureList(*built, w6))
            return nullptr;
        list = std::move(built);
    }
    return list.get();
}

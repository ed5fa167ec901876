#include "browsers/windows/ItemImageLists.h"

#include "platform/windows/Bitmaps.h"

#include <array>
#include <memory>
#include <vector>

namespace {

struct ItemImageLists {
    ItemIconStripSource source;
    std::array<std::unique_ptr<CImageList>, 3> lists;
    std::array<bool, 3> tried{};
    // Lists replaced by a rebuild. Windows that were handed one (an open item list, a picker under the
    // item editor that changed the font) keep drawing from it, so it lives on for the rest of the run.
    std::vector<std::unique_ptr<CImageList>> retired;
};

ItemImageLists& Lists() {
    static ItemImageLists lists;
    return lists;
}

std::unique_ptr<CImageList> BuildList(int slot) {
    ItemIconStrip strip;
    if (!Lists().source || !Lists().source(slot, strip) || strip.iconWidth <= 0 || strip.iconHeight <= 0)
        return nullptr;
    auto list = std::make_unique<CImageList>();
    if (!list->Create(strip.iconWidth, strip.iconHeight) || list->AddStrip(strip.pixels, strip.mask) <= 0)
        return nullptr;
    return list;
}

void Replace(std::size_t slot, std::unique_ptr<CImageList> list) {
    ItemImageLists& lists = Lists();
    if (lists.lists[slot])
        lists.retired.push_back(std::move(lists.lists[slot]));
    lists.lists[slot] = std::move(list);
}

CImageList* ListOfSlot(std::size_t slot) {
    ItemImageLists& lists = Lists();
    if (!lists.tried[slot]) {
        lists.tried[slot] = true;
        lists.lists[slot] = BuildList(int(slot));
    }
    return lists.lists[slot].get();
}

} // namespace

CImageList* GetItemImageList(int list) {
    return ListOfSlot(list == 0 ? 0 : 1);
}

CImageList* GetNaturalItemIconList() {
    return ListOfSlot(kNaturalItemIcons);
}

void UpdateItemImageLists() {
    ItemImageLists& lists = Lists();
    for (std::size_t slot = 0; slot < lists.lists.size(); ++slot) {
        Replace(slot, BuildList(int(slot)));
        lists.tried[slot] = true;
    }
}

void SetItemIconStripSource(ItemIconStripSource source) {
    ItemImageLists& lists = Lists();
    lists.source = std::move(source);
    for (std::size_t slot = 0; slot < lists.lists.size(); ++slot) {
        Replace(slot, nullptr);
        lists.tried[slot] = false;
    }
}

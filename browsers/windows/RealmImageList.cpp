/*
 * Builds the shared list of spell realm pictures from the installed source on first request and
 * returns that same list afterwards. A new source retires the old list and allows one new build.
 */
#include "browsers/windows/RealmImageList.h"

#include <memory>
#include <vector>

namespace {

struct RealmImages {
    SpellRealmImageSource source;
    std::unique_ptr<CImageList> list;
    bool tried = false;
    std::vector<std::unique_ptr<CImageList>> retired;
};

RealmImages& State() {
    static RealmImages state;
    return state;
}

} // namespace

void SetSpellRealmImageSource(SpellRealmImageSource source) {
    RealmImages& state = State();
    state.source = std::move(source);
    if (state.list)
        state.retired.push_back(std::move(state.list));
    state.tried = false;
}

CImageList* GetSpellRealmImageList() {
    RealmImages& state = State();
    if (!state.tried) {
        // Set before the attempt, so a failed build is remembered too: later calls return null
        // without asking the source again until another is installed.
        state.tried = true;
        RealmImageStrip strip;
        auto list = std::make_unique<CImageList>();
        if (state.source && state.source(strip) && strip.width > 0 && strip.height > 0 &&
            list->Create(strip.width, strip.height) && list->AddStrip(strip.pixels, strip.mask) > 0)
            state.list = std::move(list);
    }
    return state.list.get();
}

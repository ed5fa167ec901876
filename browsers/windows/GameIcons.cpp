#include "browsers/windows/GameIcons.h"

namespace {
GameIconSource& Source() {
    static GameIconSource source;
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

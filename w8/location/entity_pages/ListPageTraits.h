#pragma once
// The level files of the list pages' traits (see W8LocationPageController's list-page commands): where
// an entity kind lives in this location, and where a paste reads it from.

#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/location/LocationSources.h"
#include "w8/location/W8LocationPageController.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Entities kept in the state file.
struct W8StsListTraits {
    using File = CW8LevelSTS;
    static File& Of(ILocationEditor& editor) { return editor.GetSTS(); }
    static const File* Source(ILocationEditor& editor, int location, File& read) {
        return OtherLocationSts(editor, location, read);
    }
    // The bytes of entry `index` of `count` entries, each `size` bytes at offset(index); false when the
    // entry is not there or does not lie inside the file.
    template <typename Offset>
    static bool CopyEntry(const File& sts, std::int32_t index, int count, Offset offset, std::size_t size,
                          std::vector<std::uint8_t>& record) {
        if (index < 0 || index >= count)
            return false;
        const std::vector<std::uint8_t>& image = sts.Image();
        const std::size_t at = offset(index);
        if (at == 0 || at + size > image.size())
            return false;
        record.assign(image.begin() + std::ptrdiff_t(at), image.begin() + std::ptrdiff_t(at + size));
        return true;
    }
};

// Entities kept in the level file.
struct W8PvlListTraits {
    using File = CW8LevelPVL;
    static File& Of(ILocationEditor& editor) { return editor.GetPVL(); }
    static const File* Source(ILocationEditor& editor, int location, File& read) {
        return OtherLocationPvl(editor, location, read);
    }
    // A copy of what a look-up found; false when it found nothing.
    template <typename Record> static bool CopyFound(const Record* found, Record& record) {
        if (found)
            record = *found;
        return found != nullptr;
    }
};

// Feeds arbitrary bytes as W6/W7 saved games and guild files, and as parts of a running game's data
// block. Whatever loads must write back exactly the bytes it was read from (PC forms without the special
// state) and compare without reading outside its blocks; nothing may be read outside the input.

#include "w7/saves/W6SaveFile.h"
#include "w7/saves/W7SaveFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Exercise(CW6W7SaveFileBase& a, CW6W7SaveFileBase& b) {
    (void)a.CompareFiles(b);
    (void)b.CompareFiles(a);
    for (std::size_t i = 0; i < 7; ++i)
        (void)a.CompareCharacter(i, b);
    const std::uint8_t* second = nullptr;
    for (int g = 0; g < 7; ++g)
        (void)a.GetLiveCombatGroup(g, 64, &second);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const int mode = data[0] & 3;
    const int maps = data[1] & 3;
    // Character records handed over bare are taken in a count the rest of the second byte picks.
    const std::size_t count = data[1] >> 2;
    data += 2;
    size -= 2;
    const std::vector<std::uint8_t> input(data, data + size);

    if (mode == 0 || mode == 1) {
        CW6SaveFile w6(maps), other(maps);
        CW7SaveFile w7, other7;
        const bool loaded6 = w6.LoadBytes(input.data(), input.size());
        const bool loaded7 = w7.LoadBytes(input.data(), input.size());
        // Only the special state (first position word 0xFFFF) changes the bytes of a PC save.
        auto specialAt = [&](std::size_t offset) {
            return offset + 1 < input.size() && input[offset] == 0xFF && input[offset + 1] == 0xFF;
        };
        if (loaded6 && w6.GetKind() == SaveFileKind::SavedGame && w6.SerializeSave() != input &&
            !specialAt(saves::kW6HeaderSize + saves::kW6MapSize * std::size_t(maps)))
            std::abort();
        if (loaded7 && w7.GetKind() == SaveFileKind::SavedGame && w7.SerializeSave() != input &&
            !specialAt(saves::kW7HeaderSize + w7.GetMapChanges().size() + w7.GetMapItems().size() +
                       saves::kW7WorldPositionOffset))
            std::abort();
        other.Swap(w6);
        other7.Swap(w7);
        Exercise(w6, other);
        Exercise(w7, other7);
        // Bare character records: taken exactly as given, or refused.
        for (CW6W7SaveFileBase* records :
             {static_cast<CW6W7SaveFileBase*>(&w6), static_cast<CW6W7SaveFileBase*>(&w7)}) {
            if (!records->Parse(SaveFileKind::GuildFile, input.data(), input.size(), count))
                continue;
            const std::size_t bytes = records->CharacterSize();
            if (records->GetCount() != count || count * bytes > input.size())
                std::abort();
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint8_t* record = records->GetCharacter(i);
                if (!record || !std::equal(record, record + bytes, input.begin() + std::ptrdiff_t(i * bytes)))
                    std::abort();
            }
            Exercise(*records, *records);
        }
        return 0;
    }
    // A data block with the input written at a place the input picks.
    const bool w6 = mode == 2;
    std::vector<std::uint8_t> image(w6 ? saves::kW6ImageSize : saves::kW7ImageSize, 0);
    std::size_t at = 0;
    if (size >= 4) {
        at = (std::size_t(data[0]) << 16 | std::size_t(data[1]) << 8 | data[2]) % image.size();
        data += 3;
        size -= 3;
    }
    std::memcpy(image.data() + at, data, std::min(size, image.size() - at));
    std::unique_ptr<CW6W7SaveFileBase> save;
    if (w6)
        save = std::make_unique<CW6SaveFile>(maps * 5);
    else
        save = std::make_unique<CW7SaveFile>();
    save->LoadGameImage(image.data(), image.size());
    save->LoadGameImage(input.data(), input.size());
    Exercise(*save, *save);
    return 0;
}

/*
 * Caches one state object per level and checks it against the loose file's time on each request.
 * Slots are made on first use and refilled in place, so every lookup, including the preload and
 * the existence test, goes through the same freshness check.
 */
#include "w8/levels/LevelStates.h"

#include "app/W8GameStore.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelSTS.h"

struct CW8LevelStates::Slot {
    CW8LevelSTS sts;
    bool read = false;
    std::optional<std::filesystem::file_time_type> looseTime;
};

CW8LevelStates::CW8LevelStates(CW8GameStore& store) : m_store(store) {}
// Defined here because destroying the slots needs the complete Slot type.
CW8LevelStates::~CW8LevelStates() = default;

int CW8LevelStates::Count() const {
    const int records = m_store.GetCount(W8Database::Levels);
    return records > 0 ? records : kW8LevelCount;
}

// No value means there is no path yet, no loose file, or a time that cannot be read.
std::optional<std::filesystem::file_time_type> CW8LevelStates::LooseTime(const CW8LevelSTS& sts) const {
    std::filesystem::path path;
    std::error_code error;
    if (sts.GetPath().empty() || !m_store.ResolveLoosePath(sts.GetPath(), CW8GameStore::kLevelsArchive, path))
        return std::nullopt;
    const auto time = std::filesystem::last_write_time(path, error);
    return error ? std::nullopt : std::optional(time);
}

void CW8LevelStates::LoadLevelInfoStates() {
    for (int level = 0; level < Count(); ++level)
        GetLevelSts(level);
}

CW8LevelSTS* CW8LevelStates::GetLevelSts(int level) {
    if (level < 0 || level >= Count())
        return nullptr;
    // The list only grows. Slots are held by pointer, so resizing does not move objects already
    // handed out.
    if (m_slots.size() < std::size_t(Count()))
        m_slots.resize(std::size_t(Count()));
    std::unique_ptr<Slot>& slot = m_slots[std::size_t(level)];
    if (!slot)
        slot = std::make_unique<Slot>();
    // Two missing times compare equal, so a level read from the archive stays cached until a loose
    // file appears. Deleting a loose file also causes a new read.
    if (slot->read && slot->looseTime == LooseTime(slot->sts))
        return &slot->sts;
    // No such file, or one too damaged to use, leaves the object empty (with its path, so a loose file
    // made later is noticed).
    slot->sts.Load(m_store, level, kW8ReadLooseFirst);
    slot->read = true;
    // Taken after loading, because the lookup needs the path the object then holds.
    slot->looseTime = LooseTime(slot->sts);
    return &slot->sts;
}

bool CW8LevelStates::HasLevelSts(int level) {
    const CW8LevelSTS* sts = GetLevelSts(level);
    return sts && !sts->IsEmpty();
}

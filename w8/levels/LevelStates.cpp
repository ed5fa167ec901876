#include "w8/levels/LevelStates.h"

#include "app/W8GameStore.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelSTS.h"

struct CW8LevelStates::Slot {
    CW8LevelSTS sts;
    bool read = false;
    std::optional<std::filesystem::file_time_type> looseTime;
};

CW8LevelStates::CW8LevelStates(CW8GameStore& store) : mStore(store) {}
CW8LevelStates::~CW8LevelStates() = default;

int CW8LevelStates::Count() const {
    const int records = mStore.GetCount(W8Database::Levels);
    return records > 0 ? records : kW8LevelCount;
}

std::optional<std::filesystem::file_time_type> CW8LevelStates::LooseTime(const CW8LevelSTS& sts) const {
    std::filesystem::path path;
    std::error_code error;
    if (sts.GetPath().empty() || !mStore.ResolveLoosePath(sts.GetPath(), CW8GameStore::kLevelsArchive, path))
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
    if (mSlots.size() < std::size_t(Count()))
        mSlots.resize(std::size_t(Count()));
    std::unique_ptr<Slot>& slot = mSlots[std::size_t(level)];
    if (!slot)
        slot = std::make_unique<Slot>();
    if (slot->read && slot->looseTime == LooseTime(slot->sts))
        return &slot->sts;
    // No such file, or one too damaged to use, leaves the object empty (with its path, so a loose file
    // made later is noticed).
    slot->sts.Load(mStore, level, kW8ReadLooseFirst);
    slot->read = true;
    slot->looseTime = LooseTime(slot->sts);
    return &slot->sts;
}

bool CW8LevelStates::HasLevelSts(int level) {
    const CW8LevelSTS* sts = GetLevelSts(level);
    return sts && !sts->IsEmpty();
}

#pragma once
// The state file (".sts") of every level of "databases\levels.dbs", one object per level, read on first
// use (the loose file first, else the levels archive) and kept. An object is read again when its loose
// file has changed since, so a location editor's save is never overwritten by an older copy held here.

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class CW8GameStore;
class CW8LevelSTS;

class CW8LevelStates {
public:
    explicit CW8LevelStates(CW8GameStore& store);
    ~CW8LevelStates();
    CW8LevelStates(const CW8LevelStates&) = delete;
    CW8LevelStates& operator=(const CW8LevelStates&) = delete;

    // One per record of "databases\levels.dbs"; every known location when that database has none.
    int Count() const;
    // Reads the file of every level now.
    void LoadLevelInfoStates();
    // The level's object, null outside the level list. A level without a readable file keeps an empty
    // object (IsEmpty).
    CW8LevelSTS* GetLevelSts(int level);
    // Whether the level has a state file that could be read.
    bool HasLevelSts(int level);

private:
    struct Slot;
    std::optional<std::filesystem::file_time_type> LooseTime(const CW8LevelSTS& sts) const;

    CW8GameStore& m_store;
    std::vector<std::unique_ptr<Slot>> m_slots;
};

#pragma once
// The documents of a location as the undo history sees them: a level file (its file bytes) and the
// automap section of the location.

#include "w8/levels/W8AutomapFilters.h"
#include "w8/levels/W8LevelBase.h"
#include "w8/location/W8LocationUndoStore.h"

class W8LevelUndoDocument : public IW8UndoDocument {
public:
    explicit W8LevelUndoDocument(CW8LevelBase& level) : m_level(level) {}
    std::uint64_t ChangeCount() const override { return m_level.GetChangeCount(); }
    // The bytes a save would write (the parsed kinds do not keep their bytes as read).
    std::vector<std::uint8_t> Serialise() const override { return m_level.BuildFileBytes(); }
    bool Restore(const std::vector<std::uint8_t>& image) override { return m_level.SetBuffer(image); }
    // The bytes the file was read from, parsed again on an undo: the level exactly as it was opened.
    std::shared_ptr<const std::vector<std::uint8_t>> HeldImage() const override {
        return m_level.BytesAsRead();
    }

private:
    CW8LevelBase& m_level;
};

class W8AutomapUndoDocument : public IW8UndoDocument {
public:
    explicit W8AutomapUndoDocument(W8AutomapFilters& filters) : m_filters(filters) {}
    std::uint64_t ChangeCount() const override { return m_filters.GetChangeCount(); }
    std::vector<std::uint8_t> Serialise() const override { return m_filters.SectionImage(); }
    bool Restore(const std::vector<std::uint8_t>& image) override {
        return m_filters.RestoreSectionImage(image);
    }

private:
    W8AutomapFilters& m_filters;
};

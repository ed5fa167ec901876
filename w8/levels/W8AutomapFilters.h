#pragma once
// The game's automap settings of every location, "automap\mapfilters.txt" of the data archive: for
// each location (section i = level id i) the heights at which the automap is cut into layers and the
// textures whose terrain the automap leaves out. The location editor holds one table while a location is
// open and writes the whole file back, every section, when the location is saved.
//
// Text form (ANSI, lines end in CR LF only): "[NN]" headers (the number is not read: sections follow in
// order), "LAYER=<height>" lines (any letter case), texture lines, and empty lines that end a group.

#include <cstdint>
#include <string>
#include <vector>

class CW8GameStore;

struct AutomapFilterSection {
    std::vector<float> layerHeights;
    std::vector<std::wstring> exclusions;

    bool operator==(const AutomapFilterSection&) const = default;
};

class W8AutomapFilters {
public:
    static constexpr const wchar_t* kFileName = L"automap\\mapfilters.txt";
    static constexpr unsigned kReportSubject = 46; // "Automap Layers"
    static constexpr std::size_t kMaxExclusionBytes = 1023;

    // Drops every section; not loaded, not modified.
    void Reset();
    // Reads the file on first use (the location's section becomes the current one); true at once when
    // already loaded. False when the file is in neither the loose folder nor the archive.
    bool Load(CW8GameStore& store, int locationId);
    // Writes the whole file when loaded and modified, the location's layers sorted first. The modified
    // mark is cleared also when the write fails.
    bool Save(CW8GameStore& store, int locationId);
    bool ReadFile(CW8GameStore& store);
    bool WriteFile(CW8GameStore& store);

    // The file's text over sectionCount sections (kept sections stay, missing ones are added).
    void ParseText(const std::string& text, std::size_t sectionCount);
    std::string BuildText(std::size_t sectionCount) const;

    bool IsLoaded() const { return mLoaded; }
    bool IsModified() const { return mModified; }
    int GetCurrentLocation() const { return mCurrent; }
    void SetCurrentLocation(int locationId) { mCurrent = locationId; }
    const std::vector<AutomapFilterSection>& Sections() const { return mSections; }

    // The current location's section; no layers and no exclusions when it has none.
    int GetLayerCount() const;
    float GetLayerHeight(int i) const;
    float* GetLayerHeightRef(int i);
    int GetExclusionCount() const;
    std::wstring GetExclusion(int i) const;

    // Edits of the current location's section; false, nothing changed, without a section or for an
    // index outside it.
    bool SetLayerHeight(int i, float height);
    bool ShiftLayerHeight(int i, float delta);
    bool AddLayer(float height);
    bool InsertLayer(int i, float height);
    bool RemoveLayer(int i);
    bool AddExclusion(const std::wstring& text);
    bool RemoveExclusion(int i);

private:
    AutomapFilterSection* Current();
    const AutomapFilterSection* Current() const;

    std::vector<AutomapFilterSection> mSections;
    int mCurrent = 0;
    bool mLoaded = false;
    bool mModified = false;
};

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
    // Writes the whole file when loaded and modified: the file as it is now on disk, with this location's
    // section replaced by ours, its layers sorted (the table here keeps its order). A failed write keeps
    // the modified mark, so the edits are written again by the next save.
    bool Save(CW8GameStore& store, int locationId);
    bool ReadFile(CW8GameStore& store);
    bool WriteFile(CW8GameStore& store);

    // The file's text over sectionCount sections (kept sections stay, missing ones are added).
    void ParseText(const std::string& text, std::size_t sectionCount);
    std::string BuildText(std::size_t sectionCount) const;

    bool IsLoaded() const { return m_loaded; }
    bool IsModified() const { return m_modified; }
    // Raised by every change of a section.
    std::uint64_t GetChangeCount() const { return m_changeCount; }
    // The current location's section as bytes, and the section set back from such bytes (false, nothing
    // changed, for bytes that are not such an image or without a current section).
    std::vector<std::uint8_t> SectionImage() const;
    bool RestoreSectionImage(const std::vector<std::uint8_t>& image);
    int GetCurrentLocation() const { return m_current; }
    void SetCurrentLocation(int locationId) { m_current = locationId; }
    const std::vector<AutomapFilterSection>& Sections() const { return m_sections; }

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
    void MarkModified() {
        m_modified = true;
        ++m_changeCount;
    }
    const AutomapFilterSection* Current() const;

    std::vector<AutomapFilterSection> m_sections;
    int m_current = 0;
    bool m_loaded = false;
    bool m_modified = false;
    std::uint64_t m_changeCount = 0;
};

/*
 * Keeps one section of layer heights and exclusions per level and carries them between the game's
 * text file and the editor. Load parses the file once; the getters and edits then work on the
 * section picked by m_current, and each edit method that succeeds raises the modified mark and the
 * change count. Save reads the file again into a second table, puts in the one section and writes
 * that table out. It does nothing unless Load has succeeded before.
 */
#include "w8/levels/W8AutomapFilters.h"

#include "app/W8GameStore.h"
#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "w8/levels/FixedTextField.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

namespace {

// At least one character must follow the key: "layer=5" with its 7 characters passes, while a bare
// "LAYER=" is handled as a texture line.
bool IsLayerLine(const std::string& line) {
    if (line.size() < 7)
        return false;
    static const char kKey[] = "layer=";
    for (std::size_t i = 0; i < 6; ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != kKey[i])
            return false;
    return true;
}

// The C library's decimal reading: leading blanks skipped, stops at the first character that cannot
// continue the number, 0 when there is none.
float ReadHeight(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    // from_chars accepts a minus but no plus sign, so the sign is taken off here and applied at
    // the end.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    double value = 0;
    const char* first = text.data() + i;
    const auto result = std::from_chars(first, text.data() + text.size(), value, std::chars_format::general);
    if (result.ec != std::errc())
        return 0.0f;
    return float(negative ? -value : value);
}

} // namespace

// The current location and the change count stay as they are.
void W8AutomapFilters::Reset() {
    m_sections.clear();
    m_loaded = false;
    m_modified = false;
}

// Once loaded, a call for another location returns true without switching to it;
// SetCurrentLocation does that. The location is set before the read, so it changes even when the
// read fails.
bool W8AutomapFilters::Load(CW8GameStore& store, int locationId) {
    if (m_loaded)
        return true;
    m_current = locationId;
    if (!ReadFile(store))
        return false;
    m_loaded = true;
    return true;
}

bool W8AutomapFilters::Save(CW8GameStore& store, int locationId) {
    if (!m_loaded || !m_modified)
        return true;
    // Other locations' sections come from the file as it is now, so a second editor's save is kept.
    W8AutomapFilters written;
    // When the file cannot be read, the sections held here stand in for the file's.
    if (!written.ReadFile(store))
        written.m_sections = m_sections;
    if (locationId >= 0 && std::size_t(locationId) < m_sections.size()) {
        if (written.m_sections.size() <= std::size_t(locationId))
            written.m_sections.resize(std::size_t(locationId) + 1);
        // A copy is sorted, so layer indices into the table in use stay valid after a save.
        AutomapFilterSection section = m_sections[std::size_t(locationId)];
        std::sort(section.layerHeights.begin(), section.layerHeights.end());
        written.m_sections[std::size_t(locationId)] = std::move(section);
    }
    if (!written.WriteFile(store))
        return false;
    m_modified = false;
    return true;
}

// The layout is the number of heights, the heights, the number of exclusions, then for each its
// length and characters, every value taking four bytes. One height and the exclusion "ab" give 4 +
// 4 + 4 + 4 + 8 = 24 bytes. Without a current section the image is empty.
std::vector<std::uint8_t> W8AutomapFilters::SectionImage() const {
    vl::ByteWriter out;
    const AutomapFilterSection* s = Current();
    if (!s)
        return out.Take();
    out.U32(std::uint32_t(s->layerHeights.size()));
    for (float height : s->layerHeights)
        out.F32(height);
    out.U32(std::uint32_t(s->exclusions.size()));
    for (const std::wstring& exclusion : s->exclusions) {
        out.U32(std::uint32_t(exclusion.size()));
        for (wchar_t c : exclusion)
            out.U32(std::uint32_t(c));
    }
    return out.Take();
}

// The new section is built apart and moved in once every byte has been read, so a bad image leaves
// the current one as it was. Without a current section only an empty image is accepted, which is
// what SectionImage gives in that case.
bool W8AutomapFilters::RestoreSectionImage(const std::vector<std::uint8_t>& image) {
    AutomapFilterSection* s = Current();
    if (!s)
        return image.empty();
    vl::ByteCursor in(image.data(), image.size());
    AutomapFilterSection section;
    std::uint32_t count = 0;
    // Each height takes four bytes, so with 16 bytes left a count of 5 is refused. Checking before
    // the resize keeps a bad count from asking for a huge allocation, and the reads in the loop
    // cannot run short.
    if (!in.ReadU32(count) || count > in.Remaining() / 4)
        return false;
    section.layerHeights.resize(count);
    for (float& height : section.layerHeights)
        in.ReadF32(height);
    // Each exclusion takes at least its four-byte length, so the same bound holds here.
    if (!in.ReadU32(count) || count > in.Remaining() / 4)
        return false;
    section.exclusions.resize(count);
    for (std::wstring& exclusion : section.exclusions) {
        std::uint32_t length = 0;
        if (!in.ReadU32(length) || length > in.Remaining() / 4)
            return false;
        exclusion.resize(length);
        for (wchar_t& c : exclusion) {
            std::uint32_t value = 0;
            in.ReadU32(value);
            c = wchar_t(value);
        }
    }
    if (in.Remaining() != 0)
        return false;
    *s = std::move(section);
    MarkModified();
    return true;
}

bool W8AutomapFilters::ReadFile(CW8GameStore& store) {
    std::vector<std::uint8_t> bytes;
    if (!store.ReadGameFile(kFileName, bytes, CW8GameStore::kDataArchive, kW8ReadLooseFirst))
        return false;
    const int count = std::max(0, store.GetCount(W8Database::Levels));
    // The text ends at the first zero byte; whatever follows it is ignored.
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t(0));
    ParseText(std::string(bytes.begin(), end), std::size_t(count));
    return true;
}

bool W8AutomapFilters::WriteFile(CW8GameStore& store) {
    const int count = std::max(0, store.GetCount(W8Database::Levels));
    const std::string text = BuildText(std::size_t(count));
    return store.WriteGameFile(kFileName, CW8GameStore::kDataArchive, text.data(), text.size(),
                               kReportSubject);
}

// Headers gather in targets until an empty line, so neighbouring headers share the lines below
// them: "[00]", "[01]", "LAYER=5" gives height 5 to sections 0 and 1. Lines with no header since
// the last empty line reach no section. Lines are added to what the sections already hold, so
// reading into a filled table doubles its entries.
void W8AutomapFilters::ParseText(const std::string& text, std::size_t sectionCount) {
    m_sections.resize(sectionCount);
    std::set<std::size_t> targets;
    std::size_t counter = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 2;
        if (line.empty()) {
            targets.clear();
        } else if (line[0] == '[') {
            // A header past the last level ends the reading, along with everything below it.
            if (counter >= sectionCount)
                break;
            targets.insert(counter++);
        } else if (IsLayerLine(line)) {
            const float height = ReadHeight(line.substr(6));
            for (std::size_t t : targets)
                m_sections[t].layerHeights.push_back(height);
        } else {
            const std::wstring exclusion = vl::AnsiToWide(line);
            for (std::size_t t : targets)
                m_sections[t].exclusions.push_back(exclusion);
        }
    }
}

// Every section gets a header, empty ones too, because ParseText tells sections by their order.
// Sections held beyond sectionCount are not written.
std::string W8AutomapFilters::BuildText(std::size_t sectionCount) const {
    std::string text;
    text.reserve(2048);
    static const AutomapFilterSection kEmpty;
    for (std::size_t i = 0; i < sectionCount; ++i) {
        const AutomapFilterSection& section = i < m_sections.size() ? m_sections[i] : kEmpty;
        text += vl::FormatA("[%.2i]\r\n", int(i));
        for (const std::wstring& exclusion : section.exclusions) {
            // The game reads at most 1023 bytes a line here; a longer name is cut at a character boundary.
            std::string narrow;
            ConvertTextLimited(exclusion, vl::GetAnsiCodePage(), kMaxExclusionBytes, narrow);
            text += narrow + "\r\n";
        }
        for (float height : section.layerHeights)
            text += vl::FormatA("LAYER=%f\r\n", double(height));
        // This ends the group; without it the next section's lines would also be added to this
        // section when the text is read back.
        text += "\r\n";
    }
    return text;
}

// Null when m_current lies outside the table, for example while nothing is loaded; the getters and
// edits rely on this check.
AutomapFilterSection* W8AutomapFilters::Current() {
    return m_current >= 0 && std::size_t(m_current) < m_sections.size() ? &m_sections[std::size_t(m_current)]
                                                                        : nullptr;
}

const AutomapFilterSection* W8AutomapFilters::Current() const {
    return m_current >= 0 && std::size_t(m_current) < m_sections.size() ? &m_sections[std::size_t(m_current)]
                                                                        : nullptr;
}

int W8AutomapFilters::GetLayerCount() const {
    const AutomapFilterSection* s = Current();
    return s ? int(s->layerHeights.size()) : 0;
}

float W8AutomapFilters::GetLayerHeight(int i) const {
    const AutomapFilterSection* s = Current();
    return s && i >= 0 && std::size_t(i) < s->layerHeights.size() ? s->layerHeights[std::size_t(i)] : 0.0f;
}

// The pointer goes into the vector, so adding, inserting or removing a layer may make it invalid.
// Writing through it does not raise the modified mark; SetLayerHeight and ShiftLayerHeight do that
// themselves.
float* W8AutomapFilters::GetLayerHeightRef(int i) {
    AutomapFilterSection* s = Current();
    return s && i >= 0 && std::size_t(i) < s->layerHeights.size() ? &s->layerHeights[std::size_t(i)]
                                                                  : nullptr;
}

int W8AutomapFilters::GetExclusionCount() const {
    const AutomapFilterSection* s = Current();
    return s ? int(s->exclusions.size()) : 0;
}

std::wstring W8AutomapFilters::GetExclusion(int i) const {
    const AutomapFilterSection* s = Current();
    return s && i >= 0 && std::size_t(i) < s->exclusions.size() ? s->exclusions[std::size_t(i)]
                                                                : std::wstring();
}

bool W8AutomapFilters::SetLayerHeight(int i, float height) {
    float* h = GetLayerHeightRef(i);
    if (!h)
        return false;
    *h = height;
    MarkModified();
    return true;
}

bool W8AutomapFilters::ShiftLayerHeight(int i, float delta) {
    float* h = GetLayerHeightRef(i);
    if (!h)
        return false;
    *h += delta;
    MarkModified();
    return true;
}

bool W8AutomapFilters::AddLayer(float height) {
    AutomapFilterSection* s = Current();
    if (!s)
        return false;
    s->layerHeights.push_back(height);
    MarkModified();
    return true;
}

// An index equal to the number of layers is allowed and appends.
bool W8AutomapFilters::InsertLayer(int i, float height) {
    AutomapFilterSection* s = Current();
    if (!s || i < 0 || std::size_t(i) > s->layerHeights.size())
        return false;
    s->layerHeights.insert(s->layerHeights.begin() + i, height);
    MarkModified();
    return true;
}

bool W8AutomapFilters::RemoveLayer(int i) {
    AutomapFilterSection* s = Current();
    if (!s || i < 0 || std::size_t(i) >= s->layerHeights.size())
        return false;
    s->layerHeights.erase(s->layerHeights.begin() + i);
    MarkModified();
    return true;
}

bool W8AutomapFilters::AddExclusion(const std::wstring& text) {
    AutomapFilterSection* s = Current();
    if (!s)
        return false;
    s->exclusions.push_back(text);
    MarkModified();
    return true;
}

bool W8AutomapFilters::RemoveExclusion(int i) {
    AutomapFilterSection* s = Current();
    if (!s || i < 0 || std::size_t(i) >= s->exclusions.size())
        return false;
    s->exclusions.erase(s->exclusions.begin() + i);
    MarkModified();
    return true;
}

/*
 * Keeps the rows, preview and choice of a texture picker. One of the two Set methods fills the
 * rows and fixes the mode, which decides the columns; LoadRow then fills in sizes as rows are
 * visited, and Choose or ChooseNone settles the result. Row numbers refer to the order of filling,
 * so a window that sorts its list must map back to it.
 */
#include "w8/materials/W8TexturePickerModel.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w8/geometry/FreeImageBitmap.h"

#include <algorithm>
#include <cwctype>

namespace {
bool SameNoCase(const std::wstring& a, const std::wstring& b) {
    return std::ranges::equal(a, b,
                              [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}
} // namespace

void W8TexturePickerModel::SetTextureNames(const std::wstring& current, const std::set<std::wstring>& names) {
    m_mode = kNamesMode;
    m_name = current;
    m_rows.clear();
    m_startRow = -1;
    for (const std::wstring& name : names) {
        // The start row is matched without regard to case, and the first match wins.
        if (m_startRow < 0 && SameNoCase(name, current))
            m_startRow = int(m_rows.size());
        m_rows.push_back({{name, std::wstring()}, -1, 0});
    }
}

void W8TexturePickerModel::SetTextureMap(const std::wstring& current, std::int32_t currentId,
                                         const std::map<std::wstring, W8TextureMapEntry>& map) {
    m_mode = kMapMode;
    m_name = current;
    m_rows.clear();
    m_startRow = -1;
    for (const auto& [name, entry] : map) {
        // Several textures can belong to one material; the first in name order becomes the start
        // row.
        if (m_startRow < 0 && entry.materialId == currentId)
            m_startRow = int(m_rows.size());
        m_rows.push_back({{name, entry.materialName, vl::FormatW(L"%i", entry.materialId), std::wstring()},
                          -1,
                          entry.materialId});
    }
}

std::vector<std::wstring> W8TexturePickerModel::Columns() const {
    if (m_mode == kNamesMode)
        return {LoadResString(kIdsTexture), LoadResString(kIdsDimensions)};
    return {LoadResString(kIdsTexture), LoadResString(kIdsMaterial), LoadResString(kIdsMaterialId),
            LoadResString(kIdsDimensions)};
}

W8TexturePickerModel::W8TexturePickerModel() = default;
W8TexturePickerModel::~W8TexturePickerModel() = default;

bool W8TexturePickerModel::LoadRow(int row, const Loader& loader) {
    if (row < 0 || row >= int(m_rows.size()) || !loader)
        return false;
    // Decodes into a fresh bitmap so that a failed load cannot damage the current preview.
    auto loaded = std::make_unique<FreeImageBitmap>();
    if (!loader(m_rows[std::size_t(row)].cells[0], *loaded) || !loaded->HasImage())
        return false;
    // Only a texture that loaded replaces the preview.
    m_preview = std::move(loaded);
    // The mode doubles as the index of the size cell: 1 in the two-column names mode, 3 in the
    // four-column map mode. Changing the columns or the constants breaks this.
    m_rows[std::size_t(row)].cells[std::size_t(m_mode)] =
        vl::FormatW(L"%i/%i", int(m_preview->GetWidth()), int(m_preview->GetHeight()));
    return true;
}

bool W8TexturePickerModel::Choose(int row) {
    if (row < 0 || row >= int(m_rows.size()))
        return false;
    m_name = m_rows[std::size_t(row)].cells[0];
    // Names-mode rows carry 0 here; map-mode rows carry the material id.
    m_value = m_rows[std::size_t(row)].data;
    return true;
}

int W8TexturePickerModel::FindRow(const std::wstring& name) const {
    // Compares exactly, including case, unlike the start row search in names mode.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].cells[0] == name)
            return int(i);
    return -1;
}

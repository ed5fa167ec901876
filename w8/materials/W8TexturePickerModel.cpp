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
    mMode = kNamesMode;
    mName = current;
    mRows.clear();
    mStartRow = -1;
    for (const std::wstring& name : names) {
        if (mStartRow < 0 && SameNoCase(name, current))
            mStartRow = int(mRows.size());
        mRows.push_back({{name, std::wstring()}, -1, 0});
    }
}

void W8TexturePickerModel::SetTextureMap(const std::wstring& current, std::int32_t currentId,
                                         const std::map<std::wstring, W8TextureMapEntry>& map) {
    mMode = kMapMode;
    mName = current;
    mRows.clear();
    mStartRow = -1;
    for (const auto& [name, entry] : map) {
        if (mStartRow < 0 && entry.materialId == currentId)
            mStartRow = int(mRows.size());
        mRows.push_back({{name, entry.materialName, vl::FormatW(L"%i", entry.materialId), std::wstring()},
                         -1,
                         entry.materialId});
    }
}

std::vector<std::wstring> W8TexturePickerModel::Columns() const {
    if (mMode == kNamesMode)
        return {LoadResString(kIdsTexture), LoadResString(kIdsDimensions)};
    return {LoadResString(kIdsTexture), LoadResString(kIdsMaterial), LoadResString(kIdsMaterialId),
            LoadResString(kIdsDimensions)};
}

W8TexturePickerModel::W8TexturePickerModel() = default;
W8TexturePickerModel::~W8TexturePickerModel() = default;

bool W8TexturePickerModel::LoadRow(int row, const Loader& loader) {
    if (row < 0 || row >= int(mRows.size()) || !loader)
        return false;
    auto loaded = std::make_unique<FreeImageBitmap>();
    if (!loader(mRows[std::size_t(row)].cells[0], *loaded) || !loaded->HasImage())
        return false;
    // Only a texture that loaded replaces the preview.
    mPreview = std::move(loaded);
    mRows[std::size_t(row)].cells[std::size_t(mMode)] =
        vl::FormatW(L"%i/%i", int(mPreview->GetWidth()), int(mPreview->GetHeight()));
    return true;
}

bool W8TexturePickerModel::Choose(int row) {
    if (row < 0 || row >= int(mRows.size()))
        return false;
    mName = mRows[std::size_t(row)].cells[0];
    mValue = mRows[std::size_t(row)].data;
    return true;
}

int W8TexturePickerModel::FindRow(const std::wstring& name) const {
    for (std::size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].cells[0] == name)
            return int(i);
    return -1;
}

#pragma once
// The texture picker without its window, shared by the location editor's pages and the material editor.

#include "w8/materials/W8PickerRow.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class FreeImageBitmap;

struct W8TextureMapEntry {
    std::int32_t materialId = 0;
    std::wstring materialName;
};

// The texture picker: names mode (texture names) or map mode (texture name -> material), the
// "Dimensions" cell filled as a row's texture loads, and the choice.
class W8TexturePickerModel {
public:
    W8TexturePickerModel();
    ~W8TexturePickerModel();
    static constexpr int kNamesMode = 1;
    static constexpr int kMapMode = 3;
    // Decodes a texture by name into the bitmap; false when it cannot be loaded.
    using Loader = std::function<bool(const std::wstring& name, FreeImageBitmap& bitmap)>;

    void SetTextureNames(const std::wstring& current, const std::set<std::wstring>& names);
    void SetTextureMap(const std::wstring& current, std::int32_t currentId,
                       const std::map<std::wstring, W8TextureMapEntry>& map);

    int GetMode() const { return m_mode; }
    // The column titles; "Dimensions" stands at the mode's position.
    std::vector<std::wstring> Columns() const;
    const std::vector<W8PickerRow>& Rows() const { return m_rows; }
    // The row of the current name (names mode) or material id (map mode), -1 when none matches.
    int StartRow() const { return m_startRow; }

    // Loads the row's texture (every time: nothing is cached). When it loads, the row's "Dimensions" cell
    // becomes "width/height" and the bitmap becomes the preview; otherwise the cell and the preview stay.
    bool LoadRow(int row, const Loader& loader);
    // The last texture that loaded (null before one did).
    const FreeImageBitmap* GetPreview() const { return m_preview.get(); }
    FreeImageBitmap* GetPreview() { return m_preview.get(); }
    // The row of a texture name, -1 when none has it (names are unique in both modes).
    int FindRow(const std::wstring& name) const;

    // OK on a row: false (nothing changes) without one.
    bool Choose(int row);
    // "&None": empty name, the value stays.
    void ChooseNone() { m_name.clear(); }

    const std::wstring& GetName() const { return m_name; }
    std::int32_t GetValue() const { return m_value; }

private:
    int m_mode = kNamesMode;
    std::vector<W8PickerRow> m_rows;
    int m_startRow = -1;
    std::wstring m_name;
    std::int32_t m_value = -1;
    std::unique_ptr<FreeImageBitmap> m_preview;
};

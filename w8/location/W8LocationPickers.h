#pragma once
// What the material, texture and item appearance pickers list and return, without a window: the rows
// (cells, image, item data), the row to select first, and the value a row stands for.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

class CTextHelper;
class FreeImageBitmap;
class W8LevelMesh;
class W8Material;

struct W8PickerRow {
    std::vector<std::wstring> cells;
    int image = -1;
    std::int32_t data = 0;
};

// One row per material of the table, in order: name (image 14), index, its texture names; data = index.
std::vector<W8PickerRow> MaterialPickerRows(std::span<const W8Material> materials);
// The row of the current material, or the first row (-1 for an empty table).
int MaterialPickerStartRow(const std::vector<W8PickerRow>& rows, std::int32_t current);

// One row per face of the mesh: its number (image 32), its material's texture names and name; data =
// the face. material gives a material by index (null when there is none).
std::vector<W8PickerRow> MeshFacePickerRows(const W8LevelMesh& mesh,
                                            const std::function<const W8Material*(std::int32_t)>& material);

// One row per appearance number 0..144: picture name (image from pictureImage, -1 without), unidentified
// name, 3D model name, the projectile weapon note; data = the number.
std::vector<W8PickerRow>
ItemAppearancePickerRows(const CTextHelper* text,
                         const std::function<int(const std::wstring&)>& pictureImage);
// The row of an appearance number; 0 for a number outside the table.
int ItemAppearancePickerRow(std::int32_t appearance);

// The model particle picker: a node per model file with particle systems, a child per system.
struct W8ParticleChoice {
    std::wstring label; // "name (first texture of its material)"
    std::int32_t index = 0;
};
struct W8ModelParticleNode {
    std::wstring file;
    std::vector<W8ParticleChoice> systems;
};
using W8ModelFileReader = std::function<bool(const std::wstring& file, std::vector<std::uint8_t>& bytes)>;
// The files in order; one that cannot be read or parsed, or has no particle systems, gives no node.
std::vector<W8ModelParticleNode> ModelParticleNodes(const std::vector<std::wstring>& files, std::int32_t kind,
                                                    const W8ModelFileReader& read);
// {node, child} of the system with that index under the file of that name (any letter case); {-1, -1}.
std::pair<int, int> FindModelParticle(const std::vector<W8ModelParticleNode>& nodes, const std::wstring& file,
                                      std::int32_t index);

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

    int GetMode() const { return mMode; }
    // The column titles; "Dimensions" stands at the mode's position.
    std::vector<std::wstring> Columns() const;
    const std::vector<W8PickerRow>& Rows() const { return mRows; }
    // The row of the current name (names mode) or material id (map mode), -1 when none matches.
    int StartRow() const { return mStartRow; }

    // Loads the row's texture (every time: nothing is cached). When it loads, the row's "Dimensions" cell
    // becomes "width/height" and the bitmap becomes the preview; otherwise the cell and the preview stay.
    bool LoadRow(int row, const Loader& loader);
    // The last texture that loaded (null before one did).
    const FreeImageBitmap* GetPreview() const { return mPreview.get(); }
    FreeImageBitmap* GetPreview() { return mPreview.get(); }
    // The row of a texture name, -1 when none has it (names are unique in both modes).
    int FindRow(const std::wstring& name) const;

    // OK on a row: false (nothing changes) without one.
    bool Choose(int row);
    // "&None": empty name, the value stays.
    void ChooseNone() { mName.clear(); }

    const std::wstring& GetName() const { return mName; }
    std::int32_t GetValue() const { return mValue; }

private:
    int mMode = kNamesMode;
    std::vector<W8PickerRow> mRows;
    int mStartRow = -1;
    std::wstring mName;
    std::int32_t mValue = -1;
    std::unique_ptr<FreeImageBitmap> mPreview;
};

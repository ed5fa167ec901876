#pragma once
// The working state of the item model dialog: one ".itm" model loaded from the game (loose copy first,
// else the archive), edited in memory (materials, face materials, reversal and deletion of faces, texture
// coordinates, size) and written only by Save as a loose file in the archive's mirror folder.

#include "w8/model_editors/ModelTexturing.h"
#include "w8/models/W8ItmModel.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CW8GameStore;
struct W8Model;

class ItmEditController {
public:
    static constexpr float kDimensionMax = 4096.0f;
    static constexpr float kCoefficientMin = 0.000001f, kCoefficientMax = 1000000.0f;
    static constexpr std::size_t kNameMax = 255;

    ItmEditController();
    ItmEditController(const ItmEditController&) = delete;
    ItmEditController& operator=(const ItmEditController&) = delete;

    // Reads "items3d\<name>.itm", loose copy first; false with the reader's reason otherwise.
    bool Load(CW8GameStore& store, const std::wstring& name, std::wstring* error = nullptr);
    // For tests and the importer: a model from bytes, as if stored under the name.
    bool LoadBytes(const std::wstring& name, std::vector<std::uint8_t> bytes, std::wstring* error = nullptr);

    const W8ItmModel& Model() const { return mModel; }
    const std::wstring& Name() const { return mModel.Name(); }
    bool IsModified() const { return mModified; }

    // Face rows: index text and "material (textures)".
    std::int32_t FaceCount() const { return mModel.FaceCount(); }
    std::int32_t FaceMaterial(std::int32_t face) const { return mModel.GetFaceMaterial(face); }
    // Material 0 is never modified here; it may serve as the template of a new one.
    static bool CanModifyMaterial(std::int32_t material) { return material > 0; }
    bool SetMaterial(std::int32_t material, const W8Material& value);
    // The new material's index, or -1 when the model cannot take another.
    std::int32_t AddMaterial(const W8Material& value);
    bool SetFacesMaterial(const std::vector<std::int32_t>& faces, std::int32_t material);
    // Faces are sorted by material again after these: the face list must be filled anew.
    bool DeleteFaces(const std::vector<std::int32_t>& faces);
    bool FlipFaces(const std::vector<std::int32_t>& faces);

    // Texture coordinates of the selected faces; every change marks the model changed.
    TexturingController& Texturing() { return mTexturing; }
    TexturingMesh& TexturingSurface() { return *mSurface; }
    void TypeTexParameters(const std::vector<std::int32_t>& faces, const std::array<float, 5>& values);
    bool GenerateTexCoords(const std::vector<std::int32_t>& faces);
    bool MirrorTexCoords(const std::vector<std::int32_t>& faces, bool v);
    bool SetRawTexCoords(std::int32_t face, const std::array<float, 6>& raw);

    // The size edits: X the size along x, Y along z, Z along y (Y is up in the edits).
    std::array<float, 3> Dimensions() const;
    // Resizes from the geometry as loaded, so repeated edits lose nothing. A size must be above 0 (0 only
    // for an axis the model is flat along, which keeps it) and at most kDimensionMax; false, nothing
    // changed, otherwise.
    bool ApplyDimensions(const std::array<float, 3>& edits);
    float ScaleCoefficient() const { return mCoefficient; }
    // Multiplies the three sizes by the coefficient (kept for the next use) and resizes once.
    bool Scale(float coefficient);

    // The new name must be a plain file name of at most kNameMax characters; the model keeps it even when
    // the save that follows is declined.
    bool Rename(const std::wstring& name);
    bool Save(const std::wstring& gameFolder, std::wstring* error = nullptr);
    // The model as stored on disk (the edits are not exported).
    bool StoredGeometry(W8Model& model) const;

private:
    class Surface;
    void Loaded(std::vector<std::uint8_t> stored);

    W8ItmModel mModel;
    std::vector<std::uint8_t> mStored; // the file as read or last saved
    std::vector<vl::Vec3> mLoadedUnits;
    W8Box mLoadedBounds;
    TexturingController mTexturing;
    std::unique_ptr<TexturingMesh> mSurface;
    float mCoefficient = 2.0f;
    bool mModified = false;
};

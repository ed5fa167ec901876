/*
 * Loads an item model, keeps what is needed to undo rounding and to compare with the disk, and
 * writes the edited model back. Both load paths end in Loaded, which records the stored bytes and
 * the vertices and bounds that Resize measures from. Save moves the stored bytes forward but
 * leaves that size baseline as loaded.
 */
#include "w8/model_editors/ItmEditController.h"

#include "app/EntityKinds.h"
#include "app/W8GameStore.h"
#include "app/W8Resources.h"
#include "platform/GamePath.h"
#include "w8/geometry/UnitScale.h"
#include "w8/models/W8Model.h"

namespace {} // namespace

ItmEditController::ItmEditController() : MeshEditController(GetEntityUnitScaleInverse(kEntityItem)) {
    // The texturing tab sees raw vertex values and each face's own three pairs.
    SetSurface(std::make_unique<TexturingMeshOf<W8ItmModel>>(m_model));
}

bool ItmEditController::Load(CW8GameStore& store, const std::wstring& name, std::wstring* error) {
    const std::wstring path = BuildW8ResourcePath(name, kW8KindItemModel);
    std::vector<std::uint8_t> bytes;
    // An empty name or a path that leaves the game folder is refused before the store is asked. In
    // each of these cases the error text is the path itself.
    if (name.empty() || !vl::IsConfinedRelativePath(path) ||
        !store.ReadGameFile(path, bytes, GetW8ResourceArchive(kW8KindItemModel), kW8ReadLooseFirst)) {
        if (error)
            *error = path;
        return false;
    }
    return LoadBytes(name, std::move(bytes), error);
}

bool ItmEditController::LoadBytes(const std::wstring& name, std::vector<std::uint8_t> bytes,
                                  std::wstring* error) {
    // Parse takes the bytes by move, so a copy is made first. It reaches m_stored only when the
    // parse succeeds.
    std::vector<std::uint8_t> stored = bytes;
    if (!m_model.Parse(std::move(bytes), error))
        return false;
    m_model.SetName(name);
    Loaded(std::move(stored));
    return true;
}

void ItmEditController::Loaded(std::vector<std::uint8_t> stored) {
    m_stored = std::move(stored);
    m_loadedUnits = m_model.GetVertexUnits();
    m_loadedBounds = m_model.GetBounds();
    SetModified(false);
}

void ItmEditController::Resize(vl::Vec3 size) {
    const vl::Vec3 from = m_loadedBounds.GetSize();
    // A flat axis has no ratio and keeps factor 1. With a loaded extent of 2, a target of 3 gives
    // 1.5, and a later target of 4 gives 2, not 4/3, because the loaded size stays the base.
    auto factor = [](float extent, float target) { return extent > 0.0f ? target / extent : 1.0f; };
    const vl::Vec3 s{factor(from.x, size.x), factor(from.y, size.y), factor(from.z, size.z)};
    std::vector<vl::Vec3> units = m_loadedUnits;
    for (vl::Vec3& v : units)
        v = {v.x * s.x, v.y * s.y, v.z * s.z};
    m_model.SetVertexUnits(units);
}

bool ItmEditController::Rename(const std::wstring& name) {
    if (name.size() > kNameMax || !vl::IsSafeName(name))
        return false;
    m_model.SetName(name);
    return true;
}

bool ItmEditController::Save(const std::wstring& gameFolder, std::wstring* error) {
    // A failed save leaves both the stored bytes and the changed mark as they were.
    if (!m_model.SaveLoose(gameFolder, error))
        return false;
    m_stored = m_model.Bytes();
    SetModified(false);
    return true;
}

bool ItmEditController::StoredGeometry(W8Model& model) const {
    // A separate model is parsed from the stored bytes, so unsaved edits in m_model do not show.
    W8ItmModel stored;
    return stored.Parse(m_stored) && stored.ToGeometry(model);
}

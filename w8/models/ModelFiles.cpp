/*
 * Moves model bytes between the game folder, its archives and the in-memory model classes. Loading
 * goes name and kind, to resource path, to bytes, to the parser that suits the kind, while writing
 * resolves a loose target path and replaces the file atomically. The loaders for monster-type
 * models and scripts draw their bytes from a read cache, which a caller can share between calls or
 * let an overload create for a single one.
 */
#include "w8/models/ModelFiles.h"

#include "app/W8GameStore.h"
#include "app/W8Resources.h"
#include "platform/AtomicFile.h"
#include "platform/GamePath.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/models/W8AnimationDescriptor.h"
#include "w8/models/W8ItmModel.h"
#include "w8/models/W8Model.h"
#include "w8/models/W8MonModel.h"

#include <filesystem>
#include <system_error>

namespace {

// The bytes of a resource of that name and kind, a loose file first; false for a name that leads outside
// the kind's folder.
bool ReadResource(CW8GameStore& store, const std::wstring& name, int kind, std::vector<std::uint8_t>& bytes) {
    const std::wstring path = BuildW8ResourcePath(name, kind);
    const wchar_t* archive = GetW8ResourceArchive(kind);
    // A kind without an archive yields a null pointer here and is refused before any read is
    // tried.
    return !name.empty() && archive && vl::IsConfinedRelativePath(path) &&
           store.ReadGameFile(path, bytes, archive, kW8ReadLooseFirst);
}

} // namespace

bool WriteLooseModelFile(const std::wstring& gameFolder, const std::wstring& name, int kind,
                         const std::vector<std::uint8_t>& bytes, std::wstring* error) {
    if (!vl::IsSafeName(name)) {
        if (error)
            *error = L"The model name \"" + name + L"\" cannot be used as a file name.";
        return false;
    }
    std::filesystem::path target;
    if (!vl::ResolveGamePath(vl::WidePath(gameFolder), BuildW8ResourceLoosePath(name, kind), target, error))
        return false;
    std::error_code ec;
    // The result of creating the folders is not looked at, because a folder that is still missing
    // makes the atomic write below fail and report through error.
    std::filesystem::create_directories(target.parent_path(), ec);
    return vl::WriteFileAtomic(target, bytes.data(), bytes.size(), error);
}

bool LoadGameModelGeometry(CW8GameStore& store, const std::wstring& name, int kind, W8Model& model) {
    if (kind != kW8KindItemModel && (kind < kMonsterModel || kind > kMissileModel))
        return false;
    std::vector<std::uint8_t> bytes;
    if (!ReadResource(store, name, kind, bytes))
        return false;
    // The reset waits until the bytes are in hand, so a wrong kind or an unreadable file leaves
    // the caller's model as it was, while a damaged file leaves it reset or partly filled.
    model.Reset();
    if (kind == kW8KindItemModel) {
        W8ItmModel itm;
        return itm.Parse(std::move(bytes)) && itm.ToGeometry(model);
    }
    W8MonModel mon;
    return mon.Load(std::move(bytes), name, kind, 2) && mon.ToGeometry(model);
}

const std::vector<std::uint8_t>* W8ResourceReads::Read(const std::wstring& name, int kind) {
    // The entry is made before the read, so a failed read stays as an empty optional and later
    // calls return null without trying again. Map nodes do not move and nothing here erases them,
    // so a returned pointer holds as long as this object.
    auto [it, added] = m_files.try_emplace({kind, name});
    if (added) {
        std::vector<std::uint8_t> bytes;
        if (ReadResource(m_store, name, kind, bytes))
            it->second = std::move(bytes);
    }
    return it->second ? &*it->second : nullptr;
}

bool LoadGameMonModel(CW8GameStore& store, const std::wstring& name, int kind, int variant, W8MonModel& model,
                      std::wstring* error) {
    W8ResourceReads reads(store);
    return LoadGameMonModel(reads, name, kind, variant, model, error);
}

bool LoadGameMonModel(W8ResourceReads& reads, const std::wstring& name, int kind, int variant,
                      W8MonModel& model, std::wstring* error) {
    model.Clear();
    if (kind < kMonsterModel || kind > kMissileModel)
        return false;
    const std::vector<std::uint8_t>* bytes = reads.Read(name, kind);
    // The parser takes over the buffer it gets, so it receives a copy and the cached bytes stay
    // whole for the next caller. An unsupported kind or an unreadable file returns false without
    // touching error.
    return bytes && model.Load(std::vector<std::uint8_t>(*bytes), name, kind, variant, error);
}

bool LoadGameAnimationDescriptor(CW8GameStore& store, const std::wstring& name, int kind,
                                 W8AnimationDescriptor& descriptor) {
    W8ResourceReads reads(store);
    return LoadGameAnimationDescriptor(reads, name, kind, descriptor);
}

bool LoadGameAnimationDescriptor(W8ResourceReads& reads, const std::wstring& name, int kind,
                                 W8AnimationDescriptor& descriptor) {
    descriptor.Reset();
    const std::vector<std::uint8_t>* bytes = reads.Read(name, kind);
    if (!bytes)
        return false;
    descriptor.Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    // True says only that the script could be read, not what was found in it.
    return true;
}

#include "w8/materials/W8MaterialForm.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w8/geometry/FreeImageBitmap.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/LevelHelpers.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/models/TextureFileCopy.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

namespace L = W8MaterialLayout;
constexpr float kSpinStep = 0.01f;

std::wstring Lower(std::wstring s) {
    std::transform(s.begin(), s.end(), s.begin(), [](wchar_t c) { return wchar_t(std::towlower(c)); });
    return s;
}

bool IsPictureName(const std::wstring& name) {
    static const wchar_t* const kExtensions[] = {L".tga", L".jpg", L".jpeg", L".dds", L".bmp",
                                                 L".gif", L".png", L".psd",  L".ifl"};
    const std::wstring lower = Lower(name);
    for (const wchar_t* extension : kExtensions) {
        const std::size_t size = std::wcslen(extension);
        if (lower.size() > size && lower.compare(lower.size() - size, size, extension) == 0)
            return true;
    }
    return false;
}

} // namespace

const RecordField* const W8MaterialForm::kColourFields[4] = {&L::kDiffuse, &L::kAmbient, &L::kEmissive,
                                                             &L::kSpecular};

void W8MaterialForm::SetMaterial(const W8Material& material, std::wstring folder, std::wstring archive) {
    if (material.IsOldFormat()) {
        mMaterial = W8Material();
        mMaterial.Upgrade(material.Bytes().data());
    } else {
        mMaterial = material;
    }
    mFolder = std::move(folder);
    mArchive = std::move(archive);
}

std::wstring W8MaterialForm::GetName() const {
    return vl::AnsiToWide(mMaterial.GetText(L::kName));
}

void W8MaterialForm::SetName(const std::wstring& name) {
    std::string narrow;
    vl::WideToNarrowCp(name.substr(0, kMaxName), vl::GetAnsiCodePage(), narrow);
    mMaterial.SetText(L::kName, narrow);
}

std::wstring W8MaterialForm::GetTextureName(int slot) const {
    if (slot < 0 || slot > 3)
        return {};
    return vl::AnsiToWide(mMaterial.GetText(L::kTextures, slot));
}

bool W8MaterialForm::CheckTextureName(const std::wstring& name) const {
    // A name is looked up below the texture folder: it must never lead elsewhere.
    const bool rooted = !name.empty() && (name.front() == L'\\' || name.front() == L'/');
    if (name.empty() || (!rooted && vl::IsConfinedRelativePath(name)))
        return true;
    vl::Ask(mAsk, vl::FormatW(LoadResString(kIdsTextureNameOutside), name.c_str()), vl::kMbIconError);
    return false;
}

bool W8MaterialForm::SetTextureName(int slot, const std::wstring& name) {
    if (slot < 0 || slot > 3)
        return false;
    if (int(name.size()) > kMaxName) {
        vl::Ask(mAsk, vl::FormatW(LoadResString(kIdsTextureNameTooLong), int(name.size()), kMaxName),
                vl::kMbOk | vl::kMbIconWarning);
        return false;
    }
    if (!CheckTextureName(name))
        return false;
    TypeTextureName(slot, name);
    return true;
}

void W8MaterialForm::TypeTextureName(int slot, const std::wstring& text) {
    if (slot < 0 || slot > 3)
        return;
    std::string narrow;
    vl::WideToNarrowCp(text.substr(0, kMaxName), vl::GetAnsiCodePage(), narrow);
    mMaterial.SetText(L::kTextures, slot, narrow);
}

float W8MaterialForm::StepSpin(const RecordField& field, int delta) {
    const float value = std::clamp(mMaterial.GetFloat(field) - kSpinStep * float(delta), 0.0f, 1.0f);
    mMaterial.SetFloat(field, value);
    return value;
}

W8MaterialControls W8MaterialForm::ReadControls() const {
    W8MaterialControls controls;
    controls.f0 = mMaterial.GetFloat(L::kF0);
    controls.frequency = mMaterial.GetFloat(L::kTexChangeFrequency);
    controls.bt = std::int32_t(mMaterial.GetInt(L::kBt));
    controls.n = std::int32_t(mMaterial.GetInt(L::kN));
    controls.alpha = mMaterial.GetFloat(L::kAlpha);
    controls.shininess = mMaterial.GetFloat(L::kShininess);
    for (std::size_t i = 0; i < 4; ++i)
        controls.colours[i] = mMaterial.GetColour(*kColourFields[i]);
    const auto flags = std::uint32_t(mMaterial.GetInt(L::kFlags));
    controls.doubleSided = flags & kFlagDoubleSided;
    controls.glossy = flags & kFlagGlossy;
    controls.flag1 = flags & kFlagFlag1;
    controls.glass = flags & kFlagGlass;
    return controls;
}

bool W8MaterialForm::Apply(const W8MaterialControls& controls) {
    if (mLevel) {
        const std::string name = mMaterial.GetText(L::kName);
        if (std::wstring error;
            !ValidateEntityName(name, name.empty() ? -1 : mLevel->FindMaterialByName(name), mOwnIndex,
                                EntityKind(kW8KindMaterial), error)) {
            vl::Ask(mAsk, error, vl::kMbIconInformation);
            return false;
        }
    }
    for (int slot = 0; slot < 4; ++slot)
        if (!CheckTextureName(GetTextureName(slot)))
            return false;
    auto flags = std::uint32_t(mMaterial.GetInt(L::kFlags));
    const std::pair<std::uint32_t, bool> boxes[] = {{kFlagDoubleSided, controls.doubleSided},
                                                    {kFlagGlossy, controls.glossy},
                                                    {kFlagGlass, controls.glass},
                                                    {kFlagFlag1, controls.flag1}};
    for (const auto& [bit, on] : boxes)
        flags = on ? flags | bit : flags & ~bit;
    mMaterial.SetInt(L::kFlags, std::int32_t(flags));
    mMaterial.SetFloat(L::kF0, controls.f0);
    mMaterial.SetFloat(L::kTexChangeFrequency, controls.frequency);
    mMaterial.SetInt(L::kBt, controls.bt & 0xFF);
    mMaterial.SetInt(L::kN, controls.n);
    for (std::size_t i = 0; i < 4; ++i)
        mMaterial.SetColour(*kColourFields[i], controls.colours[i]);
    mMaterial.SetFloat(L::kAlpha, controls.alpha);
    mMaterial.SetFloat(L::kShininess, controls.shininess);
    // A material whose only textures start in slot 4 is marked by -1 in both factors.
    const float factor = mMaterial.FirstTextureSlot() == 4 ? -1.0f : 1.0f;
    mMaterial.SetFloat(L::kF01, factor);
    mMaterial.SetFloat(L::kF02, factor);
    return true;
}

std::set<std::wstring> W8MaterialForm::ListTextureCandidates(const CW8GameStore* store) const {
    std::set<std::wstring> names;
    if (!mArchive.empty()) {
        if (store)
            store->ListArchiveFiles(mArchive, mFolder, names, false, kW8ListBoth, {L".tga", L".ifl"}, false,
                                    true);
        return names;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root = vl::WidePath(mFolder);
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || !IsPictureName(vl::PathText(it->path().filename())))
            continue;
        std::wstring relative = vl::PathText(it->path().lexically_relative(root));
        std::replace(relative.begin(), relative.end(), L'/', L'\\');
        names.insert(relative);
    }
    return names;
}

bool W8MaterialForm::LoadTexture(FreeImageBitmap& bitmap, CW8GameStore* store,
                                 const std::wstring& name) const {
    bitmap.Unload();
    auto read = [&](const std::wstring& file, std::vector<std::uint8_t>& bytes) {
        if (file.empty() || !vl::IsConfinedRelativePath(file))
            return false;
        if (!mArchive.empty())
            return store && store->ReadGameFile(mFolder + file, bytes, mArchive, kW8ReadLooseFirst);
        std::filesystem::path path;
        return vl::ResolveGamePath(vl::WidePath(mFolder), file, path) && vl::ReadWholeFile(path, bytes);
    };
    std::wstring file = name;
    std::vector<std::uint8_t> bytes;
    if (Lower(file).find(L".ifl") != std::wstring::npos) {
        if (!read(file, bytes))
            return false;
        const std::vector<std::string> list = ParseIflList(bytes, true);
        if (list.empty() || list[0].empty())
            return false;
        file = vl::AnsiToWide(list[0]);
        bytes.clear();
    }
    return read(file, bytes) && bitmap.LoadFromMemory(bytes, file);
}

bool W8MaterialForm::LoadPreview(FreeImageBitmap& bitmap, CW8GameStore* store) const {
    const int slot = mMaterial.FirstTextureSlot();
    if (slot <= 0) {
        bitmap.Unload();
        return false;
    }
    return LoadTexture(bitmap, store, GetTextureName(slot - 1));
}

std::wstring W8MaterialForm::ImportFolder(const CW8GameStore* store) const {
    if (mArchive.empty())
        return mFolder;
    const std::wstring mirror = CW8GameStore::GetArchiveFolder(mArchive);
    std::filesystem::path folder;
    if (!store || mirror.empty() ||
        !vl::ResolveGamePath(vl::WidePath(store->Settings().gamePath), mirror + mFolder, folder))
        return {};
    return vl::PathText(folder);
}

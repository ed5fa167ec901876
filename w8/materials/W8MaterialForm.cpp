/*
 * Holds the editing rules for a private copy of one material, independent of any window.
 * SetMaterial loads the copy, the name, texture and spin methods change it straight away, and
 * Apply checks it and writes the remaining values. A texture name is looked up through the store
 * when an archive is set, and below the folder on disk otherwise. Since edits reach the copy
 * before Apply, it may hold changes even when the user cancels.
 */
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
// The change per spin click, on the 0 to 1 scale that StepSpin clamps to.
constexpr float kSpinStep = 0.01f;

std::wstring Lower(std::wstring s) {
    std::transform(s.begin(), s.end(), s.begin(), [](wchar_t c) { return wchar_t(std::towlower(c)); });
    return s;
}

// Matches the ending without regard to case. The name must be longer than the extension, so
// "A.TGA" passes but a bare ".tga" does not.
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

// The order is shared with W8MaterialControls::colours: ReadControls and Apply pair the two by
// index, so a reordering here must be made there as well.
const RecordField* const W8MaterialForm::kColourFields[4] = {&L::kDiffuse, &L::kAmbient, &L::kEmissive,
                                                             &L::kSpecular};

void W8MaterialForm::SetMaterial(const W8Material& material, std::wstring folder, std::wstring archive) {
    // An old record is shorter than the current one, so its raw bytes go through Upgrade into a
    // fresh material instead of being assigned.
    if (material.IsOldFormat()) {
        m_material = W8Material();
        m_material.Upgrade(material.Bytes().data());
    } else {
        m_material = material;
    }
    m_folder = std::move(folder);
    m_archive = std::move(archive);
}

std::wstring W8MaterialForm::GetName() const {
    return vl::AnsiToWide(m_material.GetText(L::kName));
}

void W8MaterialForm::SetName(const std::wstring& name) {
    std::string narrow;
    vl::WideToNarrowCp(name.substr(0, kMaxName), vl::GetAnsiCodePage(), narrow);
    m_material.SetText(L::kName, narrow);
}

std::wstring W8MaterialForm::GetTextureName(int slot) const {
    if (slot < 0 || slot > 3)
        return {};
    return vl::AnsiToWide(m_material.GetText(L::kTextures, slot));
}

bool W8MaterialForm::CheckTextureName(const std::wstring& name) const {
    // A name is looked up below the texture folder: it must never lead elsewhere.
    const bool rooted = !name.empty() && (name.front() == L'\\' || name.front() == L'/');
    // An empty name passes because it means an unused slot. A leading slash or backslash is
    // refused without asking the path check, so "\a.tga" fails while "a.tga" goes on to it.
    if (name.empty() || (!rooted && vl::IsConfinedRelativePath(name)))
        return true;
    vl::Ask(m_ask, vl::FormatW(LoadResString(kIdsTextureNameOutside), name.c_str()), vl::kMbIconError);
    return false;
}

bool W8MaterialForm::SetTextureName(int slot, const std::wstring& name) {
    if (slot < 0 || slot > 3)
        return false;
    // Exactly 39 characters pass and 40 are refused. Unlike typed text, a picked name is not cut,
    // as a shortened name would point to a different file.
    if (int(name.size()) > kMaxName) {
        vl::Ask(m_ask, vl::FormatW(LoadResString(kIdsTextureNameTooLong), int(name.size()), kMaxName),
                vl::kMbOk | vl::kMbIconWarning);
        return false;
    }
    if (!CheckTextureName(name))
        return false;
    TypeTextureName(slot, name);
    return true;
}

// Skips the path check because a half-typed name may be invalid for a moment; Apply checks the
// slots later.
void W8MaterialForm::TypeTextureName(int slot, const std::wstring& text) {
    if (slot < 0 || slot > 3)
        return;
    std::string narrow;
    vl::WideToNarrowCp(text.substr(0, kMaxName), vl::GetAnsiCodePage(), narrow);
    m_material.SetText(L::kTextures, slot, narrow);
}

float W8MaterialForm::StepSpin(const RecordField& field, int delta) {
    // The delta is subtracted, so -1 raises the value: 0.50 becomes 0.51, and 0.995 stops at 1.
    // The step starts from the value in the copy, not from text in an edit field.
    const float value = std::clamp(m_material.GetFloat(field) - kSpinStep * float(delta), 0.0f, 1.0f);
    m_material.SetFloat(field, value);
    return value;
}

W8MaterialControls W8MaterialForm::ReadControls() const {
    W8MaterialControls controls;
    controls.f0 = m_material.GetFloat(L::kF0);
    controls.frequency = m_material.GetFloat(L::kTexChangeFrequency);
    controls.bt = std::int32_t(m_material.GetInt(L::kBt));
    controls.n = std::int32_t(m_material.GetInt(L::kN));
    controls.alpha = m_material.GetFloat(L::kAlpha);
    controls.shininess = m_material.GetFloat(L::kShininess);
    for (std::size_t i = 0; i < 4; ++i)
        controls.colours[i] = m_material.GetColour(*kColourFields[i]);
    const auto flags = std::uint32_t(m_material.GetInt(L::kFlags));
    controls.doubleSided = flags & kFlagDoubleSided;
    controls.glossy = flags & kFlagGlossy;
    controls.flag1 = flags & kFlagFlag1;
    controls.glass = flags & kFlagGlass;
    return controls;
}

// The checks that can refuse come before the first write, which is what keeps the copy unchanged
// on failure. Keep new checks above the writes.
bool W8MaterialForm::Apply(const W8MaterialControls& controls) {
    if (m_level) {
        const std::string name = m_material.GetText(L::kName);
        // An empty name is not searched for; -1 is passed as "no match". Passing m_ownIndex lets a
        // material keep its own name without counting as a duplicate.
        if (std::wstring error;
            !ValidateEntityName(name, name.empty() ? -1 : m_level->FindMaterialByName(name), m_ownIndex,
                                EntityKind(kW8KindMaterial), error)) {
            vl::Ask(m_ask, error, vl::kMbIconInformation);
            return false;
        }
    }
    // Typed names, and names that came with the material, have not been checked yet, so the four
    // slots are checked here.
    for (int slot = 0; slot < 4; ++slot)
        if (!CheckTextureName(GetTextureName(slot)))
            return false;
    auto flags = std::uint32_t(m_material.GetInt(L::kFlags));
    const std::pair<std::uint32_t, bool> boxes[] = {{kFlagDoubleSided, controls.doubleSided},
                                                    {kFlagGlossy, controls.glossy},
                                                    {kFlagGlass, controls.glass},
                                                    {kFlagFlag1, controls.flag1}};
    // Starts from the stored flags so that bits without a checkbox survive. With 0x11 stored,
    // double-sided off and glossy on, the result is 0x12: 0x01 is cleared, 0x02 set and 0x10 kept.
    for (const auto& [bit, on] : boxes)
        flags = on ? flags | bit : flags & ~bit;
    m_material.SetInt(L::kFlags, std::int32_t(flags));
    m_material.SetFloat(L::kF0, controls.f0);
    m_material.SetFloat(L::kTexChangeFrequency, controls.frequency);
    // Keeps the low byte: 300 would be stored as 44.
    m_material.SetInt(L::kBt, controls.bt & 0xFF);
    m_material.SetInt(L::kN, controls.n);
    for (std::size_t i = 0; i < 4; ++i)
        m_material.SetColour(*kColourFields[i], controls.colours[i]);
    m_material.SetFloat(L::kAlpha, controls.alpha);
    m_material.SetFloat(L::kShininess, controls.shininess);
    // A material whose only textures start in slot 4 is marked by -1 in both factors.
    const float factor = m_material.FirstTextureSlot() == 4 ? -1.0f : 1.0f;
    m_material.SetFloat(L::kF01, factor);
    m_material.SetFloat(L::kF02, factor);
    return true;
}

std::set<std::wstring> W8MaterialForm::ListTextureCandidates(const CW8GameStore* store) const {
    std::set<std::wstring> names;
    if (!m_archive.empty()) {
        // With an archive but no store there is nothing to search, and the set stays empty.
        if (store)
            store->ListArchiveFiles(m_archive, m_folder, names, false, kW8ListBoth, {L".tga", L".ifl"}, false,
                                    true);
        return names;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root = vl::WidePath(m_folder);
    // A failed is_regular_file skips just that entry, because increment overwrites ec before the
    // loop tests it. A failure to open the folder or to advance ends the walk and keeps the names
    // found so far.
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || !IsPictureName(vl::PathText(it->path().filename())))
            continue;
        std::wstring relative = vl::PathText(it->path().lexically_relative(root));
        // Names use backslashes whatever the platform's separator is, so "walls/a.tga" is offered
        // as "walls\a.tga".
        std::replace(relative.begin(), relative.end(), L'/', L'\\');
        names.insert(relative);
    }
    return names;
}

bool W8MaterialForm::LoadTexture(FreeImageBitmap& bitmap, CW8GameStore* store,
                                 const std::wstring& name) const {
    bitmap.Unload();
    auto read = [&](const std::wstring& file, std::vector<std::uint8_t>& bytes) {
        // The confinement check sits inside the reader so that it covers both the requested name
        // and a name taken from an ".ifl" list.
        if (file.empty() || !vl::IsConfinedRelativePath(file))
            return false;
        // The folder and the name are joined as they are, so with an archive the folder has to
        // bring its own trailing separator.
        if (!m_archive.empty())
            return store && store->ReadGameFile(m_folder + file, bytes, m_archive, kW8ReadLooseFirst);
        std::filesystem::path path;
        return vl::ResolveGamePath(vl::WidePath(m_folder), file, path) && vl::ReadWholeFile(path, bytes);
    };
    std::wstring file = name;
    std::vector<std::uint8_t> bytes;
    if (Lower(file).find(L".ifl") != std::wstring::npos) {
        if (!read(file, bytes))
            return false;
        const std::vector<std::string> list = ParseIflList(bytes, true);
        if (list.empty() || list[0].empty())
            return false;
        // The list's first entry replaces the requested name and is read from the same texture
        // folder, not relative to the list file.
        file = vl::AnsiToWide(list[0]);
        bytes.clear();
    }
    return read(file, bytes) && bitmap.LoadFromMemory(bytes, file);
}

bool W8MaterialForm::LoadPreview(FreeImageBitmap& bitmap, CW8GameStore* store) const {
    const int slot = m_material.FirstTextureSlot();
    // The slot number counts from 1 and zero or less means no texture, hence the -1 below when the
    // name is fetched.
    if (slot <= 0) {
        bitmap.Unload();
        return false;
    }
    return LoadTexture(bitmap, store, GetTextureName(slot - 1));
}

// An empty result means there is no place to import to: the store is null, the archive has no
// folder, or the path does not resolve. Callers must test for it before building a path.
std::wstring W8MaterialForm::ImportFolder(const CW8GameStore* store) const {
    if (m_archive.empty())
        return m_folder;
    const std::wstring mirror = CW8GameStore::GetArchiveFolder(m_archive);
    std::filesystem::path folder;
    if (!store || mirror.empty() ||
        !vl::ResolveGamePath(vl::WidePath(store->Settings().gamePath), mirror + m_folder, folder))
        return {};
    return vl::PathText(folder);
}

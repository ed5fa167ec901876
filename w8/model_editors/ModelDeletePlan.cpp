/*
 * Works out which texture files can go with a loose model and then deletes them. Prepare collects
 * the model's own texture names, sorts out those that are not plain file names, and moves each one
 * that another model or script uses from the candidates to the spared. Execute acts on the sets
 * Prepare left, so Prepare has to run first for textures to be deleted, and it builds the report
 * as it goes. Names are compared in the single form LowerName gives them.
 */
#include "w8/model_editors/ModelDeletePlan.h"

#include "app/FileEx.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "app/W8Resources.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w8/geometry/W8Material.h"
#include "w8/models/ModelTextures.h"
#include "w8/models/TextureFileCopy.h"
#include "w8/models/W8AnimationDescriptor.h"
#include "w8/models/W8ItmModel.h"
#include "w8/models/W8MonModel.h"

#include "platform/CodePage.h"
#include "w8/geometry/W8EntityKind.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>

namespace {

// Brings names to one spelling so that set lookups match: "Sub/Blue.TGA" becomes "sub\blue.tga".
// The cast matters because tolower is undefined for negative char values.
std::string LowerName(std::string name) {
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

// The length is tested first, since the unsigned subtraction would wrap for a text shorter than
// the ending.
bool EndsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// remove() answers false without an error for a file that is not there.
bool RemoveFile(const std::filesystem::path& path, std::error_code& error) {
    if (std::filesystem::remove(path, error))
        return true;
    // Gives the missing file an error code, so that FailureLine has a reason to print.
    if (!error)
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    return false;
}

std::wstring FailureLine(const std::wstring& path, const std::error_code& error) {
    return vl::FormatW(LoadResString(kIdsFailedToDelete), path.c_str()) + L"  -  " +
           FormatSystemErrorText(error.value(), false) + L"\n";
}

} // namespace

// "blue.tga" passes; "sub\blue.tga", "c:blue.tga" and ".." do not.
bool IsPlainTextureName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string::npos;
}

ModelDeletePlan::ModelDeletePlan(CW8GameStore& store, int kind, std::wstring name)
    : m_store(store), m_kind(kind), m_name(std::move(name)) {
    const wchar_t* archive = GetW8ResourceArchive(kind);
    // A kind without an archive leaves m_archive empty, which Prepare and Execute test before they
    // look for a loose file.
    m_archive = archive ? archive : L"";
    m_textureFolder = GetModelTextureFolder(kind);
}

std::wstring ModelDeletePlan::LoosePath(const std::wstring& relative) const {
    return m_store.MakeLoosePath(relative, m_archive, true);
}

bool ModelDeletePlan::CollectModelTextures(int kind, const std::vector<std::uint8_t>& bytes,
                                           bool withParticles, std::set<std::string>& names) const {
    // Names are gathered apart and merged at the end, so a file that fails to parse adds nothing
    // to the caller's set.
    std::set<std::string> found;
    if (kind == kW8KindItemModel) {
        W8ItmModel model;
        if (!model.Parse(bytes))
            return false;
        model.CollectTextureNames(found);
    } else {
        W8MonModel model;
        if (!model.Load(bytes, L"", kind, 2))
            return false;
        model.Pao().CollectTextureNames(found);
        // A particle system's texture lies in the same folder as the meshes' textures.
        for (std::int32_t i = 0; withParticles && i < model.ParticleCount(); ++i) {
            const std::size_t at = model.ParticleOffset(i) + W8ParticleSystemLayout::kMaterial.offset;
            // The record must reach the end of its material field before the material is copied
            // out; a shorter one is passed over.
            if (model.ParticleSize(i) < W8ParticleSystemLayout::kMaterial.End())
                continue;
            W8Material material;
            std::copy_n(model.Bytes().data() + at, W8Material::kSize, material.Bytes().begin());
            CollectMaterialTextures(material, found);
        }
    }
    for (const std::string& name : found)
        names.insert(LowerName(name));
    return true;
}

// Reads one model by name and adds its textures, particle systems included. The mode chooses
// between the loose copy first and the archive's own copy. False means that the kind has no
// archive, or the file could not be read or parsed, and names is then unchanged.
bool ModelDeletePlan::CollectNamed(int kind, const std::wstring& name, int mode,
                                   std::set<std::string>& names) const {
    const wchar_t* archive = GetW8ResourceArchive(kind);
    std::vector<std::uint8_t> bytes;
    return archive && m_store.ReadGameFile(BuildW8ResourcePath(name, kind), bytes, archive, mode) &&
           CollectModelTextures(kind, bytes, true, names);
}

// Works through a stack of names instead of recursing. If "a.ifl" lists "b.ifl" and "c.tga", both
// join the set and the stack; "b.ifl" is read in its turn and "c.tga" is dropped as no list.
void ModelDeletePlan::ExpandPictureLists(std::set<std::string>& names) const {
    std::vector<std::string> pending(names.begin(), names.end());
    std::set<std::string> visited;
    while (!pending.empty()) {
        const std::string name = pending.back();
        pending.pop_back();
        if (!EndsWith(name, ".ifl") || !visited.insert(name).second)
            continue;
        std::vector<std::uint8_t> list;
        // A list that cannot be read keeps its own name in the set but adds no pictures.
        if (!m_store.ReadGameFile(m_textureFolder + vl::AnsiToWide(name), list, m_archive, kW8ReadLooseFirst))
            continue;
        for (const std::string& entry : ParseIflList(list, false)) {
            const std::string picture = LowerName(entry);
            // Only names new to the set are stacked, so two lists that name each other are read
            // once each and the loop ends.
            if (names.insert(picture).second)
                pending.push_back(picture);
        }
    }
}

void ModelDeletePlan::Prepare(const std::vector<std::wstring>& others) {
    // The sets are emptied first, so a second call starts afresh.
    m_candidates.clear();
    m_spared.clear();
    m_skipped.clear();
    std::set<std::string> own;
    CollectNamed(m_kind, m_name, kW8ReadLooseFirst, own);
    ExpandPictureLists(own);
    // Names with a folder part, a drive or dots alone go to the skipped set and take no part in
    // the comparison below.
    for (const std::string& name : own)
        (IsPlainTextureName(name) ? m_candidates : m_skipped).insert(name);

    std::filesystem::path loose;
    std::error_code error;
    m_looseExists = !m_archive.empty() &&
                    m_store.ResolveLoosePath(BuildW8ResourcePath(m_name, m_kind), m_archive, loose) &&
                    std::filesystem::is_regular_file(loose, error);
    // With no loose file or no candidates, reading the other models would serve nothing.
    // Candidates may then remain uncompared, but without a loose file Execute returns before it
    // reaches them.
    if (!m_looseExists || m_candidates.empty())
        return;

    std::set<std::string> used;
    // The model itself is left out, or its loose copy would mark each of its own textures as used.
    for (const std::wstring& other : others)
        if (other != m_name)
            CollectNamed(m_kind, other, kW8ReadLooseFirst, used);
    // The archive's own copy of the model stays and keeps needing its textures.
    CollectNamed(m_kind, m_name, kW8ReadArchive, used);
    // The list in others holds one kind, so spell and missile models are read here against each
    // other: for kind 46 the partner is 45, and the reverse.
    if (m_kind == 45 || m_kind == 46) {
        const int partner = m_kind == 45 ? 46 : 45;
        std::set<std::wstring> models;
        m_store.ListArchiveFiles(GetW8ResourceArchive(partner), GetW8ResourceFolder(partner), models, false,
                                 kW8ListBoth, {GetW8ResourceExtension(partner)}, false, false);
        for (const std::wstring& model : models)
            CollectNamed(partner, model, kW8ReadLooseFirst, used);
    }
    // Scripts can name textures by skin swaps that no model file mentions, so they count as users
    // of their own.
    if (m_kind == 44) {
        const wchar_t* archive = GetW8ResourceArchive(kW8KindMonsterModelScript);
        std::set<std::wstring> scripts;
        m_store.ListArchiveFiles(archive, GetW8ResourceFolder(kW8KindMonsterModelScript), scripts, false,
                                 kW8ListBoth, {GetW8ResourceExtension(kW8KindMonsterModelScript)}, false,
                                 false);
        for (const std::wstring& script : scripts) {
            std::vector<std::uint8_t> bytes;
            if (!m_store.ReadGameFile(BuildW8ResourcePath(script, kW8KindMonsterModelScript), bytes, archive,
                                      kW8ReadLooseFirst))
                continue;
            W8AnimationDescriptor descriptor;
            descriptor.Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                             [] { return 1; });
            // Both sides of a swap are in use: the texture replaced and the one put in its place.
            for (const auto& [from, to] : descriptor.DefaultSkinSwaps()) {
                used.insert(LowerName(from));
                used.insert(LowerName(to));
            }
            for (const std::string& target : descriptor.SwapTargets())
                used.insert(LowerName(target));
        }
    }
    // Lists are expanded after all users are in, so a picture that another model reaches only
    // through a list is spared too.
    ExpandPictureLists(used);
    // Erasing yields the next position, so the iterator is advanced by hand only when the name
    // stays. The name is copied to the spared set before its element goes.
    for (auto it = m_candidates.begin(); it != m_candidates.end();) {
        if (used.count(*it)) {
            m_spared.insert(*it);
            it = m_candidates.erase(it);
        } else {
            ++it;
        }
    }
}

// Deletes the model first and stops there if that fails, so a model still on disk keeps its
// textures. Each texture that fails gets its own line in the report and does not stop the rest.
ModelDeleteResult ModelDeletePlan::Execute() const {
    ModelDeleteResult result;
    const std::wstring modelPath = LoosePath(BuildW8ResourcePath(m_name, m_kind));
    std::filesystem::path model;
    // Preset for the case where no path resolves and RemoveFile is not reached, so the report
    // still carries a reason.
    std::error_code error = std::make_error_code(std::errc::no_such_file_or_directory);
    if (!m_archive.empty() && m_store.ResolveLoosePath(BuildW8ResourcePath(m_name, m_kind), m_archive, model))
        result.modelDeleted = RemoveFile(model, error);
    if (!result.modelDeleted) {
        result.report = FailureLine(modelPath, error);
        return result;
    }
    result.report = vl::FormatW(LoadResString(kIdsModelDeletePlanDeleted), modelPath.c_str()) + L"\n\n";
    // This is what Prepare found, not a new look at the disk; without it the texture sets were not
    // compared with other users.
    if (!m_looseExists)
        return result;
    for (const std::string& name : m_candidates) {
        const std::wstring relative = m_textureFolder + vl::AnsiToWide(name);
        const std::wstring path = LoosePath(relative);
        std::filesystem::path texture;
        std::error_code failure = std::make_error_code(std::errc::no_such_file_or_directory);
        // RemoveFile runs only on a resolved path and then replaces the preset error with its own.
        if (m_store.ResolveLoosePath(relative, m_archive, texture) && RemoveFile(texture, failure))
            result.report += vl::FormatW(LoadResString(kIdsModelDeletePlanDeleted), path.c_str()) + L"\n";
        else
            result.report += FailureLine(path, failure);
    }
    result.report += L"\n";
    for (const std::string& name : m_spared)
        result.report += vl::FormatW(LoadResString(kIdsSpared),
                                     LoosePath(m_textureFolder + vl::AnsiToWide(name)).c_str()) +
                         L"\n";
    // Skipped names are shown as the model gives them, in lower case and without a loose path,
    // since they do not name a file directly in the texture folder.
    for (const std::string& name : m_skipped)
        result.report += vl::FormatW(LoadResString(kIdsSkipped), vl::AnsiToWide(name).c_str()) + L"\n";
    return result;
}

/*
 * Turns a script name into a resource path, reads and parses the file, and collects the distinct
 * model names of its roles. A failure at an early step returns an empty result with selected at
 * -1.
 */
#include "w8/editors/W8SpellMissileScripts.h"

#include "app/W8GameStore.h"
#include "app/W8Resources.h"
#include "platform/CodePage.h"
#include "platform/GamePath.h"

#include <algorithm>

W8ScriptModels ReadW8ScriptModels(CW8GameStore* store, const std::string& script, int kind,
                                  const std::string& preferredRole) {
    W8ScriptModels result;
    if (!store || script.empty())
        return result;
    const std::wstring path = BuildW8ResourcePath(vl::AnsiToWide(script), kind);
    std::vector<std::uint8_t> bytes;
    // The path is tested before the store is asked, so a refused path is not read at all.
    if (!vl::IsConfinedRelativePath(path) ||
        !store->ReadGameFile(path, bytes, GetW8ResourceArchive(kind), kW8ReadLooseFirst))
        return result;
    result.descriptor.Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    for (const auto& [role, model] : result.descriptor.Animations())
        if (!model.empty() &&
            std::find(result.models.begin(), result.models.end(), model) == result.models.end())
            result.models.push_back(model);
    if (result.models.empty())
        return result;
    result.selected = 0;
    const auto& animations = result.descriptor.Animations();
    // The preferred role replaces the first model only if its own model is listed: with models A
    // and B and the role naming B, selected is 1. A role with an empty model name leaves 0.
    if (auto role = animations.find(preferredRole); !preferredRole.empty() && role != animations.end()) {
        const auto at = std::find(result.models.begin(), result.models.end(), role->second);
        if (at != result.models.end())
            result.selected = int(at - result.models.begin());
    }
    return result;
}

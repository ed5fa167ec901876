/*
 * Tracks the name and the change state of one script while the text itself stays with the caller,
 * who passes it in at each save. Save and SaveAs both go through SaveUnder, which hands the path,
 * archive and text to the caller's writer and updates the state only after that succeeds.
 * ScriptNameForRecord then reads this state to tell the opener which name to store.
 */
#include "w8/texttools/TextScriptEditModel.h"

#include "app/StringTable.h"
#include "app/W8Resources.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "resources/StringIds.h"

#include <cwctype>

namespace {

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text)
        c = wchar_t(std::towlower(wint_t(c)));
    return text;
}

} // namespace

TextScriptEditModel::TextScriptEditModel(const std::wstring& name, int kind)
    : m_name(Lower(name)), m_kind(kind) {}

std::wstring TextScriptEditModel::RelativePath() const {
    return BuildW8ResourcePath(m_name, m_kind);
}

const wchar_t* TextScriptEditModel::Archive() const {
    return GetW8ResourceArchive(m_kind);
}

std::wstring TextScriptEditModel::Title(const std::wstring& loosePath) const {
    return vl::FormatW(LoadResString(kIdsTextScriptEditModelTitle), loosePath.c_str(),
                       m_modified ? L" *" : L"");
}

bool TextScriptEditModel::SaveUnder(const std::wstring& name, const std::wstring& text, const Writer& write,
                                    bool rename) {
    // A kind without an archive is refused before the writer is called. The rename flag doubles as
    // the writer's ask flag, so an ordinary Save overwrites its own file without a question.
    if (!Archive() || !write(BuildW8ResourcePath(name, m_kind), Archive(), text, rename))
        return false;
    if (rename) {
        m_name = name;
        m_savedAsOther = true;
    }
    // Only m_modified is cleared; m_edited stays set, so ScriptNameForRecord still reports the
    // name after a save.
    m_modified = false;
    return true;
}

bool TextScriptEditModel::Save(const std::wstring& text, const Writer& write) {
    return SaveUnder(m_name, text, write, false);
}

bool TextScriptEditModel::SaveAs(const std::wstring& newName, const std::wstring& text, const Writer& write) {
    // Lowering comes before the comparison, as m_name is in lower case: "Intro" for a script
    // "intro" is the same name and is refused.
    const std::wstring name = Lower(newName);
    // The name becomes a file name: it may not lead into another folder.
    if (name.empty() || name == m_name || !vl::IsSafeName(name))
        return false;
    return SaveUnder(name, text, write, true);
}

std::wstring TextScriptEditModel::ScriptNameForRecord(const std::function<bool()>& askUseNew) const {
    if (m_savedAsOther)
        return askUseNew && askUseNew() ? m_name : std::wstring();
    return m_edited ? m_name : std::wstring();
}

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
    : mName(Lower(name)), mKind(kind) {}

std::wstring TextScriptEditModel::RelativePath() const {
    return BuildW8ResourcePath(mName, mKind);
}

const wchar_t* TextScriptEditModel::Archive() const {
    return GetW8ResourceArchive(mKind);
}

std::wstring TextScriptEditModel::Title(const std::wstring& loosePath) const {
    return vl::FormatW(LoadResString(kIdsTextScriptEditModelTitle), loosePath.c_str(),
                       mModified ? L" *" : L"");
}

bool TextScriptEditModel::SaveUnder(const std::wstring& name, const std::wstring& text, const Writer& write,
                                    bool rename) {
    if (!Archive() || !write(BuildW8ResourcePath(name, mKind), Archive(), text, rename))
        return false;
    if (rename) {
        mName = name;
        mSavedAsOther = true;
    }
    mModified = false;
    return true;
}

bool TextScriptEditModel::Save(const std::wstring& text, const Writer& write) {
    return SaveUnder(mName, text, write, false);
}

bool TextScriptEditModel::SaveAs(const std::wstring& newName, const std::wstring& text, const Writer& write) {
    const std::wstring name = Lower(newName);
    // The name becomes a file name: it may not lead into another folder.
    if (name.empty() || name == mName || !vl::IsSafeName(name))
        return false;
    return SaveUnder(name, text, write, true);
}

std::wstring TextScriptEditModel::ScriptNameForRecord(const std::function<bool()>& askUseNew) const {
    if (mSavedAsOther)
        return askUseNew && askUseNew() ? mName : std::wstring();
    return mEdited ? mName : std::wstring();
}

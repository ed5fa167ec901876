#include "w8/editors/windows/DlgW8RecordEditor.h"

#include "browsers/windows/EditorOpeners.h"

#include <algorithm>

bool ModifyWideName(wxWindow* parent, std::wstring& name, int maxLength) {
    std::vector<wchar_t> buffer(std::size_t(maxLength) + 1, L'\0');
    std::copy_n(name.begin(), std::min(name.size(), std::size_t(maxLength)), buffer.begin());
    if (!ModifyName(parent, buffer.data(), maxLength, NameForm::kWide))
        return false;
    name = buffer.data();
    return true;
}

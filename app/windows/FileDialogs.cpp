/*
 * Shows the wx open or save dialog and returns the chosen path as wide text. The '#' filter list
 * is first rewritten into the '|' form that wxFileDialog reads.
 */
#include "app/windows/FileDialogs.h"

#include "app/StringTable.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

std::wstring FilterListToWildcard(const std::wstring& filters) {
    std::vector<std::wstring> items;
    SplitStringList(filters, items);
    std::wstring wildcard;
    // Items are taken two at a time, so a last description without a pattern is dropped: five
    // items give two pairs.
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
        if (!wildcard.empty())
            wildcard += L"|";
        wildcard += items[i] + L"|" + items[i + 1];
    }
    return wildcard;
}

std::wstring BrowseForFileName(wxWindow* owner, const std::wstring& title, const std::wstring& filters,
                               const std::wstring& defaultExtension, const std::wstring& initialFolder,
                               bool save, bool mustExist) {
    // Without wxFD_CHANGE_DIR the process's current folder stays as it is.
    long style = save ? wxFD_SAVE : wxFD_OPEN;
    if (mustExist && !save)
        style |= wxFD_FILE_MUST_EXIST;
    if (save)
        style |= wxFD_OVERWRITE_PROMPT;
    wxFileDialog dialog(owner, title, initialFolder, wxEmptyString, FilterListToWildcard(filters), style);
    dialog.SetFilterIndex(0);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    wxString path = dialog.GetPath();
    // The default extension is given without its dot: "map" with "bmp" becomes "map.bmp", while
    // "map.txt" stays as typed.
    if (save && !defaultExtension.empty() && wxFileName(path).GetExt().empty())
        path += L"." + defaultExtension;
    return path.ToStdWstring();
}

#pragma once
// Importing a file the user picks into the game folder (textures, sounds, speech). An image file list
// (".ifl") brings the textures it names from its own folder along.

#include <functional>
#include <string>

class wxWindow;

// The target path may hold kImportNamePlaceholder where the picked file's name is to go; it is changed
// in place. True when the copy succeeded or nothing needed copying.
inline const std::wstring kImportNamePlaceholder = L"<cs_pfacttdf_file_name_placeholder>";
// acceptName, when given, sees the picked file's name before anything is copied; false (after its own
// message) ends the import.
bool ImportFileToGame(unsigned filterId, unsigned titleId, wxWindow* owner,
                      const std::wstring& defaultExtension, const std::wstring& initialFolder, bool mustExist,
                      std::wstring& targetPath,
                      const std::function<bool(const std::wstring& name)>& acceptName = {});

// Tests put a scripted file chooser in place of the open dialog (empty: cancelled).
using ImportFileChooser = std::function<std::wstring()>;
ImportFileChooser SetImportFileChooser(ImportFileChooser chooser);

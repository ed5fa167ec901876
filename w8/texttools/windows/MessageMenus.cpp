/*
 * Turns menu command ids into open editors: subtracting the first id of a range gives the voice or
 * level number, which selects the file and the window title. The menu editors run modeless, while
 * the message picker runs modal and hands its choice back through a reference. A level counts as
 * usable when it has a folder name, and an empty one ends each level function early.
 */
#include "w8/texttools/windows/MessageMenus.h"

#include "app/AppObjects.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W8PCVoices.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/texttools/windows/DlgW8EditMessageDatabase.h"
#include "w8/texttools/windows/DlgW8EditPCQuotes.h"

#include <algorithm>
#include <cwctype>

namespace {

// Turns the null of a level without a folder into an empty string, because building a std::wstring
// from null is undefined; callers then need just an empty() test.
std::wstring LevelFolder(int level) {
    const wchar_t* folder = GetLevelFolderName(level);
    return folder ? folder : L"";
}

} // namespace

std::wstring GetLevelMessagesMenuText(int level) {
    std::wstring name = LevelFolder(level);
    if (name.empty())
        return {};
    name[0] = wchar_t(std::towupper(wint_t(name[0])));
    return vl::FormatW(LoadResString(kIdsLevelMessagesItem), name.c_str());
}

bool OpenPCQuotesEditor(int commandId, wxWindow* parent) {
    if (commandId < kPcQuotesMenuFirst || commandId > kPcQuotesMenuLast)
        return false;
    const int voice = commandId - kPcQuotesMenuFirst;
    CTextHelper* text = GetTextHelper();
    // Personalities repeat every nine voices: command 32874 is voice 20, and 20 % 9 asks for name
    // 2.
    const std::wstring personality = text ? text->GetPCVoiceName(voice % 9) : std::wstring();
    const std::wstring sex = text ? text->GetSexName(GetPCVoiceSex(voice)) : std::wstring();
    // A game without the words for tempers and sexes gets the voice's file name in the title.
    const std::wstring stem = GetPCVoiceFileStem(voice);
    const std::wstring title = personality.empty() || sex.empty()
                                   ? vl::FormatW(LoadResString(kIdsPcQuotesFileTitle), stem.c_str())
                                   : vl::FormatW(LoadResString(kIdsPCQuotesTitle), personality.c_str(),
                                                 sex.c_str(), GetPCVoiceNumber(voice));
    auto* editor = new CDlgW8EditPCQuotes(parent);
    editor->SetVoice(stem, title);
    return editor->CreateModeless();
}

bool OpenLevelMessagesEditor(int commandId, wxWindow* parent) {
    if (commandId < kLevelMessagesMenuFirst || commandId > kLevelMessagesMenuLast)
        return false;
    const int level = commandId - kLevelMessagesMenuFirst;
    if (LevelFolder(level).empty())
        return false;
    std::wstring item = GetLevelMessagesMenuText(level);
    // The menu text has a tab after the level name; in the window title a space takes its place.
    std::replace(item.begin(), item.end(), L'\t', L' ');
    auto* editor = new CDlgW8EditMessageDatabase(parent);
    editor->SetFile(LevelFolder(level), vl::FormatW(LoadResString(kIdsLevelMessagesTitle), item.c_str()));
    return editor->CreateModeless();
}

bool SelectLevelMessage(int level, int& message, wxWindow* parent) {
    if (LevelFolder(level).empty())
        return false;
    CDlgW8EditMessageDatabase dialog(parent);
    dialog.SetFile(LevelFolder(level), LoadResString(kIdsSelectLocationMessage));
    dialog.SetSelectMode(message);
    if (dialog.DoModal() != vl::kIdcOk)
        return false;
    // Reached on OK alone, so a cancelled pick leaves the caller's number as it was.
    message = dialog.GetSelectedMessage();
    return true;
}

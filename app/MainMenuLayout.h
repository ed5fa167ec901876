#pragma once
// The menus of the two main windows as plain data: which commands exist, where they sit and what they
// read. The window layer turns a layout into a menu bar; keeping it as data lets the per-game pruning
// and the separator rules be checked without a display.

#include "app/GameConstants.h"

#include <string>
#include <vector>

// Command ids of the main windows' menus (menu ids of the W6/W7 and the W8 window share one numbering).
namespace MainCommand {
// Both windows
inline constexpr int kItemEditor = 32776;
inline constexpr int kMonsterEditor = 32777;
inline constexpr int kLootEditor = 32779;
inline constexpr int kAbout = 32781;
inline constexpr int kItemList = 32784;
inline constexpr int kGameInfo = 32790;
inline constexpr int kSettings = 32791;
inline constexpr int kMonsterList = 32819;
inline constexpr int kSpellList = 33165;
inline constexpr int kCheckForUpdate = 33177;
// W6/W7
inline constexpr int kMapEditor = 32778;
inline constexpr int kTextEditor = 32780;
inline constexpr int kSaveFilesViewer = 32782;
inline constexpr int kPictureEditor = 32783;
inline constexpr int kIncidentEditor = 32786;
inline constexpr int kPicFilesEditor = 32789;
inline constexpr int kW7CheckAndFix = 32975;
inline constexpr int kClearGameData = 33139;
inline constexpr int kW7SpellEditor = 33175;
inline constexpr int kPatches = 33254;
inline constexpr int kGameCalculations = 33255;
// W8
inline constexpr int kRummageArchive = 32820;
inline constexpr int kEncounterTableEditor = 32833;
inline constexpr int kMissileEditor = 32834;
inline constexpr int kFactEditor = 32843;
inline constexpr int kNpcEditor = 32844;
inline constexpr int kLocationEditor = 32845;
inline constexpr int kW8SpellEditor = 32846;
inline constexpr int kW8CheckAndFix = 32847;
inline constexpr int kShrinkPvls = 32849;
inline constexpr int kInterfaceStrings = 32850;
inline constexpr int kPcQuotesFirst = 32854;
inline constexpr int kPcQuotesLast = 32889;
inline constexpr int kLevelMessagesFirst = 32894;
inline constexpr int kLevelMessagesLast = 32940;
inline constexpr int kModelManager = 32980;
inline constexpr int kTutorial = 33022;
inline constexpr int kImport3ds = 33103;
inline constexpr int kImportMilkShape = 33133;
inline constexpr int k3DSettings = 33134;
inline constexpr int kImportObj = 33156;
inline constexpr int kFindUnusedTextures = 33158;
inline constexpr int kNpcList = 33238;
inline constexpr int kEntityViewer = 33249;
inline constexpr int kCreateMaze = 33250;
} // namespace MainCommand

// One image-file editor command of the W6/W7 window: the file it opens and how.
struct ImageFileCommand {
    int id;                // its menu text is the string table's entry for the id
    const wchar_t* w6File; // null when the command does not exist for W6
    const wchar_t* w7File; // null when the command does not exist for W7
    int w6Kind, w7Kind;    // layout kinds of the image-file editor
    int scale;
    bool fontColours; // two-colour font mode
};
const std::vector<ImageFileCommand>& W7ImageFileCommands();
const ImageFileCommand* FindImageFileCommand(int id);

struct MenuNode {
    enum class Kind { Command, Separator, Popup };
    Kind kind = Kind::Command;
    int id = 0;        // commands only
    std::wstring text; // commands and popups
    std::vector<MenuNode> items;

    static MenuNode Command(int id, std::wstring text) { return {Kind::Command, id, std::move(text), {}}; }
    static MenuNode Separator() { return {Kind::Separator, 0, {}, {}}; }
    static MenuNode Popup(std::wstring text, std::vector<MenuNode> items) {
        return {Kind::Popup, 0, std::move(text), std::move(items)};
    }
};

// Removes the commands of the ids, at every depth.
void RemoveMenuCommands(MenuNode& menu, const std::vector<int>& ids);
// Removes separators at the start and end of every menu level and those that follow another separator,
// so removed commands never leave empty groups.
void CleanMenuSeparators(MenuNode& menu);
// The command of an id, searched at every depth; null when absent.
const MenuNode* FindMenuCommand(const MenuNode& menu, int id);
MenuNode* FindMenuCommand(MenuNode& menu, int id);
// Every command id of the menu, in menu order.
std::vector<int> MenuCommandIds(const MenuNode& menu);

// The W6/W7 window's menu bar (its top-level entries are popups), with the commands of the other game
// removed.
MenuNode BuildW7MainMenu(GameKind game);

// The W8 window's menu bar. levelNames: the menu text of each level, by level number (an empty text
// leaves the level out); voiceNames: the nine personality names of the quote editors.
MenuNode BuildW8MainMenu(const std::vector<std::wstring>& levelNames,
                         const std::vector<std::wstring>& voiceNames);

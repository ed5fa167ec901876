/*
 * Builds the main menus as trees of MenuNode values: popups, commands and separators, with texts
 * from the string table. The W7 builder lays out one full menu for all its game kinds and then
 * cuts it down, using the file names in the image table to decide which commands go; the W8
 * builder fills in level and voice names given by the caller. RemoveMenuCommands takes out
 * commands only, so CleanMenuSeparators has to run after it. Texts are read while building, so a
 * change of language calls for a new build.
 */
#include "app/MainMenuLayout.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"

#include <algorithm>

namespace {

using Node = MenuNode;

// The menu texts are lists: popups by their place, commands by their command id.
// The last W6/W7 popup is the image editors' submenu of walls; the W8 list ends with the four voice menus.
constexpr int kWallMenu = 7;
// The voices take places 9 to 12, in the order of the loop in BuildW8MainMenu.
constexpr int kFirstVoiceMenu = 9;

// Popup texts are picked by place, so the numbers the builders pass must follow the order of the
// list in the string table.
std::wstring W7Popup(int n) {
    return LoadResStringPart(kIdsW7Popups, n);
}
// The key is the id followed by a colon, so command texts do not depend on the order of the menu.
std::wstring W7Command(int id) {
    return LoadResStringValueByKey(kIdsW7Commands, id, L"%i:");
}
std::wstring W8Popup(int n) {
    return LoadResStringPart(kIdsW8Popups, n);
}
std::wstring W8Command(int id) {
    return LoadResStringValueByKey(kIdsW8Commands, id, L"%i:");
}

// Both ends belong to the range, and the items come in table order, not by number. Ids in the
// range without a table row are left out; 33025 to 33033 gives nine items.
std::vector<Node> ImageFileItems(int firstId, int lastId) {
    std::vector<Node> items;
    for (const ImageFileCommand& command : W7ImageFileCommands())
        if (command.id >= firstId && command.id <= lastId)
            items.push_back(Node::Command(command.id, W7Command(command.id)));
    return items;
}

void Append(std::vector<Node>& to, std::vector<Node> from) {
    for (Node& node : from)
        to.push_back(std::move(node));
}

// An id without a table row still gives an item, but with an empty text.
Node ItemFromTable(int id) {
    const ImageFileCommand* command = FindImageFileCommand(id);
    return Node::Command(id, command ? W7Command(id) : std::wstring());
}

// Lists the commands of all game kinds together; BuildW7MainMenu later drops those whose file the
// chosen game lacks. The first group, for example, keeps 32787, 32815 and 32816 for W6 but 32787,
// 32796 and 32797 for the others.
std::vector<Node> ImageEditorsMenu() {
    std::vector<Node> items;
    items.push_back(ItemFromTable(32787));
    items.push_back(ItemFromTable(32796));
    items.push_back(ItemFromTable(32797));
    items.push_back(ItemFromTable(32815));
    items.push_back(ItemFromTable(32816));
    items.push_back(Node::Separator());
    items.push_back(Node::Command(MainCommand::kPicFilesEditor, W7Command(MainCommand::kPicFilesEditor)));
    items.push_back(Node::Popup(W7Popup(kWallMenu), ImageFileItems(33025, 33033)));
    items.push_back(Node::Separator());
    // 32788 has a W7 file and the three after it have W6 files, so W7 shows a single command here
    // where W6 shows three.
    items.push_back(ItemFromTable(32788));
    Append(items, ImageFileItems(32799, 32801));
    items.push_back(Node::Separator());
    Append(items, ImageFileItems(32802, 32804));
    for (int id : {32805, 32814, 32813, 32806, 32807})
        items.push_back(ItemFromTable(id));
    Append(items, ImageFileItems(32808, 32812));
    items.push_back(Node::Separator());
    for (int id : {32792, 32793, 32971, 32794, 32795, 32970})
        items.push_back(ItemFromTable(id));
    return items;
}

bool IsSeparator(const Node& node) {
    return node.kind == Node::Kind::Separator;
}

} // namespace

// A null file name means that the game has no such file, and BuildW7MainMenu removes the command
// for it. Only 32787 has a file in both games. The list is a function-local static, built on the
// first call and const from then on, so pointers and references into it stay valid.
const std::vector<ImageFileCommand>& W7ImageFileCommands() {
    static const std::vector<ImageFileCommand> commands = {
        {32787, L"wfont4.ega", L"vcfont1.vga", 4, 0, 24, false},
        {32788, nullptr, L"portdata.vga", 2, 2, 8, false},
        {32799, L"wport1.ega", nullptr, 5, 5, 12, false},
        {32800, L"wport2.ega", nullptr, 5, 5, 12, false},
        {32801, L"wport3.ega", nullptr, 5, 5, 12, false},
        {32802, L"titlepag.ega", nullptr, 6, 6, 2, false},
        {32803, L"graveyrd.ega", nullptr, 6, 6, 2, false},
        {32804, L"dragonsc.ega", nullptr, 6, 6, 2, false},
        {32805, nullptr, L"mainscrn.vga", 7, 7, 4, false},
        {32814, nullptr, L"pcvwscrn.vga", 7, 7, 4, false},
        {32813, nullptr, L"starscrn.vga", 7, 7, 4, false},
        {32806, nullptr, L"tit1scrn.vga", 7, 7, 4, false},
        {32807, nullptr, L"tit2scrn.vga", 7, 7, 4, false},
        {32808, nullptr, L"vidscn01.vga", 7, 7, 4, false},
        {32809, nullptr, L"vidscn02.vga", 7, 7, 4, false},
        {32810, nullptr, L"vidscn03.vga", 7, 7, 4, false},
        {32811, nullptr, L"vidscn04.vga", 7, 7, 4, false},
        {32812, nullptr, L"vidscn05.vga", 7, 7, 4, false},
        {33025, nullptr, L"basedata.vga", 9, 9, 2, false},
        {33026, nullptr, L"cavedata.vga", 9, 9, 2, false},
        {33027, nullptr, L"mazedata.vga", 9, 9, 2, false},
        {33028, nullptr, L"ocavdata.vga", 9, 9, 2, false},
        {33029, nullptr, L"otwndata.vga", 9, 9, 2, false},
        {33030, nullptr, L"tiledata.vga", 9, 9, 2, false},
        {33031, nullptr, L"towndata.vga", 9, 9, 2, false},
        {33032, nullptr, L"treedata.vga", 9, 9, 2, false},
        {33033, nullptr, L"watrdata.vga", 9, 9, 2, false},
        {32792, nullptr, L"vbfont2.vga", 3, 3, 24, true},
        {32793, nullptr, L"vbfont0.vga", 3, 3, 24, true},
        {32794, nullptr, L"vbfont1.vga", 3, 3, 24, true},
        {32795, nullptr, L"vbfont3.vga", 3, 3, 24, true},
        {32796, nullptr, L"vcfont2.vga", 0, 0, 24, false},
        {32797, nullptr, L"vcfont3.vga", 0, 0, 24, false},
        {32815, L"wfont1.ega", nullptr, 4, 4, 24, false},
        {32816, L"wfont2.ega", nullptr, 4, 4, 24, false},
        {32970, L"wfont3.ega", nullptr, 4, 4, 24, false},
        {32971, L"wfont0.ega", nullptr, 8, 8, 24, true},
    };
    return commands;
}

const ImageFileCommand* FindImageFileCommand(int id) {
    for (const ImageFileCommand& command : W7ImageFileCommands())
        if (command.id == id)
            return &command;
    return nullptr;
}

// Works on one level and then goes down into the popups there. Popups and separators are not
// removed, even when everything inside or around them is gone, so an emptied popup stays and
// separators may meet; the caller tidies up afterwards.
void RemoveMenuCommands(MenuNode& menu, const std::vector<int>& ids) {
    auto& items = menu.items;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const Node& node) {
                                   return node.kind == Node::Kind::Command &&
                                          std::find(ids.begin(), ids.end(), node.id) != ids.end();
                               }),
                items.end());
    for (Node& node : items)
        if (node.kind == Node::Kind::Popup)
            RemoveMenuCommands(node, ids);
}

// Rebuilds the list in kept and puts it in place at the end. A separator is dropped when nothing
// or another separator stands before it: separator, A, separator, separator, B, separator becomes
// A, separator, B. An empty popup is kept and counts as an item.
void CleanMenuSeparators(MenuNode& menu) {
    std::vector<Node> kept;
    for (Node& node : menu.items) {
        if (IsSeparator(node) && (kept.empty() || IsSeparator(kept.back())))
            continue;
        // Must come before the move below, which hands the node's contents over to kept.
        if (node.kind == Node::Kind::Popup)
            CleanMenuSeparators(node);
        kept.push_back(std::move(node));
    }
    // Doubles were dropped above, so at most one separator is left to take off here.
    while (!kept.empty() && IsSeparator(kept.back()))
        kept.pop_back();
    menu.items = std::move(kept);
}

// Searches depth first in menu order and returns the first match. The pointer leads into the tree
// and goes stale when the items around it are added, removed or cleaned.
MenuNode* FindMenuCommand(MenuNode& menu, int id) {
    for (Node& node : menu.items) {
        if (node.kind == Node::Kind::Command && node.id == id)
            return &node;
        if (node.kind == Node::Kind::Popup)
            if (Node* found = FindMenuCommand(node, id))
                return found;
    }
    return nullptr;
}

const MenuNode* FindMenuCommand(const MenuNode& menu, int id) {
    // The search itself changes nothing and the result becomes const again, so the cast lets both
    // forms share one body.
    return FindMenuCommand(const_cast<MenuNode&>(menu), id);
}

// Ids come in menu order, with a popup's commands at the place of the popup. An id used twice
// appears twice.
std::vector<int> MenuCommandIds(const MenuNode& menu) {
    std::vector<int> ids;
    for (const Node& node : menu.items) {
        if (node.kind == Node::Kind::Command)
            ids.push_back(node.id);
        else if (node.kind == Node::Kind::Popup)
            for (int id : MenuCommandIds(node))
                ids.push_back(id);
    }
    return ids;
}

MenuNode BuildW7MainMenu(GameKind game) {
    using namespace MainCommand;
    Node bar;
    bar.kind = Node::Kind::Popup;
    bar.items.push_back(
        Node::Popup(W7Popup(0), {
                                    Node::Command(kItemEditor, W7Command(kItemEditor)),
                                    Node::Command(kMonsterEditor, W7Command(kMonsterEditor)),
                                    Node::Command(kMapEditor, W7Command(kMapEditor)),
                                    Node::Command(kLootEditor, W7Command(kLootEditor)),
                                    Node::Command(kTextEditor, W7Command(kTextEditor)),
                                    Node::Command(kIncidentEditor, W7Command(kIncidentEditor)),
                                    Node::Command(kW7SpellEditor, W7Command(kW7SpellEditor)),
                                    Node::Separator(),
                                    Node::Command(kPictureEditor, W7Command(kPictureEditor)),
                                }));
    bar.items.push_back(
        Node::Popup(W7Popup(1), {
                                    Node::Command(kSaveFilesViewer, W7Command(kSaveFilesViewer)),
                                    Node::Separator(),
                                    Node::Command(kItemList, W7Command(kItemList)),
                                    Node::Command(kMonsterList, W7Command(kMonsterList)),
                                    Node::Command(kSpellList, W7Command(kSpellList)),
                                    Node::Separator(),
                                    Node::Command(kGameInfo, W7Command(kGameInfo)),
                                    Node::Command(kGameCalculations, W7Command(kGameCalculations)),
                                }));
    // This must stay the third entry, because the W6 step below reaches it as items[2].
    bar.items.push_back(Node::Popup(W7Popup(2), ImageEditorsMenu()));
    bar.items.push_back(Node::Popup(W7Popup(3), {
                                                    Node::Command(kW7CheckAndFix, W7Command(kW7CheckAndFix)),
                                                    Node::Separator(),
                                                    Node::Command(kClearGameData, W7Command(kClearGameData)),
                                                }));
    // A menu bar holds popups only, so the patch manager sits alone in its own menu.
    bar.items.push_back(Node::Popup(W7Popup(4), {Node::Command(kPatches, W7Command(kPatches))}));
    bar.items.push_back(Node::Popup(W7Popup(5), {Node::Command(kSettings, W7Command(kSettings))}));
    bar.items.push_back(
        Node::Popup(W7Popup(6), {
                                    Node::Command(kAbout, W7Command(kAbout)),
                                    Node::Command(kCheckForUpdate, W7Command(kCheckForUpdate)),
                                }));

    std::vector<int> absent;
    for (const ImageFileCommand& command : W7ImageFileCommands())
        if ((game == GameKind::W6 ? command.w6File : command.w7File) == nullptr)
            absent.push_back(command.id);
    // The table gives 32788 a W7 file, so for W7Gold it has to be named separately.
    if (game == GameKind::W7Gold)
        absent.push_back(32788);
    RemoveMenuCommands(bar, absent);
    // None of the rows 33025 to 33033 has a W6 file, so the wall popup is empty by now. Removing
    // commands leaves popups standing, and so it is taken out here.
    if (game == GameKind::W6) {
        auto& images = bar.items[2].items;
        images.erase(std::remove_if(images.begin(), images.end(),
                                    [](const Node& node) { return node.kind == Node::Kind::Popup; }),
                     images.end());
    }
    // For W7Gold the group of 32788 and 32799 to 32801 is empty, which leaves two separators side
    // by side; one of them goes here.
    CleanMenuSeparators(bar);
    return bar;
}

// Names are matched to command ids by position, so the caller's order decides which id a name
// gets.
MenuNode BuildW8MainMenu(const std::vector<std::wstring>& levelNames,
                         const std::vector<std::wstring>& voiceNames) {
    using namespace MainCommand;
    std::vector<Node> voices;
    // Four voices of nine personalities take 36 ids in a row, kPcQuotesFirst + 0 to + 35. Voice 2
    // with personality 4 gets + 22, and 22 / 9 and 22 % 9 lead back to both.
    for (int v = 0; v < 4; ++v) {
        std::vector<Node> personalities;
        for (int p = 0; p < 9; ++p) {
            // A short voiceNames gives empty texts, but the item and its id stay, so later ids do
            // not shift.
            std::wstring name = p < int(voiceNames.size()) ? voiceNames[std::size_t(p)] : std::wstring();
            personalities.push_back(Node::Command(kPcQuotesFirst + v * 9 + p, name));
        }
        voices.push_back(Node::Popup(W8Popup(kFirstVoiceMenu + v), std::move(personalities)));
    }
    std::vector<Node> levels;
    for (std::size_t level = 0; level < levelNames.size(); ++level) {
        // The id comes from the level's index, not from the count of items shown: with the names
        // A, empty, C the items get kLevelMessagesFirst + 0 and + 2.
        int id = kLevelMessagesFirst + int(level);
        // Levels beyond the last id of the range are left out, as their numbers could belong to
        // other commands.
        if (id > kLevelMessagesLast)
            break;
        if (!levelNames[level].empty())
            levels.push_back(Node::Command(id, levelNames[level]));
    }

    Node bar;
    bar.kind = Node::Kind::Popup;
    bar.items.push_back(
        Node::Popup(W8Popup(0), {
                                    Node::Command(kItemEditor, W8Command(kItemEditor)),
                                    Node::Command(kMonsterEditor, W8Command(kMonsterEditor)),
                                    Node::Command(kLootEditor, W8Command(kLootEditor)),
                                    Node::Command(kLocationEditor, W8Command(kLocationEditor)),
                                    Node::Command(kNpcEditor, W8Command(kNpcEditor)),
                                    Node::Command(kW8SpellEditor, W8Command(kW8SpellEditor)),
                                    Node::Command(kEncounterTableEditor, W8Command(kEncounterTableEditor)),
                                    Node::Command(kMissileEditor, W8Command(kMissileEditor)),
                                    Node::Command(kFactEditor, W8Command(kFactEditor)),
                                    Node::Separator(),
                                    Node::Command(kGameInfo, W8Command(kGameInfo)),
                                }));
    // Popup texts 2 and 3 belong to the two submenus built above, which is why the next menu on
    // the bar goes on with 4.
    bar.items.push_back(
        Node::Popup(W8Popup(1), {
                                    Node::Command(kInterfaceStrings, W8Command(kInterfaceStrings)),
                                    Node::Separator(),
                                    Node::Popup(W8Popup(2), std::move(voices)),
                                    Node::Popup(W8Popup(3), std::move(levels)),
                                }));
    bar.items.push_back(Node::Popup(W8Popup(4), {
                                                    Node::Command(kItemList, W8Command(kItemList)),
                                                    Node::Command(kMonsterList, W8Command(kMonsterList)),
                                                    Node::Command(kSpellList, W8Command(kSpellList)),
                                                    Node::Command(kNpcList, W8Command(kNpcList)),
                                                }));
    bar.items.push_back(
        Node::Popup(W8Popup(5), {
                                    Node::Command(kRummageArchive, W8Command(kRummageArchive)),
                                    Node::Command(kEntityViewer, W8Command(kEntityViewer)),
                                }));
    bar.items.push_back(
        Node::Popup(W8Popup(6), {
                                    Node::Command(kW8CheckAndFix, W8Command(kW8CheckAndFix)),
                                    Node::Command(kShrinkPvls, W8Command(kShrinkPvls)),
                                    Node::Command(kFindUnusedTextures, W8Command(kFindUnusedTextures)),
                                    Node::Command(kCreateMaze, W8Command(kCreateMaze)),
                                    Node::Separator(),
                                    Node::Command(kModelManager, W8Command(kModelManager)),
                                    Node::Separator(),
                                    Node::Command(kImport3ds, W8Command(kImport3ds)),
                                    Node::Command(kImportMilkShape, W8Command(kImportMilkShape)),
                                    Node::Command(kImportObj, W8Command(kImportObj)),
                                }));
    bar.items.push_back(Node::Popup(W8Popup(7), {
                                                    Node::Command(kSettings, W8Command(kSettings)),
                                                    Node::Command(k3DSettings, W8Command(k3DSettings)),
                                                }));
    bar.items.push_back(
        Node::Popup(W8Popup(8), {
                                    Node::Command(kAbout, W8Command(kAbout)),
                                    Node::Command(kTutorial, W8Command(kTutorial)),
                                    Node::Separator(),
                                    Node::Command(kCheckForUpdate, W8Command(kCheckForUpdate)),
                                }));
    // With no level names the levels popup is empty, and it stays: this pass takes out separators,
    // not popups.
    CleanMenuSeparators(bar);
    return bar;
}

#include "app/MainMenuLayout.h"

#include <algorithm>

namespace {

using Node = MenuNode;

const wchar_t* const kWallMenuText = L"World Walls && Features Editors";

std::vector<Node> ImageFileItems(int firstId, int lastId) {
    std::vector<Node> items;
    for (const ImageFileCommand& command : W7ImageFileCommands())
        if (command.id >= firstId && command.id <= lastId)
            items.push_back(Node::Command(command.id, command.text));
    return items;
}

void Append(std::vector<Node>& to, std::vector<Node> from) {
    for (Node& node : from)
        to.push_back(std::move(node));
}

Node ItemFromTable(int id) {
    const ImageFileCommand* command = FindImageFileCommand(id);
    return Node::Command(id, command ? command->text : L"");
}

std::vector<Node> ImageEditorsMenu() {
    std::vector<Node> items;
    items.push_back(ItemFromTable(32787));
    items.push_back(ItemFromTable(32796));
    items.push_back(ItemFromTable(32797));
    items.push_back(ItemFromTable(32815));
    items.push_back(ItemFromTable(32816));
    items.push_back(Node::Separator());
    items.push_back(Node::Command(MainCommand::kPicFilesEditor, L"&Pic files Editor..."));
    items.push_back(Node::Popup(kWallMenuText, ImageFileItems(33025, 33033)));
    items.push_back(Node::Separator());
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

const std::vector<ImageFileCommand>& W7ImageFileCommands() {
    static const std::vector<ImageFileCommand> commands = {
        {32787, L"&Item Icons Editor...", L"wfont4.ega", L"vcfont1.vga", 4, 0, 24, false},
        {32788, L"P&ortrait Editor...", nullptr, L"portdata.vga", 2, 2, 8, false},
        {32799, L"Portrait &1 Editor...", L"wport1.ega", nullptr, 5, 5, 12, false},
        {32800, L"Portrait &2 Editor...", L"wport2.ega", nullptr, 5, 5, 12, false},
        {32801, L"Portrait &3 Editor...", L"wport3.ega", nullptr, 5, 5, 12, false},
        {32802, L"Title Screen...", L"titlepag.ega", nullptr, 6, 6, 2, false},
        {32803, L"Graveyard Screen...", L"graveyrd.ega", nullptr, 6, 6, 2, false},
        {32804, L"Game Screen...", L"dragonsc.ega", nullptr, 6, 6, 2, false},
        {32805, L"Main Screen...", nullptr, L"mainscrn.vga", 7, 7, 4, false},
        {32814, L"Character Screen...", nullptr, L"pcvwscrn.vga", 7, 7, 4, false},
        {32813, L"Star Screen...", nullptr, L"starscrn.vga", 7, 7, 4, false},
        {32806, L"Title Screen 1...", nullptr, L"tit1scrn.vga", 7, 7, 4, false},
        {32807, L"Title Screen 2...", nullptr, L"tit2scrn.vga", 7, 7, 4, false},
        {32808, L"Video Screen 1...", nullptr, L"vidscn01.vga", 7, 7, 4, false},
        {32809, L"Video Screen 2...", nullptr, L"vidscn02.vga", 7, 7, 4, false},
        {32810, L"Video Screen 3...", nullptr, L"vidscn03.vga", 7, 7, 4, false},
        {32811, L"Video Screen 4...", nullptr, L"vidscn04.vga", 7, 7, 4, false},
        {32812, L"Video Screen 5...", nullptr, L"vidscn05.vga", 7, 7, 4, false},
        {33025, L"Pits...", nullptr, L"basedata.vga", 9, 9, 2, false},
        {33026, L"Cave Features...", nullptr, L"cavedata.vga", 9, 9, 2, false},
        {33027, L"Dungeon Walls && Features...", nullptr, L"mazedata.vga", 9, 9, 2, false},
        {33028, L"Cave Walls...", nullptr, L"ocavdata.vga", 9, 9, 2, false},
        {33029, L"Town Walls...", nullptr, L"otwndata.vga", 9, 9, 2, false},
        {33030, L"Ground Slabs...", nullptr, L"tiledata.vga", 9, 9, 2, false},
        {33031, L"Town Features...", nullptr, L"towndata.vga", 9, 9, 2, false},
        {33032, L"Forest Walls && Features...", nullptr, L"treedata.vga", 9, 9, 2, false},
        {33033, L"Water Surface...", nullptr, L"watrdata.vga", 9, 9, 2, false},
        {32792, L"&Message Font Editor...", nullptr, L"vbfont2.vga", 3, 3, 24, true},
        {32793, L"&Text Font Editor...", nullptr, L"vbfont0.vga", 3, 3, 24, true},
        {32794, L"&Trap Images Editor...", nullptr, L"vbfont1.vga", 3, 3, 24, true},
        {32795, L"&Spell Numbers Editor...", nullptr, L"vbfont3.vga", 3, 3, 24, true},
        {32796, L"&Character Condition Images Editor...", nullptr, L"vcfont2.vga", 0, 0, 24, false},
        {32797, L"&Hand Icons Editor...", nullptr, L"vcfont3.vga", 0, 0, 24, false},
        {32815, L"&Miscellaneous Icons 1 Editor...", L"wfont1.ega", nullptr, 4, 4, 24, false},
        {32816, L"&Miscellaneous Icons 2 Editor...", L"wfont2.ega", nullptr, 4, 4, 24, false},
        {32970, L"&Menu Font Editor...", L"wfont3.ega", nullptr, 4, 4, 24, false},
        {32971, L"&Text Font Editor...", L"wfont0.ega", nullptr, 8, 8, 24, true},
    };
    return commands;
}

const ImageFileCommand* FindImageFileCommand(int id) {
    for (const ImageFileCommand& command : W7ImageFileCommands())
        if (command.id == id)
            return &command;
    return nullptr;
}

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

void CleanMenuSeparators(MenuNode& menu) {
    std::vector<Node> kept;
    for (Node& node : menu.items) {
        if (IsSeparator(node) && (kept.empty() || IsSeparator(kept.back())))
            continue;
        if (node.kind == Node::Kind::Popup)
            CleanMenuSeparators(node);
        kept.push_back(std::move(node));
    }
    while (!kept.empty() && IsSeparator(kept.back()))
        kept.pop_back();
    menu.items = std::move(kept);
}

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
    return FindMenuCommand(const_cast<MenuNode&>(menu), id);
}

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
    bar.items.push_back(Node::Popup(L"E&ditors", {
                                                     Node::Command(kItemEditor, L"&Item Editor..."),
                                                     Node::Command(kMonsterEditor, L"&Monster Editor..."),
                                                     Node::Command(kMapEditor, L"Ma&p Editor..."),
                                                     Node::Command(kLootEditor, L"&Loot Editor..."),
                                                     Node::Command(kTextEditor, L"&Text Editor..."),
                                                     Node::Command(kIncidentEditor, L"I&ncident Editor..."),
                                                     Node::Command(kW7SpellEditor, L"&Spell Editor..."),
                                                     Node::Separator(),
                                                     Node::Command(kPictureEditor, L"&Picture Editor..."),
                                                 }));
    bar.items.push_back(
        Node::Popup(L"Miscellane&ous", {
                                           Node::Command(kSaveFilesViewer, L"&Save Files Viewer..."),
                                           Node::Separator(),
                                           Node::Command(kItemList, L"Item &List..."),
                                           Node::Command(kMonsterList, L"M&onster List..."),
                                           Node::Command(kSpellList, L"&Spell List..."),
                                           Node::Separator(),
                                           Node::Command(kGameInfo, L"View Game &Information..."),
                                           Node::Command(kGameCalculations, L"View Game &Calculations..."),
                                       }));
    bar.items.push_back(Node::Popup(L"Ima&ge Editors", ImageEditorsMenu()));
    bar.items.push_back(
        Node::Popup(L"T&ools", {
                                   Node::Command(kW7CheckAndFix, L"Check And Fix Inconsistent Data..."),
                                   Node::Separator(),
                                   Node::Command(kClearGameData, L"Clear Game Data (dangerous!)..."),
                               }));
    // A menu bar holds popups only, so the patch manager sits alone in its own menu.
    bar.items.push_back(Node::Popup(L"P&atches", {Node::Command(kPatches, L"&Patches...")}));
    bar.items.push_back(Node::Popup(L"Set&up", {Node::Command(kSettings, L"&Settings...")}));
    bar.items.push_back(Node::Popup(
        L"&Help", {
                      Node::Command(kAbout, L"&About Vorlane the Editor for Durereda VI, VII && VIII"),
                      Node::Command(kCheckForUpdate, L"Check if a &Newer Version is available..."),
                  }));

    std::vector<int> absent;
    for (const ImageFileCommand& command : W7ImageFileCommands())
        if ((game == GameKind::W6 ? command.w6File : command.w7File) == nullptr)
            absent.push_back(command.id);
    if (game == GameKind::W7Gold)
        absent.push_back(32788);
    RemoveMenuCommands(bar, absent);
    if (game == GameKind::W6) {
        auto& images = bar.items[2].items;
        images.erase(std::remove_if(images.begin(), images.end(),
                                    [](const Node& node) { return node.kind == Node::Kind::Popup; }),
                     images.end());
    }
    CleanMenuSeparators(bar);
    return bar;
}

MenuNode BuildW8MainMenu(const std::vector<std::wstring>& levelNames,
                         const std::vector<std::wstring>& voiceNames) {
    using namespace MainCommand;
    std::vector<Node> voices;
    const wchar_t* const voiceMenus[] = {L"Male Voices 1", L"Male Voices 2", L"Female Voices 1",
                                         L"Female Voices 2"};
    for (int v = 0; v < 4; ++v) {
        std::vector<Node> personalities;
        for (int p = 0; p < 9; ++p) {
            std::wstring name = p < int(voiceNames.size()) ? voiceNames[std::size_t(p)] : std::wstring();
            personalities.push_back(Node::Command(kPcQuotesFirst + v * 9 + p, name));
        }
        voices.push_back(Node::Popup(voiceMenus[v], std::move(personalities)));
    }
    std::vector<Node> levels;
    for (std::size_t level = 0; level < levelNames.size(); ++level) {
        int id = kLevelMessagesFirst + int(level);
        if (id > kLevelMessagesLast)
            break;
        if (!levelNames[level].empty())
            levels.push_back(Node::Command(id, levelNames[level]));
    }

    Node bar;
    bar.kind = Node::Kind::Popup;
    bar.items.push_back(
        Node::Popup(L"E&ditors", {
                                     Node::Command(kItemEditor, L"&Item Editor..."),
                                     Node::Command(kMonsterEditor, L"&Monster Editor..."),
                                     Node::Command(kLootEditor, L"&Loot Editor..."),
                                     Node::Command(kLocationEditor, L"Lo&cation Editor..."),
                                     Node::Command(kNpcEditor, L"&NPC Editor..."),
                                     Node::Command(kW8SpellEditor, L"&Spell Editor..."),
                                     Node::Command(kEncounterTableEditor, L"Encounter &Table Editor..."),
                                     Node::Command(kMissileEditor, L"Missil&e Editor..."),
                                     Node::Command(kFactEditor, L"&Fact Editor..."),
                                     Node::Separator(),
                                     Node::Command(kGameInfo, L"&Game Info Editor..."),
                                 }));
    bar.items.push_back(
        Node::Popup(L"St&ring Editors", {
                                            Node::Command(kInterfaceStrings, L"&Interface Strings Editor..."),
                                            Node::Separator(),
                                            Node::Popup(L"&PC Quotes Editor", std::move(voices)),
                                            Node::Popup(L"&Level Messages Editor", std::move(levels)),
                                        }));
    bar.items.push_back(Node::Popup(L"&Lists", {
                                                   Node::Command(kItemList, L"&Item List..."),
                                                   Node::Command(kMonsterList, L"&Monster List..."),
                                                   Node::Command(kSpellList, L"&Spell List..."),
                                                   Node::Command(kNpcList, L"&NPC List..."),
                                               }));
    bar.items.push_back(
        Node::Popup(L"Miscell&aneous", {
                                           Node::Command(kRummageArchive, L"&Rummage W8 File Collection..."),
                                           Node::Command(kEntityViewer, L"Entity &Viewer..."),
                                       }));
    bar.items.push_back(Node::Popup(
        L"T&ools", {
                       Node::Command(kW8CheckAndFix, L"Check And &Fix Inconsistent Data..."),
                       Node::Command(kShrinkPvls, L"Shrink modified &PVLs..."),
                       Node::Command(kFindUnusedTextures, L"Find &Unused Items' Texture Files..."),
                       Node::Command(kCreateMaze, L"Create Ma&ze..."),
                       Node::Separator(),
                       Node::Command(kModelManager, L"3D &Model Manager..."),
                       Node::Separator(),
                       Node::Command(kImport3ds, L"3&DS Model Importer..."),
                       Node::Command(kImportMilkShape, L"M&S3D (Milkshape) Model Importer..."),
                       Node::Command(kImportObj, L"&OBJ (Wavefront) Model Importer..."),
                   }));
    bar.items.push_back(Node::Popup(L"Set&up", {
                                                   Node::Command(kSettings, L"&Settings..."),
                                                   Node::Command(k3DSettings, L"&3D Settings..."),
                                               }));
    bar.items.push_back(Node::Popup(
        L"&Help", {
                      Node::Command(kAbout, L"&About Vorlane the Editor for Durereda VI, VII && VIII"),
                      Node::Command(kTutorial, L"Read the &Tutorial..."),
                      Node::Separator(),
                      Node::Command(kCheckForUpdate, L"Check if a &Newer Version is available..."),
                  }));
    CleanMenuSeparators(bar);
    return bar;
}

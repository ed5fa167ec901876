#pragma once
// What the rest of the program lends the data store, in one object the store owns. The shell, the text
// code, the game programs and the windows above the store fill its slots when they connect to the loaded
// game and empty them all when they disconnect; every slot may stay empty, and whoever reads one does
// without it then (no settings dialog means no way to choose another folder, no vocabulary means empty
// words, no editor opener means the command is not offered).
//
// Code that holds the store reads the slots through CGameData::Services(). Record texts and the openers
// that get no store read the connected store's services through ConnectedServices(). What the code above
// the store keeps of the loaded game lives here too, so it is made with the game and goes with it; that
// code reads it in the application's store (GetAppServices()).

#include "app/DataFileReport.h"
#include "app/EntityKinds.h"
#include "app/GameConstants.h"
#include "app/VocabularyList.h"
#include "app/W8StringRoles.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CDlgW8EditLocation;
class CGameData;
class CW8GameStore;
class CW8LevelStates;
class IW7GameTexts;
class W7SpellEffect;
class W8EventLinkIndex;
class W8Material;
struct W8Model;
enum class VariableLinkChoice;
struct W8LocationDetails;
struct W8SkyEntry;
// The window slots only name these; the code that fills or calls them is window code.
class wxBitmap;
class wxWindow;

// Opens a record's editor modally over the parent: index first, parent second; the two extra values mean
// what each opener says (-1: none).
using EditorOpener = std::function<void(int index, wxWindow* parent, int startValue, int startMode)>;
// A W8 model editor: runs over the parent on the named model; true when the model was saved (the name is
// then the one it was saved under).
using ModelEditorOpener = std::function<bool(std::wstring& name, wxWindow* parent)>;

// How a W6/W7 game string shows and is stored back: through the character table of the game language.
struct GameStringCodec {
    std::function<std::wstring(const std::string& stored)> toText;
    std::function<std::string(const std::wstring& text)> toStored;
};

struct GameDataServices {
    // ----- The shell -----
    // The modal settings dialog; true after OK. It changes the settings in memory.
    std::function<bool(CGameData&)> settingsDialog;
    // Shows the pending changes and returns kIdYes, kIdNo or kIdCancel.
    std::function<int(const std::vector<DataFileReportEntry>&, bool atExit)> askUnsavedChanges;
    // Shows the report after a save.
    std::function<void(std::vector<DataFileReportEntry>)> showDataFileReports;

    // ----- Actions of the code above the store -----
    // The user's names of loot records and maps (the games store none).
    std::function<void(int index, const std::wstring& name)> setLootName;
    std::function<void(int index, const std::wstring& name)> setMapName;
    // Clears one map's monsters, cells and events and stores it back.
    std::function<void(CGameData&, int map)> clearMap;
    // Deletes every text group that is not game-internal, from the last to the first.
    std::function<void(CGameData&)> deleteUserTexts;
    // Writes the message texts when they are dirty; true when nothing failed.
    std::function<bool(CGameData&)> writeTexts;
    // Builds the message font the text previews draw with into the text store; false when the game's font
    // file cannot be read (the store then holds no font).
    std::function<bool(CGameData&)> reloadTextFonts;
    // The rule tables inside the game programs: pending state, save, and their pending report entries.
    std::function<bool()> gameTablesDirty;
    std::function<bool()> saveGameTables;
    std::function<void()> reportGameTablesPending;
    // Applies a game-program patch by number once the files it reads were written.
    std::function<void(int patch)> applyPatch;
    // Whether a game-program patch is in the game's files (the record editors and record texts show what
    // it enables).
    std::function<bool(int patch)> isPatchApplied;
    // The W6/W7 message texts and stored names as display text, lent by the text code (the game
    // vocabulary reads its lists through it).
    std::shared_ptr<IW7GameTexts> gameTexts;
    // The editor's own files that go with the game (the user's loot and map names, the W8 string roles):
    // whether they changed, and writing them; SaveAll writes them with the game files.
    std::function<bool()> userFilesDirty;
    std::function<bool()> saveUserFiles;

    // ----- What record texts, lists and pickers read of the loaded game -----
    // The display text of a record's stored name; false when there is no such record.
    std::function<bool(int index, EntityKind kind, std::wstring& name)> entityNames;
    // A word of the game vocabulary.
    std::function<std::wstring(VocabularyList list, int index)> vocabulary;
    // The weapon skill an item picture stands for, from the game program's table; -1 when none.
    std::function<int(GameKind game, int picture)> pictureWeaponSkill;
    // W8: the place of an item picture (file name without extension, lower case) in the item picture list,
    // -1 when it is not there.
    std::function<int(const std::wstring& name)> w8ItemPicture;
    // The monster list's "Game Internal Usage" text of a monster.
    std::function<std::wstring(int monster)> monsterInternalUsage;
    // W8: what the level code knows of a level's state and sky; false when it knows nothing.
    std::function<bool(int level, W8LocationDetails& details)> w8LocationDetails;
    // W8: the global default level first, then every level with a sky, each sky path once.
    std::function<std::vector<W8SkyEntry>()> w8SkyList;

    // ----- What the store keeps of the loaded game for the windows -----
    // The data-file report entries not yet shown (AddDataFileReport adds to the connected store's; entries
    // made while no store was connected are taken over when one connects).
    std::vector<DataFileReportEntry> dataFileReports;
    // W8: where each vocabulary list starts in the string list (the built-in starts until the user's
    // roles file is read or a role is moved).
    W8StringRoleTable w8StringRoles = DefaultW8StringRoleStarts();

    // ----- What the windows lend each other -----
    // The editors other windows open, by entity kind or opener key.
    std::map<int, EditorOpener> editorOpeners;
    // W8: the material editor over the parent on a material whose textures lie in folder (inside the
    // archive, or on disk when archive is empty); texturesOnly leaves only the texture names editable.
    // True after OK, with the edited material.
    std::function<bool(wxWindow* parent, W8Material& material, const std::wstring& folder,
                       const std::wstring& archive, bool texturesOnly)>
        w8MaterialEditor;
    // W8: the text script editor on a record's script (name, resource kind, the record's kind word for its
    // question); the name the record should now use, or empty to keep it.
    std::function<std::wstring(wxWindow* parent, const std::wstring& name, int kind,
                               const std::wstring& word)>
        w8TextScriptEditor;
    // The W8 model editors, by resource kind (43 item models).
    std::map<int, ModelEditorOpener> modelEditors;
    // W8: the model importer run modally over the parent on a file kind (1 MS3D, 2 OBJ, 3 3DS) for a window
    // that makes an entity of createKind from the model; true when the user handed a model back, with the
    // model and the first frame chosen.
    std::function<bool(wxWindow* parent, int fileKind, int createKind, W8Model& model, std::int32_t& frame)>
        w8ModelImporter;
    // W8: the item appearance picker over the parent, starting at the appearance; true after OK with the
    // chosen one.
    std::function<bool(wxWindow* parent, int& appearance)> w8ItemAppearancePicker;
    // The game's icon lists: selector 0 the natural-size list, 2 the 16-pixel list, any other the
    // double-size list.
    std::function<wxBitmap(int selector, int index)> gameIcon;
    // The icon of an item picture from the store's item icon list.
    std::function<wxBitmap(int picture)> itemIcon;
    // The name of item picture i (W8: the picture file with its extension; W7: the game's word for it).
    std::function<std::wstring(int picture)> itemPictureName;
    // How the rename dialog shows and stores W6/W7 game strings.
    GameStringCodec gameStringCodec;
    // Opens the image-file editor on the game's icon font at a picture (file, file kind, picture, scale);
    // true when it changed the font.
    std::function<bool(wxWindow* parent, const std::wstring& file, int kind, int picture, int scale)>
        iconFontEditor;

    // ----- What the code above the store keeps of the loaded game -----
    // W8: the state files of every level, made when the game connects and owned by the W8 store's save,
    // which carries loot renames into them; they go with that store.
    std::weak_ptr<CW8LevelStates> w8LevelStates;
    // W8: what the location triggers and objects refer to, built on first use from the W8 store it names;
    // an index built for another store is never used.
    struct W8EventLinks {
        std::shared_ptr<W8EventLinkIndex> index;
        const CW8GameStore* builtFor = nullptr;
    } w8EventLinks;
    // W8: the open location editors, in the order they opened (one location is open in one editor).
    std::vector<CDlgW8EditLocation*> w8LocationEditors;

    // ----- What a test answers in place of the user (empty: the user answers) -----
    struct TestAnswers {
        // The menu of the NPC script commands' location variable button.
        std::function<VariableLinkChoice()> variableLinkMenu;
        // The W7 random effect dialog over the parent: true for OK, with the edited effect.
        std::function<bool(wxWindow* parent, W7SpellEffect& effect)> randomEffectDialog;
    } testAnswers;
};

// The services of the connected store (CGameData::ConnectServices); an empty set while none is connected.
const GameDataServices& ConnectedServices();

#include "main_windows/windows/StoreConnections.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/UserHelper.h"
#include "browsers/EntityNames.h"
#include "browsers/ItemAccessors.h"
#include "browsers/MonsterListModel.h"
#include "browsers/MonsterRecords.h"
#include "browsers/RecordVocabulary.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/UsageViewOpeners.h"
#include "main_windows/windows/GameImageLists.h"
#include "main_windows/windows/ShellReports.h"
#include "platform/FormatW.h"
#include "platform/windows/WxMessageBox.h"
#include "resources/StringIds.h"
#include "w7/editors/windows/DlgW7EditIncident.h"
#include "w7/editors/windows/DlgW7EditItem.h"
#include "w7/editors/windows/DlgW7EditLoot.h"
#include "w7/editors/windows/DlgW7EditMonster.h"
#include "w7/editors/windows/DlgW7EditSpell.h"
#include "w7/editors/windows/W7PickerSources.h"
#include "w7/maps/TextReferenceScans.h"
#include "w7/maps/UsageScans.h"
#include "w7/maps/W7ScenarioRecords.h"
#include "w7/maps/windows/DlgW7EditMap.h"
#include "w7/media/CharacterTables.h"
#include "w7/media/TextDatabase.h"
#include "w7/media/TextFontLoader.h"
#include "w7/media/W7GameTextSource.h"
#include "w7/media/windows/DlgW7EditPicFile.h"
#include "w7/media/windows/DlgW7EditPicture.h"
#include "w7/programs/GameProgramsService.h"
#include "w7/programs/SpellRealms.h"
#include "w7/programs/W7GameTables.h"
#include "w8/editors/windows/DlgW8EditEncounterTable.h"
#include "w8/editors/windows/DlgW8EditFact.h"
#include "w8/editors/windows/DlgW8EditItem.h"
#include "w8/editors/windows/DlgW8EditLoot.h"
#include "w8/editors/windows/DlgW8EditMissile.h"
#include "w8/editors/windows/DlgW8EditMonster.h"
#include "w8/editors/windows/DlgW8EditSpell.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/LevelLootRenames.h"
#include "w8/levels/W8EventLinkIndex.h"
#include "w8/location/entity_pages/windows/DlgW8LocationSky.h"
#include "w8/location/entity_pages/windows/EntityPages.h"
#include "w8/location/terrain_pages/windows/TerrainPages.h"
#include "w8/location/windows/DlgW8EditLocation.h"
#include "w8/location/windows/DlgW8SelectItemAppearance.h"
#include "w8/materials/windows/DlgW8ModifyMaterial.h"
#include "w8/model_editors/windows/DlgW8Import3DModel.h"
#include "w8/model_editors/windows/DlgW8ModifyAnimObj.h"
#include "w8/model_editors/windows/DlgW8ModifyFirmamentModel.h"
#include "w8/model_editors/windows/DlgW8ModifyITMModel.h"
#include "w8/model_editors/windows/DlgW8ModifyMonModel.h"
#include "w8/npc/windows/DlgW8EditNPC.h"
#include "w8/npc/windows/UsageViews.h"
#include "w8/texttools/windows/DlgW8EditTextScript.h"

namespace {

void ConnectVocabulary(CGameData& data) {
    GetTextHelper()->LoadStringArrays(data);
    InstallTextHelperVocabulary(data.Services(), *GetTextHelper());
    const int language = data.GetGameLanguage();
    InstallStoreEntityNames(
        data, [language](const std::string& stored) { return GameStringToText(stored, language); });
    // Item pictures for lists and pickers, and the game-string conversion of the rename dialog.
    InstallW7PickerSources(data);
    // The game's icons, item and monster pictures in the image lists of every window.
    InstallGameImageLists(data);
}

} // namespace

CStoreConnections::CStoreConnections() = default;
CStoreConnections::~CStoreConnections() = default;

// Moving a text shifts every reference to it in items, incidents, scripts and map events; clearing a map
// goes through the map model. Both live below the windows but above the store.
void CStoreConnections::Connect(CGameData& data) {
    // Record texts and openers that get no store read this store's services from here on.
    data.ConnectServices();
    // The store, its texts and its W8 files tell and ask the user through the message box.
    data.SetAsk(vl::BoxAsk());
    InstallReportServices(data);
    // The names the games do not store, then the vocabulary every editor shows.
    GetUserHelper()->Names().Load(data);
    GetUserHelper()->Names().Connect(data);
    if (data.IsW8()) {
        data.Services().w8LevelStates = InstallLevelLootRenames(*data.GetW8Store());
        RegisterW8EntityPages();
        RegisterW8TerrainPages();
        CDlgW8LocationSky::SetFirmamentEditor(EditFirmamentModal);
        // The location object dialog's "3D Object" tab.
        RegisterW8ObjectModelPage();
        // The record editors edit their scripts' text here.
        data.Services().w8TextScriptEditor = EditW8TextScript;
        // Other editors show a trigger or an object in its location.
        data.Services().editorOpeners[kOpenerW8Location] = [](int location, wxWindow* parent, int index,
                                                              int kind) {
            RunW8LocationEditorModal(location, parent, CDlgW8EditLocation::GetPageIndexForKind(kind), index);
        };
        data.Services().editorOpeners[kEntityItem] = [](int item, wxWindow* parent, int, int) {
            RunW8ItemEditorModal(item, parent);
        };
        data.Services().editorOpeners[kEntityLoot] = [](int loot, wxWindow* parent, int item, int) {
            RunW8LootEditorModal(loot, parent, item);
        };
        data.Services().editorOpeners[kOpenerW8Fact] = [](int fact, wxWindow* parent, int, int) {
            RunW8FactEditorModal(fact, parent);
        };
        // The item and loot editors name the item or loot table whose entries the monster editor selects.
        data.Services().editorOpeners[kEntityMonster] = [](int monster, wxWindow* parent, int value,
                                                           int kind) {
            RunW8MonsterEditorModal(monster, parent, value, kind == kEntityLoot ? kEntityLoot : kEntityItem);
        };
        // The mode names the tab whose list selects the value.
        data.Services().editorOpeners[kOpenerW8Npc] = [](int npc, wxWindow* parent, int value, int tab) {
            RunW8NpcEditorModal(npc, parent, tab, value);
        };
        data.Services().editorOpeners[kOpenerW8Spell] = [](int spell, wxWindow* parent, int, int) {
            RunW8SpellEditorModal(spell, parent);
        };
        data.Services().editorOpeners[kOpenerW8Missile] = [](int missile, wxWindow* parent, int, int) {
            RunW8MissileEditorModal(missile, parent);
        };
        // The item editor lies below the location editor's item appearance picker.
        data.Services().w8ItemAppearancePicker = [](wxWindow* parent, int& appearance) {
            CDlgW8SelectItemAppearance picker(parent);
            picker.m_nAppearance = appearance;
            if (picker.DoModal() != vl::kIdcOk)
                return false;
            appearance = picker.m_nAppearance;
            return true;
        };
        data.Services().modelEditors[kW8KindItemModel] = [](std::wstring& name, wxWindow* parent) {
            return OpenItemModelEditor(parent, name);
        };
        data.Services().editorOpeners[kOpenerW8NpcScriptUsage] = [](int entity, wxWindow* parent, int,
                                                                    int kind) {
            ShowW8EntityInNpcScripts(entity, kind, parent);
        };
        data.Services().editorOpeners[kOpenerW8MonsterUsage] = [](int monster, wxWindow* parent, int, int) {
            ShowW8MonsterUsage(monster, parent);
        };
        for (int kind : {kMonsterModel, kSpellModel, kMissileModel})
            data.Services().modelEditors[kind] = [kind](std::wstring& name, wxWindow* parent) {
                return OpenMonModelEditor(parent, kind, name);
            };
        data.Services().editorOpeners[kOpenerW8EncounterTable] = [](int table, wxWindow* parent, int monster,
                                                                    int) {
            RunW8EncounterTableEditorModal(table, parent, monster);
        };
        // The location's meshes page imports a model with the model editors' importer.
        InstallModelImporter(data.Services());
        // The model importer's material buttons open the material editor.
        data.Services().w8MaterialEditor =
            [store = data.GetW8Store().get()](wxWindow* parent, W8Material& material,
                                              const std::wstring& folder, const std::wstring& archive,
                                              bool texturesOnly) {
                CDlgW8ModifyMaterial dialog(parent, store);
                dialog.SetMaterial(material, folder, archive);
                dialog.Form().SetTexturesOnly(texturesOnly);
                if (dialog.DoModal() != vl::kIdcOk)
                    return false;
                material = dialog.GetMaterial();
                return true;
            };
        GetTextHelper()->SetLevelNumberLookup(GetLevelGameNumber);
        ConnectVocabulary(data);
        return;
    }
    InstallW7GameTextSource(data);
    ConnectVocabulary(data);
    // The editors other windows open over themselves (usage lists, pickers, lists).
    data.Services().editorOpeners[kEntityItem] = [](int item, wxWindow* parent, int, int) {
        RunItemEditorModal(item, parent);
    };
    data.Services().editorOpeners[kOpenerW7MapAtEvent] = [](int map, wxWindow* parent, int slot, int) {
        RunMapEditorAtEventModal(map, slot, parent);
    };
    // The cell comes packed as quadrant << 16 | x << 8 | y.
    data.Services().editorOpeners[kOpenerW7MapAtCell] = [](int map, wxWindow* parent, int cell, int) {
        RunMapEditorAtCellModal(map, {cell >> 16, (cell >> 8) & 0xFF, cell & 0xFF}, parent);
    };
    data.Services().editorOpeners[kEntityLoot] = [](int loot, wxWindow* parent, int, int) {
        RunLootEditorModal(loot, parent);
    };
    data.Services().editorOpeners[kEntityMonster] = [](int monster, wxWindow* parent, int, int) {
        RunMonsterEditorModal(monster, parent);
    };
    data.Services().editorOpeners[kEntitySpell] = [](int spell, wxWindow* parent, int, int) {
        RunSpellEditorModal(spell, parent);
    };
    data.Services().editorOpeners[kEntityIncident] = [](int incident, wxWindow* parent, int command, int) {
        RunIncidentEditorModal(incident, parent, command);
    };
    data.Services().editorOpeners[kEntityPicture] = [](int picture, wxWindow* parent, int, int) {
        RunPictureEditorModal(picture, parent);
    };
    // The item editor's icon opens the image-file editor on the game's icon font.
    data.Services().iconFontEditor = [](wxWindow* parent, const std::wstring& file, int kind, int picture,
                                        int scale) {
        return RunImageFileEditor(parent, kind, picture, file, scale, false);
    };
    m_records = std::make_unique<CGameDataScenarioRecords>(data);
    m_references = std::make_unique<CW7TextReferenceUpdater>(
        TextScanContext{*m_records, data.GetTextStore(), [](int map) {
                            return vl::FormatW(LoadResString(kIdsStoreConnectionsMapNumber), map);
                        }});
    data.GetTextStore().SetReferences(m_references.get());
    data.Services().clearMap = [this](CGameData&, int map) { ClearStoredMap(*m_records, map); };
    // Services connect after the store has loaded, so the font is built here the first time.
    data.Services().reloadTextFonts = ReloadGameTextFonts;
    data.ReloadTextFonts();
    // The rule tables and patches of the game programs; the record texts ask them what is patched.
    SetProgramGameTextWriter([](CGameData& store, int code, const std::wstring& text) {
        return SetGameText(store.GetTextStore(), store.GetGameLanguage(), std::uint16_t(code), text);
    });
    ConnectGamePrograms(data);
    // The weapon skill an item picture stands for comes from the program's own table.
    data.Services().pictureWeaponSkill = [&data](GameKind, int picture) {
        const W7GameTables* tables = data.GetGameTables();
        return tables ? tables->GetPictureWeaponSkill(picture) : -1;
    };
    // The monster list's "Game Internal Usage": a companion the program places itself, else the first
    // spell that summons the monster.
    data.Services().monsterInternalUsage = [this, &data](int monster) {
        if (!m_records)
            return std::wstring();
        if (IsGameInternalMonster(data.GetGameKind(), monster))
            return LoadResString(kIdsHardcodedCompanion);
        std::vector<int> spells;
        FindMonsterUsages(*m_records, monster, spells);
        return spells.empty() ? std::wstring() : GetTextHelper()->GetSpellName(spells.front());
    };
    GetTextHelper()->SetSpellCategoryLookup([](int spell) {
        return GetGameData() ? GetSpellEffectCategoryName(*GetGameData(), spell) : std::wstring();
    });
}

void CStoreConnections::Disconnect(CGameData* data) {
    UninstallGameImageLists();
    UninstallW7PickerSources();
    if (data) {
        data->GetTextStore().SetReferences(nullptr);
        DisconnectGamePrograms(*data);
        // Every slot the connections filled goes: nothing may read the text helper, the records or the
        // image lists of this connection after a disconnect.
        data->DisconnectServices();
    }
    m_references.reset();
    m_records.reset();
}

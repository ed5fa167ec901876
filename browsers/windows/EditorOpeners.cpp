/*
 * Opens editors and small pickers on behalf of the browsers and dialogs. The record openers go
 * through Open, which looks the key up in the connected services and runs what it finds, so
 * callers need not know the editor classes; without a connected editor the call does nothing.
 * SelectEntity, SelectSkill and ModifyName run a modal dialog themselves and change the caller's
 * value only after OK.
 */
#include "browsers/windows/EditorOpeners.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/TextHelper.h"
#include "app/W8GameStore.h"
#include "app/W8TextFiles.h"
#include "browsers/windows/DlgSelectEntity.h"
#include "browsers/windows/DlgSelectSkill.h"
#include "platform/CodePage.h"
#include "ui/windows/DlgModifyName.h"
#include "ui/windows/ListComboCtrl.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// The opener the connected store's services hold for the key; null when there is none.
const EditorOpener* FindOpener(int key) {
    // An entry that holds an empty function counts as no opener. The returned pointer leads into
    // the map itself, so it is good only while that entry stays.
    const std::map<int, EditorOpener>& openers = ConnectedServices().editorOpeners;
    auto found = openers.find(key);
    return found != openers.end() && found->second ? &found->second : nullptr;
}

void Open(int key, int index, wxWindow* parent, int startValue, int startMode) {
    // A copy: the editor it opens may connect other openers while it runs.
    if (const EditorOpener* opener = FindOpener(key)) {
        const EditorOpener run = *opener;
        run(index, parent, startValue, startMode);
    }
}

// The text a narrow buffer holds up to its terminator or maxLength characters.
template <class Char> std::basic_string<Char> BufferText(const void* buffer, int maxLength) {
    // The length is checked before the character is read, so a full buffer without a terminator is
    // never read past maxLength: ABCD with maxLength 3 gives ABC.
    const Char* text = static_cast<const Char*>(buffer);
    std::size_t length = 0;
    while (length < std::size_t(maxLength) && text[length] != Char(0))
        ++length;
    return std::basic_string<Char>(text, length);
}

// Copies the text, cut to maxLength characters, and its terminator into the buffer.
template <class Char> void StoreBufferText(void* buffer, int maxLength, const std::basic_string<Char>& text) {
    // The terminator comes on top of maxLength, so the buffer needs room for maxLength + 1
    // characters: a text of twelve cut to ten puts the terminator at index 10.
    const std::size_t length = std::min(text.size(), std::size_t(maxLength));
    Char* out = static_cast<Char*>(buffer);
    std::copy_n(text.data(), length, out);
    out[length] = Char(0);
}

// Prefers the settings of the W8 store, then the game's language and code page, then the defaults
// of W8TextSettings when there is no game.
W8TextSettings W8Settings(const CGameData* data) {
    if (data && data->GetW8Store())
        return data->GetW8Store()->Settings().text;
    W8TextSettings settings;
    if (data) {
        settings.gameLanguage = data->GetGameLanguage();
        settings.codePage = data->GetGameCodePage();
    }
    return settings;
}

} // namespace

bool HasEditorOpener(int key) {
    return FindOpener(key) != nullptr;
}

void OpenItemEditorModal(int item, wxWindow* parent) {
    Open(kEntityItem, item, parent, -1, -1);
}

bool OpenEntityFromList(wxWindow* parent, const CListComboCtrl& list, int row) {
    if (row < 0 || row >= list.GetItemCount())
        return false;
    // The item index is the row's data plus its row value, so data 400 with value 20 opens item
    // 420. A kNoItemRow row has no item and is refused before the sum.
    const int data = int(list.GetItemData(row));
    if (data == kNoItemRow || !HasEditorOpener(kEntityItem))
        return false;
    OpenItemEditorModal(data + list.GetRowValue(row), parent);
    return true;
}
void OpenMonsterEditorModal(int monster, wxWindow* parent, int startValue, int startMode) {
    Open(kEntityMonster, monster, parent, startValue, startMode);
}
void OpenLootEditorModal(int loot, wxWindow* parent, int startValue) {
    Open(kEntityLoot, loot, parent, startValue, -1);
}
void OpenIncidentEditorModal(int incident, wxWindow* parent, int startCommand) {
    Open(kEntityIncident, incident, parent, startCommand, -1);
}
void OpenPictureEditorModal(int picture, wxWindow* parent) {
    Open(54, picture, parent, -1, -1);
}
void OpenW7SpellEditorModal(int spell, wxWindow* parent) {
    Open(kEntitySpell, spell, parent, -1, -1);
}
// The two map openers differ in their key, which tells the editor side whether the start value is
// an event or a cell.
void OpenW7MapEditorModal(int map, wxWindow* parent, int startEvent) {
    Open(kOpenerW7MapAtEvent, map, parent, startEvent, -1);
}
void OpenW7MapEditorAtCellModal(int map, wxWindow* parent, int cell) {
    Open(kOpenerW7MapAtCell, map, parent, cell, -1);
}

bool HasW8ModelEditor(int kind) {
    const auto& editors = ConnectedServices().modelEditors;
    const auto found = editors.find(kind);
    return found != editors.end() && found->second;
}

bool OpenW8ModelEditorModal(int kind, std::wstring& name, wxWindow* parent) {
    // The check comes first because at() throws for a kind that has no entry.
    if (!HasW8ModelEditor(kind))
        return false;
    // A copy: the editor may connect other openers while it runs.
    const ModelEditorOpener run = ConnectedServices().modelEditors.at(kind);
    return run(name, parent);
}

// Mode and value arrive in the opposite order to the one Open takes, so they are swapped here; the
// location opener likewise passes its index as the value and its kind as the mode.
void OpenW8NpcEditorModal(int npc, wxWindow* parent, int startMode, int startValue) {
    Open(kOpenerW8Npc, npc, parent, startValue, startMode);
}
void OpenW8EncounterTableEditorModal(int table, wxWindow* parent, int startValue) {
    Open(kOpenerW8EncounterTable, table, parent, startValue, -1);
}
void OpenW8LocationEditorModal(int location, wxWindow* parent, int startKind, int startIndex) {
    Open(kOpenerW8Location, location, parent, startIndex, startKind);
}
void OpenW8MissileEditorModal(int missile, wxWindow* parent) {
    Open(kOpenerW8Missile, missile, parent, -1, -1);
}
void OpenW8SpellEditorModal(int spell, wxWindow* parent) {
    Open(kOpenerW8Spell, spell, parent, -1, -1);
}
void OpenW8FactEditorModal(int fact, wxWindow* parent) {
    Open(kOpenerW8Fact, fact, parent, -1, -1);
}

bool OpenIconFontEditorModal(wxWindow* parent, const std::wstring& file, int kind, int picture, int scale) {
    const auto editor = ConnectedServices().iconFontEditor;
    return editor && editor(parent, file, kind, picture, scale);
}

bool SelectEntity(wxWindow* parent, EntityKind kind, bool allowNone, int& index, bool cloneTitle,
                  int titleId) {
    CDlgSelectEntity dialog(parent, allowNone);
    dialog.SetKind(index, kind);
    // A negative titleId becomes 0 before the cast, since -1 would turn into a huge unsigned id.
    dialog.SetOptions(cloneTitle, unsigned(std::max(titleId, 0)));
    if (dialog.DoModal() != vl::kIdcOk)
        return false;
    index = dialog.GetSelectedIndex();
    return true;
}

bool SelectSkill(wxWindow* parent, int& skill, const std::vector<int>& skills, int option) {
    CDlgSelectSkill dialog(parent);
    dialog.SetSkills(skills, option);
    dialog.m_nSkill = skill;
    // Picking the same skill again also returns false, so true means that the skill changed.
    if (dialog.DoModal() != vl::kIdcOk || dialog.m_nSkill == skill)
        return false;
    skill = dialog.m_nSkill;
    return true;
}

// The form decides the character type of the buffer (char, char16_t or wchar_t), and maxLength
// counts in those units without the terminator. True means OK was pressed, even if the text is
// unchanged.
bool ModifyName(wxWindow* parent, void* buffer, int maxLength, NameForm form, int w8TextType, bool digitsOnly,
                const wchar_t* title) {
    if (!buffer)
        return false;
    // The clamped limit serves both the dialog and the write back, and a negative length counts as
    // 0.
    maxLength = std::clamp(maxLength, 0, int(CDlgModifyName::kMaxLength));
    const CGameData* data = GetGameData();
    const bool w8 = data && data->IsW8();
    const int codePage = data ? data->GetGameCodePage() : 1252;
    const GameStringCodec& codec = ConnectedServices().gameStringCodec;

    CDlgModifyName dialog(parent);
    dialog.m_bDigitsOnly = digitsOnly;
    if (title && *title)
        dialog.m_strTitle = title;
    std::wstring shown;
    switch (form) {
    case NameForm::kGameString: {
        const std::string stored = BufferText<char>(buffer, maxLength);
        // W8 strings are plain code page text; other games go through the codec, or through the
        // code page when no codec is connected. The switch after the dialog chooses in the same
        // way.
        if (w8)
            shown = vl::NarrowToWide(stored, codePage);
        else
            shown = codec.toText ? codec.toText(stored) : vl::NarrowToWide(stored, codePage);
        // The game draws '/' as a new line; English games also join words with '='.
        dialog.m_hint = w8                                     ? CDlgModifyName::SymbolHint::kHidden
                        : data && data->GetGameLanguage() != 0 ? CDlgModifyName::SymbolHint::kNewLineOnly
                                                               : CDlgModifyName::SymbolHint::kTemplate;
        break;
    }
    case NameForm::kW8GameText:
        shown = W8TextToString(BufferText<char16_t>(buffer, maxLength), w8TextType, 0, W8Settings(data));
        dialog.m_hint = CDlgModifyName::SymbolHint::kHidden;
        break;
    case NameForm::kWide:
        shown = BufferText<wchar_t>(buffer, maxLength);
        dialog.m_hint = CDlgModifyName::SymbolHint::kHidden;
        break;
    }
    dialog.SetName(shown, maxLength);
    if (dialog.DoModal() != vl::kIdcOk)
        return false;

    const std::wstring& edited = dialog.GetEditedName();
    // StoreBufferText applies maxLength to the converted text, so a conversion that yields more
    // bytes than typed characters still fits the buffer.
    switch (form) {
    case NameForm::kGameString: {
        std::string stored;
        if (w8 || !codec.toStored)
            vl::WideToNarrowCp(edited, codePage, stored);
        else
            stored = codec.toStored(edited);
        StoreBufferText(buffer, maxLength, stored);
        break;
    }
    case NameForm::kW8GameText:
        StoreBufferText(buffer, maxLength, StringToW8Text(edited, w8TextType, 0, W8Settings(data)));
        break;
    case NameForm::kWide:
        StoreBufferText(buffer, maxLength, edited);
        break;
    }
    return true;
}

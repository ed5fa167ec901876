/*
 * Shows which incidents, map events, script commands and items use a range of text codes.
 * SetTextRange turns the chosen code into a half-open range from m_nFirst to m_nEnd, and FillLists
 * passes that range to four scans and lists what they collect. Incidents have five text fields, so
 * IncidentFieldText tests each one again to show only those that match. SetTextRange must be
 * called before the lists are filled; otherwise the starting values 0 and 1 stand for the search
 * for codes that no text holds.
 */
#include "w7/editors/windows/DlgW7ViewTextUsage.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "browsers/ItemAccessors.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/ItemImageLists.h"
#include "platform/FormatW.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/windows/ExtListCtrl.h"
#include "w7/editors/windows/UsageListFillers.h"
#include "w7/maps/TextReferenceScans.h"
#include "w7/media/TextDatabase.h"

namespace {
const unsigned kLabelFlags = 0x68;
// Shorter than the item limit, as an incident row has five label columns and an item row has one.
const int kIncidentLabelLength = 32;
const int kItemLabelLength = 100;
const int kIncidentPicture = 27;
// The spell whose name heads the column of an incident's spell strings.
const int kSpellTextSpellW6 = 56;
const int kSpellTextSpellW7 = 68;

} // namespace

CDlgW7ViewTextUsage::CDlgW7ViewTextUsage(wxWindow* parent)
    : CDlgW7UsageListsBase(kIdd, parent, kHideEmptyByRows) {
    // The title does not depend on the code looked for, so it is set once here and GetCaption is
    // not overridden.
    SetTitle(LoadResString(kIdsW7ViewTextUsageCaption));
    AddGroup(1, kIdcIncidentsCaption, kIdcIncidents, LoadResString(kIdsW7ViewTextUsageIncidents),
             ForSelectedRecord([this](int index) { OpenIncidentEditorModal(index, this, -1); }));
    AddGroup(2, kIdcMapEventsCaption, kIdcMapEvents, LoadResString(kIdsW7ViewTextUsageMapEvents),
             [this](const CExtListCtrl& list) { OpenMapEventUsageRow(list, this); });
    AddGroup(3, kIdcScriptsCaption, kIdcScripts, LoadResString(kIdsW7ViewTextUsageScripts),
             [this](const CExtListCtrl& list) { OpenScriptCommandUsageRow(list, this); });
    AddGroup(4, kIdcItemsCaption, kIdcItems, LoadResString(kIdsW7ViewTextUsageItems),
             ForSelectedRecord([this](int index) { OpenItemEditorModal(index, this); }));
    SetNoUsagesText(LoadResString(kIdsW7ViewTextUsageNoUsages));
    AddFootLine(kIdcNote, LoadResString(kIdsW7ViewTextUsageNote));
}

void CDlgW7ViewTextUsage::SetTextRange(int code, bool singleString) {
    // Starts with a range of just this code, which stays in force when no text block contains it.
    m_nFirst = m_nSelected = std::uint16_t(code);
    // The end is 32 bits wide because code 65535 gives 65536, which would wrap to 0 in 16 bits and
    // leave an empty range.
    m_nEnd = std::uint32_t(m_nSelected) + 1;
    m_bSingleString = singleString;
    const CGameData* data = GetGameData();
    // Code 0 keeps the range 0 to 1, and m_nFirst == 0 is what IncidentFieldText later takes as
    // the sign of that search.
    if (!data || code == 0)
        return;
    // Suppose a text starts at 100 and has 5 strings, and the code is 103. The whole text gives
    // 100 up to but not including 105; a single string gives 100 up to but not including 104, with
    // m_nSelected at 103.
    if (const W7TextGroup* text = data->GetTextStore().FindTextBlock(m_nSelected)) {
        m_nFirst = text->first;
        if (!singleString)
            m_nEnd = std::uint32_t(text->first) + std::uint32_t(text->count);
    }
}

void CDlgW7ViewTextUsage::FillLists(CGameData& data, CGameDataScenarioRecords& records) {
    // The scans get the text store besides the records, as well as the function that names maps.
    TextScanContext context{records, data.GetTextStore(), GetUserMapName};
    std::vector<int> refs;
    // Only the incident scan is told about the single string choice; the other three work from the
    // range alone.
    ScanIncidentTextRefs(context, m_nFirst, m_nEnd, m_bSingleString, refs, kTextRefCollect, 0);
    FillIncidents(refs);
    ScanMapEventTextRefs(context, m_nFirst, m_nEnd, refs, kTextRefCollect, 0);
    FillMapEventUsageList(*GetList(kIdcMapEvents), refs, true);
    ScanScriptTextRefs(context, m_nFirst, m_nEnd, refs, kTextRefCollect, 0);
    FillScriptCommandUsageList(*GetList(kIdcScripts), refs, true);
    ScanItemTextRefs(context, m_nFirst, m_nEnd, refs, kTextRefCollect, 0);
    FillItems(refs);
}

// What one text field of an incident shows: the label of a code in the range looked for, or, when looking
// for codes that no text holds, the code that names no text. Greeting, farewell and spell strings name one
// string, so with a single string chosen only that string counts.
std::wstring CDlgW7ViewTextUsage::IncidentFieldText(std::uint16_t code, bool stringField) const {
    const CGameData& data = *GetGameData();
    const CW7TextStore& texts = data.GetTextStore();
    // Here a field is shown when its code is set but belongs to no text block. A field holding 0
    // refers to nothing and stays blank.
    if (m_nFirst == 0)
        return code != 0 && !texts.FindTextBlock(code)
                   ? vl::FormatW(LoadResString(kIdsInvalidReference), int(code))
                   : std::wstring();
    // The range starts above 0 from here on, so an empty field can never fall inside it.
    const bool inRange = code >= m_nFirst && code < m_nEnd;
    // With the range 100 to 104 and 103 selected, an intro text of 101 is shown, but a greeting of
    // 101 stays blank and only a greeting of 103 is shown.
    const bool shown = stringField && m_bSingleString ? code == m_nSelected : inRange;
    return shown ? GetTextLabel(texts, data.GetGameLanguage(), code, kIncidentLabelLength, kLabelFlags,
                                stringField)
                 : std::wstring();
}

void CDlgW7ViewTextUsage::FillIncidents(const std::vector<int>& incidents) {
    CExtListCtrl& list = *GetList(kIdcIncidents);
    CGameData& data = *GetGameData();
    const CTextHelper* text = GetTextHelper();
    // The two games number their spells differently, so the heading's spell number depends on the
    // game.
    const int spell = data.IsW6() ? kSpellTextSpellW6 : kSpellTextSpellW7;
    StartRecordList(list, kEntityIncident);
    list.InsertColumn(1, LoadResString(kIdsQuestionsText));
    list.InsertColumn(2, LoadResString(kIdsIntroText));
    list.InsertColumn(3, LoadResString(kIdsGreetingString));
    list.InsertColumn(4, LoadResString(kIdsFarewellString));
    list.InsertColumn(
        5, vl::FormatW(LoadResString(kIdsSpellTexts), text ? text->GetSpellName(spell) : std::wstring()));
    // The order must match columns 1 to 5 above, and the two whole-text fields must stay in front:
    // the loop below treats index 2 and higher as fields that name a single string.
    static const W7Field* const kFields[] = {&W7Incident::kQuestionsText, &W7Incident::kIntroText,
                                             &W7Incident::kGreetingText, &W7Incident::kFarewellText,
                                             &W7Incident::kSpellText};
    const std::size_t size = std::size_t(data.GetRecordSize(W7Table::Incidents));
    const int image = GetPictureImageIndex(data.IsW6(), kIncidentPicture);
    for (int index : incidents) {
        // The view needs the record size and layout of the loaded game, because the same field is
        // read through them in W6 and W7.
        const W7RecordRef incident(data.GetIncident(index), size, data.GetW7Layout());
        const int row = AddRecordRow(list, kEntityIncident, index, image);
        for (int f = 0; f < 5; ++f)
            list.SetItemText(row, f + 1, IncidentFieldText(std::uint16_t(incident.Get(*kFields[f])), f >= 2));
    }
}

void CDlgW7ViewTextUsage::FillItems(const std::vector<int>& items) {
    CExtListCtrl& list = *GetList(kIdcItems);
    StartRecordList(list, kEntityItem, GetItemImageList(0));
    list.InsertColumn(1, LoadResString(kIdsText));
    CGameData& data = *GetGameData();
    const GameKind game = data.GetGameKind();
    const std::size_t size = std::size_t(data.GetRecordSize(W7Table::Items));
    for (int index : items) {
        const std::uint8_t* item = data.GetItem(index);
        const W7RecordRef record(item, size, data.GetW7Layout());
        const int row = AddRecordRow(list, kEntityItem, index, GetItemIconIndex(game, item));
        // An item has one text code, so the label is shown without a range test; the scan has
        // already chosen the items.
        list.SetItemText(row, 1,
                         GetTextLabel(data.GetTextStore(), data.GetGameLanguage(),
                                      std::uint16_t(record.Get(W7Item::kTextCode)), kItemLabelLength,
                                      kLabelFlags, false));
    }
}

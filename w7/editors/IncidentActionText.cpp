/*
 * Turns one reaction of an incident record into a line of text: the action type picks the format,
 * which takes the action's name, the script slot and, for item actions, the item's name.
 */
#include "w7/editors/IncidentActionText.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"

std::wstring DescribeIncidentAction(const W7RecordRef& incident, int action) {
    const W7RecordRef entry = incident.Sub(W7Incident::kActions, action);
    if (!entry.IsValid())
        return {};
    const int type = entry.Get(W7IncidentAction::kType);
    const int slot = entry.Get(W7IncidentAction::kScriptSlot);
    const CTextHelper* text = GetTextHelper();
    // Without a text helper the name stays empty, so the line becomes the "none" text whatever the
    // type.
    const std::wstring name = text ? text->GetIncidentActionName(type) : std::wstring();
    if (name.empty())
        return LoadResString(kIdsNone);
    switch (type) {
    case 6:
    case 7:
    case 10:
        return vl::FormatW(LoadResString(kIdsActionCallsSlot), name, slot);
    case 1:
    case 3:
    case 4:
    case 9: {
        const std::wstring item = GetEntityName(entry.Get(W7IncidentAction::kItem), kEntityItem);
        return vl::FormatW(LoadResString(kIdsItemActionCallsSlot), name, item, slot);
    }
    default:
        return {};
    }
}

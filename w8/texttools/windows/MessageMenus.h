#pragma once
// The W8 main window's PC Quotes and Level Messages menus open the quote and message editors, and other
// editors pick one level message.

#include <string>

class wxWindow;

// Menu ids: 32854..32889 are the voices 0..35, 32894..32940 the levels 0..46.
inline constexpr int kPcQuotesMenuFirst = 32854;
inline constexpr int kPcQuotesMenuLast = 32889;
inline constexpr int kLevelMessagesMenuFirst = 32894;
inline constexpr int kLevelMessagesMenuLast = 32940;

// "'Marsh'\tLevel Group Messages"; empty for a level without a folder name.
std::wstring GetLevelMessagesMenuText(int level);

// Ids outside their range, and levels without a folder name, open nothing; false then.
bool OpenPCQuotesEditor(int commandId, wxWindow* parent);
bool OpenLevelMessagesEditor(int commandId, wxWindow* parent);
// Modal pick of a message of the level; true (with the choice, -1 for none) when the user chose.
bool SelectLevelMessage(int level, int& message, wxWindow* parent);

/*
 * Lets the user tick kinds of game data and blanks the ticked ones in the store. A row number is
 * the shared key: it picks the label part, the code in kCodes and the flag in m_checked, which the
 * constructor sizes from kCodes. Run gathers the codes, asks twice and only then calls the store.
 */
#include "w7/editors/ClearDataChoice.h"

#include "app/GameData.h"
#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"

#include <algorithm>

namespace {

// A row indexes both this array and the parts of kIdsClearDataChoiceLabels, so a code added or
// moved here needs its label at the same position.
constexpr int kCodes[] = {kClearItems, kClearMonsters, kClearIncidents, kClearLoot, kClearMaps, kClearTexts};

} // namespace

CClearDataChoice::CClearDataChoice() : m_checked(std::size(kCodes), true) {}

std::wstring CClearDataChoice::Label(int row) const {
    return LoadResStringPart(kIdsClearDataChoiceLabels, row);
}

// Unlike SetChecked this has no range check; row must lie in 0 to RowCount() - 1.
int CClearDataChoice::Code(int row) const {
    return kCodes[row];
}

void CClearDataChoice::SetChecked(int row, bool checked) {
    if (row >= 0 && row < RowCount())
        m_checked[std::size_t(row)] = checked;
}

std::vector<int> CClearDataChoice::Codes() const {
    std::vector<int> codes;
    for (int row = 0; row < RowCount(); ++row)
        if (IsChecked(row))
            codes.push_back(Code(row));
    std::sort(codes.begin(), codes.end());
    return codes;
}

std::wstring CClearDataChoice::JoinedLabels() const {
    std::wstring text;
    for (int row = 0; row < RowCount(); ++row)
        if (IsChecked(row))
            text += (text.empty() ? L"" : L", ") + Label(row);
    return text;
}

bool CClearDataChoice::Run(CGameData& data, const vl::MessageAsk& ask) const {
    const std::vector<int> codes = Codes();
    // Confirming a choice of nothing would report a clear that never happened.
    if (codes.empty()) {
        vl::Ask(ask, LoadResString(kIdsNothingChosen), vl::kMbOk | vl::kMbIconInformation);
        return false;
    }
    const std::wstring warning = vl::FormatW(LoadResString(kIdsClearDataChoiceWarning), JoinedLabels());
    // The first pass asks with the question icon, the second with the warning icon; any answer but
    // Yes leaves before the store is touched.
    for (unsigned icon : {unsigned(vl::kMbIconQuestion), unsigned(vl::kMbIconWarning)})
        if (vl::Ask(ask, warning, vl::kMbYesNoCancel | icon | vl::kMbDefButton2) != vl::kIdYes)
            return false;
    data.ClearGameData(codes);
    vl::Ask(ask, LoadResString(kIdsCleared), vl::kMbOk | vl::kMbIconInformation);
    return true;
}

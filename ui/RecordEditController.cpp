#include "ui/RecordEditController.h"

#include <algorithm>
#include <cwctype>
#include <utility>

std::wstring UpperCaseName(std::wstring text) {
    for (wchar_t& c : text)
        c = wchar_t(std::towupper(wint_t(c)));
    return text;
}

int FindRecordName(const std::vector<std::wstring>& names, const std::wstring& mask, int start, int step) {
    const std::wstring wanted = UpperCaseName(mask);
    for (int i = start; i >= 0 && i < int(names.size()); i += step)
        if (UpperCaseName(names[std::size_t(i)]).find(wanted) != std::wstring::npos)
            return i;
    return -1;
}

std::vector<int> CRecordEditController::TakeChangedNames() {
    std::vector<int> changed = std::exchange(mChangedNames, {});
    std::sort(changed.begin(), changed.end());
    return changed;
}

int CRecordEditController::Find(const std::wstring& mask, int start, int step) const {
    return FindRecordName(mNames, mask, start, step);
}

void CRecordEditController::ReadNames(int count) {
    mNames.clear();
    for (int i = 0; i < count; ++i)
        mNames.push_back(StoredNameOf(i));
}

void CRecordEditController::NameChanged(int index) {
    if (std::find(mChangedNames.begin(), mChangedNames.end(), index) == mChangedNames.end())
        mChangedNames.push_back(index);
}

void CRecordEditController::TakeAppliedName() {
    if (mIndex < 0 || mIndex >= int(mNames.size()))
        return;
    mNames[std::size_t(mIndex)] = StoredNameOf(mIndex);
    NameChanged(mIndex);
}

void CRecordEditController::CatchUpNames(int storedCount, bool keepShownName) {
    for (int index = 0; index < storedCount; ++index) {
        if (keepShownName && index == mIndex && mModified)
            continue; // the user's unapplied name stays
        std::wstring name = StoredNameOf(index);
        if (index >= int(mNames.size()))
            mNames.push_back(std::move(name));
        else if (mNames[std::size_t(index)] != name)
            mNames[std::size_t(index)] = std::move(name);
        else
            continue;
        NameChanged(index);
    }
}

void CRecordEditController::CopyIntoWorkingCopy(const std::uint8_t* stored, std::size_t length) {
    const std::size_t kept = std::min(length, mRecord.size());
    std::fill(mRecord.begin() + std::ptrdiff_t(kept), mRecord.end(), std::uint8_t(0));
    std::copy(stored, stored + kept, mRecord.begin());
}

#include "app/W8TextList.h"

#include <utility>

bool W8TextList::Load(std::vector<std::uint8_t> bytes, std::wstring& error) {
    mBytes = std::move(bytes);
    mHasFile = true;
    mChanged = false;
    mEditedAt.clear();
    mEdited.clear();
    return mKind == Kind::Descriptions ? IndexW8DescriptionFile(mBytes.data(), mBytes.size(), mSpans, error)
                                       : IndexW8StringDataFile(mBytes.data(), mBytes.size(), mSpans, error);
}

std::wstring W8TextList::GetText(std::size_t index) const {
    if (index >= mSpans.size())
        return {};
    if (index < mEditedAt.size() && mEditedAt[index] >= 0)
        return mEdited[std::size_t(mEditedAt[index])];
    return mKind == Kind::Descriptions ? W8DescriptionText(mBytes.data(), mSpans[index], mSettings)
                                       : W8InterfaceText(mBytes.data(), mSpans[index], mSettings);
}

bool W8TextList::SetText(std::size_t index, const std::wstring& text) {
    if (index >= mSpans.size())
        return false;
    if (GetText(index) == text)
        return false;
    mEditedAt.resize(mSpans.size(), -1);
    if (mEditedAt[index] >= 0) {
        mEdited[std::size_t(mEditedAt[index])] = text;
    } else {
        mEditedAt[index] = std::int32_t(mEdited.size());
        mEdited.push_back(text);
    }
    mChanged = true;
    return true;
}

void W8TextList::Add(const std::wstring& text) {
    mSpans.push_back(W8TextSpan{});
    mEditedAt.resize(mSpans.size(), -1);
    mEditedAt.back() = std::int32_t(mEdited.size());
    mEdited.push_back(text);
    mChanged = true;
}

void W8TextList::Resize(std::size_t count) {
    if (count == mSpans.size())
        return;
    mSpans.resize(count);
    if (mEditedAt.size() > count)
        mEditedAt.resize(count);
    mChanged = true;
}

const std::vector<std::uint8_t>& W8TextList::FileBytes(std::vector<std::uint8_t>& scratch) const {
    if (mHasFile && !mChanged)
        return mBytes;
    const W8TextAt textAt = [this](std::size_t i) { return GetText(i); };
    scratch = mKind == Kind::Descriptions ? BuildW8DescriptionFile(mSpans.size(), textAt, mSettings)
                                          : BuildW8StringDataFile(mSpans.size(), textAt, mSettings);
    return scratch;
}

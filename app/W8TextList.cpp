/*
 * Keeps a text list as raw file bytes with one span per text, and holds new or changed texts in a
 * side table. GetText looks in that table first and otherwise converts the span from the bytes;
 * SetText compares through it and FileBytes rebuilds through it, so both see the current texts.
 */
#include "app/W8TextList.h"

#include <utility>

bool W8TextList::Load(std::vector<std::uint8_t> bytes, std::wstring& error) {
    m_bytes = std::move(bytes);
    m_hasFile = true;
    m_changed = false;
    m_editedAt.clear();
    m_edited.clear();
    return m_kind == Kind::Descriptions
               ? IndexW8DescriptionFile(m_bytes.data(), m_bytes.size(), m_spans, error)
               : IndexW8StringDataFile(m_bytes.data(), m_bytes.size(), m_spans, error);
}

std::wstring W8TextList::GetText(std::size_t index) const {
    if (index >= m_spans.size())
        return {};
    // m_editedAt can be empty or shorter than m_spans, because Resize grows only the spans; an
    // index past its end counts as unedited.
    if (index < m_editedAt.size() && m_editedAt[index] >= 0)
        return m_edited[std::size_t(m_editedAt[index])];
    return m_kind == Kind::Descriptions ? W8DescriptionText(m_bytes.data(), m_spans[index], m_settings)
                                        : W8InterfaceText(m_bytes.data(), m_spans[index], m_settings);
}

bool W8TextList::SetText(std::size_t index, const std::wstring& text) {
    if (index >= m_spans.size())
        return false;
    if (GetText(index) == text)
        return false;
    m_editedAt.resize(m_spans.size(), -1);
    if (m_editedAt[index] >= 0) {
        m_edited[std::size_t(m_editedAt[index])] = text;
    } else {
        // The slot is the size before the push: with two texts in m_edited, the new one gets 2.
        m_editedAt[index] = std::int32_t(m_edited.size());
        m_edited.push_back(text);
    }
    m_changed = true;
    return true;
}

void W8TextList::Add(const std::wstring& text) {
    m_spans.push_back(W8TextSpan{});
    m_editedAt.resize(m_spans.size(), -1);
    m_editedAt.back() = std::int32_t(m_edited.size());
    m_edited.push_back(text);
    m_changed = true;
}

void W8TextList::Resize(std::size_t count) {
    if (count == m_spans.size())
        return;
    m_spans.resize(count);
    // Cut here, a dropped text cannot come back when the list grows again.
    if (m_editedAt.size() > count)
        m_editedAt.resize(count);
    m_changed = true;
}

const std::vector<std::uint8_t>& W8TextList::FileBytes(std::vector<std::uint8_t>& scratch) const {
    if (m_hasFile && !m_changed)
        return m_bytes;
    const W8TextAt textAt = [this](std::size_t i) { return GetText(i); };
    scratch = m_kind == Kind::Descriptions ? BuildW8DescriptionFile(m_spans.size(), textAt, m_settings)
                                           : BuildW8StringDataFile(m_spans.size(), textAt, m_settings);
    return scratch;
}

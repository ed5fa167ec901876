#pragma once
// A W8 text file held as the bytes it was read from: a description list ("databases\itemdesc.dbs",
// "databases\spelldesc.dbs") or the interface strings ("strings\stringdata.dat").
//
// Reading the file only finds where each text lies; a text is converted when it is asked for. A text that
// is set or added is kept as text. A list in which nothing changed saves as the very bytes it was read
// from; a changed one is built anew from all its texts.

#include "app/W8TextFiles.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class W8TextList {
public:
    enum class Kind { Descriptions, InterfaceStrings };

    W8TextList() = default;
    W8TextList(Kind kind, const W8TextSettings& settings) : m_kind(kind), m_settings(settings) {}

    // Takes the file's bytes and finds its texts. False, with a message naming the place, when part of the
    // file could not be read: the texts that could be read are kept and the others read as empty.
    bool Load(std::vector<std::uint8_t> bytes, std::wstring& error);

    std::size_t size() const { return m_spans.size(); }
    bool empty() const { return m_spans.empty(); }
    // Text index; empty past the end.
    std::wstring GetText(std::size_t index) const;
    // Replaces text index; true when it differed from the new text (the list is changed then). False past
    // the end.
    bool SetText(std::size_t index, const std::wstring& text);
    // Appends a text.
    void Add(const std::wstring& text);
    // Drops the texts from count on, or appends empty ones up to count.
    void Resize(std::size_t count);
    bool IsChanged() const { return m_changed; }

    // The file: the bytes read when no text changed, otherwise built anew into scratch.
    const std::vector<std::uint8_t>& FileBytes(std::vector<std::uint8_t>& scratch) const;

private:
    Kind m_kind = Kind::Descriptions;
    W8TextSettings m_settings;
    std::vector<std::uint8_t> m_bytes;
    bool m_hasFile = false;
    bool m_changed = false;
    std::vector<W8TextSpan> m_spans;
    // For each text, the index of its new value in m_edited, or -1; empty until the first change.
    std::vector<std::int32_t> m_editedAt;
    std::vector<std::wstring> m_edited;
};

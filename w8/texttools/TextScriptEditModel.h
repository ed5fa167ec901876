#pragma once
// The rules of the Text Script Editor, without its window: which file it edits (a W8 resource name and
// kind), the title, saving as a loose file (the archive is never written), "Save as" under a new name, and
// which script name the opening record should use afterwards.

#include <functional>
#include <string>

class TextScriptEditModel {
public:
    // Writes the text to the loose file of a name (with ask: only after the user agreed to replace an
    // existing file); true when written.
    using Writer = std::function<bool(const std::wstring& relativePath, const wchar_t* archive,
                                      const std::wstring& text, bool ask)>;

    // The name is kept in lower case.
    TextScriptEditModel(const std::wstring& name, int kind);

    const std::wstring& Name() const { return m_name; }
    int Kind() const { return m_kind; }
    std::wstring RelativePath() const;
    const wchar_t* Archive() const;
    // "Text Script Editor [<loose path> *]" (the star while modified), from string 157.
    std::wstring Title(const std::wstring& loosePath) const;

    // Every change of the text.
    void OnTextChanged() { m_modified = m_edited = true; }
    bool IsModified() const { return m_modified; }

    // Save under the current name.
    bool Save(const std::wstring& text, const Writer& write);
    // Save as: the new name in lower case; nothing is done (false) when it is empty or the same name in
    // another letter case, or not a safe file name.
    bool SaveAs(const std::wstring& newName, const std::wstring& text, const Writer& write);

    // What the opener stores: with a script saved under another name, the new name when the user agrees
    // (askUseNew), else empty; otherwise the name when the text was edited, else empty (no change).
    std::wstring ScriptNameForRecord(const std::function<bool()>& askUseNew) const;

private:
    bool SaveUnder(const std::wstring& name, const std::wstring& text, const Writer& write, bool rename);

    std::wstring m_name;
    int m_kind;
    bool m_modified = false;
    bool m_edited = false;
    bool m_savedAsOther = false;
};

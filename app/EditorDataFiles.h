#pragma once
// The editor's own data files (".vldat" in a "Data" folder) about rules the game keeps in no editable
// form. The program ships them in its own folder; an edited copy goes into the game folder and is read
// from then on for that game. Names are relative, with a leading backslash ("\Data\skillsattrs.vldat").

#include "platform/MessageBox.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The whole file, from the game copy when it exists and else from the program copy; false (with a
// message to ask) when it cannot be read or its length is not the expected size.
bool ReadEditorDataFile(const std::wstring& name, std::size_t expectedSize, std::vector<std::uint8_t>& bytes,
                        const vl::MessageAsk& ask);
// Writes the game copy (its "Data" folder must exist) and records the write in the data-file report; a
// failure is told to ask too.
bool WriteEditorDataFile(const std::wstring& name, const std::uint8_t* data, std::size_t size,
                         const std::wstring& subject, const vl::MessageAsk& ask);

// "\Data\skillsattrs.vldat": 41 records of 16 bytes, record n describing W8 skill n. All fields signed
// 32-bit little-endian.
namespace SkillAttrsRecord {
inline constexpr int kCount = 41;
inline constexpr std::size_t kSize = 16;
inline constexpr std::size_t kFileSize = kCount * kSize;
inline constexpr std::size_t kSkillGroup = 0;
// Index into "Import Always#Import Always#Import Only if Class Skill#Do Not Import#".
inline constexpr std::size_t kImportMode = 4;
inline constexpr std::size_t kAttribute1 = 8;
inline constexpr std::size_t kAttribute2 = 12;
} // namespace SkillAttrsRecord

// The cached image of the skills-and-attributes table, read on first use; null while it cannot be read
// (the next call tries again, telling ask why it cannot). Edits change the cached image, which
// WriteEditorDataFile writes whole.
std::vector<std::uint8_t>* GetSkillsAttrsData(const vl::MessageAsk& ask);
// One field of skill n; 0 outside the table.
std::int32_t GetSkillAttr(const std::vector<std::uint8_t>& table, int skill, std::size_t field);
bool SetSkillAttr(std::vector<std::uint8_t>& table, int skill, std::size_t field, std::int32_t value);

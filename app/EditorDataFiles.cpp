/*
 * Reads and writes the editor's data files by relative name and gives access to single fields of
 * the skills table. GetSkillsAttrsData loads that table through ReadEditorDataFile and keeps it in
 * memory, where GetSkillAttr and SetSkillAttr work on it. An edit reaches the disk only when a
 * caller passes the image to WriteEditorDataFile.
 */
#include "app/EditorDataFiles.h"

#include "app/DataFileReport.h"
#include "app/FileEx.h"
#include "app/FilePaths.h"
#include "app/StringTable.h"
#include "platform/AtomicFile.h"
#include "platform/ByteOrder.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"

#include <memory>

namespace {

const wchar_t* const kSkillsAttrsName = L"\\Data\\skillsattrs.vldat";

std::wstring ProgramCopyPath(const std::wstring& name) {
    std::filesystem::path resolved;
    // An empty result means that the name does not resolve inside the program folder;
    // ReadEditorDataFile turns it into an error message.
    if (!vl::ResolveGamePath(vl::WidePath(GetModuleFolder()), name, resolved))
        return {};
    return vl::PathText(resolved);
}

} // namespace

bool ReadEditorDataFile(const std::wstring& name, std::size_t expectedSize, std::vector<std::uint8_t>& bytes,
                        const vl::MessageAsk& ask) {
    std::wstring path = MakeGamePath(name);
    // Only a missing game copy leads to the program copy. A game copy of the wrong length is
    // refused further down, with no second try.
    if (path.empty() || GetFileLength(path) < 0)
        path = ProgramCopyPath(name);
    std::wstring error;
    std::vector<std::uint8_t> read;
    if (path.empty() || !vl::ReadWholeFile(vl::WidePath(path), read, &error)) {
        if (path.empty())
            error = vl::FormatW(L"The name '%s' leads out of its folder.", name.c_str());
        g_strLastFileError = error;
        vl::Ask(ask, error, vl::kMbIconError);
        return false;
    }
    // The length must match exactly, because fields are found by their offset alone.
    if (read.size() != expectedSize) {
        vl::Ask(ask, vl::FormatW(LoadResString(kIdsWrongDataSize), path.c_str(), read.size(), expectedSize),
                vl::kMbIconError);
        return false;
    }
    // Handed over only after both checks, so a failure leaves the caller's bytes as they were.
    bytes = std::move(read);
    return true;
}

bool WriteEditorDataFile(const std::wstring& name, const std::uint8_t* data, std::size_t size,
                         const std::wstring& subject, const vl::MessageAsk& ask) {
    if (!data)
        return false;
    std::wstring path = MakeGamePath(name);
    std::wstring error;
    bool ok = !path.empty() && vl::WriteFileAtomic(vl::WidePath(path), data, size, &error);
    if (!ok) {
        if (path.empty())
            error = vl::FormatW(L"The name '%s' leads out of the game folder.", name.c_str());
        g_strLastFileError = error;
        vl::Ask(ask, error, vl::kMbIconError);
    }
    // Failures are reported too; the bare name stands in when no path could be made.
    AddDataFileReport(ok, kReportActionWrite, path.empty() ? name : path, subject, error);
    return ok;
}

std::vector<std::uint8_t>* GetSkillsAttrsData(const vl::MessageAsk& ask) {
    // One image serves all callers for the rest of the run, so an edit made through the returned
    // pointer is seen by everyone. It stays unset after a failed read.
    static std::unique_ptr<std::vector<std::uint8_t>> cached;
    if (!cached) {
        std::vector<std::uint8_t> bytes;
        if (!ReadEditorDataFile(kSkillsAttrsName, SkillAttrsRecord::kFileSize, bytes, ask))
            return nullptr;
        cached = std::make_unique<std::vector<std::uint8_t>>(std::move(bytes));
    }
    return cached.get();
}

std::int32_t GetSkillAttr(const std::vector<std::uint8_t>& table, int skill, std::size_t field) {
    // Skill 2 and field 4 give offset 36. A negative skill wraps to a huge number here, which does
    // no harm because the offset is used only after the range check below.
    std::size_t at = std::size_t(skill) * SkillAttrsRecord::kSize + field;
    // The field must end within its own record, so 12 is the highest offset accepted; 13 would run
    // into the next skill.
    if (skill < 0 || skill >= SkillAttrsRecord::kCount || field + 4 > SkillAttrsRecord::kSize ||
        at + 4 > table.size())
        return 0;
    return std::int32_t(vl::LoadU32(table.data() + at));
}

bool SetSkillAttr(std::vector<std::uint8_t>& table, int skill, std::size_t field, std::int32_t value) {
    std::size_t at = std::size_t(skill) * SkillAttrsRecord::kSize + field;
    // The same limits as in GetSkillAttr; on false the table is unchanged.
    if (skill < 0 || skill >= SkillAttrsRecord::kCount || field + 4 > SkillAttrsRecord::kSize ||
        at + 4 > table.size())
        return false;
    vl::StoreU32(table.data() + at, std::uint32_t(value));
    return true;
}

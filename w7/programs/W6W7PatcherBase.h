#pragma once
// The patcher of the loaded game and its pattern engine. A patch run loads target files into a working
// buffer, finds descriptors in it, changes bytes in memory and checks each file back into a cache with a
// merged status; the commit at the end writes every changed file or none.
//
// The base handles the two record-data patches (0 and 1) for both W7 releases; the DOS, W6, W7 DOS and
// Gold patchers add the code patches their game has. A patch whose bytes this program does not carry is
// not run at all, so its run touches no file and reports Unsupported.

#include "w7/programs/PatchDescriptor.h"
#include "w7/programs/PatchStatus.h"
#include "w7/programs/ProgramGame.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct PatchStepData;
struct PatchBodyData;
struct PatchTemplateData;

class CW6W7PatcherBase {
public:
    explicit CW6W7PatcherBase(const W7ProgramGame& game);
    virtual ~CW6W7PatcherBase() = default;
    CW6W7PatcherBase(const CW6W7PatcherBase&) = delete;
    CW6W7PatcherBase& operator=(const CW6W7PatcherBase&) = delete;

    // Runs the body of the id (the result comes from the commit).
    virtual void Apply(int patchId, int flags);
    // The built-in data table of a patch (the level-up magic template of 36), or null.
    virtual const std::uint8_t* GetPatchData(int patchId);
    // Appends the relative names of the files the patch touches in this game.
    virtual void ListFiles(int patchId, std::vector<std::wstring>& files);
    virtual bool IsReversible(int patchId) const;
    virtual bool IsAutomatic(int patchId) const;

    // One whole patch run: Apply, then the commit; the result is stored as the id's status. A run started
    // from inside another run (a body asking whether some other patch is applied) keeps the outer run's
    // working state and current id.
    int RunPatch(int patchId, int flags);
    int GetStatus(int patchId);
    void ResetStatuses();
    int GetDataOffset(int patchId) const;
    const W7ProgramGame& Game() const { return m_game; }

    // The engine, public for the bodies and for tests.
    int LoadPatchTarget(const std::wstring& fileName);
    int FindPatchState(std::uint8_t** position, std::uint8_t* start);
    int ApplyPatchDescriptors(const PatchDescriptor* list, int count, int flags);
    int MergeFileStatus(int status, int flags);
    int SetPlaceholderResult(int status, int flags);
    void ResetWorkingBuffer();
    void ClearFileCache();
    int CommitPatchedFiles(int flags);
    PatchDescriptor& CurrentDescriptor() { return m_run.descriptor; }
    std::vector<std::uint8_t>& WorkingBuffer() { return m_run.working; }

    // The steps of the id's body table that serve this game, in table order; empty when this program does
    // not carry the bytes of one of them (the patch is then not run).
    std::vector<const PatchStepData*> KnownBodySteps(int patchId) const;
    // Points the descriptor at the step's code, with the search bytes and the template (the patched form,
    // compared through the step's codes) given, and runs the find step: 3 when the unpatched code is
    // found, 6 when the patched one is; the working buffer then holds the step's file.
    int FindStepCode(const PatchStepData& step, const std::uint8_t* search, const std::uint8_t* templ,
                     std::uint8_t** found);
    int CurrentPatchId() const { return m_run.currentId; }
    // The step's target file (the game executable for a step without a name).
    std::wstring ResolveStepFile(const PatchStepData& step) const;
    // A game text the patch renames; it is changed only once the run has written the programs.
    void QueueGameText(int code, const std::wstring& text) { m_run.pendingTexts.emplace_back(code, text); }

protected:
    // Runs the body table of the id for this game, if this program carries its bytes; true when it did.
    bool RunPatchTable(int patchId, int flags);
    // Whether RunPatchTable would run (the table of the id has known bytes for this game).
    bool CanRunPatchTable(int patchId) const;
    void SetDataOffset(int patchId, int offset);

private:
    struct FileEntry {
        std::wstring fileName;
        int status = kPatchCanApply;
        std::vector<std::uint8_t> data;
        bool checkedOut = false;
        bool placeholder = false;
    };
    struct RunState {
        int currentId = -1;
        PatchDescriptor descriptor;
        std::wstring workingName;
        std::vector<std::uint8_t> working;
        bool hasWorking = false;
        std::vector<FileEntry> cache;
        std::vector<std::pair<int, std::wstring>> pendingTexts;
    };

    FileEntry* FindFileEntry(const std::wstring& name);
    void ReportPatchWriteError(const std::wstring& fileName, const std::wstring& error, int flags);
    int ApplyWeaponsDoubleDamagePatch(int flags);
    int ApplyMonstersDoubleDamagePatch(int flags);
    int RunPatchForm(const PatchBodyData& body, int form, int flags);
    int RunTemplateStep(const PatchDescriptor& descriptor, const PatchTemplateData& templ, int flags);

    W7ProgramGame m_game;
    int m_status[kPatchCount];
    int m_dataOffset[kPatchCount];
    int m_runDepth = 0;
    RunState m_run; // the patch being run; a nested run keeps the outer one aside
};

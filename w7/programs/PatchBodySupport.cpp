/*
 * Runs the common course of a code patch: copy the table bytes, let the body adjust them, find the
 * code, write it and merge the status. Bodies work on copies, so the tables stay as they are.
 * CodeReader collects failed reads along the way, and the region write refuses to touch the file
 * once one has failed.
 */
#include "w7/programs/PatchBodySupport.h"

#include "w7/programs/CodePatchRoutines.h"

#include "w7/programs/PatchStatus.h"
#include "w7/programs/W6W7PatcherBase.h"

#include <algorithm>
#include <cstring>

bool CopyPatchStep(const PatchStepData& step, int searchSize, int templateSize, PatchBytes& search,
                   PatchBytes& templ) {
    // Lengths must match exactly, because bodies fill the copies at fixed offsets that would be
    // wrong or out of range in a table entry of another size.
    if (!step.search || step.length != searchSize)
        return false;
    search.assign(step.search, step.search + searchSize);
    templ.clear();
    if (templateSize == 0)
        return true;
    if (!step.templ || !step.templ->bytes || step.templ->length != templateSize)
        return false;
    templ.assign(step.templ->bytes, step.templ->bytes + templateSize);
    return true;
}

bool InsideFile(const PatchBytes& file, const std::uint8_t* from, std::ptrdiff_t count) {
    const std::uint8_t* begin = file.data();
    const std::uint8_t* end = begin + file.size();
    // Comparing the remaining length avoids forming a pointer past the end. In a 10-byte file,
    // from = begin + 8 allows a count of 2 but not 3; from = end allows 0.
    return count >= 0 && from >= begin && from <= end && end - from >= count;
}

int RunCodeStep(CW6W7PatcherBase& patcher, const PatchStepData& step, int searchSize, int templateSize,
                int flags, const std::function<void(CodeStep&)>& prepare,
                const std::function<int(CodeStep&, CodeReader&)>& write) {
    return RunCodeStepForms(patcher, {{&step, searchSize}}, templateSize, flags, prepare, write);
}

int RunCodeStepForms(CW6W7PatcherBase& patcher, std::initializer_list<CodeStepForm> forms, int templateSize,
                     int flags, const std::function<void(CodeStep&)>& prepare,
                     const std::function<int(CodeStep&, CodeReader&)>& write) {
    CodeStep code;
    // This start value is also the result when the list of forms is empty.
    int status = kPatchPatchError;
    for (const CodeStepForm& form : forms) {
        // Cleared for each form, so a place from an earlier attempt cannot be taken for this
        // one's.
        code.found = nullptr;
        if (!CopyPatchStep(*form.step, form.searchSize, templateSize, code.search, code.templ))
            return kPatchUnsupported;
        if (prepare)
            prepare(code);
        // The patched form the reversed search compares: the template, followed by the searched code it
        // leaves in place when it is shorter than the search.
        PatchBytes patched = code.templ;
        // This must follow `prepare`, which may change both arrays. For example, a 30-byte
        // template with a 40-byte search gives 30 template bytes and then search bytes 30 to 39.
        if (!patched.empty() && patched.size() < code.search.size())
            patched.insert(patched.end(), code.search.begin() + std::ptrdiff_t(patched.size()),
                           code.search.end());
        // A step without a template of its own is compared with the replacement from its table
        // instead.
        status = patcher.FindStepCode(*form.step, code.search.data(),
                                      patched.empty() ? form.step->replacement : patched.data(), &code.found);
        // Patch Error alone moves on to the next form. Any other status ends the search, including
        // a failed load, and keeps this form's bytes in `code` for the write.
        if (status != kPatchPatchError)
            break;
        ++code.form;
    }
    // Already patched code skips the write and keeps its status.
    if (status == kPatchCanApply && !(flags & kPatchFlagQuery) && write) {
        CodeReader reader(patcher.WorkingBuffer());
        status = write(code, reader);
    }
    return patcher.MergeFileStatus(status, flags);
}

std::vector<const PatchStepData*> BodyStepsWith(const CW6W7PatcherBase& patcher, int patchId,
                                                std::size_t count,
                                                std::initializer_list<SharedPatchStep> shared) {
    std::vector<const PatchStepData*> steps = patcher.KnownBodySteps(patchId);
    // All or nothing: a wrong number of steps or one unknown shared step empties the list, so a
    // body cannot start on a part of its steps.
    bool known = steps.size() == count;
    for (SharedPatchStep which : shared)
        known = known && PatchStepKnown(GetSharedPatchStep(which));
    if (!known)
        steps.clear();
    return steps;
}

std::uint8_t* FindStepSearch(CW6W7PatcherBase& patcher, const PatchStepData& step, const PatchBytes& search,
                             int& status) {
    PatchDescriptor& descriptor = patcher.CurrentDescriptor();
    // The descriptor gets no replacement, so just the unpatched form can match. The length comes
    // from the copied search rather than from the step.
    descriptor.Init(step.mask, search.data(), nullptr, nullptr, int(search.size()),
                    patcher.ResolveStepFile(step));
    status = patcher.LoadPatchTarget(descriptor.fileName);
    if (IsPatchFailure(status))
        return nullptr;
    PatchBytes& file = patcher.WorkingBuffer();
    std::uint8_t* found = FindMaskedPattern(file.data(), file.size(), descriptor);
    status = found ? kPatchCanApply : kPatchPatchError;
    return found;
}

bool BytesAt(CodeReader& code, std::ptrdiff_t offset, const std::uint8_t* pattern, std::ptrdiff_t count) {
    // Need comes first, so memcmp does not read past the file.
    if (!code.Need(offset, count) || std::memcmp(code.At(offset), pattern, std::size_t(count)) != 0) {
        code.Fail();
        return false;
    }
    return true;
}

int WriteCodeInRegion(CodeReader& code, std::ptrdiff_t at, std::ptrdiff_t end, const PatchBytes& templ) {
    const std::ptrdiff_t size = std::ptrdiff_t(templ.size());
    // The longer of region and template has to lie in the file: a 20-byte region with a 25-byte
    // template needs 25 bytes from `at`. Ok() also stops the write when an earlier read of this
    // reader failed, since the template may then hold zeros.
    if (end < at || !code.Need(at, std::max(end - at, size)) || !code.Ok())
        return kPatchPatchError;
    return WriteCodeAndPad(code.At(at), code.At(end), templ.data(), int(size));
}

#include "w7/programs/PatchBodySupport.h"

bool CopyPatchStep(const PatchStepData& step, int searchSize, int templateSize, PatchBytes& search,
                   PatchBytes& templ) {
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
    return count >= 0 && from >= begin && from <= end && end - from >= count;
}

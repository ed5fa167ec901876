#include "w8/location/W8LocationUndoStore.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "platform/AtomicFile.h"
#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const wchar_t kParentName[] = L"VL-Location-Undo-Data-Folder";

std::uint64_t Checksum(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t hash = 1469598103934665603ull;
    for (std::uint8_t b : bytes)
        hash = (hash ^ b) * 1099511628211ull;
    return hash;
}

bool ProcessIsRunning(long pid) {
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace

std::vector<std::uint8_t> PackUndoIndices(const std::vector<std::int32_t>& indices) {
    std::vector<std::uint8_t> bytes(indices.size() * sizeof(std::int32_t));
    if (!indices.empty())
        std::memcpy(bytes.data(), indices.data(), bytes.size());
    return bytes;
}

std::vector<std::int32_t> UnpackUndoIndices(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::int32_t> indices(bytes.size() / sizeof(std::int32_t));
    if (!indices.empty())
        std::memcpy(indices.data(), bytes.data(), indices.size() * sizeof(std::int32_t));
    return indices;
}

// ---- memory backend ----

bool W8UndoMemoryBackend::Write(std::uint64_t id, const std::vector<std::uint8_t>& bytes, std::wstring& why) {
    if (failWrites > 0) {
        --failWrites;
        why = L"no space left for the undo image";
        return false;
    }
    mHeld += bytes.size();
    images[id] = bytes;
    return true;
}

bool W8UndoMemoryBackend::Read(std::uint64_t id, std::vector<std::uint8_t>& bytes, std::wstring& why) {
    auto found = images.find(id);
    if (found == images.end()) {
        why = vl::FormatW(L"undo image %llu is missing", (unsigned long long)id);
        return false;
    }
    bytes = found->second;
    return true;
}

void W8UndoMemoryBackend::Remove(std::uint64_t id) {
    auto found = images.find(id);
    if (found == images.end())
        return;
    mHeld -= std::min<std::uint64_t>(mHeld, found->second.size());
    images.erase(found);
}

// ---- file backend ----

W8UndoFileBackend::W8UndoFileBackend(std::wstring parent) {
    static std::atomic<int> serial{0};
    // The parent usually lies in the shared temporary folder, where another user could have laid out a link
    // or a folder of the names we use first. Images go only into a folder this process has just made itself,
    // readable by this user alone, inside a parent that belongs to this user and is no link; otherwise the
    // backend holds no folder and every write fails with a reason.
    std::error_code ec;
    fs::create_directories(vl::WidePath(parent), ec);
    struct stat info {};
    if (::lstat(vl::WidePath(parent).c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid())
        return;
    SweepDeadFolders(parent);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring folder = vl::PathText(
            vl::WidePath(parent) / vl::WidePath(vl::FormatW(L"%li-%i", long(::getpid()), int(++serial))));
        if (::mkdir(vl::WidePath(folder).c_str(), 0700) == 0) {
            mFolder = folder;
            return;
        }
        if (errno != EEXIST)
            return;
    }
}

W8UndoFileBackend::~W8UndoFileBackend() {
    std::error_code ec;
    if (!mFolder.empty())
        fs::remove_all(vl::WidePath(mFolder), ec);
}

std::wstring W8UndoFileBackend::DefaultParent() {
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    if (ec)
        temp = "/tmp";
    return vl::PathText(temp / vl::WidePath(kParentName));
}

int W8UndoFileBackend::SweepDeadFolders(const std::wstring& parent) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(vl::WidePath(parent), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::size_t dash = name.find('-');
        if (dash == 0 || dash == std::string::npos || name.find_first_not_of("0123456789") != dash)
            continue;
        const long pid = std::strtol(name.substr(0, dash).c_str(), nullptr, 10);
        if (ProcessIsRunning(pid))
            continue;
        std::error_code removeError;
        if (fs::remove_all(it->path(), removeError) > 0 && !removeError)
            ++removed;
    }
    return removed;
}

std::wstring W8UndoFileBackend::PathOf(std::uint64_t id) const {
    return vl::PathText(vl::WidePath(mFolder) /
                        vl::WidePath(vl::FormatW(L"%llu.dat", (unsigned long long)id)));
}

bool W8UndoFileBackend::Write(std::uint64_t id, const std::vector<std::uint8_t>& bytes, std::wstring& why) {
    if (mFolder.empty()) {
        why = L"no private folder for the undo images could be made";
        return false;
    }
    vl::ByteWriter header;
    header.U32(std::uint32_t(bytes.size()));
    header.U32(std::uint32_t(std::uint64_t(bytes.size()) >> 32));
    const std::uint64_t sum = Checksum(bytes);
    header.U32(std::uint32_t(sum));
    header.U32(std::uint32_t(sum >> 32));
    const fs::path path = vl::WidePath(PathOf(id));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header.Bytes().data()), std::streamsize(header.Size()));
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.flush();
    if (!out) {
        out.close();
        std::error_code ec;
        fs::remove(path, ec);
        why = vl::FormatW(L"the undo image '%s' could not be written", PathOf(id).c_str());
        return false;
    }
    mSizes[id] = bytes.size() + header.Size();
    mHeld += bytes.size() + header.Size();
    return true;
}

bool W8UndoFileBackend::Read(std::uint64_t id, std::vector<std::uint8_t>& bytes, std::wstring& why) {
    std::vector<std::uint8_t> raw;
    std::wstring error;
    if (!vl::ReadWholeFile(vl::WidePath(PathOf(id)), raw, &error)) {
        why = vl::FormatW(L"the undo image '%s' cannot be read: %s", PathOf(id).c_str(), error.c_str());
        return false;
    }
    vl::ByteCursor in(raw.data(), raw.size());
    std::uint32_t lo = 0, hi = 0, sumLo = 0, sumHi = 0;
    in.ReadU32(lo);
    in.ReadU32(hi);
    in.ReadU32(sumLo);
    const bool whole = in.ReadU32(sumHi) && (std::uint64_t(hi) << 32 | lo) == in.Remaining();
    bytes.assign(raw.begin() + std::ptrdiff_t(raw.size() - in.Remaining()), raw.end());
    if (!whole || Checksum(bytes) != (std::uint64_t(sumHi) << 32 | sumLo)) {
        bytes.clear();
        why = vl::FormatW(L"the undo image '%s' is damaged", PathOf(id).c_str());
        return false;
    }
    return true;
}

void W8UndoFileBackend::Remove(std::uint64_t id) {
    std::error_code ec;
    fs::remove(vl::WidePath(PathOf(id)), ec);
    auto found = mSizes.find(id);
    if (found != mSizes.end()) {
        mHeld -= std::min(mHeld, found->second);
        mSizes.erase(found);
    }
}

// ---- the store ----

W8LocationUndoStore::W8LocationUndoStore(std::unique_ptr<IW8UndoImageBackend> backend)
    : mBackend(backend ? std::move(backend) : std::make_unique<W8UndoMemoryBackend>()) {}

W8LocationUndoStore::~W8LocationUndoStore() {
    // The listener's owner may be gone already.
    mListener = nullptr;
    Clear();
}

void W8LocationUndoStore::Changed() const {
    if (mListener)
        mListener();
}

std::uint64_t W8LocationUndoStore::StateMark() const {
    return mPosition == 0 ? mBaseMark : mSteps[mPosition - 1].mark;
}

bool W8LocationUndoStore::HasUnrecordedChanges() const {
    for (const Tracked& t : mSlots)
        if (t.document && t.document->ChangeCount() != t.count)
            return true;
    return false;
}

std::uint64_t W8LocationUndoStore::WriteImage(const std::vector<std::uint8_t>& bytes) {
    const std::uint64_t id = mNextId++;
    if (!mBackend->Write(id, bytes, mError))
        return 0;
    mRefs[id] = 0;
    return id;
}

void W8LocationUndoStore::Acquire(std::uint64_t id) {
    if (id)
        ++mRefs[id];
}

void W8LocationUndoStore::Release(std::uint64_t id) {
    auto found = mRefs.find(id);
    if (found == mRefs.end() || --found->second > 0)
        return;
    mBackend->Remove(id);
    mRefs.erase(found);
}

bool W8LocationUndoStore::Track(int slot, IW8UndoDocument* document) {
    if (slot < 0 || slot >= kSlotCount)
        return false;
    Tracked& t = mSlots[slot];
    Release(t.image);
    t = Tracked{};
    if (!document)
        return true;
    t.document = document;
    t.count = document->ChangeCount();
    if ((t.held = document->HeldImage()))
        return true;
    t.image = WriteImage(document->Serialise());
    Acquire(t.image);
    return t.image != 0;
}

bool W8LocationUndoStore::WriteHeld(Tracked& t) {
    if (t.image || !t.held)
        return true;
    t.image = WriteImage(*t.held);
    Acquire(t.image);
    if (t.image)
        t.held.reset();
    return t.image != 0;
}

void W8LocationUndoStore::Clear() {
    // Nothing is read from the documents here: the store's owner may have destroyed them already.
    for (int slot = 0; slot < kSlotCount; ++slot)
        Track(slot, nullptr);
    Reset();
    // Other documents: no state before this one comes back.
    mBaseMark = mNextMark++;
}

void W8LocationUndoStore::Reset() {
    // The documents stay as they are: the state is the same unless they changed outside the history.
    const std::uint64_t base = HasUnrecordedChanges() ? mNextMark++ : StateMark();
    while (!mSteps.empty())
        DropOldest();
    mPosition = 0;
    mDepth = 0;
    mBaseMark = base;
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (mSlots[slot].document)
            Track(slot, mSlots[slot].document);
    Changed();
}

bool W8LocationUndoStore::CanUndo() const {
    if (mDepth != 0)
        return false;
    if (mPosition > 0)
        return true;
    for (const Tracked& t : mSlots)
        if (t.document && t.document->ChangeCount() != t.count)
            return true;
    return false;
}

bool W8LocationUndoStore::FlushUnrecorded() {
    if (mDepth != 0)
        return true;
    W8LocationUndoStep step;
    step.operation = kOpModification;
    return RecordMoved(step);
}

bool W8LocationUndoStore::BeginStep(int operation, int entityIndex, int entityKind, const W8Transform& before,
                                    const int* extra, std::vector<std::uint8_t> state) {
    if (mDepth > 0) {
        ++mDepth;
        return true;
    }
    if (!FlushUnrecorded())
        return false;
    mDepth = 1;
    mOpen = W8LocationUndoStep{};
    mOpen.operation = operation;
    mOpen.entityIndex = entityIndex;
    mOpen.entityKind = entityKind;
    if (extra) {
        mOpen.extra[0] = extra[0];
        mOpen.extra[1] = extra[1];
    }
    mOpen.before = before;
    mOpen.stateBefore = std::move(state);
    return true;
}

bool W8LocationUndoStore::EndStep(const W8Transform& after, const int* extra,
                                  std::vector<std::uint8_t> state) {
    mCancelled = W8LocationUndoStep{};
    if (mDepth == 0)
        return false;
    if (--mDepth > 0)
        return true;
    mOpen.after = after;
    if (extra) {
        mOpen.extra[0] = extra[0];
        mOpen.extra[1] = extra[1];
    }
    mOpen.stateAfter = std::move(state);
    if (RecordMoved(mOpen))
        return true;
    mCancelled = std::move(mOpen);
    return false;
}

void W8LocationUndoStore::CancelStep() {
    if (mDepth == 0)
        return;
    mDepth = 0;
    PutBackMoved();
    Changed();
}

void W8LocationUndoStore::PutBackMoved() {
    for (Tracked& t : mSlots) {
        if (!t.document || t.document->ChangeCount() == t.count)
            continue;
        std::vector<std::uint8_t> bytes;
        std::wstring why;
        if (t.held ? t.document->Restore(*t.held)
                   : mBackend->Read(t.image, bytes, why) && t.document->Restore(bytes))
            t.count = t.document->ChangeCount();
        else
            mError = why;
    }
}

bool W8LocationUndoStore::RecordMoved(W8LocationUndoStep& step) {
    Recorded recorded;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        Tracked& t = mSlots[slot];
        if (!t.document || t.document->ChangeCount() == t.count)
            continue;
        // The image before the change first, when it was held until now.
        const std::uint64_t id = WriteHeld(t) ? WriteImage(t.document->Serialise()) : 0;
        if (id == 0) {
            for (const Change& c : recorded.changes) {
                mBackend->Remove(c.after);
                mRefs.erase(c.after);
            }
            PutBackMoved();
            Changed();
            return false;
        }
        recorded.changes.push_back({slot, t.image, id});
    }
    if (recorded.changes.empty())
        return true;
    recorded.step = std::move(step);
    recorded.mark = mNextMark++;
    DropRedo();
    for (const Change& c : recorded.changes) {
        Tracked& t = mSlots[c.slot];
        Acquire(c.before); // held by the step
        Acquire(c.after);  // held by the step
        Acquire(c.after);  // the document's last image
        Release(t.image);
        t.image = c.after;
        t.count = t.document->ChangeCount();
    }
    mSteps.push_back(std::move(recorded));
    mPosition = mSteps.size();
    ApplyCaps();
    Changed();
    return true;
}

void W8LocationUndoStore::DropRedo() {
    while (mSteps.size() > mPosition) {
        for (const Change& c : mSteps.back().changes) {
            Release(c.before);
            Release(c.after);
        }
        mSteps.pop_back();
    }
}

void W8LocationUndoStore::DropOldest() {
    if (mSteps.empty())
        return;
    for (const Change& c : mSteps.front().changes) {
        Release(c.before);
        Release(c.after);
    }
    mBaseMark = mSteps.front().mark;
    mSteps.erase(mSteps.begin());
    if (mPosition > 0)
        --mPosition;
}

void W8LocationUndoStore::ApplyCaps() {
    while (mSteps.size() > 1 &&
           ((mMaxSteps && mSteps.size() > mMaxSteps) || (mMaxBytes && mBackend->BytesHeld() > mMaxBytes)))
        DropOldest();
}

W8LocationUndoStep W8LocationUndoStore::Undo() {
    return Replay(true);
}

W8LocationUndoStep W8LocationUndoStore::Redo() {
    return Replay(false);
}

W8LocationUndoStep W8LocationUndoStore::Replay(bool undo) {
    mRestored.clear();
    if (mDepth != 0)
        return {};
    if (undo && !FlushUnrecorded())
        return {};
    if (undo ? mPosition == 0 : mPosition >= mSteps.size())
        return {};
    const std::size_t index = undo ? mPosition - 1 : mPosition;
    const Recorded& recorded = mSteps[index];
    // Every image is read before any document changes, so a step is put back whole or not at all.
    std::vector<std::vector<std::uint8_t>> images(recorded.changes.size());
    for (std::size_t i = 0; i < recorded.changes.size(); ++i) {
        const Change& c = recorded.changes[i];
        std::wstring why;
        if (!mBackend->Read(undo ? c.before : c.after, images[i], why)) {
            mError = why;
            // The history cannot go past this step: it ends here.
            if (undo) {
                const std::size_t keep = mSteps.size() - mPosition;
                while (mSteps.size() > keep)
                    DropOldest();
                mPosition = 0;
            } else {
                DropRedo();
            }
            Changed();
            return {};
        }
    }
    for (std::size_t i = 0; i < recorded.changes.size(); ++i) {
        const Change& c = recorded.changes[i];
        Tracked& t = mSlots[c.slot];
        if (!t.document)
            continue;
        if (!t.document->Restore(images[i]))
            mError = L"a level file refused its undo image";
        const std::uint64_t id = undo ? c.before : c.after;
        Acquire(id);
        Release(t.image);
        t.image = id;
        t.held.reset();
        t.count = t.document->ChangeCount();
        mRestored.push_back(c.slot);
    }
    mPosition = undo ? mPosition - 1 : mPosition + 1;
    W8LocationUndoStep step = recorded.step;
    Changed();
    return step;
}

std::wstring W8LocationUndoStore::GetOperationName(int operation) {
    return operation >= 0 && operation < kOpNone ? LoadResStringPart(kIdsOperationNames, operation)
                                                 : std::wstring();
}

std::wstring W8LocationUndoStore::GetStepText(const W8LocationUndoStep& step) {
    return vl::FormatW(LoadResString(kIdsStepPerformed), GetEntityKindName(step.entityKind, false).c_str(),
                       GetOperationName(step.operation).c_str());
}

std::wstring W8LocationUndoStore::UndoRedoStepText(bool undone, const W8LocationUndoStep& step) {
    return vl::FormatW(LoadResString(undone ? kIdsStepUndone : kIdsStepRedone),
                       GetEntityKindName(step.entityKind, false).c_str(),
                       GetOperationName(step.operation).c_str());
}

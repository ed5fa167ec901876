/*
 * Keeps an undo history of whole-document images. Each tracked slot remembers its document's last
 * image and change count; when a count has moved, RecordMoved writes a new image and adds a step
 * that names the image before and after for each changed slot. Undo and Redo read those images
 * back through Replay and move m_position along the steps. Images live in a memory or file
 * backend, are shared between steps and slots, and are removed when their reference count falls to
 * zero. Edits belong between BeginStep and EndStep; changes made outside are gathered into a step
 * of their own.
 */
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

// Each byte is mixed in before the multiplication, so the result depends on byte order as well as
// content. Unsigned overflow simply wraps modulo 2^64. Write and Read must use the same function,
// or intact images are reported as damaged.
std::uint64_t Checksum(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t hash = 1469598103934665603ull;
    for (std::uint8_t b : bytes)
        hash = (hash ^ b) * 1099511628211ull;
    return hash;
}

// Signal 0 delivers nothing and only tests whether the process exists; EPERM means it exists but
// belongs to someone else. The pid > 0 test matters because kill treats zero and negative numbers
// as process groups.
bool ProcessIsRunning(long pid) {
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace

// The bytes are in the machine's own byte order, so they suit UnpackUndoIndices on the same kind
// of machine and not an exchange format.
std::vector<std::uint8_t> PackUndoIndices(const std::vector<std::int32_t>& indices) {
    std::vector<std::uint8_t> bytes(indices.size() * sizeof(std::int32_t));
    if (!indices.empty())
        std::memcpy(bytes.data(), indices.data(), bytes.size());
    return bytes;
}

std::vector<std::int32_t> UnpackUndoIndices(const std::vector<std::uint8_t>& bytes) {
    // The division drops an incomplete last index: 10 bytes give 2 indices and the last 2 bytes
    // are ignored.
    std::vector<std::int32_t> indices(bytes.size() / sizeof(std::int32_t));
    if (!indices.empty())
        std::memcpy(indices.data(), bytes.data(), indices.size() * sizeof(std::int32_t));
    return indices;
}

// ---- memory backend ----

bool W8UndoMemoryBackend::Write(std::uint64_t id, const std::vector<std::uint8_t>& bytes,
                                std::wstring& error) {
    // A positive failWrites makes that many writes fail in turn: with 2, the next two calls fail
    // and the third stores its image.
    if (failWrites > 0) {
        --failWrites;
        error = L"no space left for the undo image";
        return false;
    }
    // The size is added without deducting an earlier image of the same id, so ids must be fresh;
    // WriteImage takes each from a rising counter.
    m_held += bytes.size();
    images[id] = bytes;
    return true;
}

bool W8UndoMemoryBackend::Read(std::uint64_t id, std::vector<std::uint8_t>& bytes, std::wstring& error) {
    auto found = images.find(id);
    if (found == images.end()) {
        error = vl::FormatW(L"undo image %llu is missing", (unsigned long long)id);
        return false;
    }
    bytes = found->second;
    return true;
}

void W8UndoMemoryBackend::Remove(std::uint64_t id) {
    auto found = images.find(id);
    if (found == images.end())
        return;
    // m_held is unsigned, so the amount taken off is capped at what is left rather than letting it
    // wrap.
    m_held -= std::min<std::uint64_t>(m_held, found->second.size());
    images.erase(found);
}

// ---- file backend ----

W8UndoFileBackend::W8UndoFileBackend(std::wstring parent) {
    // Shared by all backends of the process, so two of them alive together get different folder
    // names, such as 1234-1 and 1234-2 for process 1234.
    static std::atomic<int> serial{0};
    // The parent usually lies in the shared temporary folder, where another user could have laid out a link
    // or a folder of the names we use first. Images go only into a folder this process has just made itself,
    // readable by this user alone, inside a parent that belongs to this user and is no link; otherwise the
    // backend holds no folder and every write fails with a reason.
    std::error_code ec;
    // The error code is not examined because the lstat check that follows decides whether the
    // parent is usable. lstat looks at a link itself, so a link to a folder fails S_ISDIR.
    fs::create_directories(vl::WidePath(parent), ec);
    struct stat info {};
    if (::lstat(vl::WidePath(parent).c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid())
        return;
    SweepDeadFolders(parent);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring folder = vl::PathText(
            vl::WidePath(parent) / vl::WidePath(vl::FormatW(L"%li-%i", long(::getpid()), int(++serial))));
        // mkdir fails with EEXIST if the name is taken in any form, a link included, where
        // create_directories would accept an existing folder. Only that error is worth another
        // attempt with the next serial number; others would recur.
        if (::mkdir(vl::WidePath(folder).c_str(), 0700) == 0) {
            m_folder = folder;
            return;
        }
        if (errno != EEXIST)
            return;
    }
}

W8UndoFileBackend::~W8UndoFileBackend() {
    std::error_code ec;
    if (!m_folder.empty())
        fs::remove_all(vl::WidePath(m_folder), ec);
}

std::wstring W8UndoFileBackend::DefaultParent() {
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    if (ec)
        temp = "/tmp";
    return vl::PathText(temp / vl::WidePath(kParentName));
}

// Removes folders left by processes that ended without running the destructor, and returns how
// many went. Folders of live processes stay, including those of other backends in this one.
int W8UndoFileBackend::SweepDeadFolders(const std::wstring& parent) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(vl::WidePath(parent), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::size_t dash = name.find('-');
        // Requires digits up to the first dash. "1234-1" passes; "-1" has no digits, "notes" has
        // no dash and "12a-1" has a letter before it, so these are left alone.
        if (dash == 0 || dash == std::string::npos || name.find_first_not_of("0123456789") != dash)
            continue;
        const long pid = std::strtol(name.substr(0, dash).c_str(), nullptr, 10);
        if (ProcessIsRunning(pid))
            continue;
        // A separate error code, because the loop stops once ec is set and one folder that cannot
        // be removed must not end the sweep.
        std::error_code removeError;
        if (fs::remove_all(it->path(), removeError) > 0 && !removeError)
            ++removed;
    }
    return removed;
}

std::wstring W8UndoFileBackend::PathOf(std::uint64_t id) const {
    return vl::PathText(vl::WidePath(m_folder) /
                        vl::WidePath(vl::FormatW(L"%llu.dat", (unsigned long long)id)));
}

bool W8UndoFileBackend::Write(std::uint64_t id, const std::vector<std::uint8_t>& bytes, std::wstring& error) {
    if (m_folder.empty()) {
        error = L"no private folder for the undo images could be made";
        return false;
    }
    // The 16-byte header holds the image size and then its checksum, each as two 32-bit halves
    // with the low half first. Read takes them in the same order.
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
    // Stream errors stay set, so this one test after the flush covers opening, both writes and the
    // flush. The partial file is removed, and the byte count has not been touched yet.
    if (!out) {
        out.close();
        std::error_code ec;
        fs::remove(path, ec);
        error = vl::FormatW(L"the undo image '%s' could not be written", PathOf(id).c_str());
        return false;
    }
    // The size is remembered with its header so that Remove can deduct exactly what was added: a
    // 10-byte image counts as 26 in both places.
    m_sizes[id] = bytes.size() + header.Size();
    m_held += bytes.size() + header.Size();
    return true;
}

bool W8UndoFileBackend::Read(std::uint64_t id, std::vector<std::uint8_t>& bytes, std::wstring& error) {
    std::vector<std::uint8_t> raw;
    std::wstring readError;
    if (!vl::ReadWholeFile(vl::WidePath(PathOf(id)), raw, &readError)) {
        error = vl::FormatW(L"the undo image '%s' cannot be read: %s", PathOf(id).c_str(), readError.c_str());
        return false;
    }
    vl::ByteCursor in(raw.data(), raw.size());
    std::uint32_t lo = 0, hi = 0, sumLo = 0, sumHi = 0;
    in.ReadU32(lo);
    in.ReadU32(hi);
    in.ReadU32(sumLo);
    // The stored size must equal what follows the header, which catches a file cut short or with
    // extra bytes before the checksum is compared.
    const bool whole = in.ReadU32(sumHi) && (std::uint64_t(hi) << 32 | lo) == in.Remaining();
    // The image is copied out before the verdict because the checksum runs over it; on failure it
    // is cleared so that the caller gets no damaged data.
    bytes.assign(raw.begin() + std::ptrdiff_t(raw.size() - in.Remaining()), raw.end());
    if (!whole || Checksum(bytes) != (std::uint64_t(sumHi) << 32 | sumLo)) {
        bytes.clear();
        error = vl::FormatW(L"the undo image '%s' is damaged", PathOf(id).c_str());
        return false;
    }
    return true;
}

void W8UndoFileBackend::Remove(std::uint64_t id) {
    std::error_code ec;
    fs::remove(vl::WidePath(PathOf(id)), ec);
    auto found = m_sizes.find(id);
    if (found != m_sizes.end()) {
        m_held -= std::min(m_held, found->second);
        m_sizes.erase(found);
    }
}

// ---- the store ----

W8LocationUndoStore::W8LocationUndoStore(std::unique_ptr<IW8UndoImageBackend> backend)
    : m_backend(backend ? std::move(backend) : std::make_unique<W8UndoMemoryBackend>()) {}

W8LocationUndoStore::~W8LocationUndoStore() {
    // The listener's owner may be gone already.
    m_listener = nullptr;
    Clear();
}

void W8LocationUndoStore::Changed() const {
    if (m_listener)
        m_listener();
}

// Names the state the history stands at, so equal marks mean the same recorded state. With steps
// marked 5, 6 and 7 and position 2 the answer is 6, and undoing the third step brings back that
// same mark. Unrecorded changes do not show here.
std::uint64_t W8LocationUndoStore::StateMark() const {
    return m_position == 0 ? m_baseMark : m_steps[m_position - 1].mark;
}

// Compares change counts rather than content, so it is cheap enough to ask often, but an edit that
// was reversed by hand still counts as a change.
bool W8LocationUndoStore::HasUnrecordedChanges() const {
    for (const Tracked& t : m_slots)
        if (t.document && t.document->ChangeCount() != t.count)
            return true;
    return false;
}

// Returns 0 on failure, with the reason in m_error. A new image starts with no references, so the
// caller must either acquire it or remove it from the backend itself.
std::uint64_t W8LocationUndoStore::WriteImage(const std::vector<std::uint8_t>& bytes) {
    const std::uint64_t id = m_nextId++;
    if (!m_backend->Write(id, bytes, m_error))
        return 0;
    m_refs[id] = 0;
    return id;
}

void W8LocationUndoStore::Acquire(std::uint64_t id) {
    if (id)
        ++m_refs[id];
}

// An id with no entry in m_refs is ignored. When the last reference goes, the image leaves the
// backend as well.
void W8LocationUndoStore::Release(std::uint64_t id) {
    auto found = m_refs.find(id);
    if (found == m_refs.end() || --found->second > 0)
        return;
    m_backend->Remove(id);
    m_refs.erase(found);
}

// Replaces whatever the slot tracked, giving up its image first; a null document just empties the
// slot. False means a slot out of range or a first image that could not be written.
bool W8LocationUndoStore::Track(int slot, IW8UndoDocument* document) {
    if (slot < 0 || slot >= kSlotCount)
        return false;
    Tracked& t = m_slots[slot];
    Release(t.image);
    t = Tracked{};
    if (!document)
        return true;
    t.document = document;
    t.count = document->ChangeCount();
    // If the document already holds an image of itself, that one is kept by pointer and nothing is
    // written until the document first changes; see WriteHeld.
    if ((t.held = document->HeldImage()))
        return true;
    t.image = WriteImage(document->Serialise());
    Acquire(t.image);
    return t.image != 0;
}

// Moves a held image into the backend once a step needs it as its "before" image. If the write
// fails, the held image is kept so that PutBackMoved can still restore from it.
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
    m_baseMark = m_nextMark++;
}

void W8LocationUndoStore::Reset() {
    // The documents stay as they are: the state is the same unless they changed outside the history.
    const std::uint64_t base = HasUnrecordedChanges() ? m_nextMark++ : StateMark();
    while (!m_steps.empty())
        DropOldest();
    m_position = 0;
    m_depth = 0;
    // DropOldest moved m_baseMark along with each dropped step, so the mark taken at the start is
    // put back. With base 1, steps 2, 3 and 4 and position 1, the loop leaves 4 while the
    // documents are in state 2.
    m_baseMark = base;
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (m_slots[slot].document)
            Track(slot, m_slots[slot].document);
    Changed();
}

// Unrecorded changes count as undoable because Undo first records them as a step. While a step is
// open the answer is no.
bool W8LocationUndoStore::CanUndo() const {
    if (m_depth != 0)
        return false;
    if (m_position > 0)
        return true;
    for (const Tracked& t : m_slots)
        if (t.document && t.document->ChangeCount() != t.count)
            return true;
    return false;
}

bool W8LocationUndoStore::FlushUnrecorded() {
    // Inside an open step the changes belong to that step, and the outermost EndStep records them.
    if (m_depth != 0)
        return true;
    W8LocationUndoStep step;
    step.operation = kOpModification;
    return RecordMoved(step);
}

// Steps nest, but only the outermost pair counts: an inner call raises the depth and its arguments
// are ignored. Begin, Begin, End, End takes m_depth through 1, 2, 1, 0 and records at most one
// step.
bool W8LocationUndoStore::BeginStep(int operation, int entityIndex, int entityKind, const W8Transform& before,
                                    const int* extra, std::vector<std::uint8_t> state) {
    if (m_depth > 0) {
        ++m_depth;
        return true;
    }
    // Edits made before this step get a step of their own; otherwise undoing the new step would
    // take them back too. If they cannot be recorded, no step is opened.
    if (!FlushUnrecorded())
        return false;
    m_depth = 1;
    m_open = W8LocationUndoStep{};
    m_open.operation = operation;
    m_open.entityIndex = entityIndex;
    m_open.entityKind = entityKind;
    if (extra) {
        m_open.extra[0] = extra[0];
        m_open.extra[1] = extra[1];
    }
    m_open.before = before;
    m_open.stateBefore = std::move(state);
    return true;
}

bool W8LocationUndoStore::EndStep(const W8Transform& after, const int* extra,
                                  std::vector<std::uint8_t> state) {
    m_cancelled = W8LocationUndoStep{};
    if (m_depth == 0)
        return false;
    if (--m_depth > 0)
        return true;
    m_open.after = after;
    if (extra) {
        m_open.extra[0] = extra[0];
        m_open.extra[1] = extra[1];
    }
    m_open.stateAfter = std::move(state);
    if (RecordMoved(m_open))
        return true;
    // RecordMoved takes the step's contents only after all images are written, so on failure
    // m_open is still complete and can be handed on as the cancelled step.
    m_cancelled = std::move(m_open);
    return false;
}

void W8LocationUndoStore::CancelStep() {
    if (m_depth == 0)
        return;
    // Cancels the whole nest at once, whatever the depth; the EndStep calls still to come find
    // depth 0 and return false.
    m_depth = 0;
    PutBackMoved();
    Changed();
}

// Returns each changed document to its last recorded image. The count is read again after a
// restore because restoring may itself change it; without that the document would look edited.
void W8LocationUndoStore::PutBackMoved() {
    for (Tracked& t : m_slots) {
        if (!t.document || t.document->ChangeCount() == t.count)
            continue;
        std::vector<std::uint8_t> bytes;
        std::wstring why;
        if (t.held ? t.document->Restore(*t.held)
                   : m_backend->Read(t.image, bytes, why) && t.document->Restore(bytes))
            t.count = t.document->ChangeCount();
        else
            m_error = why;
    }
}

// Works in two phases: first all images are written, then references, slots and history change
// together. A failed write therefore leaves the history as it was and puts the documents back. No
// changed document means success without a new step.
bool W8LocationUndoStore::RecordMoved(W8LocationUndoStep& step) {
    Recorded recorded;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        Tracked& t = m_slots[slot];
        if (!t.document || t.document->ChangeCount() == t.count)
            continue;
        // The image before the change first, when it was held until now.
        const std::uint64_t id = WriteHeld(t) ? WriteImage(t.document->Serialise()) : 0;
        if (id == 0) {
            // These images have no references yet, so Release would not fit here; they are taken
            // out of the backend and m_refs directly.
            for (const Change& c : recorded.changes) {
                m_backend->Remove(c.after);
                m_refs.erase(c.after);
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
    recorded.mark = m_nextMark++;
    // A new step replaces whatever could have been redone. The slots hold references of their own,
    // so their current images survive this.
    DropRedo();
    for (const Change& c : recorded.changes) {
        Tracked& t = m_slots[c.slot];
        Acquire(c.before); // held by the step
        Acquire(c.after);  // held by the step
        Acquire(c.after);  // the document's last image
        // Acquiring c.before first keeps it alive here: its count goes from 1 to 2 and back to 1,
        // now owned by the step alone. c.after goes from 0 to 2, one for the step and one for the
        // slot.
        Release(t.image);
        t.image = c.after;
        t.count = t.document->ChangeCount();
    }
    m_steps.push_back(std::move(recorded));
    m_position = m_steps.size();
    ApplyCaps();
    Changed();
    return true;
}

void W8LocationUndoStore::DropRedo() {
    while (m_steps.size() > m_position) {
        for (const Change& c : m_steps.back().changes) {
            Release(c.before);
            Release(c.after);
        }
        m_steps.pop_back();
    }
}

void W8LocationUndoStore::DropOldest() {
    if (m_steps.empty())
        return;
    for (const Change& c : m_steps.front().changes) {
        Release(c.before);
        Release(c.after);
    }
    // The state after the dropped step is the one before the next, so its mark becomes the base
    // and StateMark keeps its answer at position 0.
    m_baseMark = m_steps.front().mark;
    m_steps.erase(m_steps.begin());
    if (m_position > 0)
        --m_position;
}

// A cap of 0 means no limit, and the newest step stays even if it alone exceeds the byte cap.
// RecordMoved calls this with no redo steps left, so only undo steps are dropped.
void W8LocationUndoStore::ApplyCaps() {
    while (m_steps.size() > 1 && ((m_maxSteps && m_steps.size() > m_maxSteps) ||
                                  (m_maxBytes && m_backend->BytesHeld() > m_maxBytes)))
        DropOldest();
}

W8LocationUndoStep W8LocationUndoStore::Undo() {
    return Replay(true);
}

W8LocationUndoStep W8LocationUndoStore::Redo() {
    return Replay(false);
}

W8LocationUndoStep W8LocationUndoStore::Replay(bool undo) {
    m_restored.clear();
    if (m_depth != 0)
        return {};
    // Edits not yet recorded become the newest step, and that is the step this undo takes back.
    if (undo && !FlushUnrecorded())
        return {};
    if (undo ? m_position == 0 : m_position >= m_steps.size())
        return {};
    // m_position counts the steps in effect. With 3 steps and position 2, undo takes index 1 and
    // redo index 2.
    const std::size_t index = undo ? m_position - 1 : m_position;
    const Recorded& recorded = m_steps[index];
    // Every image is read before any document changes, so a step is put back whole or not at all.
    std::vector<std::vector<std::uint8_t>> images(recorded.changes.size());
    for (std::size_t i = 0; i < recorded.changes.size(); ++i) {
        const Change& c = recorded.changes[i];
        std::wstring why;
        if (!m_backend->Read(undo ? c.before : c.after, images[i], why)) {
            m_error = why;
            // The history cannot go past this step: it ends here.
            if (undo) {
                // Only the redo steps are kept. With 5 steps and position 3, the three oldest go,
                // including the unreadable one, and m_baseMark ends on the mark of the current
                // state.
                const std::size_t keep = m_steps.size() - m_position;
                while (m_steps.size() > keep)
                    DropOldest();
                m_position = 0;
            } else {
                DropRedo();
            }
            Changed();
            return {};
        }
    }
    for (std::size_t i = 0; i < recorded.changes.size(); ++i) {
        const Change& c = recorded.changes[i];
        Tracked& t = m_slots[c.slot];
        if (!t.document)
            continue;
        if (!t.document->Restore(images[i]))
            m_error = L"a level file refused its undo image";
        const std::uint64_t id = undo ? c.before : c.after;
        // Taking the new reference before giving up the old one keeps the count above zero if both
        // are the same image.
        Acquire(id);
        Release(t.image);
        t.image = id;
        t.held.reset();
        t.count = t.document->ChangeCount();
        m_restored.push_back(c.slot);
    }
    m_position = undo ? m_position - 1 : m_position + 1;
    // Copied before Changed runs, because recorded refers into m_steps and a listener that alters
    // the history could invalidate it.
    W8LocationUndoStep step = recorded.step;
    Changed();
    return step;
}

std::wstring W8LocationUndoStore::GetOperationName(int operation) {
    // kOpNone is the exclusive upper bound, so it and negative numbers give an empty name instead
    // of reading a part of the string that is not there.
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

#include "w7/media/W6PicFormat.h"

#include "w7/media/PicFrameRange.h"

#include "platform/ByteCursor.h"
#include "platform/FormatW.h"

#include <algorithm>

namespace {

// A header can borrow bytes of the one before it, so parses need not advance; no file has this many.
constexpr int kMaxW6Frames = 0xFFFF;

// A header parse that leaves one of these as its last byte has reached the separator before the cell
// stream: no header follows.
constexpr std::uint8_t kListEndBytes[] = {0x80, 0xA5, 0xD5, 0x90};

// A frame header from its (possibly moved) start P: the length byte at P, then these fields.
constexpr int kHeaderStartField = 1;  // 16-bit signed offset of the frame's first cell, see StartCellOf
constexpr int kHeaderWidthField = 3;  // width in cells (the square header's only side)
constexpr int kHeaderHeightField = 4; // height in cells (the square header's mask length)
constexpr int kHeaderMaskField = 5;   // first plain mask byte

// A length byte of 2 describes a one-cell frame whose one-byte mask is not stored; that header is seven
// bytes long.
constexpr int kOneCellLength = 2;
constexpr int kOneCellHeaderBytes = 7;
// The length byte counts the four bytes before the mask too.
constexpr int kLengthBeforeMask = kHeaderMaskField - 1;

// Start offsets are byte offsets counted from 600, in cells of 32 bytes (four planes of eight row bytes).
// The one offset that falls 36 cells before that base reads as cell 28, as the game reads it; any other
// offset before the base means the first cell.
constexpr int kStartOffsetBase = 600;
constexpr int kCellBytes = 32;
constexpr int kWrappedStartCell = -36;
constexpr int kWrappedStartCellReadAs = 28;

// A mask run repeats its pattern byte at most 128 times (its repeat byte is a negative count).
constexpr int kMaxRunRepeat = 128;

int StartCellOf(int offset) {
    const int start = (offset - kStartOffsetBase) / kCellBytes;
    if (start >= 0)
        return start;
    return start == kWrappedStartCell ? kWrappedStartCellReadAs : 0;
}

// Reads of the file image at any place, through one bounded cursor: a read outside the file gives 0 and
// keeps the cursor's message (the place and the file size), so a damaged file ends the parse instead of
// reading memory that is not the file's.
class W6Reader {
public:
    explicit W6Reader(const MediaBytes& file) : m_cursor(file.data(), file.size()) {}
    bool Has(std::int64_t pos) const { return pos >= 0 && pos < Size(); }
    std::uint8_t U(std::int64_t pos) {
        std::uint8_t value = 0;
        if (pos < 0) {
            m_cursor.Fail(vl::FormatW(L"a byte at %lld lies before the start of the data", (long long)pos));
            return 0;
        }
        if (!m_cursor.Seek(std::size_t(pos)) || !m_cursor.ReadU8(value))
            return 0;
        return value;
    }
    std::int8_t S(std::int64_t pos) { return std::int8_t(U(pos)); }
    std::int16_t S16(std::int64_t pos) { return std::int16_t(U(pos) | (U(pos + 1) << 8)); }
    bool Overrun() const { return !m_cursor.Ok(); }
    const std::wstring& Error() const { return m_cursor.Error(); }
    std::int64_t Size() const { return std::int64_t(m_cursor.Size()); }

private:
    vl::ByteCursor m_cursor;
};

// What a step of the mask-run walk leaves the parse to do.
enum class RunStep { Next, Finish, Damaged };

class HeaderParser {
public:
    HeaderParser(const MediaBytes& file, std::int64_t& pos, W6ParseState& state, W6FrameHeader& header,
                 std::wstring* error)
        : m_in(file), m_pos(pos), m_state(state), m_header(header), m_error(error) {}

    W6HeaderResult Parse();

private:
    bool AtListEnd() const;
    bool ReadLength(int& length, bool& square);
    W6HeaderResult ParseOneCell(std::int64_t p);
    bool FillHeader(std::int64_t p, int length, bool square);
    W6HeaderResult WalkMaskRuns(int need);
    RunStep ContinuedStep(int b, int& need);
    RunStep FreshStep(int b, int& need);
    RunStep RunWithLiteral(int& need, bool continued);

    bool AddRun(int repeat, std::uint8_t pattern, std::int64_t literal, std::uint8_t literalLength) {
        if (m_header.runCount >= W6FrameHeader::kMaxMaskRuns) {
            MediaFail(m_error, vl::FormatW(L"the frame header at 0x%llX needs more than %i mask runs",
                                           (long long)m_start, W6FrameHeader::kMaxMaskRuns));
            return false;
        }
        m_header.runs[m_header.runCount++] = W6MaskRun{std::uint8_t(repeat), pattern, literal, literalLength};
        return true;
    }
    // A run at q: its negative repeat count, the pattern byte, then the literal length (negative for none)
    // and that many literal bytes.
    bool AddRunFrom(std::int64_t q) {
        std::int8_t length = m_in.S(q + 2);
        return AddRun(-m_in.S(q), m_in.U(q + 1), length < 0 ? -1 : q + 3,
                      length < 0 ? 0 : std::uint8_t(length));
    }
    void SkipZeros() {
        while (m_in.Has(m_pos) && m_in.U(m_pos) == 0) {
            ++m_pos;
            --m_state.pending;
        }
    }
    // A frame's cell mask takes one bit per cell. Its bytes are the file's own, plain or literal, or come
    // from at most kMaxMaskRuns runs that spend two bytes of the file on up to kMaxRunRepeat repeated bytes
    // each. A header asking for more cells than that describes no frame the file holds, and decoding it
    // would only fill a large empty picture.
    bool FitsTheFile() const {
        const std::int64_t size = m_in.Size();
        const std::int64_t runs = std::min<std::int64_t>(W6FrameHeader::kMaxMaskRuns, size / 2);
        return std::int64_t(m_header.width) * m_header.height <= (size + kMaxRunRepeat * runs) * 8;
    }
    W6HeaderResult Done() {
        if (m_in.Overrun()) {
            MediaFail(m_error, vl::FormatW(L"the frame header at 0x%llX is cut short: %s", (long long)m_start,
                                           m_in.Error()));
            return W6HeaderResult::Damaged;
        }
        return W6HeaderResult::Parsed;
    }

    W6Reader m_in;
    std::int64_t& m_pos;
    W6ParseState& m_state;
    W6FrameHeader& m_header;
    std::wstring* m_error;
    std::int64_t m_start = 0;
};

bool HeaderParser::AtListEnd() const {
    const std::uint8_t last = std::uint8_t(m_state.lastByte);
    return std::find(std::begin(kListEndBytes), std::end(kListEndBytes), last) != std::end(kListEndBytes) ||
           !m_in.Has(m_pos);
}

// The length byte, or the length the header before left pending; false where no header begins.
bool HeaderParser::ReadLength(int& length, bool& square) {
    square = false;
    if (m_state.mode == 1 || m_state.pending != 0) {
        length = std::int8_t(m_state.pending & 0xFF);
        m_state.pending = 0;
        --m_pos;
        return true;
    }
    if (m_in.S(m_pos) < 0)
        return false;
    length = m_in.S(m_pos);
    // A zero after the length byte: the header is one byte further on and one byte shorter.
    if (m_in.S(m_pos + 1) == 0) {
        --length;
        ++m_pos;
    }
    square = length == 1;
    return true;
}

W6HeaderResult HeaderParser::ParseOneCell(std::int64_t p) {
    m_header.width = 1;
    m_header.height = 1;
    m_header.builtInMask = true;
    m_header.plainMaskLength = 1;
    m_pos = p + kOneCellHeaderBytes;
    return Done();
}

// Start cell, sizes and plain mask; false (with the message) for a frame larger than the file can hold.
bool HeaderParser::FillHeader(std::int64_t p, int length, bool square) {
    m_header.startCell = std::uint16_t(StartCellOf(m_in.S16(p + kHeaderStartField)));
    m_header.width = m_in.U(p + kHeaderWidthField);
    if (square) {
        m_header.height = m_in.U(p + kHeaderWidthField);
        m_header.plainMaskLength = m_in.U(p + kHeaderHeightField);
    } else {
        m_header.height = m_in.U(p + kHeaderHeightField);
        m_header.plainMaskLength = std::uint8_t(length - kLengthBeforeMask);
    }
    m_header.plainMask = p + kHeaderMaskField;
    if (FitsTheFile())
        return true;
    MediaFail(m_error, vl::FormatW(L"the frame header at 0x%llX asks for %ix%i cells, more than a file of "
                                   L"%lld bytes can describe",
                                   (long long)m_start, int(m_header.width), int(m_header.height),
                                   (long long)m_in.Size()));
    return false;
}

W6HeaderResult HeaderParser::Parse() {
    m_header = W6FrameHeader{};
    m_start = m_pos;
    if (AtListEnd())
        return W6HeaderResult::End;
    int length = 0;
    bool square = false;
    if (!ReadLength(length, square))
        return W6HeaderResult::End;

    const std::int64_t p = m_pos;
    // Mask bytes the frame needs: one bit per cell, whole bytes (sizes read as signed bytes).
    const int product = m_in.S(p + kHeaderWidthField) * m_in.S(p + kHeaderHeightField);
    int need = product / 8 + (product % 8 != 0 ? 1 : 0);
    if (square) {
        need = m_in.U(p + kHeaderHeightField);
        length = need + kLengthBeforeMask;
    }
    if (length == kOneCellLength)
        return ParseOneCell(p);
    if (!FillHeader(p, length, square))
        return W6HeaderResult::Damaged;

    const int plain = std::max(length - kLengthBeforeMask, 0);
    need -= plain;
    if (need < 0) {
        // The plain bytes run past this frame's mask: the rest starts the next header's mask.
        m_header.plainMaskLength = std::uint8_t(m_header.plainMaskLength + need);
        m_state.pending = -need;
        m_pos = p + plain + need + kHeaderMaskField;
        SkipZeros();
        m_state.mode = 2;
        return Done();
    }
    if (need == 0 && m_state.mode == 2)
        m_state.mode = 0;
    m_pos = p + plain + kHeaderMaskField;
    m_state.lastByte = m_in.S(m_pos);
    return WalkMaskRuns(need);
}

// The rest of the mask comes as runs and literal groups; a group that reaches past this frame leaves
// its remainder pending for the next header.
W6HeaderResult HeaderParser::WalkMaskRuns(int need) {
    while (need > 0 && !m_in.Overrun()) {
        const int b = m_in.S(m_pos);
        m_state.lastByte = std::int8_t(b);
        const RunStep step = m_state.mode == 1 ? ContinuedStep(b, need) : FreshStep(b, need);
        if (step == RunStep::Damaged)
            return W6HeaderResult::Damaged;
        if (step == RunStep::Finish)
            return Done();
    }
    m_pos += 2;
    return Done();
}

// A run (b < -1, -b repeats of the pattern) with a literal group after it.
RunStep HeaderParser::RunWithLiteral(int& need, bool continued) {
    const int n = m_in.S(m_pos + 2);
    if (n < 0) {
        if (!AddRunFrom(m_pos))
            return RunStep::Damaged;
        m_pos += 2;
        if (continued)
            need += n;
        return RunStep::Next;
    }
    need -= n;
    if (need < 0) {
        m_state.pending = -need;
        if (m_state.mode == 0)
            m_state.mode = 1;
        if (!AddRunFrom(m_pos))
            return RunStep::Damaged;
        m_pos += std::int8_t(n + need) + 3;
        SkipZeros();
        return RunStep::Finish;
    }
    if (continued && need == 0)
        m_state.mode = 0;
    if (!AddRunFrom(m_pos))
        return RunStep::Damaged;
    m_pos += n + 3;
    return RunStep::Next;
}

// Mode 1: the header before left a group unfinished.
RunStep HeaderParser::ContinuedStep(int b, int& need) {
    RunStep step = RunStep::Next;
    if (b < -1) {
        need += b;
        if (need <= 0) {
            if (!AddRun(-b, m_in.U(m_pos + 1), -1, 0))
                return RunStep::Damaged;
            if (need == 0)
                m_pos += 2;
            m_state.mode = 0;
        } else {
            step = RunWithLiteral(need, true);
            if (step != RunStep::Next)
                return step;
        }
    } else {
        const std::uint8_t literalLength = std::uint8_t(need);
        if (!AddRun(0, 0, m_pos, literalLength))
            return RunStep::Damaged;
        m_pos += literalLength;
        need = 0;
    }
    m_state.lastByte = m_in.S(m_pos);
    return step;
}

// Modes 0 and 2: groups that begin in this header.
RunStep HeaderParser::FreshStep(int b, int& need) {
    if (b < -1) {
        need += b;
        if (need > 0)
            return RunWithLiteral(need, false);
        if (!AddRun(-b, m_in.U(m_pos + 1), -1, 0))
            return RunStep::Damaged;
        if (need == 0) {
            m_pos += 2;
            // The walk's end steps over two bytes after the mask; a header that starts right here (a
            // length byte followed by a zero) leaves no such gap.
            if (m_in.S(m_pos) > 0 && m_in.S(m_pos + 1) == 0)
                m_pos -= 2;
        }
        return RunStep::Next;
    }
    ++m_pos;
    need -= b;
    if (need >= 0)
        return RunStep::Next;
    m_state.pending = -need;
    if (m_state.mode == 0)
        m_state.mode = 1;
    const std::uint8_t literalLength = std::uint8_t(b + need);
    if (!AddRun(0, 0, m_pos, literalLength))
        return RunStep::Damaged;
    m_pos += literalLength;
    SkipZeros();
    return RunStep::Finish;
}

// The origin of stream cell index within the frame; go-on is false past the frame's last cell.
struct CellPlace {
    int x = 0;
    int y = 0;
    bool goOn = true;
};

CellPlace CellOrigin(int index, const std::vector<std::pair<int, int>>& cells) {
    if (index < 0)
        return {0, 0, true};
    if (std::size_t(index) >= cells.size())
        return {0, 0, false};
    return {cells[std::size_t(index)].first, cells[std::size_t(index)].second, true};
}

// The original disk layout put a filler byte at the end of each 4 KiB block of the first five.
constexpr std::int64_t kFillerOffsets[] = {0x0FFF, 0x1FFF, 0x2FFF, 0x3FFF, 0x4FFF};

bool IsFillerOffset(std::int64_t pos) {
    return std::find(std::begin(kFillerOffsets), std::end(kFillerOffsets), pos) != std::end(kFillerOffsets);
}

// A filler byte that lands where a run group keeps its count byte takes the count's place; these are the
// values found there, each with the places it stands at. The count is then the byte after it. The rules
// are tried in this order, each seeing the position as the one before may have moved it.
struct FillerCount {
    int value;
    std::int64_t at; // the count byte's offset, or -1 for every odd block end (0x0FFF, 0x2FFF, 0x4FFF)
};
constexpr std::int64_t kFillerBlock = 0x1000;
constexpr FillerCount kFillerCounts[] = {
    {0x45, -1},     // the letter E
    {0x54, -1},     // the letter T
    {0x30, 0x1FFF}, // the digit 0
    {0x7F, 0x0FFF},
};

bool IsFillerCount(int value, std::int64_t countAt, const FillerCount& rule) {
    if (value != rule.value)
        return false;
    if (rule.at >= 0)
        return countAt == rule.at;
    return countAt % (2 * kFillerBlock) == kFillerBlock - 1;
}

// After the headers: pairs of kSeparatorByte and a byte, then the stream. Right after the pairs, two
// byte values are read as 0xFF, and a third as 0xF8 after exactly two pairs.
constexpr std::uint8_t kSeparatorByte = 0x80;
constexpr std::uint8_t kSeparatorForFF[] = {0x8D, 0xA4};
constexpr std::uint8_t kSeparatorForF8 = 0xD4;
constexpr int kSeparatorPairsForF8 = 2;

// The place in the cell stream where the next row byte goes.
struct StreamPlace {
    int row = 0;
    int plane = 0;
    int cell = 0;
    CellPlace origin;
};

class StreamDecoder {
public:
    StreamDecoder(const std::vector<std::pair<int, int>>& cells, int start, std::vector<std::uint8_t>& accum,
                  int width, int height)
        : m_cells(cells), m_start(start), m_accum(accum), m_width(width), m_height(height) {
        m_place.origin = CellOrigin(-start, cells);
    }

    void Normalise(StreamPlace& place) const {
        while (place.row > 7 && place.origin.goOn) {
            ++place.plane;
            place.row -= 8;
            if (place.plane > 3) {
                ++place.cell;
                place.origin = CellOrigin(place.cell - m_start, m_cells);
                place.plane = 0;
            }
        }
    }
    void Write(const StreamPlace& place, std::uint8_t value) {
        if (place.cell < m_start || !place.origin.goOn)
            return;
        const int y = place.origin.y + place.row;
        for (int bit = 0; bit < 8; ++bit) {
            const int x = place.origin.x + 7 - bit;
            if (!(value & (1u << bit)) && x >= 0 && x < m_width && y >= 0 && y < m_height)
                m_accum[std::size_t(y) * std::size_t(m_width) + std::size_t(x)] |=
                    std::uint8_t(1u << place.plane);
        }
    }

    StreamPlace m_place;

private:
    const std::vector<std::pair<int, int>>& m_cells;
    int m_start;
    std::vector<std::uint8_t>& m_accum;
    int m_width;
    int m_height;
};

} // namespace

W6HeaderResult ParseW6FrameHeader(const MediaBytes& file, std::int64_t& position, W6ParseState& state,
                                  W6FrameHeader* header, std::wstring* error) {
    W6FrameHeader scratch;
    HeaderParser parser(file, position, state, header ? *header : scratch, error);
    return parser.Parse();
}

std::vector<std::pair<int, int>> BuildW6CellList(const MediaBytes& file, const W6FrameHeader& header) {
    W6Reader in(file);
    const int width = header.width, height = header.height;
    const std::size_t capacity = std::size_t(width) * std::size_t(height);
    std::vector<std::pair<int, int>> cells;
    cells.reserve(capacity);
    int column = 0, row = 0;
    // Returns false once the cells or the list are used up.
    auto takeBit = [&](bool set) {
        if (row >= height || cells.size() >= capacity)
            return false;
        if (set)
            cells.emplace_back(column * 8, row * 8);
        if (++column >= width) {
            column = 0;
            ++row;
        }
        return true;
    };
    auto takeByte = [&](std::uint8_t value) {
        for (int bit = 0; bit < 8; ++bit)
            if (!takeBit((value >> bit) & 1))
                return false;
        return true;
    };
    bool going = width > 0;
    for (int i = 0; going && i < header.plainMaskLength; ++i)
        going = takeByte(header.builtInMask ? 1 : in.U(header.plainMask + i));
    for (int r = 0; going && r < header.runCount; ++r) {
        const W6MaskRun& run = header.runs[std::size_t(r)];
        for (int i = 0; going && i < run.repeat; ++i)
            going = takeByte(run.pattern);
        for (int i = 0; going && run.literal >= 0 && i < run.literalLength; ++i)
            going = takeByte(in.U(run.literal + i));
    }
    cells.shrink_to_fit();
    return cells;
}

int CountW6PicFrames(const MediaBytes& file) {
    W6ParseState state;
    std::int64_t pos = 0;
    int count = 0;
    while (count < kMaxW6Frames && ParseW6FrameHeader(file, pos, state, nullptr) == W6HeaderResult::Parsed)
        ++count;
    return count;
}

bool DecodeW6PicFrame(const MediaBytes& original, int frame, IndexedImage& pixels, std::wstring* error) {
    MediaBytes file = original; // the separator rule rewrites a byte of the stream
    W6ParseState state;
    std::int64_t pos = 0;
    W6FrameHeader header;
    for (int i = 0; i <= frame; ++i) {
        W6HeaderResult result = ParseW6FrameHeader(file, pos, state, i == frame ? &header : nullptr, error);
        if (result == W6HeaderResult::Damaged)
            return false;
        if (result == W6HeaderResult::End) {
            header = W6FrameHeader{};
            break;
        }
    }
    if (frame < 0 || header.width == 0 || header.height == 0)
        return MediaFail(error, vl::FormatW(L"the picture has no frame %i", frame));
    const std::vector<std::pair<int, int>> cells = BuildW6CellList(file, header);
    for (int parsed = frame + 1; parsed < kMaxW6Frames; ++parsed) {
        W6HeaderResult result = ParseW6FrameHeader(file, pos, state, nullptr, error);
        if (result == W6HeaderResult::Damaged)
            return false;
        if (result == W6HeaderResult::End)
            break;
    }

    W6Reader in(file);
    int pairs = 0;
    while (in.Has(pos) && in.U(pos) == kSeparatorByte) {
        pos += 2;
        ++pairs;
    }
    if (in.Has(pos) && in.Has(pos - 2) && in.U(pos - 2) == kSeparatorByte) {
        const std::uint8_t at = in.U(pos);
        if (std::find(std::begin(kSeparatorForFF), std::end(kSeparatorForFF), at) !=
            std::end(kSeparatorForFF))
            file[std::size_t(pos)] = 0xFF;
        else if (at == kSeparatorForF8 && pairs == kSeparatorPairsForF8)
            file[std::size_t(pos)] = 0xF8;
        else
            pos += 2;
    }

    const int width = header.width * 8, height = header.height * 8;
    std::vector<std::uint8_t> accum(std::size_t(width) * std::size_t(height), 0);
    StreamDecoder decoder(cells, header.startCell, accum, width, height);
    StreamPlace& place = decoder.m_place;
    while (place.origin.goOn) {
        if (!in.Has(pos))
            return MediaFail(error,
                             vl::FormatW(L"the pixel stream ends at 0x%llX before frame %i is complete",
                                         (long long)in.Size(), frame));
        if (IsFillerOffset(pos)) {
            ++pos;
            continue;
        }
        const int c = in.S(pos);
        int literals = 0;
        if (c > 0) {
            literals = c;
            ++pos;
        } else {
            const std::uint8_t pattern = in.U(pos + 1);
            int n = in.S(pos + 2);
            for (const FillerCount& rule : kFillerCounts) {
                if (IsFillerCount(n, pos + 2, rule)) {
                    n = in.S(pos + 3);
                    ++pos;
                }
            }
            if (pattern != 0xFF) {
                StreamPlace copy = place;
                for (int i = 0; i < -c && copy.origin.goOn; ++i) {
                    decoder.Normalise(copy);
                    decoder.Write(copy, pattern);
                    ++copy.row;
                }
            }
            if (n < 0) {
                for (int i = 0; i < -c && place.origin.goOn; ++i) {
                    ++place.row;
                    decoder.Normalise(place);
                }
                pos += 2;
                continue;
            }
            pos += 3;
            place.row -= c;
            literals = n;
        }
        decoder.Normalise(place);
        if (!place.origin.goOn)
            break;
        for (int i = 0; i < literals; ++i) {
            if (place.row > 7) {
                decoder.Normalise(place);
                if (!place.origin.goOn)
                    break;
            }
            if (!in.Has(pos))
                return MediaFail(error,
                                 vl::FormatW(L"the pixel stream ends at 0x%llX before frame %i is complete",
                                             (long long)in.Size(), frame));
            decoder.Write(place, in.U(pos));
            ++pos;
            ++place.row;
        }
        if (place.row > 7)
            decoder.Normalise(place);
    }

    std::vector<std::uint8_t> out(accum.size());
    for (std::size_t i = 0; i < accum.size(); ++i)
        out[i] = accum[i] == 0 ? 255 : std::uint8_t(~accum[i] & 0x0F);
    pixels = IndexedImage(width, height, std::move(out));
    return true;
}

int RenderW6PicFrames(const MediaBytes& file, std::vector<RgbImage>& frames, int zoom, int first, int last,
                      Colour background, const Palette& palette) {
    const int count = CountW6PicFrames(file);
    const PicFrameRange range = ResolvePicFrameRange(count, first, last);
    zoom = std::max(zoom, 1);
    // Frames that do not decode add nothing, so they do not size the canvas either.
    std::vector<IndexedImage> decoded;
    int width = 0, height = 0;
    for (int i = range.begin; i < range.end; ++i) {
        IndexedImage pixels;
        if (!DecodeW6PicFrame(file, i, pixels))
            continue;
        width = std::max(width, pixels.Width());
        height = std::max(height, pixels.Height());
        decoded.push_back(std::move(pixels));
    }
    const IndexedDrawing all{palette, kW6TransparentIndex, true};
    for (const IndexedImage& pixels : decoded) {
        RgbImage image(zoom * width, zoom * height, background);
        DrawIndexedPixels(image, zoom * ((width - pixels.Width()) / 2),
                          zoom * ((height - pixels.Height()) / 2), pixels, zoom, all);
        frames.push_back(std::move(image));
    }
    return count;
}

#include "w7/media/W6PicFormat.h"

#include "w7/media/PicFrameRange.h"

#include "platform/FormatW.h"

#include <algorithm>

namespace {

// A header can borrow bytes of the one before it, so parses need not advance; no file has this many.
constexpr int kMaxW6Frames = 0xFFFF;

// Bounded reads of the file image: a read outside it gives 0 and marks the reader as overrun, so a
// damaged file ends the parse instead of reading memory that is not the file's.
class W6Reader {
public:
    explicit W6Reader(const MediaBytes& file) : mFile(file) {}
    bool Has(std::int64_t pos) const { return pos >= 0 && pos < std::int64_t(mFile.size()); }
    std::uint8_t U(std::int64_t pos) {
        if (!Has(pos)) {
            mOverrun = true;
            return 0;
        }
        return mFile[std::size_t(pos)];
    }
    std::int8_t S(std::int64_t pos) { return std::int8_t(U(pos)); }
    std::int16_t S16(std::int64_t pos) { return std::int16_t(U(pos) | (U(pos + 1) << 8)); }
    bool Overrun() const { return mOverrun; }
    std::int64_t Size() const { return std::int64_t(mFile.size()); }

private:
    const MediaBytes& mFile;
    bool mOverrun = false;
};

class HeaderParser {
public:
    HeaderParser(const MediaBytes& file, std::int64_t& pos, W6ParseState& state, W6FrameHeader& header,
                 std::wstring* error)
        : mIn(file), mPos(pos), mState(state), mHeader(header), mError(error) {}

    W6HeaderResult Parse();

private:
    bool AddRun(int repeat, std::uint8_t pattern, std::int64_t literal, std::uint8_t literalLength) {
        if (mHeader.runCount >= W6FrameHeader::kMaxMaskRuns) {
            MediaFail(mError, vl::FormatW(L"the frame header at 0x%llX needs more than %i mask runs",
                                          (long long)mStart, W6FrameHeader::kMaxMaskRuns));
            return false;
        }
        mHeader.runs[mHeader.runCount++] = W6MaskRun{std::uint8_t(repeat), pattern, literal, literalLength};
        return true;
    }
    bool AddRunFrom(std::int64_t q) {
        std::int8_t length = mIn.S(q + 2);
        return AddRun(-mIn.S(q), mIn.U(q + 1), length < 0 ? -1 : q + 3,
                      length < 0 ? 0 : std::uint8_t(length));
    }
    void SkipZeros() {
        while (mIn.Has(mPos) && mIn.U(mPos) == 0) {
            ++mPos;
            --mState.pending;
        }
    }
    // A frame's cell mask takes one bit per cell. Its bytes are the file's own, plain or literal, or come
    // from at most kMaxMaskRuns runs that spend two bytes of the file on up to 128 repeated bytes each. A
    // header asking for more cells than that describes no frame the file holds, and decoding it would only
    // fill a large empty picture.
    bool FitsTheFile() const {
        const std::int64_t size = mIn.Size();
        const std::int64_t runs = std::min<std::int64_t>(W6FrameHeader::kMaxMaskRuns, size / 2);
        return std::int64_t(mHeader.width) * mHeader.height <= (size + 128 * runs) * 8;
    }
    W6HeaderResult Done() {
        if (mIn.Overrun()) {
            MediaFail(mError,
                      vl::FormatW(L"the frame header at 0x%llX runs past the end of the file at 0x%llX",
                                  (long long)mStart, (long long)mIn.Size()));
            return W6HeaderResult::Damaged;
        }
        return W6HeaderResult::Parsed;
    }

    W6Reader mIn;
    std::int64_t& mPos;
    W6ParseState& mState;
    W6FrameHeader& mHeader;
    std::wstring* mError;
    std::int64_t mStart = 0;
};

W6HeaderResult HeaderParser::Parse() {
    mHeader = W6FrameHeader{};
    mStart = mPos;
    const std::uint8_t last = std::uint8_t(mState.lastByte);
    if (last == 0x80 || last == 0xA5 || last == 0xD5 || last == 0x90)
        return W6HeaderResult::End;
    if (!mIn.Has(mPos))
        return W6HeaderResult::End;

    int length = 0;
    bool square = false;
    if (mState.mode == 1 || mState.pending != 0) {
        length = std::int8_t(mState.pending & 0xFF);
        mState.pending = 0;
        --mPos;
    } else {
        if (mIn.S(mPos) < 0)
            return W6HeaderResult::End;
        length = mIn.S(mPos);
        if (mIn.S(mPos + 1) == 0) {
            --length;
            ++mPos;
        }
        square = length == 1;
    }
    const std::int64_t p = mPos;
    const int offset = mIn.S16(p + 1);
    const int product = mIn.S(p + 3) * mIn.S(p + 4);
    int need = product / 8 + (product % 8 != 0 ? 1 : 0);
    if (square) {
        need = mIn.U(p + 4);
        length = need + 4;
    }
    if (length == 2) {
        mHeader.width = 1;
        mHeader.height = 1;
        mHeader.builtInMask = true;
        mHeader.plainMaskLength = 1;
        mPos = p + 7;
        return Done();
    }
    int start = (offset - 600) / 32;
    if (start < 0)
        start = start == -36 ? 28 : 0;
    mHeader.startCell = std::uint16_t(start);
    mHeader.width = mIn.U(p + 3);
    if (square) {
        mHeader.height = mIn.U(p + 3);
        mHeader.plainMaskLength = mIn.U(p + 4);
    } else {
        mHeader.height = mIn.U(p + 4);
        mHeader.plainMaskLength = std::uint8_t(length - 4);
    }
    mHeader.plainMask = p + 5;
    if (!FitsTheFile()) {
        MediaFail(mError, vl::FormatW(L"the frame header at 0x%llX asks for %ix%i cells, more than a file of "
                                      L"%lld bytes can describe",
                                      (long long)mStart, int(mHeader.width), int(mHeader.height),
                                      (long long)mIn.Size()));
        return W6HeaderResult::Damaged;
    }
    const int plain = std::max(length - 4, 0);
    need -= plain;
    if (need < 0) {
        mHeader.plainMaskLength = std::uint8_t(mHeader.plainMaskLength + need);
        mState.pending = -need;
        mPos = p + plain + need + 5;
        SkipZeros();
        mState.mode = 2;
        return Done();
    }
    if (need == 0 && mState.mode == 2)
        mState.mode = 0;
    mPos = p + plain + 5;
    mState.lastByte = mIn.S(mPos);

    while (need > 0 && !mIn.Overrun()) {
        const int b = mIn.S(mPos);
        mState.lastByte = std::int8_t(b);
        if (mState.mode == 1) {
            if (b < -1) {
                need += b;
                if (need <= 0) {
                    if (!AddRun(-b, mIn.U(mPos + 1), -1, 0))
                        return W6HeaderResult::Damaged;
                    if (need == 0)
                        mPos += 2;
                    mState.mode = 0;
                } else {
                    const int n = mIn.S(mPos + 2);
                    if (n < 0) {
                        if (!AddRunFrom(mPos))
                            return W6HeaderResult::Damaged;
                        mPos += 2;
                        need += n;
                    } else {
                        need -= n;
                        if (need < 0) {
                            mState.pending = -need;
                            if (!AddRunFrom(mPos))
                                return W6HeaderResult::Damaged;
                            mPos += std::int8_t(n + need) + 3;
                            SkipZeros();
                            return Done();
                        }
                        if (need == 0)
                            mState.mode = 0;
                        if (!AddRunFrom(mPos))
                            return W6HeaderResult::Damaged;
                        mPos += n + 3;
                    }
                }
            } else {
                const std::uint8_t literalLength = std::uint8_t(need);
                if (!AddRun(0, 0, mPos, literalLength))
                    return W6HeaderResult::Damaged;
                mPos += literalLength;
                need = 0;
            }
            mState.lastByte = mIn.S(mPos);
        } else if (b < -1) {
            need += b;
            if (need <= 0) {
                if (!AddRun(-b, mIn.U(mPos + 1), -1, 0))
                    return W6HeaderResult::Damaged;
                if (need == 0) {
                    mPos += 2;
                    if (mIn.S(mPos) > 0 && mIn.S(mPos + 1) == 0)
                        mPos -= 2;
                }
            } else {
                const int n = mIn.S(mPos + 2);
                if (n < 0) {
                    if (!AddRunFrom(mPos))
                        return W6HeaderResult::Damaged;
                    mPos += 2;
                } else {
                    need -= n;
                    if (need < 0) {
                        mState.pending = -need;
                        if (mState.mode == 0)
                            mState.mode = 1;
                        if (!AddRunFrom(mPos))
                            return W6HeaderResult::Damaged;
                        mPos += std::int8_t(n + need) + 3;
                        SkipZeros();
                        return Done();
                    }
                    if (!AddRunFrom(mPos))
                        return W6HeaderResult::Damaged;
                    mPos += n + 3;
                }
            }
        } else {
            ++mPos;
            need -= b;
            if (need < 0) {
                mState.pending = -need;
                if (mState.mode == 0)
                    mState.mode = 1;
                const std::uint8_t literalLength = std::uint8_t(b + need);
                if (!AddRun(0, 0, mPos, literalLength))
                    return W6HeaderResult::Damaged;
                mPos += literalLength;
                SkipZeros();
                return Done();
            }
        }
    }
    mPos += 2;
    return Done();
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

bool IsFillerOffset(std::int64_t pos) {
    return pos == 0x0FFF || pos == 0x1FFF || pos == 0x2FFF || pos == 0x3FFF || pos == 0x4FFF;
}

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
        : mCells(cells), mStart(start), mAccum(accum), mWidth(width), mHeight(height) {
        mPlace.origin = CellOrigin(-start, cells);
    }

    void Normalise(StreamPlace& place) const {
        while (place.row > 7 && place.origin.goOn) {
            ++place.plane;
            place.row -= 8;
            if (place.plane > 3) {
                ++place.cell;
                place.origin = CellOrigin(place.cell - mStart, mCells);
                place.plane = 0;
            }
        }
    }
    void Write(const StreamPlace& place, std::uint8_t value) {
        if (place.cell < mStart || !place.origin.goOn)
            return;
        const int y = place.origin.y + place.row;
        for (int bit = 0; bit < 8; ++bit) {
            const int x = place.origin.x + 7 - bit;
            if (!(value & (1u << bit)) && x >= 0 && x < mWidth && y >= 0 && y < mHeight)
                mAccum[std::size_t(y) * std::size_t(mWidth) + std::size_t(x)] |=
                    std::uint8_t(1u << place.plane);
        }
    }

    StreamPlace mPlace;

private:
    const std::vector<std::pair<int, int>>& mCells;
    int mStart;
    std::vector<std::uint8_t>& mAccum;
    int mWidth;
    int mHeight;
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
    while (in.Has(pos) && in.U(pos) == 0x80) {
        pos += 2;
        ++pairs;
    }
    if (in.Has(pos) && in.Has(pos - 2) && in.U(pos - 2) == 0x80) {
        const std::uint8_t at = in.U(pos);
        if (at == 0x8D || at == 0xA4)
            file[std::size_t(pos)] = 0xFF;
        else if (at == 0xD4 && pairs == 2)
            file[std::size_t(pos)] = 0xF8;
        else
            pos += 2;
    }

    const int width = header.width * 8, height = header.height * 8;
    std::vector<std::uint8_t> accum(std::size_t(width) * std::size_t(height), 0);
    StreamDecoder decoder(cells, header.startCell, accum, width, height);
    StreamPlace& place = decoder.mPlace;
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
            if ((n == 0x45 || n == 0x54) && (pos + 2) % 8192 == 4095) {
                n = in.S(pos + 3);
                ++pos;
            }
            if (n == 0x30 && pos + 2 == 0x1FFF) {
                n = in.S(pos + 3);
                ++pos;
            }
            if (n == 0x7F && pos + 2 == 0x0FFF) {
                n = in.S(pos + 3);
                ++pos;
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
        DrawIndexedPixels(image, zoom * ((width - pixels.Width()) / 2), zoom * ((height - pixels.Height()) / 2),
                          pixels, zoom, all);
        frames.push_back(std::move(image));
    }
    return count;
}

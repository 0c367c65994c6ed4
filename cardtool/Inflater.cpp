#include "cardtool/Inflater.h"

#include <array>

namespace {

// The bits of the stream from the least significant bit of each byte on,
// as DEFLATE packs them. Reading past the end sets ended and gives zeros,
// so that a cut-off stream is found once, where it is checked.
class BitReader
{
public:
    explicit BitReader(const QByteArray &data)
        : bytes(reinterpret_cast<const uchar *>(data.constData())),
          size(data.size())
    { }

    quint32 bits(int count)
    {
        while (held < count) {
            if (next >= size) {
                ended = true;
                return 0;
            }
            buffer |= quint32(bytes[next++]) << held;
            held += 8;
        }
        const quint32 value = buffer & ((quint32(1) << count) - 1);
        buffer >>= count;
        held -= count;
        return value;
    }

    // A stored block starts at the next byte; the bits left of this one
    // are padding.
    void toByte()
    {
        buffer = 0;
        held = 0;
    }

    bool take(qint64 count, const uchar **start)
    {
        if (size - next < count) {
            ended = true;
            return false;
        }
        *start = bytes + next;
        next += count;
        return true;
    }

    bool ended = false;

private:
    const uchar *bytes;
    qint64 size;
    qint64 next = 0;
    quint32 buffer = 0;
    int held = 0;
};

constexpr int MaxBits = 15;

// A canonical Huffman code as DEFLATE defines it by its code lengths: how
// many codes each length has, and the symbols in code order.
struct Huffman
{
    std::array<quint16, MaxBits + 1> counts{};
    std::array<quint16, 288> symbols{};

    // False for lengths that give more codes than bits allow. An
    // incomplete code is accepted (a single distance code is one); a code
    // it lacks is refused when met.
    bool build(const quint8 *lengths, int n)
    {
        counts.fill(0);
        for (int i = 0; i < n; ++i)
            ++counts[lengths[i]];
        int left = 1;
        for (int len = 1; len <= MaxBits; ++len) {
            left = left * 2 - counts[len];
            if (left < 0)
                return false;
        }
        std::array<quint16, MaxBits + 2> offsets{};
        for (int len = 1; len <= MaxBits; ++len)
            offsets[len + 1] = offsets[len] + counts[len];
        for (int i = 0; i < n; ++i) {
            if (lengths[i] != 0)
                symbols[offsets[lengths[i]]++] = quint16(i);
        }
        return true;
    }

    // The next symbol, read a bit at a time from the first bit of the
    // code on; -1 for a code the table does not have.
    int decode(BitReader &in) const
    {
        int code = 0;  // the bits read so far
        int first = 0; // the first code of this length
        int index = 0; // its symbol's place in symbols
        for (int len = 1; len <= MaxBits; ++len) {
            code |= int(in.bits(1));
            if (in.ended)
                return -1;
            const int count = counts[len];
            if (code - first < count)
                return symbols[index + code - first];
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return -1;
    }
};

// Lengths 257 to 285 and distances 0 to 29: the base and the number of
// extra bits that follow the code (RFC 1951, 3.2.5).
constexpr quint16 LengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr quint8 LengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr quint16 DistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                      33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                      1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr quint8 DistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                      6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Literals and matches until the end-of-block code.
Inflater::Outcome codes(BitReader &in, const Huffman &literals, const Huffman &distances, qint64 limit, QByteArray *out)
{
    for (;;) {
        const int symbol = literals.decode(in);
        if (symbol < 0)
            return Inflater::Corrupt;
        if (symbol < 256) {
            if (out->size() >= limit)
                return Inflater::TooLarge;
            out->append(char(symbol));
            continue;
        }
        if (symbol == 256)
            return Inflater::Done;
        const int l = symbol - 257;
        if (l >= 29)
            return Inflater::Corrupt;
        const int length = LengthBase[l] + int(in.bits(LengthExtra[l]));
        const int d = distances.decode(in);
        if (d < 0 || d >= 30)
            return Inflater::Corrupt;
        const int distance = DistanceBase[d] + int(in.bits(DistanceExtra[d]));
        if (in.ended || distance > out->size())
            return Inflater::Corrupt;
        if (out->size() + length > limit)
            return Inflater::TooLarge;
        // The match may overlap what it writes (a run of one byte has
        // distance 1), so it is copied a byte at a time.
        const int from = out->size() - distance;
        const int at = out->size();
        out->resize(at + length);
        char *bytes = out->data();
        for (int i = 0; i < length; ++i)
            bytes[at + i] = bytes[from + i];
    }
}

bool fixedCodes(Huffman *literals, Huffman *distances)
{
    quint8 lengths[288];
    int i = 0;
    for (; i < 144; ++i)
        lengths[i] = 8;
    for (; i < 256; ++i)
        lengths[i] = 9;
    for (; i < 280; ++i)
        lengths[i] = 7;
    for (; i < 288; ++i)
        lengths[i] = 8;
    if (!literals->build(lengths, 288))
        return false;
    for (i = 0; i < 30; ++i)
        lengths[i] = 5;
    return distances->build(lengths, 30);
}

// The code lengths of a dynamic block, themselves Huffman coded.
bool dynamicCodes(BitReader &in, Huffman *literals, Huffman *distances)
{
    static const quint8 order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    const int literalCount = int(in.bits(5)) + 257;
    const int distanceCount = int(in.bits(5)) + 1;
    const int lengthCount = int(in.bits(4)) + 4;
    if (in.ended || literalCount > 286 || distanceCount > 30)
        return false;
    quint8 lengths[286 + 30] = {};
    for (int i = 0; i < lengthCount; ++i)
        lengths[order[i]] = quint8(in.bits(3));
    Huffman lengthCode;
    if (in.ended || !lengthCode.build(lengths, 19))
        return false;
    const int total = literalCount + distanceCount;
    int i = 0;
    while (i < total) {
        const int symbol = lengthCode.decode(in);
        if (symbol < 0)
            return false;
        if (symbol < 16) {
            lengths[i++] = quint8(symbol);
            continue;
        }
        quint8 value = 0;
        int repeat = 0;
        if (symbol == 16) {
            if (i == 0)
                return false;
            value = lengths[i - 1];
            repeat = 3 + int(in.bits(2));
        } else if (symbol == 17) {
            repeat = 3 + int(in.bits(3));
        } else {
            repeat = 11 + int(in.bits(7));
        }
        if (in.ended || i + repeat > total)
            return false;
        while (repeat-- > 0)
            lengths[i++] = value;
    }
    // Without a code for the end of the block the block never ends.
    if (lengths[256] == 0)
        return false;
    return literals->build(lengths, literalCount) && distances->build(lengths + literalCount, distanceCount);
}

} // namespace

Inflater::Outcome Inflater::inflate(const QByteArray &data, qint64 limit, QByteArray *out)
{
    out->clear();
    BitReader in(data);
    bool last = false;
    while (!last) {
        last = in.bits(1) == 1;
        const quint32 type = in.bits(2);
        if (in.ended)
            return Corrupt;
        Outcome outcome = Done;
        if (type == 0) {
            in.toByte();
            const uchar *header = nullptr;
            if (!in.take(4, &header))
                return Corrupt;
            const int length = header[0] | header[1] << 8;
            const int complement = header[2] | header[3] << 8;
            if (length != (~complement & 0xFFFF))
                return Corrupt;
            const uchar *stored = nullptr;
            if (!in.take(length, &stored))
                return Corrupt;
            if (out->size() + length > limit)
                return TooLarge;
            out->append(reinterpret_cast<const char *>(stored), length);
        } else if (type == 1 || type == 2) {
            Huffman literals;
            Huffman distances;
            if (!(type == 1 ? fixedCodes(&literals, &distances) : dynamicCodes(in, &literals, &distances)))
                return Corrupt;
            outcome = codes(in, literals, distances, limit, out);
        } else {
            return Corrupt;
        }
        if (outcome != Done)
            return outcome;
    }
    return Done;
}

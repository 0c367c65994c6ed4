#ifndef INFLATER_H
#define INFLATER_H

#include <QByteArray>

// DEFLATE (RFC 1951) decompression of the raw stream a zip entry holds:
// stored, fixed and dynamic Huffman blocks. Written here rather than
// linked from zlib, since the Qt the Windows build is made against has no
// zlib of its own to link.
class Inflater
{
public:
    enum Outcome {
        Done,
        Corrupt,  // not a DEFLATE stream, or cut off before its last block
        TooLarge, // would inflate to more than the limit
    };

    // Inflates data up to the end of its last block into out, never more
    // than limit bytes, so that a small entry cannot fill the memory.
    static Outcome inflate(const QByteArray &data, qint64 limit, QByteArray *out);
};

#endif // INFLATER_H

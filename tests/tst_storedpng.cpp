// resources/storepng.py rewrites the pictures the windows decode at start
// with their rows stored rather than compressed. Whatever it does to the
// file, every pixel must come out as before.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// The chunks of a PNG file of the given type, joined.
QByteArray chunkData(const QByteArray &png, const char *type)
{
    QByteArray data;
    for (int pos = 8; pos + 12 <= png.size();) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + pos);
        if (png.mid(pos + 4, 4) == type)
            data += png.mid(pos + 8, int(length));
        pos += 12 + int(length);
    }
    return data;
}

// The filter types the rows of a picture use, read from its inflated data.
QSet<int> rowFilters(const QByteArray &png, int rowBytes, int rows)
{
    QByteArray stream = chunkData(png, "IDAT");
    const quint32 size = quint32((rowBytes + 1) * rows);
    QByteArray prefixed(4, '\0');
    qToBigEndian(size, prefixed.data());
    const QByteArray raw = qUncompress(prefixed + stream);
    QSet<int> filters;
    for (int row = 0; row < rows && row * (rowBytes + 1) < raw.size(); ++row)
        filters.insert(raw.at(row * (rowBytes + 1)));
    return filters;
}

// Rows that suit different filters: smooth ramps, noise, flat runs.
QImage picture(QImage::Format format)
{
    const int width = 61;
    const int height = 40;
    QImage image(width, height, format);
    QRandomGenerator random(30);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            QColor colour;
            switch (y % 4) {
            case 0:
                colour = QColor(x * 4, y * 6, 255 - x * 4, 255 - y * 3);
                break;
            case 1:
                colour = QColor(int(random.bounded(256)), int(random.bounded(256)), int(random.bounded(256)),
                                int(random.bounded(256)));
                break;
            case 2:
                colour = QColor(40, 80, 120, 200);
                break;
            default:
                colour = QColor((x * y) % 256, (x + y * 3) % 256, (x * 7) % 256, x % 2 ? 255 : 0);
                break;
            }
            image.setPixelColor(x, y, colour);
        }
    }
    return image;
}

} // namespace

class TestStoredPng : public QObject
{
    Q_OBJECT

private slots:
    void samePixels_data();
    void samePixels();
};

void TestStoredPng::samePixels_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("bytesPerPixel");
    QTest::newRow("RGBA, 8 bits") << int(QImage::Format_ARGB32) << 4;
    QTest::newRow("RGB, 8 bits") << int(QImage::Format_RGB888) << 3;
    QTest::newRow("grey, 8 bits") << int(QImage::Format_Grayscale8) << 1;
    QTest::newRow("RGBA, 16 bits") << int(QImage::Format_RGBA64) << 8;
}

void TestStoredPng::samePixels()
{
    QFETCH(int, format);
    QFETCH(int, bytesPerPixel);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    const QImage original = picture(QImage::Format(format));
    QVERIFY(original.save(path, "PNG"));

    QFile before(path);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray compressed = before.readAll();
    before.close();
    // The fixture only shows something where its rows use several filters.
    QVERIFY(rowFilters(compressed, original.width() * bytesPerPixel, original.height()).size() >= 3);

    QProcess tool;
    tool.start(QStringLiteral("python3"), {QStringLiteral(TAUVO_STOREPNG_PATH), path});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 0);

    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    const QByteArray stored = after.readAll();
    // The same header and other chunks; the data in stored blocks (zlib
    // header of level 0, first block of type 00) with unfiltered rows.
    QCOMPARE(chunkData(stored, "IHDR"), chunkData(compressed, "IHDR"));
    const QByteArray data = chunkData(stored, "IDAT");
    QVERIFY(data.size() > 3);
    QCOMPARE(quint8(data.at(0)), quint8(0x78));
    QCOMPARE(quint8(data.at(1)), quint8(0x01));
    QCOMPARE(data.at(2) & 0x06, 0);
    QCOMPARE(rowFilters(stored, original.width() * bytesPerPixel, original.height()), QSet<int>{0});

    const QImage reread(path);
    QCOMPARE(reread.format(), QImage(QImage::fromData(compressed)).format());
    QCOMPARE(reread, QImage::fromData(compressed));
}

QTEST_GUILESS_MAIN(TestStoredPng)
#include "tst_storedpng.moc"

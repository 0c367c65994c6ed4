/*
 * Tells the two spreadsheet formats apart by the entries inside the zip archive, not by a file
 * name, and passes the content to that format's reader.
 */
#include "cardtool/Workbook.h"

#include "cardtool/OdsSheet.h"
#include "cardtool/XlsxSheet.h"
#include "cardtool/ZipArchive.h"

bool Workbook::isZip(const QByteArray &bytes)
{
    // A local header first; an archive with no entries is its end record.
    return bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06");
}

bool Workbook::read(const QByteArray &bytes, QVector<CsvReader::Record> *records, QString *error)
{
    ZipArchive zip;
    if (!zip.open(bytes, error))
        return false;
    // An OpenDocument names its kind in its first entry, "mimetype".
    if (zip.contains(QStringLiteral("mimetype"))) {
        QByteArray type;
        if (!zip.read(QStringLiteral("mimetype"), &type, error))
            return false;
        // The prefix test also admits longer types, such as a template's
        // "...spreadsheet-template".
        if (!type.trimmed().startsWith("application/vnd.oasis.opendocument.spreadsheet")) {
            *error = tr("ist ein OpenDocument, aber keine Tabelle (%1)").arg(QString::fromLatin1(type.trimmed()));
            return false;
        }
        QByteArray content;
        if (!zip.read(QStringLiteral("content.xml"), &content, error))
            return false;
        return OdsSheet::read(content, records, error);
    }
    // Reached only without a "mimetype" entry, since that branch always returns. The reader gets
    // the open archive, not one entry's bytes, because strings, styles and cells are separate
    // parts.
    if (zip.contains(QStringLiteral("xl/workbook.xml")))
        return XlsxSheet::read(zip, records, error);
    *error = tr("ist ein ZIP-Archiv, aber keine Tabelle (.ods oder .xlsx)");
    return false;
}

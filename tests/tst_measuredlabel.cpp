// A label that measures its line of text once must give the very sizes
// QLabel gives, or the windows would be laid out differently; QLabel
// itself is the measure here.

#include <QtTest>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include "widgets/MeasuredLabel.h"

namespace {

// One way to set up a label, applied alike to a QLabel and to a
// MeasuredLabel.
struct Setup
{
    QString text;
    int pointSize = 0; // 0: the application's font
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int margin = 0;
    // Negative leaves the indent to QLabel: none without a frame, half the width of an "x" in the
    // label's font with one.
    int indent = -1;
    QFrame::Shape frame = QFrame::NoFrame;
    QMargins contents;
    int minimumWidth = 0;
    bool buddy = false;
    Qt::TextFormat format = Qt::AutoText;
    bool wordWrap = false;
};

// Works through a QLabel pointer, so both labels take the same calls; setters such as setText are
// not virtual, so QLabel's own run for a MeasuredLabel too.
void apply(QLabel *label, QWidget *buddy, const Setup &setup)
{
    // With neither size nor weight asked for, no font is set and the label keeps the one it
    // inherits.
    if (setup.pointSize > 0 || setup.bold) {
        QFont font = label->font();
        if (setup.pointSize > 0)
            font.setPointSize(setup.pointSize);
        font.setBold(setup.bold);
        label->setFont(font);
    }
    label->setTextFormat(setup.format);
    label->setText(setup.text);
    label->setAlignment(setup.alignment);
    label->setMargin(setup.margin);
    label->setIndent(setup.indent);
    label->setFrameShape(setup.frame);
    label->setContentsMargins(setup.contents);
    if (setup.minimumWidth > 0)
        label->setMinimumWidth(setup.minimumWidth);
    // The buddy decides how "&" is read: with one it marks a mnemonic and is not drawn, without
    // one it is shown as typed.
    if (setup.buddy)
        label->setBuddy(buddy);
    label->setWordWrap(setup.wordWrap);
}

} // namespace

// Lets a Setup travel in a QVariant, which addColumn and QFETCH need. It must stand at global
// scope, before the first use of the type there.
Q_DECLARE_METATYPE(Setup)

class TestMeasuredLabel : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs this with the test by the "_data" suffix and runs the test once for each row.
    void sameSizesAsQLabel_data();
    void sameSizesAsQLabel();
    void followsChanges();
};

void TestMeasuredLabel::sameSizesAsQLabel_data()
{
    QTest::addColumn<Setup>("setup");

    // Each row starts from the defaults and one common line; the change runs last, so it can
    // replace the text too. The parameter is auto because every lambda has its own type.
    const auto with = [](auto change) {
        Setup s;
        s.text = QStringLiteral("Raumtemperatur (°C):");
        change(s);
        return s;
    };
    QTest::newRow("plain line") << with([](Setup &) {});
    QTest::newRow("umlauts and a tab") << with([](Setup &s) { s.text = QStringLiteral("Lüften\tÄußerst nötig !"); });
    QTest::newRow("two lines") << with([](Setup &s) { s.text = QStringLiteral("Hinweis:\nzweite Zeile, länger"); });
    QTest::newRow("8 points") << with([](Setup &s) { s.pointSize = 8; });
    QTest::newRow("bold") << with([](Setup &s) { s.bold = true; });
    QTest::newRow("right, top") << with([](Setup &s) { s.alignment = Qt::AlignRight | Qt::AlignTop; });
    QTest::newRow("centred") << with([](Setup &s) { s.alignment = Qt::AlignCenter; });
    // The margin counts on both sides: 5 adds 10 to the width and 10 to the height.
    QTest::newRow("margin") << with([](Setup &s) { s.margin = 5; });
    QTest::newRow("indent, left") << with([](Setup &s) { s.indent = 12; });
    // The indent goes to the edge the text is aligned to. Centred across and set at the bottom,
    // the 7 goes into the height, while the 12 of the row before goes into the width.
    QTest::newRow("indent, bottom") << with([](Setup &s) {
        s.indent = 7;
        s.alignment = Qt::AlignHCenter | Qt::AlignBottom;
    });
    QTest::newRow("frame without indent") << with([](Setup &s) { s.frame = QFrame::Box; });
    QTest::newRow("contents margins") << with([](Setup &s) { s.contents = QMargins(3, 1, 9, 4); });
    QTest::newRow("minimum width") << with([](Setup &s) { s.minimumWidth = 300; });
    QTest::newRow("mnemonic with buddy") << with([](Setup &s) {
        s.text = QStringLiteral("&Ort:");
        s.buddy = true;
    });
    QTest::newRow("ampersand without buddy") << with([](Setup &s) { s.text = QStringLiteral("Temperatur & Feuchte"); });
    // Under AutoText this would be taken as markup; as plain text the tags are measured as
    // characters.
    QTest::newRow("plain format, markup") << with([](Setup &s) {
        s.text = QStringLiteral("<b>nicht fett</b>");
        s.format = Qt::PlainText;
    });
    // Left to QLabel: its own answer comes back.
    QTest::newRow("rich text") << with([](Setup &s) { s.text = QStringLiteral("<b>fett</b> und mehr"); });
    QTest::newRow("word wrap") << with([](Setup &s) {
        s.text = QStringLiteral("ein längerer Satz, der umbrechen darf, wenn der Platz nicht reicht");
        s.wordWrap = true;
    });
    QTest::newRow("empty") << with([](Setup &s) { s.text.clear(); });
}

void TestMeasuredLabel::sameSizesAsQLabel()
{
    QFETCH(Setup, setup);

    // Never shown: the sizes are asked of hidden labels. The window owns the three children and
    // deletes them at the end.
    QWidget window;
    auto *buddy = new QLineEdit(&window);
    auto *reference = new QLabel(&window);
    auto *measured = new MeasuredLabel(&window);
    apply(reference, buddy, setup);
    apply(measured, buddy, setup);

    QCOMPARE(measured->sizeHint(), reference->sizeHint());
    QCOMPARE(measured->minimumSizeHint(), reference->minimumSizeHint());
    // Asked again, from what it kept.
    QCOMPARE(measured->sizeHint(), reference->sizeHint());
}

// The kept size goes with the text, font and margins it was taken for.
void TestMeasuredLabel::followsChanges()
{
    QWidget window;
    // Declared after the window, the labels are destroyed before it and leave its list of
    // children. The other way round, the window would delete objects that live on the stack.
    QLabel reference(&window);
    MeasuredLabel measured(&window);
    // Each call also makes the measured label answer before the next change, so a size kept from
    // that answer would show up as stale in the following check.
    const auto same = [&] {
        return measured.sizeHint() == reference.sizeHint() && measured.minimumSizeHint() == reference.minimumSizeHint();
    };

    // The cast gives the braced list a single element type; without it the list could not be
    // deduced.
    for (QLabel *label : {&reference, static_cast<QLabel *>(&measured)})
        label->setText(QStringLiteral("X"));
    QVERIFY(same());

    for (QLabel *label : {&reference, static_cast<QLabel *>(&measured)})
        label->setText(QStringLiteral("ca. 12 MB im Monat, 65536 Zeilen nach 45 Tagen"));
    QVERIFY(same());

    // Only the font changes here, the text stays: 9 points, say, become 15.
    QFont big = reference.font();
    big.setPointSize(big.pointSize() + 6);
    for (QLabel *label : {&reference, static_cast<QLabel *>(&measured)})
        label->setFont(big);
    QVERIFY(same());

    for (QLabel *label : {&reference, static_cast<QLabel *>(&measured)})
        label->setMargin(4);
    QVERIFY(same());
}

QTEST_MAIN(TestMeasuredLabel)
#include "tst_measuredlabel.moc"

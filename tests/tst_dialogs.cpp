/*
 * Opens the about, help and hidden dialogs and checks from inside what they show, how they are
 * sized and when they close. A dialog blocks in its constructor until it is closed, so a test
 * first queues a callback with ModalDriver and then opens the dialog. The callback copies what it
 * sees into variables of the test and presses OK, and the assertions follow once the call has
 * returned. The driver's own result is checked before the copied values, which would otherwise
 * still be defaults. A translator installed for the whole run marks translated texts, so expected
 * titles and button texts carry their context.
 */
#include <QIcon>
#include <QtTest>

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResource>
#include <QTranslator>

#include "app/MainWindow.h"
#include "dialogs/AboutDialogClass.h"
#include "dialogs/HelpDialogClass.h"
#include "dialogs/HiddenDialogClass.h"
#include "params/ProgramVersion.h"
#include "support/ModalDriver.h"
#include "support/TestEnvironment.h"

namespace {

// Marks every text that passes through translation with its context, so a
// test sees which texts are translated and under which context, and that
// the fixed texts are not.
class MarkingTranslator : public QTranslator
{
public:
    // No catalogue is loaded, so the base class would call this translator empty, and Qt sends no
    // language change event when an empty translator is installed.
    bool isEmpty() const override { return false; }

    // Disambiguation and plural count are ignored. "OK" in the context aboutDialog becomes
    // "[aboutDialog] OK".
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // Both markers are filled in one pass, so a "%1" inside the source text is left as it is.
        // Decoding as UTF-8 keeps the umlaut of "Über".
        return QStringLiteral("[%1] %2").arg(QString::fromUtf8(context), QString::fromUtf8(sourceText));
    }
};

// What a dialog showed while it was open.
struct Shown
{
    QString title;
    QImage icon;
    QSize size;
    QSize minimumSize;
    QSize maximumSize;
    // The size after the callback asked for 40 pixels more each way; in a fixed dialog it equals
    // size.
    QSize sizeAfterResize;
    QSizePolicy sizePolicy;
    // The defaults from here on are the opposite of what form() expects, so a value that was not
    // recorded fails the test instead of passing unnoticed.
    Qt::WindowModality modality = Qt::NonModal;
    Qt::ContextMenuPolicy menuPolicy = Qt::DefaultContextMenu;
    bool modal = false;
    bool sizeGrip = true;
    QString okText;
    // A label is filed under its object name, here if it has no picture and in pictures if it has
    // one.
    QMap<QString, QString> texts;   // text label -> text
    QMap<QString, QImage> pictures; // picture label -> picture
    QStringList clipped;            // labels whose content does not fit
    bool closedOnPress = false;
};

// QImage's comparison also looks at the pixel format, so two equal pictures in different formats
// would count as different. Both sides of a comparison are therefore brought to one format first.
QImage comparable(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A path that cannot be loaded gives a null image, which form() rules out for the label pictures
// before it compares them.
QImage resourceImage(const QString &path)
{
    return comparable(QImage(path));
}

// Presses OK without releasing it: the dialog must already be gone then.
// A dialog that stays is closed anyway so that the test cannot hang.
bool pressOk(QWidget *dialog)
{
    // Looked up by object name, so renaming the button in a form makes the tests that depend on
    // this function fail.
    auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("buttonOK"));
    if (!ok) {
        // Called by name because the parameter is a plain QWidget, which has no reject().
        QMetaObject::invokeMethod(dialog, "reject");
        return false;
    }
    QTest::mousePress(ok, Qt::LeftButton);
    // Read between press and release. A button that acts on a normal click would still leave the
    // dialog open here, and the result would be false.
    const bool closed = !dialog->isVisible();
    // The button still exists although the dialog may be closed: the dialog is destroyed after its
    // constructor has returned, and that constructor is still waiting for this callback.
    QTest::mouseRelease(ok, Qt::LeftButton);
    if (dialog->isVisible())
        QMetaObject::invokeMethod(dialog, "reject");
    return closed;
}

// The returned callback writes through the pointer, so the Shown has to live until the dialog has
// been answered. It takes its readings first, then tries to resize, and closes the dialog last.
ModalDriver::Answer inspectAndPressOk(Shown *shown)
{
    return [shown](QWidget *dialog) {
        shown->title = dialog->windowTitle();
        const QIcon icon = dialog->windowIcon();
        // actualSize() does not go beyond the size the icon has, so a picture of up to 128 pixels
        // comes out unscaled and can be compared with its resource pixel by pixel.
        shown->icon = comparable(icon.pixmap(icon.actualSize(QSize(128, 128))).toImage());
        shown->size = dialog->size();
        shown->minimumSize = dialog->minimumSize();
        shown->maximumSize = dialog->maximumSize();
        shown->sizePolicy = dialog->sizePolicy();
        shown->modality = dialog->windowModality();
        shown->menuPolicy = dialog->contextMenuPolicy();
        // For a widget that is no QDialog the two flags keep their defaults, and form() fails on
        // them.
        if (auto *d = qobject_cast<QDialog *>(dialog)) {
            shown->modal = d->isModal();
            shown->sizeGrip = d->isSizeGripEnabled();
        }
        if (auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("buttonOK")))
            shown->okText = ok->text();
        for (QLabel *label : dialog->findChildren<QLabel *>()) {
            // Asking for the pixmap by value avoids the overload of Qt 5 that returns a pointer. A
            // label without a picture gives a null pixmap.
            const QPixmap picture = label->pixmap(Qt::ReturnByValue);
            if (!picture.isNull())
                shown->pictures.insert(label->objectName(), comparable(picture.toImage()));
            else
                shown->texts.insert(label->objectName(), label->text());
            // One direction too small is enough. A label of 100x20 whose content needs 120x20 is
            // listed as "name needs 120x20".
            const QSize needed = label->sizeHint();
            if (needed.width() > label->width() || needed.height() > label->height())
                shown->clipped << QStringLiteral("%1 needs %2x%3")
                                      .arg(label->objectName())
                                      .arg(needed.width())
                                      .arg(needed.height());
        }
        // Comes after the measurements, since a dialog that did grow would falsify them. With a
        // maximum of 480x480 the request for 520x520 changes nothing.
        dialog->resize(dialog->size() + QSize(40, 40));
        shown->sizeAfterResize = dialog->size();
        shown->closedOnPress = pressOk(dialog);
    };
}

// Returns once the dialog is closed and deleted, so the answer has to be queued before the call. A
// kind other than "about" and "help" opens the hidden dialog.
void openDialog(const QString &kind, QWidget *parent)
{
    // Each dialog runs modally inside its constructor.
    if (kind == QLatin1String("about"))
        delete new AboutDialogClass(parent);
    else if (kind == QLatin1String("help"))
        delete new HelpDialogClass(parent);
    else
        delete new HiddenDialogClass(parent);
}

// The callback fills the local record while openDialog() is still blocked, so it is complete on
// return. Callers check driver.allAnswered() before they read it.
Shown showDialog(const QString &kind, ModalDriver &driver)
{
    Shown shown;
    driver.then(inspectAndPressOk(&shown));
    openDialog(kind, nullptr);
    return shown;
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

public:
    // QTest calls this static function before it creates the application object, so the
    // environment is ready when Qt starts up.
    static void initMain() { prepareTestEnvironment(); }

private slots:
    void initTestCase();
    void cleanupTestCase();

    void form_data();
    void form();
    void aboutText();
    void helpText();
    void jokeText();
    void screws();
    void clickSequence_data();
    void clickSequence();
    void openedFromMainWindow_data();
    void openedFromMainWindow();
    void qtCatalogueIsStoredUnpacked();

private:
    // Installed once for the whole run, so a text expected without a mark is at the same time
    // shown to be untranslated.
    MarkingTranslator translator;
};

void TestDialogs::initTestCase()
{
    // Without a desktop theme the offscreen platform falls back to a 12 pt
    // font; measure the fixed label geometries against the usual 9 pt
    // desktop default instead, which is what users see.
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    // The application does not take ownership; the member stays alive until cleanupTestCase() has
    // removed it.
    QCoreApplication::installTranslator(&translator);
}

void TestDialogs::cleanupTestCase()
{
    QCoreApplication::removeTranslator(&translator);
}

void TestDialogs::form_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("okText");
    QTest::addColumn<QString>("icon");
    // Entries read "label=file". Their order does not matter, because form() sorts them into a
    // map.
    QTest::addColumn<QStringList>("pictures");

    // clang-format off
    QTest::newRow("about") << "about" << QSize(480, 480) << QString::fromUtf8("[aboutDialog] Über")
                           << "[aboutDialog] OK" << ":/res/resources/about.png"
                           << QStringList{"labelVelmor=SD.png", "label_2=velmor.png", "label_3=qtlogo.png"};
    QTest::newRow("help") << "help" << QSize(600, 600) << "[helpDialog] Hilfe"
                          << "[helpDialog] OK" << ":/res/resources/help.png"
                          << QStringList{"label_2=velmor.png"};
    QTest::newRow("hidden, not translated") << "hidden" << QSize(360, 192) << "You found a secret..."
                                            << "OK" << ":/res/resources/bug.png"
                                            << QStringList{"label_2=bug.png"};
    // clang-format on
}

// Judges one dialog by the record taken while it was open; the dialog itself is already deleted
// when the comparisons run.
void TestDialogs::form()
{
    QFETCH(QString, kind);
    QFETCH(QSize, size);
    QFETCH(QString, title);
    QFETCH(QString, okText);
    QFETCH(QString, icon);
    QFETCH(QStringList, pictures);

    ModalDriver driver;
    const Shown shown = showDialog(kind, driver);
    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));

    QCOMPARE(shown.title, title);
    QCOMPARE(shown.okText, okText);
    QCOMPARE(shown.icon, resourceImage(icon));
    QVERIFY(shown.closedOnPress);

    // Equal minimum and maximum forbid resizing on paper; sizeAfterResize shows that a real
    // request had no effect either.
    QCOMPARE(shown.size, size);
    QCOMPARE(shown.minimumSize, size);
    QCOMPARE(shown.maximumSize, size);
    QCOMPARE(shown.sizeAfterResize, size);
    QCOMPARE(shown.sizePolicy.horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(shown.sizePolicy.verticalPolicy(), QSizePolicy::Fixed);
    QVERIFY(!shown.sizeGrip);
    QVERIFY(shown.modal);
    QCOMPARE(shown.modality, Qt::ApplicationModal);
    QCOMPARE(shown.menuPolicy, Qt::NoContextMenu);

    QMap<QString, QImage> expectedPictures;
    for (const QString &entry : pictures) {
        // "label_2=velmor.png" splits into the label's object name and the file below the resource
        // folder.
        const QStringList parts = entry.split(QLatin1Char('='));
        const QImage picture = resourceImage(QStringLiteral(":/res/resources/") + parts.at(1));
        // Without this a missing resource would enter the comparison as a null image.
        QVERIFY2(!picture.isNull(), qPrintable(parts.at(1)));
        expectedPictures.insert(parts.at(0), picture);
    }
    // Comparing the full key lists also catches a picture on a label that should have none. Both
    // lists come sorted from their maps.
    QCOMPARE(shown.pictures.keys(), expectedPictures.keys());
    for (const QString &name : expectedPictures.keys())
        QVERIFY2(shown.pictures.value(name) == expectedPictures.value(name), qPrintable(name));
    QVERIFY2(shown.clipped.isEmpty(), qPrintable(shown.clipped.join(QLatin1String(", "))));
}

void TestDialogs::aboutText()
{
    ModalDriver driver;
    const Shown shown = showDialog(QStringLiteral("about"), driver);
    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));

    // If the label is missing, the value is an empty string, which splits into one line and fails
    // the count below.
    const QStringList lines = shown.texts.value(QStringLiteral("labelAbout")).split(QLatin1Char('\n'));
    // Comes first because the fixed indices below rely on it.
    QCOMPARE(lines.size(), 15);
    // An exact match, so it also shows that the text carries no translation mark.
    QCOMPARE(lines.at(0), QStringLiteral("ParameterTAUVO ") + programVersion());
    for (int empty : {1, 3, 5, 9, 12})
        QVERIFY2(lines.at(empty).isEmpty(), qPrintable(QString::number(empty)));
    QVERIFY(lines.at(2).contains(QStringLiteral("Velmor GmbH")));
    // Two numbers of four digits joined by a hyphen or an en dash, with or without blanks:
    // "2001-2002" and "2001 – 2002" both match.
    QVERIFY(lines.at(2).contains(QRegularExpression(QStringLiteral("\\d{4} ?[-–] ?\\d{4}"))));
    QCOMPARE(lines.at(4), QStringLiteral("Mehr Informationen:"));
    QVERIFY(lines.at(6).startsWith(QStringLiteral("Velmor GmbH")));
    QVERIFY(!lines.at(7).isEmpty());
    // Five digits at the very start, one blank, then something visible: "12345 X" matches, "1234
    // X" does not.
    QVERIFY(lines.at(8).contains(QRegularExpression(QStringLiteral("^\\d{5} \\S"))));
    QVERIFY(lines.at(10).startsWith(QStringLiteral("Fon: ")));
    QVERIFY(lines.at(11).startsWith(QStringLiteral("Fax: ")));
    QVERIFY(lines.at(13).startsWith(QStringLiteral("mail: ")));
    QVERIFY(lines.at(13).contains(QLatin1Char('@')));
    QVERIFY(lines.at(14).startsWith(QStringLiteral("url: ")));
}

void TestDialogs::helpText()
{
    // Headings begin with "- " and their explanations with a tab, which is part of the expected
    // text. No line carries a mark, so the text must be untranslated.
    const QStringList expected = {
        QStringLiteral("ParameterTAUVO 2.0 Hilfe"),
        QString(),
        QStringLiteral("- Rev 02:"),
        QStringLiteral("\tWird eine Firmware Rev. 02 verwendet?"),
        QString::fromUtf8("\t(Betrifft alle Geräte ab 03/2016)"),
        QStringLiteral("- Datum und Uhrzeit:"),
        QString::fromUtf8("\tEinstellen für den Zeitpunkt des Einlegens der SD-Karte ins Gerät"),
        QString::fromUtf8("\t(Daten werden ins Gerät übernommen)"),
        QStringLiteral("- Zeitkorrektur:"),
        QStringLiteral("\tKorrektur der Uhrzeit (Kalibrierung)"),
        QString::fromUtf8("\tNur für interne Zwecke - sollte auf 0 bleiben"),
        QString::fromUtf8("- Gerätename + Ort:"),
        QString::fromUtf8("\tTextangaben zur Unterscheidung mehrerer Geräte"),
        QString::fromUtf8("\tWird auch in Datenaufzeichnung übernommen"),
        QStringLiteral("- Aufzeichnungsintervall:"),
        QStringLiteral("\tZeit bis neuer Datensatz geschrieben wird"),
        QStringLiteral("- Minimale Raumtemperatur:"),
        QString::fromUtf8("\tKälter sollte es im Raum durch Lüften nicht werden"),
        QStringLiteral("- Maximale Raumtemperatur:"),
        QString::fromUtf8("\tWärmer sollte es im Raum durch Lüften nicht werden"),
        QStringLiteral("- Minimale Raumfeuchte:"),
        QStringLiteral("\tTrockener sollte es im Raum nicht sein"),
        QStringLiteral("- Maximale Raumfeuchte:"),
        QStringLiteral("\tFeuchter sollte es im Raum nicht sein"),
        QStringLiteral("- Frostschutz:"),
        QString::fromUtf8("\tNicht Lüften, wenn es aussen kälter ist"),
        QStringLiteral("- Hysteresen:"),
        QStringLiteral("\tSchwellwerte um schnellen Wechsel des Status zu vermeiden"),
    };

    ModalDriver driver;
    const Shown shown = showDialog(QStringLiteral("help"), driver);
    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));

    // Splitting keeps a trailing line feed as an extra empty line.
    const QStringList lines = shown.texts.value(QStringLiteral("labelHelp")).split(QLatin1Char('\n'));
    // Equal counts keep the index in the loop within both lists.
    QCOMPARE(lines.size(), expected.size());
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(lines.at(i), expected.at(i));
}

void TestDialogs::jokeText()
{
    ModalDriver driver;
    const Shown shown = showDialog(QStringLiteral("hidden"), driver);
    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));

    const QStringList lines = shown.texts.value(QStringLiteral("label")).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 8);
    const QStringList expected = {
        QStringLiteral("There are 10 kinds of people."),
        QString(),
        QStringLiteral("Those who understand binaries"),
        QStringLiteral("and those who do not."),
        QString(),
        QStringLiteral("Watch out for the bugs !"),
        QString(),
    };
    QCOMPARE(lines.mid(0, 7), expected);
    // The eighth line is only required not to be blank, which is why the exact comparison stops
    // after seven.
    QVERIFY(!lines.at(7).trimmed().isEmpty());
}

void TestDialogs::screws()
{
    struct Screw
    {
        QString name;
        QRect geometry;
        QImage icon;
        QSize iconSize;
        // These three defaults are the opposite of what the loop at the end expects.
        bool flat = false;
        bool autoDefault = true;
        bool hasText = true;
    };
    // Holds copies, because the buttons are gone by the time the checks run.
    QList<Screw> found;

    ModalDriver driver;
    driver.then([&found](QWidget *dialog) {
        for (const QString &letter : QStringList{"A", "B", "C", "D"}) {
            // A missing button is skipped here and shows up later as a count below four, outside
            // the dialog's event loop.
            auto *button = dialog->findChild<QPushButton *>(QStringLiteral("hiddenButton") + letter);
            if (!button)
                continue;
            // The values are assigned by position and must follow the order of Screw's fields.
            found.append({button->objectName(), button->geometry(),
                          comparable(button->icon().pixmap(button->iconSize()).toImage()), button->iconSize(),
                          button->isFlat(), button->autoDefault(), !button->text().isEmpty()});
        }
        pressOk(dialog);
    });
    openDialog(QStringLiteral("about"), nullptr);
    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));

    QCOMPARE(found.size(), 4);
    // The same picture as the icon engine scales it for a 16 px button; Qt 5
    // and Qt 6 scale with slightly different filters.
    const QImage screw = comparable(QIcon(QStringLiteral(":/res/resources/screw.png")).pixmap(QSize(16, 16)).toImage());
    // The size form() expects of this dialog; a screw must lie inside it completely, not merely
    // overlap it.
    const QRect dialogRect(0, 0, 480, 480);
    for (const Screw &s : found) {
        QVERIFY2(dialogRect.contains(s.geometry), qPrintable(s.name));
        QCOMPARE(s.iconSize, QSize(16, 16));
        QCOMPARE(s.icon, screw);
        QVERIFY2(s.flat, qPrintable(s.name));
        // Otherwise a screw that has the focus would take over Enter from OK.
        QVERIFY2(!s.autoDefault, qPrintable(s.name));
        QVERIFY2(!s.hasText, qPrintable(s.name));
    }
}

// The letters name the screws in the order they are pressed, and openings counts the hidden
// dialogs that result. After "ABC" a D opens one, and further Ds open it again; an early D is
// ignored, while a wrong A, B or C spoils the rest.
void TestDialogs::clickSequence_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<bool>("keyboard");
    QTest::addColumn<int>("openings");

    QTest::newRow("in order opens the secret") << "ABCD" << false << 1;
    QTest::newRow("in order by keyboard") << "ABCD" << true << 1;
    QTest::newRow("last screw again reopens it") << "ABCDD" << false << 2;
    QTest::newRow("last screw three times") << "ABCDDD" << false << 3;
    QTest::newRow("last screw first changes nothing") << "DABCD" << false << 1;
    QTest::newRow("last screw too early changes nothing") << "ABDCD" << false << 1;
    QTest::newRow("first screw twice spoils") << "AABCD" << false << 0;
    QTest::newRow("second screw first spoils") << "BABCD" << false << 0;
    QTest::newRow("third screw first spoils") << "CABCD" << false << 0;
    QTest::newRow("second and third swapped") << "ACBD" << false << 0;
    QTest::newRow("second screw twice spoils") << "ABBCD" << false << 0;
    QTest::newRow("third screw twice spoils") << "ABCCD" << false << 0;
    QTest::newRow("spoiled by keyboard") << "AABCD" << true << 0;
    QTest::newRow("spoiled for good") << "BABCDABCD" << false << 0;
    QTest::newRow("another screw after the secret spoils") << "ABCDAD" << false << 1;
    QTest::newRow("whole order again after the secret") << "ABCDABCD" << false << 1;
}

void TestDialogs::clickSequence()
{
    QFETCH(QString, clicks);
    QFETCH(bool, keyboard);
    QFETCH(int, openings);

    bool aboutOpenAfterClicks = false;
    bool aboutClosedOnPress = false;
    QVector<bool> aboutOpenBelowSecret;
    // QPointer turns null when its object is destroyed, which lets the deletion be checked
    // afterwards.
    QList<QPointer<QWidget>> secrets;

    ModalDriver driver;
    // The D that completes the order opens the hidden dialog inside the click call, so the next
    // callback in the queue runs while this one is still waiting.
    driver.then([&](QWidget *about) {
        for (const QChar letter : clicks) {
            auto *button = about->findChild<QPushButton *>(QStringLiteral("hiddenButton") + letter);
            if (!button)
                break;
            if (keyboard) {
                // The key goes to the button with the focus set first, as when a user tabs to it
                // and presses Space.
                button->setFocus(Qt::TabFocusReason);
                QTest::keyClick(button, Qt::Key_Space);
            } else {
                QTest::mouseClick(button, Qt::LeftButton);
            }
        }
        aboutOpenAfterClicks = about->isVisible();
        aboutClosedOnPress = pressOk(about);
    });
    // One answer per expected opening, queued before the about dialog opens.
    for (int i = 0; i < openings; ++i) {
        driver.then([&](QWidget *secret) {
            secrets.append(secret);
            QWidget *about = secret->parentWidget();
            // A missing parent counts as false instead of being dereferenced.
            aboutOpenBelowSecret.append(about && about->isVisible() && qobject_cast<AboutDialogClass *>(about));
            pressOk(secret);
        });
    }

    openDialog(QStringLiteral("about"), nullptr);

    // The number of dialogs seen first: it says more than a missing answer.
    QCOMPARE(driver.seen().size(), 1 + openings);
    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));
    QCOMPARE(driver.seen().at(0).className, QStringLiteral("AboutDialogClass"));
    for (int i = 1; i <= openings; ++i)
        QCOMPARE(driver.seen().at(i).className, QStringLiteral("HiddenDialogClass"));
    // Compares number and values at once: with two openings the list must be exactly two times
    // true, with none it must be empty.
    QCOMPARE(aboutOpenBelowSecret, QVector<bool>(openings, true));
    for (const QPointer<QWidget> &secret : secrets)
        QVERIFY2(secret.isNull(), "the hidden dialog is deleted once closed");
    QVERIFY(aboutOpenAfterClicks);
    QVERIFY(aboutClosedOnPress);
}

void TestDialogs::openedFromMainWindow_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("className");

    QTest::newRow("about") << "actionAbout"
                           << "AboutDialogClass";
    QTest::newRow("help") << "actionHelp"
                          << "HelpDialogClass";
}

void TestDialogs::openedFromMainWindow()
{
    QFETCH(QString, action);
    QFETCH(QString, className);

    MainWindow window;
    window.show();
    // The dialog is watched through a QPointer because it should be gone later; the parent is the
    // window on the stack and needs no such care.
    QPointer<QWidget> dialog;
    QWidget *parent = nullptr;

    ModalDriver driver;
    driver.then([&](QWidget *shown) {
        dialog = shown;
        parent = shown->parentWidget();
        pressOk(shown);
    });
    auto *trigger = window.findChild<QAction *>(action);
    QVERIFY(trigger);
    // Blocks until the callback has closed the dialog, hence the queue is filled above.
    trigger->trigger();

    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));
    QCOMPARE(driver.seen().size(), 1);
    QCOMPARE(driver.seen().at(0).className, className);
    QCOMPARE(parent, static_cast<QWidget *>(&window));
    // Looked at after trigger() has returned, when the window must have disposed of the dialog
    // already.
    QVERIFY2(dialog.isNull(), "the dialog is deleted once closed");
    QVERIFY(window.isVisible());
}

QTEST_MAIN(TestDialogs)
// Qt's German catalogue is read at every start; stored packed, it would be
// unpacked each time before the translator can use it.
void TestDialogs::qtCatalogueIsStoredUnpacked()
{
    const QString path = QStringLiteral(":/res/resources/qtbase_de.qm");
    const QResource resource(path);
    QVERIFY(resource.isValid());
    QCOMPARE(resource.compressionAlgorithm(), QResource::NoCompression);

    QTranslator catalogue;
    QVERIFY(catalogue.load(path));
    // Asked directly and not through the application, so the marking translator has no part in the
    // answer.
    QCOMPARE(catalogue.translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
}

#include "tst_dialogs.moc"

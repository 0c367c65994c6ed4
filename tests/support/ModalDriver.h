#ifndef MODALDRIVER_H
#define MODALDRIVER_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers the modal dialogs that the program opens, in the order they
// appear. Arm it with the expected answers before the call that blocks;
// every few milliseconds it looks for QApplication::activeModalWidget()
// and hands a new one to the next answer. Answers run from a fresh
// zero-delay timer, so an answer may itself open a further modal dialog.
// A dialog that does not turn up within the deadline is reported, and an
// unexpected one is rejected, so a test never hangs.
class ModalDriver : public QObject
{
    Q_OBJECT

public:
    using Answer = std::function<void(QWidget *)>;

    struct Seen
    {
        QString className;
        QString title;
        QString text; // message box text, if any
        bool hasDefaultButton = false;
        int buttonCount = 0;
    };

    explicit ModalDriver(int deadlineMs = 5000);

    ModalDriver &then(Answer answer);

    bool allAnswered() const { return answers.isEmpty() && !failed; }
    QString failure() const { return failureText; }
    const QList<Seen> &seen() const { return seenDialogs; }

    // Common answers.
    static Answer chooseFile(const QString &path);
    static Answer cancel();
    static Answer pressOk();

private slots:
    void poll();

private:
    QList<Answer> answers;
    QList<Seen> seenDialogs;
    QList<QPointer<QWidget>> handled;
    QTimer timer;
    int deadline;
    int waited = 0;
    bool failed = false;
    QString failureText;
};

#endif // MODALDRIVER_H

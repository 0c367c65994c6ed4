#ifndef MEASUREDLABEL_H
#define MEASUREDLABEL_H

#include <QFont>
#include <QLabel>
#include <QMargins>

// A QLabel that measures a line of plain text once. QLabel lays its text
// out three times to answer its size hints (for its preferred width, for
// one line and for its narrowest width), which for text that does not wrap
// are one and the same; a window of forty labels spends much of its start
// on that. The answer is the same as QLabel's, taken from a single layout
// and kept until what it depends on changes. Anything else (pictures, rich
// or wrapping or selectable text) is left to QLabel.
class MeasuredLabel : public QLabel
{
    Q_OBJECT

public:
    explicit MeasuredLabel(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    bool measuresItself() const;
    QSize measure() const;

    // What the last measurement depended on, and its result.
    struct Measurement
    {
        QString text;
        QFont font;
        int flags = 0;
        int margin = 0;
        int indent = 0;
        int frameWidth = 0;
        QMargins contents;
        QSize minimum;
        QSize size;
    };
    mutable Measurement last;
    mutable bool measured = false;
};

#endif // MEASUREDLABEL_H

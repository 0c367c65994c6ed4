#include "widgets/MeasuredLabel.h"

#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>

MeasuredLabel::MeasuredLabel(QWidget *parent)
    : QLabel(parent)
{ }

// Plain text on one layout: what QLabel measures without a text document.
bool MeasuredLabel::measuresItself() const
{
    if (text().isEmpty() || wordWrap())
        return false;
    if (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard))
        return false;
    return textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text()));
}

// The size QLabel gives a line of plain text, with the same margins,
// indent and flags, from one layout of it.
QSize MeasuredLabel::measure() const
{
    const QFontMetrics metrics = fontMetrics();
    const Qt::Alignment align =
        QStyle::visualAlignment(text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, alignment());
    // QLabel always expands tabs.
    int flags = int(align & ~(Qt::AlignVCenter | Qt::AlignHCenter)) | Qt::TextExpandTabs;
    // A label with a buddy shows its "&" as an underlined key.
    if (buddy() && text().contains(QLatin1Char('&'))) {
        flags |= Qt::TextShowMnemonic;
        QStyleOption option;
        option.initFrom(this);
        if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
            flags |= Qt::TextHideMnemonic;
    }

    Measurement now;
    now.text = text();
    now.font = font();
    now.flags = flags;
    now.margin = margin();
    now.indent = indent();
    now.frameWidth = frameWidth();
    now.contents = contentsMargins();
    now.minimum = minimumSize();
    if (measured && now.text == last.text && now.font == last.font && now.flags == last.flags
        && now.margin == last.margin && now.indent == last.indent && now.frameWidth == last.frameWidth
        && now.contents == last.contents && now.minimum == last.minimum)
        return last.size;

    int hextra = 2 * now.margin;
    int vextra = hextra;
    int extra = now.indent;
    if (extra < 0 && now.frameWidth > 0)
        extra = metrics.horizontalAdvance(QLatin1Char('x')) - 2 * now.margin;
    if (extra > 0) {
        if (align & (Qt::AlignLeft | Qt::AlignRight))
            hextra += extra;
        if (align & (Qt::AlignTop | Qt::AlignBottom))
            vextra += extra;
    }
    const QSize contents(now.contents.left() + now.contents.right(), now.contents.top() + now.contents.bottom());
    int width = 2000;
    if (minimumWidth() > 0)
        width = minimumWidth();
    const QRect text = metrics.boundingRect(0, 0, width - hextra - contents.width(), 2000, flags, now.text);
    now.size = (QSize(text.width() + hextra, text.height() + vextra) + contents).expandedTo(now.minimum);
    last = now;
    measured = true;
    return now.size;
}

QSize MeasuredLabel::sizeHint() const
{
    if (!measuresItself())
        return QLabel::sizeHint();
    ensurePolished();
    return measure();
}

// Text that does not wrap is as narrow as it is long.
QSize MeasuredLabel::minimumSizeHint() const
{
    if (!measuresItself())
        return QLabel::minimumSizeHint();
    ensurePolished();
    return measure();
}

#include "widgets/FormScrollArea.h"

#include <QEvent>
#include <QGridLayout>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>

#include "widgets/WindowPlacement.h"

namespace {

// The frame of a window the window manager has not framed yet: a title bar
// and borders as the usual desktops draw them, on the generous side, so
// that a window that would only just fit starts with its scrolling form.
const QSize UnframedAllowance(16, 64);

// Whether the window's least size leaves its screen's free area, frame
// included.
bool isCrowded(const QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return false;
    QSize frame = window->frameGeometry().size() - window->size();
    if (frame.isNull())
        frame = UnframedAllowance;
    const QSize room = WindowPlacement::availableArea(screen).size() - frame;
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    return least.width() > room.width() || least.height() > room.height();
}

// Watches a window that still has its plain layout and wraps it once it
// is crowded; then it is done, since the scrolling form follows its screen
// itself.
class CrowdWatch : public QObject
{
public:
    CrowdWatch(QWidget *window, const std::function<void()> &wrap)
        : QObject(window),
          window(window),
          wrap(wrap)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window) {
            if (event->type() == QEvent::Show)
                followScreen();
            else if (event->type() == QEvent::LayoutRequest && !checkPending)
                // After the layout has taken the change in.
                checkPending = QMetaObject::invokeMethod(
                    this,
                    [this] {
                        checkPending = false;
                        check();
                    },
                    Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

    void check()
    {
        if (wrapped || !isCrowded(window))
            return;
        wrapped = true;
        QWidget *focus = window->focusWidget();
        window->removeEventFilter(this);
        wrap();
        // Widgets moved while the window is shown are hidden on the way, and
        // the user's field loses the focus with them.
        if (focus && window->isAncestorOf(focus))
            focus->setFocus(Qt::OtherFocusReason);
        // Grown past the screen before it was wrapped, the window now
        // takes the room there is.
        if (window->isVisible())
            WindowPlacement::keepOnScreen(window);
        deleteLater();
    }

private:
    void followScreen()
    {
        QWindow *handle = window->windowHandle();
        if (!handle || following)
            return;
        following = true;
        connect(handle, &QWindow::screenChanged, this, &CrowdWatch::screenChanged);
        screenChanged(handle->screen());
    }

    void screenChanged(QScreen *screen)
    {
        if (screen)
            connect(screen, &QScreen::availableGeometryChanged, this, &CrowdWatch::check, Qt::UniqueConnection);
        check();
    }

    QWidget *window;
    std::function<void()> wrap;
    bool following = false;
    bool checkPending = false;
    bool wrapped = false; // a check still queued then finds nothing to do
};

} // namespace

FormScrollArea::FormScrollArea(QWidget *form, QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("scrollForm"));
    setFrameShape(QFrame::NoFrame);
    // The form's fields take the focus; the area itself is no stop for Tab
    // and nothing a screen reader should name.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setWidget(form);
}

namespace {

// The widgets that Tab visits below the window, in the order it visits them.
QList<QWidget *> tabChain(QWidget *window)
{
    QList<QWidget *> chain;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && window->isAncestorOf(w))
            chain.append(w);
    }
    return chain;
}

// Moving widgets to a new parent puts them at the end of the focus chain.
void restoreTabChain(const QList<QWidget *> &chain)
{
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

} // namespace

void FormScrollArea::wrapGrid(QWidget *window)
{
    auto *grid = qobject_cast<QGridLayout *>(window->layout());
    if (!grid)
        return;
    const QList<QWidget *> chain = tabChain(window);

    auto *form = new QWidget;
    form->setObjectName(window->objectName() + QStringLiteral("Form"));
    auto *inner = new QGridLayout(form);
    inner->setContentsMargins(grid->contentsMargins());
    inner->setHorizontalSpacing(grid->horizontalSpacing());
    inner->setVerticalSpacing(grid->verticalSpacing());
    for (int row = 0; row < grid->rowCount(); ++row) {
        inner->setRowStretch(row, grid->rowStretch(row));
        inner->setRowMinimumHeight(row, grid->rowMinimumHeight(row));
    }
    for (int column = 0; column < grid->columnCount(); ++column) {
        inner->setColumnStretch(column, grid->columnStretch(column));
        inner->setColumnMinimumWidth(column, grid->columnMinimumWidth(column));
    }
    while (grid->count() > 0) {
        int row = 0;
        int column = 0;
        int rowSpan = 1;
        int columnSpan = 1;
        grid->getItemPosition(0, &row, &column, &rowSpan, &columnSpan);
        QLayoutItem *item = grid->takeAt(0);
        if (item->widget()) {
            inner->addWidget(item->widget(), row, column, rowSpan, columnSpan, item->alignment());
            delete item;
        } else {
            inner->addItem(item, row, column, rowSpan, columnSpan, item->alignment());
        }
    }
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new FormScrollArea(form, window), 0, 0);
    restoreTabChain(chain);
}

void FormScrollArea::wrapWhenCrowded(QWidget *window, const std::function<void()> &wrap)
{
    if (isCrowded(window))
        wrap();
    else
        new CrowdWatch(window, wrap);
}

void FormScrollArea::fitFixedDialog(QWidget *dialog, const QScreen *screen)
{
    if (!screen || dialog->layout())
        return;
    const QSize size = dialog->size();
    // Before it is shown the dialog has no frame yet; its parent's frame
    // stands in for it.
    QSize frame = dialog->frameGeometry().size() - size;
    if (frame.isNull() && dialog->parentWidget()) {
        const QWidget *top = dialog->parentWidget()->window();
        frame = top->frameGeometry().size() - top->size();
    }
    const QSize room = WindowPlacement::availableArea(screen).size() - frame;
    if (size.width() <= room.width() && size.height() <= room.height())
        return;
    const QList<QWidget *> chain = tabChain(dialog);

    auto *form = new QWidget;
    form->setObjectName(dialog->objectName() + QStringLiteral("Form"));
    form->setFixedSize(size);
    const QList<QWidget *> children = dialog->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (child->isWindow())
            continue;
        const QRect place = child->geometry();
        const bool hidden = child->isHidden();
        child->setParent(form);
        child->setGeometry(place);
        child->setVisible(!hidden);
    }
    auto *area = new FormScrollArea(form, dialog);
    auto *layout = new QGridLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area, 0, 0);
    dialog->setFixedSize(area->minimumSizeHint().boundedTo(room).expandedTo(QSize(1, 1)));
    restoreTabChain(chain);
}

// The space the form may take on its screen: the available area less the
// window's frame and, once the window is laid out, what it shows around
// this widget (the menu bar).
QSize FormScrollArea::room() const
{
    const QWidget *top = window();
    const QScreen *screen = top->screen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QSize around = top->frameGeometry().size() - top->size();
    if (isVisible())
        around += top->size() - size();
    return (WindowPlacement::availableArea(screen).size() - around).expandedTo(QSize(0, 0));
}

// The form's minimum size, as far as the screen has room for it. Where the
// form is taller than that, it scrolls, and the vertical scroll bar takes
// its width beside the form rather than out of it.
QSize FormScrollArea::minimumSizeHint() const
{
    if (!widget())
        return QScrollArea::minimumSizeHint();
    // A form of fixed places has no layout to say how small it can be.
    const QSize form = widget()->minimumSizeHint().expandedTo(widget()->minimumSize());
    const QSize space = room();
    QSize needed = form;
    if (form.height() > space.height())
        needed.rwidth() += verticalScrollBar()->sizeHint().width();
    if (needed.width() > space.width())
        needed.rheight() += horizontalScrollBar()->sizeHint().height();
    return needed.boundedTo(space);
}

// QScrollArea caps its hint at a size that suits a text view, not a form.
QSize FormScrollArea::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    return widget()->sizeHint().expandedTo(minimumSizeHint()).boundedTo(room());
}

// The room changes with the screen the window is on and with the screen's
// panels; the window's layout must then ask again.
bool FormScrollArea::event(QEvent *event)
{
    if (event->type() == QEvent::Show)
        watchScreen();
    return QScrollArea::event(event);
}

// When the form's layout changes (new texts, filled fields), its sizes do;
// QScrollArea only moves its scroll bars then, but the window must ask for
// the form's new sizes.
bool FormScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

// Where the window has the form's width beside the vertical scroll bar, a
// horizontal one would only show the pixel that rounding at a fractional
// scale can take from the viewport; it would cover the form's last row.
void FormScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (!widget())
        return;
    const int formWidth = widget()->minimumSizeHint().expandedTo(widget()->minimumSize()).width();
    const bool wideEnough = width() + 2 >= formWidth + verticalScrollBar()->sizeHint().width();
    setHorizontalScrollBarPolicy(wideEnough ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void FormScrollArea::watchScreen()
{
    QWindow *handle = window()->windowHandle();
    if (!handle || watching)
        return;
    watching = true;
    const auto follow = [this](QScreen *screen) {
        updateGeometry();
        if (screen)
            connect(screen, &QScreen::availableGeometryChanged, this, &QWidget::updateGeometry, Qt::UniqueConnection);
    };
    connect(handle, &QWindow::screenChanged, this, follow);
    follow(handle->screen());
}

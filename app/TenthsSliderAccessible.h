#ifndef TENTHSSLIDERACCESSIBLE_H
#define TENTHSSLIDERACCESSIBLE_H

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QString>

class QAccessibleInterface;
class QObject;
class QSlider;

// What a screen reader reads from a slider that counts tenths of its unit
// (the hystereses): the value as the form shows it, 0.7 rather than 7, and
// as text with its unit ("0.7 g/m³").
class TenthsSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit TenthsSliderAccessible(QSlider *slider);

    // Makes the slider read as tenths of unit. The slider may have been
    // queried already while its form was built (every value change asks
    // for its interface); that interface is dropped so the next query
    // builds this one.
    static void attach(QSlider *slider, const QString &unit);
    static QAccessibleInterface *create(const QString &className, QObject *object);

    // The value as the form shows it: "0.7", "2", with a point whatever the
    // locale.
    static QString shownValue(int tenths);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    QSlider *slider() const;
};

#endif // TENTHSSLIDERACCESSIBLE_H

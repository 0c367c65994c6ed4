/*
 * Gives marked sliders an accessible object that divides their integer position by ten. attach()
 * marks a slider with a property holding its unit; create(), which Qt calls as a factory, builds
 * the object only where it finds that mark. Values are read from the slider at each call, so
 * nothing here can go stale.
 */
#include "app/TenthsSliderAccessible.h"

#include <QSlider>
#include <QtMath>

namespace {

// A double, so that dividing an int position keeps the fraction: 7 gives 0.7, not 0.
constexpr double Tenth = 10.0;
// Where a slider that counts tenths keeps its unit.
constexpr const char *UnitProperty = "tenthsUnit";

} // namespace

TenthsSliderAccessible::TenthsSliderAccessible(QSlider *slider)
    : QAccessibleWidget(slider, QAccessible::Slider)
{ }

void TenthsSliderAccessible::attach(QSlider *slider, const QString &unit)
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(&TenthsSliderAccessible::create);
        installed = true;
    }
    // Must precede the query below, which builds an interface if none exists yet: create() knows
    // the slider by this property.
    slider->setProperty(UnitProperty, unit);
    if (QAccessibleInterface *earlier = QAccessible::queryAccessibleInterface(slider)) {
        if (!dynamic_cast<TenthsSliderAccessible *>(earlier))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(earlier));
    }
}

QAccessibleInterface *TenthsSliderAccessible::create(const QString &className, QObject *object)
{
    auto *slider = qobject_cast<QSlider *>(object);
    if (className != QLatin1String("QSlider") || !slider || !slider->property(UnitProperty).isValid())
        return nullptr;
    return new TenthsSliderAccessible(slider);
}

QString TenthsSliderAccessible::shownValue(int tenths)
{
    return QString::number(tenths / Tenth);
}

QSlider *TenthsSliderAccessible::slider() const
{
    return static_cast<QSlider *>(widget());
}

void *TenthsSliderAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The result travels as a void pointer, so it has to be converted to the value base first;
    // that base need not share the object's address.
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString TenthsSliderAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value) {
        return QStringLiteral("%1 %2").arg(shownValue(slider()->value()), slider()->property(UnitProperty).toString());
    }
    return QAccessibleWidget::text(t);
}

QVariant TenthsSliderAccessible::currentValue() const
{
    return slider()->value() / Tenth;
}

void TenthsSliderAccessible::setCurrentValue(const QVariant &value)
{
    // Rounds to the nearest position: 0.26 becomes 2.6 and then 3. QSlider limits the result to
    // its range.
    slider()->setValue(qRound(value.toDouble() * Tenth));
}

QVariant TenthsSliderAccessible::maximumValue() const
{
    return slider()->maximum() / Tenth;
}

QVariant TenthsSliderAccessible::minimumValue() const
{
    return slider()->minimum() / Tenth;
}

QVariant TenthsSliderAccessible::minimumStepSize() const
{
    return slider()->singleStep() / Tenth;
}

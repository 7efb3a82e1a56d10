/*
 * Draws a bordered progress bar with a centred percentage and exposes its value to screen readers.
 * Clamp serves both PercentText and Split, so the text and the bar edge agree on range and
 * position. paintEvent fills the covered and uncovered parts in swapped colours and draws the same
 * text twice, each time clipped to one part. The accessible wrapper reads position and range
 * straight from the widget, and SetPos announces each change.
 */
#include "ui/CPercentBar.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QPainter>

namespace {

struct Clamped {
    int range;
    int position;
};

// A range of 0 becomes 1 to avoid dividing by zero; comparing as unsigned also turns a negative
// position into the full range, e.g. -1 with range 100 gives 100.
Clamped Clamp(int range, int position)
{
    if (range == 0)
        range = 1;
    if (static_cast<unsigned>(position) > static_cast<unsigned>(range))
        position = range;
    return { range, position };
}

class PercentBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit PercentBarAccessible(CPercentBar* bar)
        : QAccessibleWidget(bar, QAccessible::ProgressBar)
    {
    }

    CPercentBar* Bar() const { return static_cast<CPercentBar*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return Bar()->PercentText().trimmed();
        return QAccessibleWidget::text(t);
    }

    // Hands out the value interface so screen readers can query position and range, not only the
    // value text.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return Bar()->GetPos(); }
    // Read-only: a value set by an assistive tool is ignored.
    void setCurrentValue(const QVariant&) override { }
    QVariant maximumValue() const override { return Bar()->GetRange(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
};

QAccessibleInterface* PercentBarFactory(const QString& className, QObject* object)
{
    // Matched by class name; every other object gets nullptr, so Qt uses its own interfaces for
    // it.
    if (className == QLatin1String("CPercentBar") && object && object->isWidgetType())
        return new PercentBarAccessible(static_cast<CPercentBar*>(object));
    return nullptr;
}

} // namespace

CPercentBar::CPercentBar(QWidget* parent)
    : QWidget(parent)
{
    // The border and the two filled rectangles cover the whole widget, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPercentBar::InstallAccessibility()
{
    // The flag keeps the factory from being installed more than once when several bars call this.
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(PercentBarFactory);
        installed = true;
    }
}

void CPercentBar::Setup(int range, QColor bar, QColor background)
{
    m_range = range;
    m_bar = bar;
    m_background = background;
    update();
}

void CPercentBar::SetPos(int position)
{
    // Compared as unsigned: positions below 0 or above m_range are stored as m_range.
    m_position = static_cast<unsigned>(position) < static_cast<unsigned>(m_range) ? position : m_range;
    update();
    QAccessibleValueChangeEvent event(this, m_position);
    QAccessible::updateAccessibility(&event);
}

QString CPercentBar::PercentText() const
{
    const Clamped c = Clamp(m_range, m_position);
    // E.g. position 37 of range 200: 3700 / 200 = 18, shown as " 18%".
    const unsigned percent = static_cast<unsigned>(c.position) * 100u / static_cast<unsigned>(c.range);
    return QString::asprintf("%3u%%", percent);
}

int CPercentBar::Split(int position, int range, const QRect& inner)
{
    const Clamped c = Clamp(range, position);
    // E.g. position 50, range 100, inner rectangle at x 1 with width 198: 50 * 198 / 100 + 1 =
    // 100.
    return c.position * inner.width() / c.range + inner.left();
}

void CPercentBar::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    const QRect outer = rect();
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(outer.adjusted(0, 0, -1, -1));
    const QRect inner = outer.adjusted(1, 1, -1, -1);

    const int split = Split(m_position, m_range, inner);
    const QString text = PercentText();
    const QFontMetrics fm(font());
    // Centred in the inner rectangle, one pixel right and down; y is the baseline, so the ascent
    // is added to the centred top.
    const int x = inner.left() + (inner.width() - fm.horizontalAdvance(text)) / 2 + 1;
    const int y = inner.top() + (inner.height() - fm.height()) / 2 + 1 + fm.ascent();

    // Uncovered part: bar colour on the background; covered part: inverted.
    const QRect right(split, inner.top(), inner.right() - split + 1, inner.height());
    const QRect left(inner.left(), inner.top(), split - inner.left(), inner.height());
    p.save();
    // The same text at the same place is drawn twice, each pass clipped to its part, so each glyph
    // changes colour exactly at the split.
    p.setClipRect(right);
    p.fillRect(right, m_background);
    p.setPen(m_bar);
    p.drawText(x, y, text);
    p.restore();
    p.save();
    p.setClipRect(left);
    p.fillRect(left, m_bar);
    p.setPen(m_background);
    p.drawText(x, y, text);
    p.restore();
}

/*
 * A combo box that keeps an integer key as each entry's item data and selects and reads entries by
 * that key instead of by position. Entries whose text contains a tab are drawn in columns by
 * DrawColumns, both in the popup list, through ColumnDelegate, and in the closed box, through
 * paintEvent. Entries without a tab take the normal style path. The delegate reads the tab stops
 * from TabStops at each paint, so SetTabStops takes effect on the next repaint.
 */
#include "ui/CIndexComboBox.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include "ui/CIndexItemList.h"

namespace {

// Draws an entry's text in columns: each tab moves to the next tab stop (in
// average character widths), or by ((p mod 10) + 1) x 10 without one.
void DrawColumns(QPainter* p, const QRect& rect, const QString& text, const std::vector<int>& stops,
    const QFontMetrics& fm)
{
    constexpr int kMargin = 3;
    const int left = rect.left() + kMargin;
    int x = left;
    int column = 0;
    QString rest = text;
    // Example without stops: for "ab\tcd\tef", the first tab is at 2, so column 0 + 3 x 10 = 30.
    // In the rest "cd\tef" the tab is again at 2, so column 60, and "ef" runs to the right edge. A
    // stop of 0 also falls back to the step, which adds to the previous column.
    for (std::size_t k = 0;; ++k) {
        const int tab = static_cast<int>(rest.indexOf(QLatin1Char('\t')));
        if (tab < 0)
            break;
        if (k < stops.size() && stops[k] != 0)
            column = stops[k];
        else
            column += ((tab % 10) + 1) * 10;
        // A segment ends at its column in average character widths plus one widest character minus
        // 2 pixels; the next starts 6 pixels later. A segment that runs past the end is clipped,
        // and a start past the end gives a width of 0.
        const int xEnd = left + column * fm.averageCharWidth() + fm.maxWidth() - 2;
        p->drawText(QRect(x, rect.top(), std::max(0, xEnd - x), rect.height()),
            Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, rest.left(tab));
        x = xEnd + 6;
        rest = rest.mid(tab + 1);
    }
    p->drawText(QRect(x, rect.top(), std::max(0, rect.right() - x), rect.height()),
        Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, rest);
}

class ColumnDelegate : public QStyledItemDelegate {
public:
    explicit ColumnDelegate(CIndexComboBox* box)
        : QStyledItemDelegate(box)
        , m_box(box)
    {
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.contains(QLatin1Char('\t'))) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        // The base paint is skipped for tab entries, so the background and pen follow the
        // selection state here.
        const bool selected = option.state & QStyle::State_Selected;
        p->save();
        p->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        p->setFont(option.font);
        DrawColumns(p, option.rect, text, m_box->TabStops(), QFontMetrics(option.font));
        p->restore();
    }

private:
    CIndexComboBox* m_box;
};

} // namespace

CIndexComboBox::CIndexComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setItemDelegate(new ColumnDelegate(this));
}

void CIndexComboBox::AddItem(const QString& text, int key)
{
    addItem(text, key);
}

void CIndexComboBox::FillFrom(const CIndexItemList& list)
{
    Clear();
    for (const CIndexItem& item : list.Items())
        AddItem(item.text, item.key);
}

void CIndexComboBox::Clear()
{
    clear();
}

void CIndexComboBox::SetCurSelKey(int key)
{
    // findData gives -1 for a key no entry has, and setCurrentIndex(-1) leaves nothing selected.
    setCurrentIndex(findData(key));
}

int CIndexComboBox::GetCurSelKey() const
{
    const int i = currentIndex();
    // An entry whose key is -1 reads the same as no selection.
    return i < 0 ? -1 : itemData(i).toInt();
}

void CIndexComboBox::SetTabStops(std::vector<int> stops)
{
    m_tabStops = std::move(stops);
}

void CIndexComboBox::paintEvent(QPaintEvent* event)
{
    if (!currentText().contains(QLatin1Char('\t'))) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // The style draws frame and arrow with the text cleared, and the columns are then drawn into
    // the edit field's rectangle.
    opt.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field
        = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    painter.setPen(palette().color(QPalette::Text));
    DrawColumns(&painter, field, currentText(), m_tabStops, fontMetrics());
}

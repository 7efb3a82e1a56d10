#pragma once

#include <QColor>
#include <QWidget>

// A progress bar that paints its own bar and a centred percentage text, the
// text in inverted colours where the bar covers it. Screen readers get its
// value through the accessible interface installed by InstallAccessibility.
class CPercentBar : public QWidget {
    Q_OBJECT
public:
    explicit CPercentBar(QWidget* parent = nullptr);

    // Range and colours; a range of 0 paints as 1.
    void Setup(int range, QColor bar = QColor(0, 0, 255), QColor background = Qt::white);
    // Values above the range (compared as unsigned) show a full bar.
    void SetPos(int position);
    int GetPos() const { return m_position; }
    int GetRange() const { return m_range; }
    // "%3d%" of the position (what the bar shows).
    QString PercentText() const;
    // Left edge of the part not covered by the bar, for a given inner rectangle.
    static int Split(int position, int range, const QRect& inner);

    QSize sizeHint() const override { return QSize(200, 20); }

    static void InstallAccessibility();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_range = 100;
    int m_position = 0;
    QColor m_bar { 0, 0, 255 };
    QColor m_background { Qt::white };
};

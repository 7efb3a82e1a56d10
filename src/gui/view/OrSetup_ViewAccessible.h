#pragma once

#include <QAccessibleWidget>

class OrSetup_View;

// Assistive technology's view of a setup view: a read-only document whose
// text is the view's lines, one per text line.
class OrSetup_ViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit OrSetup_ViewAccessible(OrSetup_View* view);

    // Registers the factory once for the whole program.
    static void Install();

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    OrSetup_View* View() const;
    QString AllText() const;
    // Line and column of a character offset.
    void LineOf(int offset, int& line, int& column) const;
};

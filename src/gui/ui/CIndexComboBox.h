#pragma once

#include <QComboBox>
#include <vector>

class CIndexItemList;

// A combo box whose entries carry device codes (keys) that are not their
// positions: dialogs select and read entries by key. A tab in an entry's text
// starts a new column, at the tab stops when given (in average character
// widths), else at fixed steps.
class CIndexComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CIndexComboBox(QWidget* parent = nullptr);

    void AddItem(const QString& text, int key);
    void FillFrom(const CIndexItemList& list);
    void Clear();
    // Selects the first entry with the key; none when no entry has it.
    void SetCurSelKey(int key);
    // Key of the selected entry, -1 when nothing is selected.
    int GetCurSelKey() const;
    void SetTabStops(std::vector<int> stops);
    const std::vector<int>& TabStops() const { return m_tabStops; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<int> m_tabStops;
};

#pragma once

#include <QDialog>

#include "model/CDateiInfoGesamtData.h"
#include "ui/DialogEnv.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

// File information property sheet: a header page (five text lines and the
// program identification and dates) and a comment page, both on a working
// copy. A page stores its controls into the copy when it is left, after
// validation; OK of the editable sheet hands the copy to the document's
// objects. Read-only, Cancel is hidden and OK closes as if cancelled.
class CDateiInfoSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHeaderPage = 0;
    static constexpr int kTextPage = 1;
    static constexpr int kMaxComment = 2500;

    CDateiInfoSheet(const CDialogEnv& env, CDateiInfo& info, CDateiInfoTextData& text, const QString& title,
        int startPage, bool readOnly, const QString& appName, QWidget* parent = nullptr);

    void accept() override;
    QTabWidget* Tabs() const { return m_tabs; }

private:
    void LoadPage(int page);
    bool StorePage(int page);
    void OnPageChanged(int page);

    CDialogEnv m_env;
    CDateiInfo& m_info;
    CDateiInfoTextData& m_text;
    CDateiInfoGesamtData m_work;
    bool m_readOnly;
    int m_page = -1;
    QTabWidget* m_tabs = nullptr;
    QLineEdit* m_lines[CDateiInfo::kLines] {};
    QLabel* m_fields[6] {};
    QPlainTextEdit* m_c1033 = nullptr;
    QString m_appName;
};

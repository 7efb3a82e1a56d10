/*
 * Shows and edits file information in a two-tab dialog: a header tab with read-only identification
 * fields and five editable text lines, and a comment tab. Both tabs work on a working copy. Each
 * tab is loaded from the copy when shown and stored back into it, after validation, when the user
 * leaves it; a refused store snaps the tab back. OK stores the current tab, assigns the copy to
 * the document's info and text, and links the print item. When read-only, nothing is ever stored
 * and OK acts as cancel.
 */
#include "ui/CDateiInfoSheet.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/Services.h"
#include "ui/TextIds.h"

namespace {

// Controls of text lines 1 to 5, and the display fields in form order.
constexpr const char* kLineControls[CDateiInfo::kLines] = { "c1512", "c1519", "c1509", "c1510", "c1511" };
// Object names of the six labels, matching kFieldLabels position by position.
constexpr const char* kFieldControls[6] = { "c1513", "c1514", "c1518", "c1515", "c1516", "c1517" };
constexpr unsigned kFieldLabels[6]
    = { ids::kProgram, ids::kTypeNumber, ids::kVersion, ids::kENumber, ids::kCreated, ids::kChanged };

// The comment is stored with the line breaks of a multi-line edit ("\r\n").
QString FromStored(const std::string& text)
{
    QString s = QString::fromStdString(text);
    // The three-character form is replaced first; otherwise the "\r\n" pass would leave a stray
    // "\r", so "a\r\r\nb" becomes "a\nb".
    s.replace(QStringLiteral("\r\r\n"), QStringLiteral("\n"));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

std::string ToStored(QString text)
{
    // Existing CRLF pairs are reduced to LF first, so they do not turn into "\r\r\n" in the next
    // step.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text.toStdString();
}

} // namespace

CDateiInfoSheet::CDateiInfoSheet(const CDialogEnv& env, CDateiInfo& info, CDateiInfoTextData& text,
    const QString& title, int startPage, bool readOnly, const QString& appName, QWidget* parent)
    : QDialog(parent)
    , m_env(env)
    , m_info(info)
    , m_text(text)
    , m_readOnly(readOnly)
    , m_appName(appName)
{
    m_work.m_info.Assign(info);
    m_work.m_text.Assign(text);
    setWindowTitle(title);

    m_tabs = new QTabWidget(this);
    auto* header = new QWidget(m_tabs);
    auto* form = new QFormLayout(header);
    for (int i = 0; i < 6; ++i) {
        m_fields[i] = new QLabel(header);
        m_fields[i]->setObjectName(QLatin1String(kFieldControls[i]));
        m_fields[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(m_env.Label(kFieldLabels[i]), m_fields[i]);
    }
    for (int i = 0; i < CDateiInfo::kLines; ++i) {
        m_lines[i] = new QLineEdit(header);
        m_lines[i]->setObjectName(QLatin1String(kLineControls[i]));
        m_lines[i]->setMaxLength(40);
        m_lines[i]->setReadOnly(readOnly);
        const QString label = m_env.Label(21383 + static_cast<unsigned>(i));
        m_lines[i]->setAccessibleName(label);
        form->addRow(label, m_lines[i]);
    }
    m_tabs->addTab(header, m_env.Label(21409));

    auto* textPage = new QWidget(m_tabs);
    auto* textLayout = new QVBoxLayout(textPage);
    m_c1033 = new QPlainTextEdit(textPage);
    m_c1033->setObjectName(QStringLiteral("c1033"));
    m_c1033->setReadOnly(readOnly);
    m_c1033->setAccessibleName(m_env.Label(21408));
    m_c1033->setToolTip(m_env.Text(ids::kTipComment));
    textLayout->addWidget(m_c1033);
    m_tabs->addTab(textPage, m_env.Label(21408));

    auto* top = new QVBoxLayout(this);
    top->addWidget(m_tabs);
    QDialogButtonBox* buttons = m_env.OkCancel(this);
    if (readOnly)
        buttons->button(QDialogButtonBox::Cancel)->hide();
    top->addWidget(buttons);
    resize(520, 420);

    // Both tabs are filled at once, so the tab not shown already holds the copy's values.
    LoadPage(kHeaderPage);
    LoadPage(kTextPage);
    // Any start page other than the text page opens the header.
    m_page = startPage == kTextPage ? kTextPage : kHeaderPage;
    {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(m_page);
    }
    // Connected only after the start tab is set, so opening the sheet does not store a page.
    connect(m_tabs, &QTabWidget::currentChanged, this, &CDateiInfoSheet::OnPageChanged);
}

void CDateiInfoSheet::LoadPage(int page)
{
    if (page == kTextPage) {
        m_c1033->setPlainText(FromStored(m_work.m_text.GetText()));
        return;
    }
    const CDateiInfo& info = m_work.m_info;
    const std::string values[6] = { m_appName.toStdString(), info.Get(CDateiInfo::TypeNumber),
        info.Get(CDateiInfo::VersionText), info.Get(CDateiInfo::ENumber), info.Get(CDateiInfo::CreationDate),
        info.Get(CDateiInfo::ChangeDate) };
    for (int i = 0; i < 6; ++i)
        m_fields[i]->setText(QStringLiteral(": ") + QString::fromStdString(values[i]));
    for (int i = 0; i < CDateiInfo::kLines; ++i)
        m_lines[i]->setText(QString::fromStdString(info.GetTextLine(i)));
}

bool CDateiInfoSheet::StorePage(int page)
{
    // A read-only sheet never writes into the copy, so leaving a tab always succeeds.
    if (m_readOnly)
        return true;
    std::string message;
    if (page == kTextPage) {
        const std::string text = ToStored(m_c1033->toPlainText());
        // The edit takes at most 2500 characters (line breaks count two).
        if (QString::fromStdString(text).size() > kMaxComment) {
            m_env.Refuse(m_env.services.LoadResString(21376), m_c1033);
            return false;
        }
        if (!m_work.m_text.DdxSetText(m_env.services, text, message)) {
            m_env.Refuse(message, m_c1033);
            return false;
        }
        return true;
    }
    for (int i = 0; i < CDateiInfo::kLines; ++i)
        if (!m_work.m_info.DdxSetTextLine(m_env.services, i, m_lines[i]->text().toStdString(), message)) {
            m_env.Refuse(message, m_lines[i]);
            return false;
        }
    return true;
}

void CDateiInfoSheet::OnPageChanged(int page)
{
    if (!StorePage(m_page)) {
        // The old tab is restored with signals blocked, so the revert does not re-enter this
        // handler.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(m_page);
        return;
    }
    m_page = page;
    // The new tab is reloaded from the copy, which already holds anything stored from the other
    // tab.
    LoadPage(page);
}

void CDateiInfoSheet::accept()
{
    if (m_readOnly) {
        // Read-only, OK ends the dialog as rejected, so callers see no change.
        reject();
        return;
    }
    // Only the current tab needs storing here; the other was stored when it was left.
    if (!StorePage(m_page))
        return;
    m_info.Assign(m_work.m_info);
    m_text.Assign(m_work.m_text);
    // Linked after the text is assigned, so the print item uses the new comment.
    m_text.LinkPrintItem();
    QDialog::accept();
}

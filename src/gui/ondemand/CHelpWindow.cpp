/*
 * Shows the HTML pages of one folder in a separate top-level window with back, forward, contents
 * and a full-text search. Open() fixes the folder by remembering its contents page, and Contents()
 * and Search() both rely on that remembered page, so neither does anything before the first
 * Open(). A search fills the hit list, RunSearch() selects its first row, and the list's row
 * change makes OpenHit() load the page and select the first match of the term. The browser's
 * history signals keep the back and forward buttons current, and the window title follows the
 * loaded page's title.
 */
#include "ondemand/CHelpWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Pages larger than this are not searched (the manual's are a few kB).
constexpr qint64 kMaxPageSize = 1024 * 1024;

// Builds a toolbar button with text beside a standard style icon; the '&' mnemonic marker is
// stripped for the accessible name, so "&Back" is announced as "Back".
QToolButton* Button(const QString& text, QStyle::StandardPixmap icon, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    return b;
}

} // namespace

CHelpWindow::CHelpWindow(const ondemand::HelpTexts& texts, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_texts(texts)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(texts.title);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    m_back = Button(texts.back, QStyle::SP_ArrowBack, this);
    m_forward = Button(texts.forward, QStyle::SP_ArrowForward, this);
    m_home = Button(texts.contents, QStyle::SP_DirHomeIcon, this);
    auto* label = new QLabel(texts.search, this);
    m_search = new QLineEdit(this);
    m_search->setClearButtonEnabled(true);
    // The label text may carry a mnemonic '&' and a trailing ':', and both are dropped for the
    // name screen readers use.
    m_search->setAccessibleName(QString(texts.search).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    label->setBuddy(m_search);
    bar->addWidget(m_back);
    bar->addWidget(m_forward);
    bar->addWidget(m_home);
    bar->addStretch(1);
    bar->addWidget(label);
    bar->addWidget(m_search);
    layout->addLayout(bar);

    auto* split = new QSplitter(this);
    m_hits = new QListWidget(split);
    m_hits->setObjectName(QStringLiteral("hits"));
    m_hits->setAccessibleName(m_search->accessibleName());
    // Stays hidden until a search has run.
    m_hits->hide();
    m_browser = new QTextBrowser(split);
    // Links to other sites are handed to the desktop instead of being loaded in the browser.
    m_browser->setOpenExternalLinks(true);
    split->addWidget(m_hits);
    split->addWidget(m_browser);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    connect(m_back, &QToolButton::clicked, this, &CHelpWindow::Back);
    connect(m_forward, &QToolButton::clicked, this, &CHelpWindow::Forward);
    connect(m_home, &QToolButton::clicked, this, &CHelpWindow::Contents);
    connect(m_search, &QLineEdit::returnPressed, this, &CHelpWindow::RunSearch);
    connect(m_hits, &QListWidget::currentRowChanged, this, &CHelpWindow::OpenHit);
    connect(m_browser, &QTextBrowser::backwardAvailable, this, &CHelpWindow::UpdateButtons);
    connect(m_browser, &QTextBrowser::forwardAvailable, this, &CHelpWindow::UpdateButtons);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString page = m_browser->documentTitle();
        setWindowTitle(page.isEmpty() ? m_texts.title : m_texts.title + QStringLiteral(" - ") + page);
    });
    // Both buttons start disabled because the browser has no history yet.
    UpdateButtons();
    resize(900, 640);
}

// The contents page is index.html beside the opened page when that file exists, otherwise the
// opened page itself; it also fixes which folder Search() scans.
void CHelpWindow::Open(const QString& pagePath)
{
    const QFileInfo page(pagePath);
    const QString contents = page.dir().filePath(QStringLiteral("index.html"));
    m_contents = QFileInfo(contents).isFile() ? contents : page.filePath();
    m_browser->setSource(QUrl::fromLocalFile(page.absoluteFilePath()));
    show();
    raise();
    activateWindow();
}

QString CHelpWindow::CurrentPage() const
{
    return m_browser->source().toLocalFile();
}

void CHelpWindow::Back()
{
    m_browser->backward();
}

void CHelpWindow::Forward()
{
    m_browser->forward();
}

void CHelpWindow::Contents()
{
    if (!m_contents.isEmpty())
        m_browser->setSource(QUrl::fromLocalFile(m_contents));
}

// Reads every *.html file of the contents folder in name order, skipping files over kMaxPageSize
// and files that fail to open, and lists each page whose plain text holds the trimmed term,
// ignoring case. An empty term or no opened page hides the list and returns empty.
QStringList CHelpWindow::Search(const QString& term)
{
    m_term = term.trimmed();
    // Blocks currentRowChanged while the list is rebuilt, so clearing and refilling does not open
    // pages through OpenHit().
    const QSignalBlocker block(m_hits);
    m_hits->clear();
    QStringList found;
    if (m_term.isEmpty() || m_contents.isEmpty()) {
        m_hits->hide();
        return found;
    }
    const QDir dir = QFileInfo(m_contents).dir();
    for (const QFileInfo& file : dir.entryInfoList({ QStringLiteral("*.html") }, QDir::Files, QDir::Name)) {
        QFile f(file.filePath());
        if (file.size() > kMaxPageSize || !f.open(QIODevice::ReadOnly))
            continue;
        QTextDocument doc;
        doc.setHtml(QString::fromUtf8(f.readAll()));
        if (!doc.toPlainText().contains(m_term, Qt::CaseInsensitive))
            continue;
        const QString title = doc.metaInformation(QTextDocument::DocumentTitle);
        // A page without a <title> is listed by its file name.
        auto* item = new QListWidgetItem(title.isEmpty() ? file.fileName() : title, m_hits);
        item->setData(Qt::UserRole, file.filePath());
        found << file.filePath();
    }
    if (found.isEmpty()) {
        // The "no hits" row carries no path and cannot be selected, so it never opens a page.
        auto* none = new QListWidgetItem(m_texts.noHits, m_hits);
        none->setFlags(Qt::NoItemFlags);
    }
    m_hits->show();
    return found;
}

void CHelpWindow::RunSearch()
{
    // Selecting row 0 outside the signal blocker emits currentRowChanged and opens the first hit.
    if (!Search(m_search->text()).isEmpty())
        m_hits->setCurrentRow(0);
}

void CHelpWindow::OpenHit(int row)
{
    const QListWidgetItem* item = m_hits->item(row);
    // Rows without a stored path, such as the "no hits" row or row -1 after clearing, are ignored.
    const QString path = item ? item->data(Qt::UserRole).toString() : QString();
    if (path.isEmpty())
        return;
    m_browser->setSource(QUrl::fromLocalFile(path));
    // The first place of the term on the page, selected.
    m_browser->moveCursor(QTextCursor::Start);
    // find() searches forward from the cursor and, without flags, ignores case like Search() does.
    m_browser->find(m_term);
}

void CHelpWindow::UpdateButtons()
{
    m_back->setEnabled(m_browser->isBackwardAvailable());
    m_forward->setEnabled(m_browser->isForwardAvailable());
}

/*
 * Shows the core's message boxes as Qt message boxes, mapping the MB_ style bits to icons, buttons
 * and a default button, and mapping the pressed button back to an ID result. When a delegate is
 * set, it takes all three box calls instead. Show first waits until any earlier box of this object
 * is answered, then picks a parent, builds the box with Configure and records it in m_open until
 * it finishes. While the box runs, the wait cursor is swapped for an arrow. Wait-cursor calls nest
 * through m_waitDepth, and progress calls reach the sink only if one is set.
 */
#include "app/QtInteraction.h"

#include <QApplication>
#include <QEventLoop>

namespace {

QMessageBox::StandardButtons ButtonsFor(unsigned type)
{
    // Only the button-kind bits count; MB_OK and any unknown kind give a lone Ok button.
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_ABORTRETRYIGNORE:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MB_YESNOCANCEL:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO:
        return QMessageBox::Yes | QMessageBox::No;
    case MB_RETRYCANCEL:
        return QMessageBox::Retry | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon IconFor(unsigned type)
{
    // Icon bits that are not listed give a box without an icon.
    switch (type & MB_ICONMASK) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// exec returns the pressed standard button; any value not listed maps to IDCANCEL.
int ResultOf(int button)
{
    switch (button) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Abort:
        return IDABORT;
    case QMessageBox::Retry:
        return IDRETRY;
    case QMessageBox::Ignore:
        return IDIGNORE;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return IDCANCEL;
    }
}

} // namespace

void QtInteraction::Configure(QWidget& widget, const QString& text, unsigned type)
{
    // The caller must pass a QMessageBox, because the cast is not checked.
    auto& box = static_cast<QMessageBox&>(widget);
    box.setText(text);
    box.setIcon(IconFor(type));
    box.setStandardButtons(ButtonsFor(type));
    // Escape answers Cancel where there is one, else the only button.
    const unsigned kind = type & MB_TYPEMASK;
    // Only OK and Yes/No boxes get an explicit escape button here; the other kinds keep Qt's own
    // choice.
    if (kind == MB_OK)
        box.setEscapeButton(QMessageBox::Ok);
    else if (kind == MB_YESNO)
        box.setEscapeButton(QMessageBox::No);
    // For example, MB_YESNO | MB_DEFBUTTON2 makes No the default. MB_OK has no second button, so
    // its default is left alone.
    if ((type & MB_DEFMASK) == MB_DEFBUTTON2) {
        QMessageBox::StandardButton second = QMessageBox::NoButton;
        if (kind == MB_YESNO || kind == MB_YESNOCANCEL)
            second = QMessageBox::No;
        else if (kind == MB_OKCANCEL || kind == MB_RETRYCANCEL)
            second = QMessageBox::Cancel;
        else if (kind == MB_ABORTRETRYIGNORE)
            second = QMessageBox::Retry;
        if (second != QMessageBox::NoButton)
            box.setDefaultButton(second);
    }
}

int QtInteraction::MessageBox(const std::string& text, unsigned type, unsigned helpId)
{
    if (m_delegate)
        return m_delegate->MessageBox(text, type, helpId);
    return Show(m_title, text, type);
}

int QtInteraction::CaptionedMessageBox(const std::string& caption, const std::string& text, unsigned type)
{
    if (m_delegate)
        return m_delegate->CaptionedMessageBox(caption, text, type);
    // An empty caption falls back to the application title.
    return Show(caption.empty() ? m_title : QString::fromStdString(caption), text, type);
}

int QtInteraction::PictureMessageBox(
    const std::string& text, const std::string& picture, const std::string& caption, unsigned type)
{
    if (m_delegate)
        return m_delegate->PictureMessageBox(text, picture, caption, type);
    // In silent mode, a box whose lowest style bit is clear is answered IDOK without being shown;
    // any other box is still shown.
    if (IsSilent() && (type & 1u) == 0)
        return IDOK;
    return Show(m_title, text, type, QString::fromStdString(picture), QString::fromStdString(caption));
}

// A message raised while another box is open (a timer firing in that box's
// event loop, such as a lost line noticed by a poll) waits until the user has
// answered it, so boxes never stack over each other.
void QtInteraction::WaitForOpenBox()
{
    // This loops because another box may have been opened by the time the awaited one closes. The
    // destroyed signal ends the wait even when a box goes away without emitting finished.
    while (m_open) {
        QEventLoop wait;
        QObject::connect(m_open, &QDialog::finished, &wait, &QEventLoop::quit);
        QObject::connect(m_open, &QObject::destroyed, &wait, &QEventLoop::quit);
        wait.exec();
    }
}

int QtInteraction::Show(const QString& title, const std::string& text, unsigned type, const QString& picture,
    const QString& pictureCaption)
{
    WaitForOpenBox();
    // The box is owned by the modal dialog on top, else by the active window, and only then by the
    // frame set with SetParent.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    if (!parent)
        parent = m_parent;
    QMessageBox box(parent);
    box.setWindowTitle(title);
    Configure(box, QString::fromStdString(text), type);
    if (!picture.isEmpty()) {
        // The text as it is, the picture and its caption below it.
        box.setTextFormat(Qt::RichText);
        // The text is escaped so that any markup in it shows literally, and line breaks become
        // <br>.
        box.setText(
            QString::fromStdString(text).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))
            + QStringLiteral("<p><img src=\"%1\"></p><p>%2</p>")
                  .arg(picture.toHtmlEscaped(), pictureCaption.toHtmlEscaped()));
    }
    // Setting m_open before exec makes messages raised inside this box's event loop wait for it.
    // The finished handler clears m_open only if it still points to this box.
    m_open = &box;
    QObject::connect(&box, &QDialog::finished, [this, &box] {
        if (m_open == &box)
            m_open = nullptr;
    });
    // A box over a wait cursor shows the normal pointer.
    const bool waiting = m_waitDepth > 0;
    if (waiting)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int result = box.exec();
    if (waiting)
        QApplication::restoreOverrideCursor();
    return ResultOf(result);
}

void QtInteraction::BeginWaitCursor()
{
    // Each Begin pushes one override cursor. End pops one only while the depth is above zero, so
    // surplus End calls leave the other override cursors alone.
    ++m_waitDepth;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtInteraction::EndWaitCursor()
{
    if (m_waitDepth == 0)
        return;
    --m_waitDepth;
    QApplication::restoreOverrideCursor();
}

void QtInteraction::BeginProgress(const std::string& title)
{
    if (m_sink)
        m_sink->Begin(title);
}

void QtInteraction::SetProgress(int percent)
{
    if (m_sink)
        m_sink->Set(percent);
}

void QtInteraction::EndProgress()
{
    if (m_sink)
        m_sink->End();
}

bool QtInteraction::CancelRequested()
{
    // Without a sink, cancellation is never requested.
    return m_sink && m_sink->CancelRequested();
}

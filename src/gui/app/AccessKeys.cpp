/*
 * Gives the controls of a dialog Alt access keys the first time it is shown. Filter watches Show
 * events and picks dialogs that are not message boxes and whose class name does not start with
 * 'Q'. It flags each such dialog with a dynamic property so later shows are skipped, and then
 * calls Assign. Assign collects the buttons and buddied labels of the dialog's own window and
 * keeps marked letters that are still free. It then marks the first free letter of each remaining
 * text, word starts first.
 */
#include "app/AccessKeys.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QSet>

namespace AccessKeys {

namespace {

// Dynamic property set on a dialog once its keys have been assigned.
constexpr const char* kDoneProperty = "k11AccessKeys";

struct Item {
    QWidget* widget;
    QString text;
};

QString TextOf(QWidget* w)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    return {};
}

void SetTextOf(QWidget* w, const QString& text)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
}

// Buttons with no text or with the accept or reject role of a button box are skipped; labels count
// only with a buddy, plain text and some text.
bool Takes(QWidget* w)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (b->text().isEmpty())
            return false;
        if (auto* box = qobject_cast<QDialogButtonBox*>(b->parentWidget())) {
            const auto role = box->buttonRole(b);
            return role != QDialogButtonBox::AcceptRole && role != QDialogButtonBox::RejectRole;
        }
        return true;
    }
    // Group boxes get none: their buttons and fields have their own, and
    // several titles change with the dialog's state.
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->buddy() && l->textFormat() != Qt::RichText && !l->text().isEmpty();
    return false;
}

// Index of the first single '&'; a '&&' pair is an escaped ampersand and is stepped over. In "A&&B
// &Cd" the pair at 1 and 2 is skipped and 5 is returned. A trailing '&' is never returned.
int Position(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return static_cast<int>(i);
    }
    return -1;
}

QString Unmarked(const QString& text)
{
    const int at = Position(text);
    // Only the marker goes; escaped "&&" pairs stay.
    return at < 0 ? text : QString(text).remove(at, 1);
}

// Index in text of the letter to mark: a free word start first, then any free letter.
int Choose(const QString& text, const QSet<QChar>& used)
{
    for (int pass = 0; pass < 2; ++pass)
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            // The lower-case form is compared, so 'S' and 's' are one key.
            if (!c.isLetterOrNumber() || used.contains(c.toLower()))
                continue;
            // Pass 0 takes only word starts, pass 1 any free letter. With "Open file" and {o, f}
            // used, pass 0 finds nothing and pass 1 returns 1 ('p').
            const bool wordStart = i == 0 || !text[i - 1].isLetterOrNumber();
            if (pass == 1 || wordStart)
                return static_cast<int>(i);
        }
    return -1;
}

} // namespace

QChar Marked(const QString& text)
{
    const int at = Position(text);
    // The letter after the marker, lowered to match the set Assign keeps.
    return at < 0 ? QChar() : text[at + 1].toLower();
}

void Assign(QWidget* dialog)
{
    QList<Item> items;
    // The window check leaves out controls of separate top-level windows that are children of the
    // dialog.
    for (QWidget* w : dialog->findChildren<QWidget*>())
        if (Takes(w) && w->window() == dialog)
            items.push_back({ w, TextOf(w) });
    // Letters the module marked stay, the first control keeping a letter
    // marked twice.
    QSet<QChar> used;
    QList<Item> unmarked;
    for (Item& item : items) {
        const QChar letter = Marked(item.text);
        if (!letter.isNull() && !used.contains(letter)) {
            used.insert(letter);
            continue;
        }
        // A missing or already taken marker is stripped; the item gets a new letter in the next
        // loop.
        item.text = Unmarked(item.text);
        unmarked.push_back(item);
    }
    for (const Item& item : unmarked) {
        const int at = Choose(item.text, used);
        // Text with no free letter or digit is written back without a marker.
        if (at < 0) {
            SetTextOf(item.widget, item.text);
            continue;
        }
        used.insert(item.text[at].toLower());
        SetTextOf(item.widget, QString(item.text).insert(at, QLatin1Char('&')));
    }
}

bool Filter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && !dialog->property(kDoneProperty).toBool() && !qobject_cast<QMessageBox*>(dialog)
            && !QByteArray(dialog->metaObject()->className()).startsWith('Q')) {
            dialog->setProperty(kDoneProperty, true);
            Assign(dialog);
        }
    }
    // Returning false lets the Show event go on to the dialog.
    return false;
}

} // namespace AccessKeys

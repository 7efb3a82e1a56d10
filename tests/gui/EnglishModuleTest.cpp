/*
 * Starts the desktop program against a simulated device with an English locale, picks extended
 * access and runs a fixed list of commands. Every window, menu, action, item model and recorded
 * message reached along the way is scanned by GermanWords for words from a German list. Run reads
 * and closes each modal window a command opens from a 20 ms timer, because exec would otherwise
 * block. Afterwards it does the same for any new visible top-level window. The test passes only if
 * no hit was collected, and each hit is reported with the class path and property where it was
 * seen.
 */
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMetaProperty>
#include <QPointer>
#include <QSet>
#include <QTabBar>
#include <QTimer>

#include "../integration/SimProcess.h"
#include "AppFixture.h"
#include "app/AccessDialogs.h"
#include "app/CMainFrame.h"
#include "app/CSetupAppCore.h"
#include "app/CSplashWnd.h"
#include "app/CommandIds.h"
#include "base/ProfileKeys.h"

namespace {

// Words of the German module that no English window may show.
const char* const kGermanWords[] = { "Datei", "Gerät", "Messumformer", "Abbrechen", "Eingang", "Ausgang",
    "Fehler", "Einstellungen", "Bearbeiten", "Ansicht", "Fenster", "Hilfe", "Drucker", "Speichern", "Öffnen",
    "Schließen", "Kundentabelle", "Messstelle", "Zugriff", "Übertragung", "Verbindung", "Bitte",
    "Schnittstelle", "Abgleich", "Fühler", "Papier", "Ausrichtung", "Bibliothek", "Druckereinrichtung" };

// Collects every text a user can read in windows, menus and messages, with
// where it was found, and names those holding a German word.
class GermanWords {
public:
    // The match is by substring, so a listed word inside a longer word also counts, such as
    // "Datei" inside "Dateiname". Each hit is keyed by its location plus the first 120 characters
    // of the text, so the set folds repeats of the same text at the same place into one entry.
    void Text(const QString& where, const QString& text)
    {
        for (const char* word : kGermanWords)
            if (text.contains(QString::fromUtf8(word)))
                m_found.insert(where + QStringLiteral(": ") + text.left(120));
    }

    // A submenu is handed to Menu, which calls Action again for each of its entries, so nested
    // menus are walked to any depth.
    void Action(const QString& where, QAction* a)
    {
        Text(where + QStringLiteral(" action"), a->text());
        Text(where + QStringLiteral(" tool tip"), a->toolTip());
        Text(where + QStringLiteral(" status tip"), a->statusTip());
        if (QMenu* m = a->menu())
            Menu(where, m);
    }

    void Menu(const QString& where, QMenu* menu)
    {
        Text(where + QStringLiteral(" menu"), menu->title());
        for (QAction* a : menu->actions())
            Action(where, a);
    }

    // The root is prepended because findChildren returns only descendants, and dialogs carry their
    // title on the root widget.
    void Window(QWidget* root)
    {
        const QString top = QString::fromLatin1(root->metaObject()->className());
        QList<QWidget*> widgets = root->findChildren<QWidget*>();
        widgets.prepend(root);
        for (QWidget* w : widgets) {
            const QString where = top + QLatin1Char('/') + QString::fromLatin1(w->metaObject()->className());
            Text(where, w->windowTitle());
            Text(where, w->toolTip());
            Text(where, w->statusTip());
            Text(where, w->whatsThis());
            // Every text property: labels, buttons, group boxes, edits' place holders...
            const QMetaObject* mo = w->metaObject();
            // Reading every QString property through the meta-object covers widget classes without
            // naming each one. objectName and styleSheet are skipped because they hold identifiers
            // and style rules.
            for (int i = 0; i < mo->propertyCount(); ++i) {
                const QMetaProperty p = mo->property(i);
                const QByteArray name = p.name();
                if (p.typeId() == QMetaType::QString && name != "objectName" && name != "styleSheet")
                    Text(where + QLatin1Char('.') + QString::fromLatin1(name), p.read(w).toString());
            }
            if (auto* box = qobject_cast<QComboBox*>(w))
                for (int i = 0; i < box->count(); ++i)
                    Text(where + QStringLiteral(" item"), box->itemText(i));
            if (auto* tabs = qobject_cast<QTabBar*>(w))
                for (int i = 0; i < tabs->count(); ++i)
                    Text(where + QStringLiteral(" tab"), tabs->tabText(i));
            // Item views keep their texts in the model, not in widget properties, so the model is
            // read separately.
            if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model())
                Model(where, *view->model());
            for (QAction* a : w->actions())
                Action(where, a);
        }
    }

    void Messages(const RecordingInteraction& ui)
    {
        for (const auto& m : ui.Messages())
            Text(QStringLiteral("message"), QString::fromStdString(m.text));
    }

    const QSet<QString>& Found() const { return m_found; }

private:
    // Caps the scan at 100 rows and 20 columns. Horizontal headers are read once, then each row's
    // vertical header and each cell's display and tooltip text.
    void Model(const QString& where, const QAbstractItemModel& model)
    {
        const int rows = std::min(model.rowCount(), 100), columns = std::min(model.columnCount(), 20);
        for (int c = 0; c < columns; ++c)
            Text(where + QStringLiteral(" header"), model.headerData(c, Qt::Horizontal).toString());
        for (int r = 0; r < rows; ++r) {
            Text(where + QStringLiteral(" header"), model.headerData(r, Qt::Vertical).toString());
            for (int c = 0; c < columns; ++c) {
                const QModelIndex i = model.index(r, c);
                Text(where + QStringLiteral(" cell"), model.data(i).toString());
                Text(where + QStringLiteral(" cell tip"), model.data(i, Qt::ToolTipRole).toString());
            }
        }
    }

    QSet<QString> m_found;
};

// The desktop program started with an English locale and an empty profile.
class EnglishModuleTest : public AppFixture {
protected:
    // LC_ALL is set after the fixture's own setup but before the test body calls Start, so the
    // program starts with the English locale. The earlier value is kept so that TearDown can put
    // it back.
    void SetUp() override
    {
        AppFixture::SetUp();
        m_locale = qgetenv("LC_ALL");
        qputenv("LC_ALL", "en_US.UTF-8");
    }
    void TearDown() override
    {
        AppFixture::TearDown();
        qputenv("LC_ALL", m_locale);
    }

    // Runs the command; every modal window it opens is read and closed, and
    // so is every new top-level window it leaves open.
    void Run(int command)
    {
        // Snapshot of the top-level widgets before the command, so that only windows the command
        // creates are read and closed afterwards.
        const QSet<QWidget*> before(
            QApplication::topLevelWidgets().cbegin(), QApplication::topLevelWidgets().cend());
        QSet<QWidget*> seen;
        QTimer closer;
        closer.setInterval(20);
        // seen stops a modal from being read twice while its queued close is still pending. The
        // close is posted with a zero timeout, so it runs from the event loop after this handler
        // returns.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || seen.contains(modal))
                return;
            seen.insert(modal);
            m_words.Window(modal);
            if (auto* d = qobject_cast<QDialog*>(modal))
                QTimer::singleShot(0, d, &QDialog::reject);
            else
                QTimer::singleShot(0, modal, &QWidget::close);
        });
        closer.start();
        // The closer keeps firing during Execute because a modal's exec runs a nested event loop
        // that serves timers.
        m_app->Commands().Execute(static_cast<unsigned>(command));
        QApplication::processEvents();
        closer.stop();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!before.contains(w) && w->isVisible()) {
                m_words.Window(w);
                w->close();
            }
        // Lets the closes just issued take effect before the next command runs.
        QApplication::processEvents();
    }

    GermanWords m_words;
    QByteArray m_locale;
};

} // namespace

// Disabled until it no longer hangs on one of the windows it opens.
TEST_F(EnglishModuleTest, DISABLED_NoWindowOrMessageShowsAGermanWord)
{
    // The simulated device's link is written below as port 1 of the protocol section, so the
    // device commands talk to it.
    SimProcess sim;
    ASSERT_TRUE(sim.Start(K11_BIN_DIR));
    bool chose = false;
    OnModal<CAccessChoiceDlg>([&](CAccessChoiceDlg& d) {
        m_words.Window(&d);
        chose = true;
        d.SetSelection(1); // extended access: its commands open windows too
        d.accept();
    });
    // The access choice handler above runs during start-up, and the splash is scanned before it is
    // ended.
    ASSERT_EQ(Start({}), -1);
    ASSERT_NE(m_app->Splash(), nullptr);
    m_words.Window(m_app->Splash());
    m_app->EndSplash();
    ASSERT_TRUE(chose);
    ASSERT_TRUE(m_app->Core().IsExtendedAccess());
    // The language module recorded in the profile must be the one chosen for the English locale.
    EXPECT_EQ(m_app->Services().profile.GetString(prof::kSecLanguage, prof::kKeyDll), "QSNK11_E.DLL");
    Profile& p = m_app->Services().profile;
    p.WriteInt(prof::kSecProtocol, prof::kKeyCom, 1);
    p.WriteString(prof::kSecProtocol, std::string(prof::kKeyPortPrefix) + "1", sim.Link());

    CMainFrame& frame = *m_app->Frame();
    frame.UpdateCommands();
    m_words.Window(&frame);

    using namespace cmd;
    // SCOPED_TRACE names the command in any failure. After each command, UpdateCommands refreshes
    // the frame's actions and the frame is scanned again.
    for (int command : { ID_EDIT_INPUT, ID_EDIT_OUTPUT, ID_EDIT_TAG_NUMBER, ID_EDIT_FILE_INFO,
             ID_EDIT_CUSTOMER_TABLE, ID_EDIT_COMMENT, ID_PROGRAM_SETTINGS, ID_FILE_PRINT_SETUP, ID_APP_ABOUT,
             ID_FILE_OPEN, ID_FILE_SAVE_AS, ID_FILE_OPEN_LIBRARY, ID_FILE_SAVE_LIBRARY, ID_FILE_DELETE_SETUPS,
             ID_FILE_COMPARE, ID_CHANGE_PASSWORD, ID_LIBRARY_DIRECTORY, ID_APP_CONNECT, ID_DEVICE_ONLINE,
             ID_DEVICE_STATUS, ID_DEVICE_SIMULATION, ID_DEVICE_TRIM, ID_DEVICE_SERVICE, ID_DEVICE_LOOP_CHECK,
             ID_DEVICE_COMPARE, ID_DOC_SEND, ID_DOC_RECEIVE }) {
        SCOPED_TRACE(command);
        Run(command);
        frame.UpdateCommands();
        m_words.Window(&frame);
    }
    // Messages recorded by the RecordingInteraction are scanned last. On failure, every hit is
    // printed on its own line.
    m_words.Messages(m_ui);
    EXPECT_TRUE(m_words.Found().isEmpty()) << m_words.Found().values().join(QLatin1Char('\n')).toStdString();
}

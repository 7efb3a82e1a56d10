#pragma once

#include <QStringList>
#include <QWidget>

#include "app/OnDemand.h"

class QLineEdit;
class QListWidget;
class QTextBrowser;
class QToolButton;

// The user manual in a window of the program: the HTML pages of the manual's
// folder in a text browser with contents, back and forward, and a search
// across every page of the folder. Links to other sites go to the desktop.
class CHelpWindow final : public QWidget, public ondemand::HelpWindow {
    Q_OBJECT
public:
    CHelpWindow(const ondemand::HelpTexts& texts, QWidget* parent);

    void Open(const QString& pagePath) override;
    QWidget* Widget() override { return this; }
    QString CurrentPage() const override;
    QStringList Search(const QString& term) override;
    void Back() override;
    void Forward() override;
    void Contents() override;

    QTextBrowser* Browser() const { return m_browser; }
    QListWidget* Hits() const { return m_hits; }

private:
    void RunSearch();
    void OpenHit(int row);
    void UpdateButtons();

    ondemand::HelpTexts m_texts;
    QString m_contents;
    QTextBrowser* m_browser;
    QLineEdit* m_search;
    QListWidget* m_hits;
    QToolButton* m_back;
    QToolButton* m_forward;
    QToolButton* m_home;
    QString m_term;
};

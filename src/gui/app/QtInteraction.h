#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "base/Interaction.h"

// Style bits the desktop's boxes understand besides the core's: the second
// button (No, Cancel) as the default, for questions whose Yes changes what
// the transmitter does. Other Interactions ignore them.
enum : unsigned {
    MB_DEFBUTTON2 = 0x100,
    MB_DEFMASK = 0xF00,
};

// The desktop program's Interaction: Qt message boxes with the icon and the
// buttons the style asks for (their texts come from Qt's German translation),
// the wait cursor and the progress of a running transfer.
class QtInteraction : public Interaction {
public:
    // Receives the progress calls of a running transfer (the transfer dialog).
    class ProgressSink {
    public:
        virtual ~ProgressSink() = default;
        virtual void Begin(const std::string& title) = 0;
        virtual void Set(int percent) = 0;
        virtual void End() = 0;
        virtual bool CancelRequested() = 0;
    };

    int MessageBox(const std::string& text, unsigned type, unsigned helpId = 0) override;
    int CaptionedMessageBox(const std::string& caption, const std::string& text, unsigned type) override;
    int PictureMessageBox(const std::string& text, const std::string& picture, const std::string& caption,
        unsigned type) override;

    void BeginWaitCursor() override;
    void EndWaitCursor() override;

    void BeginProgress(const std::string& title) override;
    void SetProgress(int percent) override;
    void EndProgress() override;
    bool CancelRequested() override;

    // Caption of every message box: the application name.
    void SetTitle(const QString& title) { m_title = title; }
    const QString& Title() const { return m_title; }
    // Owner of the boxes when no window is active (the main frame).
    void SetParent(QWidget* parent) { m_parent = parent; }
    void SetProgressSink(ProgressSink* sink) { m_sink = sink; }
    // Message boxes go to delegate instead (tests answer them); the wait
    // cursor and the progress stay here.
    void SetMessageDelegate(Interaction* delegate) { m_delegate = delegate; }

    // Builds the box without showing it (for tests of icons and buttons).
    static void Configure(QWidget& box, const QString& text, unsigned type);

private:
    int Show(const QString& title, const std::string& text, unsigned type, const QString& picture = {},
        const QString& pictureCaption = {});
    // Returns once no message box of this Interaction is open.
    void WaitForOpenBox();

    QString m_title;
    QPointer<QWidget> m_parent;
    ProgressSink* m_sink = nullptr;
    Interaction* m_delegate = nullptr;
    // The message box on screen, until it is answered.
    QPointer<QMessageBox> m_open;
    int m_waitDepth = 0;
};

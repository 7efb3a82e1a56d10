#pragma once

#include <string>

class OrSetup_482_Doc;

// Follows the application layer: the main window, the D-Bus server and the
// command line register one. Defaults ignore everything.
class CAppObserver {
public:
    virtual ~CAppObserver() = default;
    // A document was created or opened and belongs to the application now.
    virtual void OnDocumentAdded(OrSetup_482_Doc& /*doc*/) { }
    // The document is closed right after this call; drop every reference.
    virtual void OnDocumentClosing(OrSetup_482_Doc& /*doc*/) { }
    // An already open document was asked for again (a file opened twice):
    // bring its window to the front.
    virtual void OnActivateRequest(OrSetup_482_Doc& /*doc*/) { }
    // The main caption (UpdateTitle).
    virtual void OnTitleChanged(const std::string& /*title*/) { }
    // Connected, disconnected or the device status changed.
    virtual void OnConnectionChanged() { }
    // A transfer or online exchange started or ended on the connection.
    virtual void OnBusyChanged(bool /*busy*/) { }
    // The last lease on the document ended: it may be closed or reloaded now.
    virtual void OnDocumentReleased(OrSetup_482_Doc& /*doc*/) { }
    // A quit that was deferred while the connection was busy may go on now.
    virtual void OnQuitReady() { }
};

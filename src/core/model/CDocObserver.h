#pragma once

class OrSetup_482_Doc;

// What changed in a setup document; an observer gets the flags of one change.
enum DocChange : unsigned {
    kDocDataChanged = 1u << 0, // parameter objects changed: views relayout and redraw
    kDocModifiedFlag = 1u << 1, // IsModified changed
    kDocTitle = 1u << 2, // path, title or origin changed
    kDocTagNumber = 1u << 3, // the tag number display (IsTagShown, GetShownTag)
    kDocSaved = 1u << 4, // saved by Save or the device library save (GetLastSavedPath)
    kDocClosed = 1u << 5, // the document is about to be destroyed
};

// A view, the tag display, the window caption or an automation object that
// follows one document. Observers register with AddObserver and must
// unregister before they are destroyed (CDocObserverLink does both).
class CDocObserver {
public:
    virtual ~CDocObserver() = default;
    virtual void OnDocumentChanged(OrSetup_482_Doc& doc, unsigned changes) = 0;
};

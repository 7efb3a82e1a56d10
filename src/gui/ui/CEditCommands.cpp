/*
 * Maps edit-menu command ids to document actions: the file-information sheet, the input, output,
 * customer-table and tag-number dialogs, and undo/redo. Handles and IsEnabled answer for an id,
 * Run performs it on a document, and UpdateUndoRedo copies the undo and redo menu text onto
 * actions. Register wires the ids into a command table with closures that look up the active
 * document when they run, keep it leased during the action, and compute each command's enabled
 * state and, for undo and redo, its text.
 */
#include "ui/CEditCommands.h"

#include <QAction>

#include "app/CSetupAppCore.h"
#include "app/CommandTable.h"
#include "base/Brand.h"
#include "base/Services.h"
#include "model/CAusgangData.h"
#include "model/CEingangData.h"
#include "model/CKundLinMani.h"
#include "model/CTagNrData.h"
#include "model/OrSetup_482_Doc.h"
#include "ui/CAusgangDlg.h"
#include "ui/CDateiInfoSheet.h"
#include "ui/CEingangDlg.h"
#include "ui/CKundLinDlg.h"
#include "ui/CTagNrDlg.h"
#include "ui/DialogEnv.h"

namespace {

// True only when the user accepts the dialog.
template <class Dlg, class Obj> bool Modal(const CDialogEnv& env, Obj& object, QWidget* parent)
{
    Dlg dlg(env, object, parent);
    return dlg.exec() == QDialog::Accepted;
}

bool FileInfo(OrSetup_482_Doc& doc, const CDialogEnv& env, QWidget* parent, int page)
{
    // The sheet runs inside the document's EditFileInfo, which receives whether it was accepted.
    // It always opens editable, titled 21622 for the comment page and 21621 otherwise.
    return doc.EditFileInfo([&] {
        CDateiInfoSheet sheet(env, doc.GetDateiInfo(), doc.GetDateiInfoText(),
            env.Text(page == CDateiInfoSheet::kTextPage ? 21622 : 21621), page, false,
            QString::fromStdString(ProductTitle(doc.IsSecondBrand())), parent);
        return sheet.exec() == QDialog::Accepted;
    });
}

} // namespace

bool CEditCommands::Handles(unsigned id)
{
    switch (id) {
    case kFileInfo:
    case kFileInfoHeader:
    case kFileText:
    case kInput:
    case kOutput:
    case kCustomerTable:
    case kTagNumber:
    case kDeviceData:
    case kUndo:
    case kRedo:
        return true;
    default:
        return false;
    }
}

bool CEditCommands::IsEnabled(const OrSetup_482_Doc& doc, unsigned id)
{
    if (id == kUndo)
        return doc.GetUndoMenuText().second;
    if (id == kRedo)
        return doc.GetRedoMenuText().second;
    // Every other handled command is enabled whenever a document exists; callers narrow this
    // further through canEdit.
    return Handles(id);
}

bool CEditCommands::Run(OrSetup_482_Doc& doc, unsigned id, const CDialogEnv& env, QWidget* parent)
{
    CKonfigParamData* konfig = doc.GetKonfig();
    switch (id) {
    case kFileInfo:
    case kFileInfoHeader:
        return FileInfo(doc, env, parent, CDateiInfoSheet::kHeaderPage);
    case kFileText:
        return FileInfo(doc, env, parent, CDateiInfoSheet::kTextPage);
    case kInput:
        // Without a configuration block no dialog opens and the command reports false.
        return konfig
            && doc.EditObject(CEingangData::kClass, [&] { return Modal<CEingangDlg>(env, *konfig, parent); });
    case kOutput:
        return konfig
            && doc.EditObject(CAusgangData::kClass, [&] { return Modal<CAusgangDlg>(env, *konfig, parent); });
    case kCustomerTable: {
        // The customer table dialog needs the object to exist and to be a CKundLinMani; otherwise
        // nothing opens.
        auto* mani = dynamic_cast<CKundLinMani*>(doc.FindObject(CKundLinMani::kClass));
        return mani
            && doc.EditObject(CKundLinMani::kClass, [&] { return Modal<CKundLinDlg>(env, *mani, parent); });
    }
    case kTagNumber:
        if (!konfig
            || !doc.EditObject(CTagNrData::kClass, [&] { return Modal<CTagNrDlg>(env, *konfig, parent); }))
            return false;
        // The tag display is refreshed only when the dialog was accepted and the edit went
        // through.
        doc.UpdateTagDisplay(true);
        return true;
    case kUndo:
        // Checked again at run time, so a stale menu state cannot undo or redo with nothing
        // available.
        if (!IsEnabled(doc, kUndo))
            return false;
        doc.OnEditUndo();
        return true;
    case kRedo:
        if (!IsEnabled(doc, kRedo))
            return false;
        doc.OnEditRedo();
        return true;
    default:
        return false;
    }
}

void CEditCommands::UpdateUndoRedo(const OrSetup_482_Doc& doc, QAction* undo, QAction* redo)
{
    // Either action may be null and is then left alone.
    if (undo) {
        const auto [text, enabled] = doc.GetUndoMenuText();
        undo->setText(QString::fromStdString(text));
        undo->setEnabled(enabled);
    }
    if (redo) {
        const auto [text, enabled] = doc.GetRedoMenuText();
        redo->setText(QString::fromStdString(text));
        redo->setEnabled(enabled);
    }
}

void CEditCommands::Register(CommandTable& table, std::function<OrSetup_482_Doc*()> activeDocument,
    CDialogEnv env, std::function<QWidget*()> parent, std::function<bool(const OrSetup_482_Doc&)> canEdit,
    std::function<std::unique_ptr<CDocLease>(OrSetup_482_Doc&)> hold)
{
    const unsigned ids[] = { kFileInfo, kFileInfoHeader, kFileText, kInput, kOutput, kCustomerTable,
        kTagNumber, kUndo, kRedo };
    for (unsigned id : ids) {
        // The closures hold copies of the callbacks and environment, and look up the active
        // document each time they run, so a command always acts on the document current at that
        // moment.
        auto run = [id, activeDocument, env, parent, hold] {
            if (OrSetup_482_Doc* doc = activeDocument()) {
                // The dialog works on the document: nothing closes or reloads it meanwhile.
                const auto lease = hold ? hold(*doc) : nullptr;
                Run(*doc, id, env, parent ? parent() : nullptr);
            }
        };
        auto update = [id, activeDocument, canEdit](CommandState& state) {
            const OrSetup_482_Doc* doc = activeDocument();
            // A command is enabled only with an active document, its own condition, and canEdit
            // when one is given.
            state.enabled = doc && IsEnabled(*doc, id) && (!canEdit || canEdit(*doc));
            if (doc && (id == kUndo || id == kRedo)) {
                const auto [text, enabled] = id == kUndo ? doc->GetUndoMenuText() : doc->GetRedoMenuText();
                // Undo and redo text follows the document even while the command is disabled.
                state.text = QString::fromStdString(text);
            }
        };
        table.Register(id, run, update);
    }
}

/*
 * Builds the fixed-width font of the library lists and the message shown when the library folder
 * cannot be listed.
 */
#include "ui/LibraryTexts.h"

#include <QFontDatabase>

#include "base/Services.h"
#include "base/SystemError.h"

QFont LibraryListFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

void ShowFolderError(CServices& services, const std::string& dir, int err)
{
    std::string text = services.LoadResString(libtext::kFolderUnreadable) + "\n" + dir;
    // Only a positive error number adds the system's reason; 0 or a negative value shows just the
    // text and the folder.
    if (err > 0)
        text += "\n" + SystemErrorText(services, err);
    services.ui.AppMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

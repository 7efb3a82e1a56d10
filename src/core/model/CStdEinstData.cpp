/*
 * Assign copies the display, port, language, undo-depth and style settings from another
 * CStdEinstData and returns false for any other class.
 */
#include "model/CStdEinstData.h"

K11_IMPLEMENT_CLASS(CStdEinstData)

bool CStdEinstData::Assign(const COrvaObj& other)
{
    auto o = dynamic_cast<const CStdEinstData*>(&other);
    if (!o)
        return false;
    m_bToolBar = o->m_bToolBar;
    m_bStatusBar = o->m_bStatusBar;
    m_nPortIndex = o->m_nPortIndex;
    m_nLanguage = o->m_nLanguage;
    m_nUndoDepth = o->m_nUndoDepth;
    m_nProgramStyle = o->m_nProgramStyle;
    return true;
}

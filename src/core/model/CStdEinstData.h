#pragma once

#include <string>
#include <vector>

#include "model/COrvaObj.h"

// The program settings the user edits in the settings dialog. Never part of a
// setup file; in the class table so that its name resolves.
class CStdEinstData : public COrvaObj {
    K11_DECLARE_CLASS()
public:
    bool Assign(const COrvaObj& other) override;

    bool m_bToolBar = true;
    bool m_bStatusBar = true;
    int m_nProgramStyle = 1;
    int m_nPortIndex = -1;
    int m_nSearchStart = -1;
    int m_nLanguage = -1;
    int m_nUndoDepth = 10;
    int m_nLanguageCount = 0;
    std::vector<std::string> m_astrLanguageNames;
    std::vector<std::string> m_astrLanguageDlls;
    std::vector<std::string> m_astrLanguageHelps;
    std::string m_strLanguageName;
    std::string m_strLanguageDll;
    std::string m_strLanguageHelp;
};

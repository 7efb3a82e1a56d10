#pragma once

class CStdEinstData;
class Profile;

// Loads the program settings into a CStdEinstData and writes them back. The
// visibility of the tool bar and status bar belongs to the main window, which
// sets and applies them itself.
class CStdEinstProfil {
public:
    static constexpr int kMaxUndoDepth = 99;

    explicit CStdEinstProfil(Profile& profile);

    // Port, languages, undo depth and program style.
    bool Load(CStdEinstData& data) const;
    // "Setup-Protokoll"/"COM" = port index + 1.
    bool WriteComPort(const CStdEinstData& data);
    bool WriteUndoDepth(const CStdEinstData& data);
    bool WriteProgramStyle(const CStdEinstData& data);
    // "Landessprache" from the language lists at the chosen index.
    bool SaveLanguage(const CStdEinstData& data);
    // What the settings dialog's OK writes, only the entries whose value
    // differs from before: language, port, undo depth, program style.
    bool WriteChanged(const CStdEinstData& before, const CStdEinstData& after);

    // The stored depth when it is 0..99, otherwise 10.
    static int GetUndoDepth(const CStdEinstData& data);
    static bool SetUndoDepth(CStdEinstData& data, int depth);
    // Stores the index and copies name, module and help file of that entry.
    static bool SetLanguage(CStdEinstData& data, int index);

private:
    Profile& m_profile;
};

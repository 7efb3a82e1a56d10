#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "model/CLoopRecord.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class CDeviceSession;
class CLoopCheckRun;
struct CServices;

// The loop check window: points, tolerance and reading unit from the
// settings, the technician and reference meter, a table with every point of
// the run. A run (as found, as left) asks first, then drives each point's
// current and takes the reading typed for it; the run's device session puts
// the output back whatever ends it. The record is saved beside the setup
// when a run ends, and printed, previewed or exported on request.
class CLoopCheckDlg : public QDialog {
    Q_OBJECT
public:
    enum Column { kPoint, kExpectedMa, kExpected, kReading, kErrorUa, kErrorPercent, kResult, kColumns };
    using SessionOpener = std::function<std::unique_ptr<CDeviceSession>()>;

    // record: the setup's part (tag, sensor, range, hash) already in it;
    // recordPath: where the record goes, empty without a saved setup; trim:
    // opens the trim window, null when it is not allowed.
    CLoopCheckDlg(CServices& services, CLoopRecord record, std::string recordPath, SessionOpener open,
        std::function<void(QWidget*)> trim, QWidget* parent = nullptr);
    ~CLoopCheckDlg() override;

    // Asks, then starts the run and drives its first point; false when the
    // input is refused, the user said no or the transmitter failed.
    bool StartRun(bool asLeft);
    // The reading of the point driven now, as typed into the entry.
    bool TakeReading(const QString& text);
    bool IsRunning() const { return m_run != nullptr; }
    // Opens the trim window between the runs.
    void Trim();

    const CLoopRecord& Record() const { return m_record; }
    QString Cell(int row, int column) const;
    int Rows() const;
    QString StatusText() const;
    QString PromptText() const;
    QLineEdit* PointsField() const { return m_points; }
    QLineEdit* ReadingField() const { return m_reading; }

    bool SavePdf(const QString& path);
    bool SaveCsv(const QString& path);
    void Preview();
    void Print();

public slots:
    void reject() override;

private:
    void OnTake();
    void OnPdf();
    void OnCsv();
    // Ends the run (cancelled or not), saves the record and tells how it went.
    void EndRun(bool cancelled);
    // The technician's fields into the record and the settings.
    void Collect();
    bool ReadSettings();
    void ShowRun();
    void UpdateState();
    std::string SavePath(const char* extension) const;

    CServices& m_services;
    CLoopRecord m_record;
    std::string m_recordPath;
    SessionOpener m_open;
    std::function<void(QWidget*)> m_trim;
    std::unique_ptr<CLoopCheckRun> m_run;
    bool m_showAsLeft = false;
    bool m_closing = false;
    std::size_t m_point = 0;

    QLineEdit* m_points;
    QLineEdit* m_tolerance;
    QComboBox* m_unit;
    QLineEdit* m_technician;
    QLineEdit* m_meterMake;
    QLineEdit* m_meterSerial;
    QLineEdit* m_meterDue;
    QLineEdit* m_ambient;
    QLabel* m_runTitle;
    QTableWidget* m_table;
    QLabel* m_prompt;
    QLineEdit* m_reading;
    QPushButton* m_take;
    QLabel* m_status;
    QPushButton* m_asFound;
    QPushButton* m_trimButton;
    QPushButton* m_asLeft;
    QPushButton* m_preview;
    QPushButton* m_print;
    QPushButton* m_pdf;
    QPushButton* m_csv;
    QPushButton* m_close;
};

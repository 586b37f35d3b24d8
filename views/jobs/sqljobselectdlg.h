// CSqlJobSelectDlg: the naming of a new database job, the choice of an existing one, or the change
// of an open job's name, scope, offer, sub-sample and auxiliary file.
#pragma once

#include <QDialog>
#include <QMap>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class CPickList;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sql {
class Result;
class Server;
} // namespace sql

class CSqlJobSelectDlg : public QDialog {
    Q_OBJECT

public:
    enum JobSelectMode { NewJob = 0, OpenJob = 1, Properties = 2 };
    enum Flags : unsigned {
        // The offer is fixed: its box stays disabled and empty.
        OfferFixed = 1,
    };

    CSqlJobSelectDlg(QWidget* parent, const QString& caption, const QString& jobName, std::shared_ptr<sql::Server> server,
                     JobSelectMode mode, unsigned flags, quint32 jobId, qint32 season, qint32 workspace, qint32 account,
                     qint32 offer, const QString& auxiliaryName, const QString& auxiliaryPath);
    ~CSqlJobSelectDlg() override;

    // The Setup button's action and the text beside it; before DoModal.
    void SetSetupCallback(std::function<void(QWidget*)> action, const QString& label);
    // 1 (OK) with the outcome filled, 2 (Cancel) otherwise.
    int DoModal();

    quint32 JobId() const { return m_jobId; }
    const QString& JobName() const { return m_jobNameOut; }
    const QString& JobKey() const { return m_jobKey; }
    qint32 SeasonId() const { return m_season; }
    qint32 WorkspaceId() const { return m_workspace; }
    qint32 AccountId() const { return m_account; }
    qint32 OfferId() const { return m_offer; }
    qint32 SubSampleId() const { return m_subSample; }
    // Read by the caller from the dialog after OK (modes NewJob and Properties).
    bool AuxiliaryChosen() const;
    QString AuxiliaryName() const;
    QString AuxiliaryPath() const;
    // The auxiliary file found already there that the user agreed to overwrite; empty otherwise.
    const QString& AgreedReplacement() const { return m_agreedReplacement; }

    // The widgets, for the tests.
    QLineEdit* NameBox() const { return m_name; }
    CPickList* List() const { return m_list; }
    QComboBox* SeasonBox() const { return m_seasons; }
    QComboBox* WorkspaceBox() const { return m_workspaces; }
    QComboBox* AccountBox() const { return m_accounts; }
    QComboBox* OfferBox() const { return m_offers; }
    QComboBox* SubSampleBox() const { return m_subSamples; }
    QComboBox* PathBox() const { return m_paths; }
    QCheckBox* AuxiliaryBox() const { return m_auxiliary; }
    QLineEdit* FileNameBox() const { return m_fileName; }
    QPushButton* SetupButton() const { return m_setup; }
    QLabel* SetupText() const { return m_setupText; }
    QPushButton* Ok() const { return m_ok; }
    // Rows of the current search are still being read.
    bool IsFetching() const { return bool(m_result); }

    void accept() override;

    // The scope the last OpenJob dialog of this run ended with; all 0 at start.
    static void ResetLastScope();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Initialise();
    void FillLookup(QComboBox* box, const char* statement, qint32 initial);
    void FillSubSamples();
    void FillOffers();
    void FillPaths();
    void ScopeChanged();
    void Search();
    void FetchNext();
    void ListSelection();
    void AuxiliaryNameRule();
    bool AuxiliaryChanged() const;
    bool AuxiliaryValid() const;
    void UpdateOk();
    qint32 SelectedId(const QComboBox* box) const;

    QString m_caption;
    QString m_initialName;
    std::shared_ptr<sql::Server> m_server;
    JobSelectMode m_mode;
    unsigned m_flags;
    QString m_givenAuxiliaryName;
    QString m_givenAuxiliaryPath;
    std::function<void(QWidget*)> m_setupAction;
    QString m_setupLabel;

    QLineEdit* m_name = nullptr;
    CPickList* m_list = nullptr;
    QComboBox* m_seasons = nullptr;
    QComboBox* m_workspaces = nullptr;
    QComboBox* m_accounts = nullptr;
    QComboBox* m_subSamples = nullptr;
    QComboBox* m_offers = nullptr;
    QCheckBox* m_auxiliary = nullptr;
    QLineEdit* m_fileName = nullptr;
    QComboBox* m_paths = nullptr;
    QPushButton* m_setup = nullptr;
    QLabel* m_setupText = nullptr;
    QPushButton* m_ok = nullptr;

    std::unique_ptr<sql::Result> m_result;
    // Job id to (name, key) of the rows read.
    QMap<quint32, QPair<QString, QString>> m_jobs;
    bool m_selfSelecting = false;

    quint32 m_jobId;
    QString m_jobNameOut;
    QString m_jobKey;
    qint32 m_season;
    qint32 m_workspace;
    qint32 m_account;
    qint32 m_offer;
    qint32 m_subSample = 0;
    QString m_agreedReplacement;
};

struct DatabaseJobChoice;
// The dialog's outcome after OK into the choice: ids, name, key and the auxiliary file.
void ReadJobChoice(const CSqlJobSelectDlg& dialog, DatabaseJobChoice& choice);

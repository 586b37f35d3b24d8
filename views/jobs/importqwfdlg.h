// The questions of the job file import: what to do with a job file that belongs to a job of the
// database (CImportQWFExistsDlg) or to none (CImportQWFNotExistsDlg), with the import settings,
// and the season, workspace and account under which an imported offer is made
// (CImportQWFOfferSetupDlg).
#pragma once

#include <QDialog>
#include <map>
#include <memory>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace sql {
class Server;
}

// The buttons' answers (the dialog's result).
enum ImportQWFChoice : int {
    ImportMergeAssociated = 900,
    ImportMergeCurrent = 901,
    ImportNewJob = 902,
    ImportNewPreserveKeys = 903,
    ImportNewReallocateKeys = 904,
};

class CImportQWFDlg : public QDialog {
    Q_OBJECT
public:
    QPushButton* Choice(int id) const;
    QPushButton* MergeSetup() const { return m_mergeSetup; }
    QPushButton* OfferSetup() const { return m_offerSetup; }
    QPushButton* CancelButton() const { return m_cancel; }
    QCheckBox* ImportOffer() const { return m_importOffer; }
    QCheckBox* ImportAspectRatios() const { return m_importAspectRatios; }
    QCheckBox* MatchImageKeys() const { return m_matchImageKeys; }

signals:
    // The merge setup dialog is asked for.
    void mergeSetupRequested();

protected:
    // A check box stores its state in its option at once: a cancelled dialog keeps it.
    void OnOptionClicked(QCheckBox* box);

    struct Button {
        int id;
        const char* text;
        const char* meaning;
    };
    CImportQWFDlg(const QString& text, std::initializer_list<Button> buttons, const QString& setupText, QWidget* parent);

    std::map<int, QPushButton*> m_choices;
    QPushButton* m_mergeSetup = nullptr;
    QPushButton* m_offerSetup = nullptr;
    QPushButton* m_cancel = nullptr;
    QCheckBox* m_importOffer = nullptr;
    QCheckBox* m_importAspectRatios = nullptr;
    QCheckBox* m_matchImageKeys = nullptr;
};

class CImportQWFExistsDlg : public CImportQWFDlg {
    Q_OBJECT
public:
    // otherJobOpen: a job is open and it is not the file's job (enables the merge into it);
    // hasOffer: the file has an offer to import.
    CImportQWFExistsDlg(bool otherJobOpen, bool hasOffer, QWidget* parent = nullptr);
};

class CImportQWFNotExistsDlg : public CImportQWFDlg {
    Q_OBJECT
public:
    // jobOpen enables the merge into the open job and the merge setup.
    CImportQWFNotExistsDlg(bool jobOpen, bool hasOffer, QWidget* parent = nullptr);
};

// The season, workspace and account a new offer taken from a job file is made under: three sorted
// lists of the database's active rows, "*" first for none. OK stores their keys in the file-merge
// settings ("*" an empty key); Cancel changes nothing.
class CImportQWFOfferSetupDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 851, IDC_SEASON = 4002, IDC_WORKSPACE = 4003, IDC_ACCOUNT = 4004 };

    explicit CImportQWFOfferSetupDlg(std::shared_ptr<sql::Server> server, QWidget* parent = nullptr);
    QComboBox* Season() const { return m_season; }
    QComboBox* Workspace() const { return m_workspace; }
    QComboBox* Account() const { return m_account; }
    QString SeasonKey() const { return m_seasonKey; }
    QString WorkspaceKey() const { return m_workspaceKey; }
    QString AccountKey() const { return m_accountKey; }
    void accept() override;

private:
    // Fills the box from the statement's rows (id, key, description, default), selecting the
    // remembered key, else the first default; "*" (id 0) goes first.
    void Fill(QComboBox* box, const char* statement, const QString& remembered, std::map<int, QString>& keys);
    static QString KeyOf(const QComboBox* box, const std::map<int, QString>& keys);

    QComboBox* m_season = nullptr;
    QComboBox* m_workspace = nullptr;
    QComboBox* m_account = nullptr;
    QString m_seasonKey;
    QString m_workspaceKey;
    QString m_accountKey;
    std::shared_ptr<sql::Server> m_server;
    std::map<int, QString> m_seasonKeys;
    std::map<int, QString> m_workspaceKeys;
    std::map<int, QString> m_accountKeys;
};

// The questions of the job file import: what to do with a job file that belongs to a job of the
// database (CImportQWFExistsDlg) or to none (CImportQWFNotExistsDlg), with the import settings,
// and the scopes under which an imported offer is kept (CImportOfferSetupDlg).
#pragma once

#include <QDialog>
#include <map>

class QCheckBox;
class QLineEdit;
class QPushButton;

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
    struct Button {
        int id;
        const char* text;
        const char* meaning;
    };
    CImportQWFDlg(const QString& text, std::initializer_list<Button> buttons, const QString& setupText, QWidget* parent);
    // A choice stores the check boxes and closes with its id.
    void Choose(int id);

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

// The season, workspace and account codes an imported offer is filed under; stored on OK.
class CImportOfferSetupDlg : public QDialog {
    Q_OBJECT
public:
    explicit CImportOfferSetupDlg(QWidget* parent = nullptr);
    QLineEdit* Season() const { return m_season; }
    QLineEdit* Workspace() const { return m_workspace; }
    QLineEdit* Account() const { return m_account; }
    void accept() override;

private:
    QLineEdit* m_season = nullptr;
    QLineEdit* m_workspace = nullptr;
    QLineEdit* m_account = nullptr;
};

// The export wizard's pages for the lab details, the name and ID fields, the grouping, the school
// fields (two pages) and the paths.
#pragma once

#include "exchange/export/exportwizard.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// A field list: one read-only column of field names, one row selected at a time; each row holds
// its field id (and, on the school pages, its kind).
QListWidget* MakeExportFieldList(int id, QWidget* parent);
// The first selected row; -1 when none.
int SelectedExportFieldRow(const QListWidget* list);

class CExportLabInfoPpg : public CExportWizard::PAGE {
public:
    CExportLabInfoPpg();
    void OnInitDialog() override;
    void OnSetActive() override;
    void OnKillActive() override;
    QLineEdit* Edit(int index) const { return m_edits[index]; }

private:
    QLineEdit* m_edits[6] = {};
};

class CExportNameIDPpg : public CExportWizard::PAGE {
public:
    CExportNameIDPpg(bool offerBack, std::function<unsigned char(int)> hasIdQuery, int queryArgument);
    void OnInitDialog() override;
    void OnSetActive() override;
    int OnWizardNext() override;

    QRadioButton* TwoFieldsButton() const { return m_two; }
    QRadioButton* OneFieldButton() const { return m_one; }
    QCheckBox* HasIdBox() const { return m_hasIdBox; }
    QListWidget* LastList() const { return m_last; }
    QListWidget* FirstList() const { return m_first; }
    QListWidget* IdList() const { return m_id; }
    QLabel* LastLabel() const { return m_lastLabel; }

private:
    void UpdateState();
    bool CanGoOn() const;
    void SetButtons();

    bool m_offerBack;
    std::function<unsigned char(int)> m_hasIdQuery;
    int m_queryArgument;
    QRadioButton* m_two = nullptr;
    QRadioButton* m_one = nullptr;
    QCheckBox* m_hasIdBox = nullptr;
    QListWidget* m_last = nullptr;
    QListWidget* m_first = nullptr;
    QListWidget* m_id = nullptr;
    QLabel* m_lastLabel = nullptr;
    QLabel* m_firstLabel = nullptr;
    QLabel* m_idLabel = nullptr;
    QString m_captions[2];
};

class CExportGroupingPpg : public CExportWizard::PAGE {
public:
    CExportGroupingPpg();
    void OnInitDialog() override;
    void OnSetActive() override;
    void OnKillActive() override;
    QRadioButton* FolderButton() const { return m_byFolder; }
    QRadioButton* FieldButton() const { return m_byField; }
    QListWidget* FieldList() const { return m_fields; }

private:
    void SetButtons();
    QRadioButton* m_byFolder = nullptr;
    QRadioButton* m_byField = nullptr;
    QListWidget* m_fields = nullptr;
};

// Both school-field pages: the first holds home room, period and teacher, the second track,
// department and title (no folder rows for the title).
class CExportSchoolFieldsPpgBase : public CExportWizard::PAGE {
public:
    void OnInitDialog() override;
    void OnSetActive() override;
    void OnKillActive() override;
    QCheckBox* UseBox(int i) const { return m_use[i]; }
    QListWidget* FieldList(int i) const { return m_lists[i]; }
    QLineEdit* SchoolNameEdit() const { return m_schoolName; }

protected:
    struct Slot {
        int checkId;
        const char* caption;
        int listId;
        bool folderRows;
    };
    CExportSchoolFieldsPpgBase(int templateId, const Slot (&slotList)[3]);
    // The option and the run's school field of slot i.
    virtual struct CSchoolFieldOption& Option(int i) = 0;
    virtual void StoreField(int i, bool on, int kind, const QString& value, const QString& text) = 0;

private:
    void SetButtons();
    Slot m_slots[3];
    QCheckBox* m_use[3] = {};
    QListWidget* m_lists[3] = {};
    QLineEdit* m_schoolName = nullptr;
};

class CExportSchoolFieldsPpg : public CExportSchoolFieldsPpgBase {
public:
    CExportSchoolFieldsPpg();

protected:
    CSchoolFieldOption& Option(int i) override;
    void StoreField(int i, bool on, int kind, const QString& value, const QString& text) override;
};

class CExportSchoolFields2Ppg : public CExportSchoolFieldsPpgBase {
public:
    CExportSchoolFields2Ppg();

protected:
    CSchoolFieldOption& Option(int i) override;
    void StoreField(int i, bool on, int kind, const QString& value, const QString& text) override;
};

class CExportPathsPpg : public CExportWizard::PAGE {
public:
    CExportPathsPpg();
    void OnInitDialog() override;
    void OnSetActive() override;
    bool OnWizardFinish() override;
    QLineEdit* PathEdit() const { return m_path; }
    QLineEdit* FolderEdit() const { return m_folder; }

private:
    QLineEdit* m_path = nullptr;
    QLineEdit* m_folder = nullptr;
    QPushButton* m_browse = nullptr;
};

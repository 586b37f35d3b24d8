// The job collection dialogs: the collection of the open job with its member jobs, the choice of
// a collection, and the choice of several jobs to add.
#pragma once

#include "platform/ui/userinterface.h"

#include <QDialog>
#include <QList>
#include <QMap>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class SqlJobCollectionMemberModel;
class SqlJobCollectionModel;
class SqlJobCollectionMultipleModel;

// Runs a dialog window-modal over its parent; true when it was accepted.
bool execWindowModal(QDialog& dialog);

// Shows the collection of one job and edits its member list. The edits go to the member model and
// are saved by ok(); the other two dialogs are opened from here to choose a collection or to add
// jobs.
class SqlJobCollectionDlg : public QDialog {
    Q_OBJECT

public:
    // The three models are kept as plain pointers and not deleted here, so they must outlive the
    // dialog. The lookups are copied.
    SqlJobCollectionDlg(SqlJobCollectionModel* collections, SqlJobCollectionMemberModel* members,
                        SqlJobCollectionMultipleModel* candidates, const JobCollectionLookups& lookups, quint32 jobId,
                        QWidget* parent);
    ~SqlJobCollectionDlg() override;

    // Runs the dialog with the main window disabled.
    void execModal();
    // 0 when no collection is set.
    quint32 currentCollection() const { return m_collectionId; }
    QLabel* collectionLabel() const { return m_label; }
    QTableView* table() const { return m_table; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* selectButton() const { return m_select; }
    QPushButton* addMoreButton() const { return m_addMore; }
    QPushButton* upButton() const { return m_up; }
    QPushButton* downButton() const { return m_down; }
    QGroupBox* membersArea() const { return m_members; }

public slots:
    void remove();
    void select();
    void multipleMembers();
    void memberUp();
    void memberDown();
    void ok();
    void setCurrentCollection(quint32 id);
    // Makes the row of the dialog's own job current without opening an editor, or clears the
    // current cell if the job has no row.
    void selectCurrentJob();
    void resetState();

private:
    QModelIndex currentJobIndex(int column) const;
    void restoreSettings();
    void saveSettings();

    SqlJobCollectionModel* m_collectionModel;
    SqlJobCollectionMemberModel* m_memberModel;
    SqlJobCollectionMultipleModel* m_candidates;
    JobCollectionLookups m_lookups;
    quint32 m_jobId;
    // Changed only by setCurrentCollection, so that label and member rows are changed along with
    // it.
    quint32 m_collectionId = 0;
    QLabel* m_label = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_select = nullptr;
    QPushButton* m_addMore = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QGroupBox* m_members = nullptr;
    QTableView* m_table = nullptr;
};

// Searches the collections by name and lets the user pick, create, rename or delete one. A single
// match is made current by itself.
class SqlJobCollectionSelectDlg : public QDialog {
    Q_OBJECT

public:
    SqlJobCollectionSelectDlg(SqlJobCollectionModel* collections, QWidget* parent);
    ~SqlJobCollectionSelectDlg() override;

    // Set by ok() from the current row; read it after the dialog was accepted.
    quint32 collectionId = 0;
    QLineEdit* findEdit() const { return m_find; }
    QTableView* table() const { return m_table; }
    QPushButton* okButton() const { return m_ok; }

public slots:
    void findCollections();
    void createCollection();
    void renameCollection();
    void deleteCollection();
    void loadedCollections();
    void resetState();
    void ok();

private:
    void makeCurrent(int row);

    SqlJobCollectionModel* m_model;
    QLineEdit* m_find = nullptr;
    QTableView* m_table = nullptr;
    QPushButton* m_ok = nullptr;
};

// Lists candidate jobs by filters and search text, and hands over the ids the model reports as
// selected. The model does the filtering and selecting; the dialog drives the fetching and the
// buttons.
class SqlJobCollectionMultipleDlg : public QDialog {
    Q_OBJECT

public:
    SqlJobCollectionMultipleDlg(SqlJobCollectionMultipleModel* candidates, const JobCollectionLookups& lookups,
                                QWidget* parent);
    ~SqlJobCollectionMultipleDlg() override;

    // Empty until ok() fills it, so a cancelled dialog yields no jobs.
    QList<uint> jobIds;
    QLineEdit* findEdit() const { return m_find; }
    QTableView* table() const { return m_table; }
    QComboBox* seasonCombo() const { return m_filters[0]; }
    QPushButton* okButton() const { return m_ok; }

public slots:
    // Asks for at most one further batch of rows; called by the timer.
    void fetchMore();
    void resetState();
    void moveUp();
    void moveDown();
    void ok();

private:
    SqlJobCollectionMultipleModel* m_model;
    // In the order season, workspace, account, which seasonCombo() relies on.
    QComboBox* m_filters[3] = {nullptr, nullptr, nullptr};
    QLineEdit* m_find = nullptr;
    QTableView* m_table = nullptr;
    QPushButton* m_all = nullptr;
    QPushButton* m_none = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_ok = nullptr;
    QTimer* m_timer = nullptr;
};

// The find dialogs of the job database: a family, folder, subject or image of any active job,
// searched while the user types and picked from a list.
#pragma once

#include "sql/value.h"

#include <QDialog>
#include <QMap>
#include <QString>

#include <memory>

class CPickList;
class QLineEdit;
class QPushButton;

namespace sql {
class Result;
class Server;
} // namespace sql

// The family shared by the four dialogs: up to three search boxes (Name, ID, Key), one statement
// per box, and a list filled one row per turn of the event loop, so typing stays responsive.
class CSqlFindDlg : public QDialog {
    Q_OBJECT

public:
    enum Box { NameBox, IdBox, KeyBox };
    ~CSqlFindDlg() override;

    // 1 (OK) when an item was chosen, 2 (Cancel) otherwise.
    int DoModal();
    // The chosen row's id as an Int32 value; 0 until OK on a selected item.
    const sql::Value& GetOutcome() const { return m_outcome; }
    qint32 ChosenId() const { return m_outcome.ToInt(); }

    QLineEdit* Edit(Box box) const { return m_boxes[box]; }
    CPickList* List() const { return m_list; }
    QPushButton* Ok() const { return m_ok; }
    // Rows of the current search are still being read.
    bool IsFetching() const { return bool(m_result); }

    void accept() override;

protected:
    struct Kind {
        const char* caption;
        // Field set of the special fields, 0 for none (images).
        int fieldSet;
        bool hasKeyBox;
        bool okStartsEnabled;
    };
    CSqlFindDlg(const Kind& kind, std::shared_ptr<sql::Server> server, QWidget* parent);
    // Builds the widgets and reads the special fields; called by each member's constructor.
    void Initialise();

    // The search statement of a box, with {id}, {lastname}, {firstname} not yet expanded.
    virtual QByteArray SearchText(Box box) const = 0;
    // The list text of a fetched row.
    virtual QString ItemText(sql::Result& row) const = 0;
    // The column that holds the row's id.
    virtual int IdColumn() const { return 1; }
    // The special roles whose column names the dialog reads (6 id, 3 last name, 2 first name).
    virtual QList<int> SpecialRoles() const { return {6}; }
    // Which boxes are enabled once the fields are known, and where the focus goes.
    virtual void EnableBoxes();

    // The column of a special role as "details.`Name`", or '' when the role has no field.
    QByteArray RoleColumn(int role) const;
    bool HasRole(int role) const { return !m_roleNames.value(role).isEmpty(); }
    static QString Column(sql::Result& row, int column);
    static bool IsNullColumn(sql::Result& row, int column);
    // The texts shared by the family, folder and subject items: key first for a key search,
    // else last; the matched-image count at the end.
    static QString DecorateItem(sql::Result& row, const QString& middle, int countColumn);

private:
    void Search(Box box);
    void FetchNext();
    void UpdateOk();
    bool eventFilter(QObject* watched, QEvent* event) override;

    Kind m_kind;
    std::shared_ptr<sql::Server> m_server;
    QLineEdit* m_boxes[3] = {nullptr, nullptr, nullptr};
    CPickList* m_list = nullptr;
    QPushButton* m_ok = nullptr;
    QMap<int, QString> m_roleNames;
    std::unique_ptr<sql::Result> m_result;
    sql::Value m_outcome;
    bool m_updating = false;
};

class CSqlFindFamilyDlg final : public CSqlFindDlg {
    Q_OBJECT
public:
    CSqlFindFamilyDlg(QWidget* parent, std::shared_ptr<sql::Server> server);

protected:
    QByteArray SearchText(Box box) const override;
    QString ItemText(sql::Result& row) const override;
};

class CSqlFindFolderDlg final : public CSqlFindDlg {
    Q_OBJECT
public:
    CSqlFindFolderDlg(QWidget* parent, std::shared_ptr<sql::Server> server);

protected:
    QByteArray SearchText(Box box) const override;
    QString ItemText(sql::Result& row) const override;
};

// Subjects.
class CSqlFindItemDlg final : public CSqlFindDlg {
    Q_OBJECT
public:
    CSqlFindItemDlg(QWidget* parent, std::shared_ptr<sql::Server> server);

protected:
    QByteArray SearchText(Box box) const override;
    QString ItemText(sql::Result& row) const override;
    QList<int> SpecialRoles() const override { return {6, 3, 2}; }
    void EnableBoxes() override;
};

class CSqlFindImageDlg final : public CSqlFindDlg {
    Q_OBJECT
public:
    CSqlFindImageDlg(QWidget* parent, std::shared_ptr<sql::Server> server);

protected:
    QByteArray SearchText(Box box) const override;
    QString ItemText(sql::Result& row) const override;
    int IdColumn() const override { return 0; }
    QList<int> SpecialRoles() const override { return {}; }
    void EnableBoxes() override;
};

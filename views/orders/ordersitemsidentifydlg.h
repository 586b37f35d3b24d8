// OrdersItemsIdentifyDlg: ties online order items to the job's subjects, families or folders, or
// defers or voids them; every action stores at once.
#pragma once

#include "document/documentptr.h"
#include "model/identifyobject.h"
#include "model/objectid.h"

#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QLineEdit>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <map>
#include <memory>

class IdentifyIterator;
class QKeyEvent;
class QLabel;
class QPushButton;
class QSplitter;
class QStackedLayout;

class OrdersItemsIdentifyDlgFindCheckbox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;
public slots:
    void setCheckedTrue() { setChecked(true); }
    void setCheckedFalse() { setChecked(false); }
};

class OrdersItemsIdentifyDlgFindLineEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
};

class OrdersItemsIdentifyDlg : public QDialog {
    Q_OBJECT
public:
    class OrderTableWidgetItem : public QTableWidgetItem {
    public:
        OrderTableWidgetItem(const QString& text, const QDate& day, const QString& order, const QString& item, int position);
        bool operator<(const QTableWidgetItem& other) const override;
        QDateTime date;
        QString orderKey, itemKey;
        int index;
    };
    class ContactTableWidgetItem : public QTableWidgetItem {
    public:
        ContactTableWidgetItem(const QString& contactName, const QString& contactPhone, const QString& contactEmail,
                               const QString& contactNotes);
        QString name, phone, email, notes;
    };
    class ObjectTableWidgetItem : public QTableWidgetItem {
    public:
        explicit ObjectTableWidgetItem(IdentifyObject* owned);
        std::unique_ptr<IdentifyObject> object;
    };
    class IdentifiedTableWidgetItem : public QTableWidgetItem {
    public:
        explicit IdentifiedTableWidgetItem(const DocumentPtr& owner) : document(owner) {}
        DocumentPtr document;
        bool suggested = false;
        int status = -1;
        CTypedObjectID object;
    };
    class FoundTableWidgetItem : public QTableWidgetItem {
    public:
        FoundTableWidgetItem(const CTypedObjectID& found, const QString& description, int number);
        bool operator<(const QTableWidgetItem& other) const override;
        CTypedObjectID object;
        int sequence;
    };
    class ItemsTableWidget : public QTableWidget {
    public:
        using QTableWidget::QTableWidget;
    };
    class FoundTableWidget : public QTableWidget {
    public:
        using QTableWidget::QTableWidget;
        void reset() override;
        void addCandidate(const CTypedObjectID& object, const QString& description);
        int writePosition = 0;
        int sequenceCounter = 0;
    };

    enum { Unidentified = 0, Identified = 1, Deferred = 2, Voided = 3 };

    OrdersItemsIdentifyDlg(const DocumentPtr& document, QWidget* parent);
    ~OrdersItemsIdentifyDlg() override;

    // Disables the calling window while the dialog runs, and enables it again afterwards.
    int run();
    int exec() override;
    void loadItems();

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

public:

    // For the tests and the caller.
    ItemsTableWidget* itemsTable() const { return m_items; }
    FoundTableWidget* foundTable() const { return m_found; }
    QCheckBox* filterBox(int index) const { return m_filters[index]; }
    QLineEdit* searchEdit() const { return m_search; }
    QPushButton* button(const QString& text) const;
    OrdersItemsIdentifyDlgFindCheckbox* findBox(int field) const { return m_findBoxes[field]; }
    OrdersItemsIdentifyDlgFindLineEdit* findEdit(int field) const { return m_findEdits[field]; }
    int currentPage() const { return m_currentPage; }
    IdentifiedTableWidgetItem* identifiedCell(int row) const;
    ObjectTableWidgetItem* objectCell(int row) const;
    int activeRow() const;

    CTypedObjectID suggestItem(int row);
    CTypedObjectID createEntity(int row);
    CObjectID findFolderByName(const QString& text) const;
    void startFind();

public slots:
    void searchItems(const QString& text);
    void searchItemsClear();
    void refilterItem(int row);
    void refilterItems();
    void subjectItemsOnly(int state);
    void familyItemsOnly(int state);
    void folderItemsOnly(int state);
    void gotoNextItem();
    void gotoPreviousItem();
    void gotoNextUnidentifiedItem();
    void gotoPreviousUnidentifiedItem();
    void nextFound();
    void previousFound();
    void itemSelected(int row, int column, int previousRow, int previousColumn);
    void foundSelected(int row);
    void findChanged();
    void resetState();
    void confirmAll();
    void confirm();
    void defer();
    void voided();
    void unidentify();
    void accept() override;
    void create();
    void identify();

private:
    void BuildWidgets();
    QWidget* CreateFindPage(const QString& kind, int first, int last);
    void RestoreSettings();
    void SaveSettings();
    void PostUpdate();
    void UpdateActions();
    void SuggestStep();
    void FoundStep();
    void Goto(int step, bool unidentifiedOnly);
    void MoveFound(int step);
    void SetRowIdentified(int row, const CTypedObjectID& object);
    void Store(int row, int status, const CTypedObjectID& object);
    void SetIcon(int row, const char* name);
    QList<int> SelectedRows() const;
    void KindOnly(QCheckBox* ticked, int state);
    // The keyboard map; Tab and Shift+Tab only where the filter sees them first.
    bool HandleKey(const QKeyEvent& key, bool inFind, bool withTab);

    DocumentPtr m_document;
    QWidget* m_caller;
    QSplitter* m_mainSplitter = nullptr;
    QCheckBox* m_filters[7] = {};
    QLineEdit* m_search = nullptr;
    ItemsTableWidget* m_items = nullptr;
    QLabel* m_contact = nullptr;
    QLabel* m_orderText = nullptr;
    QStackedLayout* m_pages = nullptr;
    QSplitter* m_pageSplitters[3] = {};
    FoundTableWidget* m_found = nullptr;
    std::map<QString, QPushButton*> m_buttons;
    OrdersItemsIdentifyDlgFindCheckbox* m_findBoxes[9] = {};
    OrdersItemsIdentifyDlgFindLineEdit* m_findEdits[9] = {};
    int m_currentPage = 0;
    bool m_searching = false;
    int m_suggestionCursor = 0;
    std::shared_ptr<IdentifyIterator> m_foundIterator;
};

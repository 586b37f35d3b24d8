// ImagesIdentifyDlg: the modal dialog in which the user decides, for each group of images the face
// recognition collected, which subject, family or folder of the open job the images show. It
// never changes the job's matches itself: each decision leaves through its signals. The
// suggestion pass and the candidate search run in steps posted to the dialog itself.
#pragma once

#include "document/documentptr.h"
#include "model/identifyobject.h"
#include "model/objectid.h"
#include "views/controls/qximageswidget.h"
#include "views/identify/imageidentifyitem.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSettings>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <memory>

class IdentifyIterator;
class QPushButton;
class QSplitter;
class QStackedLayout;

class ImagesIdentifyDlgFindCheckbox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;
public slots:
    void setCheckedTrue() { setChecked(true); }
    void setCheckedFalse() { setChecked(false); }
};

class ImagesIdentifyDlgFindLineEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
};

class ImagesIdentifyDlg : public QDialog {
    Q_OBJECT
public:
    enum { Unidentified = 0, Identified = 1 };
    enum Column { ImageColumn = 0, RecognizedColumn = 1, LookupColumn = 2, IdentifiedColumn = 3 };

    class ItemsTableWidget : public QTableWidget {
    public:
        using QTableWidget::QTableWidget;
    };
    class ImagesTableWidgetItem : public QTableWidgetItem {
    public:
        ImagesTableWidgetItem(const QString& text, const ImagesWithFaces& group);
        ImagesWithFaces images;
    };
    class RecognizedTableWidgetItem : public QTableWidgetItem {
    public:
        explicit RecognizedTableWidgetItem(ObjectWithFacesPtr object);
        ObjectWithFacesPtr recognized;
    };
    class LookupTableWidgetItem : public QTableWidgetItem {
    public:
        explicit LookupTableWidgetItem(IdentifyObject* recognizedData);
        // The user's chosen kind when there is one, else the recognized identify data.
        IdentifyObject* inUse() const { return chosen ? chosen.get() : recognized.get(); }
        std::unique_ptr<IdentifyObject> chosen;
        std::unique_ptr<IdentifyObject> recognized;
    };
    class IdentifiedTableWidgetItem : public QTableWidgetItem {
    public:
        explicit IdentifiedTableWidgetItem(const DocumentPtr& owner);
        DocumentPtr document;
        bool suggested = false;
        int state = Unidentified;
        CTypedObjectID object;
    };
    class FoundTableWidgetItem : public QTableWidgetItem {
    public:
        FoundTableWidgetItem(const CTypedObjectID& found, const QString& description, int number);
        bool operator<(const QTableWidgetItem& other) const override;
        std::int32_t objectType;
        CObjectID objectKey;
        QString sortText;
        int serial;
        CTypedObjectID object() const { return CTypedObjectID(objectType, objectKey); }
    };
    class FoundTableWidget : public QTableWidget {
    public:
        using QTableWidget::QTableWidget;
        virtual void reset();
        // Merges the iterator's current object into the rows left from the previous search.
        void addCurrent(IdentifyIterator* it);
        int serial = 0;
        int position = 0;
    };
    class ImagesWidgetLoader : public QxImagesWidgetLoader {
    public:
        explicit ImagesWidgetLoader(const DocumentPtr& owner) : document(owner) {}
        QImage loadImage(const QVariant& id) override;
        void releaseImage(const QVariant&, const QImage&) override {}
        DocumentPtr document;
    };
    class ImagesWidget : public QxImagesWidget {
    public:
        ImagesWidget(QxImagesWidgetLoader* loader, QWidget* parent = nullptr) : QxImagesWidget(loader, parent) {}
        void setImages(const ImagesWithFaces& images);
        void clear();
        const ImagesWithFaces& shownImages() const { return m_images; }

    private:
        ImagesWithFaces m_images;
    };
    // Finds nothing: the search of a row without identify data.
    class NoneIdentifyIterator;

    // kind_mode 0 hides the kind controls; any other value shows them, 1 also starts with
    // "Subject" checked and keeps the "Identify as" group from following the selection.
    ImagesIdentifyDlg(const DocumentPtr& document, int kind_mode, QList<ImageIdentifyItem>* items, QWidget* parent);
    ~ImagesIdentifyDlg() override;

    // Disables the parent window while the dialog runs (enabled again only if it was before).
    int runModal();
    int exec() override;
    // Centred on the caller's window, no larger than the screen's free area and inside it.
    void PlaceOnScreen();
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void loadItems();
    int currentItemRow() const;
    QSet<int> selectedRows() const;
    void moveToNextItem(bool unidentified_only);
    void moveToPreviousItem(bool unidentified_only);
    void postRefresh();
    void updateState();

    void suggest(int row);
    CTypedObjectID createForRow(int row);
    void identifyAs(int type);
    CTypedObjectID findUniqueSubject(const IdentifySubject& given);
    CTypedObjectID findUniqueFamily(const IdentifyFamily& given);
    CTypedObjectID findUniqueFolder(const IdentifyFolder& given);
    static CTypedObjectID uniqueMatch(IdentifyIterator* it);

    void setFindFrom(IdentifyObject* given);
    void startSearch();
    void stopSearch();
    QString findText(int id) const;

    // For the callers and the tests.
    ItemsTableWidget* itemsTable() const { return items_table; }
    FoundTableWidget* foundTable() const { return found_table; }
    QCheckBox* showUnidentified() const { return show_unidentified; }
    QCheckBox* showIdentified() const { return show_identified; }
    QCheckBox* kindFilter(int type) const;
    QCheckBox* identifyAsBox(int type) const;
    QWidget* identifyAsGroup() const { return identify_as_group; }
    QLineEdit* searchEdit() const { return search_edit; }
    QPushButton* clearButton() const { return clear_button; }
    QPushButton* button(const QString& text) const;
    ImagesWidget* leftStrip() const { return left_strip; }
    ImagesWidget* rightStrip() const { return right_strip; }
    ImagesIdentifyDlgFindCheckbox* findBox(int id) const;
    ImagesIdentifyDlgFindLineEdit* findField(int id) const;
    int findKind() const { return find_kind; }
    bool isSearching() const { return search_iterator != nullptr; }
    IdentifiedTableWidgetItem* identifiedCell(int row) const;
    LookupTableWidgetItem* lookupCell(int row) const;
    RecognizedTableWidgetItem* recognizedCell(int row) const;
    // The icon name a row's Identified cell shows ("" for none).
    QString iconName(int row) const;

signals:
    void createdObject(CTypedObjectID object_id);
    void identifiedObject(ImageIdentifyItem item, CTypedObjectID object_id);
    void unidentified(ImageIdentifyItem item);

public slots:
    void searchItems(QString text);
    void searchItemsClear();
    void refilterItem(int row);
    void refilterItems();
    void subjectItemsOnly();
    void familyItemsOnly();
    void folderItemsOnly();
    void gotoNextItem();
    void gotoPreviousItem();
    void gotoNextUnidentifiedItem();
    void gotoPreviousUnidentifiedItem();
    void itemSelected(int row, int, int previous_row, int);
    void resetState();
    void identifyAsSubject(bool checked);
    void identifyAsFamily(bool checked);
    void identifyAsFolder(bool checked);
    void confirmAll();
    void confirm();
    void unidentify();
    void accept() override;
    void create();
    void identify();
    void nextFound();
    void previousFound();
    void foundSelected(int row);
    void findChanged();

private:
    struct FindRow {
        QString kind;
        ImagesIdentifyDlgFindCheckbox* box = nullptr;
        ImagesIdentifyDlgFindLineEdit* field = nullptr;
    };

    void buildFindPanel(QWidget* group);
    QSplitter* buildFindForm(const QString& kind, int first, int last);
    void loadSettings();
    void saveSettings();
    void suggestStep();
    void searchStep();
    void setRowIdentified(int row, const CTypedObjectID& object);
    void setIcon(int row, const char* name);
    void kindOnly(QCheckBox* box);
    void identifyAsClicked(QCheckBox* box, int type);
    void moveFound(int step);
    int rowKind(int row) const;
    const ImageIdentifyItem& itemOf(int row) const { return (*items)[row]; }

    QSettings settings;
    DocumentPtr document;
    int kind_mode;
    QList<ImageIdentifyItem>* items;
    QWidget* parent_wrapper;
    QSplitter* main_splitter = nullptr;
    QSplitter* left_splitter = nullptr;
    QCheckBox* show_unidentified = nullptr;
    QCheckBox* show_identified = nullptr;
    QCheckBox* subjects_only = nullptr;
    QCheckBox* families_only = nullptr;
    QCheckBox* folders_only = nullptr;
    QLineEdit* search_edit = nullptr;
    ItemsTableWidget* items_table = nullptr;
    ImagesWidget* left_strip = nullptr;
    ImagesWidget* right_strip = nullptr;
    QStackedLayout* find_stack = nullptr;
    FoundTableWidget* found_table = nullptr;
    QPushButton* next_button = nullptr;
    QPushButton* previous_button = nullptr;
    QCheckBox* identify_as_subject = nullptr;
    QCheckBox* identify_as_family = nullptr;
    QCheckBox* identify_as_folder = nullptr;
    QWidget* identify_as_group = nullptr;
    QPushButton* confirm_all_button = nullptr;
    QPushButton* confirm_button = nullptr;
    QPushButton* unidentify_button = nullptr;
    QPushButton* accept_button = nullptr;
    QPushButton* create_button = nullptr;
    QPushButton* clear_button = nullptr;
    QPushButton* done_button = nullptr;
    QList<QWidget*> kind_widgets;
    int suggest_cursor = 0;
    bool search_active = false;
    int find_kind = 1;
    QMap<int, FindRow> find_rows;
    QMap<QString, QSplitter*> find_forms;
    std::unique_ptr<ImagesWidgetLoader> images_loader;
    std::shared_ptr<IdentifyIterator> search_iterator;
};

// The images identify dialog: its window, the rows' identification states and actions, the find
// panel with its found list, the row filter, navigation and keys.
#include "views/identify/imagesidentifydlg.h"

#include "document/identify.h"
#include "document/thedocument.h"
#include "model/detailsvalues.h"
#include "platform/ui/messagebox.h"
#include "views/orders/identifysuggest.h"
#include "views/common/programresources.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Shows a table of image groups with the object recognized for each and lets the user confirm,
// replace, create or remove the match of a row. Work runs in small steps through posted events:
// one kind refreshes the buttons, one looks up a suggestion for the next row, and one adds the
// next hit to the found list, so input is handled in between. Making a row current fills the find
// panel from its lookup data and restarts the search. The state of a row lives in its table cells.
// Results leave through the signals identifiedObject, unidentified and createdObject.
const QEvent::Type kImagesIdentifyRefresh = QEvent::Type(QEvent::registerEventType());
const QEvent::Type kImagesIdentifySuggest = QEvent::Type(QEvent::registerEventType());
const QEvent::Type kImagesIdentifySearch = QEvent::Type(QEvent::registerEventType());

// The icon's name stays on the cell, so that a reader tells the states apart without pixels.
constexpr int kImagesIdentifyIconRole = Qt::UserRole + 1;

struct ImagesIdentifyFindField {
    const char* kind;
    const char* label;
};
// The index in this array is the id of the find field: 0 to 3 Subject, 4 to 6 Family, 7 and 8
// Folder. buildFindPanel, setFindFrom and startSearch use these numbers directly, so inserting or
// reordering entries means changing them there too.
const ImagesIdentifyFindField kImagesIdentifyFindFields[9] = {
    {"Subject", "&Last name"}, {"Subject", "First &name"}, {"Subject", "&ID"}, {"Subject", "&Folder"},
    {"Family", "&Name"},       {"Family", "&ID"},          {"Family", "&Folder"}, {"Folder", "&Name"},
    {"Folder", "&ID"}};

const char* const kImagesIdentifyStyle = "selection-background-color: lightgray; selection-color: black";

QString ImagesIdentifyKey(const QString& name) { return QStringLiteral("ImagesIdentify/%1").arg(name); }

// The program's PNG icons by name, loaded once and kept for the run; a missing one is empty.
QIcon ImagesIdentifyIcon(const QString& name)
{
    static QMap<QString, QIcon> icons;
    auto it = icons.constFind(name);
    if (it != icons.constEnd())
        return *it;
    // A picture that cannot be loaded is cached as an empty icon, so its load is not tried again.
    const QPixmap picture = LoadPngResource(name);
    return icons.insert(name, picture.isNull() ? QIcon() : QIcon(picture)).value();
}

// The key is built from the visible label without the mnemonic mark and the blanks: id 0, "&Last
// name", gives "FindSubjectLastname", and id 5, "&ID", gives "FindFamilyID". Rewording a label
// therefore changes the key, and the stored state of that box is no longer found.
QString FindSettingName(int id)
{
    const QString label = QString::fromUtf8(kImagesIdentifyFindFields[id].label).remove(QLatin1Char('&')).remove(QLatin1Char(' '));
    return QStringLiteral("Find") + QString::fromLatin1(kImagesIdentifyFindFields[id].kind) + label;
}

// Both parts are needed: unidentify, for one, leaves a cell whose object has a type but an empty
// key.
bool ImagesIdentifyTypeFound(const CTypedObjectID& id) { return id.type != 0 && !id.key.IsEmpty(); }

} // namespace

// The search of a row without identify data.
class ImagesIdentifyDlg::NoneIdentifyIterator final : public IdentifyIterator {
public:
    // The first step already ends the search, which makes searchStep drop the rows left from the
    // search before.
    bool Next() override { return false; }
    CTypedObjectID GetObjectID() const override { return CTypedObjectID(); }
    QString GetDescription() const override { return QString(); }
};

// Cells.

ImagesIdentifyDlg::ImagesTableWidgetItem::ImagesTableWidgetItem(const QString& text, const ImagesWithFaces& group)
    : QTableWidgetItem(text), images(group)
{
}

ImagesIdentifyDlg::RecognizedTableWidgetItem::RecognizedTableWidgetItem(ObjectWithFacesPtr object)
    : recognized(std::move(object))
{
}

// Takes ownership of the object passed in. A null is replaced by an IdentifyNone, so recognized
// can be used without a check, as identifyAs and updateState do.
ImagesIdentifyDlg::LookupTableWidgetItem::LookupTableWidgetItem(IdentifyObject* recognizedData) : recognized(recognizedData)
{
    if (!recognized)
        recognized.reset(new class IdentifyNone);
    setText(recognized->GetDescription());
}

ImagesIdentifyDlg::IdentifiedTableWidgetItem::IdentifiedTableWidgetItem(const DocumentPtr& owner) : document(owner) {}

ImagesIdentifyDlg::FoundTableWidgetItem::FoundTableWidgetItem(const CTypedObjectID& found, const QString& description, int number)
    : QTableWidgetItem(description), objectType(found.type), objectKey(found.key), sortText(description), serial(number)
{
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

// Orders by the description without regard to case, then by serial, the order of arrival.
// Different objects with equal texts thus have a fixed order: "Lee" with serial 2 comes before
// "LEE" with serial 5.
bool ImagesIdentifyDlg::FoundTableWidgetItem::operator<(const QTableWidgetItem& other) const
{
    const auto* o = dynamic_cast<const FoundTableWidgetItem*>(&other);
    if (!o)
        return QTableWidgetItem::operator<(other);
    const int c = QString::compare(sortText, o->sortText, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : serial < o->serial;
}

// Rewinds the merge position but leaves the rows in place. The next search is merged into them by
// addCurrent, and what it has not reached is cut off at its end by searchStep.
void ImagesIdentifyDlg::FoundTableWidget::reset()
{
    serial = 0;
    position = 0;
}

// Merges one hit into the rows of the previous search and relies on hits arriving in ascending
// order. Rows before position are settled; old rows from there on that sort before the new cell
// are removed. Example: the list shows Adams, Baker and Clark, and the new search yields just
// Baker. Adams is removed, Baker is the same object and stays, position becomes 1, and the end of
// the search removes Clark.
void ImagesIdentifyDlg::FoundTableWidget::addCurrent(IdentifyIterator* it)
{
    auto* cell = new FoundTableWidgetItem(it->GetObjectID(), it->GetDescription(), serial++);
    while (position < rowCount()) {
        auto* at = dynamic_cast<FoundTableWidgetItem*>(item(position, 0));
        if (!at || !(*at < *cell))
            break;
        removeRow(position);
    }
    const int n = position++;
    auto* at = n < rowCount() ? dynamic_cast<FoundTableWidgetItem*>(item(n, 0)) : nullptr;
    // The same object at this place keeps its old row, so a current row survives a repeated
    // search. The new cell was not handed to the table and has to be deleted here.
    if (at && at->objectType == cell->objectType && at->objectKey.Text() == cell->objectKey.Text()) {
        delete cell;
        return;
    }
    insertRow(n);
    setItem(n, 0, cell);
}

QImage ImagesIdentifyDlg::ImagesWidgetLoader::loadImage(const QVariant& id)
{
    // The id is a plain pointer put into the variant by ImagesWidget::setImages; another type or a
    // null gives an empty picture.
    ImageWithFaces* image = id.canConvert<ImageWithFaces*>() ? id.value<ImageWithFaces*>() : nullptr;
    return image ? image->Picture() : QImage();
}

void ImagesIdentifyDlg::ImagesWidget::setImages(const ImagesWithFaces& images)
{
    QVariantList ids;
    QStringList names;
    for (const ImageWithFacesPtr& image : images) {
        ids << QVariant::fromValue(image.get());
        names << image->Name();
    }
    // The list keeps the images alive while the widget shows them.
    if (m_images != images)
        m_images = images;
    setImageIds(ids);
    setToolTip(names.join(QStringLiteral("\n")));
}

void ImagesIdentifyDlg::ImagesWidget::clear()
{
    // The widget drops its ids first, because they are plain pointers to the images that m_images
    // releases next.
    clearImages();
    m_images.clear();
}

// The window.

ImagesIdentifyDlg::ImagesIdentifyDlg(const DocumentPtr& document_, int kind_mode_, QList<ImageIdentifyItem>* items_, QWidget* parent)
    : QDialog(parent), document(document_), kind_mode(kind_mode_), items(items_), parent_wrapper(parent),
      images_loader(std::make_unique<ImagesWidgetLoader>(document_))
{
    // The static makes the registration run once, however many dialogs are created.
    static const int registered = qRegisterMetaType<ImageWithFaces*>("ImageWithFaces*");
    Q_UNUSED(registered);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Its message boxes take this title too.
    setWindowTitle(QStringLiteral("Identify from job collection"));
    auto makeButton = [](const char* text, const char* tip, bool focus) {
        auto* b = new QPushButton(QString::fromUtf8(text));
        if (tip)
            b->setToolTip(QString::fromUtf8(tip));
        // A button without focus leaves the keyboard in the edit field, so the keys handled by
        // eventFilter go on working after a click.
        if (!focus)
            b->setFocusPolicy(Qt::NoFocus);
        // Push buttons in a QDialog are auto-default, and Enter could press one of them. Here
        // Enter belongs to identify, through eventFilter.
        b->setAutoDefault(false);
        return b;
    };
    auto noFocusBox = [](const char* text) {
        auto* box = new QCheckBox(QString::fromUtf8(text));
        box->setFocusPolicy(Qt::NoFocus);
        return box;
    };
    show_unidentified = noFocusBox("&Unidentified");
    show_identified = noFocusBox("Id&entified");
    subjects_only = noFocusBox("Subjects only");
    families_only = noFocusBox("Families only");
    folders_only = noFocusBox("Folders only");
    search_edit = new QLineEdit;

    // Images group.
    auto* imagesGroup = new QGroupBox(QStringLiteral("Images"));
    auto* imagesLayout = new QVBoxLayout(imagesGroup);
    auto* row1 = new QHBoxLayout;
    auto* filterLabel = new QLabel(QStringLiteral("Filter:"));
    row1->addWidget(filterLabel);
    row1->addWidget(subjects_only);
    row1->addWidget(families_only);
    row1->addWidget(folders_only);
    auto* searchLabel = new QLabel(QStringLiteral("&Search:"));
    searchLabel->setBuddy(search_edit);
    row1->addWidget(searchLabel);
    auto* searchBox = new QHBoxLayout;
    searchBox->setContentsMargins(0, 0, 0, 0);
    searchBox->addWidget(search_edit);
    clear_button = new QPushButton;
    clear_button->setFlat(true);
    clear_button->setIcon(ImagesIdentifyIcon(QStringLiteral("CrossSmall")));
    clear_button->setFocusPolicy(Qt::NoFocus);
    searchBox->addWidget(clear_button);
    row1->addLayout(searchBox);
    imagesLayout->addLayout(row1);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(show_unidentified);
    row2->addWidget(show_identified);
    row2->addStretch();
    imagesLayout->addLayout(row2);
    items_table = new ItemsTableWidget(0, 4);
    items_table->setHorizontalHeaderLabels(
        {QStringLiteral("Image"), QStringLiteral("Recognized"), QStringLiteral("Lookup"), QStringLiteral("Identified")});
    items_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    items_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    items_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    items_table->setWordWrap(true);
    items_table->setFocusPolicy(Qt::NoFocus);
    items_table->verticalHeader()->setHighlightSections(false);
    items_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    items_table->horizontalHeader()->setStretchLastSection(true);
    items_table->horizontalHeader()->setHighlightSections(false);
    // The two hidden columns are still in use: their cells carry the images and the lookup data of
    // the row, and searchItems finds text in them as well.
    items_table->setColumnHidden(ImageColumn, true);
    items_table->setColumnHidden(LookupColumn, true);
    items_table->setStyleSheet(QString::fromLatin1(kImagesIdentifyStyle));
    imagesLayout->addWidget(items_table);

    // Recognized group.
    auto* recognizedGroup = new QGroupBox(QStringLiteral("Recognized"));
    auto* recognizedLayout = new QHBoxLayout(recognizedGroup);
    left_strip = new ImagesWidget(images_loader.get());
    right_strip = new ImagesWidget(images_loader.get());
    recognizedLayout->addWidget(left_strip);
    recognizedLayout->addWidget(right_strip);

    left_splitter = new QSplitter(Qt::Horizontal);
    left_splitter->addWidget(imagesGroup);
    left_splitter->addWidget(recognizedGroup);

    next_button = makeButton("Next", "Go to next unidentified entity (F3)", false);
    previous_button = makeButton("Previous", "Go to previous unidentified entity (Shift+F3)", false);
    confirm_all_button = makeButton("Confirm All", "Confirm all suggested entities (Shift+F5)", false);
    confirm_button = makeButton("Confirm", "Confirm selected entities (F5)", true);
    unidentify_button = makeButton("Unidentify", "Unidentify selected entity (Shift+F7)", false);
    accept_button = makeButton("Accept", "Identify selected entity with found (F6)", true);
    create_button = makeButton("Create", "Create a new entity with supplied data", true);
    done_button = makeButton("Done", nullptr, true);

    identify_as_group = new QWidget;
    auto* asLayout = new QHBoxLayout(identify_as_group);
    auto* asLabel = new QLabel(QStringLiteral("Identify as"));
    asLayout->addWidget(asLabel);
    identify_as_subject = new QCheckBox(QStringLiteral("Subject"));
    identify_as_family = new QCheckBox(QStringLiteral("Family"));
    identify_as_folder = new QCheckBox(QStringLiteral("Folder"));
    for (QCheckBox* box : {identify_as_subject, identify_as_family, identify_as_folder}) {
        // The third state stands for a selection of mixed kinds and is set by updateState.
        box->setTristate(true);
        asLayout->addWidget(box);
    }

    auto* leftPanel = new QWidget;
    auto* leftLayout = new QVBoxLayout(leftPanel);
    leftLayout->addWidget(left_splitter);
    auto* leftButtons = new QHBoxLayout;
    leftButtons->addWidget(next_button);
    leftButtons->addWidget(previous_button);
    leftButtons->addWidget(identify_as_group);
    leftButtons->addStretch();
    leftButtons->addWidget(confirm_all_button);
    leftButtons->addWidget(confirm_button);
    leftButtons->addWidget(unidentify_button);
    leftLayout->addLayout(leftButtons);

    auto* findGroup = new QGroupBox(QStringLiteral("Find"));
    // buildFindPanel places accept_button and create_button into its layout, so it has to run
    // after they are made.
    buildFindPanel(findGroup);

    main_splitter = new QSplitter(Qt::Horizontal);
    main_splitter->addWidget(leftPanel);
    main_splitter->addWidget(findGroup);
    auto* mainLayout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(main_splitter);
    mainLayout->addLayout(top);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(done_button);
    mainLayout->addLayout(bottom);

    connect(next_button, &QPushButton::clicked, this, &ImagesIdentifyDlg::gotoNextUnidentifiedItem);
    connect(previous_button, &QPushButton::clicked, this, &ImagesIdentifyDlg::gotoPreviousUnidentifiedItem);
    connect(confirm_all_button, &QPushButton::clicked, this, &ImagesIdentifyDlg::confirmAll);
    connect(confirm_button, &QPushButton::clicked, this, &ImagesIdentifyDlg::confirm);
    connect(unidentify_button, &QPushButton::clicked, this, &ImagesIdentifyDlg::unidentify);
    connect(accept_button, &QPushButton::clicked, this, &ImagesIdentifyDlg::accept);
    connect(create_button, &QPushButton::clicked, this, &ImagesIdentifyDlg::create);
    // QLineEdit::clear does not emit textEdited, the signal that drives searchItems, so the rows
    // are brought back by an explicit call.
    connect(clear_button, &QPushButton::clicked, this, [this] {
        search_edit->clear();
        searchItemsClear();
    });
    connect(done_button, &QPushButton::clicked, this, &QDialog::close);
    connect(identify_as_subject, &QCheckBox::clicked, this, &ImagesIdentifyDlg::identifyAsSubject);
    connect(identify_as_family, &QCheckBox::clicked, this, &ImagesIdentifyDlg::identifyAsFamily);
    connect(identify_as_folder, &QCheckBox::clicked, this, &ImagesIdentifyDlg::identifyAsFolder);
    connect(show_unidentified, &QCheckBox::stateChanged, this, &ImagesIdentifyDlg::refilterItems);
    connect(show_identified, &QCheckBox::stateChanged, this, &ImagesIdentifyDlg::refilterItems);
    connect(subjects_only, &QCheckBox::stateChanged, this, &ImagesIdentifyDlg::subjectItemsOnly);
    connect(families_only, &QCheckBox::stateChanged, this, &ImagesIdentifyDlg::familyItemsOnly);
    connect(folders_only, &QCheckBox::stateChanged, this, &ImagesIdentifyDlg::folderItemsOnly);
    connect(search_edit, &QLineEdit::textEdited, this, &ImagesIdentifyDlg::searchItems);
    connect(items_table, &QTableWidget::cellClicked, this, &ImagesIdentifyDlg::resetState);
    connect(items_table, &QTableWidget::itemSelectionChanged, this, &ImagesIdentifyDlg::resetState);
    connect(items_table, &QTableWidget::currentCellChanged, this, &ImagesIdentifyDlg::itemSelected);
    connect(items_table, &QTableWidget::itemDoubleClicked, this, &ImagesIdentifyDlg::confirm);
    connect(found_table, &QTableWidget::currentCellChanged, this, &ImagesIdentifyDlg::foundSelected);
    connect(left_strip, &QxImagesWidget::clicked, left_strip, [this] { left_strip->selectNextImage(); });
    connect(right_strip, &QxImagesWidget::clicked, right_strip, [this] { right_strip->selectPreviousImage(); });
    // The find fields and their boxes get the same filter in buildFindForm.
    for (QObject* watched : std::initializer_list<QObject*>{items_table, found_table, search_edit, show_unidentified, show_identified})
        watched->installEventFilter(this);

    kind_widgets = {filterLabel, subjects_only, families_only, folders_only, asLabel, identify_as_subject, identify_as_family,
                    identify_as_folder};
    // With kind_mode 0 the choice of kinds is hidden, and loadSettings and saveSettings leave the
    // kind filters alone: a checked but invisible filter would hide rows with no way to bring them
    // back.
    if (kind_mode == 0)
        for (QWidget* w : kind_widgets)
            w->hide();
    if (kind_mode == 1)
        identify_as_subject->setCheckState(Qt::Checked);

    // Read after the connections are made, so a box that changes runs its slots; the tables and
    // the find panel have to exist by then.
    loadSettings();
    postRefresh();
}

ImagesIdentifyDlg::~ImagesIdentifyDlg()
{
    // Saving in the destructor covers each way of closing the dialog, whichever button or key was
    // used.
    saveSettings();
    // Members are destroyed after this body, so the iterator is let go while the document member
    // is still held.
    search_iterator.reset();
}

void ImagesIdentifyDlg::buildFindPanel(QWidget* group)
{
    auto* outer = new QHBoxLayout(group);
    auto* column = new QVBoxLayout;
    outer->addLayout(column);
    auto* stackHolder = new QWidget;
    find_stack = new QStackedLayout(stackHolder);
    // Page 0 is blank, for a row without a kind. The pages added next are 1 Subject, 2 Family and
    // 3 Folder, and setFindFrom uses find_kind as the page index, so their order must not change.
    find_stack->addWidget(new QWidget);
    find_stack->addWidget(buildFindForm(QStringLiteral("Subject"), 0, 3));
    find_stack->addWidget(buildFindForm(QStringLiteral("Family"), 4, 6));
    find_stack->addWidget(buildFindForm(QStringLiteral("Folder"), 7, 8));
    column->addWidget(stackHolder);
    found_table = new FoundTableWidget(0, 1);
    found_table->setHorizontalHeaderLabels({QStringLiteral("Found")});
    // addCurrent keeps the order itself and counts on row positions that the view does not
    // rearrange.
    found_table->setSortingEnabled(false);
    found_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    found_table->setSelectionMode(QAbstractItemView::SingleSelection);
    found_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    found_table->verticalHeader()->hide();
    found_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    found_table->horizontalHeader()->setStretchLastSection(true);
    found_table->horizontalHeader()->setHighlightSections(false);
    found_table->setFocusPolicy(Qt::NoFocus);
    found_table->setStyleSheet(QString::fromLatin1(kImagesIdentifyStyle));
    connect(found_table, &QTableWidget::itemDoubleClicked, this, &ImagesIdentifyDlg::accept);
    column->addWidget(found_table, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(accept_button);
    buttons->addStretch();
    buttons->addWidget(create_button);
    column->addLayout(buttons);
}

QSplitter* ImagesIdentifyDlg::buildFindForm(const QString& kind, int first, int last)
{
    auto* splitter = new QSplitter(Qt::Horizontal);
    for (int id = first; id <= last; ++id) {
        auto* box = new ImagesIdentifyDlgFindCheckbox(QString::fromUtf8(kImagesIdentifyFindFields[id].label));
        // Checked before the connections below, so building the form starts no search.
        box->setChecked(true);
        auto* field = new ImagesIdentifyDlgFindLineEdit;
        box->installEventFilter(this);
        field->installEventFilter(this);
        connect(box, &QCheckBox::stateChanged, this, &ImagesIdentifyDlg::findChanged);
        connect(box, &QCheckBox::stateChanged, field, [field] { field->setFocus(); });
        // Typing first switches the box on, because findText gives an empty text for an unchecked
        // one. Qt calls slots in the order they were connected, so findChanged in the next
        // connection already sees the box checked. textEdited comes from user input and not from
        // setText, which lets setFindFrom fill the fields without starting a search.
        connect(field, &QLineEdit::textEdited, box, &ImagesIdentifyDlgFindCheckbox::setCheckedTrue);
        connect(field, &QLineEdit::textEdited, this, &ImagesIdentifyDlg::findChanged);
        find_rows.insert(id, FindRow{kind, box, field});
        auto* cell = new QWidget;
        auto* cellLayout = new QVBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 0);
        cellLayout->addWidget(box);
        cellLayout->addWidget(field);
        splitter->addWidget(cell);
        splitter->setCollapsible(splitter->count() - 1, false);
    }
    auto* rest = new QWidget;
    auto* restLayout = new QVBoxLayout(rest);
    restLayout->setContentsMargins(0, 0, 0, 0);
    restLayout->addStretch();
    splitter->addWidget(rest);
    // The empty last pane can be collapsed while the fields cannot, so dragging the handles can
    // give the fields the full width without hiding one.
    splitter->setCollapsible(splitter->count() - 1, true);
    find_forms.insert(kind, splitter);
    return splitter;
}

void ImagesIdentifyDlg::loadSettings()
{
    auto readBox = [this](QCheckBox* box, const QString& name) {
        box->setChecked(settings.value(ImagesIdentifyKey(name), 1).toInt() != 0);
    };
    auto readState = [this](const QString& name) { return settings.value(ImagesIdentifyKey(name)).toByteArray(); };
    // On a first run the array is empty; restoreState then fails and leaves the layout as it was
    // built.
    left_splitter->restoreState(readState(QStringLiteral("LeftSplitter")));
    main_splitter->restoreState(readState(QStringLiteral("MainSplitter")));
    items_table->horizontalHeader()->restoreState(readState(QStringLiteral("ItemsTableHeader")));
    // Without stored values both state boxes come up checked, which lets unidentified and
    // identified rows through alike.
    readBox(show_unidentified, QStringLiteral("ShowUnidentified"));
    readBox(show_identified, QStringLiteral("ShowIdentified"));
    if (kind_mode != 0) {
        readBox(subjects_only, QStringLiteral("SubjectsOnly"));
        readBox(families_only, QStringLiteral("FamiliesOnly"));
        readBox(folders_only, QStringLiteral("FoldersOnly"));
    }
    for (auto it = find_rows.constBegin(); it != find_rows.constEnd(); ++it)
        readBox(it->box, FindSettingName(it.key()));
    for (auto it = find_forms.constBegin(); it != find_forms.constEnd(); ++it)
        it.value()->restoreState(readState(it.key() + QStringLiteral("Splitter")));
}

void ImagesIdentifyDlg::saveSettings()
{
    auto writeBox = [this](QCheckBox* box, const QString& name) { settings.setValue(ImagesIdentifyKey(name), box->isChecked() ? 1 : 0); };
    settings.setValue(ImagesIdentifyKey(QStringLiteral("LeftSplitter")), left_splitter->saveState());
    settings.setValue(ImagesIdentifyKey(QStringLiteral("MainSplitter")), main_splitter->saveState());
    settings.setValue(ImagesIdentifyKey(QStringLiteral("ItemsTableHeader")), items_table->horizontalHeader()->saveState());
    writeBox(show_unidentified, QStringLiteral("ShowUnidentified"));
    writeBox(show_identified, QStringLiteral("ShowIdentified"));
    if (kind_mode != 0) {
        writeBox(subjects_only, QStringLiteral("SubjectsOnly"));
        writeBox(families_only, QStringLiteral("FamiliesOnly"));
        writeBox(folders_only, QStringLiteral("FoldersOnly"));
    }
    for (auto it = find_rows.constBegin(); it != find_rows.constEnd(); ++it)
        writeBox(it->box, FindSettingName(it.key()));
    for (auto it = find_forms.constBegin(); it != find_forms.constEnd(); ++it)
        settings.setValue(ImagesIdentifyKey(it.key() + QStringLiteral("Splitter")), it.value()->saveState());
    settings.sync();
}

int ImagesIdentifyDlg::runModal()
{
    QWidget* caller = parent_wrapper ? parent_wrapper->window() : nullptr;
    const bool wasEnabled = caller && caller->isEnabled();
    if (wasEnabled)
        caller->setEnabled(false);
    // A child of the disabled window would be disabled with it.
    setEnabled(true);
    // Enables the window in its destructor, so this happens even when exec is left by an
    // exception. A window that was disabled on entry is left disabled.
    struct Reenable {
        QWidget* window;
        bool enable;
        ~Reenable()
        {
            if (enable && window)
                window->setEnabled(true);
        }
    } reenable{caller, wasEnabled};
    return exec();
}

void ImagesIdentifyDlg::PlaceOnScreen()
{
    QWidget* caller = parent_wrapper ? parent_wrapper->window() : nullptr;
    QScreen* screen = caller && caller->screen() ? caller->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    // Polishing applies the style and the font first, on which the size hint in the next line
    // depends.
    ensurePolished();
    QSize wanted = size().expandedTo(minimumSizeHint());
    // The frame's decorations are outside the widget's size; leave room for a typical one.
    const QSize room = available.size() - QSize(16, 40);
    if (available.isValid())
        wanted = wanted.boundedTo(room);
    resize(wanted);
    // Centres the window on the caller; the bounds below then push it back into the screen where
    // the caller sits near an edge.
    QPoint at = caller ? caller->frameGeometry().center() - QPoint(wanted.width() / 2, wanted.height() / 2) : pos();
    if (available.isValid()) {
        // The upper bound leaves 16 pixels beside and 40 below for the frame. On a screen from 0
        // to 1919 a window 800 wide may start at 1919 - 800 - 16 = 1103 at most, so a wish for
        // 1500 becomes 1103. At the widest size allowed, 1904, the result is -1 and qMax raises it
        // to 0, because qBound needs a maximum that is not below its minimum.
        at.setX(qBound(available.left(), at.x(), qMax(available.left(), available.right() - wanted.width() - 16)));
        at.setY(qBound(available.top(), at.y(), qMax(available.top(), available.bottom() - wanted.height() - 40)));
    }
    move(at);
}

// Refills the table on each run before the window is shown. The suggest event posted by loadItems
// waits for an event loop, so the suggestions arrive row by row in the open window.
int ImagesIdentifyDlg::exec()
{
    PlaceOnScreen();
    loadItems();
    // New rows are visible whatever the filter boxes say, so the restored filter has to be applied
    // once the rows exist.
    refilterItems();
    search_edit->setFocus();
    show();
    const int result = QDialog::exec();
    hide();
    return result;
}

bool ImagesIdentifyDlg::event(QEvent* e)
{
    if (e->type() == kImagesIdentifyRefresh) {
        updateState();
        return true;
    }
    if (e->type() == kImagesIdentifySuggest) {
        suggestStep();
        return true;
    }
    if (e->type() == kImagesIdentifySearch) {
        searchStep();
        return true;
    }
    return QDialog::event(e);
}

// Posted and not called, so that several changes in a row can be answered by one updateState after
// they are done. The event queue owns and deletes the event.
void ImagesIdentifyDlg::postRefresh() { QCoreApplication::postEvent(this, new QEvent(kImagesIdentifyRefresh)); }

void ImagesIdentifyDlg::loadItems()
{
    items_table->setRowCount(0);
    const int count = items ? items->size() : 0;
    for (int row = 0; row < count; ++row) {
        const ImageIdentifyItem& item = itemOf(row);
        items_table->insertRow(row);
        auto* image = new ImagesTableWidgetItem(item.text, item.images);
        auto* recognized = new RecognizedTableWidgetItem(item.recognized);
        if (item.recognized) {
            const QString name = item.recognized->DisplayName();
            const DocumentPtr owner = item.recognized->Document();
            // An object of the open job itself stands in bold under its plain name; one from
            // another job carries that job's title, as in "Ann Lee [Spring]".
            if (owner == document) {
                recognized->setText(name);
                QFont bold = recognized->font();
                bold.setWeight(75);
                recognized->setFont(bold);
            } else {
                recognized->setText(QStringLiteral("%1 [%2]").arg(name, owner ? owner->GetTitle() : QString()));
            }
        }
        IdentifyObjectPtr given = item.recognized ? item.recognized->IdentifyData() : IdentifyObjectPtr();
        // The cell owns its lookup data, so it gets a clone and the recognized object keeps its
        // own.
        auto* lookup = new LookupTableWidgetItem(given ? given->Clone() : new class IdentifyNone);
        auto* identified = new IdentifiedTableWidgetItem(document);
        QTableWidgetItem* const cells[] = {image, recognized, lookup, identified};
        for (QTableWidgetItem* cell : cells)
            cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        items_table->setItem(row, ImageColumn, image);
        items_table->setItem(row, RecognizedColumn, recognized);
        items_table->setItem(row, LookupColumn, lookup);
        items_table->setItem(row, IdentifiedColumn, identified);
    }
    QCoreApplication::postEvent(this, new QEvent(kImagesIdentifySuggest));
}

ImagesIdentifyDlg::IdentifiedTableWidgetItem* ImagesIdentifyDlg::identifiedCell(int row) const
{
    return dynamic_cast<IdentifiedTableWidgetItem*>(items_table->item(row, IdentifiedColumn));
}

ImagesIdentifyDlg::LookupTableWidgetItem* ImagesIdentifyDlg::lookupCell(int row) const
{
    return dynamic_cast<LookupTableWidgetItem*>(items_table->item(row, LookupColumn));
}

ImagesIdentifyDlg::RecognizedTableWidgetItem* ImagesIdentifyDlg::recognizedCell(int row) const
{
    return dynamic_cast<RecognizedTableWidgetItem*>(items_table->item(row, RecognizedColumn));
}

QString ImagesIdentifyDlg::iconName(int row) const
{
    const IdentifiedTableWidgetItem* cell = identifiedCell(row);
    return cell ? cell->data(kImagesIdentifyIconRole).toString() : QString();
}

QCheckBox* ImagesIdentifyDlg::kindFilter(int type) const
{
    return type == OT_SUBJECT ? subjects_only : type == OT_FAMILY ? families_only : type == OT_FOLDER ? folders_only : nullptr;
}

// updateState uses the result without a check, which holds for the three types it passes; another
// type gives null.
QCheckBox* ImagesIdentifyDlg::identifyAsBox(int type) const
{
    return type == OT_SUBJECT  ? identify_as_subject
           : type == OT_FAMILY ? identify_as_family
           : type == OT_FOLDER ? identify_as_folder
                               : nullptr;
}

QPushButton* ImagesIdentifyDlg::button(const QString& text) const
{
    for (QPushButton* b : {next_button, previous_button, confirm_all_button, confirm_button, unidentify_button, accept_button,
                           create_button, done_button})
        if (b->text() == text)
            return b;
    return nullptr;
}

ImagesIdentifyDlgFindCheckbox* ImagesIdentifyDlg::findBox(int id) const { return find_rows.value(id).box; }

ImagesIdentifyDlgFindLineEdit* ImagesIdentifyDlg::findField(int id) const { return find_rows.value(id).field; }

// 0 stands for a row whose kind is not known. refilterItem hides such a row as soon as one of the
// kind filters is checked.
int ImagesIdentifyDlg::rowKind(int row) const
{
    const LookupTableWidgetItem* lookup = lookupCell(row);
    return lookup && lookup->inUse() ? lookup->inUse()->GetType() : 0;
}

// The name is stored together with the icon, so iconName can tell the state even when the picture
// is missing. A null name clears both.
void ImagesIdentifyDlg::setIcon(int row, const char* name)
{
    IdentifiedTableWidgetItem* cell = identifiedCell(row);
    if (!cell)
        return;
    cell->setIcon(name ? ImagesIdentifyIcon(QString::fromLatin1(name)) : QIcon());
    cell->setData(kImagesIdentifyIconRole, name ? QString::fromLatin1(name) : QString());
}

// Lookups and suggestions.

CTypedObjectID ImagesIdentifyDlg::uniqueMatch(IdentifyIterator* it) { return UniqueIdentifyMatch(it); }

CTypedObjectID ImagesIdentifyDlg::findUniqueSubject(const IdentifySubject& given) { return SuggestSubject(*document, given); }

CTypedObjectID ImagesIdentifyDlg::findUniqueFamily(const IdentifyFamily& given) { return SuggestFamily(*document, given); }

CTypedObjectID ImagesIdentifyDlg::findUniqueFolder(const IdentifyFolder& given) { return SuggestFolder(*document, given); }

// Looks up the row's data in the open job and offers the object that comes back. An offer is a
// cell in state Unidentified with suggested set; identifiedObject is not emitted before the user
// confirms it.
void ImagesIdentifyDlg::suggest(int row)
{
    const LookupTableWidgetItem* lookup = lookupCell(row);
    IdentifiedTableWidgetItem* cell = identifiedCell(row);
    if (!lookup || !cell || !lookup->inUse())
        return;
    const IdentifyObject* given = lookup->inUse();
    CTypedObjectID found;
    // A lookup of none of these three kinds leaves found empty, and the row stays as it is.
    if (const auto* subject = dynamic_cast<const IdentifySubject*>(given))
        found = findUniqueSubject(*subject);
    else if (const auto* family = dynamic_cast<const IdentifyFamily*>(given))
        found = findUniqueFamily(*family);
    else if (const auto* folder = dynamic_cast<const IdentifyFolder*>(given))
        found = findUniqueFolder(*folder);
    if (!ImagesIdentifyTypeFound(found))
        return;
    cell->state = Unidentified;
    cell->suggested = true;
    cell->object = found;
    cell->setText(document->GetObjectDisplayName(found));
    setIcon(row, "IdentifySuggested");
}

// Does at most one lookup per event and then posts the next event, so the window stays usable with
// many rows. Rows that the user has identified meanwhile, or that have a suggestion already, are
// passed over: with rows 0 and 1 identified, the first event goes straight to row 2. The chain
// ends when the cursor has passed the last row.
void ImagesIdentifyDlg::suggestStep()
{
    const int rows = items_table->rowCount();
    while (suggest_cursor < rows) {
        const IdentifiedTableWidgetItem* cell = identifiedCell(suggest_cursor);
        if (cell && cell->state != Identified && !cell->suggested)
            break;
        ++suggest_cursor;
    }
    if (suggest_cursor >= rows)
        return;
    // The cursor moves on whether or not a suggestion came out, so a row without a match cannot
    // hold up the chain.
    suggest(suggest_cursor++);
    QCoreApplication::postEvent(this, new QEvent(kImagesIdentifySuggest));
}

// Actions.

void ImagesIdentifyDlg::setRowIdentified(int row, const CTypedObjectID& object)
{
    IdentifiedTableWidgetItem* cell = identifiedCell(row);
    cell->state = Identified;
    cell->object = object;
    cell->setText(document->GetObjectDisplayName(object));
    setIcon(row, "IdentifyIdentified");
    // Emitted when the cell is complete, so a slot that looks at the row sees its new state.
    // Refiltering comes last, as an identified row may have to disappear.
    emit identifiedObject(itemOf(row), object);
    refilterItem(row);
}

// Turns the suggestions of the selected rows into matches and passes over rows without one. The
// row numbers are copied and sorted first because a QSet has no order, so the signals go out from
// top to bottom.
void ImagesIdentifyDlg::confirm()
{
    QList<int> rows = selectedRows().values();
    std::sort(rows.begin(), rows.end());
    for (int row : rows) {
        IdentifiedTableWidgetItem* cell = identifiedCell(row);
        if (!cell || !cell->suggested)
            continue;
        cell->state = Identified;
        cell->suggested = false;
        setIcon(row, "IdentifyIdentified");
        emit identifiedObject(itemOf(row), cell->object);
        refilterItem(row);
    }
    // Hiding a row does not change row numbers, so the move still starts from the current row even
    // if the filter has just hidden it.
    moveToNextItem(true);
    postRefresh();
}

void ImagesIdentifyDlg::confirmAll()
{
    if (AfxMessageBox(QStringLiteral("Are you sure you want to confirm all?"), MB_YESNO | MB_ICONQUESTION, windowTitle()) != IDYES)
        return;
    // Covers the whole table and not the selection: suggestions in rows hidden by a filter or a
    // search are confirmed too.
    for (int row = 0; row < items_table->rowCount(); ++row) {
        IdentifiedTableWidgetItem* cell = identifiedCell(row);
        // setRowIdentified leaves the suggested flag as it is, so a row matched through Accept may
        // still carry it; the state test keeps such a row from being reported again here.
        if (!cell || !cell->suggested || cell->state == Identified)
            continue;
        cell->state = Identified;
        cell->suggested = false;
        setIcon(row, "IdentifyIdentified");
        emit identifiedObject(itemOf(row), cell->object);
        refilterItem(row);
    }
    refilterItems();
    moveToNextItem(true);
    postRefresh();
}

// Matches the current row with the current hit of the found list. It overrides QDialog::accept
// without calling it, so the dialog stays open and ends through Done or Escape. Without a hit, or
// when currentItemRow gives -1, nothing happens.
void ImagesIdentifyDlg::accept()
{
    const int row = currentItemRow();
    // Without a current hit currentRow is -1; item then returns null, and the cast passes the null
    // on.
    const auto* found = dynamic_cast<FoundTableWidgetItem*>(found_table->item(found_table->currentRow(), 0));
    if (!found || row < 0)
        return;
    setRowIdentified(row, found->object());
    gotoNextUnidentifiedItem();
}

// Decides what Enter does. A current hit is accepted, unless the row also has a suggestion that
// differs from it in type or key: then a message asks for Confirm or Accept and nothing changes.
// Without a hit the suggestion is confirmed. So suggestion A with hit A, or hit B without a
// suggestion, is accepted at once, while suggestion A with hit B brings the message.
void ImagesIdentifyDlg::identify()
{
    const int row = currentItemRow();
    if (row < 0)
        return;
    const IdentifiedTableWidgetItem* cell = identifiedCell(row);
    const auto* found = dynamic_cast<FoundTableWidgetItem*>(found_table->item(found_table->currentRow(), 0));
    if (found) {
        if (cell->suggested && (found->objectType != cell->object.type || found->objectKey.Text() != cell->object.key.Text())) {
            AfxMessageBox(QStringLiteral("The entity you have found does not match what has been selected.\n\nClick on Confirm to "
                                         "identify with the suggested entity or Accept for the found entity."),
                          MB_OK | MB_ICONINFORMATION, windowTitle());
            return;
        }
        accept();
        return;
    }
    if (cell->suggested)
        confirm();
}

void ImagesIdentifyDlg::unidentify()
{
    QList<int> rows = selectedRows().values();
    std::sort(rows.begin(), rows.end());
    for (int row : rows) {
        IdentifiedTableWidgetItem* cell = identifiedCell(row);
        if (!cell)
            continue;
        cell->state = Unidentified;
        // The type stays and just the key is emptied, which is enough for the cell to name no
        // object.
        cell->object.key = CObjectID();
        cell->suggested = false;
        cell->setText(QString());
        setIcon(row, nullptr);
        emit unidentified(itemOf(row));
        // Runs after the signal has removed the match. The same object may come back as a
        // suggestion, but the state stays Unidentified until it is confirmed.
        suggest(row);
        refilterItem(row);
    }
    moveToNextItem(true);
    postRefresh();
}

// Makes an object in the open job from the recognized one. A copyable object copies itself; for
// any other a subject is created from empty values. A row with nothing recognized gives an empty
// id, and create leaves that row alone.
CTypedObjectID ImagesIdentifyDlg::createForRow(int row)
{
    const RecognizedTableWidgetItem* recognized = recognizedCell(row);
    if (!recognized || !recognized->recognized)
        return CTypedObjectID();
    CTypedObjectID result;
    if (const auto* copyable = dynamic_cast<const CopyableObjectWithFaces*>(recognized->recognized.get()))
        result = copyable->CopyTo(document);
    else
        result = CTypedObjectID(OT_SUBJECT, document->CreateSubject(CObjectID(), QString(), CDetailsValues(), QString()));
    emit createdObject(result);
    return result;
}

void ImagesIdentifyDlg::create()
{
    QList<int> rows = selectedRows().values();
    std::sort(rows.begin(), rows.end());
    if (rows.size() > 1 &&
        AfxMessageBox(QStringLiteral("Are you sure you want to create for all selected?"), MB_YESNO | MB_ICONQUESTION, windowTitle()) !=
            IDYES)
        return;
    for (int row : rows) {
        const IdentifiedTableWidgetItem* cell = identifiedCell(row);
        // Hidden and already identified rows are left out, so a wide selection makes no objects
        // for rows the user cannot see or has finished.
        if (items_table->isRowHidden(row) || !cell || cell->state == Identified)
            continue;
        const CTypedObjectID made = createForRow(row);
        // With an empty id the row keeps its state and its suggestion, and identifiedObject is not
        // emitted for it.
        if (ImagesIdentifyTypeFound(made)) {
            IdentifiedTableWidgetItem* target = identifiedCell(row);
            target->state = Identified;
            target->object = made;
            target->setText(document->GetObjectDisplayName(made));
            setIcon(row, "IdentifyIdentified");
            emit identifiedObject(itemOf(row), made);
        }
    }
    const int current = currentItemRow();
    if (current >= 0)
        refilterItem(current);
    moveToNextItem(true);
    postRefresh();
}

// Lets the three boxes act like radio buttons that can also all be off. setCheckState does not
// emit clicked, so unchecking the others does not lead back into this function.
void ImagesIdentifyDlg::identifyAsClicked(QCheckBox* box, int type)
{
    for (QCheckBox* other : {identify_as_subject, identify_as_family, identify_as_folder})
        if (other != box)
            other->setCheckState(Qt::Unchecked);
    // A click takes a tristate box from unchecked to partially checked first, so both other states
    // count as chosen. Unless kind_mode is 1, updateState then makes it fully checked if the
    // selection has this one kind, and the next click goes on to unchecked and gives type 0.
    identifyAs(box->checkState() != Qt::Unchecked ? type : 0);
}

void ImagesIdentifyDlg::identifyAsSubject(bool) { identifyAsClicked(identify_as_subject, OT_SUBJECT); }
void ImagesIdentifyDlg::identifyAsFamily(bool) { identifyAsClicked(identify_as_family, OT_FAMILY); }
void ImagesIdentifyDlg::identifyAsFolder(bool) { identifyAsClicked(identify_as_folder, OT_FOLDER); }

void ImagesIdentifyDlg::identifyAs(int type)
{
    for (int row : selectedRows()) {
        LookupTableWidgetItem* lookup = lookupCell(row);
        // A row whose recognized data already has a kind keeps it; the choice applies to rows of
        // unknown kind.
        if (!lookup || lookup->recognized->GetType() != 0)
            continue;
        IdentifyObject* chosen = nullptr;
        QString text;
        switch (type) {
        case OT_FOLDER:
            chosen = new IdentifyFolder;
            text = QStringLiteral("? Folder");
            break;
        case OT_SUBJECT:
            chosen = new IdentifySubject;
            text = QStringLiteral("? Subject");
            break;
        case OT_FAMILY:
            chosen = new IdentifyFamily;
            text = QStringLiteral("? Family");
            break;
        // Type 0 takes an earlier choice back: the lookup has no kind again and the Recognized
        // column is emptied.
        default: chosen = new class IdentifyNone; break;
        }
        // The cell owns the new object from here on and lets go of the one chosen before.
        lookup->chosen.reset(chosen);
        lookup->setText(chosen->GetDescription());
        if (RecognizedTableWidgetItem* recognized = recognizedCell(row))
            recognized->setText(text);
        // The kind of the row may have changed, so a kind filter can now hide or show it.
        refilterItem(row);
    }
    // The page of the find panel depends on the kind of the current row, so the panel is reloaded
    // and its search restarted.
    const int current = currentItemRow();
    if (current >= 0) {
        stopSearch();
        setFindFrom(lookupCell(current)->inUse());
        startSearch();
    }
    postRefresh();
}

// The find panel.

QString ImagesIdentifyDlg::findText(int id) const
{
    const FindRow row = find_rows.value(id);
    // An unchecked box takes its field out of the search: the text stays visible, but an empty
    // string goes into the probe.
    return row.box && row.box->isChecked() ? row.field->text() : QString();
}

// Copies the lookup data into the fields of its kind and turns to that page. Fields of the other
// kinds keep their old text, which startSearch does not read. No search starts here, so the
// callers call startSearch afterwards.
void ImagesIdentifyDlg::setFindFrom(IdentifyObject* given)
{
    auto put = [this](int id, const QString& text) {
        if (ImagesIdentifyDlgFindLineEdit* field = findField(id))
            field->setText(text.trimmed());
    };
    const int kind = given ? given->GetType() : 0;
    if (kind == OT_SUBJECT) {
        const auto* s = dynamic_cast<const IdentifySubject*>(given);
        put(0, s ? s->LastName() : QString());
        put(1, s ? s->FirstName() : QString());
        put(2, s ? s->Identifier() : QString());
        put(3, s ? s->Folder() : QString());
        find_kind = 1;
    } else if (kind == OT_FAMILY) {
        // The positions 0, 2 and 3 line up with the arguments that startSearch gives to
        // IdentifyFamily; position 1 has no field in the panel. value returns an empty string when
        // the list is shorter.
        const auto* f = dynamic_cast<const IdentifyFamily*>(given);
        put(4, f ? f->Texts().value(0) : QString());
        put(5, f ? f->Texts().value(2) : QString());
        put(6, f ? f->Texts().value(3) : QString());
        find_kind = 2;
    } else if (kind == OT_FOLDER) {
        const auto* f = dynamic_cast<const IdentifyFolder*>(given);
        put(7, f ? f->Texts().value(0) : QString());
        put(8, f ? f->Texts().value(1) : QString());
        find_kind = 3;
    } else {
        find_kind = 0;
    }
    find_stack->setCurrentIndex(find_kind);
}

// Builds a probe from the fields of the page shown and posts the first step. Hits of the previous
// search stay in the list until the new ones are merged in.
void ImagesIdentifyDlg::startSearch()
{
    std::unique_ptr<IdentifyObject> probe;
    switch (find_kind) {
    case 1: probe = std::make_unique<IdentifySubject>(findText(0), findText(1), findText(2), findText(3), QString()); break;
    case 2: probe = std::make_unique<IdentifyFamily>(findText(4), QString(), findText(5), findText(6), QString()); break;
    case 3: probe = std::make_unique<IdentifyFolder>(findText(7), findText(8), QString(), QString()); break;
    default: break;
    }
    // With find_kind 0 there is nothing to look for, but the search still gets its one step, in
    // which the old hits are removed.
    if (probe)
        search_iterator = document->CreateIdentifyIterator(*probe);
    else
        search_iterator = std::make_shared<NoneIdentifyIterator>();
    found_table->reset();
    QCoreApplication::postEvent(this, new QEvent(kImagesIdentifySearch));
}

void ImagesIdentifyDlg::stopSearch() { search_iterator.reset(); }

void ImagesIdentifyDlg::searchStep()
{
    // An event may still be queued when its search has been stopped; it finds no iterator and does
    // nothing. If another search has begun meanwhile, it just steps that one.
    if (!search_iterator)
        return;
    // The iterator stays ours while it steps, even when a slot of this step starts another search.
    std::shared_ptr<IdentifyIterator> it = search_iterator;
    if (!it->Next()) {
        if (search_iterator == it)
            search_iterator.reset();
        // Rows from position on are left over from the previous search and were not found again.
        while (found_table->rowCount() > found_table->position)
            found_table->removeRow(found_table->rowCount() - 1);
        // A single hit becomes current at once, so Enter or Accept can take it without a further
        // step.
        if (found_table->rowCount() == 1)
            found_table->setCurrentCell(0, 0);
        return;
    }
    // One hit per event, so the user can go on typing and replace a long search while it is
    // running.
    found_table->addCurrent(it.get());
    QCoreApplication::postEvent(this, new QEvent(kImagesIdentifySearch));
}

void ImagesIdentifyDlg::findChanged()
{
    stopSearch();
    startSearch();
}

void ImagesIdentifyDlg::foundSelected(int) { postRefresh(); }

void ImagesIdentifyDlg::moveFound(int step)
{
    // The same condition under which updateState enables the found list: a hit is meant for one
    // row.
    if (selectedRows().size() != 1)
        return;
    const int rows = found_table->rowCount();
    // Without a current hit Down starts at the first row and Up at the last. In an empty list this
    // gives 0 or -1, both out of range, so the move ends in a beep.
    int row = found_table->currentRow() < 0 ? (step > 0 ? 0 : rows - 1) : found_table->currentRow() + step;
    while (row >= 0 && row < rows && found_table->isRowHidden(row))
        row += step;
    if (row < 0 || row >= rows) {
        QApplication::beep();
        return;
    }
    found_table->setCurrentCell(row, 0);
}

void ImagesIdentifyDlg::nextFound() { moveFound(1); }
void ImagesIdentifyDlg::previousFound() { moveFound(-1); }

// Rows: filter, navigation, refresh and keys.

QSet<int> ImagesIdentifyDlg::selectedRows() const
{
    QSet<int> rows;
    // A selected row can contribute several cells; the set reduces them to one number.
    for (const QTableWidgetItem* cell : items_table->selectedItems())
        rows.insert(cell->row());
    return rows;
}

// Gives the row that single-row actions work on: the current row if it is selected, else the sole
// selected row, else -1. With current row 2, the selection {2, 5} gives 2, {5} gives 5 and {4, 5}
// gives -1.
int ImagesIdentifyDlg::currentItemRow() const
{
    const QSet<int> selected = selectedRows();
    const int current = items_table->currentRow();
    if (current >= 0 && selected.contains(current))
        return current;
    return selected.size() == 1 ? *selected.begin() : -1;
}

void ImagesIdentifyDlg::refilterItem(int row)
{
    const int k = rowKind(row);
    // An unchecked kind filter lets a row of whatever kind through, a checked one just its own
    // kind. With Subjects only checked, a family row and a row of kind 0 are both hidden.
    bool passes = (!subjects_only->isChecked() || k == OT_SUBJECT) && (!families_only->isChecked() || k == OT_FAMILY) &&
                  (!folders_only->isChecked() || k == OT_FOLDER);
    // The state boxes: a row shows while the box of its state is checked; they take no part while
    // a search text is present (they are disabled then).
    if (passes && !search_active) {
        const IdentifiedTableWidgetItem* cell = identifiedCell(row);
        const bool done = cell && cell->state == Identified;
        passes = done ? show_identified->isChecked() : show_unidentified->isChecked();
    }
    if (passes)
        items_table->showRow(row);
    else
        items_table->hideRow(row);
}

void ImagesIdentifyDlg::refilterItems()
{
    // While a search text is present searchItems decides which rows show, so a changed filter
    // takes effect when the text is cleared.
    if (search_active)
        return;
    for (int row = 0; row < items_table->rowCount(); ++row)
        refilterItem(row);
    postRefresh();
}

void ImagesIdentifyDlg::kindOnly(QCheckBox* box)
{
    // Unchecking another box emits stateChanged and leads back here for that box. It is unchecked
    // by then, so the call skips this block and just refilters, and the recursion ends after one
    // level.
    if (box->isChecked())
        for (QCheckBox* other : {subjects_only, families_only, folders_only})
            if (other != box)
                other->setChecked(false);
    refilterItems();
}

void ImagesIdentifyDlg::subjectItemsOnly() { kindOnly(subjects_only); }
void ImagesIdentifyDlg::familyItemsOnly() { kindOnly(families_only); }
void ImagesIdentifyDlg::folderItemsOnly() { kindOnly(folders_only); }

void ImagesIdentifyDlg::searchItems(QString text)
{
    const bool active = !text.isEmpty();
    // The state boxes are switched when the text becomes empty or stops being empty, not on each
    // key. search_active has to be updated before refilterItems below, which returns at once while
    // it is set.
    if (active != search_active) {
        search_active = active;
        show_unidentified->setEnabled(!active);
        show_identified->setEnabled(!active);
    }
    if (!active) {
        refilterItems();
        return;
    }
    QSet<int> matching;
    // Looks for the text anywhere in a cell, without regard to case, in the hidden columns too, so
    // an image name matches although the Image column is not shown. One matching cell is enough
    // for a row, and the kind filters are not consulted.
    for (const QTableWidgetItem* cell : items_table->findItems(text, Qt::MatchContains))
        matching.insert(cell->row());
    for (int row = 0; row < items_table->rowCount(); ++row)
        items_table->setRowHidden(row, !matching.contains(row));
    postRefresh();
}

void ImagesIdentifyDlg::searchItemsClear() { searchItems(QString()); }

// Selects the next visible row after the current one, or from row 0 on when none is current,
// without wrapping around. With unidentified_only, rows in state Identified are skipped while
// suggested ones are still visited. Example: current row 1 of five, row 2 hidden and row 3
// identified, so row 4 is selected. If no row is left it beeps and the selection stays.
void ImagesIdentifyDlg::moveToNextItem(bool unidentified_only)
{
    const int rows = items_table->rowCount();
    int row = items_table->currentRow() < 0 ? 0 : items_table->currentRow() + 1;
    for (; row < rows; ++row) {
        if (items_table->isRowHidden(row))
            continue;
        if (unidentified_only && identifiedCell(row) && identifiedCell(row)->state == Identified)
            continue;
        break;
    }
    if (row >= rows) {
        QApplication::beep();
        return;
    }
    // In extended mode selectRow takes a held Shift or Ctrl into account and could extend the
    // selection; in single mode exactly one row ends up selected.
    const auto mode = items_table->selectionMode();
    items_table->setSelectionMode(QAbstractItemView::SingleSelection);
    items_table->clearSelection();
    // This also makes the row current, and itemSelected then loads its images and its find panel.
    items_table->selectRow(row);
    items_table->setSelectionMode(mode);
}

// The mirror of moveToNextItem: starts above the current row, or at the last row when none is
// current. From row 0, or in an empty table, the start is -1 and it beeps at once.
void ImagesIdentifyDlg::moveToPreviousItem(bool unidentified_only)
{
    int row = items_table->currentRow() < 0 ? items_table->rowCount() - 1 : items_table->currentRow() - 1;
    for (; row >= 0; --row) {
        if (items_table->isRowHidden(row))
            continue;
        if (unidentified_only && identifiedCell(row) && identifiedCell(row)->state == Identified)
            continue;
        break;
    }
    if (row < 0) {
        QApplication::beep();
        return;
    }
    // The keys for going back, Shift+F3 and Shift+Tab, hold Shift down, so the switch to single
    // mode matters here above all.
    const auto mode = items_table->selectionMode();
    items_table->setSelectionMode(QAbstractItemView::SingleSelection);
    items_table->clearSelection();
    items_table->selectRow(row);
    items_table->setSelectionMode(mode);
}

void ImagesIdentifyDlg::gotoNextItem()
{
    moveToNextItem(false);
    postRefresh();
}

void ImagesIdentifyDlg::gotoPreviousItem()
{
    moveToPreviousItem(false);
    postRefresh();
}

void ImagesIdentifyDlg::gotoNextUnidentifiedItem()
{
    moveToNextItem(true);
    postRefresh();
}

void ImagesIdentifyDlg::gotoPreviousUnidentifiedItem()
{
    moveToPreviousItem(true);
    postRefresh();
}

void ImagesIdentifyDlg::itemSelected(int row, int, int previous_row, int)
{
    // The signal also comes when just the column changes. The data of the row is loaded already,
    // and a search in progress should go on.
    if (row == previous_row)
        return;
    // No row is current, for example after loadItems has emptied the table, so there is no item to
    // ask for.
    if (row < 0) {
        stopSearch();
        postRefresh();
        return;
    }
    const ImageIdentifyItem& item = itemOf(row);
    left_strip->setImages(item.images);
    left_strip->selectImage(0);
    if (item.recognized) {
        right_strip->setImages(item.recognized->Images());
        right_strip->selectImage(0);
    } else {
        // Otherwise the strip would still show the object of the row before.
        right_strip->clear();
    }
    // The order matters: startSearch reads the fields and find_kind that setFindFrom has just set
    // for the new row.
    stopSearch();
    setFindFrom(lookupCell(row) ? lookupCell(row)->inUse() : nullptr);
    startSearch();
    postRefresh();
}

void ImagesIdentifyDlg::resetState() { postRefresh(); }

void ImagesIdentifyDlg::updateState()
{
    // This run takes in the changes behind refresh events still queued, so they are dropped; a
    // move to another row can post several.
    QCoreApplication::removePostedEvents(this, kImagesIdentifyRefresh);
    const QSet<int> selected = selectedRows();
    const int n = selected.size();
    const int r = currentItemRow();
    const IdentifiedTableWidgetItem* cell = r >= 0 ? identifiedCell(r) : nullptr;
    // With several rows selected the button is offered without looking at each row, as confirm
    // passes over rows without a suggestion.
    confirm_button->setEnabled(n > 1 || (cell && cell->suggested));
    unidentify_button->setEnabled(n > 1 || (cell && cell->state == Identified));
    // A hit can be given to one row at a time, so both a single selected row and a current hit are
    // needed.
    accept_button->setEnabled(n == 1 && found_table->currentRow() >= 0);
    create_button->setEnabled(n > 0);
    const bool rows = items_table->rowCount() > 0;
    // Enabled whenever there are rows, even if none of them is left to visit; the move then beeps.
    next_button->setEnabled(rows);
    previous_button->setEnabled(rows);
    found_table->setEnabled(n == 1);
    if (kind_mode != 1) {
        QSet<int> kinds;
        for (int row : selected) {
            const LookupTableWidgetItem* lookup = lookupCell(row);
            // Counts the rows whose kind is open to choice, by the same test as in identifyAs.
            // Kind 0, still undecided, is a member of the set like the others.
            if (lookup && lookup->recognized->GetType() == 0)
                kinds.insert(lookup->inUse()->GetType());
        }
        for (int type : {OT_SUBJECT, OT_FAMILY, OT_FOLDER}) {
            Qt::CheckState state = Qt::Unchecked;
            // Checked when this is the one kind in the selection, partially checked in a mixture.
            // One row set to subject and one undecided row give two kinds, so Subject is partially
            // checked; two subject rows give a full check.
            if (kinds.contains(type))
                state = kinds.size() == 1 ? Qt::Checked : Qt::PartiallyChecked;
            identifyAsBox(type)->setCheckState(state);
        }
        // A recognized kind cannot be changed, so with nothing but such rows selected there is
        // nothing to choose.
        identify_as_group->setEnabled(!kinds.isEmpty());
    }
}

// Handles the keys here because the tables take no focus and the keyboard stays in the edit
// fields. Returning true uses a key up; keys not listed go on to the widget as usual, Escape among
// them.
bool ImagesIdentifyDlg::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, e);
    const auto* key = static_cast<QKeyEvent*>(e);
    // Masks out the other flags, such as the one for the keypad, so that the comparisons see just
    // Shift, Ctrl and Alt.
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool shift = mods == Qt::ShiftModifier, plain = mods == Qt::NoModifier;
    // In the find panel Tab and Shift+Tab keep their normal task of moving between fields; in the
    // other watched widgets they move between rows.
    const bool inFind = qobject_cast<ImagesIdentifyDlgFindCheckbox*>(watched) || qobject_cast<ImagesIdentifyDlgFindLineEdit*>(watched);
    switch (key->key()) {
    case Qt::Key_Tab:
        if (inFind)
            return QDialog::eventFilter(watched, e);
        moveToNextItem(false);
        postRefresh();
        return true;
    // Qt reports Shift+Tab as this key.
    case Qt::Key_Backtab:
        if (inFind)
            return QDialog::eventFilter(watched, e);
        moveToPreviousItem(false);
        postRefresh();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: identify(); return true;
    // Up and Down move in the found list whichever watched field has the focus, so the user can
    // type and pick a hit without leaving the field.
    case Qt::Key_Up: previousFound(); return true;
    case Qt::Key_Down: nextFound(); return true;
    // F3 to F7 are used up with whatever modifiers, even where the combination does nothing, such
    // as Ctrl+F5.
    case Qt::Key_F3:
        if (shift) {
            moveToPreviousItem(true);
            postRefresh();
        } else if (plain) {
            gotoNextUnidentifiedItem();
        }
        return true;
    case Qt::Key_F4:
        // Plain F4 steps through the row's own images and Ctrl+F4 through those of the recognized
        // object; adding Shift reverses the direction in both.
        if (plain)
            left_strip->selectNextImage();
        else if (shift)
            left_strip->selectPreviousImage();
        else if (mods == Qt::ControlModifier)
            right_strip->selectNextImage();
        else if (mods == (Qt::ControlModifier | Qt::ShiftModifier))
            right_strip->selectPreviousImage();
        return true;
    case Qt::Key_F5:
        if (shift)
            confirmAll();
        else if (plain)
            confirm();
        return true;
    case Qt::Key_F6:
        if (plain)
            accept();
        return true;
    case Qt::Key_F7:
        if (shift)
            unidentify();
        return true;
    default: return QDialog::eventFilter(watched, e);
    }
}

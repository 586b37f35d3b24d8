/*
 * Matches the data supplied with order items to subjects, families and folders of the job.
 * loadItems fills one table row per item that has such data; suggestions and find results then
 * arrive one step per posted event, so the window keeps responding. Choosing a row copies its
 * supplied texts into a find form and starts a search, whose candidates are merged into the found
 * table. The actions change a row's cells, store the new status at once and move on to the next
 * unidentified row. The suggestion cursor works by row number, so rows must keep their order after
 * loading.
 */
#include "views/orders/ordersitemsidentifydlg.h"

#include "core/errorreport.h"
#include "document/identify.h"
#include "document/thedocument.h"
#include "model/detailsfields.h"
#include "model/detailsvalues.h"
#include "model/orderrecords.h"
#include "platform/com/variant.h"
#include "platform/ui/messagebox.h"
#include "views/common/oledatetime.h"
#include "views/orders/identifysuggest.h"
#include "views/common/valuetexts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QSplitter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// The types are registered at run time, so they cannot clash with other custom events of the
// program. event() tells the three apart.
const QEvent::Type kUpdateEvent = QEvent::Type(QEvent::registerEventType());
const QEvent::Type kSuggestEvent = QEvent::Type(QEvent::registerEventType());
const QEvent::Type kFoundEvent = QEvent::Type(QEvent::registerEventType());

// The icon's name is kept on the cell, so a reader can tell the states apart without pixels.
constexpr int kIconNameRole = Qt::UserRole + 1;

// Indexed by find page. The names are also part of the settings keys and splitter names, so
// changing one loses the state saved under it.
const char* const kKinds[3] = {"Subject", "Family", "Folder"};
struct FindField {
    int page;
    const char* label;
};
// An entry's position is the field number used for m_findBoxes and m_findEdits, and also in
// startFind and itemSelected: 0 to 3 are the subject page, 4 to 6 the family page, 7 and 8 the
// folder page. Moving an entry means changing all of those places.
const FindField kFindFields[9] = {{0, "&Last name"}, {0, "First &name"}, {0, "&ID"}, {0, "&Folder"}, {1, "&Name"},
                                  {1, "&ID"},        {1, "&Folder"},     {2, "&Name"}, {2, "&ID"}};
// Positions 0 to 3 filter by status and 4 to 6 by kind. The settings keys below run in the same
// order, and refilterItem uses the positions directly.
const char* const kFilterNames[7] = {"&Unidentified", "&Deferred",     "&Voided",     "Id&entified",
                                     "Subjects only", "Families only", "Folders only"};
const char* const kFilterKeys[7] = {"ShowUnidentified", "ShowDeferred", "ShowVoided", "ShowIdentified",
                                    "SubjectsOnly",     "FamiliesOnly", "FoldersOnly"};

QString Key(const QString& name) { return QStringLiteral("OrdersItemsIdentify/%1").arg(name); }

// Icons are drawn on first use and then kept by name, because a pixmap can be made only once the
// application object exists. An unknown name gives a gray disc; "CrossSmall" is drawn as a cross
// instead of a disc.
QIcon NamedIcon(const char* name)
{
    static std::map<QString, QIcon> icons;
    const QString key = QString::fromLatin1(name);
    auto it = icons.find(key);
    if (it != icons.end())
        return it->second;
    QColor colour(Qt::gray);
    if (key == QLatin1String("IdentifyCompleted"))
        colour = QColor(0, 128, 0);
    else if (key == QLatin1String("IdentifyIdentified"))
        colour = QColor(0, 200, 0);
    else if (key == QLatin1String("IdentifySuggested"))
        colour = QColor(230, 180, 0);
    else if (key == QLatin1String("IdentifyDeferred"))
        colour = QColor(0, 90, 220);
    else if (key == QLatin1String("IdentifyVoided"))
        colour = QColor(200, 0, 0);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    if (key == QLatin1String("CrossSmall")) {
        painter.setPen(QPen(Qt::darkGray, 2));
        painter.drawLine(4, 4, 12, 12);
        painter.drawLine(12, 4, 4, 12);
    } else {
        painter.drawEllipse(2, 2, 12, 12);
    }
    // Painting must end before the icon takes its copy of the pixmap.
    painter.end();
    return icons.emplace(key, QIcon(pixmap)).first->second;
}

bool IsIdentified(int status) { return status == OrdersItemsIdentifyDlg::Identified; }

// A job may have no field with this role. The text is then dropped instead of being stored under a
// wrong id.
void SetRole(CDetailsValues& values, const CDetailsFields& fields, std::int32_t role, const QString& text)
{
    if (fields.ContainsSpecial(role))
        values.SetValue(fields.GetBySpecial(role).id, Variant(text));
}

} // namespace

// Cells.

OrdersItemsIdentifyDlg::OrderTableWidgetItem::OrderTableWidgetItem(const QString& text, const QDate& day,
                                                                   const QString& order, const QString& item, int position)
    : QTableWidgetItem(text), date(day.startOfDay()), orderKey(order), itemKey(item), index(position)
{
}

// Sorts by the data behind the text, since the text itself would sort wrongly: "(10 of 12)" comes
// before "(2 of 12)" as text, while positions 9 and 1 compare correctly. Date comes first, then
// order key, then position, which keeps the items of an order together and in sequence.
bool OrdersItemsIdentifyDlg::OrderTableWidgetItem::operator<(const QTableWidgetItem& other) const
{
    const auto* o = dynamic_cast<const OrderTableWidgetItem*>(&other);
    if (!o)
        return QTableWidgetItem::operator<(other);
    if (date != o->date)
        return date < o->date;
    const int c = QString::compare(orderKey, o->orderKey, Qt::CaseSensitive);
    if (c != 0)
        return c < 0;
    return index < o->index;
}

OrdersItemsIdentifyDlg::ContactTableWidgetItem::ContactTableWidgetItem(const QString& contactName,
                                                                       const QString& contactPhone,
                                                                       const QString& contactEmail,
                                                                       const QString& contactNotes)
    : QTableWidgetItem(FormatContact(contactName, contactPhone, contactEmail)), name(contactName), phone(contactPhone),
      email(contactEmail), notes(contactNotes)
{
}

namespace {
// Items without data share the empty kind.
class IdentifyNothing final : public IdentifyObject {
public:
    IdentifyNothing() : IdentifyObject(QStringList(), 0) {}
    std::int32_t GetType() const override { return 0; }
    IdentifyObject* Clone() const override { return new IdentifyNothing; }
};
} // namespace

// Takes ownership of the pointer. Null is replaced by the empty kind, so the object can be
// dereferenced elsewhere without a test.
OrdersItemsIdentifyDlg::ObjectTableWidgetItem::ObjectTableWidgetItem(IdentifyObject* owned) : object(owned)
{
    if (!object)
        object.reset(new IdentifyNothing);
    setText(object->GetDescription());
}

OrdersItemsIdentifyDlg::FoundTableWidgetItem::FoundTableWidgetItem(const CTypedObjectID& found,
                                                                   const QString& description, int number)
    : QTableWidgetItem(description), object(found), sequence(number)
{
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

// Equal descriptions are ordered by their arrival number, so two entities of the same name keep
// the order in which the search gave them.
bool OrdersItemsIdentifyDlg::FoundTableWidgetItem::operator<(const QTableWidgetItem& other) const
{
    const auto* o = dynamic_cast<const FoundTableWidgetItem*>(&other);
    if (!o)
        return QTableWidgetItem::operator<(other);
    const int c = QString::compare(text(), o->text(), Qt::CaseInsensitive);
    return c != 0 ? c < 0 : sequence < o->sequence;
}

// The rows stay in the table. The next search is written over them from the top, so the list does
// not go blank at each keystroke.
void OrdersItemsIdentifyDlg::FoundTableWidget::reset()
{
    writePosition = 0;
    sequenceCounter = 0;
}

// Merges one new candidate into the rows of the previous search. Example: A, C, D are shown and
// the new search gives B, C. A sorts before B and is removed, B is inserted at row 0, and C is
// found in place and kept. FoundStep later removes D, which lies beyond writePosition. Keeping
// rows that are still valid also keeps the user's current row where possible.
void OrdersItemsIdentifyDlg::FoundTableWidget::addCandidate(const CTypedObjectID& object, const QString& description)
{
    auto* cell = new FoundTableWidgetItem(object, description, sequenceCounter++);
    // Old rows that sort before the candidate are dropped. Rows above writePosition belong to the
    // present search and are not touched.
    while (writePosition < rowCount()) {
        auto* at = dynamic_cast<FoundTableWidgetItem*>(item(writePosition, 0));
        if (!at || !(*at < *cell))
            break;
        removeRow(writePosition);
    }
    auto* at = writePosition < rowCount() ? dynamic_cast<FoundTableWidgetItem*>(item(writePosition, 0)) : nullptr;
    if (writePosition + 1 < rowCount() && at && at->object == object) {
        // The table owns a cell only after setItem, so a cell that is not used must be deleted
        // here.
        delete cell;
    } else {
        insertRow(writePosition);
        setItem(writePosition, 0, cell);
    }
    ++writePosition;
}

// The dialog.

OrdersItemsIdentifyDlg::OrdersItemsIdentifyDlg(const DocumentPtr& document, QWidget* parent)
    : QDialog(parent), m_document(document), m_caller(parent)
{
    // The widgets must exist before their settings are restored. The signals are already connected
    // by then, so the restored ticks run the same slots as a click does.
    setWindowTitle(QStringLiteral("Identify order entities"));
    BuildWidgets();
    RestoreSettings();
    PostUpdate();
}

OrdersItemsIdentifyDlg::~OrdersItemsIdentifyDlg()
{
    SaveSettings();
    // Lets go of the iterator while m_document is still held, whatever the order of the members.
    m_foundIterator.reset();
}

// Looks a button up by its visible text and gives null for an unknown one. The callers here use
// the result without a test, so a changed caption has to be changed in each lookup too.
QPushButton* OrdersItemsIdentifyDlg::button(const QString& text) const
{
    auto it = m_buttons.find(text);
    return it == m_buttons.end() ? nullptr : it->second;
}

// Builds one section per field from first to last, both included, each a tick box above its edit.
// The box decides whether startFind uses the text.
QWidget* OrdersItemsIdentifyDlg::CreateFindPage(const QString& kind, int first, int last)
{
    auto* splitter = new QSplitter(Qt::Horizontal);
    for (int field = first; field <= last; ++field) {
        auto* section = new QWidget;
        auto* column = new QVBoxLayout(section);
        column->setContentsMargins(0, 0, 0, 0);
        auto* box = new OrdersItemsIdentifyDlgFindCheckbox(QString::fromUtf8(kFindFields[field].label));
        auto* edit = new OrdersItemsIdentifyDlgFindLineEdit;
        column->addWidget(box);
        column->addWidget(edit);
        column->addStretch();
        splitter->addWidget(section);
        splitter->setCollapsible(splitter->count() - 1, false);
        m_findBoxes[field] = box;
        m_findEdits[field] = edit;
        // Typing ticks the box. This connection comes before the one to findChanged, and Qt calls
        // slots in the order of connection, so the search already sees the box ticked.
        connect(edit, &QLineEdit::textEdited, box, &OrdersItemsIdentifyDlgFindCheckbox::setCheckedTrue);
        connect(box, &QCheckBox::stateChanged, edit, [edit] { edit->setFocus(); });
        connect(box, &QCheckBox::stateChanged, this, &OrdersItemsIdentifyDlg::findChanged);
        connect(edit, &QLineEdit::textEdited, this, &OrdersItemsIdentifyDlg::findChanged);
        // The boxes and edits pass their keys through eventFilter, so the arrows and function keys
        // work while the user types a search.
        box->installEventFilter(this);
        edit->installEventFilter(this);
    }
    // An empty section at the end takes up spare width, so the fields can be made narrower. It may
    // collapse; the field sections may not.
    splitter->addWidget(new QWidget);
    splitter->setCollapsible(splitter->count() - 1, true);
    splitter->setObjectName(kind + QStringLiteral("Splitter"));
    return splitter;
}

void OrdersItemsIdentifyDlg::BuildWidgets()
{
    // Makes a button and files it in m_buttons under its text. Buttons made without focus leave
    // the keyboard where it was when clicked.
    auto makeButton = [this](const char* text, const char* tip, bool focus) {
        auto* b = new QPushButton(QString::fromUtf8(text));
        if (tip)
            b->setToolTip(QString::fromUtf8(tip));
        if (!focus)
            b->setFocusPolicy(Qt::NoFocus);
        // Without this, QDialog would pick a button to press on Return, a key that identifies the
        // active item here.
        b->setAutoDefault(false);
        m_buttons[b->text()] = b;
        return b;
    };
    for (int i = 0; i < 7; ++i) {
        m_filters[i] = new QCheckBox(QString::fromUtf8(kFilterNames[i]));
        m_filters[i]->setFocusPolicy(Qt::NoFocus);
    }
    // Left: the order entities.
    auto* left = new QGroupBox(QStringLiteral("Order entities"));
    auto* leftLayout = new QVBoxLayout(left);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("Filter:")));
    for (int i = 4; i < 7; ++i)
        filterRow->addWidget(m_filters[i]);
    auto* searchLabel = new QLabel(QStringLiteral("&Search:"));
    m_search = new QLineEdit;
    m_search->setMinimumWidth(120);
    searchLabel->setBuddy(m_search);
    auto* clear = new QPushButton;
    clear->setFlat(true);
    clear->setIcon(NamedIcon("CrossSmall"));
    clear->setFocusPolicy(Qt::NoFocus);
    clear->setObjectName(QStringLiteral("SearchClear"));
    filterRow->addWidget(searchLabel);
    filterRow->addWidget(m_search, 1);
    filterRow->addWidget(clear);
    leftLayout->addLayout(filterRow);
    auto* statusRow = new QHBoxLayout;
    for (int i = 0; i < 4; ++i)
        statusRow->addWidget(m_filters[i]);
    statusRow->addStretch();
    leftLayout->addLayout(statusRow);
    m_items = new ItemsTableWidget(0, 4);
    m_items->setHorizontalHeaderLabels({QStringLiteral("Order"), QStringLiteral("Contact"), QStringLiteral("Supplied"),
                                        QStringLiteral("Identified")});
    m_items->horizontalHeader()->setStretchLastSection(true);
    m_items->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_items->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_items->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_items->setFocusPolicy(Qt::NoFocus);
    m_items->setStyleSheet(QStringLiteral("selection-background-color: lightgray; selection-color: black"));
    leftLayout->addWidget(m_items, 1);
    auto* contact = new QGroupBox(QStringLiteral("Contact details"));
    auto* contactLayout = new QVBoxLayout(contact);
    m_contact = new QLabel;
    m_orderText = new QLabel;
    contactLayout->addWidget(m_contact);
    contactLayout->addWidget(m_orderText);
    leftLayout->addWidget(contact);
    auto* leftButtons = new QHBoxLayout;
    leftButtons->addWidget(makeButton("Next", "Go to next unidentified entity (F3)", false));
    leftButtons->addWidget(makeButton("Previous", "Go to previous unidentified entity (Shift+F3)", false));
    leftButtons->addStretch();
    leftButtons->addWidget(makeButton("Confirm All", "Confirm all suggested entities (Shift+F5)", false));
    leftButtons->addStretch();
    leftButtons->addWidget(makeButton("Confirm", "Confirm selected entities (F5)", true));
    leftButtons->addWidget(makeButton("Defer", "Defer identify for suggested entity (F7)", false));
    leftButtons->addWidget(makeButton("Void", "Void identify for suggested entity (F8)", false));
    leftButtons->addWidget(makeButton("Unidentify", "Unidentify selected entity (Shift+F7)", false));
    leftLayout->addLayout(leftButtons);

    // Right: the find forms and what they found.
    auto* right = new QGroupBox(QStringLiteral("Find"));
    auto* rightLayout = new QVBoxLayout(right);
    auto* pagesHolder = new QWidget;
    m_pages = new QStackedLayout(pagesHolder);
    // First and last field number of each page; they must agree with the page numbers in
    // kFindFields.
    const int ranges[3][2] = {{0, 3}, {4, 6}, {7, 8}};
    for (int p = 0; p < 3; ++p) {
        auto* page = static_cast<QSplitter*>(CreateFindPage(QString::fromLatin1(kKinds[p]), ranges[p][0], ranges[p][1]));
        m_pageSplitters[p] = page;
        m_pages->addWidget(page);
    }
    rightLayout->addWidget(pagesHolder);
    m_found = new FoundTableWidget(0, 1);
    m_found->setHorizontalHeaderLabels({QStringLiteral("Found")});
    m_found->horizontalHeader()->setStretchLastSection(true);
    m_found->verticalHeader()->hide();
    m_found->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_found->setSelectionMode(QAbstractItemView::SingleSelection);
    m_found->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_found->setFocusPolicy(Qt::NoFocus);
    m_found->setStyleSheet(QStringLiteral("selection-background-color: lightgray; selection-color: black"));
    rightLayout->addWidget(m_found, 1);
    auto* rightButtons = new QHBoxLayout;
    rightButtons->addWidget(makeButton("Accept", "Identify selected entity with found (F6)", true));
    rightButtons->addStretch();
    rightButtons->addWidget(makeButton("Create", "Create a new entity with supplied data", true));
    rightLayout->addLayout(rightButtons);

    m_mainSplitter = new QSplitter(Qt::Horizontal);
    m_mainSplitter->addWidget(left);
    m_mainSplitter->addWidget(right);
    auto* main = new QVBoxLayout(this);
    main->addWidget(m_mainSplitter, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(makeButton("Done", nullptr, true));
    main->addLayout(bottom);

    connect(m_search, &QLineEdit::textEdited, this, &OrdersItemsIdentifyDlg::searchItems);
    connect(clear, &QPushButton::clicked, this, [this] {
        // clear() does not emit textEdited, so the search has to be ended by an explicit call.
        m_search->clear();
        searchItemsClear();
    });
    for (int i = 0; i < 4; ++i)
        connect(m_filters[i], &QCheckBox::stateChanged, this, &OrdersItemsIdentifyDlg::refilterItems);
    // The kind boxes have slots of their own because ticking one unticks the other two; the four
    // status boxes can be combined freely.
    connect(m_filters[4], &QCheckBox::stateChanged, this, &OrdersItemsIdentifyDlg::subjectItemsOnly);
    connect(m_filters[5], &QCheckBox::stateChanged, this, &OrdersItemsIdentifyDlg::familyItemsOnly);
    connect(m_filters[6], &QCheckBox::stateChanged, this, &OrdersItemsIdentifyDlg::folderItemsOnly);
    // The current cell drives the find form, while the selection decides which rows the buttons
    // act on. Both are therefore connected.
    connect(m_items, &QTableWidget::currentCellChanged, this, &OrdersItemsIdentifyDlg::itemSelected);
    connect(m_items, &QTableWidget::cellClicked, this, &OrdersItemsIdentifyDlg::resetState);
    connect(m_items, &QTableWidget::itemSelectionChanged, this, &OrdersItemsIdentifyDlg::resetState);
    connect(m_items, &QTableWidget::cellDoubleClicked, this, &OrdersItemsIdentifyDlg::confirm);
    connect(m_found, &QTableWidget::currentCellChanged, this, &OrdersItemsIdentifyDlg::foundSelected);
    connect(m_found, &QTableWidget::cellDoubleClicked, this, &OrdersItemsIdentifyDlg::accept);
    connect(button(QStringLiteral("Next")), &QPushButton::clicked, this, &OrdersItemsIdentifyDlg::gotoNextUnidentifiedItem);
    connect(button(QStringLiteral("Previous")), &QPushButton::clicked, this,
            &OrdersItemsIdentifyDlg::gotoPreviousUnidentifiedItem);
    connect(button(QStringLiteral("Confirm All")), &QPushButton::clicked, this, &OrdersItemsIdentifyDlg::confirmAll);
    connect(button(QStringLiteral("Confirm")), &QPushButton::clicked, this, &OrdersItemsIdentifyDlg::confirm);
    connect(button(QStringLiteral("Defer")), &QPushButton::clicked, this, &OrdersItemsIdentifyDlg::defer);
    connect(button(QStringLiteral("Void")), &QPushButton::clicked, this, &OrdersItemsIdentifyDlg::voided);
    connect(button(QStringLiteral("Unidentify")), &QPushButton::clicked, this, &OrdersItemsIdentifyDlg::unidentify);
    connect(button(QStringLiteral("Accept")), &QPushButton::clicked, this, &OrdersItemsIdentifyDlg::accept);
    connect(button(QStringLiteral("Create")), &QPushButton::clicked, this, &OrdersItemsIdentifyDlg::create);
    connect(button(QStringLiteral("Done")), &QPushButton::clicked, this, &QDialog::close);
    // These widgets would otherwise use the arrows, Tab or Return themselves before the dialog saw
    // them.
    for (int i = 0; i < 4; ++i)
        m_filters[i]->installEventFilter(this);
    m_search->installEventFilter(this);
    m_items->installEventFilter(this);
    m_found->installEventFilter(this);
}

void OrdersItemsIdentifyDlg::RestoreSettings()
{
    QSettings settings;
    m_mainSplitter->restoreState(settings.value(Key(QStringLiteral("MainSplitter"))).toByteArray());
    m_items->horizontalHeader()->restoreState(settings.value(Key(QStringLiteral("ItemsTableHeader"))).toByteArray());
    for (int i = 0; i < 7; ++i)
        // The kind boxes start unticked: ticked, they would hide the other kinds of items.
        m_filters[i]->setChecked(settings.value(Key(QString::fromLatin1(kFilterKeys[i])), i < 4).toBool());
    // The settings name is built from the label without its "&" and spaces: "&Last name" on the
    // subject page gives "OrdersItemsIdentify/FindSubjectLastname". SaveSettings builds it the
    // same way, and the two must stay alike.
    for (int f = 0; f < 9; ++f) {
        const QString label = QString::fromUtf8(kFindFields[f].label).remove(QLatin1Char('&')).remove(QLatin1Char(' '));
        const QString name = QStringLiteral("Find") + QString::fromLatin1(kKinds[kFindFields[f].page]) + label;
        m_findBoxes[f]->setChecked(settings.value(Key(name), true).toBool());
    }
    // A page that has no saved state gives an empty array, which restoreState refuses, leaving the
    // default sizes.
    for (int p = 0; p < 3; ++p)
        m_pageSplitters[p]->restoreState(
            settings.value(Key(QString::fromLatin1(kKinds[p]) + QStringLiteral("Splitter"))).toByteArray());
}

void OrdersItemsIdentifyDlg::SaveSettings()
{
    QSettings settings;
    settings.setValue(Key(QStringLiteral("MainSplitter")), m_mainSplitter->saveState());
    settings.setValue(Key(QStringLiteral("ItemsTableHeader")), m_items->horizontalHeader()->saveState());
    for (int i = 0; i < 7; ++i)
        settings.setValue(Key(QString::fromLatin1(kFilterKeys[i])), m_filters[i]->isChecked());
    for (int f = 0; f < 9; ++f) {
        const QString label = QString::fromUtf8(kFindFields[f].label).remove(QLatin1Char('&')).remove(QLatin1Char(' '));
        settings.setValue(Key(QStringLiteral("Find") + QString::fromLatin1(kKinds[kFindFields[f].page]) + label),
                          m_findBoxes[f]->isChecked());
    }
    for (int p = 0; p < 3; ++p)
        settings.setValue(Key(QString::fromLatin1(kKinds[p]) + QStringLiteral("Splitter")), m_pageSplitters[p]->saveState());
}

// Shows the dialog modally with the caller's window disabled, and enables that window again on
// every way out, an exception included.
int OrdersItemsIdentifyDlg::run()
{
    QWidget* caller = m_caller ? m_caller->window() : nullptr;
    // A window that was already disabled stays so afterwards, since whoever disabled it will
    // enable it.
    const bool wasEnabled = caller && caller->isEnabled();
    if (wasEnabled)
        caller->setEnabled(false);
    // Children of a disabled window are disabled too; the dialog stays usable.
    setEnabled(true);
    int result = 0;
    try {
        result = exec();
    } catch (...) {
        if (wasEnabled)
            caller->setEnabled(true);
        throw;
    }
    if (wasEnabled)
        caller->setEnabled(true);
    return result;
}

int OrdersItemsIdentifyDlg::exec()
{
    if (m_caller) {
        const QRect over = m_caller->window()->geometry();
        // Centres the dialog over the caller's window. For a window at (100,100) of 800 by 600 and
        // a dialog of 400 by 300, the centres (499,399) and (199,149) give the top left corner
        // (300,250).
        move(over.center() - rect().center());
    }
    // Rows are loaded before they are filtered, because the filter works by hiding rows that
    // exist.
    loadItems();
    refilterItems();
    button(QStringLiteral("Confirm All"))->setFocus();
    return QDialog::exec();
}

// Rebuilds the table from the job's orders, with a row for each item that has supplied identity
// data or contact data. Identity data is cloned into the row, so the order record can be dropped
// after its turn in the loop.
void OrdersItemsIdentifyDlg::loadItems()
{
    // With sorting on, the table could move a new row as soon as its first cell is set, and the
    // remaining cells would land in another row.
    m_items->setSortingEnabled(false);
    m_items->setRowCount(0);
    for (const CObjectID& key : m_document->GetOrders()) {
        COrderRecord order;
        m_document->GetOrder(key, order);
        const int n = order.Items.size();
        for (int i = 0; i < n; ++i) {
            const COrderItemRecord& item = order.Items[i];
            if (!(item.Identify && item.Identify->HasData()) && !item.ContactHasData())
                continue;
            QString text = FormatShortDate(COleDateTime(order.OrderDate.startOfDay())) + QLatin1Char(' ') +
                           order.OrderKey + QStringLiteral(": ");
            // The position is shown when the order has more than one item: the second of three
            // gives "(2 of 3) ", counted from 1, while the cell keeps the index from 0.
            if (n > 1)
                text += QStringLiteral("(%1 of %2) ").arg(i + 1).arg(n);
            text += m_document->GetPackageCode(item.PackageKey) + QStringLiteral(": ") +
                    m_document->GetPackageName(item.PackageKey);
            if (item.Copies > 1)
                text += QStringLiteral(" x%1").arg(item.Copies);
            const int row = m_items->rowCount();
            m_items->insertRow(row);
            auto* orderCell = new OrderTableWidgetItem(text, order.OrderDate, order.OrderKey, item.OrderItemKey, i);
            auto* contactCell = new ContactTableWidgetItem(item.ContactName, item.ContactPhone, item.ContactEmail,
                                                           item.ContactNotes);
            auto* objectCell = new ObjectTableWidgetItem(item.Identify ? item.Identify->Clone() : nullptr);
            auto* identified = new IdentifiedTableWidgetItem(m_document);
            // Items store the key of their object, while the dialog works with typed ids, so the
            // key is looked up by kind. Another kind leaves the id as it was constructed.
            switch (item.ObjectKind) {
            case OrderItemSubject:
                identified->object = CTypedObjectID(OT_SUBJECT, m_document->FindSubjectByKey(item.ObjectKey));
                break;
            case OrderItemFolder:
                identified->object = CTypedObjectID(OT_FOLDER, m_document->FindFolderByKey(item.ObjectKey));
                break;
            case OrderItemFamily:
                identified->object = CTypedObjectID(OT_FAMILY, m_document->FindFamilyByKey(item.ObjectKey));
                break;
            default: break;
            }
            identified->status = item.IdentifyStatus;
            for (QTableWidgetItem* cell : {static_cast<QTableWidgetItem*>(orderCell), static_cast<QTableWidgetItem*>(contactCell),
                                           static_cast<QTableWidgetItem*>(objectCell), static_cast<QTableWidgetItem*>(identified)})
                cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            m_items->setItem(row, 0, orderCell);
            m_items->setItem(row, 1, contactCell);
            m_items->setItem(row, 2, objectCell);
            m_items->setItem(row, 3, identified);
            // SetIcon finds the cell through the table, so this has to follow setItem. An item
            // that was identified before gets "IdentifyCompleted"; one identified in this session
            // gets "IdentifyIdentified".
            if (identified->status == Identified) {
                identified->setText(m_document->GetObjectDisplayName(identified->object));
                SetIcon(row, "IdentifyCompleted");
            } else if (identified->status == Deferred) {
                SetIcon(row, "IdentifyDeferred");
            } else if (identified->status == Voided) {
                SetIcon(row, "IdentifyVoided");
            }
        }
    }
    // Sorts once, without switching on continuous sorting, so row numbers stay the same while
    // suggestions are added.
    m_items->sortItems(0, Qt::AscendingOrder);
    // Posted after the sort, since the suggestion cursor walks the rows by number.
    QCoreApplication::postEvent(this, new QEvent(kSuggestEvent));
}

OrdersItemsIdentifyDlg::IdentifiedTableWidgetItem* OrdersItemsIdentifyDlg::identifiedCell(int row) const
{
    return dynamic_cast<IdentifiedTableWidgetItem*>(m_items->item(row, 3));
}

OrdersItemsIdentifyDlg::ObjectTableWidgetItem* OrdersItemsIdentifyDlg::objectCell(int row) const
{
    return dynamic_cast<ObjectTableWidgetItem*>(m_items->item(row, 2));
}

// A null name clears both the icon and the name kept beside it.
void OrdersItemsIdentifyDlg::SetIcon(int row, const char* name)
{
    IdentifiedTableWidgetItem* cell = identifiedCell(row);
    if (!cell)
        return;
    if (name) {
        cell->setIcon(NamedIcon(name));
        cell->setData(kIconNameRole, QString::fromLatin1(name));
    } else {
        cell->setIcon(QIcon());
        cell->setData(kIconNameRole, QVariant());
    }
}

// The buttons are updated from the event queue, after the signal that asked for it has finished,
// so UpdateActions sees the settled selection.
void OrdersItemsIdentifyDlg::PostUpdate() { QCoreApplication::postEvent(this, new QEvent(kUpdateEvent)); }

bool OrdersItemsIdentifyDlg::event(QEvent* e)
{
    if (e->type() == kUpdateEvent) {
        UpdateActions();
        return true;
    }
    if (e->type() == kSuggestEvent) {
        SuggestStep();
        return true;
    }
    if (e->type() == kFoundEvent) {
        FoundStep();
        return true;
    }
    return QDialog::event(e);
}

// Handles one row per event and posts the next event itself, so input is served between two
// lookups. Rows already identified or carrying a suggestion are passed over, and the chain ends
// when the cursor reaches the last row.
void OrdersItemsIdentifyDlg::SuggestStep()
{
    const int rows = m_items->rowCount();
    while (m_suggestionCursor < rows) {
        const IdentifiedTableWidgetItem* cell = identifiedCell(m_suggestionCursor);
        if (cell && !IsIdentified(cell->status) && !cell->suggested)
            break;
        ++m_suggestionCursor;
    }
    if (m_suggestionCursor >= rows)
        return;
    // The cursor moves on whether or not something is found, so a row without a match is not tried
    // forever.
    suggestItem(m_suggestionCursor++);
    QCoreApplication::postEvent(this, new QEvent(kSuggestEvent));
}

// Looks for an entity that fits the row's supplied data and shows it as a proposal. Nothing is
// written to the job here; that takes a confirm. An empty result leaves the row as it was.
CTypedObjectID OrdersItemsIdentifyDlg::suggestItem(int row)
{
    ObjectTableWidgetItem* supplied = objectCell(row);
    IdentifiedTableWidgetItem* cell = identifiedCell(row);
    if (!supplied || !cell)
        return CTypedObjectID();
    CTypedObjectID found;
    // GetType decides which derived class the object is cast to, so a class must report the type
    // that belongs to it.
    const IdentifyObject& given = *supplied->object;
    if (given.GetType() == OT_SUBJECT)
        found = SuggestSubject(*m_document, static_cast<const IdentifySubject&>(given));
    else if (given.GetType() == OT_FAMILY)
        found = SuggestFamily(*m_document, static_cast<const IdentifyFamily&>(given));
    else if (given.GetType() == OT_FOLDER)
        found = SuggestFolder(*m_document, static_cast<const IdentifyFolder&>(given));
    if (found.type == 0 || found.key.IsEmpty())
        return CTypedObjectID();
    cell->status = Unidentified;
    cell->object = found;
    cell->suggested = true;
    cell->setText(m_document->GetObjectDisplayName(found));
    SetIcon(row, "IdentifySuggested");
    return found;
}

// Takes one candidate per event. An event still queued from an earlier search drives the present
// iterator instead, and one that comes after the end finds no iterator and does nothing.
void OrdersItemsIdentifyDlg::FoundStep()
{
    if (!m_foundIterator)
        return;
    if (m_foundIterator->Next()) {
        m_found->addCandidate(m_foundIterator->GetObjectID(), m_foundIterator->GetDescription());
        QCoreApplication::postEvent(this, new QEvent(kFoundEvent));
        return;
    }
    m_foundIterator.reset();
    // Rows from writePosition on are left over from the previous search.
    while (m_found->rowCount() > m_found->writePosition)
        m_found->removeRow(m_found->rowCount() - 1);
    // A single result is made current, so that Accept or Return can take it straight away.
    if (m_found->rowCount() == 1)
        m_found->setCurrentCell(0, 0);
    PostUpdate();
}

// Builds a probe of the kind of the current page and asks the document for an iterator over
// matching entities. Results are not read here but in FoundStep.
void OrdersItemsIdentifyDlg::startFind()
{
    // An unticked field is passed as empty text, whatever its edit holds.
    auto text = [this](int field) { return m_findBoxes[field]->isChecked() ? m_findEdits[field]->text() : QString(); };
    std::unique_ptr<IdentifyObject> probe;
    if (m_currentPage == 0)
        probe = std::make_unique<IdentifySubject>(text(0), text(1), text(2), text(3), QString());
    else if (m_currentPage == 1)
        probe = std::make_unique<IdentifyFamily>(text(4), QString(), text(5), text(6), QString());
    else
        probe = std::make_unique<IdentifyFolder>(text(7), text(8), QString(), QString());
    m_foundIterator = m_document->CreateIdentifyIterator(*probe);
    m_found->reset();
    QCoreApplication::postEvent(this, new QEvent(kFoundEvent));
}

QList<int> OrdersItemsIdentifyDlg::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_items->selectionModel()->selectedRows())
        rows << index.row();
    // The selection model promises no order, and the actions should run from the top down.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The row that single-row actions work on: the current row if it is selected, otherwise the sole
// selected row. With several rows selected and none of them current the answer is -1.
int OrdersItemsIdentifyDlg::activeRow() const
{
    const QList<int> selected = SelectedRows();
    const int current = m_items->currentRow();
    if (current >= 0 && selected.contains(current))
        return current;
    return selected.size() == 1 ? selected.front() : -1;
}

// With several rows selected, Confirm and Unidentify are enabled without looking at the rows. With
// one, its state decides.
void OrdersItemsIdentifyDlg::UpdateActions()
{
    const int selected = SelectedRows().size();
    const int active = activeRow();
    const IdentifiedTableWidgetItem* cell = active >= 0 ? identifiedCell(active) : nullptr;
    button(QStringLiteral("Confirm"))->setEnabled(selected > 1 || (cell && cell->suggested));
    button(QStringLiteral("Unidentify"))->setEnabled(selected > 1 || (cell && IsIdentified(cell->status)));
    button(QStringLiteral("Accept"))->setEnabled(selected <= 1 && cell && m_found->currentRow() >= 0);
    for (const char* name : {"Create", "Defer", "Void"})
        button(QString::fromLatin1(name))->setEnabled(selected > 0);
    const bool rows = m_items->rowCount() > 0;
    button(QStringLiteral("Next"))->setEnabled(rows);
    button(QStringLiteral("Previous"))->setEnabled(rows);
    // The find side describes one item, so it is disabled unless exactly one row is selected.
    // m_pages is a layout; its parent widget holds the pages.
    m_pages->parentWidget()->setEnabled(selected == 1);
    m_found->setEnabled(selected == 1);
}

void OrdersItemsIdentifyDlg::refilterItem(int row)
{
    const IdentifiedTableWidgetItem* cell = identifiedCell(row);
    const ObjectTableWidgetItem* supplied = objectCell(row);
    if (!cell || !supplied)
        return;
    const int s = cell->status;
    // The ticked status boxes add up. A deferred row passes under "Unidentified" as well as under
    // "Deferred", so it stays visible while either is ticked.
    const bool passes = (m_filters[0]->isChecked() && s != Identified && s != Voided) ||
                        (m_filters[1]->isChecked() && s == Deferred) || (m_filters[2]->isChecked() && s == Voided) ||
                        (m_filters[3]->isChecked() && s == Identified);
    bool hidden = !passes;
    const std::int32_t type = supplied->object->GetType();
    // A kind box narrows what the status boxes let through; it cannot bring back a row they hide.
    if (passes && ((m_filters[4]->isChecked() && type != OT_SUBJECT) || (m_filters[5]->isChecked() && type != OT_FAMILY) ||
                   (m_filters[6]->isChecked() && type != OT_FOLDER)))
        hidden = true;
    m_items->setRowHidden(row, hidden);
}

void OrdersItemsIdentifyDlg::refilterItems()
{
    // During a search the matches decide which rows are hidden, so this pass leaves them alone. A
    // kind box ticked meanwhile takes effect when the search is cleared.
    if (!m_searching)
        for (int row = 0; row < m_items->rowCount(); ++row)
            refilterItem(row);
    PostUpdate();
}

// Makes the three kind boxes exclusive but lets all of them be off. Unticking the others calls
// this again with an unticked state, which goes straight to the refilter, so the calls do not
// loop.
void OrdersItemsIdentifyDlg::KindOnly(QCheckBox* ticked, int state)
{
    if (state == Qt::Checked)
        for (int i = 4; i < 7; ++i)
            if (m_filters[i] != ticked)
                m_filters[i]->setChecked(false);
    refilterItems();
}

void OrdersItemsIdentifyDlg::subjectItemsOnly(int state) { KindOnly(m_filters[4], state); }
void OrdersItemsIdentifyDlg::familyItemsOnly(int state) { KindOnly(m_filters[5], state); }
void OrdersItemsIdentifyDlg::folderItemsOnly(int state) { KindOnly(m_filters[6], state); }

void OrdersItemsIdentifyDlg::searchItems(const QString& text)
{
    const bool searching = !text.isEmpty();
    // The status boxes are switched when a search begins or ends, not at each keystroke.
    if (searching != m_searching) {
        for (int i = 0; i < 4; ++i)
            m_filters[i]->setEnabled(!searching);
        m_searching = searching;
    }
    if (!searching) {
        refilterItems();
        return;
    }
    for (int row = 0; row < m_items->rowCount(); ++row) {
        bool match = false;
        // A row matches if one of its four texts contains the search text, in upper or lower case;
        // the scan stops at the first hit.
        for (int column = 0; column < 4 && !match; ++column)
            if (QTableWidgetItem* cell = m_items->item(row, column))
                match = cell->text().contains(text, Qt::CaseInsensitive);
        m_items->setRowHidden(row, !match);
    }
    PostUpdate();
}

void OrdersItemsIdentifyDlg::searchItemsClear() { searchItems(QString()); }

// Moves the current row by step until it meets a visible row, skipping identified ones if asked.
// Deferred and voided rows count as stops. Example: from row 1 with row 2 identified and row 3
// hidden, F3 goes to row 4. It does not wrap round: past either end it beeps and leaves the
// selection alone.
void OrdersItemsIdentifyDlg::Goto(int step, bool unidentifiedOnly)
{
    const int rows = m_items->rowCount();
    const int current = m_items->currentRow();
    // Without a current row the walk starts at the first or the last row. An empty table gives 0
    // or -1, and both end in the beep.
    int row = current < 0 ? (step > 0 ? 0 : rows - 1) : current + step;
    for (; row >= 0 && row < rows; row += step) {
        if (m_items->isRowHidden(row))
            continue;
        if (unidentifiedOnly && identifiedCell(row) && IsIdentified(identifiedCell(row)->status))
            continue;
        break;
    }
    if (row < 0 || row >= rows) {
        QApplication::beep();
        PostUpdate();
        return;
    }
    const auto mode = m_items->selectionMode();
    // Single selection for the moment of the move, so the target row replaces a selection of
    // several rows instead of adding to it. The former mode is put back afterwards.
    m_items->setSelectionMode(QAbstractItemView::SingleSelection);
    m_items->clearSelection();
    m_items->setCurrentCell(row, 0);
    m_items->selectRow(row);
    m_items->setSelectionMode(mode);
    PostUpdate();
}

void OrdersItemsIdentifyDlg::gotoNextItem() { Goto(1, false); }
void OrdersItemsIdentifyDlg::gotoPreviousItem() { Goto(-1, false); }
void OrdersItemsIdentifyDlg::gotoNextUnidentifiedItem() { Goto(1, true); }
void OrdersItemsIdentifyDlg::gotoPreviousUnidentifiedItem() { Goto(-1, true); }

// Steps through the found table while the focus stays elsewhere. It does nothing unless exactly
// one item is selected, the same condition under which that table is enabled.
void OrdersItemsIdentifyDlg::MoveFound(int step)
{
    if (SelectedRows().size() != 1)
        return;
    int row = m_found->currentRow() + step;
    // With no current candidate, Down starts at the first and Up at the last. In an empty table
    // both end in the beep.
    if (m_found->currentRow() < 0)
        row = step > 0 ? 0 : m_found->rowCount() - 1;
    while (row >= 0 && row < m_found->rowCount() && m_found->isRowHidden(row))
        row += step;
    if (row < 0 || row >= m_found->rowCount()) {
        QApplication::beep();
        return;
    }
    m_found->setCurrentCell(row, 0);
}

void OrdersItemsIdentifyDlg::nextFound() { MoveFound(1); }
void OrdersItemsIdentifyDlg::previousFound() { MoveFound(-1); }

void OrdersItemsIdentifyDlg::itemSelected(int row, int, int previousRow, int)
{
    // Moving to another column of the same row must not restart the search or overwrite texts the
    // user has typed.
    if (row == previousRow) {
        PostUpdate();
        return;
    }
    // No current row, as when the table is emptied: the details are cleared and a running search
    // is stopped.
    if (row < 0) {
        m_contact->clear();
        m_orderText->clear();
        m_foundIterator.reset();
        PostUpdate();
        return;
    }
    m_contact->setText(m_items->item(row, 1) ? m_items->item(row, 1)->text() : QString());
    m_orderText->setText(m_items->item(row, 0) ? m_items->item(row, 0)->text() : QString());
    if (const ObjectTableWidgetItem* supplied = objectCell(row)) {
        const QStringList& t = supplied->object->Texts();
        // value() gives an empty text where the list is shorter, so the field does not keep the
        // previous item's text. setText does not emit textEdited, so filling neither ticks the
        // boxes nor starts a search.
        auto fill = [this, &t](int field, int text) { m_findEdits[field]->setText(t.value(text)); };
        switch (supplied->object->GetType()) {
        case OT_SUBJECT:
            for (int f = 0; f < 4; ++f)
                fill(f, f);
            m_currentPage = 0;
            break;
        case OT_FAMILY:
            // The family texts hold one more entry at index 1 that has no find field, so the ID
            // comes from 2 and the folder from 3.
            fill(4, 0);
            fill(5, 2);
            fill(6, 3);
            m_currentPage = 1;
            break;
        case OT_FOLDER:
            fill(7, 0);
            fill(8, 1);
            m_currentPage = 2;
            break;
        default: break;
        }
        m_pages->setCurrentIndex(m_currentPage);
    }
    m_foundIterator.reset();
    // Started once, after the fields and the page are set, so the search runs with the new item's
    // values.
    startFind();
    PostUpdate();
}

void OrdersItemsIdentifyDlg::foundSelected(int) { PostUpdate(); }

void OrdersItemsIdentifyDlg::findChanged()
{
    // The old iterator goes first; rows it has already delivered stay until the new search
    // replaces them.
    m_foundIterator.reset();
    startFind();
}

void OrdersItemsIdentifyDlg::resetState() { PostUpdate(); }

void OrdersItemsIdentifyDlg::Store(int row, int status, const CTypedObjectID& object)
{
    const auto* order = dynamic_cast<const OrderTableWidgetItem*>(m_items->item(row, 0));
    // The storage names the item by its key (a database job's row id would match no item). A
    // failure is reported at once; the row keeps what the dialog shows and the next load tells.
    if (order)
        RunCommand([&] { m_document->SetOrderItemIdentifyStatus(CObjectID(order->itemKey), status, object); });
}

// Makes object the row's identity on screen and in storage, then filters the row again, as it may
// have to disappear. The row must have its identified cell. accept and create both come through
// here.
void OrdersItemsIdentifyDlg::SetRowIdentified(int row, const CTypedObjectID& object)
{
    IdentifiedTableWidgetItem* cell = identifiedCell(row);
    cell->status = Identified;
    cell->object = object;
    cell->setText(m_document->GetObjectDisplayName(object));
    SetIcon(row, "IdentifyIdentified");
    Store(row, Identified, object);
    refilterItem(row);
}

// Turns the suggestions of the selected rows into identifications; selected rows without a
// suggestion are passed over.
void OrdersItemsIdentifyDlg::confirm()
{
    // The loop runs over a list of row numbers taken beforehand. Rows may become hidden on the
    // way, but hiding does not renumber them.
    for (int row : SelectedRows()) {
        IdentifiedTableWidgetItem* cell = identifiedCell(row);
        if (!cell || !cell->suggested)
            continue;
        cell->status = Identified;
        cell->suggested = false;
        SetIcon(row, "IdentifyIdentified");
        Store(row, Identified, cell->object);
        refilterItem(row);
    }
    gotoNextUnidentifiedItem();
}

void OrdersItemsIdentifyDlg::confirmAll()
{
    // The question comes first because each confirmed row is stored immediately and the dialog has
    // no cancel that would take it back.
    if (AfxMessageBox(QStringLiteral("Are you sure you want to confirm all?"), MB_YESNO | MB_ICONQUESTION,
                      windowTitle()) != IDYES)
        return;
    for (int row = 0; row < m_items->rowCount(); ++row) {
        IdentifiedTableWidgetItem* cell = identifiedCell(row);
        if (!cell || IsIdentified(cell->status) || cell->status == Deferred || !cell->suggested)
            continue;
        cell->status = Identified;
        cell->suggested = false;
        SetIcon(row, "IdentifyIdentified");
        Store(row, Identified, cell->object);
    }
    // One filter pass at the end replaces a pass per row.
    refilterItems();
    gotoNextUnidentifiedItem();
}

// Stores the status with an empty object. The cell keeps its suggestion, so Confirm can still take
// it up later.
void OrdersItemsIdentifyDlg::defer()
{
    for (int row : SelectedRows()) {
        identifiedCell(row)->status = Deferred;
        SetIcon(row, "IdentifyDeferred");
        Store(row, Deferred, CTypedObjectID());
        refilterItem(row);
    }
    gotoNextUnidentifiedItem();
}

void OrdersItemsIdentifyDlg::voided()
{
    for (int row : SelectedRows()) {
        identifiedCell(row)->status = Voided;
        SetIcon(row, "IdentifyVoided");
        Store(row, Voided, CTypedObjectID());
        refilterItem(row);
    }
    gotoNextUnidentifiedItem();
}

// Clears the identity and then looks for a suggestion again. The cell has to be emptied before
// suggestItem, which may fill in a new text and icon.
void OrdersItemsIdentifyDlg::unidentify()
{
    for (int row : SelectedRows()) {
        IdentifiedTableWidgetItem* cell = identifiedCell(row);
        cell->status = Unidentified;
        cell->object.key = CObjectID();
        cell->suggested = false;
        cell->setText(QString());
        SetIcon(row, nullptr);
        suggestItem(row);
        // An empty object is stored even if a suggestion has just been shown, as a suggestion
        // counts only when confirmed.
        Store(row, Unidentified, CTypedObjectID());
        refilterItem(row);
    }
    gotoNextUnidentifiedItem();
}

// Overrides QDialog::accept, so accepting takes the found entity for the active row and leaves the
// dialog open. Closing is done by Done, through close().
void OrdersItemsIdentifyDlg::accept()
{
    const int row = activeRow();
    const auto* found = dynamic_cast<const FoundTableWidgetItem*>(m_found->item(m_found->currentRow(), 0));
    if (!found || row < 0)
        return;
    SetRowIdentified(row, found->object);
    gotoNextUnidentifiedItem();
}

// What Return does: it takes the current candidate if there is one, otherwise it confirms the
// suggestion.
void OrdersItemsIdentifyDlg::identify()
{
    const int row = activeRow();
    if (row < 0)
        return;
    const IdentifiedTableWidgetItem* cell = identifiedCell(row);
    const auto* found = dynamic_cast<const FoundTableWidgetItem*>(m_found->item(m_found->currentRow(), 0));
    if (found) {
        // Return could mean either entity when the suggestion and the candidate differ, so nothing
        // is changed and the user is told which button to use.
        if (cell->suggested && cell->object != found->object) {
            AfxMessageBox(QStringLiteral("The entity you have found does not match what has been selected.\n\n"
                                         "Click on Confirm to identify with the suggested entity or Accept for the found entity."),
                          MB_OK | MB_ICONINFORMATION, windowTitle());
            return;
        }
        accept();
    } else if (cell->suggested) {
        // confirm() works on the selection, so other selected rows with suggestions are confirmed
        // as well.
        confirm();
    }
}

// Creates entities from the supplied data of the selected rows. Visible rows with the same digest
// share the new entity, selected or not. Example: rows 2 and 5 have equal digests and are both
// selected. Row 2 creates the entity and identifies both, so row 5 is skipped when its turn comes,
// and no duplicate is made.
void OrdersItemsIdentifyDlg::create()
{
    const QList<int> selected = SelectedRows();
    if (selected.size() > 1 &&
        AfxMessageBox(QStringLiteral("Are you sure you want to create for all selected?"), MB_YESNO | MB_ICONQUESTION,
                      windowTitle()) != IDYES)
        return;
    for (int row : selected) {
        if (m_items->isRowHidden(row) || IsIdentified(identifiedCell(row)->status))
            continue;
        CTypedObjectID made;
        RunCommand([&] { made = createEntity(row); });
        // If the command fails, made stays empty; the row is left as it is and the loop goes on
        // with the next one.
        if (made.type == 0 || made.key.IsEmpty())
            continue;
        const QString digest = objectCell(row)->object->GetDigest();
        for (int other = 0; other < m_items->rowCount(); ++other) {
            if (m_items->isRowHidden(other) || IsIdentified(identifiedCell(other)->status))
                continue;
            // An empty digest says nothing about equality, so such a row is identified alone.
            if (other == row || (!digest.isEmpty() && objectCell(other)->object->GetDigest() == digest))
                SetRowIdentified(other, made);
        }
    }
    const int active = activeRow();
    if (active >= 0)
        refilterItem(active);
    gotoNextUnidentifiedItem();
}

// Creates an entity of the supplied kind in the job and returns its typed id. It returns an empty
// one for a row already identified or for an item without a usable kind. The text positions differ
// by kind and match those in startFind.
CTypedObjectID OrdersItemsIdentifyDlg::createEntity(int row)
{
    if (IsIdentified(identifiedCell(row)->status))
        return CTypedObjectID();
    const IdentifyObject& given = *objectCell(row)->object;
    const QStringList& t = given.Texts();
    CDetailsValues values;
    switch (given.GetType()) {
    case OT_FOLDER: {
        SetRole(values, m_document->GetFolderDetailFields(), DSR_UNIQUE, t.value(1));
        const CObjectID id = m_document->CreateFolder(CObjectID(), t.value(0).trimmed(), values, QString());
        return CTypedObjectID(OT_FOLDER, id);
    }
    case OT_SUBJECT: {
        const CDetailsFields fields = m_document->GetItemDetailFields();
        SetRole(values, fields, DSR_UNIQUE, t.value(2));
        SetRole(values, fields, DSR_FIRST_NAME, t.value(1));
        SetRole(values, fields, DSR_LAST_NAME, t.value(0));
        // The subject goes into the folder named in its data. If that name is unknown or not
        // unique, the folder id is empty.
        const CObjectID id = m_document->CreateSubject(findFolderByName(t.value(3)), QString(), values, QString());
        return CTypedObjectID(OT_SUBJECT, id);
    }
    case OT_FAMILY: {
        SetRole(values, m_document->GetFamilyDetailFields(), DSR_UNIQUE, t.value(2));
        QString name = t.value(0).trimmed();
        // The second text, if given, follows the name in brackets: "Smith" with "2B" becomes
        // "Smith (2B)".
        if (!t.value(1).isEmpty())
            name += QStringLiteral(" (") + t.value(1) + QLatin1Char(')');
        const CObjectID id = m_document->CreateFamily(CObjectID(), findFolderByName(t.value(3)), name, values, QString());
        return CTypedObjectID(OT_FAMILY, id);
    }
    default: return CTypedObjectID();
    }
}

// Finds a folder by name, ignoring case and outer spaces. Two folders that differ only in case,
// "Class A" and "class a", count as two matches and give an empty id, so that no arbitrary one is
// taken.
CObjectID OrdersItemsIdentifyDlg::findFolderByName(const QString& text) const
{
    const QString name = text.trimmed();
    if (name.isEmpty())
        return CObjectID();
    CObjectID match;
    int count = 0;
    for (const CObjectID& folder : m_document->GetFolders())
        if (QString::compare(m_document->GetFolderName(folder), name, Qt::CaseInsensitive) == 0) {
            match = folder;
            ++count;
        }
    return count == 1 ? match : CObjectID();
}

// Sees key presses before the watched child does. Returning true keeps the key from the child, so
// the arrows do not move the table's own current row.
bool OrdersItemsIdentifyDlg::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, e);
    bool inFind = false;
    // In the find fields Tab should move the focus as usual; elsewhere among the watched widgets
    // it moves to the next item.
    for (int f = 0; f < 9; ++f)
        inFind = inFind || watched == m_findBoxes[f] || watched == m_findEdits[f];
    return HandleKey(*static_cast<QKeyEvent*>(e), inFind, true) || QDialog::eventFilter(watched, e);
}

// Keys that a button or another unfiltered child left alone reach the dialog: the dialog opens
// with the focus on a button, and clicking a row does not move it, so the keys must act there too.
void OrdersItemsIdentifyDlg::keyPressEvent(QKeyEvent* e)
{
    // Return on a button that has the focus presses that button, as in any dialog.
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    // Return reaches this point from a button, since buttons are not among the watched widgets;
    // without this test it would identify the item instead of pressing the button.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focused && focused->isEnabled()) {
        focused->click();
        e->accept();
        return;
    }
    // Tab is left out here, so it still moves the focus from a button. Keys that HandleKey does
    // not know go on to QDialog, which closes on Escape.
    if (HandleKey(*e, false, false))
        e->accept();
    else
        QDialog::keyPressEvent(e);
}

// The one table of shortcuts for both key paths. True means the key is used up, even if the action
// found nothing to do. The keys given in the button tooltips are fixed here, so change both
// together.
bool OrdersItemsIdentifyDlg::HandleKey(const QKeyEvent& key, bool inFind, bool withTab)
{
    const bool shift = key.modifiers() & Qt::ShiftModifier;
    switch (key.key()) {
    case Qt::Key_Tab:
        if (inFind || !withTab)
            return false;
        gotoNextItem();
        return true;
    case Qt::Key_Backtab:
        if (inFind || !withTab)
            return false;
        gotoPreviousItem();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: identify(); return true;
    // Used up even when the selection is not a single row, so that an arrow key does not change a
    // selection of several rows.
    case Qt::Key_Up:
        if (SelectedRows().size() == 1)
            previousFound();
        return true;
    case Qt::Key_Down:
        if (SelectedRows().size() == 1)
            nextFound();
        return true;
    case Qt::Key_F3:
        shift ? gotoPreviousUnidentifiedItem() : gotoNextUnidentifiedItem();
        return true;
    case Qt::Key_F5:
        shift ? confirmAll() : confirm();
        return true;
    case Qt::Key_F6: accept(); return true;
    case Qt::Key_F7:
        shift ? unidentify() : defer();
        return true;
    case Qt::Key_F8: voided(); return true;
    default: return false;
    }
}

// The job collection dialogs.
#include "views/jobs/sqljobcollectiondlg.h"

#include "core/progress.h"
#include "platform/ui/messagebox.h"
#include "views/common/programresources.h"
#include "views/controls/qxitemdelegates.h"
#include "views/jobs/sqljobcollectionmodels.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

namespace {

// A flat button without keyboard focus showing one of the program's pictures ("ArrowUp",
// "ArrowDown", "CrossSmall").
QPushButton* FlatIconButton(QWidget* parent, const char* picture, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(QIcon(LoadPngResource(QString::fromLatin1(picture))));
    button->setFlat(true);
    // Without a focus policy a click leaves the keyboard focus where it was, so the find box or
    // the table keeps it while the arrows and the clear button are used.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QPushButton* TextButton(QWidget* parent, const QString& text, const QString& tip)
{
    auto* button = new QPushButton(text, parent);
    button->setToolTip(tip);
    return button;
}

// Builds a settings key from a pattern with one %1: "JobCollection/%1" and "Geometry" give
// "JobCollection/Geometry". The reading and the writing side must pass the same pair, or the
// stored value is not found again.
QString Key(const char* group, const char* item)
{
    return QString::fromLatin1(group).arg(QLatin1String(item));
}

// Sets the current index and selects the whole row in place of the former selection. A change of
// row emits currentRowChanged, which the dialogs connect to resetState, so a call from there comes
// back into resetState once.
void MakeRowCurrent(QTableView* table, int row, int column = 0)
{
    const QModelIndex index = table->model()->index(row, column);
    table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table->scrollTo(index);
}

void FillFilterCombo(QComboBox* combo, const LookupList& list)
{
    // "*" carries no item data, so itemData() on it converts to 0. The filters hand that 0 to the
    // model when no single entry is chosen.
    combo->addItem(QStringLiteral("*"));
    // The map sorts the entries by id and keeps the last text of a repeated id: (7, B), (3, A) are
    // listed as "*", A, B. The id travels as item data, so the position in the combo does not
    // matter.
    QMap<quint32, QString> byId;
    for (const auto& entry : list)
        byId.insert(quint32(entry.first), entry.second);
    for (auto it = byId.cbegin(); it != byId.cend(); ++it)
        combo->addItem(it.value(), it.key());
}

} // namespace

// exec() keeps a window modality that is already set and turns only a non-modal dialog
// application-modal, so it has to be set before the call. The former value is put back afterwards.
// The dialog object outlives the call, which lets the caller read its result fields.
bool execWindowModal(QDialog& dialog)
{
    const Qt::WindowModality previous = dialog.windowModality();
    dialog.setWindowModality(Qt::WindowModal);
    const int result = dialog.exec();
    dialog.setWindowModality(previous);
    return result == QDialog::Accepted;
}

// The collection of the job.

SqlJobCollectionDlg::SqlJobCollectionDlg(SqlJobCollectionModel* collections, SqlJobCollectionMemberModel* members,
                                         SqlJobCollectionMultipleModel* candidates, const JobCollectionLookups& lookups,
                                         quint32 jobId, QWidget* parent)
    : QDialog(parent), m_collectionModel(collections), m_memberModel(members), m_candidates(candidates),
      m_lookups(lookups), m_jobId(jobId)
{
    setObjectName(QStringLiteral("SqlJobCollectionDlg"));
    setWindowTitle(QStringLiteral("Collection"));
    auto* current = new QGroupBox(QStringLiteral("Current collection"), this);
    m_label = new QLabel(current);
    m_remove = TextButton(current, QStringLiteral("Remove"), QStringLiteral("Remove from this collection"));
    m_select = TextButton(current, QStringLiteral("Select..."), QStringLiteral("Select a collection"));
    auto* currentRow = new QHBoxLayout(current);
    currentRow->addWidget(m_label, 1);
    currentRow->addWidget(m_remove);
    currentRow->addWidget(m_select);

    m_members = new QGroupBox(this);
    m_addMore = TextButton(m_members, QStringLiteral("Add more"), QStringLiteral("Select and add mutiple jobs to this collection"));
    auto* labelRow = new QHBoxLayout;
    labelRow->addWidget(new QLabel(QStringLiteral("Jobs in current collection"), m_members), 1);
    labelRow->addWidget(m_addMore);
    m_table = new QTableView(m_members);
    m_table->setModel(m_memberModel);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // The pattern has three alternatives: an empty text, four digits such as 2019, or a span such
    // as 2018-2019. Column numbers here are the model's, so moving the sections below does not
    // affect them.
    m_table->setItemDelegateForColumn(0, new QxTextItemDelegate(QStringLiteral("|\\d{4}|\\d{4}-\\d{4}"), m_table));
    // One delegate serves both field columns. A view does not take ownership of its delegates, so
    // the table is made the parent to have them deleted with it.
    auto* fields = new QxComboBoxItemDelegate(m_table);
    m_table->setItemDelegateForColumn(3, fields);
    m_table->setItemDelegateForColumn(4, fields);
    // Shown as Job, Year, Subject Field*, Family Field*; the ID stays hidden.
    QHeaderView* header = m_table->horizontalHeader();
    // Only the visual order changes: model column 1 is shown first and column 0 second. Code that
    // asks the model for the year still uses column 0.
    header->moveSection(1, 0);
    m_table->setColumnHidden(2, true);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    m_up = FlatIconButton(m_members, "ArrowUp", "memberUp");
    m_down = FlatIconButton(m_members, "ArrowDown", "memberDown");
    auto* arrows = new QVBoxLayout;
    arrows->addStretch(1);
    arrows->addWidget(m_up);
    arrows->addWidget(m_down);
    auto* tableRow = new QHBoxLayout;
    tableRow->addWidget(m_table, 1);
    tableRow->addLayout(arrows);
    auto* membersLayout = new QVBoxLayout(m_members);
    membersLayout->addLayout(labelRow);
    membersLayout->addLayout(tableRow);
    auto* note = new QLabel(QStringLiteral("Note: Field* defaults to the respective unique field; not required if legacy "
                                           "identify (faces) is performed"),
                            m_members);
    note->setWordWrap(true);
    membersLayout->addWidget(note);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(current);
    layout->addWidget(m_members, 1);
    layout->addWidget(buttons);

    connect(m_remove, &QPushButton::clicked, this, &SqlJobCollectionDlg::remove);
    connect(m_select, &QPushButton::clicked, this, &SqlJobCollectionDlg::select);
    connect(m_addMore, &QPushButton::clicked, this, &SqlJobCollectionDlg::multipleMembers);
    connect(m_up, &QPushButton::clicked, this, &SqlJobCollectionDlg::memberUp);
    connect(m_down, &QPushButton::clicked, this, &SqlJobCollectionDlg::memberDown);
    connect(buttons, &QDialogButtonBox::accepted, this, &SqlJobCollectionDlg::ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &SqlJobCollectionDlg::reject);
    // After a load the own row is made current first and the buttons are worked out second, since
    // the arrows depend on the current row.
    connect(m_memberModel, &SqlJobCollectionMemberModel::loaded, this, [this] {
        selectCurrentJob();
        resetState();
    });
    connect(m_memberModel, &SqlJobCollectionMemberModel::changed, this, &SqlJobCollectionDlg::resetState);
    // The selection model is created by setModel(), so this connection has to come after it. The
    // signal's arguments are dropped, as resetState takes none.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &SqlJobCollectionDlg::resetState);

    // This comes after the connections, so that signals sent by the model during the load already
    // reach the dialog. An id of 0 leaves the dialog without a collection.
    setCurrentCollection(m_collectionModel->collectionForJob(m_jobId));
    // Runs after the columns are arranged, so a stored header state replaces the default layout
    // and the defaults stay when there is none.
    restoreSettings();
    resetState();
}

SqlJobCollectionDlg::~SqlJobCollectionDlg()
{
    // The child widgets are still alive in the destructor's body, so geometry and header can be
    // read here. The layout is thus stored after OK and after Cancel alike.
    saveSettings();
}

void SqlJobCollectionDlg::restoreSettings()
{
    QSettings settings;
    const QByteArray geometry = settings.value(Key("JobCollection/%1", "Geometry")).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    // The header state is taken only when it was stored under version 2; a missing version reads
    // as 0 and is passed over. If the columns of the table change, raise this number here and in
    // saveSettings, or an old layout is laid over the new columns.
    if (settings.value(Key("JobCollection/%1", "Version")).toUInt() == 2)
        m_table->horizontalHeader()->restoreState(settings.value(Key("JobCollection/%1", "MemberJobTableHeader")).toByteArray());
}

void SqlJobCollectionDlg::saveSettings()
{
    QSettings settings;
    settings.setValue(Key("JobCollection/%1", "Geometry"), saveGeometry());
    settings.setValue(Key("JobCollection/%1", "MemberJobTableHeader"), m_table->horizontalHeader()->saveState());
    settings.setValue(Key("JobCollection/%1", "Version"), 2u);
}

void SqlJobCollectionDlg::execModal()
{
    // The named object lasts until the function returns, so it covers the whole run of exec(). As
    // an unnamed temporary it would be gone before the dialog opened.
    CMainWndDisabler disabler;
    // The dialog is a window of the main window's, which the disabling would grey with it.
    setEnabled(true);
    exec();
}

// Switches the dialog to a collection; 0 stands for none and empties label and table. The id is
// stored before the model is loaded, because a loaded signal leads to resetState, which reads it.
void SqlJobCollectionDlg::setCurrentCollection(quint32 id)
{
    m_collectionId = id;
    if (id == 0) {
        m_label->clear();
        m_memberModel->clear();
    } else {
        m_label->setText(m_collectionModel->collectionData(id).value(0).toString());
        m_memberModel->load(id, m_jobId);
        // The whole list, so that the job's own row can be looked for.
        while (m_memberModel->canFetchMore())
            m_memberModel->fetchMore();
    }
}

// The row is looked up anew on each call, since moves, additions and loads change it. An invalid
// index means that the job is not among the rows, and the callers use it as the test for
// membership.
QModelIndex SqlJobCollectionDlg::currentJobIndex(int column) const
{
    const int row = m_memberModel->rowOfJob(m_jobId);
    return row < 0 ? QModelIndex() : m_memberModel->index(row, column);
}

void SqlJobCollectionDlg::selectCurrentJob()
{
    // The table opens editors on every trigger, a change of the current cell included. Without
    // switching them off here, selecting the row from code would open an editor; the saved
    // triggers are put back at the end.
    const QAbstractItemView::EditTriggers triggers = m_table->editTriggers();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QModelIndex index = currentJobIndex(0);
    if (index.isValid())
        MakeRowCurrent(m_table, index.row());
    else
        m_table->selectionModel()->clearCurrentIndex();
    m_table->setEditTriggers(triggers);
}

// Works out all button states from the collection id, the current row and whether rows are still
// to be fetched. Adding and moving wait for the full list, because positions in a partly read one
// are not final. It changes nothing but the enabled states, so it can be called at any time after
// construction.
void SqlJobCollectionDlg::resetState()
{
    const bool current = m_collectionId != 0;
    const bool pending = m_memberModel->canFetchMore();
    const QModelIndex index = m_table->currentIndex();
    m_remove->setEnabled(current);
    m_members->setEnabled(current);
    m_addMore->setEnabled(current && !pending);
    m_up->setEnabled(!pending && m_memberModel->canMoveUp(index));
    m_down->setEnabled(!pending && m_memberModel->canMoveDown(index));
}

void SqlJobCollectionDlg::remove()
{
    // The model is asked to remove the job only when the job has a row in the list.
    if (currentJobIndex(0).isValid())
        m_memberModel->removeJob();
    m_label->clear();
    resetState();
}

void SqlJobCollectionDlg::select()
{
    // The year is read before the choice, because setCurrentCollection replaces the member rows. A
    // job listed with 2019 is added to the next collection with 2019; a job without a row starts
    // with 0.
    const QModelIndex own = currentJobIndex(0);
    const int year = own.isValid() ? own.data(Qt::EditRole).toInt() : 0;
    SqlJobCollectionSelectDlg dialog(m_collectionModel, this);
    if (execWindowModal(dialog)) {
        setCurrentCollection(dialog.collectionId);
        // The job joins the chosen collection; without a year its Year cell is opened for one.
        if (!currentJobIndex(0).isValid()) {
            m_memberModel->addJob(year);
            // The new row is made current before its editor is opened. edit() works on the index
            // it is given, so that index is looked up again after the addition.
            selectCurrentJob();
            if (year == 0 && currentJobIndex(0).isValid())
                m_table->edit(currentJobIndex(0));
        }
    } else if (m_collectionId != 0 && m_collectionModel->collectionData(m_collectionId).value(1).toUInt() == 0) {
        // Reached on Cancel when the second value of the collection's data is 0, as it also reads
        // when that value is missing. Creating, renaming and deleting act on the shared model at
        // once and Cancel does not take them back, so the collection shown here may have gone
        // meanwhile.
        setCurrentCollection(0);
    }
    resetState();
}

void SqlJobCollectionDlg::multipleMembers()
{
    SqlJobCollectionMultipleDlg dialog(m_candidates, m_lookups, this);
    if (execWindowModal(dialog)) {
        // The ids are passed on while the dialog still exists; its destructor empties the
        // candidate model, but jobIds is a list of its own.
        m_memberModel->addJobs(dialog.jobIds);
        resetState();
    }
}

void SqlJobCollectionDlg::memberUp()
{
    // The buttons are not refreshed here: the model's changed signal is connected to resetState,
    // which then asks again whether the row can move.
    m_memberModel->moveUp(m_table->currentIndex());
}

void SqlJobCollectionDlg::memberDown()
{
    m_memberModel->moveDown(m_table->currentIndex());
}

// The only place in this dialog that calls save(). Cancel goes straight to reject(), so nothing is
// saved on that way out.
void SqlJobCollectionDlg::ok()
{
    m_memberModel->save();
    accept();
}

// Choosing a collection.

SqlJobCollectionSelectDlg::SqlJobCollectionSelectDlg(SqlJobCollectionModel* collections, QWidget* parent)
    : QDialog(parent), m_model(collections)
{
    setObjectName(QStringLiteral("SqlJobCollectionSelectDlg"));
    setWindowTitle(QStringLiteral("Select Collection"));
    auto* findLabel = new QLabel(QStringLiteral("Find:"), this);
    m_find = new QLineEdit(this);
    findLabel->setBuddy(m_find);
    QPushButton* clearFind = FlatIconButton(this, "CrossSmall", "clearFind");
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(findLabel);
    findRow->addWidget(m_find, 1);
    findRow->addWidget(clearFind);
    m_table = new QTableView(this);
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click or key press must not start an edit in a list meant for choosing. renameCollection
    // still can, since a direct call of edit() does not depend on the triggers.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setColumnHidden(1, true);
    m_table->setColumnHidden(2, true);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->hide();
    QPushButton* create = TextButton(this, QStringLiteral("Create..."), QStringLiteral("Create a collection"));
    QPushButton* rename = TextButton(this, QStringLiteral("Rename"), QStringLiteral("Rename the collection"));
    QPushButton* remove = TextButton(this, QStringLiteral("Delete"), QStringLiteral("Delete the collection"));
    auto* side = new QVBoxLayout;
    for (QPushButton* b : {create, rename, remove}) {
        b->setFocusPolicy(Qt::NoFocus);
        side->addWidget(b);
    }
    side->addStretch(1);
    auto* tableRow = new QHBoxLayout;
    tableRow->addWidget(m_table, 1);
    tableRow->addLayout(side);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(findRow);
    layout->addLayout(tableRow, 1);
    layout->addWidget(buttons);

    connect(m_find, &QLineEdit::textChanged, this, &SqlJobCollectionSelectDlg::findCollections);
    connect(clearFind, &QPushButton::clicked, this, [this] {
        // Clearing an empty box emits no textChanged, so the search is also called directly. That
        // way the button lists the result for an empty text even when nothing was typed before.
        m_find->clear();
        findCollections();
    });
    connect(m_model, &SqlJobCollectionModel::loaded, this, &SqlJobCollectionSelectDlg::loadedCollections);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &SqlJobCollectionSelectDlg::resetState);
    connect(create, &QPushButton::clicked, this, &SqlJobCollectionSelectDlg::createCollection);
    connect(rename, &QPushButton::clicked, this, &SqlJobCollectionSelectDlg::renameCollection);
    connect(remove, &QPushButton::clicked, this, &SqlJobCollectionSelectDlg::deleteCollection);
    connect(buttons, &QDialogButtonBox::accepted, this, &SqlJobCollectionSelectDlg::ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &SqlJobCollectionSelectDlg::reject);

    // The model is shared with the collection dialog and may hold rows of an earlier search.
    // Emptying it makes the list start blank until the user types or presses the clear button.
    m_model->clear();
    m_find->setFocus();
    const QByteArray geometry = QSettings().value(Key("JobCollectionSelect/%1", "Geometry")).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    resetState();
}

SqlJobCollectionSelectDlg::~SqlJobCollectionSelectDlg()
{
    QSettings().setValue(Key("JobCollectionSelect/%1", "Geometry"), saveGeometry());
}

void SqlJobCollectionSelectDlg::makeCurrent(int row)
{
    MakeRowCurrent(m_table, row);
}

void SqlJobCollectionSelectDlg::findCollections()
{
    m_model->find(m_find->text());
    // The view asks for more rows only when it is shown; the list is read whole here.
    while (m_model->canFetchMore())
        m_model->fetchMore();
    // Comes after the fetch loop, because resetState picks a single match only when no more rows
    // are to come.
    resetState();
}

void SqlJobCollectionSelectDlg::createCollection()
{
    bool accepted = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("Create Collection"), QStringLiteral("Collection Name:"),
                                               QLineEdit::Normal, QString(), &accepted);
    // Cancel and an empty name both end here, before the model is touched.
    if (!accepted || name.isEmpty())
        return;
    const quint32 id = m_model->createCollection(name);
    // The old current row is dropped first, so that it does not stay chosen if the new id is not
    // found among the rows. The id is compared with the hidden column 1, as names need not differ.
    m_table->selectionModel()->clearCurrentIndex();
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_model->index(row, 1).data(Qt::EditRole).toUInt() == id)
            makeCurrent(row);
    resetState();
}

void SqlJobCollectionSelectDlg::renameCollection()
{
    const QModelIndex current = m_table->currentIndex();
    // The name is in column 0, whichever cell of the row is current.
    if (current.isValid())
        m_table->edit(m_model->index(current.row(), 0));
}

void SqlJobCollectionSelectDlg::deleteCollection()
{
    const QModelIndex current = m_table->currentIndex();
    const QString name = current.isValid() ? m_model->index(current.row(), 0).data().toString() : QString();
    if (AfxMessageBox(QStringLiteral("Are you sure you want to delete collection '%1'").arg(name), MB_YESNO | MB_ICONQUESTION,
                      windowTitle())
        == IDYES)
        m_model->deleteCollection(current.isValid() ? m_model->index(current.row(), 0) : QModelIndex());
    resetState();
}

// Makes a lone row current as soon as the model reports a load, so that a search with one match
// needs only OK.
void SqlJobCollectionSelectDlg::loadedCollections()
{
    if (m_model->rowCount() == 1)
        makeCurrent(0);
}

void SqlJobCollectionSelectDlg::resetState()
{
    // Making row 0 current can call this method again through currentRowChanged. The nested call
    // finds the row already current and emits no further change, so it ends there.
    if (!m_model->canFetchMore() && m_model->rowCount() == 1)
        makeCurrent(0);
    m_ok->setEnabled(m_table->currentIndex().isValid());
}

void SqlJobCollectionSelectDlg::ok()
{
    const QModelIndex current = m_table->currentIndex();
    // The id comes from the hidden column 1 and is stored before accept() ends the dialog. Without
    // a current row it stays 0.
    if (current.isValid())
        collectionId = m_model->index(current.row(), 1).data(Qt::EditRole).toUInt();
    accept();
}

// Adding several jobs.

SqlJobCollectionMultipleDlg::SqlJobCollectionMultipleDlg(SqlJobCollectionMultipleModel* candidates,
                                                         const JobCollectionLookups& lookups, QWidget* parent)
    : QDialog(parent), m_model(candidates)
{
    setObjectName(QStringLiteral("SqlJobCollectionMultipleDlg"));
    setWindowTitle(QStringLiteral("Add Multiple"));
    auto* filter = new QGroupBox(QStringLiteral("Filter"), this);
    auto* form = new QFormLayout(filter);
    // The three arrays below run in parallel: position i gives the label, the entries and the
    // model call of one filter. A new filter needs an entry in each, a larger m_filters and a
    // higher loop bound.
    const char* labels[] = {"Season:", "Workspace:", "Account:"};
    const LookupList* lists[] = {&lookups.seasons, &lookups.workspaces, &lookups.accounts};
    // Each filter sets its value on the model straight away, not through the dialog.
    SqlJobCollectionMultipleModel* model = m_model;
    const std::function<void(uint)> setters[] = {[model](uint id) { model->season(id); },
                                                 [model](uint id) { model->workspace(id); },
                                                 [model](uint id) { model->account(id); }};
    for (int i = 0; i < 3; ++i) {
        m_filters[i] = new QComboBox(filter);
        FillFilterCombo(m_filters[i], *lists[i]);
        form->addRow(QString::fromLatin1(labels[i]), m_filters[i]);
        QComboBox* combo = m_filters[i];
        // Connected after the combo is filled, because adding the first item moves the current
        // index from -1 to 0 and would set the filter at once. The setter is copied into the
        // lambda, since the array ends with the constructor.
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), m_model,
                [combo, setter = setters[i]](int index) { setter(combo->itemData(index).toUInt()); });
    }
    auto* findLabel = new QLabel(QStringLiteral("Find:"), this);
    m_find = new QLineEdit(this);
    findLabel->setBuddy(m_find);
    QPushButton* clearFind = FlatIconButton(this, "CrossSmall", "clearFind");
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(findLabel);
    findRow->addWidget(m_find, 1);
    findRow->addWidget(clearFind);
    m_table = new QTableView(this);
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setColumnHidden(0, true);
    m_table->setColumnHidden(2, true);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->hide();
    m_up = FlatIconButton(this, "ArrowUp", "moveUp");
    m_down = FlatIconButton(this, "ArrowDown", "moveDown");
    auto* arrows = new QVBoxLayout;
    arrows->addStretch(1);
    arrows->addWidget(m_up);
    arrows->addWidget(m_down);
    auto* tableRow = new QHBoxLayout;
    tableRow->addWidget(m_table, 1);
    tableRow->addLayout(arrows);
    m_all = TextButton(this, QStringLiteral("All"), QStringLiteral("Select all"));
    m_none = TextButton(this, QStringLiteral("None"), QStringLiteral("Remove current job from collection"));
    auto* selectRow = new QHBoxLayout;
    selectRow->addWidget(new QLabel(QStringLiteral("Select"), this));
    selectRow->addWidget(m_all);
    selectRow->addWidget(m_none);
    selectRow->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filter);
    layout->addLayout(findRow);
    layout->addLayout(tableRow, 1);
    layout->addLayout(selectRow);
    layout->addWidget(buttons);

    connect(m_find, &QLineEdit::textChanged, m_model, &SqlJobCollectionMultipleModel::search);
    connect(clearFind, &QPushButton::clicked, m_find, &QLineEdit::clear);
    // The signals are taken as member pointers in one list, which compiles only while all three
    // have the same signature.
    for (auto signal : {&SqlJobCollectionMultipleModel::refreshing, &SqlJobCollectionMultipleModel::finished,
                        &SqlJobCollectionMultipleModel::changed})
        connect(m_model, signal, this, &SqlJobCollectionMultipleDlg::resetState);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &SqlJobCollectionMultipleDlg::resetState);
    connect(m_up, &QPushButton::clicked, this, &SqlJobCollectionMultipleDlg::moveUp);
    connect(m_down, &QPushButton::clicked, this, &SqlJobCollectionMultipleDlg::moveDown);
    connect(m_all, &QPushButton::clicked, m_model, &SqlJobCollectionMultipleModel::selectAll);
    connect(m_none, &QPushButton::clicked, m_model, &SqlJobCollectionMultipleModel::selectNone);
    connect(buttons, &QDialogButtonBox::accepted, this, &SqlJobCollectionMultipleDlg::ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &SqlJobCollectionMultipleDlg::reject);

    m_find->setFocus();
    QSettings settings;
    const QByteArray geometry = settings.value(Key("JobCollectionMultiple/%1", "Geometry")).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    // With nothing stored the state is empty; restoreState then returns false and leaves the
    // header as set up above.
    m_table->horizontalHeader()->restoreState(settings.value(Key("JobCollectionMultiple/%1", "CollectionTableHeader")).toByteArray());
    resetState();
    // The whole list loads step by step without waiting for the table to ask.
    m_timer = new QTimer(this);
    // An interval of 0 fires once per turn of the event loop, so a long list is read in steps and
    // the dialog stays responsive. The timer keeps running, so the rows of a later search or
    // filter are fetched as well.
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &SqlJobCollectionMultipleDlg::fetchMore);
    m_timer->start();
    // Starts the first search with an empty text, after the signals are connected, so that
    // resetState follows its progress.
    m_model->search(QString());
}

SqlJobCollectionMultipleDlg::~SqlJobCollectionMultipleDlg()
{
    // The model belongs to the caller and outlives the dialog, so its rows are dropped here rather
    // than kept until the next opening.
    m_model->clear();
    QSettings settings;
    settings.setValue(Key("JobCollectionMultiple/%1", "Geometry"), saveGeometry());
    settings.setValue(Key("JobCollectionMultiple/%1", "CollectionTableHeader"), m_table->horizontalHeader()->saveState());
}

void SqlJobCollectionMultipleDlg::fetchMore()
{
    if (m_model->canFetchMore())
        m_model->fetchMore();
}

// While rows are still to come everything that works on the whole list is off, OK included, so the
// ids are not collected from a partly read list. Once it is complete, OK needs no current row.
void SqlJobCollectionMultipleDlg::resetState()
{
    const bool pending = m_model->canFetchMore();
    const QModelIndex index = m_table->currentIndex();
    m_all->setEnabled(!pending && m_model->rowCount() > 0);
    m_none->setEnabled(!pending && m_model->rowCount() > 0);
    m_ok->setEnabled(!pending);
    m_up->setEnabled(!pending && m_model->canMoveUp(index));
    m_down->setEnabled(!pending && m_model->canMoveDown(index));
}

void SqlJobCollectionMultipleDlg::moveUp()
{
    m_model->moveUp(m_table->currentIndex());
}

void SqlJobCollectionMultipleDlg::moveDown()
{
    m_model->moveDown(m_table->currentIndex());
}

void SqlJobCollectionMultipleDlg::ok()
{
    // The ids are copied out before the dialog closes, because the destructor clears the model
    // they come from.
    jobIds = m_model->selectedJobIds();
    accept();
}

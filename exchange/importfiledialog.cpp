// The import mapping dialog and its preview header model.
#include "exchange/importfiledialog.h"

#include "entities/entity.h"
#include "exchange/importfileform.h"
#include "sql/csvmodel.h"
#include "views/controls/iconbutton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>

// Lets the user say what the columns of an import file mean and writes those choices into the
// ImportFileModel while the dialog is open, not at accept. The preview's selection drives
// everything: a new selection first stores the controls into the column being left, then loads the
// process of the new column into them, with m_current naming the column the controls stand for.
// Clicks on a role, target or rule go through their own slots to the model, and resetState() then
// enables what applies. A proxy over the model adds the mapping to the preview's titles as a
// second line and a badge. The constructor's order matters: form, then controls and connections,
// then the model, whose first selected column fills the page through those connections.
static void InitExchangeResources()
{
    // Q_INIT_RESOURCE declares an external function, which would land in the wrong scope inside a
    // namespace; the call therefore has its own function at global scope, outside the unnamed
    // namespace below.
    Q_INIT_RESOURCE(exchange);
}

namespace {

using M = ImportFileModel;

// Gives the base icon for roles that stand for an entity, and an empty path for the rest. Orders
// are not listed, since headerData() returns their icon before it gets here.
QString RoleIcon(int as)
{
    switch (as) {
    case M::AsSubjectData:
        return QStringLiteral(":/icons/subject(16)");
    case M::AsFamilyData:
        return QStringLiteral(":/icons/family(16)");
    case M::AsFolderData:
        return QStringLiteral(":/icons/folder(16)");
    case M::AsJobData:
        return QStringLiteral(":/icons/job(16)");
    case M::AsImageData:
        return QStringLiteral(":/icons/image(16)");
    default:
        return QString();
    }
}

} // namespace

// ProxyModel.

ImportFileDialog::ProxyModel::ProxyModel(const FieldsByType& fields, QObject* parent)
    : QIdentityProxyModel(parent), m_fields(fields)
{
}

// m_model is set before setSourceModel() because that call resets the proxy, and a view may ask
// for titles and badges during the reset; headerData() must by then read the new model.
void ImportFileDialog::ProxyModel::setImportModel(ImportFileModel* model)
{
    m_model = model;
    setSourceModel(model);
}

// The column's title builds a default process, which is handed to the model along with the column
// and is itself the answer while no model is set. The dialog reads columns through here, so a
// column starts from a process that carries its title.
ImportFileModel::Process ImportFileDialog::ProxyModel::process(int column) const
{
    const QString title = sourceModel() ? sourceModel()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
    return m_model ? m_model->process(column, M::Process(title)) : M::Process(title);
}

// Moves the unique mark of one entity type; -1 takes it away. Needs a model to be set.
void ImportFileDialog::ProxyModel::setUniqueColumn(int type, int column)
{
    const int old = m_model->uniqueColumn(type);
    if (column == old)
        return;
    m_model->setUniqueColumn(type, column);
    // Both the old and the new column are reported, since the halo must go from one and appear on
    // the other: moving the mark from 2 to 5 redraws titles 2 and 5. From -1 to 5, only 5 is
    // redrawn.
    if (old != -1)
        emit headerDataChanged(Qt::Horizontal, old, old);
    if (column != -1)
        emit headerDataChanged(Qt::Horizontal, column, column);
}

// Adds the mapping to horizontal titles in two forms: as text below the file's own title for
// DisplayRole, and as a painted badge for DecorationRole. Other roles, the row numbers and a proxy
// without an import model get the plain identity answer.
QVariant ImportFileDialog::ProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::DecorationRole) || !m_model)
        return QIdentityProxyModel::headerData(section, orientation, role);
    // Unlike process(), this passes an empty process as the default, not one built from the title.
    const M::Process p = m_model->process(section, M::Process());
    const int as = p.as();
    const int map = p.mapKind();
    const int type = entityTypeOf(as);
    if (role == Qt::DisplayRole) {
        QString second;
        if (type && map == M::MapToField) {
            // The field list may be missing for a type; the second line then stays empty rather
            // than the lookup failing.
            const std::shared_ptr<Fields> fields = m_fields.value(type);
            if (fields)
                second = fields->field(CObjectID(p.fieldId())).name;
        } else if (map == M::MapAddField) {
            second = p.fieldName();
        } else if (p.isSubjectLabel()) {
            second = QStringLiteral("label");
        } else if (p.isFolderTag() || p.isJobTag()) {
            second = QStringLiteral("tag");
        } else if (p.isFolderExtra()) {
            second = QStringLiteral("extra");
        } else if (as == M::AsImageData && map >= M::MapFilename && map <= M::MapPrimary) {
            // The words are indexed by distance from MapFilename, so their order must follow the
            // enum from MapFilename to MapPrimary. The range test above keeps the index within 0
            // to 3; a new value in that range needs a word here.
            static const char* const words[] = {"filename", "background", "pose", "primary"};
            second = QString::fromLatin1(words[map - M::MapFilename]);
        } else if (as == M::AsOrder && map >= M::MapPaperOrder && map <= M::MapOrderCopies) {
            // Same scheme as for images, counted from MapPaperOrder: five words for the values up
            // to MapOrderCopies, in the enum's order.
            static const char* const words[] = {"paper order", "order layout", "order item", "order pose", "order copies"};
            second = QString::fromLatin1(words[map - M::MapPaperOrder]);
        }
        // The line break is added even when there is no second word, so titles keep two lines
        // whether or not a column is mapped, and the header does not change height as mappings
        // come and go.
        return sourceModel()->headerData(section, orientation, role).toString() + QLatin1Char('\n') + second;
    }
    // Orders are tested before the entity type, so they get their own icon whatever entityTypeOf()
    // gives for them.
    if (as == M::AsOrder)
        return QIcon(QStringLiteral(":/icons/order(16)"));
    if (!type)
        return QIcon(QStringLiteral(":/symbol/blank"));
    // The badge is layered from back to front: halo, role icon, mapping symbol. The role icon
    // fills 16 by 16 from the top left; the symbol starts at 10 and is 14 wide, so it ends at 24,
    // the edge of the pixmap, and overlaps the icon by 6.
    QPixmap badge(24, 24);
    badge.fill(Qt::transparent);
    QPainter painter(&badge);
    // The halo marks the column by which records of this type are told apart; at most one column
    // per type has it, as the model gives a single unique column for a type.
    if (m_model->uniqueColumn(type) == section) {
        QRadialGradient halo(QPointF(12, 12), 12);
        halo.setColorAt(0, QColor(96, 96, 128, 192));
        halo.setColorAt(1, Qt::transparent);
        painter.fillRect(QRect(0, 0, 23, 23), halo);
    }
    QIcon(RoleIcon(as)).paint(&painter, QRect(0, 0, 16, 16), Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    // The first match wins, so the named mappings and the folder's extra must stay above the
    // general test at the end, which would otherwise give some of them the grey triangle.
    QString symbol;
    if (map == M::MapName)
        symbol = QStringLiteral(":/symbol/accept");
    else if (map == M::MapToField)
        symbol = QStringLiteral(":/symbol/arrow_right");
    else if (map == M::MapAddField)
        symbol = QStringLiteral(":/symbol/add");
    else if (as == M::AsFolderData && map == M::MapExtra)
        symbol = QStringLiteral(":/symbol/folder");
    else if (map > 4)
        symbol = QStringLiteral(":/symbol/bullet_triangle_grey");
    if (!symbol.isEmpty())
        QIcon(symbol).paint(&painter, QRect(10, 10, 14, 14), Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    // The painter is ended before the pixmap is copied into the returned QVariant, since a pixmap
    // should not be copied while a painter is still active on it.
    painter.end();
    return badge;
}

// ImportFileDialog.

int ImportFileDialog::entityTypeOf(int as)
{
    return M::EntityOfRole(as);
}

ImportFileDialog::ImportFileDialog(const FieldsByType& fields, ImportFileModel* model, int existingDetails,
                                   QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags),
      m_fields(fields),
      m_existingDetails(existingDetails),
      m_proxy(new ProxyModel(fields, this)),
      m_form(std::make_unique<ImportFileForm>())
{
    // The resources must be registered before setupUi() and before the first badge is painted, or
    // icon paths would find nothing.
    InitExchangeResources();
    m_form->setupUi(this);
    initControls();
    setModel(model);
}

// Defined here because the unique_ptr needs the complete ImportFileForm to delete it, and this
// file includes its header.
ImportFileDialog::~ImportFileDialog() = default;

// The numbers are the positions in the policies array of initControls(), which turns a number back
// into a button; change both together. With no button checked the answer is 0, the same as for
// keep.
int ImportFileDialog::existingDetails() const
{
    if (m_form->existingKeepButton->isChecked())
        return 0;
    if (m_form->existingReplaceButton->isChecked())
        return 1;
    if (m_form->existingReplaceBlankButton->isChecked())
        return 2;
    if (m_form->existingUpdateButton->isChecked())
        return 3;
    return 0;
}

// Runs once, before a model is set. It fills the lookup tables that let the other methods work by
// entity type or role instead of by widget, then fills the lists, then connects; this order keeps
// the slots quiet during the filling.
void ImportFileDialog::initControls()
{
    ImportFileForm& f = *m_form;
    setSizeGripEnabled(true);
    // The view gets its proxy here and keeps it: setModel() only swaps the proxy's source.
    // QTableView makes a new selection model with each model it is given, so the connection to
    // selectionModel() further down must come after this line and would be lost if the view were
    // given another model later.
    f.previewView->setModel(m_proxy);
    f.previewView->setSelectionBehavior(QAbstractItemView::SelectColumns);
    f.previewView->setSelectionMode(QAbstractItemView::SingleSelection);
    f.previewView->setFocusPolicy(Qt::NoFocus);
    f.previewView->verticalHeader()->setHighlightSections(false);
    f.existingKeepButton->setChecked(true);
    // -1 means that the controls stand for no column yet; storeColumn() then does nothing, so
    // default control states are not written to the model.
    m_current = -1;

    // Jobs and images have no unique box, so value() gives null for them and users of this table
    // must test the result.
    m_uniqueBoxes = {{EntitySubject, f.subjectUniqueButton}, {EntityFamily, f.familyUniqueButton}, {EntityFolder, f.folderUniqueButton}};
    m_fieldLists = {{EntitySubject, f.subjectFieldList}, {EntityFamily, f.familyFieldList}, {EntityFolder, f.folderFieldList},
                    {EntityJob, f.jobFieldList}, {EntityImage, f.imageFieldList}};
    // Subjects and jobs have no name target and are left out; storeColumn() tests for null here.
    // The tables of fields, added fields, edits and types hold all five types and are used without
    // such a test, so a new entity type needs an entry in each.
    m_nameButtons = {{EntityFamily, f.familyToNameButton}, {EntityFolder, f.folderToNameButton}, {EntityImage, f.imageToNameButton}};
    m_toFieldButtons = {{EntitySubject, f.subjectToFieldButton}, {EntityFamily, f.familyToFieldButton},
                        {EntityFolder, f.folderToFieldButton}, {EntityJob, f.jobToFieldButton}, {EntityImage, f.imageToFieldButton}};
    m_addFieldButtons = {{EntitySubject, f.subjectAddFieldButton}, {EntityFamily, f.familyAddFieldButton},
                         {EntityFolder, f.folderAddFieldButton}, {EntityJob, f.jobAddFieldButton}, {EntityImage, f.imageAddFieldButton}};
    m_nameEdits = {{EntitySubject, f.subjectAddFieldNameEdit}, {EntityFamily, f.familyAddFieldNameEdit},
                   {EntityFolder, f.folderAddFieldNameEdit}, {EntityJob, f.jobAddFieldNameEdit}, {EntityImage, f.imageAddFieldNameEdit}};
    m_typeLists = {{EntitySubject, f.subjectAddFieldTypeList}, {EntityFamily, f.familyAddFieldTypeList},
                   {EntityFolder, f.folderAddFieldTypeList}, {EntityJob, f.jobAddFieldTypeList}, {EntityImage, f.imageAddFieldTypeList}};
    m_pages = {{M::AsSubjectData, f.subjectDataPage}, {M::AsFamilyData, f.familyDataPage}, {M::AsFolderData, f.folderDataPage},
               {M::AsJobData, f.jobDataPage},         {M::AsImageData, f.imageDataPage},   {M::AsOrder, f.orderPage},
               {M::AsIgnore, f.ignorePage}};

    // The combo boxes are filled before they are connected: the first addItem() on an empty list
    // makes that item current and emits currentIndexChanged, which would otherwise run
    // toFieldChange().
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it) {
        QComboBox* list = m_fieldLists.value(it.key());
        if (!list || !it.value())
            continue;
        // The field id is kept as a string in the item's data, so that showColumn() can find the
        // entry with findData() and storeColumn() can read it back, whatever the order or the
        // names.
        for (const db_id_t& id : it.value()->fieldIds())
            list->addItem(it.value()->field(id).name, QString(id));
    }
    for (QComboBox* types : m_typeLists)
        for (int t = 0; t <= 3; ++t)
            types->addItem(Fields::typeName(t), t);
    QRadioButton* const policies[] = {f.existingKeepButton, f.existingReplaceButton, f.existingReplaceBlankButton,
                                      f.existingUpdateButton};
    // A value outside 0 to 3, such as the -1 of a configuration without a choice, leaves the keep
    // button checked from above.
    if (m_existingDetails >= 0 && m_existingDetails <= 3)
        policies[m_existingDetails]->setChecked(true);

    // Radio buttons and check boxes are connected by clicked, and edits by textEdited, which
    // setChecked() and setText() do not emit. Code can thus load a column into them without
    // storing it again. Combo boxes have no such difference with currentIndexChanged, so code that
    // changes them must block their signals.
    connect(f.previewView->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ImportFileDialog::selectionChange);
    connect(f.nextButton, &QAbstractButton::clicked, this, &ImportFileDialog::next);
    connect(f.previousButton, &QAbstractButton::clicked, this, &ImportFileDialog::previous);
    for (QComboBox* list : m_fieldLists)
        connect(list, qOverload<int>(&QComboBox::currentIndexChanged), this, &ImportFileDialog::toFieldChange);
    for (auto* set : {&m_nameButtons, &m_toFieldButtons, &m_addFieldButtons})
        for (QRadioButton* b : *set)
            connect(b, &QAbstractButton::clicked, this, &ImportFileDialog::mappingChange);
    for (QLineEdit* edit : m_nameEdits)
        connect(edit, &QLineEdit::textEdited, this, &ImportFileDialog::addFieldChange);
    for (QComboBox* types : m_typeLists)
        connect(types, qOverload<int>(&QComboBox::currentIndexChanged), this, &ImportFileDialog::addFieldChange);
    for (QCheckBox* box : m_uniqueBoxes)
        connect(box, &QAbstractButton::clicked, this, &ImportFileDialog::uniqueChange);
    // One row rule's controls with the three slots that serve them, so that families, folders and
    // jobs are connected by the same loop. Member pointers fit only slots without parameters,
    // hence the small forwarding slots for each kind.
    struct Line {
        ImportFileForm::RowLine* line;
        void (ImportFileDialog::*change)();
        void (ImportFileDialog::*column)();
        void (ImportFileDialog::*text)();
    };
    const Line lines[] = {
        {&f.familyRow, &ImportFileDialog::rowTypeFamilyChange, &ImportFileDialog::rowTypeFamilyColumnChange,
         &ImportFileDialog::rowTypeFamilyContainsTextChange},
        {&f.folderRow, &ImportFileDialog::rowTypeFolderChange, &ImportFileDialog::rowTypeFolderColumnChange,
         &ImportFileDialog::rowTypeFolderContainsTextChange},
        {&f.jobRow, &ImportFileDialog::rowTypeJobChange, &ImportFileDialog::rowTypeJobColumnChange,
         &ImportFileDialog::rowTypeJobContainsTextChange},
    };
    for (const Line& l : lines) {
        for (QAbstractButton* b : {static_cast<QAbstractButton*>(l.line->check), static_cast<QAbstractButton*>(l.line->isBlank),
                                   static_cast<QAbstractButton*>(l.line->isNotBlank), static_cast<QAbstractButton*>(l.line->contains),
                                   static_cast<QAbstractButton*>(l.line->always)})
            connect(b, &QAbstractButton::clicked, this, l.change);
        connect(l.line->columns, qOverload<int>(&QComboBox::currentIndexChanged), this, l.column);
        connect(l.line->text, &QLineEdit::textEdited, this, l.text);
    }
    // These are the targets special to one role; like the general ones they end in
    // mappingChange(), and storeColumn() reads which of them is checked.
    for (QRadioButton* b : {f.subjectLabelButton, f.folderTagButton, f.folderExtraButton, f.jobTagButton, f.imageIsFilenameButton,
                            f.imageIsBackgroundButton, f.imageIsPoseButton, f.imageIsPrimaryButton, f.paperOrderButton,
                            f.orderLayoutButton, f.orderItemButton, f.orderPoseButton, f.orderCopiesButton})
        connect(b, &QAbstractButton::clicked, this, &ImportFileDialog::mappingChange);
    for (QRadioButton* b : {f.subjectDataButton, f.familyDataButton, f.folderDataButton, f.jobDataButton, f.imageDataButton,
                            f.ordersButton, f.ignoreButton})
        connect(b, &QAbstractButton::clicked, this, &ImportFileDialog::asChange);
    for (QRadioButton* b : {f.datesYMDButton, f.datesMDYButton, f.datesDMYButton})
        connect(b, &QAbstractButton::clicked, this, &ImportFileDialog::dateOrderChange);
    connect(f.buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(f.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The options' height depends on the width, as the roles wrap, so it is worked out again at each
// new size, after the base class has handled the event.
void ImportFileDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    keepColumnOptionsWhole();
}

void ImportFileDialog::keepColumnOptionsWhole()
{
    // The least size of a layout counts the roles on one row; the height they take once wrapped
    // would otherwise come off the options, which were then pressed together and cut off.
    QGroupBox* group = m_form->columnGroupBox;
    const int least = group->heightForWidth(group->width());
    // heightForWidth() gives -1 where the height does not depend on the width; the minimum is then
    // left alone. Setting it only when it differs avoids a needless new layout from within a
    // resize.
    if (least > 0 && least != group->minimumHeight())
        group->setMinimumHeight(least);
}

void ImportFileDialog::reservePreviewRows()
{
    // The preview keeps room for the titles and the first rows of the file, beside a horizontal
    // scroll bar where the columns are wider than the dialog.
    constexpr int kRows = 5;
    QTableView* view = m_form->previewView;
    int rows = 0;
    // Rows the file lacks are counted at the header's smallest section size. A file of three rows
    // thus reserves three real row heights and two minimum ones, and the dialog does not shrink
    // for short files.
    for (int r = 0; r < kRows; ++r)
        rows += r < m_proxy->rowCount() ? view->rowHeight(r) : view->verticalHeader()->minimumSectionSize();
    const int height = view->horizontalHeader()->sizeHint().height() + rows + 2 * view->frameWidth() +
                       view->horizontalScrollBar()->sizeHint().height();
    view->setMinimumHeight(height);
}

// False also when no model is set or when its source is not a CsvModel, as only that kind can have
// a header row here.
bool ImportFileDialog::headerRow() const
{
    const auto* csv = m_model ? qobject_cast<const CsvModel*>(m_model->sourceModel()) : nullptr;
    return csv && csv->hasHeader();
}

// Loads all controls from the model: the header box, the three row rules, the first column and the
// date order. It runs again for the same model when the header box is toggled, so each step must
// bear repeating.
void ImportFileDialog::setModel(ImportFileModel* model)
{
    ImportFileForm& f = *m_form;
    m_model = model;
    m_proxy->setImportModel(model);
    f.previewView->resizeRowsToContents();
    reservePreviewRows();
    // The file's guess is shown and may be overturned; the columns then take their new titles.
    auto* csv = model ? qobject_cast<CsvModel*>(model->sourceModel()) : nullptr;
    // The connection from an earlier run is dropped first, and the new one is made only after
    // setChecked(). Otherwise setting the box would itself call the lambda and so this method
    // again, and each toggle would add one more connection.
    f.headerRowBox->disconnect(this);
    f.headerRowBox->setEnabled(csv != nullptr);
    f.headerRowBox->setChecked(csv && csv->hasHeader());
    if (csv)
        connect(f.headerRowBox, &QCheckBox::toggled, this, [this, csv](bool header) {
            csv->setHeaderRow(header);
            setModel(m_model);
        });
    struct Rule {
        ImportFileForm::RowLine* line;
        const M::RowRule* rule;
    };
    const Rule rules[] = {{&f.familyRow, &model->familyRow()}, {&f.folderRow, &model->folderRow()}, {&f.jobRow, &model->jobRow()}};
    for (const Rule& r : rules) {
        // Clearing and refilling the list emits currentIndexChanged several times; blocked, so
        // that the column slots do not run on a half-filled list.
        const QSignalBlocker block(r.line->columns);
        r.line->columns->clear();
        // The prompt entry exists only while the rule has no column. It shifts the others: without
        // it column 3 is entry 3, with it entry 4. The column is therefore read from the item's
        // data and not from its index.
        if (r.rule->column == -1)
            r.line->columns->addItem(tr("select column"), -1);
        for (int c = 0; c < model->columnCount(); ++c)
            r.line->columns->addItem(model->headerData(c, Qt::Horizontal).toString(), c);
        r.line->columns->setCurrentIndex(r.line->columns->findData(r.rule->column));
        r.line->text->setText(r.rule->text);
        r.line->check->setChecked(r.rule->enabled);
        switch (r.rule->condition) {
        case M::ConditionAlways:
            r.line->always->setChecked(true);
            break;
        case M::ConditionIsBlank:
            r.line->isBlank->setChecked(true);
            break;
        case M::ConditionIsNotBlank:
            r.line->isNotBlank->setChecked(true);
            break;
        case M::ConditionContains:
            r.line->contains->setChecked(true);
            break;
        default:
            break;
        }
    }
    // Selecting the column runs selectionChange(), which shows its mapping; there is no separate
    // call to showColumn() here.
    if (model->columnCount() > 0)
        selectColumn(0);
    // An undecided order checks no button, and that state is what lets guessDateOrder() make a
    // guess later.
    switch (model->dateOrder()) {
    case M::DateOrderYMD:
        f.datesYMDButton->setChecked(true);
        break;
    case M::DateOrderDMY:
        f.datesDMYButton->setChecked(true);
        break;
    case M::DateOrderMDY:
        f.datesMDYButton->setChecked(true);
        break;
    default:
        break;
    }
    resetState();
}

// The way to change the current column from code: the selection signal does the storing and
// showing. ClearAndSelect replaces the old selection in one step, so the slot sees one column go
// and another come.
void ImportFileDialog::selectColumn(int column)
{
    const QModelIndex index = m_proxy->index(0, column);
    m_form->previewView->scrollTo(index);
    m_form->previewView->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Columns);
}

// selectedColumns() lists only columns selected in every row, so a partly selected column is
// looked up through the single indexes. Gives -1 when nothing is selected.
int ImportFileDialog::firstSelectedColumn() const
{
    const QModelIndexList columns = m_form->previewView->selectionModel()->selectedColumns();
    if (!columns.isEmpty())
        return columns.first().column();
    const QModelIndexList indexes = m_form->previewView->selectionModel()->selectedIndexes();
    return indexes.isEmpty() ? -1 : indexes.first().column();
}

// Checks one target of a page, or clears them all when button is null. The group is found by the
// page's object name with "Targets" added, so the names given in the form must keep to that
// pattern; a page without such a group is left as it is.
void ImportFileDialog::checkTarget(QWidget* page, QAbstractButton* button)
{
    // A page's targets are one exclusive group; no target means none checked.
    auto* group = page->findChild<QButtonGroup*>(page->objectName() + QStringLiteral("Targets"));
    if (!group)
        return;
    if (button) {
        button->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while the buttons are cleared and then restored.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

// Loads a column's stored process into the controls, the reverse of storeColumn(). A column
// already shown is skipped unless forced; asChange() forces it, because there the role changes
// while the column stays the same.
void ImportFileDialog::showColumn(int column, bool force)
{
    if (!force && column == m_current)
        return;
    ImportFileForm& f = *m_form;
    const M::Process p = m_proxy->process(column);
    const int t = entityTypeOf(p.as());
    // A role without a page of its own falls back to the ignore page, so there is always a page to
    // show.
    QWidget* page = m_pages.value(p.as(), f.ignorePage);
    QAbstractButton* target = nullptr;
    if (t) {
        if (p.mapKind() == M::MapName)
            target = m_nameButtons.value(t);
        else if (p.mapKind() == M::MapToField)
            target = m_toFieldButtons.value(t);
        else if (p.mapKind() == M::MapAddField)
            target = m_addFieldButtons.value(t);
        {
            QComboBox* list = m_fieldLists.value(t);
            // Without the blocker the new index would run toFieldChange(), which checks the field
            // target and stores the half-loaded controls into m_current, still the previous column
            // at this point. The type list below is blocked for the same reason.
            const QSignalBlocker block(list);
            // findData() gives -1 for a field that is not in the list, which leaves the list
            // without a current entry instead of showing a wrong field.
            list->setCurrentIndex(list->findData(p.fieldId()));
        }
        {
            QLineEdit* edit = m_nameEdits.value(t);
            const QSignalBlocker block(edit);
            edit->setText(p.fieldName());
        }
        {
            QComboBox* types = m_typeLists.value(t);
            const QSignalBlocker block(types);
            types->setCurrentIndex(types->findData(p.fieldType()));
        }
        if (QCheckBox* unique = m_uniqueBoxes.value(t))
            unique->setChecked(m_model->uniqueColumn(t) == column);
    }
    // Besides the role button, this finds the targets that only one role has. They replace what
    // the general lookup above found, so target ends up as the one button to check, or null.
    switch (p.as()) {
    case M::AsSubjectData:
        f.subjectDataButton->setChecked(true);
        if (p.isSubjectLabel())
            target = f.subjectLabelButton;
        break;
    case M::AsFamilyData:
        f.familyDataButton->setChecked(true);
        break;
    case M::AsFolderData:
        f.folderDataButton->setChecked(true);
        if (p.isFolderTag())
            target = f.folderTagButton;
        else if (p.isFolderExtra())
            target = f.folderExtraButton;
        break;
    case M::AsJobData:
        f.jobDataButton->setChecked(true);
        if (p.isJobTag())
            target = f.jobTagButton;
        break;
    case M::AsImageData:
        f.imageDataButton->setChecked(true);
        if (p.isImageFilename())
            target = f.imageIsFilenameButton;
        else if (p.isImageBackground())
            target = f.imageIsBackgroundButton;
        else if (p.isImagePose())
            target = f.imageIsPoseButton;
        else if (p.isImagePrimary())
            target = f.imageIsPrimaryButton;
        break;
    case M::AsOrder:
        f.ordersButton->setChecked(true);
        if (p.isPaperOrder())
            target = f.paperOrderButton;
        else if (p.isOrderLayout())
            target = f.orderLayoutButton;
        else if (p.isOrderItem())
            target = f.orderItemButton;
        else if (p.isOrderPose())
            target = f.orderPoseButton;
        else if (p.isOrderCopies())
            target = f.orderCopiesButton;
        break;
    default:
        f.ignoreButton->setChecked(true);
        break;
    }
    // Called also with a null target, so that a check left on the page by another column with the
    // same role does not show for this one.
    checkTarget(page, target);
    f.asStack->setCurrentWidget(page);
    // Set last: from here on the controls stand for this column and storeColumn() may write them
    // to it.
    m_current = column;
}

// Writes the controls to the column they stand for, which after a selection change is the one just
// left and not the one selected. It starts from the stored process, so with no target checked the
// earlier mapping stays.
void ImportFileDialog::storeColumn()
{
    if (m_current == -1)
        return;
    ImportFileForm& f = *m_form;
    M::Process p = m_proxy->process(m_current);
    const int t = entityTypeOf(p.as());
    if (t) {
        QRadioButton* name = m_nameButtons.value(t);
        if (name && name->isChecked()) {
            p.setMapName();
        } else if (m_toFieldButtons.value(t)->isChecked()) {
            QComboBox* list = m_fieldLists.value(t);
            // With no entry chosen, the column is mapped to an empty field id.
            p.setToField(list->currentIndex() >= 0 ? list->currentData().toString() : QString());
        } else if (m_addFieldButtons.value(t)->isChecked()) {
            QComboBox* types = m_typeLists.value(t);
            p.setAddField(m_nameEdits.value(t)->text(), types->currentData().toInt());
        }
        if (QCheckBox* unique = m_uniqueBoxes.value(t)) {
            // An unticked box clears the mark only if this very column holds it. If column 2 is
            // unique and column 5 is stored with the box off, column 2 keeps its mark; with the
            // box on, it moves to 5.
            if (unique->isChecked()) {
                m_proxy->setUniqueColumn(t, m_current);
            } else if (m_model->uniqueColumn(t) == m_current) {
                m_model->setUniqueColumn(t, -1);
                // The model is changed directly here, not through the proxy's setUniqueColumn(),
                // so the title has to be announced separately.
                m_proxy->announce(m_current);
            }
        }
    }
    // The role's own targets share one exclusive group with the general ones, so if one of these
    // is checked none of those above was, and the two parts do not overwrite each other.
    switch (p.as()) {
    case M::AsSubjectData:
        if (f.subjectLabelButton->isChecked())
            p.setSubjectLabel();
        break;
    case M::AsFolderData:
        if (f.folderTagButton->isChecked())
            p.setFolderTag();
        else if (f.folderExtraButton->isChecked())
            p.setFolderExtra();
        break;
    case M::AsJobData:
        if (f.jobTagButton->isChecked())
            p.setJobTag();
        break;
    case M::AsImageData:
        if (f.imageIsFilenameButton->isChecked())
            p.setImageFilename();
        else if (f.imageIsBackgroundButton->isChecked())
            p.setImageBackground();
        else if (f.imageIsPoseButton->isChecked())
            p.setImagePose();
        else if (f.imageIsPrimaryButton->isChecked())
            p.setImagePrimary();
        break;
    case M::AsOrder:
        if (f.paperOrderButton->isChecked())
            p.setPaperOrder();
        else if (f.orderLayoutButton->isChecked())
            p.setOrderLayout();
        else if (f.orderItemButton->isChecked())
            p.setOrderItem();
        else if (f.orderPoseButton->isChecked())
            p.setOrderPose();
        else if (f.orderCopiesButton->isChecked())
            p.setOrderCopies();
        break;
    default:
        break;
    }
    m_model->setProcess(m_current, p);
    m_proxy->announce(m_current);
}

// The order is vital: showColumn() overwrites the controls, so the column being left must be
// stored first. When the selection becomes empty, the controls and m_current keep the last column.
void ImportFileDialog::selectionChange()
{
    storeColumn();
    const int c = firstSelectedColumn();
    if (c != -1)
        showColumn(c, false);
    resetState();
}

// With nothing selected, -1 + 1 gives column 0, so the button starts at the first column.
// resetState() disables it on the last column, which keeps the index in range.
void ImportFileDialog::next()
{
    selectColumn(firstSelectedColumn() + 1);
}

void ImportFileDialog::previous()
{
    const int c = firstSelectedColumn();
    // With nothing selected it starts from the end: of 4 columns, 4 - 1 selects column 3. From
    // column 2 it goes to 1.
    selectColumn((c == -1 ? m_proxy->columnCount() : c) - 1);
}

// Gives the current column the chosen role. It does not go through storeColumn(), as the target
// controls still belong to the old role's page; only the role is changed in the stored process,
// and the new page is then loaded from it.
void ImportFileDialog::asChange()
{
    ImportFileForm& f = *m_form;
    const std::pair<QRadioButton*, int> roles[] = {
        {f.subjectDataButton, M::AsSubjectData}, {f.familyDataButton, M::AsFamilyData}, {f.folderDataButton, M::AsFolderData},
        {f.jobDataButton, M::AsJobData},         {f.imageDataButton, M::AsImageData},   {f.ordersButton, M::AsOrder},
        {f.ignoreButton, M::AsIgnore}};
    int as = M::AsIgnore;
    for (const auto& r : roles) {
        if (r.first->isChecked()) {
            as = r.second;
            break;
        }
    }
    // The page follows the button even when no column is current; only the storing below needs
    // one.
    f.asStack->setCurrentWidget(m_pages.value(as));
    if (m_current == -1)
        return;
    M::Process p = m_proxy->process(m_current);
    p.setAs(as);
    m_model->setProcess(m_current, p);
    m_proxy->announce(m_current);
    showColumn(m_current, true);
}

// Stores first, because guessDateOrder() reads the stored processes and would otherwise miss the
// mapping just made.
void ImportFileDialog::mappingChange()
{
    storeColumn();
    guessDateOrder();
    resetState();
}

void ImportFileDialog::uniqueChange()
{
    mappingChange();
}

// Choosing a field implies the field target, so its button is checked before storing:
// storeColumn() looks at the buttons and would otherwise ignore the list. A role without an entity
// has no such button, hence the test for null.
void ImportFileDialog::toFieldChange()
{
    if (m_current != -1) {
        const int t = entityTypeOf(m_proxy->process(m_current).as());
        if (QRadioButton* b = m_toFieldButtons.value(t))
            b->setChecked(true);
    }
    mappingChange();
}

// The same for a new field: typing its name or choosing its type selects the added-field target
// before the column is stored.
void ImportFileDialog::addFieldChange()
{
    if (m_current != -1) {
        const int t = entityTypeOf(m_proxy->process(m_current).as());
        if (QRadioButton* b = m_addFieldButtons.value(t))
            b->setChecked(true);
    }
    mappingChange();
}

// Rewrites one row rule in the model from its whole line of controls, whichever of them was
// clicked. A ticked rule without a condition writes nothing, and a column still on the prompt is
// passed as -1.
void ImportFileDialog::rowTypeChange(RuleKind kind)
{
    ImportFileForm& f = *m_form;
    ImportFileForm::RowLine& line = kind == FamilyRule ? f.familyRow : kind == FolderRule ? f.folderRow : f.jobRow;
    M& m = *m_model;
    if (line.check->isChecked()) {
        const int col = line.columns->currentIndex() >= 0 ? line.columns->currentData().toInt() : -1;
        const QString text = line.text->text();
        if (line.isBlank->isChecked())
            kind == FamilyRule ? m.setFamilyRowIsBlank(col) : kind == FolderRule ? m.setFolderRowIsBlank(col) : m.setJobRowIsBlank(col);
        else if (line.isNotBlank->isChecked())
            kind == FamilyRule   ? m.setFamilyRowIsNotBlank(col)
            : kind == FolderRule ? m.setFolderRowIsNotBlank(col)
                                 : m.setJobRowIsNotBlank(col);
        else if (line.contains->isChecked())
            kind == FamilyRule   ? m.setFamilyRowContains(col, text)
            : kind == FolderRule ? m.setFolderRowContains(col, text)
                                 : m.setJobRowContains(col, text);
        else if (line.always->isChecked())
            kind == FamilyRule ? m.setFamilyRowAlways() : kind == FolderRule ? m.setFolderRowAlways() : m.setJobRowAlways();
    } else {
        // Only the model's rule is cleared; the controls keep their condition, column and text, so
        // ticking the box again builds the same rule from them.
        kind == FamilyRule ? m.clearFamilyRow() : kind == FolderRule ? m.clearFolderRow() : m.clearJobRow();
    }
    resetState();
}

void ImportFileDialog::rowTypeColumnChange(RuleKind kind)
{
    ImportFileForm& f = *m_form;
    QComboBox* list = (kind == FamilyRule ? f.familyRow : kind == FolderRule ? f.folderRow : f.jobRow).columns;
    if (list->currentIndex() >= 0 && list->currentData().toInt() != -1) {
        const int placeholder = list->findData(-1);
        // Once a real column is chosen the prompt entry is removed and cannot be picked again.
        // Removing it moves the current index down by one, which would emit the signal and enter
        // this slot again; hence the blocker.
        if (placeholder >= 0) {
            const QSignalBlocker block(list);
            list->removeItem(placeholder);
        }
    }
    resetState();
}

// Typing a text implies the "contains" condition. Since setChecked() does not emit clicked,
// rowTypeChange() does not run from it and the rule is written here.
void ImportFileDialog::rowTypeContainsTextChange(RuleKind kind)
{
    ImportFileForm& f = *m_form;
    ImportFileForm::RowLine& line = kind == FamilyRule ? f.familyRow : kind == FolderRule ? f.folderRow : f.jobRow;
    line.contains->setChecked(true);
    const int col = line.columns->currentIndex() >= 0 ? line.columns->currentData().toInt() : -1;
    const QString text = line.text->text();
    kind == FamilyRule   ? m_model->setFamilyRowContains(col, text)
    : kind == FolderRule ? m_model->setFolderRowContains(col, text)
                         : m_model->setJobRowContains(col, text);
    resetState();
}

// These slots only bind the rule kind; they take no parameters so that they fit the member
// pointers in the Line table of initControls().
void ImportFileDialog::rowTypeFamilyColumnChange() { rowTypeColumnChange(FamilyRule); }
void ImportFileDialog::rowTypeFamilyContainsTextChange() { rowTypeContainsTextChange(FamilyRule); }
void ImportFileDialog::rowTypeFolderColumnChange() { rowTypeColumnChange(FolderRule); }
void ImportFileDialog::rowTypeFolderContainsTextChange() { rowTypeContainsTextChange(FolderRule); }
void ImportFileDialog::rowTypeJobColumnChange() { rowTypeColumnChange(JobRule); }
void ImportFileDialog::rowTypeJobContainsTextChange() { rowTypeContainsTextChange(JobRule); }
void ImportFileDialog::rowTypeFamilyChange() { rowTypeChange(FamilyRule); }
void ImportFileDialog::rowTypeFolderChange() { rowTypeChange(FolderRule); }
void ImportFileDialog::rowTypeJobChange() { rowTypeChange(JobRule); }

// An order picked here is final for the guess: with a button checked, guessDateOrder() returns at
// once.
void ImportFileDialog::dateOrderChange()
{
    ImportFileForm& f = *m_form;
    if (f.datesYMDButton->isChecked())
        m_model->setDateOrder(M::DateOrderYMD);
    else if (f.datesDMYButton->isChecked())
        m_model->setDateOrder(M::DateOrderDMY);
    else if (f.datesMDYButton->isChecked())
        m_model->setDateOrder(M::DateOrderMDY);
}

// Sets only which controls are enabled, from the rule boxes and the selection; it writes nothing
// to the model and can be called after any change.
void ImportFileDialog::resetState()
{
    ImportFileForm& f = *m_form;
    const int c = firstSelectedColumn();
    const bool selected = c != -1;
    const int n = m_proxy->columnCount();
    for (ImportFileForm::RowLine* line : {&f.familyRow, &f.folderRow, &f.jobRow}) {
        const bool on = line->check->isChecked();
        for (QWidget* w : {static_cast<QWidget*>(line->columns), static_cast<QWidget*>(line->isBlank),
                           static_cast<QWidget*>(line->isNotBlank), static_cast<QWidget*>(line->contains),
                           static_cast<QWidget*>(line->text), static_cast<QWidget*>(line->always)})
            w->setEnabled(on);
    }
    f.columnGroupBox->setEnabled(selected);
    // With 4 columns and column 3 selected, 3 + 1 < 4 fails and next is off. With no selection
    // both buttons are on if there are columns, as next() then starts at the first and previous()
    // at the last.
    f.nextButton->setEnabled((selected && c + 1 < n) || (!selected && n != 0));
    f.previousButton->setEnabled((selected && c > 0) || (!selected && n != 0));
}

// Checks a date order when the values of all columns mapped to date fields leave just one reading
// possible. It does nothing once an order is checked, so neither the user's choice nor an earlier
// guess is overturned.
void ImportFileDialog::guessDateOrder()
{
    ImportFileForm& f = *m_form;
    if (f.datesYMDButton->isChecked() || f.datesDMYButton->isChecked() || f.datesMDYButton->isChecked())
        return;
    int total = 0;
    QHash<DateCandidate, int> counts;
    for (int c = 0; c < m_proxy->columnCount(); ++c) {
        const M::Process p = m_proxy->process(c);
        const int t = entityTypeOf(p.as());
        if (!t)
            continue;
        const std::shared_ptr<Fields> fields = m_fields.value(t);
        // A column counts as dates when its target field has the date type, whether that field
        // exists already or is to be added by the import.
        const bool date = (p.mapKind() == M::MapToField && fields && fields->field(CObjectID(p.fieldId())).type == DFT_DATE)
            || (p.mapKind() == M::MapAddField && p.fieldType() == DFT_DATE);
        if (!date)
            continue;
        // A column's values are read once and its counts kept by column number, as this runs after
        // each mapping change and a file may have many rows.
        auto it = m_dateStats.find(c);
        if (it == m_dateStats.end()) {
            DateColumnStats stats;
            for (int r = 0; r < m_proxy->rowCount(); ++r) {
                const QString text = m_proxy->data(m_proxy->index(r, c), Qt::EditRole).toString();
                // Blank cells are not counted as values; otherwise one blank would keep every
                // candidate below the total.
                if (text.isEmpty())
                    continue;
                ++stats.values;
                for (const DateCandidate& candidate : dateCandidates(text))
                    ++stats.candidates[candidate];
            }
            it = m_dateStats.insert(c, stats);
        }
        total += it->values;
        for (auto k = it->candidates.begin(); k != it->candidates.end(); ++k)
            counts[k.key()] += k.value();
    }
    if (total == 0)
        return;
    // A candidate must read every value of every date column. With 6 values in one column and 4 in
    // another the total is 10: a candidate counted 10 times fits, one counted 9 times is out.
    QList<DateCandidate> fitting;
    for (auto k = counts.begin(); k != counts.end(); ++k)
        if (k.value() == total)
            fitting.append(k.key());
    // None fitting means that the values do not agree, more than one that they are ambiguous; in
    // both cases no button is checked and a later mapping change may try again.
    if (fitting.size() != 1)
        return;
    switch (fitting.first().order) {
    case M::DateOrderYMD:
        f.datesYMDButton->setChecked(true);
        break;
    case M::DateOrderDMY:
        f.datesDMYButton->setChecked(true);
        break;
    case M::DateOrderMDY:
        f.datesMDYButton->setChecked(true);
        break;
    default:
        return;
    }
    // Stored explicitly, because checking the button from code does not emit clicked and so does
    // not run dateOrderChange().
    m_model->setDateOrder(M::DateOrder(fitting.first().order));
}

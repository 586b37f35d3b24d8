// The find dialogs of the job database.
#include "views/jobs/sqlfinddlg.h"

#include "core/errorreport.h"
#include "platform/widgets/dialogunits.h"
#include "sql/server.h"
#include "views/controls/picklist.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Search kinds, column 0 of every family, folder and subject row.
enum SearchKind { NameSearch = 1, IdSearch = 2, KeySearch = 3 };

// The pattern is a bound parameter, so a quote is an ordinary character, while "%" and "_" that
// the user types act as wildcards.
constexpr const char* kLike = " LIKE ?";

} // namespace

// Leaves the widgets to Initialise, which the derived constructors call. It relies on EnableBoxes
// of the derived class, and a call from this constructor would still reach the base version. The
// outcome is 0 until accept() stores an ID.
CSqlFindDlg::CSqlFindDlg(const Kind& kind, std::shared_ptr<sql::Server> server, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_server(std::move(server)), m_outcome(std::int32_t(0))
{
}

CSqlFindDlg::~CSqlFindDlg() = default;

void CSqlFindDlg::Initialise()
{
    setWindowTitle(QString::fromLatin1(m_kind.caption));
    auto* form = new QFormLayout;
    const char* labels[] = {"&Name", "&ID", "&Key"};
    // The box values serve as indexes into labels and m_boxes, so they must stay consecutive and
    // in this order. A kind without a key box gets no widget for it, and code for such a kind must
    // not touch m_boxes[KeyBox].
    for (int box = NameBox; box <= KeyBox; ++box) {
        if (box == KeyBox && !m_kind.hasKeyBox)
            continue;
        m_boxes[box] = new QLineEdit(this);
        form->addRow(QString::fromLatin1(labels[box]), m_boxes[box]);
        m_boxes[box]->installEventFilter(this);
        // textEdited reports only what the user types. Clearing a box from code therefore starts
        // no search.
        connect(m_boxes[box], &QLineEdit::textEdited, this, [this, box] { Search(Box(box)); });
    }
    m_list = new CPickList(this);
    m_list->setMinimumSize(360, 200);
    // Nine eighths of the dialog font's line.
    m_list->SetLineHeight(int(GetDialogBaseUnits().height * 9 * 0.125));
    connect(m_list, &CPickList::SelChange, this, &CSqlFindDlg::UpdateOk);
    connect(m_list, &CPickList::ItemDoubleClicked, this, &CSqlFindDlg::accept);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSqlFindDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSqlFindDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);

    // Image searches have field set 0 and use no special fields, so they skip this query.
    if (m_kind.fieldSet != 0) {
        try {
            // Fields of the whole database only: the search runs over every job.
            auto statement = m_server->Prepare("SELECT Name FROM Fields WHERE SeasonID IS NULL AND WorkspaceID IS NULL AND "
                                               "AccountID IS NULL AND JobID IS NULL AND FieldSet="
                                                   + QByteArray::number(m_kind.fieldSet) + " && Type=0 AND Special=?",
                                               -1);
            // One prepared statement is run again for each role, and the first row names the
            // field. A role without a row gets no entry, which RoleColumn turns into an empty SQL
            // string.
            for (int role : SpecialRoles()) {
                statement->BindValue(0, sql::Value(std::int32_t(role)));
                auto rows = statement->Execute();
                if (rows->Next()) {
                    sql::Value name;
                    rows->GetValue(0, &name);
                    m_roleNames[role] = name.ToQString();
                }
            }
        } catch (const std::exception& e) {
            // After an error the dialog still opens, with the role names read so far.
            ReportStdException(e);
        } catch (...) {
            ReportUnexpectedError();
        }
    }
    // Has to follow the query above, since which boxes are usable depends on the roles found.
    EnableBoxes();
    m_ok->setEnabled(m_kind.okStartsEnabled);
}

// The base version serves families and folders: their name is a column of the table itself, while
// the ID is a special field that may not be defined.
void CSqlFindDlg::EnableBoxes()
{
    m_boxes[IdBox]->setEnabled(HasRole(6));
    m_boxes[NameBox]->setFocus();
}

int CSqlFindDlg::DoModal()
{
    return exec() == QDialog::Accepted ? 1 : 2;
}

// Gives the SQL text for a role's field in the table aliased "details". Field names are data, so
// they are quoted as identifiers. For an undefined role the literal '' keeps the statement valid:
// it shows as empty text and matches no pattern that begins with an ordinary character.
QByteArray CSqlFindDlg::RoleColumn(int role) const
{
    const QString name = m_roleNames.value(role);
    return name.isEmpty() ? QByteArray("''") : "details." + m_server->QuoteIdentifier(name);
}

QString CSqlFindDlg::Column(sql::Result& row, int column)
{
    sql::Value value;
    row.GetValue(column, &value);
    return value.ToCString();
}

// A column that cannot be read counts as NULL.
bool CSqlFindDlg::IsNullColumn(sql::Result& row, int column)
{
    sql::Value value;
    return !row.GetValue(column, &value) || value.IsNull();
}

// Expects the search kind in column 0 and the key in column 2. With key K12, middle text "Smith, 7
// (Class A) Spring" and 3 images, a key search gives "K12: Smith, 7 (Class A) Spring / 3 images",
// so the searched value leads. Other searches put the key behind the middle text after two spaces.
// A count of 0 adds nothing.
QString CSqlFindDlg::DecorateItem(sql::Result& row, const QString& middle, int countColumn)
{
    sql::Value kind;
    row.GetValue(0, &kind);
    const bool keySearch = kind.ToInt() == KeySearch;
    const bool hasKey = !IsNullColumn(row, 2);
    QString text;
    if (keySearch && hasKey)
        text += Column(row, 2) + QStringLiteral(": ");
    text += middle;
    if (!keySearch && hasKey)
        text += QStringLiteral("  ") + Column(row, 2);
    sql::Value count;
    row.GetValue(countColumn, &count);
    const qint64 images = count.ToInt64();
    if (images == 1)
        text += QStringLiteral(" / 1 image");
    else if (images > 1)
        text += QStringLiteral(" / %1 images").arg(images);
    return text;
}

// Runs on each edit and starts over: it empties the list, replaces the result and leaves the
// reading of rows to FetchNext.
void CSqlFindDlg::Search(Box box)
{
    if (m_updating)
        return;
    // Typing in one box empties the box it competes with.
    m_updating = true;
    // Typing an ID clears the name; typing a name or a key clears the ID.
    if (box == IdBox)
        m_boxes[NameBox]->clear();
    else if (m_boxes[IdBox])
        m_boxes[IdBox]->clear();
    m_updating = false;
    m_list->ResetContent();
    const QString text = m_boxes[box]->text();
    if (text.isEmpty()) {
        // Dropping the result also ends a running search: a FetchNext still queued finds no result
        // and stops.
        m_result.reset();
        if (!m_kind.okStartsEnabled)
            m_ok->setEnabled(false);
        return;
    }
    QByteArray sql = SearchText(box);
    // SearchText returns a template, because the special fields have names that only the database
    // knows. Placeholders that a kind does not use are simply not found.
    sql.replace("{id}", RoleColumn(6));
    sql.replace("{lastname}", RoleColumn(3));
    sql.replace("{firstname}", RoleColumn(2));
    auto statement = m_server->Prepare(sql, 1);
    // The added "%" makes it a prefix search: "Sm" is bound as "Sm%" and finds "Smith" but not
    // "Asmussen".
    statement->BindValue(0, sql::Value(text + QLatin1Char('%')));
    m_result = statement->Execute();
    // Rows are fetched from the event loop so that typing stays possible in between. If a fetch of
    // the previous search is still queued, both chains draw on the new result. Each row is still
    // added once, and the chain that comes last ends at the null check in FetchNext.
    QTimer::singleShot(0, this, &CSqlFindDlg::FetchNext);
}

// Takes one row per turn of the event loop and queues itself again until the rows run out or the
// result is dropped.
void CSqlFindDlg::FetchNext()
{
    if (!m_result) {
        UpdateOk();
        return;
    }
    if (m_result->Next()) {
        const int index = m_list->AddItem(ItemText(*m_result));
        sql::Value id;
        m_result->GetValue(IdColumn(), &id);
        // The row's ID travels with its list entry as a LONG, and accept() reads it back from
        // there, so the displayed text is never parsed.
        m_list->SetItemValue(index, Variant(LONG(id.ToInt64())));
        QTimer::singleShot(0, this, &CSqlFindDlg::FetchNext);
        UpdateOk();
        return;
    }
    m_result.reset();
    // A single hit is selected for the user, so OK can take it at once. With several hits the
    // choice is left open.
    if (m_list->GetCount() == 1)
        m_list->SetCurSel(0);
    UpdateOk();
}

void CSqlFindDlg::UpdateOk()
{
    m_ok->setEnabled(m_list->GetCurSel() >= 0);
}

// Installed on the search boxes, so the focus can stay in the text while the arrow and page keys
// move through the list.
bool CSqlFindDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The list is steered from the search boxes.
        switch (key) {
        case Qt::Key_PageUp:
            m_list->PageUp();
            break;
        case Qt::Key_PageDown:
            m_list->PageDown();
            break;
        case Qt::Key_Up:
            m_list->SelectPrevious();
            break;
        case Qt::Key_Down:
            m_list->SelectNext();
            break;
        default:
            return QDialog::eventFilter(watched, event);
        }
        // These keys end here and the edit does not see them. OK is refreshed because the
        // selection may have changed.
        UpdateOk();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Reached from OK and from a double click. Image searches start with OK enabled, so it can be
// pressed with nothing selected; that ends like Cancel and leaves the outcome at 0.
void CSqlFindDlg::accept()
{
    const int selection = m_list->GetCurSel();
    if (selection < 0) {
        reject();
        return;
    }
    Variant value;
    const HRESULT hr = VariantChangeType(&value, &m_list->GetItemValue(selection), 0, VT_I4);
    // Thrown before the outcome is set and before the base class closes the dialog.
    if (FAILED(hr))
        throw ComError(hr);
    m_outcome = sql::Value(std::int32_t(value.lVal));
    QDialog::accept();
}

// Families.

CSqlFindFamilyDlg::CSqlFindFamilyDlg(QWidget* parent, std::shared_ptr<sql::Server> server)
    : CSqlFindDlg(Kind{"Find family", 5, true, false}, std::move(server), parent)
{
    setObjectName(QStringLiteral("CSqlFindFamilyDlg"));
    Initialise();
}

// The column order is a contract with ItemText and DecorateItem: 0 kind, 1 FamilyID, 2 key, 3 and
// 4 the name and ID, 5 folder, 6 job, 7 image count. The kind digits must match SearchKind.
QByteArray CSqlFindFamilyDlg::SearchText(Box box) const
{
    const char* kind = box == NameBox ? "1" : box == IdBox ? "2" : "3";
    // The searched value comes first, so an ID search shows the ID before the name, and the rows
    // are sorted by it as well.
    const QByteArray columns = box == IdBox ? "{id},Families.Name" : "Families.Name,{id}";
    const QByteArray matched = box == NameBox ? "Families.Name" : box == IdBox ? "{id}" : "FamilyKey";
    const QByteArray order = box == IdBox ? "{id}" : "Families.Name";
    // The joins keep families without details or a folder. The condition on Jobs.IsActive drops
    // those without a job row, since NULL<>0 is not true.
    return QByteArray("SELECT ") + kind + ",Families.FamilyID,FamilyKey," + columns
        + ",Folders.Name,Jobs.Name,(SELECT COUNT(*) FROM ImageMatches AS matches WHERE "
          "matches.FamilyID=Families.FamilyID) FROM Families LEFT JOIN FamilyDetails AS details USING (FamilyID) LEFT "
          "JOIN Folders ON Families.FolderID=Folders.FolderID LEFT JOIN Jobs ON Families.JobID=Jobs.JobID WHERE "
          "Jobs.IsActive<>0 AND "
        + matched + kLike + " ORDER BY " + order;
}

namespace {

// The values, the folder in brackets when there is one, then the job's name.
QString MiddleText(const QStringList& values, const QString& folder, const QString& job, bool alwaysFolder)
{
    // Values "Smith" and "7" with folder "Class A" and job "Spring" give "Smith, 7 (Class A)
    // Spring". Without a folder the result is "Smith, 7 Spring", or "Smith, 7 () Spring" when
    // alwaysFolder is set.
    QString text = values.join(QStringLiteral(", "));
    if (alwaysFolder || !folder.isEmpty())
        text += QStringLiteral(" (") + folder + QStringLiteral(") ");
    else
        text += QLatin1Char(' ');
    return text + job;
}

} // namespace

QString CSqlFindFamilyDlg::ItemText(sql::Result& row) const
{
    return DecorateItem(row, MiddleText({Column(row, 3), Column(row, 4)}, Column(row, 5), Column(row, 6), false), 7);
}

// Folders.

CSqlFindFolderDlg::CSqlFindFolderDlg(QWidget* parent, std::shared_ptr<sql::Server> server)
    : CSqlFindDlg(Kind{"Find folder", 2, true, false}, std::move(server), parent)
{
    setObjectName(QStringLiteral("CSqlFindFolderDlg"));
    Initialise();
}

// Folders is joined to itself: Folders1 is the folder found and Folders2 its parent, whose name
// appears in the brackets. The left join keeps folders that have no parent.
QByteArray CSqlFindFolderDlg::SearchText(Box box) const
{
    const char* kind = box == NameBox ? "1" : box == IdBox ? "2" : "3";
    const QByteArray columns = box == IdBox ? "{id},Folders1.Name" : "Folders1.Name,{id}";
    const QByteArray matched = box == NameBox ? "Folders1.Name" : box == IdBox ? "{id}" : "Folders1.FolderKey";
    const QByteArray order = box == IdBox ? "{id}" : "Folders1.Name";
    return QByteArray("SELECT ") + kind + ",Folders1.FolderID,Folders1.FolderKey," + columns
        + ",Folders2.Name,Jobs.Name,(SELECT COUNT(*) FROM ImageMatches AS matches WHERE "
          "matches.FolderID=Folders1.FolderID) FROM Folders AS Folders1 LEFT JOIN FolderDetails AS details ON "
          "details.FolderID=Folders1.FolderID LEFT JOIN Folders AS Folders2 ON Folders2.FolderID=Folders1.ParentID LEFT "
          "JOIN Jobs ON Folders1.JobID=Jobs.JobID WHERE Jobs.IsActive<>0 AND "
        + matched + kLike + " ORDER BY " + order;
}

QString CSqlFindFolderDlg::ItemText(sql::Result& row) const
{
    return DecorateItem(row, MiddleText({Column(row, 3), Column(row, 4)}, Column(row, 5), Column(row, 6), false), 7);
}

// Subjects.

CSqlFindItemDlg::CSqlFindItemDlg(QWidget* parent, std::shared_ptr<sql::Server> server)
    : CSqlFindDlg(Kind{"Find subject", 3, true, false}, std::move(server), parent)
{
    setObjectName(QStringLiteral("CSqlFindItemDlg"));
    Initialise();
}

// A subject's name is a special field too, so both Name and ID may be unavailable. The focus goes
// to the first usable box, and Key is the last resort because it needs no special field.
void CSqlFindItemDlg::EnableBoxes()
{
    Edit(IdBox)->setEnabled(HasRole(6));
    Edit(NameBox)->setEnabled(HasRole(3));
    if (Edit(NameBox)->isEnabled())
        Edit(NameBox)->setFocus();
    else if (Edit(IdBox)->isEnabled())
        Edit(IdBox)->setFocus();
    else
        Edit(KeyBox)->setFocus();
}

// Subjects show three values, so the columns after them sit one further on than for families: 6
// folder, 7 job, 8 image count.
QByteArray CSqlFindItemDlg::SearchText(Box box) const
{
    const char* kind = box == NameBox ? "1" : box == IdBox ? "2" : "3";
    const QByteArray columns = box == IdBox ? "{id},{firstname},{lastname}" : "{lastname},{firstname},{id}";
    // A key search starts from Subjects and so also finds subjects without a details row. Name and
    // ID are matched against details columns, so those searches start from SubjectDetails.
    const QByteArray from = box == KeyBox ? "Subjects LEFT JOIN SubjectDetails AS details USING (SubjectID)"
                                          : "SubjectDetails AS details LEFT JOIN Subjects USING (SubjectID)";
    const QByteArray matched = box == NameBox ? "{lastname}" : box == IdBox ? "{id}" : "SubjectKey";
    const QByteArray order = box == IdBox ? "{id}" : "{lastname},{firstname}";
    return QByteArray("SELECT ") + kind + ",Subjects.SubjectID,SubjectKey," + columns
        + ",Folders.Name,Jobs.Name,(SELECT COUNT(*) FROM ImageMatches AS matches WHERE "
          "matches.SubjectID=Subjects.SubjectID) FROM "
        + from
        + " LEFT JOIN Folders ON Subjects.FolderID=Folders.FolderID LEFT JOIN Jobs ON Subjects.JobID=Jobs.JobID WHERE "
          "Jobs.IsActive<>0 AND "
        + matched + kLike + " ORDER BY " + order;
}

QString CSqlFindItemDlg::ItemText(sql::Result& row) const
{
    return DecorateItem(row, MiddleText({Column(row, 3), Column(row, 4), Column(row, 5)}, Column(row, 6), Column(row, 7), true),
                        8);
}

// Images.

CSqlFindImageDlg::CSqlFindImageDlg(QWidget* parent, std::shared_ptr<sql::Server> server)
    : CSqlFindDlg(Kind{"Find image", 0, false, true}, std::move(server), parent)
{
    setObjectName(QStringLiteral("CSqlFindImageDlg"));
    Initialise();
}

// Name and Number are plain columns of Images, so no box depends on a special field.
void CSqlFindImageDlg::EnableBoxes()
{
    Edit(NameBox)->setFocus();
}

// An image's ID is its Number, the number the lab sees.
QByteArray CSqlFindImageDlg::SearchText(Box box) const
{
    // The number is compared as text to allow a prefix search, while the order stays numeric: "12"
    // finds 12, 120 and 1234 in that order.
    const QByteArray matched = box == NameBox ? "Images.Name" : "CAST(Images.Number AS CHAR)";
    const QByteArray order = box == NameBox ? "Images.Name" : "Images.Number";
    return "SELECT ImageID,Images.Name,Jobs.Name FROM Images LEFT JOIN Jobs ON Images.JobID=Jobs.JobID WHERE "
           "Jobs.IsActive<>0 AND "
        + matched + kLike + " ORDER BY " + order;
}

// Image rows carry no kind, key or count column, so DecorateItem cannot be used on them.
QString CSqlFindImageDlg::ItemText(sql::Result& row) const
{
    return Column(row, 1) + QStringLiteral(", ") + Column(row, 2);
}

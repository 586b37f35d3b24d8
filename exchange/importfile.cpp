// The import run: file choice, reading and checking, the mapping dialog and the order of phases.
#include "exchange/importfile.h"

#include "core/docaccess.h"
#include "core/qx/lazysettings.h"
#include "core/qx/qxfile.h"
#include "document/mergetransaction.h"
#include "document/thedocument.h"
#include "entities/entity.h"
#include "exchange/importcontext.h"
#include "exchange/importfiledialog.h"
#include "exchange/importfilethread.h"
#include "exchange/importfilemodel.h"
#include "exchange/importprogress.h"
#include "exchange/layoutkey.h"
#include "exchange/modelconfigurations.h"
#include "platform/system/fileops.h"
#include "platform/ui/messagebox.h"
#include "sql/csvmodel.h"
#include "sql/csvreader.h"
#include "sql/csvsniffer.h"

#include <QDir>
#include <QHash>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSettings>
#include <QTextCodec>
#include <QTextStream>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Takes one delimited text file from the file dialog to imported records. importFile leads the
// way: it scans and decodes the file, finds out whether the first row is a header, checks the
// shape of the rows, lets the user map the columns, checks passwords and dates, and only then
// calls import, which runs the row phases in one transaction. Rows the user agrees to leave out
// gather in one set that is handed to the phases. The line numbers found by the row check are kept
// in a member for the later date messages. The summary is put together after the rows and shown
// when no pictures are left to load.
const QString kCaption = QStringLiteral("Import File");
const QString kExistingKey = QStringLiteral("Import File/Existing Details");
const QString kGeometryKey = QStringLiteral("Import File/Configuration/Geometry");
const QString kDialogKey = QStringLiteral("Import File/File Dialog");
const QString kDirectoryKey = QStringLiteral("Import File/Directory");
constexpr int kListedProblems = 10;

// The wait cursor set in importFile is ended first, so the user does not face a message box with a
// busy pointer.
void Critical(const QString& text)
{
    ImportWaitCursor::endCurrent();
    AfxMessageBox(text, MB_OK | MB_ICONERROR, kCaption);
}

// A count with its noun, the digits grouped as the user's locale groups them.
QString Counted(int count, const char* one, const char* many)
{
    // Only a count of 1 takes the singular: 0 gives "0 rows", and 1234 gives "1,234 rows" in an
    // English locale.
    return QStringLiteral("%L1 ").arg(count) + QLatin1String(count == 1 ? one : many);
}

// The rows of a run and the distinct subjects, folders and families they were imported as, each
// with how many of them the run made.
QString RowsSummary(const ImportContext& context, int newSubjects, int newFolders, int newFamilies)
{
    // Where the subjects phase let the rows' families and folders go, it counted them before.
    const ImportContext::PassedRows& passed = context.passedRows;
    // A row counts as used when it is not skipped and holds a key of at least one kind. With
    // passed.counted set, the family and folder keys may be gone already, and counting them here
    // would come out too low.
    int used = passed.used;
    if (!passed.counted)
        for (int r = 0; r < context.subjectByRow.size(); ++r)
            if (!context.skippedRows.contains(r) && (!context.subjectByRow.isEmpty(r) || !context.familyByRow.isEmpty(r) ||
                                                     !context.folderByRow.isEmpty(r)))
                ++used;
    const int folders = passed.counted ? passed.folders : context.folderByRow.distinct();
    const int families = passed.counted ? passed.families : context.familyByRow.distinct();
    const int skipped = context.skippedRows.size();
    // The first call fills %1 and %2 together, and each later one the lowest number left, so the
    // calls must stay in the order of the placeholders. The new counts are differences of document
    // sizes and are held at 0 should the document have shrunk meanwhile.
    return QStringLiteral("Imported %1: %2 (%L3 new), %4 (%L5 new), %6 (%L7 new).\n%8 skipped.")
        .arg(Counted(used, "row", "rows"), Counted(context.subjectByRow.distinct(), "subject", "subjects"))
        .arg(qMax(0, newSubjects))
        .arg(Counted(folders, "folder", "folders"))
        .arg(qMax(0, newFolders))
        .arg(Counted(families, "family", "families"))
        .arg(qMax(0, newFamilies))
        .arg(Counted(skipped, "row", "rows"));
}

} // namespace

ImportFile::ImportFile(LazySettings* settings, DatabaseManager* manager)
    : m_settings(settings), m_manager(manager), m_maxRows(CsvModel::kDefaultMaxRows), m_maxBytes(CsvModel::kDefaultMaxBytes)
{
}

ImportFile::~ImportFile()
{
    // The thread's own destructor stops the worker and waits for it.
    m_thread.reset();
    // Goes after the thread, because import leaves the dialog in place while pictures are still
    // loading.
    m_progress.reset();
}

// Two spans of a run are covered: m_inPhases while import holds the GUI thread, and the thread
// while it works on after import has returned.
bool ImportFile::isBusy() const
{
    return m_inPhases || (m_thread && m_thread->isRunning());
}

// The keys are the entity types that ImportFileDialog::entityTypeOf gives for a column, so callers
// can go from a column's mapping to its field set. A type not entered here yields a null pointer,
// which they test for.
FieldsByType ImportFile::fieldsByType() const
{
    FieldsByType fields;
    fields.insert(EntityJob, m_manager->jobFields());
    fields.insert(EntityFolder, m_manager->folderFields());
    fields.insert(EntitySubject, m_manager->subjectFields());
    fields.insert(EntityFamily, m_manager->familyFields());
    fields.insert(EntityImage, m_manager->imageFields());
    return fields;
}

bool ImportFile::run(QWidget* parent)
{
    QSettings* settings = m_settings->settings();
    QFileDialog dialog(parent, tr("Import File"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({tr("CSV/TSV text files") + QStringLiteral(" (*.csv *.tsv *.txt)"),
                           tr("All files") + QStringLiteral(" (*.*)")});
    dialog.restoreState(settings->value(kDialogKey).toByteArray());
    // Set after restoreState, which brings a directory of its own; in the other order the saved
    // directory would be overridden.
    dialog.setDirectory(settings->value(kDirectoryKey).toString());
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Saved before the result is looked at, so a cancelled dialog also opens next time in the
    // directory and layout it was left in.
    settings->setValue(kDialogKey, dialog.saveState());
    settings->setValue(kDirectoryKey, dialog.directory().absolutePath());
    const QStringList files = dialog.selectedFiles();
    if (!accepted || files.isEmpty())
        return false;
    return importFile(files.first(), parent);
}

// Returns true at once when there is nothing to ask. Yes adds the rows of all the problems to
// skipped, not just the ten listed; any other answer returns false and leaves skipped as it was.
// Twelve problems show ten lines and "... and 2 more." The message counts problems as rows, so
// callers must report a row once at most.
bool ImportFile::confirmSkips(const QList<QPair<int, QString>>& problems, QSet<int>& skipped, QWidget*)
{
    if (problems.isEmpty())
        return true;
    QStringList lines;
    for (int i = 0; i < problems.size() && i < kListedProblems; ++i)
        lines.append(problems[i].second);
    if (problems.size() > kListedProblems)
        lines.append(QStringLiteral("... and %1 more.").arg(problems.size() - kListedProblems));
    ImportWaitCursor::endCurrent();
    const QString text = QStringLiteral("%1 row(s) of the file cannot be read as they are:\n%2\n\nSkip these rows and "
                                        "import the rest? No stops the import; nothing is imported.")
                             .arg(problems.size())
                             .arg(lines.join(QLatin1Char('\n')));
    if (AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION, kCaption) != IDYES)
        return false;
    for (const auto& problem : problems)
        skipped.insert(problem.first);
    return true;
}

// The names of the fields of all types in one list, given to the header check so that a first row
// naming existing fields can be told from data.
QStringList ImportFile::knownTitles() const
{
    QStringList titles;
    for (const std::shared_ptr<Fields>& set : fieldsByType())
        if (set)
            for (const db_id_t& id : set->fieldIds())
                titles.append(set->field(id).name);
    return titles;
}

// Ask doubles as the answer for Cancel and for a closed box: importFile takes it as a stop and
// does not ask a second time.
MixedTextChoice ImportFile::askMixedText(const QList<int>& lines)
{
    QStringList numbers;
    for (int i = 0; i < lines.size() && i < kListedProblems; ++i)
        numbers.append(QString::number(lines[i]));
    QString listed = numbers.join(QStringLiteral(", "));
    if (lines.size() > kListedProblems)
        listed += QStringLiteral(" and %1 more").arg(lines.size() - kListedProblems);
    const QString text = QStringLiteral("The file is UTF-8 text, but %1 not; %2 like Windows-1252 text.\n\n"
                                        "Yes reads the file as UTF-8 and these lines as Windows-1252.\n"
                                        "No reads the whole file as Windows-1252.\n"
                                        "Cancel stops the import; nothing is imported.")
                             .arg(lines.size() == 1 ? QStringLiteral("line %1 is").arg(listed)
                                                    : QStringLiteral("lines %1 are").arg(listed),
                                  lines.size() == 1 ? QStringLiteral("it looks") : QStringLiteral("they look"));
    ImportWaitCursor::endCurrent();
    switch (AfxMessageBox(text, MB_YESNOCANCEL | MB_ICONQUESTION, kCaption)) {
    case IDYES:
        return MixedTextChoice::Utf8WithWindows1252Lines;
    case IDNO:
        return MixedTextChoice::Windows1252;
    default:
        return MixedTextChoice::Ask;
    }
}

// Returns false when the file is refused, the user stops or an exception arrives, and true once
// import has returned. The checks run from the cheapest to those that need the finished mapping,
// and all of them come before import is called.
bool ImportFile::importFile(const QString& path, QWidget* parent)
{
    try {
        // Reading and checking a large file takes seconds before anything asks the user.
        ImportWaitCursor waitCursor;
        QxFile file(path);
        // Opened only to learn whether the file can be read, then closed; the contents are read
        // through ImportTextDevice. When the file type check fails too, its text is shown in place
        // of the plain system error.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            const HRESULT type = CheckFileType(path);
            Critical(QStringLiteral("Unable to open file.") + QLatin1Char('\n')
                     + (FAILED(type) ? FileTypeErrorText(type, path)
                                     : QDir::toNativeSeparators(path) + QStringLiteral(": ") + file.errorString()));
            return false;
        }
        file.close();
        // Read as a stream: the bytes are scanned once in chunks, then decoded a chunk at a time.
        ImportTextScan decoded;
        QString error;
        if (!ScanImportText(path, decoded, error)) {
            Critical(error);
            return false;
        }
        // The first scan finds the lines that are not UTF-8. The choice changes how the bytes are
        // decoded, so the file is scanned again with it and decoded is filled anew.
        if (decoded.ChoiceNeeded()) {
            const MixedTextChoice choice = askMixedText(decoded.mixedLines);
            if (choice == MixedTextChoice::Ask)
                return false;
            if (!ScanImportText(path, decoded, error, choice)) {
                Critical(error);
                return false;
            }
        }
        ImportTextDevice text(path, decoded);
        if (!text.open(QIODevice::ReadOnly)) {
            Critical(QStringLiteral("Unable to read %1: %2").arg(QDir::toNativeSeparators(path), text.errorString()));
            return false;
        }
        QTextStream stream(&text);
        stream.setCodec(ImportTextDevice::Codec());
        // With detection on, QTextStream could change to another codec on meeting a byte order
        // mark, although the device's text is already in the codec set here.
        stream.setAutoDetectUnicode(false);
        CsvSniffer sniffer;
        const CsvDialect dialect = sniffer.sniff(stream, QList<QChar>());
        // Sniffing moves the stream on. The same stream serves the sniffers, the reader and the
        // model, so it is put back to the start after each use that is followed by another.
        stream.seek(0);
        if (!dialect.hasDelimiter()) {
            Critical(QStringLiteral("File does not appear to contain valid formatted data."));
            return false;
        }
        auto* csv = new CsvModel;
        // The limits must be in place before setStream takes the text, as pastLimit asks the model
        // afterwards whether one was reached.
        csv->setLimits(m_maxRows, m_maxBytes);
        QSharedPointer<ImportFileModel> model(new ImportFileModel);
        model->adoptSourceModel(csv);
        // A limit passed stops the import with the limit said.
        auto pastLimit = [csv]() {
            // Shows the message itself and returns true, so that callers have only to leave.
            if (csv->limitReached().isEmpty())
                return false;
            Critical(csv->limitReached() + QStringLiteral(" Split the file and import its parts one by one; nothing is "
                                                          "imported."));
            return true;
        };
        // The limit is asked about only when setStream returns false.
        if (!csv->setStream(stream) && pastLimit())
            return false;
        CsvSniffer second;
        bool hasHeader = second.hasHeader(stream, CsvDialect(), knownTitles());
        stream.seek(0);
        // A first row whose titles a saved mapping was made for is that file's header.
        if (!hasHeader) {
            CsvReader reader(stream, CsvDialect());
            if (reader.hasNext()) {
                // The key is made from the first record's cells as if they were titles. Reading
                // that record moves the stream, hence the seek that follows.
                ModelConfigurations saved(*m_settings->settings());
                hasHeader = saved.contains(computeTitlesKey(reader.next()));
            }
            stream.seek(0);
        }
        csv->setHeaderRow(hasHeader);
        // A first record that is not the header is one row more.
        if (pastLimit())
            return false;
        // Lines of the rows, and the rows whose shape does not fit the file; false when the header
        // line itself is bad. Run again when the user changes what the first row is.
        QList<QPair<int, QString>> problems;
        // Works on the locals around it and refills problems and m_lineOfRow from scratch, so it
        // can run twice. A false return means the user has already been told why.
        auto checkRows = [&]() -> bool {
            const QChar quote = csv->quotechar() != QChar(0) ? csv->quotechar() : QLatin1Char('"');
            auto span = [csv](int row) {
                int lines = 1;
                for (const QString& s : csv->record(row))
                    lines += s.count(QLatin1Char('\n'));
                return lines;
            };
            int line = 1;
            if (csv->hasHeader())
                for (int c = 0; c < csv->columnCount(); ++c)
                    line += csv->headerData(c, Qt::Horizontal).toString().count(QLatin1Char('\n'));
            line += csv->hasHeader() ? 1 : 0;
            m_lineOfRow.clear();
            m_lineOfRow.reserve(csv->rowCount());
            problems.clear();
            // The file's width is its header's; without a header, the most common width of its rows (the
            // model's own width is the longest row, which would make every good row look short).
            int columns = csv->columnCount();
            if (!csv->hasHeader()) {
                QHash<int, int> widths;
                for (int r = 0; r < csv->rowCount(); ++r) {
                    const QStringList record = csv->record(r);
                    // Empty rows have no say in the width, or a file with many blank lines could
                    // come out as one column wide.
                    if (record.size() > 1 || (record.size() == 1 && !record.first().isEmpty()))
                        ++widths[record.size()];
                }
                int most = 0;
                // A tie goes to the wider count: two rows of 3 cells and two of 4 give 4. QHash
                // has no fixed order, so without this rule the result could differ from run to
                // run. When all rows are empty, the model's width stays.
                for (auto it = widths.cbegin(); it != widths.cend(); ++it)
                    if (it.value() > most || (it.value() == most && it.key() > columns)) {
                        most = it.value();
                        columns = it.key();
                    }
            }
            // A line that is not the text its file says it is spoils its row; one in the header, the file.
            int badLine = 0;
            // At this point line is the first line after the header. Without a header it is 1, so
            // the test fails and a bad first line spoils only its row.
            if (!decoded.badLines.isEmpty() && decoded.badLines.first() < line) {
                Critical(QStringLiteral("Line %1 is not valid UTF-8 text, though the file says it is; it holds the "
                                        "column titles, so nothing is imported.")
                             .arg(decoded.badLines.first()));
                return false;
            }
            for (int r = 0; r < csv->rowCount(); ++r) {
                m_lineOfRow.append(line);
                const int next = line + span(r);
                // The bad lines and the rows both run downwards through the file, so one index
                // moves along with the rows and the list is gone through once. This relies on
                // badLines being in ascending order.
                while (badLine < decoded.badLines.size() && decoded.badLines[badLine] < line)
                    ++badLine;
                if (badLine < decoded.badLines.size() && decoded.badLines[badLine] < next) {
                    problems.append({r, QStringLiteral("Line %1 is not valid UTF-8 text, though the file says it is.")
                                            .arg(decoded.badLines[badLine])});
                    // Such a row gets no further tests, but line must still move on, or the rows
                    // after it would be given wrong numbers.
                    line = next;
                    continue;
                }
                const QStringList record = csv->record(r);
                const int cells = record.size();
                bool blank = true;
                bool loneQuote = false;
                for (const QString& s : record) {
                    // A row whose cells are all empty is not held to the file's width, so blank
                    // lines raise no question.
                    blank = blank && s.isEmpty();
                    // An unclosed quote is read as plain text that starts with it.
                    loneQuote = loneQuote || (s.startsWith(quote) && s.count(quote) % 2 == 1);
                }
                // The first test that fits names the problem and the others are passed over, so a
                // row is reported once. The unclosed quote comes first because it often upsets the
                // number of cells as well.
                if (loneQuote)
                    problems.append({r, QStringLiteral("Line %1 holds a quote that is never closed.").arg(line)});
                else if (csv->isMalformed(r))
                    problems.append({r, QStringLiteral("Line %1 holds a quoted field with other text after its "
                                                       "closing quote.")
                                            .arg(line)});
                else if (!blank && cells != columns)
                    problems.append({r, QStringLiteral("Line %1 has %2 fields where the file has %3.").arg(line).arg(cells).arg(columns)});
                line = next;
            }
            return true;
        };
        if (!checkRows())
            return false;
        QSet<int> skipped;
        if (!confirmSkips(problems, skipped, parent))
            return false;

        const Configuration configuration = configure(m_settings, model, hasHeader, parent);
        if (!configuration.accepted)
            return false;
        // The first row changed sides in the dialog: its rows are checked again.
        if (csv->hasHeader() != hasHeader) {
            // Turning the header into a row adds a row, which may be the one that passes a limit.
            if (pastLimit())
                return false;
            // Row numbers have shifted by one: what was row 4 without a header is row 3 with one.
            // Rows agreed to before would now name their neighbours.
            skipped.clear();
            if (!checkRows() || !confirmSkips(problems, skipped, parent))
                return false;
        }
        // Asked only after the dialog, as the answer depends on where the user sent the columns.
        const QString passwords = checkPasswords(*model);
        if (!passwords.isEmpty()) {
            Critical(passwords);
            return false;
        }
        // Without a date order every date would read as bad and skipping would drop whole subjects.
        if (model->dateOrder() == ImportFileModel::DateOrderNone && hasDates(*model)) {
            Critical(QStringLiteral("The file has dates but no order of their day, month and year was chosen. "
                                    "Import the file again and choose the order of the dates; nothing is imported."));
            return false;
        }
        // Rows already skipped are left out of the check, and those agreed to now join the same
        // set.
        if (!confirmSkips(checkDates(*model, skipped), skipped, parent))
            return false;
        // Makes import count the families and write the rows' part of the summary. It is set back
        // afterwards, so a direct call of import makes no summary.
        m_summaryWanted = true;
        m_summary.clear();
        import(QFileInfo(path).absoluteDir().absolutePath(), model, configuration.existingDetails, skipped);
        m_summaryWanted = false;
        // Without pictures to load the run is over now; else the loader's end shows it.
        if (!m_loading)
            showSummary();
        return true;
    } catch (const std::exception& e) {
        ShowExceptionMessage(e, parent);
        return false;
    }
}

// The column's title is asked first, then the field it goes to: a new field by its name, an
// existing one by its role or its name. The title counts even where the mapping says nothing of
// passwords, so "Web PASSWORD" sent to a notes field is found.
bool ImportFile::holdsPasswords(const ImportFileModel& model, int column, const FieldsByType& fields) const
{
    auto says = [](const QString& text) { return text.contains(QLatin1String("password"), Qt::CaseInsensitive); };
    if (says(model.headerData(column, Qt::Horizontal).toString()))
        return true;
    const ImportFileModel::Process p = model.process(column, ImportFileModel::Process());
    if (p.mapKind() == ImportFileModel::MapAddField)
        return says(p.fieldName());
    if (p.mapKind() == ImportFileModel::MapToField) {
        const std::shared_ptr<Fields> set = fields.value(ImportFileDialog::entityTypeOf(p.as()));
        if (set) {
            const CDetailsField field = set->field(CObjectID(p.fieldId()));
            return field.special == DSR_PASSWORD || says(field.name);
        }
    }
    return false;
}

// Returns the message for the first column that breaks a rule, or an empty text when none does.
// Ignored columns pass, whatever their title.
QString ImportFile::checkPasswords(const ImportFileModel& model) const
{
    const FieldsByType fields = fieldsByType();
    for (int c = 0; c < model.columnCount(); ++c) {
        const ImportFileModel::Process p = model.process(c, ImportFileModel::Process());
        if (p.as() == ImportFileModel::AsIgnore || !holdsPasswords(model, c, fields))
            continue;
        const QString title = model.headerData(c, Qt::Horizontal).toString();
        const int map = p.mapKind();
        // Names, labels, tags, file names and orders are shown and printed as they are.
        if (p.as() == ImportFileModel::AsOrder || (map != ImportFileModel::MapToField && map != ImportFileModel::MapAddField))
            return QStringLiteral("Column \"%1\" holds passwords; only a details field keeps them hidden, so it cannot be "
                                  "a name, label, tag, file name or order. Nothing is imported.")
                .arg(title);
        const std::shared_ptr<Fields> set = fields.value(ImportFileDialog::entityTypeOf(p.as()));
        if (!set)
            continue;
        // A set with no password field accepts whichever field was chosen. Where there is one, the
        // column must go to it; a field to be added is looked up by name, so giving the name of
        // that same field passes.
        const db_id_t holder = set->fieldIdByRole(DSR_PASSWORD);
        db_id_t target = map == ImportFileModel::MapToField ? CObjectID(p.fieldId()) : set->fieldIdByName(p.fieldName());
        if (!holder.IsEmpty() && holder != target)
            return QStringLiteral("Column \"%1\" holds passwords, but \"%2\" is the field that keeps passwords hidden; "
                                  "map the column to it. Nothing is imported.")
                .arg(title, set->field(holder).name);
    }
    return QString();
}

// Stops at the first date cell with text, so a file whose date columns are empty never needs an
// order of day, month and year.
bool ImportFile::hasDates(const ImportFileModel& model) const
{
    const QList<int> columns = dateColumns(model);
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c : columns)
            if (!cellText(model, r, c).isEmpty())
                return true;
    return false;
}

QList<int> ImportFile::dateColumns(const ImportFileModel& model) const
{
    const FieldsByType fields = fieldsByType();
    QList<int> dateColumns;
    for (int c = 0; c < model.columnCount(); ++c) {
        const ImportFileModel::Process p = model.process(c, ImportFileModel::Process());
        const int type = ImportFileDialog::entityTypeOf(p.as());
        // Image details are not imported, so their dates are not checked.
        if (!type || type == EntityImage)
            continue;
        const std::shared_ptr<Fields> set = fields.value(type);
        // An existing field's type comes from the field set, a new one's from the dialog's choice.
        // A column mapped in any other way has no date type, so its text is taken as it is.
        if ((p.mapKind() == ImportFileModel::MapToField && set && set->field(CObjectID(p.fieldId())).type == DFT_DATE)
            || (p.mapKind() == ImportFileModel::MapAddField && p.fieldType() == DFT_DATE))
            dateColumns.append(c);
    }
    return dateColumns;
}

QList<QPair<int, QString>> ImportFile::checkDates(const ImportFileModel& model, const QSet<int>& skipped) const
{
    QList<QPair<int, QString>> problems;
    const QList<int> columns = dateColumns(model);
    for (int r = 0; r < model.rowCount(); ++r) {
        if (skipped.contains(r))
            continue;
        for (int c : columns) {
            const QString text = cellText(model, r, c);
            if (!text.isEmpty() && !parseDate(text, model.dateOrder()).isValid()) {
                const QString title = model.headerData(c, Qt::Horizontal).toString();
                // The line is the one the row starts on; the fallback r + 1 serves when the row
                // check has left no entry for the row. Title and cell text go in with one call, so
                // a "%3" inside a title is not taken for a placeholder.
                problems.append({r, QStringLiteral("Line %1, column \"%2\": \"%3\" is not a date in the chosen order.")
                                        .arg(m_lineOfRow.value(r, r + 1))
                                        .arg(title, text)});
                // One bad date is enough to skip the row, and a second entry would make
                // confirmSkips count it twice.
                break;
            }
        }
    }
    return problems;
}

// Puts a saved mapping for this layout into the model before the dialog opens, so the user starts
// from it. The mapping, geometry and policy are stored only on acceptance; a cancelled dialog
// leaves the settings as they were.
ImportFile::Configuration ImportFile::configure(LazySettings* settings, const QSharedPointer<ImportFileModel>& model,
                                                bool hasHeader, QWidget* parent)
{
    QSettings* store = settings->settings();
    const FieldsByType fields = fieldsByType();
    const QString key = computeLayoutKey(*model, hasHeader);
    ModelConfigurations configurations(*store);
    if (!key.isEmpty())
        configurations.restore(key, fields, *model);
    const int policy = store->value(kExistingKey, 0).toInt();
    Configuration result;
    ImportWaitCursor::endCurrent();
    ImportFileDialog dialog(fields, model.data(), policy, parent);
    if (store->contains(kGeometryKey))
        dialog.restoreGeometry(store->value(kGeometryKey).toByteArray());
    if (dialog.exec() == QDialog::Accepted) {
        // The phases that follow hold the GUI thread, so the area the dialog covered is painted
        // now.
        if (parent)
            parent->repaint();
        // Stored under the layout the user settled on: the first row may have changed sides.
        const QString chosen = computeLayoutKey(*model, dialog.headerRow());
        if (!chosen.isEmpty())
            configurations.store(chosen, fields, *model);
        store->setValue(kGeometryKey, dialog.saveGeometry());
        result.existingDetails = dialog.existingDetails();
        store->setValue(kExistingKey, result.existingDetails);
        result.accepted = true;
    }
    return result;
}

void ImportFile::import(const QString& baseDirectory, const QSharedPointer<ImportFileModel>& model, int policy,
                        const QSet<int>& skippedRows)
{
    if (!m_progress) {
        m_progress.reset(new QProgressDialog);
        m_progress->setWindowFlags(m_progress->windowFlags() & ~Qt::WindowContextHelpButtonHint);
        m_progress->setWindowTitle(QStringLiteral("Importing file"));
    }
    // The phases hold the GUI thread: the dialog paints from where they set its value, and the
    // document's commands stay refused meanwhile (nothing but painting runs, but a close of the
    // main window must find the import busy).
    ImportProgressPainter painter(m_progress.data());
    m_inPhases = true;
    // Clears the flag on every way out of import, an exception included. A flag left set would
    // make isBusy report a run that is over.
    struct Running {
        bool& flag;
        ~Running() { flag = false; }
    } running{m_inPhases};
    // Lives outside the loop because the summary and the pictures need the keys by row after the
    // transaction has ended.
    std::unique_ptr<ImportContext> context;
    // Taken once before the first attempt, so a run that goes in on a later attempt is still
    // measured from where it began.
    const int subjectsBefore = m_manager->document()->GetSubjects().size();
    const int foldersBefore = m_manager->document()->GetFolders().size();
    // Only the summary asks how many families the run made.
    const int familiesBefore = m_summaryWanted ? m_manager->document()->GetFamilies().size() : 0;
    m_loading = false;
    m_picturesLoaded = 0;
    // The file's rows (and the fields they add) go in whole or not at all: a database job takes
    // them in one transaction, so an import killed or failing in flight leaves the job as it was;
    // after a conflict or a lost session the rows go in again whole, the failed run rolled back
    // and the job read again first. The pictures load afterwards, each on its own.
    int moves = 0;
    for (int attempt = 1;; ++attempt) {
        // Empty for each attempt and handed to Commit. It is declared outside the try so that
        // RunAgain can still be given it after a failure.
        QByteArray mark;
        try {
            MergeTransaction transaction(*m_manager->document());
            // Made anew for each attempt: the job may have been read again, and field sets,
            // indexes and row keys of a failed attempt would not fit it. A new context knows no
            // skipped rows, so they are set again.
            context = buildContext(*model);
            context->skippedRows = skippedRows;
            importJob(*model, *context, policy, m_progress.data());
            // Families and folders come before the subjects: the context gives up their digests
            // when the subjects phase starts, and from then on they are known by row.
            importFamiliesAndFolders(*model, *context, policy, m_progress.data());
            importSubjects(*model, *context, policy, m_progress.data());
            transaction.Commit(&mark);
            break;
        } catch (const std::exception& e) {
            // The transaction is local to the try block, so it has been destroyed by the time this
            // runs. RunAgain gets the number of the attempt and the same moves count each time,
            // and a true result starts the next attempt.
            if (!MergeTransaction::RunAgain(*m_manager->document(), e, mark, attempt, moves))
                break;
        }
    }
    if (m_summaryWanted) {
        // Only the rows' part is written here, since the number of pictures is not known until
        // they have loaded.
        m_rowsSummary = RowsSummary(*context, m_manager->document()->GetSubjects().size() - subjectsBefore,
                                    m_manager->document()->GetFolders().size() - foldersBefore,
                                    m_manager->document()->GetFamilies().size() - familiesBefore);
        m_summaryPending = true;
    }
    // True means that loading goes on after import returns. The progress dialog is kept for it;
    // otherwise the dialog goes at once.
    m_loading = importBackgroundsAndImages(baseDirectory, *model, *context, policy, m_progress.data());
    if (!m_loading)
        m_progress.reset();
}

void ImportFile::showSummary()
{
    // Both the end of importFile and the end of loading may come here, and the flag lets one
    // summary through for each run. It is cleared before the message box opens, since the box
    // handles events and a second call could arrive meanwhile.
    if (!m_summaryPending)
        return;
    m_summaryPending = false;
    m_summary = m_rowsSummary + QStringLiteral("\n") +
                (m_picturesLoaded == 1 ? QStringLiteral("1 picture loaded.")
                                       : QStringLiteral("%L1 pictures loaded.").arg(m_picturesLoaded));
    AfxMessageBox(m_summary, MB_OK | MB_ICONINFORMATION, kCaption);
}

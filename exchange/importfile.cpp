// The import run: file choice, reading and checking, the mapping dialog and the order of phases.
#include "exchange/importfile.h"

#include "core/docaccess.h"
#include "core/qx/lazysettings.h"
#include "core/qx/qxfile.h"
#include "entities/entity.h"
#include "exchange/importcontext.h"
#include "exchange/importfiledialog.h"
#include "exchange/importfilemodel.h"
#include "exchange/layoutkey.h"
#include "platform/ui/messagebox.h"
#include "sql/csvmodel.h"
#include "sql/csvsniffer.h"

#include <QDir>
#include <QHash>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSettings>
#include <QTextCodec>
#include <QTextStream>

namespace {

const QString kCaption = QStringLiteral("Import File");
const QString kExistingKey = QStringLiteral("Import File/Existing Details");
const QString kGeometryKey = QStringLiteral("Import File/Configuration/Geometry");
const QString kDialogKey = QStringLiteral("Import File/File Dialog");
const QString kDirectoryKey = QStringLiteral("Import File/Directory");
constexpr int kListedProblems = 10;

void Critical(const QString& text)
{
    AfxMessageBox(text, MB_OK | MB_ICONERROR, kCaption);
}

// The text of the file: UTF-8 after a signature or when the bytes are valid UTF-8, else the
// Windows code page. Empty with a message when the bytes are no text.
bool DecodeFile(const QByteArray& bytes, QString& text, QString& error)
{
    const int nul = bytes.indexOf('\0');
    if (nul >= 0) {
        error = QStringLiteral("The file holds a NUL character on line %1; it is not a text file.")
                    .arg(bytes.left(nul).count('\n') + 1);
        return false;
    }
    const bool signature = bytes.startsWith("\xEF\xBB\xBF");
    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState state;
    const QByteArray body = signature ? bytes.mid(3) : bytes;
    const QString decoded = utf8->toUnicode(body.constData(), body.size(), &state);
    if (state.invalidChars == 0 && state.remainingChars == 0) {
        text = decoded;
        return true;
    }
    if (signature) {
        // Find the first line that does not decode.
        int line = 1;
        for (const QByteArray& part : body.split('\n')) {
            QTextCodec::ConverterState s;
            utf8->toUnicode(part.constData(), part.size(), &s);
            if (s.invalidChars || s.remainingChars)
                break;
            ++line;
        }
        error = QStringLiteral("Line %1 is not valid UTF-8 text, though the file says it is.").arg(line);
        return false;
    }
    text = QTextCodec::codecForName("windows-1252")->toUnicode(bytes);
    return true;
}

} // namespace

ImportFile::ImportFile(LazySettings* settings, DatabaseManager* manager) : m_settings(settings), m_manager(manager) {}

ImportFile::~ImportFile()
{
    m_progress.reset();
}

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
    dialog.setDirectory(settings->value(kDirectoryKey).toString());
    const bool accepted = dialog.exec() == QDialog::Accepted;
    settings->setValue(kDialogKey, dialog.saveState());
    settings->setValue(kDirectoryKey, dialog.directory().absolutePath());
    const QStringList files = dialog.selectedFiles();
    if (!accepted || files.isEmpty())
        return false;
    return importFile(files.first(), parent);
}

bool ImportFile::confirmSkips(const QList<QPair<int, QString>>& problems, QSet<int>& skipped, QWidget*)
{
    if (problems.isEmpty())
        return true;
    QStringList lines;
    for (int i = 0; i < problems.size() && i < kListedProblems; ++i)
        lines.append(problems[i].second);
    if (problems.size() > kListedProblems)
        lines.append(QStringLiteral("... and %1 more.").arg(problems.size() - kListedProblems));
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

bool ImportFile::importFile(const QString& path, QWidget* parent)
{
    try {
        QxFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            Critical(QStringLiteral("Unable to open file."));
            return false;
        }
        QString text;
        QString error;
        if (!DecodeFile(file.readAll(), text, error)) {
            Critical(error);
            return false;
        }
        file.close();
        QTextStream stream(&text, QIODevice::ReadOnly);
        CsvSniffer sniffer;
        const CsvDialect dialect = sniffer.sniff(stream, QList<QChar>());
        stream.seek(0);
        if (!dialect.hasDelimiter()) {
            Critical(QStringLiteral("File does not appear to contain valid formatted data."));
            return false;
        }
        auto* csv = new CsvModel;
        csv->setStream(stream);
        QSharedPointer<ImportFileModel> model(new ImportFileModel);
        model->adoptSourceModel(csv);
        CsvSniffer second;
        const bool hasHeader = second.hasHeader(stream, CsvDialect());
        stream.seek(0);

        // Lines of the rows, and the rows whose shape does not fit the file.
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
        QList<QPair<int, QString>> problems;
        // The file's width is its header's; without a header, the most common width of its rows (the
        // model's own width is the longest row, which would make every good row look short).
        int columns = csv->columnCount();
        if (!csv->hasHeader()) {
            QHash<int, int> widths;
            for (int r = 0; r < csv->rowCount(); ++r) {
                const QStringList record = csv->record(r);
                if (record.size() > 1 || (record.size() == 1 && !record.first().isEmpty()))
                    ++widths[record.size()];
            }
            int most = 0;
            for (auto it = widths.cbegin(); it != widths.cend(); ++it)
                if (it.value() > most || (it.value() == most && it.key() > columns)) {
                    most = it.value();
                    columns = it.key();
                }
        }
        for (int r = 0; r < csv->rowCount(); ++r) {
            m_lineOfRow.append(line);
            const QStringList record = csv->record(r);
            const int cells = record.size();
            bool blank = true;
            bool loneQuote = false;
            for (const QString& s : record) {
                blank = blank && s.isEmpty();
                // An unclosed quote is read as plain text that starts with it.
                loneQuote = loneQuote || (s.startsWith(quote) && s.count(quote) % 2 == 1);
            }
            if (loneQuote)
                problems.append({r, QStringLiteral("Line %1 holds a quote that is never closed.").arg(line)});
            else if (!blank && cells != columns)
                problems.append({r, QStringLiteral("Line %1 has %2 fields where the file has %3.").arg(line).arg(cells).arg(columns)});
            line += span(r);
        }
        QSet<int> skipped;
        if (!confirmSkips(problems, skipped, parent))
            return false;

        const Configuration configuration = configure(m_settings, model, hasHeader, parent);
        if (!configuration.accepted)
            return false;
        // Without a date order every date would read as bad and skipping would drop whole subjects.
        if (model->dateOrder() == ImportFileModel::DateOrderNone && hasDates(*model)) {
            Critical(QStringLiteral("The file has dates but no order of their day, month and year was chosen. "
                                    "Import the file again and choose the order of the dates; nothing is imported."));
            return false;
        }
        if (!confirmSkips(checkDates(*model, skipped), skipped, parent))
            return false;
        import(QFileInfo(path).absoluteDir().absolutePath(), model, configuration.existingDetails, skipped);
        return true;
    } catch (const std::exception& e) {
        ShowExceptionMessage(e, parent);
        return false;
    }
}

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
                problems.append({r, QStringLiteral("Line %1, column \"%2\": \"%3\" is not a date in the chosen order.")
                                        .arg(m_lineOfRow.value(r, r + 1))
                                        .arg(title, text)});
                break;
            }
        }
    }
    return problems;
}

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
    ImportFileDialog dialog(fields, model.data(), policy, parent);
    if (store->contains(kGeometryKey))
        dialog.restoreGeometry(store->value(kGeometryKey).toByteArray());
    if (dialog.exec() == QDialog::Accepted) {
        if (parent)
            parent->repaint();
        if (!key.isEmpty())
            configurations.store(key, fields, *model);
        store->setValue(kGeometryKey, dialog.saveGeometry());
        result.existingDetails = dialog.existingDetails();
        store->setValue(kExistingKey, result.existingDetails);
        result.accepted = true;
    }
    return result;
}

void ImportFile::import(const QString&, const QSharedPointer<ImportFileModel>& model, int policy,
                        const QSet<int>& skippedRows)
{
    if (!m_progress) {
        m_progress.reset(new QProgressDialog);
        m_progress->setWindowFlags(m_progress->windowFlags() & ~Qt::WindowContextHelpButtonHint);
        m_progress->setWindowTitle(QStringLiteral("Importing file"));
    }
    std::unique_ptr<ImportContext> context = buildContext(*model);
    context->skippedRows = skippedRows;
    importJob(*model, *context, policy, m_progress.data());
    importFamiliesAndFolders(*model, *context, policy, m_progress.data());
    importSubjects(*model, *context, policy, m_progress.data());
    // Image and background files are not loaded by this import; the dialog closes here.
    m_progress.reset();
}

// CReportOrderDlg: the printer list with its properties, the folder field, the extra text and
// the report's page break and comments options.
#include "exchange/reports/reportorderdlg.h"

#include "document/thedocument.h"
#include "exchange/reports/reportsettings.h"
#include "model/detailsfields.h"
#include "platform/ui/stringtable.h"
#include "views/printing/printsetupdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The first entry of the folder field list; choosing it stores an empty field name.
const StringTableRegistration kReportorderdlgStrings{{1361, "[name]"}};

// Empty until SetPrinterLister is called, and then OnInitDialog asks Qt for the printers. As a
// function-local static it is built on first use, whatever the order of static initialisation.
CReportOrderDlg::PrinterLister& Lister()
{
    static CReportOrderDlg::PrinterLister lister;
    return lister;
}

// Works like Lister, but is looked up at each click on Properties, so a replacement also reaches a
// dialog that is already open.
CReportOrderDlg::PropertiesEditor& Editor()
{
    static CReportOrderDlg::PropertiesEditor editor;
    return editor;
}

void Tag(QWidget* widget, int id, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setProperty("controlId", id);
}

} // namespace

// Takes effect for dialogs created later, as the list is read once during construction.
void CReportOrderDlg::SetPrinterLister(PrinterLister lister) { Lister() = std::move(lister); }
void CReportOrderDlg::SetPropertiesEditor(PropertiesEditor editor) { Editor() = std::move(editor); }

// Builds the controls, connects them and fills them through OnInitDialog. The settings are only
// read here and written in OnOK, so Cancel drops every change, printer properties included.
CReportOrderDlg::CReportOrderDlg(const DocumentPtr& document, int report, int options, QWidget* parent)
    : QDialog(parent), m_document(document), m_report(report), m_options(options)
{
    setObjectName(QStringLiteral("CReportOrderDlg"));
    setWindowTitle(QStringLiteral("Report"));

    auto* printerBox = new QGroupBox(QStringLiteral("&Printer"), this);
    m_printerList = new QComboBox(printerBox);
    Tag(m_printerList, IDC_PRINTER, "printer");
    m_printerList->setMinimumContentsLength(28);
    m_properties = new QPushButton(QStringLiteral("P&roperties"), printerBox);
    Tag(m_properties, IDC_PROPERTIES, "properties");
    auto* printerRow = new QHBoxLayout(printerBox);
    printerRow->addWidget(m_printerList, 1);
    printerRow->addWidget(m_properties);

    auto* folderLabel = new QLabel(QStringLiteral("&Folder field to use"), this);
    m_folderFields = new QComboBox(this);
    Tag(m_folderFields, IDC_FOLDER_FIELD, "folderField");
    folderLabel->setBuddy(m_folderFields);

    auto* extraLabel = new QLabel(QStringLiteral("&Extra text to include on report"), this);
    m_extraText = new QPlainTextEdit(this);
    Tag(m_extraText, IDC_EXTRA_TEXT, "extraText");
    // Stored extra text separates its lines with tabs, so a typed tab would come back as a line
    // break. The key moves the focus instead.
    m_extraText->setTabChangesFocus(true);
    m_extraText->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_extraText->setLineWrapMode(QPlainTextEdit::NoWrap);
    extraLabel->setBuddy(m_extraText);

    m_pageBreak = new QCheckBox(QStringLiteral("Page &break"), this);
    Tag(m_pageBreak, IDC_PAGE_BREAK, "pageBreak");
    m_includeComments = new QCheckBox(QStringLiteral("Include &comments"), this);
    Tag(m_includeComments, IDC_INCLUDE_COMMENTS, "includeComments");

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    Tag(m_ok, 1, "ok");
    Tag(buttons->button(QDialogButtonBox::Cancel), 2, "cancel");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerBox);
    layout->addWidget(folderLabel);
    layout->addWidget(m_folderFields);
    layout->addWidget(extraLabel);
    layout->addWidget(m_extraText, 1);
    auto* checks = new QHBoxLayout;
    checks->addWidget(m_pageBreak);
    checks->addWidget(m_includeComments);
    checks->addStretch(1);
    layout->addLayout(checks);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &CReportOrderDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_properties, &QPushButton::clicked, this, &CReportOrderDlg::OnProperties);
    connect(m_printerList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CReportOrderDlg::OnPrinterChange);
    OnInitDialog();
}

bool CReportOrderDlg::OnInitDialog()
{
    const CReportSettings& settings = GetReportSettings();
    QStringList printers = Lister() ? Lister()() : QPrinterInfo::availablePrinterNames();
    printers.sort(Qt::CaseInsensitive);
    {
        // The change signal is already connected, so filling the list would call OnPrinterChange
        // for passing selections. The name is set once below, when the list is complete.
        const QSignalBlocker block(m_printerList);
        m_printerList->clear();
        m_printerList->addItems(printers);
        // A stored printer the spooler no longer has leaves the list without a selection.
        m_printerList->setCurrentIndex(printers.indexOf(settings.Printer().Name()));
    }
    m_printerName = m_printerList->currentIndex() >= 0 ? m_printerList->currentText() : QString();

    const QString field = settings.GetFolderField(m_report);
    int selected = -1;
    if (m_document) {
        const CDetailsFields fields = m_document->GetFolderDetailFields();
        for (int i = 0; i < fields.GetCount(); ++i) {
            m_folderFields->addItem(fields.GetAt(i).name);
            // The first field whose name matches without regard to case wins. A stored name this
            // job does not have leaves -1 and so selects the first entry.
            if (selected < 0 && !field.isEmpty() && fields.GetAt(i).name.compare(field, Qt::CaseInsensitive) == 0)
                selected = i;
        }
    }
    m_folderFields->insertItem(0, LoadString(1361));
    // The entry inserted at 0 shifts the fields by one, so a match at field 2 is selected at index
    // 3.
    m_folderFields->setCurrentIndex(selected < 0 ? 0 : selected + 1);
    // With only the "no field" entry there is nothing to choose, as happens without a document.
    m_folderFields->setEnabled(m_folderFields->count() > 1);

    // Puts the stored printer in with its settings, so Properties starts from them and OK keeps
    // them if nothing is edited.
    if (!settings.Printer().Name().isEmpty())
        m_printers[settings.Printer().Name()] = settings.Printer();

    // An option the report does not offer stays at its initial state and disabled. OnOK skips it
    // as well, so its stored value is not overwritten.
    if (m_options & ReportOptionExtraText) {
        QString text = settings.GetExtraText(m_report);
        m_extraText->setPlainText(text.replace(QLatin1Char('\t'), QLatin1Char('\n')));
    }
    m_extraText->setEnabled((m_options & ReportOptionExtraText) != 0);
    if (m_options & ReportOptionPageBreak)
        m_pageBreak->setChecked(settings.GetPageBreak(m_report));
    m_pageBreak->setEnabled((m_options & ReportOptionPageBreak) != 0);
    if (m_options & ReportOptionIncludeComments)
        m_includeComments->setChecked(settings.GetIncludeComments(m_report));
    m_includeComments->setEnabled((m_options & ReportOptionIncludeComments) != 0);
    EnableButtons();
    return true;
}

void CReportOrderDlg::EnableButtons()
{
    const bool chosen = m_printerList->currentIndex() >= 0;
    m_ok->setEnabled(chosen);
    m_properties->setEnabled(chosen);
}

void CReportOrderDlg::OnPrinterChange()
{
    m_printerName = m_printerList->currentIndex() >= 0 ? m_printerList->currentText() : QString();
    EnableButtons();
}

// The editor works on a copy, kept only when it reports a change. Edits are held per printer name,
// so switching to another printer and back does not lose them.
void CReportOrderDlg::OnProperties()
{
    if (m_printerName.isEmpty())
        return;
    const auto found = m_printers.find(m_printerName);
    PrinterSelection printer = found != m_printers.end() ? found->second : PrinterSelection(m_printerName);
    const bool edited = Editor() ? Editor()(printer, this) : EditPrinterProperties(printer, this);
    if (edited)
        m_printers[m_printerName] = printer;
}

void CReportOrderDlg::OnOK()
{
    // OK is disabled without a printer; a key press cannot start a report without one either.
    if (m_printerName.isEmpty())
        return;
    CReportSettings& settings = GetReportSettings();
    if (m_options & ReportOptionExtraText) {
        QString text = m_extraText->toPlainText();
        // The pair has to go before the single line feed: "A\r\nB" becomes one tab between A and
        // B, while the other order would leave a carriage return in the text.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\t"));
        text.replace(QLatin1Char('\n'), QLatin1Char('\t'));
        settings.SetExtraText(m_report, text);
    }
    if (m_options & ReportOptionPageBreak)
        settings.SetPageBreak(m_report, m_pageBreak->isChecked());
    if (m_options & ReportOptionIncludeComments)
        settings.SetIncludeComments(m_report, m_includeComments->isChecked());
    const auto found = m_printers.find(m_printerName);
    // A printer that was neither stored nor edited is saved by its name alone.
    settings.SetPrinter(found != m_printers.end() ? found->second : PrinterSelection(m_printerName));
    // Index 0 is the "no field" entry and -1 no selection; both store an empty name, so the
    // entry's display text never ends up as a field name.
    settings.SetFolderField(m_report, m_folderFields->currentIndex() <= 0 ? QString() : m_folderFields->currentText());
    accept();
}

// Gives QDialog::Accepted only after OnOK has stored the choices, so the caller can read them from
// the settings.
int CReportOrderDlg::DoModal() { return exec(); }

// The "Print" and "Digital Upload" dialogs of a queue run.
#include "views/printing/printdlg.h"

#include "document/queueviewevents.h"
#include "document/thedocument.h"
#include "output/printing/print.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"
#include "views/printing/printsetupdlg.h"
#include "views/printing/printtargetfields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Runs the two dialogs that precede a queue run and edits the shared settings object that
// GetPrintSettings() returns. Each constructor builds the controls, subscribes to the document,
// asks it about a selection and then fills the controls from the settings. Clicks change only the
// controls and what is enabled, and accept() copies the controls back, so Cancel drops them. The
// set-up dialog opened from CPrintDlg writes to the same settings itself, so what it stored stays
// even when CPrintDlg is cancelled afterwards. The free functions answer questions about the
// current target from those settings.
void Tag(QWidget* widget, int id, const QString& name)
{
    widget->setObjectName(name);
    widget->setProperty("controlId", id);
}

// "&All", "&Unprinted only", "Se&lected only" into the layout; the stored "What" of 2 shows as
// "&All" when nothing is selected, and "Se&lected only" is then disabled.
QButtonGroup* WhatGroup(QWidget* dialog, QBoxLayout* layout, bool selection, int what)
{
    auto* group = new QButtonGroup(dialog);
    const char* const texts[] = {"&All", "&Unprinted only", "Se&lected only"};
    const char* const names[] = {"all", "unprinted", "selected"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(texts[i]), dialog);
        // The control ids run on from IDC_ALL (2425, 2426, 2427), so the three enumerators must
        // stay consecutive and in the order of the texts. The group id is the plain index, which
        // is also the value stored in "What".
        Tag(radio, CPrintDlg::IDC_ALL + i, QString::fromLatin1(names[i]));
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    group->button(2)->setEnabled(selection);
    // Only the display falls back: with a stored 2 and no selection "&All" is checked, OK then
    // stores 0, while Cancel leaves the stored 2 for the next time.
    if (what == 2 && !selection)
        what = 0;
    // A stored value outside 0 to 2 has no button, so nothing is checked and WhatOf() later reads
    // that as 0.
    if (QAbstractButton* button = group->button(what))
        button->setChecked(true);
    return group;
}

// checkedId() is -1 while no radio is checked; that and any other id outside the three choices
// become 0, so "What" is stored within 0 to 2.
int WhatOf(const QButtonGroup* group)
{
    const int what = group->checkedId();
    return what >= 0 && what <= 2 ? what : 0;
}

} // namespace

// Reads the stored target, not the state of an open dialog. A value without a case of its own, the
// plain printer included, is named by the printer.
QString PrintTargetLabel()
{
    const CPrint& print = GetPrintSettings();
    switch (print.ToScript) {
    case PrintToScript: return QStringLiteral("Quorbis Print Job file");
    case PrintToBitmaps: return QStringLiteral("Bitmap file");
    case PrintToPlugin: return print.PluginInfo().Label();
    case PrintToPdf: return QStringLiteral("PDF file");
    default: return print.Printer().Name();
    }
}

// The event goes out by reference and its kind is read right after FireEvent() returns, so whoever
// answers must fill it in during the call. Without a document the answer is no.
bool QueueHasSelection(const DocumentPtr& document)
{
    if (!document.get())
        return false;
    QueueSelectionRequestEvent query;
    document->FireEvent(query);
    return query.kind != QueueSelectionRequestEvent::None;
}

// A plain printer counts only when ToFile is not 0, that is, when its output goes to a file. A
// plug-in never counts here.
bool PrintTargetHasPath()
{
    const CPrint& print = GetPrintSettings();
    const int t = print.ToScript;
    return t == PrintToScript || t == PrintToBitmaps || t == PrintToPdf || (t == PrintToPrinter && print.ToFile != 0);
}

// Narrower than PrintTargetHasPath(): a script target has a path but no number, and the other file
// targets have one only while FilenameUse is FilenameSequential. A PDF target named by
// FilenameName therefore gives false.
bool PrintTargetHasNextNumber()
{
    const CPrint& print = GetPrintSettings();
    const int t = print.ToScript;
    const bool numbered = t == PrintToBitmaps || t == PrintToPdf || (t == PrintToPrinter && print.ToFile != 0);
    return numbered && print.FilenameUse == FilenameSequential;
}

// Works on the field alone and leaves the settings untouched. An empty list from the chooser means
// nothing was picked, and the field then keeps its text.
void BrowseFolderInto(QLineEdit* field, const QString& title, QWidget* parent)
{
    FileChoice choice;
    choice.mode = FileChoiceMode::Folder;
    choice.title = title;
    choice.folder = field->text();
    const QStringList chosen = GetUserInterface().ChooseFiles(choice, parent);
    if (!chosen.isEmpty())
        field->setText(chosen.first());
}

void BrowsePrintPath(QLineEdit* path, QWidget* parent) { BrowseFolderInto(path, QStringLiteral("Path to print file to"), parent); }

// The controls come first, then the document query, and OnInitDialog() last, because it ends in
// UpdateEnabling(), which touches nearly every control made here. m_fields is built in the
// initialiser list, so its setup and browse buttons exist before the body uses them.
CPrintDlg::CPrintDlg(const DocumentPtr& document, QWidget* parent) : QDialog(parent), m_document(document), m_fields(this)
{
    setObjectName(QStringLiteral("CPrintDlg"));
    setWindowTitle(QStringLiteral("Print"));
    auto check = [this](int id, const char* text, const char* name) {
        auto* box = new QCheckBox(QString::fromLatin1(text), this);
        Tag(box, id, QString::fromLatin1(name));
        return box;
    };
    QPushButton* setup = m_fields.setup;
    m_batch = check(IDC_BATCH, "Print", "batch");
    m_batchCount = new QLineEdit(this);
    Tag(m_batchCount, IDC_BATCH_COUNT, QStringLiteral("batchCount"));
    // The validator limits typing to whole numbers up to 999999 but cannot stop the box from being
    // emptied; accept() then reads 0.
    m_batchCount->setValidator(new QIntValidator(0, 999999, m_batchCount));
    m_batchCountLabel = new QLabel(QStringLiteral("packs at a tim&e"), this);
    m_batchCountLabel->setBuddy(m_batchCount);
    m_batchOne = check(IDC_BATCH_ONE, "Print &1 pack at a time", "batchOne");
    m_batchChange = check(IDC_BATCH_CHANGE, "Batch on the change of", "batchChange");
    m_break = new QButtonGroup(this);
    // The resource texts "su&bject|&image" and "subject|image" show their part before the bar.
    const struct {
        int id;
        const char* text;
        const char* name;
    } breaks[] = {{IDC_BREAK_FIRST, "1st level sort creteria", "breakFirst"},
                  {IDC_BREAK_ALL, "all sort creteria", "breakAll"},
                  {IDC_BREAK_FOLDER, "&folder", "breakFolder"},
                  {IDC_BREAK_SUBJECT, "su&bject|&image", "breakSubject"},
                  {IDC_BREAK_ORDER, "&order", "breakOrder"}};
    auto* breakBox = new QVBoxLayout;
    // The group id is the row's position, not the stored value, so reordering rows means changing
    // BreakRadioOf() and BreakValueOf() too. Cutting at the bar turns "su&bject|&image" into
    // "su&bject".
    for (int i = 0; i < 5; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(breaks[i].text).section(QLatin1Char('|'), 0, 0), this);
        Tag(radio, breaks[i].id, QString::fromLatin1(breaks[i].name));
        m_break->addButton(radio, i);
        breakBox->addWidget(radio);
    }
    m_set = new QButtonGroup(this);
    const char* const sets[] = {"sort criteria", "folder", "subject|image", "order"};
    auto* setGroup = new QGroupBox(QStringLiteral("Set breaks (if printer supported)"), this);
    auto* setLayout = new QVBoxLayout(setGroup);
    setLayout->addWidget(new QLabel(QStringLiteral("Indicate a new set on the change of"), setGroup));
    // Unlike the batch breaks, the group id here is the stored SetPrintPreak itself, and the
    // control ids count up from IDC_SET_SORT (2473 to 2476). Changing the order of the texts would
    // change what stored settings mean.
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(sets[i]).section(QLatin1Char('|'), 0, 0), setGroup);
        Tag(radio, IDC_SET_SORT + i, QStringLiteral("set%1").arg(i));
        m_set->addButton(radio, i);
        setLayout->addWidget(radio);
    }
    m_headersOnly = check(IDC_HEADERS_ONLY, "The headers only", "headersOnly");
    m_noHeaders = check(IDC_NO_HEADERS, "With no headers", "noHeaders");
    m_useDrafts = check(IDC_USE_DRAFTS, "Use internal (&thumbnail) images", "useDrafts");
    m_ignoreUnmatched = check(IDC_IGNORE_UNMATCHED, "Ignore un&matched subject packs", "ignoreUnmatched");

    QGroupBox* printer = m_fields.PrinterBox(this);
    // Still empty when it is added to the dialog; that fixes its place below the printer box, and
    // WhatGroup() fills it once the selection is known.
    auto* whatLayout = new QHBoxLayout;
    QGridLayout* files = m_fields.FileRows(this, QStringLiteral("Next sequential &number:"));
    auto* batching = new QGroupBox(QStringLiteral("Batching"), this);
    auto* batchLayout = new QGridLayout(batching);
    batchLayout->addWidget(m_batch, 0, 0);
    batchLayout->addWidget(m_batchCount, 0, 1);
    batchLayout->addWidget(m_batchCountLabel, 0, 2);
    batchLayout->addWidget(m_batchOne, 1, 0, 1, 3);
    batchLayout->addWidget(m_batchChange, 2, 0, 1, 3);
    batchLayout->addLayout(breakBox, 3, 1, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printer);
    layout->addLayout(whatLayout);
    layout->addLayout(files);
    auto* middle = new QHBoxLayout;
    middle->addWidget(batching);
    middle->addWidget(setGroup);
    layout->addLayout(middle);
    layout->addWidget(m_headersOnly);
    layout->addWidget(m_noHeaders);
    layout->addWidget(m_useDrafts);
    layout->addWidget(m_ignoreUnmatched);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPrintDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPrintDlg::reject);
    connect(setup, &QPushButton::clicked, this, &CPrintDlg::OnSetup);
    connect(m_fields.browse, &QPushButton::clicked, this, &CPrintDlg::OnBrowse);
    // clicked() comes from the user's clicks and not from setChecked(), so unticking the other
    // boxes in OnExclusive() does not call these handlers again, nor does loading the settings.
    connect(m_batch, &QCheckBox::clicked, this, [this] { OnExclusive(m_batch, {m_batchOne, m_batchChange}); });
    connect(m_batchOne, &QCheckBox::clicked, this, [this] { OnExclusive(m_batchOne, {m_batch, m_batchChange}); });
    connect(m_batchChange, &QCheckBox::clicked, this, [this] { OnExclusive(m_batchChange, {m_batch, m_batchOne}); });
    connect(m_headersOnly, &QCheckBox::clicked, this, [this] { OnExclusive(m_headersOnly, {m_noHeaders}); });
    connect(m_noHeaders, &QCheckBox::clicked, this, [this] { OnExclusive(m_noHeaders, {m_headersOnly}); });

    if (m_document.get())
        m_document->Advise(this);
    const CPrint& print = GetPrintSettings();
    // The choice of what to print is set here and not in OnInitDialog(), as it depends on the
    // document's answer as well as on the settings.
    m_what = WhatGroup(this, whatLayout, QueueHasSelection(m_document), print.What);
    OnInitDialog();
}

CPrintDlg::~CPrintDlg() = default;

int CPrintDlg::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

// The radios are not in the order of the stored values: "all sort creteria" is the second radio
// but is stored as 4. So 4 gives radio 1, 1 gives radio 2, and an unknown value gives -1, which
// checks nothing.
int CPrintDlg::BreakRadioOf(int value)
{
    switch (value) {
    case 0: return 0;
    case 4: return 1;
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    default: return -1;
    }
}

// The exact inverse of BreakRadioOf(): radio 1 gives 4 and radio 4 gives 3. No checked radio (-1)
// is stored as -1, which brings back no checked radio the next time.
int CPrintDlg::BreakValueOf(int radio)
{
    static const int values[] = {0, 4, 1, 2, 3};
    return radio >= 0 && radio < 5 ? values[radio] : -1;
}

// BatchPrint holds one number for three boxes: 1 is m_batch, 2 m_batchChange, 3 m_batchOne, and
// anything else leaves all three clear. accept() uses the same codes, so both places must change
// together.
void CPrintDlg::OnInitDialog()
{
    const CPrint& print = GetPrintSettings();
    m_ignoreUnmatched->setChecked(print.IgnoreUnmatched);
    m_fields.Load(print);
    m_useDrafts->setChecked(print.UseDraftsDefault);
    m_batch->setChecked(print.BatchPrint == 1);
    m_batchChange->setChecked(print.BatchPrint == 2);
    m_batchOne->setChecked(print.BatchPrint == 3);
    m_batchCount->setText(QString::number(print.BatchCount));
    if (QAbstractButton* radio = m_break->button(BreakRadioOf(print.BatchPrintPreak)))
        radio->setChecked(true);
    if (QAbstractButton* radio = m_set->button(print.SetPrintPreak))
        radio->setChecked(true);
    m_headersOnly->setChecked(print.Headers == 1);
    m_noHeaders->setChecked(print.Headers == 2);
    UpdateEnabling();
}

// The target comes from the settings while the ticks come from the controls, so this must run
// after either of them changes. Disabling a box does not clear it: its tick is still there when
// the target allows batching again, and accept() stores it either way.
void CPrintDlg::UpdateEnabling()
{
    const CPrint& print = GetPrintSettings();
    const int t = print.ToScript;
    m_fields.ShowTarget();
    // A new target in Setup brings its own path.
    m_fields.path->setText(print.GetFilenamePath());
    // Bitmap output is the one target without batching. Within it, the count needs m_batch ticked
    // and the break radios need m_batchChange ticked.
    const bool batching = t != PrintToBitmaps;
    m_batch->setEnabled(batching);
    m_batchOne->setEnabled(batching);
    m_batchChange->setEnabled(batching);
    m_batchCount->setEnabled(batching && m_batch->isChecked());
    m_batchCountLabel->setEnabled(batching && m_batch->isChecked());
    for (QAbstractButton* radio : m_break->buttons())
        radio->setEnabled(batching && m_batchChange->isChecked());
    for (QAbstractButton* radio : m_set->buttons())
        radio->setEnabled(t == PrintToPlugin);
}

// Makes check boxes exclude one another while still allowing none to be ticked, which a radio
// group would not offer. Unticking a box leaves the others alone, but the enabling is refreshed in
// both cases.
void CPrintDlg::OnExclusive(QCheckBox* checked, std::initializer_list<QCheckBox*> others)
{
    if (checked->isChecked())
        for (QCheckBox* other : others)
            other->setChecked(false);
    UpdateEnabling();
}

// The set-up dialog may have stored another target, and the fields and the batching depend on it,
// so the controls are brought up to date whatever way it was closed.
void CPrintDlg::OnSetup()
{
    CPrintSetupDlg setup(this);
    setup.DoModal();
    UpdateEnabling();
}

void CPrintDlg::OnBrowse() { BrowsePrintPath(m_fields.path, this); }

void CPrintDlg::accept()
{
    CPrint& print = GetPrintSettings();
    // Headers is 1 for headers only, 2 for no headers and 0 when neither box is ticked.
    print.Headers = m_headersOnly->isChecked() ? 1 : m_noHeaders->isChecked() ? 2 : 0;
    print.What = WhatOf(m_what);
    print.IgnoreUnmatched = m_ignoreUnmatched->isChecked();
    m_fields.Store(print);
    print.UseDraftsDefault = m_useDrafts->isChecked();
    print.BatchPrint = m_batch->isChecked() ? 1 : m_batchChange->isChecked() ? 2 : m_batchOne->isChecked() ? 3 : 0;
    print.BatchCount = m_batchCount->text().toInt();
    print.BatchPrintPreak = BreakValueOf(m_break->checkedId());
    print.SetPrintPreak = m_set->checkedId();
    QDialog::accept();
}

// Uses the same What and IgnoreUnmatched settings as the "Print" dialog, so a choice confirmed in
// one dialog is what the other shows next.
CPrintDigitalDlg::CPrintDigitalDlg(const DocumentPtr& document, QWidget* parent) : QDialog(parent), m_document(document)
{
    setObjectName(QStringLiteral("CPrintDigitalDlg"));
    setWindowTitle(QStringLiteral("Digital Upload"));
    auto* layout = new QVBoxLayout(this);
    auto* whatLayout = new QHBoxLayout;
    layout->addLayout(whatLayout);
    m_ignoreUnmatched = new QCheckBox(QStringLiteral("Ignore un&matched subject packs"), this);
    Tag(m_ignoreUnmatched, CPrintDlg::IDC_IGNORE_UNMATCHED, QStringLiteral("ignoreUnmatched"));
    layout->addWidget(m_ignoreUnmatched);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPrintDigitalDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPrintDigitalDlg::reject);
    if (m_document.get())
        m_document->Advise(this);
    const CPrint& print = GetPrintSettings();
    m_what = WhatGroup(this, whatLayout, QueueHasSelection(m_document), print.What);
    m_ignoreUnmatched->setChecked(print.IgnoreUnmatched);
}

CPrintDigitalDlg::~CPrintDigitalDlg() = default;

int CPrintDigitalDlg::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

void CPrintDigitalDlg::accept()
{
    CPrint& print = GetPrintSettings();
    print.What = WhatOf(m_what);
    print.IgnoreUnmatched = m_ignoreUnmatched->isChecked();
    QDialog::accept();
}

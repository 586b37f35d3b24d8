// The queue filter panel: its controls, the lists filled from the job and from loading events,
// and each change written to the program-wide filter values with a QueueFilterEvent.
#include "views/queues/queuefilterdlg.h"

#include "document/documentevents.h"
#include "document/orderevents.h"
#include "document/queueviewevents.h"
#include "document/thedocument.h"
#include "platform/com/bstr.h"
#include "platform/ui/stringtable.h"
#include "views/controls/flowlayout.h"
#include "views/controls/menulist.h"
#include "views/queues/queuefiltervalues.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <map>

namespace {

// Builds the filter panel and keeps three things in step: the controls, the program-wide
// QueueFilterValues and the job's lists. A user's change runs through a handler that writes the
// values first and then fires the filter event. In the other direction, SetControls and SetDates
// copy the values into the controls with m_setting raised, so that the date handlers stay quiet.
// Document events open, fill and reset the lists; folder filling waits while the panel is
// inactive. List rows carry numbers that index m_printers, m_families and m_folderKeys, so rows
// and keys must change together.
const StringTableRegistration kQueuefilterdlgStrings{{CQueueFilterDlg::IDS_ALL, "All"}};

// A variant of another type reads as empty, the same value that the [all] row of the delivery list
// holds.
QString ValueText(const Variant& value)
{
    if (value.vt == VT_BSTR)
        return BstrToQString(value.bstrVal);
    return QString();
}

// A date that is not valid shows as today, since a date edit cannot show an empty date.
QDate DateOf(const COleDateTime& date)
{
    const QDateTime at = date.ToQDateTime();
    return at.isValid() ? at.date() : QDate::currentDate();
}

COleDateTime Midnight(const QDate& date) { return COleDateTime(QDateTime(date, QTime(0, 0))); }

} // namespace

CQueueFilterDlg::CQueueFilterDlg(const DocumentPtr& document) : m_document(document) {}

CQueueFilterDlg::~CQueueFilterDlg() = default;

bool CQueueFilterDlg::Create(QWidget* parent)
{
    setParent(parent);
    setObjectName(QStringLiteral("CQueueFilterDlg"));
    setProperty("controlId", int(IDD));
    // Registers a control under its id. Control() finds it there, and the casts on its result
    // elsewhere in this class rely on the id having been registered here with the matching widget
    // type.
    auto named = [this](QWidget* w, int id) {
        w->setProperty("controlId", id);
        w->setObjectName(QStringLiteral("c%1").arg(id));
        m_controls[id] = w;
        return w;
    };
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);

    m_printer = new CMenuList(this);
    named(m_printer, IDC_PRINTER);
    grid->addWidget(new QLabel(QStringLiteral("Printer"), this), 0, 0);
    grid->addWidget(m_printer, 0, 1);
    m_folder = new CMenuList(this);
    named(m_folder, IDC_FOLDER);
    grid->addWidget(new QLabel(QStringLiteral("Folder"), this), 1, 0);
    grid->addWidget(m_folder, 1, 1);
    m_delivery = new CMenuList(this);
    named(m_delivery, IDC_DELIVERY);
    grid->addWidget(m_delivery, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Delivery"), this), 2, 0);

    // The choices flow onto as many rows as the width needs, in groups that stay together.
    auto* filters = new CFlowLayout(nullptr, 12, 3);
    // Returns the row's layout and not the box; the box is reached again through parentWidget()
    // when it goes into the flow.
    const auto group = [this] {
        auto* box = new QWidget(this);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        return row;
    };
    QHBoxLayout* dates = group();
    dates->addWidget(new QLabel(QStringLiteral("Date range:"), this));
    auto* dateGroup = new QButtonGroup(this);
    const char* dateTexts[] = {"All", "Today", "Yesterday", "Previous", "From"};
    for (int i = 0; i < 5; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(dateTexts[i]), this);
        named(radio, IDC_DATE_ALL + i);
        dateGroup->addButton(radio, i);
        // Closes the current box and starts the next one. At 3 the box with the label, All, Today
        // and Yesterday goes into the flow; at 4 the one with Previous and its days does. The
        // third box takes From and, after the loop, both date edits.
        if (i == 3 || i == 4) {
            filters->addWidget(dates->parentWidget());
            dates = group();
        }
        dates->addWidget(radio);
        if (i == 3) {
            m_days = new QLineEdit(this);
            m_days->setValidator(new QIntValidator(0, 9999, m_days));
            m_days->setMaximumWidth(48);
            named(m_days, IDC_DAYS);
            dates->addWidget(m_days);
            dates->addWidget(new QLabel(QStringLiteral("days"), this));
        }
    }
    m_from = new QDateEdit(this);
    m_from->setCalendarPopup(true);
    named(m_from, IDC_FROM_DATE);
    m_to = new QDateEdit(this);
    m_to->setCalendarPopup(true);
    named(m_to, IDC_TO_DATE);
    dates->addWidget(m_from);
    dates->addWidget(new QLabel(QStringLiteral("to"), this));
    dates->addWidget(m_to);
    filters->addWidget(dates->parentWidget());

    QHBoxLayout* status = group();
    status->addWidget(new QLabel(QStringLiteral("Status:"), this));
    auto* statusGroup = new QButtonGroup(this);
    // A table is needed because these ids have a gap (2425, 2426, 2430), whereas the date, type
    // and output ids run on and can be reached by adding i. The button id in the group is still
    // the Status value.
    const std::pair<int, const char*> statusButtons[] = {
        {IDC_STATUS_ALL, "All"}, {IDC_STATUS_UNPRINTED, "Unprinted"}, {IDC_STATUS_PRINTED, "Printed"}};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(statusButtons[i].second), this);
        named(radio, statusButtons[i].first);
        statusGroup->addButton(radio, i);
        status->addWidget(radio);
    }
    filters->addWidget(status->parentWidget());

    QHBoxLayout* kinds = group();
    kinds->addWidget(new QLabel(QStringLiteral("Type:"), this));
    const char* typeTexts[] = {"Portrait", "Traditional groups", "Composite groups", "Image"};
    for (int i = 0; i < 4; ++i) {
        auto* check = new QCheckBox(QString::fromLatin1(typeTexts[i]), this);
        named(check, IDC_TYPE_PORTRAIT + i);
        connect(check, &QCheckBox::clicked, this, &CQueueFilterDlg::OnPageTypes);
        // The first check box shares a box with the "Type:" label so that the two never part on
        // wrapping; the others wrap one by one.
        if (i > 0)
            filters->addWidget(check);
        else
            kinds->addWidget(check);
        if (i == 0)
            filters->addWidget(kinds->parentWidget());
    }
    QHBoxLayout* outputs = group();
    outputs->addWidget(new QLabel(QStringLiteral("Output:"), this));
    const char* outputTexts[] = {"Printer", "Digital"};
    for (int i = 0; i < 2; ++i) {
        auto* check = new QCheckBox(QString::fromLatin1(outputTexts[i]), this);
        named(check, IDC_OUTPUT_PRINTER + i);
        connect(check, &QCheckBox::clicked, this, &CQueueFilterDlg::OnOutputs);
        outputs->addWidget(check);
    }
    filters->addWidget(outputs->parentWidget());
    // The flow spans the three list rows in the third column, which takes all the spare width.
    grid->addLayout(filters, 0, 2, 3, 1);
    grid->setColumnStretch(2, 1);
    m_line = new QFrame(this);
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    named(m_line, IDC_LINE);
    grid->addWidget(m_line, 3, 0, 1, 3);

    for (CMenuList* list : {m_printer, m_folder, m_delivery}) {
        list->setMinimumSize(160, m_days->sizeHint().height());
        // Rows grow with the wrapped choices beside them; the lists keep their height.
        list->setSizePolicy(list->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    }
    connect(m_printer, &CMenuList::ItemChosen, this, &CQueueFilterDlg::OnPrinterChosen);
    connect(m_folder, &CMenuList::ItemChosen, this, &CQueueFilterDlg::OnFolderChosen);
    connect(m_delivery, &CMenuList::ItemChosen, this, &CQueueFilterDlg::OnDeliveryChosen);
    connect(dateGroup, &QButtonGroup::idClicked, this, &CQueueFilterDlg::OnDateMode);
    connect(statusGroup, &QButtonGroup::idClicked, this, &CQueueFilterDlg::OnStatus);
    connect(m_days, &QLineEdit::textEdited, this, &CQueueFilterDlg::OnDaysChanged);
    // dateChanged also fires when code sets a date, unlike clicked, idClicked and textEdited. That
    // is why the two date handlers need the m_setting guard and the others do not.
    connect(m_from, &QDateEdit::dateChanged, this, [this] { OnFromDateChanged(); });
    connect(m_to, &QDateEdit::dateChanged, this, [this] { OnToDateChanged(); });

    if (m_document)
        m_document->Advise(this);
    // The signals are already connected here, so this relies on m_setting to keep the first
    // filling of the date edits from switching the mode to a range.
    SetControls();
    ResetLists();
    // A panel made while a job is open serves it at once.
    if (m_document && m_document->IsOpen()) {
        // A new panel is still inactive, so unless SetActive(true) came before, this just marks
        // the lists for refilling and the folders arrive with the activation.
        FillLists();
        setEnabled(true);
    }
    return true;
}

QWidget* CQueueFilterDlg::Control(int id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

// Shows the stored values in the controls. The loops rely on the button order matching the enum
// values, and on bit i of the masks belonging to box i: pageTypes 5 ticks Portrait and Composite
// groups.
void CQueueFilterDlg::SetControls()
{
    m_setting = true;
    QueueFilterValues& f = QueueFilterValues::Get();
    for (int i = 0; i < 5; ++i)
        static_cast<QRadioButton*>(Control(IDC_DATE_ALL + i))->setChecked(f.dateMode == i);
    m_days->setText(QString::number(f.Days()));
    SetDates();
    const int statusIds[] = {IDC_STATUS_ALL, IDC_STATUS_UNPRINTED, IDC_STATUS_PRINTED};
    for (int i = 0; i < 3; ++i)
        static_cast<QRadioButton*>(Control(statusIds[i]))->setChecked(f.status == i);
    for (int i = 0; i < 4; ++i)
        static_cast<QCheckBox*>(Control(IDC_TYPE_PORTRAIT + i))->setChecked((f.pageTypes & (1 << i)) != 0);
    for (int i = 0; i < 2; ++i)
        static_cast<QCheckBox*>(Control(IDC_OUTPUT_PRINTER + i))->setChecked((f.outputs & (1 << i)) != 0);
    m_setting = false;
}

void CQueueFilterDlg::SetDates()
{
    // The flag is put back to its earlier state and not simply cleared, because SetControls calls
    // this with it already raised.
    const bool setting = m_setting;
    m_setting = true;
    QueueFilterValues& f = QueueFilterValues::Get();
    m_from->setDate(DateOf(f.fromDate));
    m_to->setDate(DateOf(f.toDate));
    m_setting = setting;
}

void CQueueFilterDlg::SetActive(bool active)
{
    // A repeated call with the same state does nothing, so a pending refill runs on the change
    // from inactive to active.
    if (m_active == active)
        return;
    m_active = active;
    if (active && m_refill)
        FillLists();
}

// Rebuilds the folder list from the job and takes the folder filter over from the row that ends up
// selected. Needs a document once the panel is active. The printer and delivery lists are left
// alone, so rows that loading events have already added stay.
void CQueueFilterDlg::FillLists()
{
    if (!m_active) {
        m_refill = true;
        return;
    }
    CTheDocument& doc = *m_document;
    // A reference to the bound option, not a copy: clearing it below changes the program's stored
    // folder choice.
    QString& selection = *QueueViewOptions::Get().folderSelection;
    std::map<CObjectID, QString, ObjectIDOrder> labels;
    // Gives a folder's full path, such as "2024/Smith" for Smith inside 2024. It is a
    // std::function because it calls itself for the parent, and each finished path is kept so that
    // shared parents are worked out once.
    std::function<QString(const CObjectID&)> label = [&](const CObjectID& folder) -> QString {
        auto it = labels.find(folder);
        if (it != labels.end())
            return it->second;
        // A parent chain that loops ends where it started.
        labels[folder] = doc.GetFolderName(folder);
        // The plain name is already in the map at this point, which is what stops the recursion.
        // With A inside B and B inside A, starting from A, the inner call for A finds "A", B
        // becomes "A/B" and A becomes "A/B/A".
        const CObjectID parent = doc.GetFolderParent(folder);
        QString text = doc.GetFolderName(folder);
        if (!parent.IsEmpty() && !(parent == folder))
            text = label(parent) + QLatin1Char('/') + text;
        labels[folder] = text;
        return text;
    };
    std::vector<std::pair<QString, CObjectID>> folders;
    for (const CObjectID& folder : doc.GetFolders())
        folders.emplace_back(label(folder), folder);
    // Sorting by full path puts a folder's children after it; folders with equal paths keep the
    // document's order.
    std::stable_sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_folder->ResetContent();
    m_folderKeys.clear();
    // The empty key at index 0 stands for the [All] row, so a row's value is directly its index in
    // m_folderKeys.
    m_folderKeys.append(CObjectID());
    bool selected = selection.isEmpty();
    m_folder->AddItem(Variant(LONG(0)), QLatin1Char('[') + LoadString(IDS_ALL) + QLatin1Char(']'), selected);
    for (size_t i = 0; i < folders.size(); ++i) {
        const bool match = !selection.isEmpty() && folders[i].second == CObjectID(selection);
        selected = selected || match;
        m_folder->AddItem(Variant(LONG(i + 1)), folders[i].first, match);
        m_folderKeys.append(folders[i].second);
    }
    // The remembered folder is not in this job: forget it and select [All], so that the list and
    // the option agree.
    if (!selected) {
        selection.clear();
        m_folder->SetValue(Variant(LONG(0)));
    }
    m_refill = false;
    // The folder filter follows the list's choice.
    const int value = m_folder->GetIntValue();
    // Row 0 and a value out of range both give an empty folder filter.
    QueueFilterValues::Get().folder = value > 0 && value < m_folderKeys.size() ? m_folderKeys[value].Text() : QString();
    FireFilterEvent();
}

// Empties the lists and locks the panel while no job serves it. The filter values stay as they
// are: [all] is preselected just when no printer, family or delivery code is set, and otherwise
// the matching row is selected once its loading event arrives. The key lists must be cleared with
// the rows, because new row numbers are taken from their sizes.
void CQueueFilterDlg::ResetLists()
{
    QueueFilterValues& f = QueueFilterValues::Get();
    m_printer->ResetContent();
    m_printer->AddItem(Variant(LONG(0)), QStringLiteral("[all]"), f.printer.isEmpty() && f.printerFamily.isEmpty());
    m_delivery->ResetContent();
    m_delivery->AddItem(Variant(QString()), QStringLiteral("[all]"), f.deliveryCode.isEmpty());
    m_folder->ResetContent();
    m_folderKeys.clear();
    m_printers.clear();
    m_families.clear();
    setEnabled(false);
}

// Callers write their values before this call, so a listener that reads them during the event sees
// the new state. Without a document the values are still written, but nobody is told.
void CQueueFilterDlg::FireFilterEvent()
{
    if (!m_document)
        return;
    QueueFilterEvent changed;
    m_document->FireEvent(changed);
}

// The sign of the row's value tells printers from families: 0 is [all], 1 and up are printers, -2
// and down are families, and -1 is not used. So 3 means m_printers[2], and -4 means m_families[2].
// Both filters are cleared first, which leaves at most one of them set.
void CQueueFilterDlg::OnPrinterChosen()
{
    QueueFilterValues& f = QueueFilterValues::Get();
    const int v = m_printer->GetIntValue();
    f.printer.clear();
    f.printerFamily.clear();
    if (v > 0 && v <= m_printers.size())
        f.printer = m_printers[v - 1];
    else if (v < -1 && -v - 2 < m_families.size())
        f.printerFamily = m_families[-v - 2];
    FireFilterEvent();
}

// Changes the folder filter but not the remembered folderSelection, so the next FillLists goes
// back to the folder that option names.
void CQueueFilterDlg::OnFolderChosen()
{
    const int v = m_folder->GetIntValue();
    QueueFilterValues::Get().folder = v > 0 && v < m_folderKeys.size() ? m_folderKeys[v].Text() : QString();
    FireFilterEvent();
}

void CQueueFilterDlg::OnDeliveryChosen()
{
    QueueFilterValues::Get().deliveryCode = ValueText(m_delivery->GetValue());
    FireFilterEvent();
}

void CQueueFilterDlg::OnDateMode(int mode)
{
    QueueFilterValues::Get().dateMode = mode;
    FireFilterEvent();
}

// Runs on each edit of the text, so typing 14 filters by 1 day and then by 14. An empty field or 0
// is ignored and the last number stays in force.
void CQueueFilterDlg::OnDaysChanged(const QString& text)
{
    const int days = text.toInt();
    if (days <= 0)
        return;
    QueueFilterValues& f = QueueFilterValues::Get();
    // Days() returns a reference, so this writes straight into the bound setting.
    f.Days() = days;
    f.dateMode = QueueFilterValues::DatePrevious;
    // setChecked does not raise idClicked, so OnDateMode does not run and one event is fired, not
    // two.
    static_cast<QRadioButton*>(Control(IDC_DATE_PREVIOUS))->setChecked(true);
    FireFilterEvent();
}

void CQueueFilterDlg::OnFromDateChanged() { OnRangeDateChanged(m_from, m_to); }

void CQueueFilterDlg::OnToDateChanged() { OnRangeDateChanged(m_to, m_from); }

void CQueueFilterDlg::OnRangeDateChanged(QDateEdit* changed, QDateEdit* other)
{
    // The date is being set from code, by SetDates or by the adjustment below, and is not a choice
    // of the user.
    if (m_setting)
        return;
    QueueFilterValues& f = QueueFilterValues::Get();
    // The other end follows a date that reaches it.
    if (m_from->date() >= m_to->date()) {
        // Keeps the other edit's dateChanged from entering this method again. Example: with a
        // range of 10 to 20 May, setting the end to 5 May moves the start to 5 May as well, and
        // the range is taken once, with both ends in order.
        m_setting = true;
        other->setDate(changed->date());
        m_setting = false;
    }
    f.fromDate = Midnight(m_from->date());
    f.toDate = Midnight(m_to->date());
    f.dateMode = QueueFilterValues::DateRange;
    static_cast<QRadioButton*>(Control(IDC_DATE_FROM))->setChecked(true);
    FireFilterEvent();
}

void CQueueFilterDlg::OnStatus(int status)
{
    QueueFilterValues::Get().status = status;
    FireFilterEvent();
}

void CQueueFilterDlg::OnPageTypes()
{
    // The mask is rebuilt from all four boxes instead of flipping one bit, so it cannot drift from
    // what is shown: Portrait and Image give 1 + 8 = 9, and no tick gives 0.
    int types = 0;
    for (int i = 0; i < 4; ++i)
        if (static_cast<QCheckBox*>(Control(IDC_TYPE_PORTRAIT + i))->isChecked())
            types |= 1 << i;
    QueueFilterValues::Get().pageTypes = types;
    FireFilterEvent();
}

void CQueueFilterDlg::OnOutputs()
{
    // Built in the same way: Printer is 1, Digital is 2, both are 3.
    int outputs = 0;
    for (int i = 0; i < 2; ++i)
        if (static_cast<QCheckBox*>(Control(IDC_OUTPUT_PRINTER + i))->isChecked())
            outputs |= 1 << i;
    QueueFilterValues::Get().outputs = outputs;
    FireFilterEvent();
}

void CQueueFilterDlg::OnEvent(EventSource*, Event* event)
{
    QueueFilterValues& f = QueueFilterValues::Get();
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
        FillLists();
        setEnabled(true);
    } else if (dynamic_cast<FileCloseEvent*>(event)) {
        ResetLists();
    } else if (auto* printer = dynamic_cast<ProductPrinterEvent*>(event)) {
        const QString name = printer->GetID().Text();
        // The number is the printer's index plus one, so it must be taken before the name is
        // appended. The first printer gets 1, the second 2. A row whose id equals the stored
        // filter is selected.
        m_printer->AddItem(Variant(LONG(m_printers.size() + 1)), printer->GetName().isEmpty() ? name : printer->GetName(),
                           name == f.printer);
        m_printers.append(name);
    } else if (auto* family = dynamic_cast<ProductPrinterFamilyEvent*>(event)) {
        const QString name = family->GetID().Text();
        // Families count down from -2, which keeps them clear of the printers and of [all];
        // OnPrinterChosen turns -2 back into index 0.
        m_printer->AddItem(Variant(LONG(-m_families.size() - 2)), family->GetName().isEmpty() ? name : family->GetName(),
                           name == f.printerFamily);
        m_families.append(name);
    } else if (auto* code = dynamic_cast<OrderDeliveryCodeEvent*>(event)) {
        // The row's value is the code itself, so no list of keys is needed beside it.
        m_delivery->AddItem(Variant(code->GetCode()), code->GetCode(), code->GetCode() == f.deliveryCode);
    }
}

void CQueueFilterDlg::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The grid keeps the line inside its margins; this stretches it over the panel's full width.
    // m_line is null until Create has made it, and a resize can come earlier.
    if (m_line)
        m_line->setGeometry(0, m_line->y(), width(), m_line->height());
}

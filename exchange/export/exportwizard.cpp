// The export wizard's page sequence and buttons.
#include "exchange/export/exportwizard.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// Runs a sequence of pages in one dialog: the stack shows the active page, the labels show its
// title and heading, and four shared buttons move through the sequence. A button press asks the
// active page where to go and gets a template id, which MoveTo turns into an index. The old page's
// OnKillActive then runs, followed by the new page's OnInitDialog on its first showing and its
// OnSetActive each time. Pages must be added before the dialog is shown, since the first one is
// activated then.
CExportWizard::PAGE::PAGE(int templateId, const QString& title, const QString& heading)
    : m_templateId(templateId), m_title(title), m_heading(heading)
{
    setProperty("dialogResource", templateId);
}

// Climbs the parents because the stacked widget, not the wizard, is the page's direct parent. Null
// until the page has been added.
CExportWizard* CExportWizard::PAGE::Sheet() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* sheet = qobject_cast<CExportWizard*>(w))
            return sheet;
    }
    return nullptr;
}

int CExportWizard::PAGE::OnWizardNext()
{
    return Sheet()->NextUsedPage();
}

int CExportWizard::PAGE::OnWizardBack()
{
    return Sheet()->PreviousUsedPage();
}

// The run is held as a plain pointer and not deleted here, so it must outlive the wizard.
CExportWizard::CExportWizard(const DocumentPtr& document, CExport* exportRun, QWidget* parent)
    : QDialog(parent), m_document(document), m_export(exportRun)
{
    setObjectName(QStringLiteral("CExportWizard"));
    auto* layout = new QVBoxLayout(this);
    m_title = new QLabel(this);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_heading = new QLabel(this);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_title);
    layout->addWidget(m_heading);
    layout->addWidget(m_stack, 1);
    auto* buttons = new QHBoxLayout;
    m_back = new QPushButton(QStringLiteral("< &Back"), this);
    m_next = new QPushButton(QStringLiteral("&Next >"), this);
    m_finish = new QPushButton(QStringLiteral("Finish"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addStretch(1);
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    buttons->addWidget(m_finish);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_back, &QPushButton::clicked, this, &CExportWizard::PressBack);
    connect(m_next, &QPushButton::clicked, this, &CExportWizard::PressNext);
    connect(m_finish, &QPushButton::clicked, this, &CExportWizard::PressFinish);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // No button but Cancel works until the active page sets its own.
    SetWizardButtons(0);
}

CExportWizard::~CExportWizard() = default;

void CExportWizard::AddPage(PAGE* page)
{
    m_pages << page;
    m_stack->addWidget(page);
}

// A derived wizard overrides this to leave pages out; both searches below respect it.
bool CExportWizard::IsPageUsed(int /*index*/)
{
    return true;
}

// With page 1 active and page 2 unused, this answers the template id of page 3.
int CExportWizard::NextUsedPage()
{
    for (int i = m_active + 1; i < m_pages.size(); ++i) {
        if (IsPageUsed(i))
            return m_pages[i]->TemplateId();
    }
    return -1;
}

int CExportWizard::PreviousUsedPage()
{
    for (int i = m_active - 1; i >= 0; --i) {
        if (IsPageUsed(i))
            return m_pages[i]->TemplateId();
    }
    return -1;
}

// With Back and Finish (1 | 4 = 5), Back is enabled and Finish stands where Next was. With 0, Next
// stays visible but disabled.
void CExportWizard::SetWizardButtons(int flags)
{
    m_buttons = flags;
    m_back->setEnabled(flags & PSWIZB_BACK);
    m_next->setEnabled(flags & PSWIZB_NEXT);
    // Finish takes the place of Next.
    m_next->setVisible(!(flags & PSWIZB_FINISH));
    m_finish->setVisible(flags & PSWIZB_FINISH);
    m_finish->setEnabled(flags & PSWIZB_FINISH);
    (flags & PSWIZB_FINISH ? m_finish : m_next)->setDefault(true);
}

void CExportWizard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The index test keeps a second showing of the dialog from going back to the first page.
    if (m_active < 0 && !m_pages.isEmpty())
        Activate(0);
}

void CExportWizard::Activate(int index)
{
    // Set before the page's handlers run, since they may ask for the next used page or set the
    // buttons.
    m_active = index;
    PAGE* page = m_pages[index];
    m_stack->setCurrentWidget(page);
    m_title->setText(page->Title());
    m_heading->setText(page->Heading());
    setWindowTitle(page->Title());
    if (!page->IsInitialised()) {
        page->MarkInitialised();
        page->OnInitDialog();
    }
    page->OnSetActive();
}

void CExportWizard::MoveTo(int templateId, bool forward)
{
    if (templateId < 0)
        return;
    int target = -1;
    if (templateId == 0) {
        target = m_active + (forward ? 1 : -1);
    } else {
        for (int i = 0; i < m_pages.size(); ++i) {
            // The search doesn't stop at a match, so template ids should be unique: with
            // duplicates the last page would be taken.
            if (m_pages[i]->TemplateId() == templateId)
                target = i;
        }
    }
    if (target < 0 || target >= m_pages.size())
        return;
    // Reached only with a valid target, so a refused move leaves the active page's state alone.
    m_pages[m_active]->OnKillActive();
    Activate(target);
}

void CExportWizard::PressBack()
{
    // The press methods can be called directly, as a double click on a type does, so the flags are
    // tested here too.
    if (m_active < 0 || !(m_buttons & PSWIZB_BACK))
        return;
    MoveTo(m_pages[m_active]->OnWizardBack(), false);
}

void CExportWizard::PressNext()
{
    if (m_active < 0 || !(m_buttons & PSWIZB_NEXT) || (m_buttons & PSWIZB_FINISH))
        return;
    MoveTo(m_pages[m_active]->OnWizardNext(), true);
}

void CExportWizard::PressFinish()
{
    if (m_active < 0 || !(m_buttons & PSWIZB_FINISH))
        return;
    PAGE* page = m_pages[m_active];
    // A page that refuses stays active and its OnKillActive isn't called.
    if (!page->OnWizardFinish())
        return;
    // Lets the page store its controls before accept ends the dialog.
    page->OnKillActive();
    accept();
}

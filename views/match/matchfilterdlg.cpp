// The match filter panel.
#include "views/match/matchfilterdlg.h"

#include "document/thedocument.h"
#include "views/match/matchoptions.h"
#include "views/match/matchviewevents.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QResizeEvent>

namespace {
struct FilterButton {
    int id;
    const char* text;
};
// The position in this table is the filter value stored in the option, so the order is fixed; the
// ids serve as object names. "eyes closed" is value 5 although its id is 4333.
const FilterButton kButtons[6] = {{4295, "all"},        {4296, "matched"},    {4297, "unmatched"},
                                  {4298, "no primary"}, {4299, "mismatched"}, {4333, "eyes closed"}};
} // namespace

CMatchFilterDlg::CMatchFilterDlg(const DocumentPtr& document) : m_document(document)
{
    setObjectName(QStringLiteral("CMatchFilterDlg"));
}

CMatchFilterDlg::~CMatchFilterDlg() = default;

bool CMatchFilterDlg::Create(QWidget* parent)
{
    setParent(parent);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 4);
    for (int value = 0; value < 6; ++value) {
        auto* button = new QRadioButton(QString::fromLatin1(kButtons[value].text), this);
        button->setObjectName(QString::number(kButtons[value].id));
        // With Qt's own exclusivity off, a click on the checked button would uncheck it;
        // UpdateChecks, reached from OnFilter, sets the marks again from the option.
        button->setAutoExclusive(false);
        connect(button, &QRadioButton::clicked, this, [this, value] { OnFilter(value); });
        row->addWidget(button);
        m_buttons[value] = button;
    }
    row->addStretch(1);
    // Stays out of the row layout: resizeEvent pins it to the bottom two pixels.
    m_line = new QFrame(this);
    m_line->setObjectName(QString::number(IDC_LINE));
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    if (m_document)
        m_document->Advise(this);
    UpdateChecks();
    return true;
}

// Null for a value outside 0 to 5, and for any value before Create.
QRadioButton* CMatchFilterDlg::Button(int value) const { return value >= 0 && value < 6 ? m_buttons[value] : nullptr; }

void CMatchFilterDlg::UpdateChecks()
{
    const int filter = *MatchOptions::Get().matchFilter;
    for (int value = 0; value < 6; ++value)
        if (m_buttons[value])
            m_buttons[value]->setChecked(value == filter);
}

// Stores the value first, because listeners read the option and not the event. The event comes
// back through OnEvent to refresh the checks; without a document they are refreshed directly.
// setChecked does not emit clicked, so this cannot loop.
void CMatchFilterDlg::OnFilter(int value)
{
    *MatchOptions::Get().matchFilter = value;
    MatchFilterEvent event;
    if (m_document)
        m_document->FireEvent(&event);
    else
        UpdateChecks();
}

void CMatchFilterDlg::OnEvent(EventSource*, Event* event)
{
    if (dynamic_cast<MatchFilterEvent*>(event))
        UpdateChecks();
}

void CMatchFilterDlg::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_line)
        m_line->setGeometry(0, height() - 2, event->size().width(), 2);
}

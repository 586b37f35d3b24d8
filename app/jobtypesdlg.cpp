// The first start's question of the job types.
#include "app/jobtypesdlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The choices as the options' job types page words them, in JobTypes order.
const char* const kChoices[] = {
    "I use both but mainly SQL jobs",
    "I use both but mainly QWF files",
    "I only use SQL jobs",
    "I only use QWF files",
};
} // namespace

CJobTypesDlg::CJobTypesDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CJobTypesDlg"));
    setWindowTitle(QStringLiteral("SQL jobs and QWF files"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    auto* question = new QLabel(QStringLiteral("Where does this workstation keep its jobs? SQL jobs live in a job "
                                               "database on a server; QWF files are job files on disk. You can "
                                               "change this later in Options, Job/file types."),
                                this);
    question->setWordWrap(true);
    layout->addWidget(question);
    m_group = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        auto* button = new QRadioButton(QString::fromLatin1(kChoices[i]), this);
        button->setObjectName(QStringLiteral("jobTypes%1").arg(i));
        m_group->addButton(button, i);
        layout->addWidget(button);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setEnabled(false);
    layout->addWidget(buttons);
    connect(m_group, &QButtonGroup::idClicked, this, [this] { m_ok->setEnabled(true); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Choice() >= 0)
            accept();
    });
}

int CJobTypesDlg::Choice() const { return m_group->checkedId(); }

void CJobTypesDlg::SetChoice(int jobTypes)
{
    if (QRadioButton* button = ChoiceButton(jobTypes)) {
        button->setChecked(true);
        m_ok->setEnabled(true);
    }
}

QRadioButton* CJobTypesDlg::ChoiceButton(int jobTypes) const
{
    return qobject_cast<QRadioButton*>(m_group->button(jobTypes));
}

int CJobTypesDlg::Ask(QWidget* parent)
{
    CJobTypesDlg dialog(parent);
    dialog.exec();
    return dialog.Choice();
}

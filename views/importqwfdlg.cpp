// The job file import's questions and the imported offer's scopes.
#include "views/importqwfdlg.h"

#include "document/mergecontext.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Asks what to do with a job file and answers with the id of the button pressed. The base dialog
// builds one button per entry and the shared import options; the two derived dialogs supply the
// question and the choices, then disable what does not apply. A choice goes through Choose(),
// which stores the check boxes in the file merge settings and closes, while Cancel leaves them
// unstored. The offer setup dialog stores its codes on its own OK, so they stay even if the import
// is then cancelled.
CImportQWFDlg::CImportQWFDlg(const QString& text, std::initializer_list<Button> buttons, const QString& setupText,
                             QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Import QWF File"));
    auto* layout = new QVBoxLayout(this);
    // The dialog cannot be made smaller than its layout's minimum size.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    auto* question = new QLabel(text, this);
    question->setWordWrap(true);
    layout->addWidget(question);
    auto* grid = new QGridLayout;
    int row = 0;
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        auto* meaning = new QLabel(QString::fromUtf8(b.meaning), this);
        meaning->setWordWrap(true);
        // Wide enough that the longest meaning wraps to two lines the grid row can hold.
        meaning->setMinimumWidth(420);
        grid->addWidget(button, row, 0);
        grid->addWidget(meaning, row, 1);
        ++row;
        // The map lets the derived constructors and Choice() reach a button by its answer id.
        m_choices[b.id] = button;
        // The id is copied for the lambda because b refers to an entry of the caller's temporary
        // list, which is gone by the time of a click.
        const int id = b.id;
        connect(button, &QPushButton::clicked, this, [this, id] { Choose(id); });
    }
    layout->addLayout(grid);

    const FileMergeSettings& settings = GetFileMergeSettings();
    m_importOffer = new QCheckBox(QStringLiteral("Import the &offer from the QWF file"), this);
    // The boxes start from the stored settings, but later clicks change only the boxes until
    // Choose() runs.
    m_importOffer->setChecked(settings.importOffer);
    m_offerSetup = new QPushButton(QStringLiteral("Setup"), this);
    auto* offerRow = new QHBoxLayout;
    offerRow->addWidget(m_importOffer);
    offerRow->addWidget(m_offerSetup);
    offerRow->addStretch();
    layout->addLayout(offerRow);
    m_importAspectRatios = new QCheckBox(QStringLiteral("Import the &aspect ratios from the QWF file"), this);
    m_importAspectRatios->setChecked(settings.importAspectRatios);
    layout->addWidget(m_importAspectRatios);
    m_matchImageKeys = new QCheckBox(QStringLiteral("Match &image keys"), this);
    m_matchImageKeys->setChecked(settings.matchImageKeys);
    layout->addWidget(m_matchImageKeys);

    auto* bottom = new QHBoxLayout;
    m_mergeSetup = new QPushButton(setupText, this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    bottom->addWidget(m_mergeSetup);
    bottom->addStretch();
    bottom->addWidget(m_cancel);
    layout->addLayout(bottom);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // This only passes the request on as a signal and leaves the question open; whoever shows the
    // dialog connects to it.
    connect(m_mergeSetup, &QPushButton::clicked, this, &CImportQWFDlg::mergeSetupRequested);
    // The result of exec() is not needed, because the setup dialog stores its own values when it
    // is accepted.
    connect(m_offerSetup, &QPushButton::clicked, this, [this] {
        CImportOfferSetupDlg setup(this);
        setup.exec();
    });
}

QPushButton* CImportQWFDlg::Choice(int id) const
{
    // An id this dialog does not offer gives null, for example ImportNewJob in
    // CImportQWFNotExistsDlg. find() is used so that asking adds no empty entry.
    const auto found = m_choices.find(id);
    return found == m_choices.end() ? nullptr : found->second;
}

void CImportQWFDlg::Choose(int id)
{
    FileMergeSettings& settings = GetFileMergeSettings();
    // A disabled box shows the setting without offering it: its value is kept.
    if (m_importOffer->isEnabled())
        settings.importOffer = m_importOffer->isChecked();
    settings.importAspectRatios = m_importAspectRatios->isChecked();
    settings.matchImageKeys = m_matchImageKeys->isChecked();
    // The id becomes the dialog's result. The ids start at 900, so none can be taken for QDialog's
    // Rejected (0) or Accepted (1).
    done(id);
}

// The base constructor has built every control before this body runs, so the body only enables or
// disables them.
CImportQWFExistsDlg::CImportQWFExistsDlg(bool otherJobOpen, bool hasOffer, QWidget* parent)
    : CImportQWFDlg(QStringLiteral("This QWF file is associated with an existing SQL job in the database.\n\nWhat would you like to do?"),
                    {{ImportMergeAssociated, "&Merge - associated job", "Merge data into the existing associated job."},
                     {ImportMergeCurrent, "Merge - &current job",
                      "Merge data into the currently open job. (Note that this will allocate new keys to subjects, folders etc.)"},
                     {ImportNewJob, "&New Job",
                      "Create a new independent job. (Note that this will allocate new keys to subjects, folders etc.)"}},
                    QStringLiteral("Merge &Setup"), parent)
{
    // at() throws for an unknown id, so ImportMergeCurrent must stay in the list above.
    m_choices.at(ImportMergeCurrent)->setEnabled(otherJobOpen);
    // With no offer in the file the box is disabled but keeps its check, and Choose() then leaves
    // the stored importOffer as it was.
    m_importOffer->setEnabled(hasOffer);
    m_offerSetup->setEnabled(hasOffer);
}

// Both new-job choices stay enabled whatever is open, so there is always an answer besides Cancel.
CImportQWFNotExistsDlg::CImportQWFNotExistsDlg(bool jobOpen, bool hasOffer, QWidget* parent)
    : CImportQWFDlg(QStringLiteral("What would you like to do with the QWF and incoming keys (for subjects, folders etc.) from this QWF file?"),
                    {{ImportMergeCurrent, "&Merge", "Merge data into the current job."},
                     {ImportNewPreserveKeys, "New Job - &Preserve keys",
                      "Create an independent job and preserve the keys from the incoming job."},
                     {ImportNewReallocateKeys, "New Job - &Reallocate keys",
                      "Create an independent job and allocate all new keys."}},
                    QStringLiteral("&Setup"), parent)
{
    m_choices.at(ImportMergeCurrent)->setEnabled(jobOpen);
    // Merging is possible here only into an open job, so its setup is disabled along with it.
    // CImportQWFExistsDlg keeps the setup enabled, as merging into the associated job is always on
    // offer there.
    m_mergeSetup->setEnabled(jobOpen);
    m_importOffer->setEnabled(hasOffer);
    m_offerSetup->setEnabled(hasOffer);
}

CImportOfferSetupDlg::CImportOfferSetupDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Imported offer"));
    const FileMergeSettings& settings = GetFileMergeSettings();
    auto* form = new QFormLayout(this);
    // The fields start with the stored codes, so pressing OK without editing keeps them, apart
    // from blanks at the ends.
    m_season = new QLineEdit(settings.importOfferSeason, this);
    m_workspace = new QLineEdit(settings.importOfferWorkspace, this);
    m_account = new QLineEdit(settings.importOfferAccount, this);
    form->addRow(QStringLiteral("&Season:"), m_season);
    form->addRow(QStringLiteral("&Workspace:"), m_workspace);
    form->addRow(QStringLiteral("&Account:"), m_account);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Runs when OK is pressed and stores all three codes before closing; Cancel goes to reject() and
// stores nothing.
void CImportOfferSetupDlg::accept()
{
    FileMergeSettings& settings = GetFileMergeSettings();
    // Blanks at both ends are dropped, so " A1 " is stored as "A1" and a field of blanks as an
    // empty code.
    settings.importOfferSeason = m_season->text().trimmed();
    settings.importOfferWorkspace = m_workspace->text().trimmed();
    settings.importOfferAccount = m_account->text().trimmed();
    // The base call closes the dialog with the Accepted result; without it OK would store the
    // codes and leave the dialog open.
    QDialog::accept();
}

// The details-from-images setup: three image texts, each a box and a details field, and the four
// face choices, of which the association ones apply only to families and folders.
#include "views/import/detailsfromimagessetupdlg.h"

#include "document/thedocument.h"
#include "platform/com/variant.h"
#include "platform/ui/stringtable.h"
#include "views/controls/menulist.h"
#include "views/import/detailsfromimagessettings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Shows the stored settings of one object kind as check boxes and field choosers, and writes them
// back to memory when the user accepts. The constructor fills the controls from the settings and
// the document's fields, then calls UpdateControls, which runs again after each click or choice to
// enable what applies and to hold back OK while a ticked text has no field. The rows are addressed
// by index, so the arrays of texts, names and values must keep the same order.
const StringTableRegistration kFromImagesStrings{
    {673, "Create %1 for unmatched images"},
    {1365, "[undefined]"},
};

QString FromImagesKindWord(int kind)
{
    switch (kind) {
    case OT_FOLDER: return QStringLiteral("folders");
    case OT_FAMILY: return QStringLiteral("families");
    default: return QStringLiteral("subjects");
    }
}

} // namespace

CDetailsFromImagesSetupDlg::CDetailsFromImagesSetupDlg(const DocumentPtr& document, int kind, QWidget* parent)
    : QDialog(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("CDetailsFromImagesSetupDlg"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    const QString word = FromImagesKindWord(kind);
    setWindowTitle(LoadString(IDD).replace(QStringLiteral("%1"), word));
    // Without an open document the field list stays empty. The choosers then offer just
    // "[undefined]", and OK is available only while no image text is ticked.
    if (document && document->IsOpen())
        m_fields = kind == OT_FOLDER   ? document->GetFolderDetailFields()
                   : kind == OT_FAMILY ? document->GetFamilyDetailFields()
                                       : document->GetItemDetailFields();
    const DetailsFromImagesSettings settings = GetDetailsFromImagesSettings(kind);
    const bool used[] = {settings.useImageNo, settings.useImageTag, settings.useImageFilename};
    const QString chosen[] = {settings.imageNoField, settings.imageTagField, settings.imageFilenameField};

    auto* grid = new QGridLayout(this);
    const char* const texts[] = {"Use the image &number", "Use the image &tag", "Use the image &filename"};
    // Object names of the box, the label and the chooser, in that order. The first row does not
    // count upwards like the others, so a name cannot be worked out from the row number.
    const int ids[][3] = {{3340, 3342, 3341}, {3343, 3344, 3345}, {3346, 3347, 3348}};
    for (int i = 0; i < 3; ++i) {
        m_use[i] = new QCheckBox(QString::fromLatin1(texts[i]), this);
        m_use[i]->setObjectName(QString::number(ids[i][0]));
        m_label[i] = new QLabel(QStringLiteral("put it in this field:"), this);
        m_label[i]->setObjectName(QString::number(ids[i][1]));
        m_chooser[i] = new CMenuList(this);
        m_chooser[i]->setObjectName(QString::number(ids[i][2]));
        // The last item that matches is the one selected; without one "[undefined]" stays.
        m_chooser[i]->AddItem(MenuIntValue(0), LoadString(1365), true);
        // Item values are the field index plus one, as 0 stands for "[undefined]": the third
        // field, f = 2, gets value 3, and accept goes back to index 2.
        for (int f = 0; f < m_fields.GetCount(); ++f)
            m_chooser[i]->AddItem(MenuIntValue(f + 1), m_fields.GetAt(f).name,
                                  m_fields.GetAt(f).name.compare(chosen[i], Qt::CaseInsensitive) == 0);
        m_use[i]->setChecked(used[i]);
        grid->addWidget(m_use[i], i, 0);
        grid->addWidget(m_label[i], i, 1);
        grid->addWidget(m_chooser[i], i, 2);
        // Qt sends clicked for the user's clicks, not for setChecked, so filling the controls does
        // not trigger an update. That is why the constructor ends with a call of its own.
        connect(m_use[i], &QCheckBox::clicked, this, [this] { UpdateControls(); });
        connect(m_chooser[i], &CMenuList::ItemChosen, this, [this] { UpdateControls(); });
    }
    const QString faceTexts[] = {QStringLiteral("Recognize and match same faces"),
                                 QStringLiteral("also match with existing %1").arg(word),
                                 QStringLiteral("associate with matched subject faces"),
                                 QStringLiteral("also name with associated subjects")};
    const bool faces[] = {settings.matchFaces, settings.matchFacesExisting, settings.associateItems,
                          settings.nameFromAssociated};
    // The face boxes take grid rows 3 to 6, below the three image texts and above the buttons in
    // row 7, and are named 3349 to 3352.
    for (int f = 0; f < 4; ++f) {
        m_face[f] = new QCheckBox(faceTexts[f], this);
        m_face[f]->setObjectName(QString::number(3349 + f));
        m_face[f]->setChecked(faces[f]);
        // The dependent boxes stand indented under the one they depend on.
        grid->addWidget(m_face[f], 3 + f, f == 0 ? 0 : 1, 1, f == 0 ? 3 : 2);
        connect(m_face[f], &QCheckBox::clicked, this, [this] { UpdateControls(); });
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // UpdateControls uses this button, so it must be set before the first call.
    m_ok = buttons->button(QDialogButtonBox::Ok);
    // accept is virtual, so the connection through QDialog still reaches the override below, which
    // stores the settings.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 7, 0, 1, 3);
    UpdateControls();
}

void CDetailsFromImagesSetupDlg::UpdateControls()
{
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
        const bool on = m_use[i]->isChecked();
        m_label[i]->setEnabled(on);
        m_chooser[i]->setEnabled(on);
        // Only a ticked text needs a field; an unticked one may stay at "[undefined]" without
        // holding back OK.
        if (on && m_chooser[i]->GetIntValue() == 0)
            ok = false;
    }
    // Boxes are disabled but not unticked, so a choice comes back when face matching is switched
    // on again. Naming by subjects needs a family, face matching and the association tick
    // together.
    const bool faces = m_face[MatchFaces]->isChecked();
    const bool groups = m_kind == OT_FAMILY || m_kind == OT_FOLDER;
    m_face[MatchExisting]->setEnabled(faces);
    m_face[AssociateSubjects]->setEnabled(faces && groups);
    m_face[NameFromSubjects]->setEnabled(m_kind == OT_FAMILY && faces && m_face[AssociateSubjects]->isChecked());
    m_ok->setEnabled(ok);
}

void CDetailsFromImagesSetupDlg::accept()
{
    // Starts from the stored record, so a setting without a control here would keep its value.
    DetailsFromImagesSettings settings = GetDetailsFromImagesSettings(m_kind);
    // Turns a chooser's value back into an upper-cased field name; 0 or a value beyond the list
    // gives an empty name. The case does not matter later, since both this dialog and the creating
    // code compare names without it.
    const auto field = [this](int i) {
        const int value = m_chooser[i]->GetIntValue();
        return value > 0 && value <= m_fields.GetCount() ? m_fields.GetAt(value - 1).name.toUpper() : QString();
    };
    settings.useImageNo = m_use[UseNumber]->isChecked();
    // The field is stored even when its box is off, so the choice is there again when the text is
    // switched on later.
    settings.imageNoField = field(UseNumber);
    settings.useImageTag = m_use[UseTag]->isChecked();
    settings.imageTagField = field(UseTag);
    settings.useImageFilename = m_use[UseFileName]->isChecked();
    settings.imageFilenameField = field(UseFileName);
    settings.matchFaces = m_face[MatchFaces]->isChecked();
    settings.matchFacesExisting = m_face[MatchExisting]->isChecked();
    settings.associateItems = m_face[AssociateSubjects]->isChecked();
    settings.nameFromAssociated = m_face[NameFromSubjects]->isChecked();
    // Stored before the dialog closes, so a caller that goes on after an accepted dialog already
    // reads the new settings. This changes memory only; the profile is written by
    // SaveDetailsFromImagesSettings.
    SetDetailsFromImagesSettings(m_kind, settings);
    QDialog::accept();
}

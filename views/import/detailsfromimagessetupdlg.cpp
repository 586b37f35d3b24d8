// The details-from-images setup: three targets, each a box and a details field.
#include "views/import/detailsfromimagessetupdlg.h"

#include "document/thedocument.h"
#include "platform/ui/stringtable.h"
#include "views/import/detailsfromimagesoptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>

namespace {
const StringTableRegistration kDetailsfromimagessetupdlgStrings{{673, "Create %1 for unmatched images"}};

QString KindName(int kind)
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
    setWindowTitle(LoadString(IDD).replace(QStringLiteral("%1"), KindName(kind)));
    const DetailsFromImagesOptions options = GetDetailsFromImagesOptions(kind);
    CDetailsFields fields;
    if (document && document->IsOpen())
        fields = kind == OT_FOLDER ? document->GetFolderDetailFields()
                 : kind == OT_FAMILY ? document->GetFamilyDetailFields()
                                     : document->GetItemDetailFields();
    auto* grid = new QGridLayout(this);
    const char* const texts[] = {"Use the image &number", "Use the image &tag", "Use the image &filename"};
    for (int i = 0; i < 3; ++i) {
        m_on[i] = new QCheckBox(QString::fromLatin1(texts[i]), this);
        m_field[i] = new QComboBox(this);
        for (int f = 0; f < fields.GetCount(); ++f)
            m_field[i]->addItem(fields.GetAt(f).name);
        const auto& target = options.targets[size_t(i)];
        m_on[i]->setChecked(target.on);
        const int found = m_field[i]->findText(target.field, Qt::MatchFixedString);
        m_field[i]->setCurrentIndex(found);
        m_field[i]->setEnabled(target.on);
        connect(m_on[i], &QCheckBox::toggled, m_field[i], &QWidget::setEnabled);
        grid->addWidget(m_on[i], i, 0);
        grid->addWidget(m_field[i], i, 1);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 3, 0, 1, 2);
}

void CDetailsFromImagesSetupDlg::accept()
{
    DetailsFromImagesOptions options = GetDetailsFromImagesOptions(m_kind);
    for (int i = 0; i < 3; ++i) {
        options.targets[size_t(i)].on = m_on[i]->isChecked() && m_field[i]->currentIndex() >= 0;
        options.targets[size_t(i)].field = m_field[i]->currentText();
    }
    SetDetailsFromImagesOptions(m_kind, options);
    QDialog::accept();
}

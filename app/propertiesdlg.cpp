// The file properties sheet: numbering and primary image, the workspace, and the bitmap sizes.
#include "app/propertiesdlg.h"

#include "app/options.h"
#include "platform/ui/stringtable.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const StringTableRegistration kPropertiesdlgStrings{{1395, "File Properties"}, {1418, "[default]"}};

// Shared by all property sheets and empty until SetWorkspaceLookup fills it. Calling an empty
// std::function throws, so both members are tested before they are called.
WorkspaceLookup g_lookup;

QLineEdit* KilobyteEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    // At most nine digits can be typed, so the largest entry, 999999999, still fits an int. The
    // pattern also matches an empty field, which toInt later reads as 0.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edit));
    return edit;
}

// Adding the field to the row's layout makes the row its parent, whatever parent it was created
// with. The dialog's own pointers to the field stay valid, but the row now deletes it.
QWidget* WithUnit(QWidget* parent, QWidget* field)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field);
    layout->addWidget(new QLabel(QStringLiteral("KB"), row));
    return row;
}

} // namespace

void SetWorkspaceLookup(const WorkspaceLookup& lookup) { g_lookup = lookup; }

// A key that cannot be resolved, either unknown or asked for while no lookup is set, is shown with
// a question mark: "A1" becomes "A1?". The empty key is answered first and does not reach the
// lookup.
QString WorkspaceDisplayName(const QString& key)
{
    if (key.isEmpty())
        return LoadString(1418);
    QString name;
    if (g_lookup.find && g_lookup.find(key, &name))
        return name;
    return key + QLatin1Char('?');
}

// Builds and connects the controls without reading the public fields, which the caller fills
// later. Their values reach the controls in InitPages.
CPropertiesDlg::CPropertiesDlg(QWidget* parent)
    : QDialog(parent)
    , m_pages(new QTabWidget(this))
{
    setWindowTitle(LoadString(1395));

    auto* general = new QWidget(m_pages);
    auto* generalLayout = new QVBoxLayout(general);
    auto* numbering = new QGroupBox(QStringLiteral("Images in file are"), general);
    auto* numberingLayout = new QVBoxLayout(numbering);
    // Radio buttons under one parent exclude each other, so each pair has its own group box. With
    // a common parent, choosing the primary image would clear the numbering choice.
    m_sequential = new QRadioButton(QStringLiteral("&Sequentially numbered"), numbering);
    m_indexedButton = new QRadioButton(QStringLiteral("&Indexed"), numbering);
    numberingLayout->addWidget(m_sequential);
    numberingLayout->addWidget(m_indexedButton);
    auto* primary = new QGroupBox(QStringLiteral("Default primary image is"), general);
    auto* primaryLayout = new QVBoxLayout(primary);
    m_lastImage = new QRadioButton(QStringLiteral("the &last image"), primary);
    m_firstImage = new QRadioButton(QStringLiteral("the &first image"), primary);
    primaryLayout->addWidget(m_lastImage);
    primaryLayout->addWidget(m_firstImage);
    auto* workspace = new QGroupBox(QStringLiteral("Workspace"), general);
    auto* workspaceLayout = new QHBoxLayout(workspace);
    m_workspaceLabel = new QLabel(workspace);
    m_change = new QPushButton(QStringLiteral("&Change"), workspace);
    workspaceLayout->addWidget(m_workspaceLabel, 1);
    workspaceLayout->addWidget(m_change);
    generalLayout->addWidget(numbering);
    generalLayout->addWidget(primary);
    generalLayout->addWidget(workspace);
    m_pages->addTab(general, QStringLiteral("General"));

    auto* sizes = new QWidget(m_pages);
    auto* sizesLayout = new QVBoxLayout(sizes);
    auto* imported = new QGroupBox(QStringLiteral("For images imported and stored in file"), sizes);
    auto* importedLayout = new QVBoxLayout(imported);
    m_keepOriginal = new QRadioButton(QStringLiteral("keep &original size"), imported);
    m_adjust = new QRadioButton(QStringLiteral("&adjust to:"), imported);
    m_importSize = KilobyteEdit(imported);
    importedLayout->addWidget(m_keepOriginal);
    importedLayout->addWidget(m_adjust);
    importedLayout->addWidget(WithUnit(imported, m_importSize));
    auto* preview = new QGroupBox(QStringLiteral("Stored size of bitmap used for previewing"), sizes);
    auto* previewLayout = new QVBoxLayout(preview);
    m_previewSize = KilobyteEdit(preview);
    previewLayout->addWidget(new QLabel(QStringLiteral("adjust &to:"), preview));
    previewLayout->addWidget(WithUnit(preview, m_previewSize));
    m_setAsDefault = new QPushButton(QStringLiteral("Set as &default"), sizes);
    sizesLayout->addWidget(imported);
    sizesLayout->addWidget(preview);
    sizesLayout->addWidget(m_setAsDefault);
    m_pages->addTab(sizes, QStringLiteral("Bitmap sizes"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPropertiesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPropertiesDlg::reject);
    // The clicked signal comes from the user's clicks and not from setChecked, which is why
    // InitPages has to call UpdateImportSize itself.
    connect(m_keepOriginal, &QRadioButton::clicked, this, &CPropertiesDlg::UpdateImportSize);
    connect(m_adjust, &QRadioButton::clicked, this, &CPropertiesDlg::UpdateImportSize);
    connect(m_setAsDefault, &QPushButton::clicked, this, &CPropertiesDlg::SetAsDefault);
    connect(m_change, &QPushButton::clicked, this, [this] {
        // The selection works on a copy, so a cancelled selection leaves the page's key alone. A
        // chosen key stays in m_pageKey until accept copies it to m_workspaceKey, so cancelling
        // the whole sheet drops it too.
        QString key = m_pageKey;
        if (g_lookup.select && g_lookup.select(this, key)) {
            m_pageKey = key;
            ShowWorkspace();
        }
    });
}

// Checking one button of a pair is enough, since Qt clears the other.
void CPropertiesDlg::InitPages()
{
    (m_indexed ? m_indexedButton : m_sequential)->setChecked(true);
    (m_primaryFirst ? m_firstImage : m_lastImage)->setChecked(true);
    m_pageKey = m_workspaceKey;
    ShowWorkspace();
    // Zero stands for keeping the original size, so it cannot be shown as a number. A stored 0
    // checks the first button and leaves 1024 in the disabled field as a suggestion; a stored 500
    // checks the second and shows 500.
    if (m_importSizeKB == 0) {
        m_keepOriginal->setChecked(true);
        // One megabyte, the program's default import size.
        m_importSize->setText(QStringLiteral("1024"));
    } else {
        m_adjust->setChecked(true);
        m_importSize->setText(QString::number(m_importSizeKB));
    }
    m_previewSize->setText(QString::number(m_previewSizeKB));
    UpdateImportSize();
}

// The fields must be set before this call, because the controls are filled here and later changes
// to the fields would not show.
int CPropertiesDlg::exec()
{
    InitPages();
    return QDialog::exec();
}

void CPropertiesDlg::ShowWorkspace() { m_workspaceLabel->setText(WorkspaceDisplayName(m_pageKey)); }

// Disabling the field keeps its text, so a number typed before switching to the original size is
// back when the user returns to adjusting.
void CPropertiesDlg::UpdateImportSize() { m_importSize->setEnabled(m_adjust->isChecked()); }

void CPropertiesDlg::SetAsDefault()
{
    // Takes effect at once; cancelling the sheet does not undo it.
    COptions::s_DefaultDraftSize = m_previewSize->text().toInt() * 1024;
}

// The fields are written before QDialog::accept closes the sheet, so the caller finds them
// complete when exec returns. Cancel goes to reject, and the fields keep the values they came
// with.
void CPropertiesDlg::accept()
{
    m_indexed = m_indexedButton->isChecked();
    m_primaryFirst = m_firstImage->isChecked();
    m_workspaceKey = m_pageKey;
    m_previewSizeKB = m_previewSize->text().toInt();
    // The button decides, not the text: with the original size chosen, a 1024 left in the field is
    // stored as 0. An empty field under the adjust button gives 0 as well, which InitPages shows
    // as the original size next time.
    m_importSizeKB = m_adjust->isChecked() ? m_importSize->text().toInt() : 0;
    QDialog::accept();
}

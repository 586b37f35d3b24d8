// The designer options sheet: dialog 651 "Grid".
#include "views/design/designoptionsdlg.h"

#include "platform/ui/messagebox.h"
#include "views/design/designersettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Shows the designer's grid settings on a tab page with two alike groups, and writes them back on
// OK. OnInitDialog copies the settings into the controls, UpdateGridPageControls follows the two
// check boxes, and OnOK parses the numbers before it stores anything. The dialog closes with OK
// only when the page's OnOK succeeds, so an accepted result means that the settings object has
// been updated.
QGroupBox* GridGroup(const QString& title, QCheckBox* automatic, QLineEdit* spacing, QComboBox* units,
                     QLineEdit* subdivisions, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(group);
    grid->addWidget(automatic, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Gridline every:"), group), 1, 0);
    grid->addWidget(spacing, 1, 1);
    grid->addWidget(units, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Subdivisions:"), group), 2, 0);
    grid->addWidget(subdivisions, 2, 1);
    return group;
}

// No validator is attached, so any text can be typed; ReadFloat and ReadUnsigned judge it when OK
// is pressed.
QLineEdit* NumberEdit(const char* id, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(id));
    return edit;
}

// A spacing is taken only when the whole text is a number; otherwise the page stays open on
// the field, as the dialogs' other number fields do.
bool ReadFloat(QLineEdit* edit, float* value)
{
    bool ok = false;
    // Read in the C locale, the one FloatText writes in, so the decimal point is a dot whatever
    // the user's locale. An empty text is no number and fails.
    const float v = QLocale::c().toFloat(edit->text().trimmed(), &ok);
    if (!ok) {
        AfxMessageBox(QStringLiteral("Please enter a number."), MB_ICONEXCLAMATION);
        // Focus and selection come after the message, so the user returns to the bad text and the
        // next key replaces it. The output value is left unwritten.
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    *value = v;
    return true;
}

bool ReadUnsigned(QLineEdit* edit, std::uint32_t* value)
{
    bool ok = false;
    // Texts such as -1, 2.5 or an empty field fail, and so does a number above 4294967295. Zero
    // passes.
    const uint v = edit->text().trimmed().toUInt(&ok);
    if (!ok) {
        AfxMessageBox(QStringLiteral("Please enter a positive integer."), MB_ICONEXCLAMATION);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    *value = v;
    return true;
}

QString FloatText(float value)
{
    // Six significant digits hide the noise of widening a float: 0.1 becomes 0.100000001490116 as
    // a double and is shown as 0.1. Large values turn to exponents, 1234567 to 1.23457e+06, which
    // ReadFloat can read again.
    return QLocale::c().toString(double(value), 'g', 6);
}

} // namespace

// Only builds the controls; they hold no settings until OnInitDialog runs. They start as children
// of the page and move into their group box when GridGroup lays them out.
CDesignOptionsGridPpg::CDesignOptionsGridPpg(QWidget* parent)
    : QWidget(parent), m_layoutAuto(new QCheckBox(QStringLiteral("Automatic spacing"), this)),
      m_layoutSpacing(NumberEdit("3284", this)), m_layoutUnits(new QComboBox(this)),
      m_layoutSubdivisions(NumberEdit("3282", this)),
      m_itemAuto(new QCheckBox(QStringLiteral("Automatic spacing"), this)), m_itemSpacing(NumberEdit("3280", this)),
      m_itemUnits(new QComboBox(this)), m_itemSubdivisions(NumberEdit("3278", this))
{
    setObjectName(QStringLiteral("CDesignOptionsGridPpg"));
    m_layoutAuto->setObjectName(QStringLiteral("3283"));
    m_layoutUnits->setObjectName(QStringLiteral("3285"));
    m_itemAuto->setObjectName(QStringLiteral("3279"));
    m_itemUnits->setObjectName(QStringLiteral("3281"));
    // The position in the list is the stored setting: 0 inches, 1 centimetres, 2 percent.
    // Reordering the entries would change the meaning of saved values.
    m_layoutUnits->addItems({QStringLiteral("Inche(s)"), QStringLiteral("Cm"), QStringLiteral("Percent")});
    m_itemUnits->addItems({QStringLiteral("Units"), QStringLiteral("Percent")});
    // Before the page is initialised no entry is chosen.
    m_layoutUnits->setCurrentIndex(-1);
    m_itemUnits->setCurrentIndex(-1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GridGroup(QStringLiteral("Layouts"), m_layoutAuto, m_layoutSpacing, m_layoutUnits,
                                m_layoutSubdivisions, this));
    layout->addWidget(GridGroup(QStringLiteral("Designs/Items"), m_itemAuto, m_itemSpacing, m_itemUnits,
                                m_itemSubdivisions, this));
    // The clicked signal answers the user only, not setChecked, which is why OnInitDialog has to
    // call UpdateGridPageControls itself.
    connect(m_layoutAuto, &QCheckBox::clicked, this, &CDesignOptionsGridPpg::UpdateGridPageControls);
    connect(m_itemAuto, &QCheckBox::clicked, this, &CDesignOptionsGridPpg::UpdateGridPageControls);
}

void CDesignOptionsGridPpg::OnInitDialog()
{
    const DesignerSettings& s = GetDesignerSettings();
    m_layoutAuto->setChecked(s.layoutGridAuto);
    m_layoutSpacing->setText(FloatText(s.layoutGridSpacing));
    m_layoutUnits->setCurrentIndex(s.layoutGridUnits);
    m_layoutSubdivisions->setText(QString::number(s.layoutGridSubdivisions));
    m_itemAuto->setChecked(s.itemGridAuto);
    m_itemSpacing->setText(FloatText(s.itemGridSpacing));
    m_itemUnits->setCurrentIndex(s.itemGridUnits);
    m_itemSubdivisions->setText(QString::number(s.itemGridSubdivisions));
    UpdateGridPageControls();
}

// Sets both groups from their boxes at each call, so either box can trigger it. Disabled fields
// keep their text.
void CDesignOptionsGridPpg::UpdateGridPageControls()
{
    const bool layoutManual = !m_layoutAuto->isChecked();
    m_layoutSpacing->setEnabled(layoutManual);
    m_layoutSubdivisions->setEnabled(layoutManual);
    m_layoutUnits->setEnabled(layoutManual);
    const bool itemManual = !m_itemAuto->isChecked();
    m_itemSpacing->setEnabled(itemManual);
    m_itemSubdivisions->setEnabled(itemManual);
    m_itemUnits->setEnabled(itemManual);
}

// The four numbers go to locals first, so one bad field leaves all settings untouched. The chain
// stops at the first failure, giving a single message. Fields of an automatic group are read as
// well and must hold valid numbers.
bool CDesignOptionsGridPpg::OnOK()
{
    float layoutSpacing = 0, itemSpacing = 0;
    std::uint32_t layoutSubdivisions = 0, itemSubdivisions = 0;
    if (!ReadFloat(m_layoutSpacing, &layoutSpacing) || !ReadUnsigned(m_layoutSubdivisions, &layoutSubdivisions)
        || !ReadFloat(m_itemSpacing, &itemSpacing) || !ReadUnsigned(m_itemSubdivisions, &itemSubdivisions))
        return false;
    // A reference to the shared settings, so the assignments below take effect at once.
    DesignerSettings& s = GetDesignerSettings();
    s.layoutGridAuto = m_layoutAuto->isChecked();
    s.layoutGridSpacing = layoutSpacing;
    s.layoutGridUnits = m_layoutUnits->currentIndex();
    s.layoutGridSubdivisions = layoutSubdivisions;
    s.itemGridAuto = m_itemAuto->isChecked();
    s.itemGridSpacing = itemSpacing;
    s.itemGridUnits = m_itemUnits->currentIndex();
    s.itemGridSubdivisions = itemSubdivisions;
    return true;
}

CDesignOptionsDlg::CDesignOptionsDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CDesignOptionsDlg"));
    setWindowTitle(QStringLiteral("Options"));
    m_tabs = new QTabWidget(this);
    m_grid = new CDesignOptionsGridPpg(m_tabs);
    m_tabs->addTab(m_grid, QStringLiteral("Grid"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDesignOptionsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDesignOptionsDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    // Runs after the page is built and before the dialog is shown, so the user never sees the
    // empty controls.
    m_grid->OnInitDialog();
}

// When the page refuses, the base accept is skipped and the dialog stays open for a correction.
void CDesignOptionsDlg::accept()
{
    if (m_grid->OnOK())
        QDialog::accept();
}

bool RunDesignerOptions(QWidget* parent)
{
    CDesignOptionsDlg sheet(parent);
    return sheet.exec() == QDialog::Accepted;
}

// The images export setup dialog: the per-kind naming rules or legacy templates, and the file's
// type, depth, size, resolution, tone curve, sharpening and transparency.
#include "views/exports/imagesexportsetupdlg.h"

#include "document/thedocument.h"
#include "model/imagesexportoptions.h"
#include "platform/com/bstr.h"
#include "platform/gdi/gditypes.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "views/imagedialogs/clutsdlg.h"
#include "views/controls/menulist.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const StringTableRegistration kImagesExportSetupStrings{
    {1360, "[none]"},
    {1361, "[name]"},
    {1380, "Folders"},
    {1382, "Subjects"},
    {1937, "Families"},
};

// Object kinds in tab order, so a tab index is an index into this array: 2 for subjects, 4 for
// families, 1 for folders. Folders come last because the legacy form leaves out that tab, and the
// other two indexes must not shift.
const int kSetupKinds[3] = {2, 4, 1};

// A label whose & marks the key of the field beside it: Qt shows the mark only with a buddy.
QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QLineEdit* SetupEdit(int id, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setProperty("controlId", id);
    return edit;
}

// The value becomes the button's id in the group, so checkedId() can be stored straight into the
// dialog's values. It must not be -1, which makes Qt assign an id of its own.
QRadioButton* SetupRadio(QButtonGroup* group, int value, const QString& text, int id, QWidget* parent)
{
    auto* radio = new QRadioButton(text, parent);
    radio->setProperty("controlId", id);
    group->addButton(radio, value);
    return radio;
}

// A whole number in the box, or false with the framework's message and the focus there.
bool ReadWholeNumber(QLineEdit* edit, int* value)
{
    // Spaces around the number are accepted; an empty box, "12.5" or a number too large for an int
    // is refused and leaves the target unchanged. Zero and negative numbers pass.
    bool ok = false;
    const int n = edit->text().trimmed().toInt(&ok);
    if (!ok) {
        AfxMessageBox(QStringLiteral("Please enter an integer."), MB_OK | MB_ICONEXCLAMATION);
        edit->setFocus();
        return false;
    }
    *value = n;
    return true;
}

} // namespace

// The legacy flag decides which widgets exist: m_folderText in the legacy form; m_use,
// m_fieldList, m_prefix and m_postfix in the other. Code that touches one of these has to test
// m_legacy first.
CImagesExportSetupDlg::CImagesExportSetupDlg(const DocumentPtr& document, bool legacy, QWidget* parent)
    : QDialog(parent), m_legacy(legacy), m_document(document)
{
    setObjectName(QStringLiteral("CImagesExportSetupDlg"));
    setProperty("dialogResource", legacy ? 197 : 173);
    setWindowTitle(legacy ? QStringLiteral("Legacy Images Export Setup") : QStringLiteral("Images Export Setup"));
    for (int kind : kSetupKinds) {
        KindValues& k = m_kinds[kind];
        // The fields feed the field list alone. Without a document that list offers just "[name]".
        if (!legacy && document) {
            k.fields = kind == 2 ? document->GetItemDetailFields()
                       : kind == 4 ? document->GetFamilyDetailFields()
                                   : document->GetFolderDetailFields();
        }
    }
    Build();
    Initialise();
}

CImagesExportSetupDlg::~CImagesExportSetupDlg() = default;

int CImagesExportSetupDlg::CurrentKind() const
{
    return m_currentTab < 0 ? 2 : kSetupKinds[m_currentTab];
}

void CImagesExportSetupDlg::Build()
{
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabBar(this);
    m_tabs->setProperty("controlId", 1712);
    layout->addWidget(m_tabs);
    auto* naming = new QGridLayout;
    layout->addLayout(naming);
    m_text = SetupEdit(1711, this);
    if (m_legacy) {
        m_folderText = SetupEdit(1713, this);
        naming->addWidget(new QLabel(QStringLiteral("File&name"), this), 0, 0);
        naming->addWidget(m_text, 0, 1);
        naming->addWidget(new QLabel(QStringLiteral("F&older (optional)"), this), 1, 0);
        naming->addWidget(m_folderText, 1, 1);
        naming->addWidget(new QLabel(QStringLiteral("Use @codes:\n@historicalyear for Year\n@historicalsequence in collection\n"
                                                    "@historicalindex for job index\n@uniqueidentifier for unique text\n"
                                                    "+ any other @code"),
                                     this),
                          2, 0, 1, 2);
    } else {
        m_use = new QButtonGroup(this);
        auto* useRow = new QHBoxLayout;
        useRow->addWidget(new QLabel(QStringLiteral("Use:"), this));
        useRow->addWidget(SetupRadio(m_use, 0, QStringLiteral("origi&nal"), 1708, this));
        useRow->addWidget(SetupRadio(m_use, 1, QStringLiteral("field"), 1709, this));
        useRow->addWidget(SetupRadio(m_use, 2, QStringLiteral("text"), 1710, this));
        naming->addLayout(useRow, 0, 0, 1, 2);
        // The fields are made before their labels, since BuddyLabel needs the finished widget.
        m_fieldList = new CMenuList(this);
        m_fieldList->setProperty("controlId", 3325);
        m_prefix = SetupEdit(1704, this);
        m_postfix = SetupEdit(1706, this);
        naming->addWidget(BuddyLabel(QStringLiteral("&Field:"), m_fieldList, this), 1, 0);
        naming->addWidget(m_fieldList, 1, 1);
        naming->addWidget(BuddyLabel(QStringLiteral("&Prefix:"), m_prefix, this), 2, 0);
        naming->addWidget(m_prefix, 2, 1);
        naming->addWidget(BuddyLabel(QStringLiteral("P&ostfix:"), m_postfix, this), 3, 0);
        naming->addWidget(m_postfix, 3, 1);
        naming->addWidget(BuddyLabel(QStringLiteral("&Text:"), m_text, this), 4, 0);
        naming->addWidget(m_text, 4, 1);
        // The read comes first: UpdateNamingStates looks at the stored use of the kind, and the
        // write would otherwise put the old button back.
        connect(m_use, &QButtonGroup::idClicked, this, [this] {
            ReadControls();
            UpdateNamingStates();
            WriteControls();
        });
        // textEdited is emitted for typing and not for setText, so filling the boxes from
        // WriteControls does not set off a read.
        for (QLineEdit* edit : {m_prefix, m_postfix})
            connect(edit, &QLineEdit::textEdited, this, [this] { ReadControls(); });
    }
    connect(m_text, &QLineEdit::textEdited, this, [this] { ReadControls(); });
    auto* home = new QGroupBox(QStringLiteral("Home folder names"), this);
    auto* homeLayout = new QHBoxLayout(home);
    // The ids 0 to 3 are the very values stored in folderMode, so renumbering them would change
    // how the export reads the setting.
    m_homeFolder = new QButtonGroup(this);
    homeLayout->addWidget(SetupRadio(m_homeFolder, 0, QStringLiteral("Don't us&e"), 3321, home));
    homeLayout->addWidget(SetupRadio(m_homeFolder, 1, QStringLiteral("Use to &make directories"), 3322, home));
    homeLayout->addWidget(SetupRadio(m_homeFolder, 2, QStringLiteral("P&refix filename"), 3323, home));
    homeLayout->addWidget(SetupRadio(m_homeFolder, 3, QStringLiteral("Postf&ix filename"), 3324, home));
    layout->addWidget(home);

    auto* file = new QGridLayout;
    layout->addLayout(file);
    m_extension = SetupEdit(1707, this);
    connect(m_extension, &QLineEdit::textEdited, this, [this] { ReadControls(); });
    m_type = new QComboBox(this);
    m_type->setProperty("controlId", 1925);
    file->addWidget(new QLabel(QStringLiteral("Filename extention:"), this), 0, 0);
    file->addWidget(m_extension, 0, 1);
    file->addWidget(BuddyLabel(QStringLiteral("T&ype:"), m_type, this), 1, 0);
    file->addWidget(m_type, 1, 1);
    // The ids are not bit depths: 0 means 24-bit and 1 means 8-bit. Initialise and accept convert
    // between the two.
    m_depth = new QButtonGroup(this);
    auto* depthRow = new QHBoxLayout;
    depthRow->addWidget(new QLabel(QStringLiteral("Color:"), this));
    depthRow->addWidget(SetupRadio(m_depth, 0, QStringLiteral("&24-bit"), 1926, this));
    depthRow->addWidget(SetupRadio(m_depth, 1, QStringLiteral("&8-bit"), 1927, this));
    file->addLayout(depthRow, 2, 0, 1, 2);
    m_size = new QButtonGroup(this);
    m_width = SetupEdit(1930, this);
    m_height = SetupEdit(1931, this);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(QStringLiteral("Size:"), this));
    sizeRow->addWidget(SetupRadio(m_size, 0, QStringLiteral("&Same size"), 1928, this));
    sizeRow->addWidget(SetupRadio(m_size, 1, QStringLiteral("To width x height of:"), 1929, this));
    sizeRow->addWidget(m_width);
    sizeRow->addWidget(m_height);
    sizeRow->addWidget(new QLabel(QStringLiteral("pixels"), this));
    file->addLayout(sizeRow, 3, 0, 1, 2);
    m_dpi = SetupEdit(1827, this);
    file->addWidget(BuddyLabel(QStringLiteral("&DPI:"), m_dpi, this), 4, 0);
    file->addWidget(m_dpi, 4, 1);
    m_lut = new QComboBox(this);
    m_lut->setProperty("controlId", 1932);
    m_editLuts = new QToolButton(this);
    m_editLuts->setProperty("controlId", 1933);
    m_editLuts->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_editLuts->setToolTip(QStringLiteral("Edit the LUTs"));
    m_editLuts->setAutoRaise(true);
    connect(m_editLuts, &QToolButton::clicked, this, &CImagesExportSetupDlg::OnEditLUTs);
    auto* lutRow = new QHBoxLayout;
    lutRow->addWidget(m_lut, 1);
    lutRow->addWidget(m_editLuts);
    file->addWidget(BuddyLabel(QStringLiteral("Apply &LUT"), m_lut, this), 5, 0);
    file->addLayout(lutRow, 5, 1);
    m_sharpen = new QCheckBox(QStringLiteral("S&harpen"), this);
    m_sharpen->setProperty("controlId", 1824);
    m_kernel = new CMenuList(this);
    m_kernel->setProperty("controlId", 1825);
    m_strength = SetupEdit(1826, this);
    auto* sharpenRow = new QHBoxLayout;
    sharpenRow->addWidget(m_sharpen);
    sharpenRow->addWidget(BuddyLabel(QStringLiteral("&Kernel"), m_kernel, this));
    sharpenRow->addWidget(m_kernel);
    sharpenRow->addWidget(BuddyLabel(QStringLiteral("Stren&gth"), m_strength, this));
    sharpenRow->addWidget(m_strength);
    file->addLayout(sharpenRow, 6, 0, 1, 2);
    m_transparency = new QCheckBox(QStringLiteral("Color transparency"), this);
    m_transparency->setProperty("controlId", 3800);
    m_colourButton = new QPushButton(this);
    m_colourButton->setProperty("controlId", 3801);
    m_colourButton->setFixedWidth(40);
    auto* transparencyRow = new QHBoxLayout;
    transparencyRow->addWidget(m_transparency);
    transparencyRow->addWidget(m_colourButton);
    transparencyRow->addStretch(1);
    file->addLayout(transparencyRow, 7, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CImagesExportSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // UpdateOtherStates works from the stored values, so the click has to be read into them first.
    // The two check boxes below follow the same order.
    connect(m_size, &QButtonGroup::idClicked, this, [this] {
        ReadControls();
        UpdateOtherStates();
    });
    connect(m_sharpen, &QCheckBox::clicked, this, [this] {
        ReadControls();
        UpdateOtherStates();
    });
    connect(m_transparency, &QCheckBox::clicked, this, [this] {
        ReadControls();
        UpdateOtherStates();
    });
    connect(m_colourButton, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(QColor(GetRValue(m_colour), GetGValue(m_colour), GetBValue(m_colour)), this);
        if (chosen.isValid()) {
            m_colour = RGB(chosen.red(), chosen.green(), chosen.blue());
            PaintColour();
        }
    });
    connect(m_tabs, &QTabBar::currentChanged, this, &CImagesExportSetupDlg::OnTabChanged);
}

// The button shows the colour through its style sheet, so this has to run after a change of
// m_colour. Red 255, green 128 and blue 0 give "rgb(255, 128, 0)".
void CImagesExportSetupDlg::PaintColour()
{
    m_colourButton->setStyleSheet(
        QStringLiteral("background-color: rgb(%1, %2, %3)").arg(GetRValue(m_colour)).arg(GetGValue(m_colour)).arg(GetBValue(m_colour)));
}

// Copies the options into the dialog's own values and from there into the controls. The options
// then stay untouched until accept, apart from the LUT list, which OnEditLUTs edits in place.
void CImagesExportSetupDlg::Initialise()
{
    const CImagesExportOptions& o = CImagesExportOptions::Get();
    {
        // QTabBar emits currentChanged when it gets its first tab. Unblocked, OnTabChanged would
        // run before the values are loaded; m_currentTab is therefore set by hand below.
        const QSignalBlocker block(m_tabs);
        m_tabs->addTab(LoadString(1382));
        m_tabs->addTab(LoadString(1937));
        if (!m_legacy)
            m_tabs->addTab(LoadString(1380));
    }
    m_currentTab = 0;
    for (int k : {3, 5, 7})
        m_kernel->AddItem(MenuIntValue(k), QString::number(k));
    m_homeFolderValue = o.folderMode;
    // Covers folders in the legacy form too, although they have no tab there: accept writes back
    // every kind, and the values loaded here keep it from emptying the folder templates.
    for (int kind : kSetupKinds) {
        KindValues& k = m_kinds[kind];
        const auto field = o.field.find(kind);
        k.field = Variant(field == o.field.end() ? QString() : field->second);
        auto text = [](const std::map<int, QString>& map, int key) {
            const auto found = map.find(key);
            return found == map.end() ? QString() : found->second;
        };
        if (m_legacy) {
            k.text = text(o.legacyFileNameTemplate, kind);
            k.folderText = text(o.legacyFolderTemplate, kind);
        } else {
            const auto stored = o.originalFileName.find(kind);
            const int use = stored == o.originalFileName.end() ? 0 : stored->second;
            // Stored and shown numbers differ. Stored 0 is the field and shows as radio 1, stored
            // 1 is the original name and shows as radio 0, and text is 2 in both. A kind without
            // an entry counts as stored 0. The same mapping is undone in accept.
            k.use = use == 2 ? 2 : use == 0 ? 1 : 0;
            k.prefix = text(o.fileNamePrefix, kind);
            k.postfix = text(o.fileNameSuffix, kind);
            k.text = text(o.fileNameTemplate, kind);
        }
    }
    // The list has to hold its entries before WriteControls selects the kind's field in it.
    if (!m_legacy)
        FillFieldList(2);
    m_extensionValue = o.fileExtension;
    // A stored file type that is not in the table shows the first type, which accept then stores.
    int selected = 0;
    for (int i = 0; i < CImagesExportOptions::FileTypeCount(); ++i) {
        const ExportFileType& t = CImagesExportOptions::GetExportFileType(i);
        m_type->addItem(QString::fromLatin1(t.description), t.code);
        if (t.code == o.fileType)
            selected = i;
    }
    m_type->setCurrentIndex(selected);
    m_depthValue = o.bits != 24 ? 1 : 0;
    m_sizeValue = o.sameSize ? 0 : 1;
    m_widthValue = o.width;
    m_heightValue = o.height;
    m_dpiValue = o.resolution;
    m_sharpenOn = o.sharpen.on;
    m_kernelValue = o.sharpen.kernel;
    m_strengthValue = o.sharpen.strength;
    m_transparencyOn = o.useTransparency;
    m_colour = DWORD(o.transparencyColour);
    // The write must come before the read, or the empty boxes would replace the values loaded
    // above. The LUT list is outside both: its choice lives in the combo box until accept. The two
    // state updates come last because they go by the stored values.
    WriteControls();
    FillLUTList(o.lutName);
    ReadControls();
    UpdateNamingStates();
    UpdateOtherStates();
}

// The first entry has an empty value and stands for the object's own name, which the naming step
// falls back to when no field is set.
void CImagesExportSetupDlg::FillFieldList(int kind)
{
    m_fieldList->ResetContent();
    m_fieldList->AddItem(Variant(QString()), LoadString(1361), true);
    const CDetailsFields& fields = m_kinds[kind].fields;
    // The value is the name in upper case, so "Grade" is stored as "GRADE"; the naming step
    // compares without regard to case and still finds the field.
    for (int i = 0; i < fields.GetCount(); ++i)
        m_fieldList->AddItem(Variant(fields.GetAt(i).name.toUpper()), fields.GetAt(i).name);
}

// Row 0 is "[none]", so entry i sits at row i + 1: the LUT at index 2 is row 3. Matching goes by
// id and not by the name shown, and an empty or unknown id leaves row 0 chosen.
void CImagesExportSetupDlg::FillLUTList(const QString& name)
{
    const CLUTs& luts = CImagesExportOptions::Get().luts;
    m_lut->setUpdatesEnabled(false);
    m_lut->clear();
    m_lut->addItem(LoadString(1360));
    int chosen = 0;
    for (int i = 0; i < luts.GetCount(); ++i) {
        const CLUT entry = luts.At(i);
        m_lut->addItem(entry.name.isEmpty() ? entry.id : entry.name, entry.id);
        if (!name.isEmpty() && entry.id == name)
            chosen = i + 1;
    }
    m_lut->setCurrentIndex(chosen);
    m_lut->setUpdatesEnabled(true);
}

void CImagesExportSetupDlg::OnEditLUTs()
{
    // Output LUTs; the editor works on the options' list itself, so its OK stands even when this
    // dialog is cancelled afterwards.
    CLUTs& luts = CImagesExportOptions::Get().luts;
    const QString chosen = m_lut->currentIndex() > 0 ? m_lut->currentData().toString() : QString();
    CLUTsDlg editor(luts, true, chosen, this);
    // 1 is the OK result. After a cancel the combo box keeps its rows and its selection.
    if (editor.DoModal() == 1)
        FillLUTList(editor.Result());
}

// Moves the controls' contents into the values, the naming fields under the current tab's kind.
// Returns false at the first number box that does not hold a whole number; what comes before it
// has been taken by then, what comes after keeps its old value. The naming fields come first, so a
// bad number does not lose them on a tab change.
bool CImagesExportSetupDlg::ReadControls()
{
    // While WriteControls is filling the controls, a read would mix new contents with old ones
    // still shown.
    if (m_writing)
        return true;
    if (m_currentTab >= 0) {
        KindValues& k = m_kinds[CurrentKind()];
        k.text = m_text->text();
        if (m_legacy) {
            k.folderText = m_folderText->text();
        } else {
            k.use = m_use->checkedId();
            k.prefix = m_prefix->text();
            k.postfix = m_postfix->text();
            k.field = m_fieldList->GetValue();
        }
    }
    m_extensionValue = m_extension->text();
    m_depthValue = m_depth->checkedId();
    m_sizeValue = m_size->checkedId();
    // The chain stops at the first bad box, so there is one message and the focus stays on that
    // box.
    if (!ReadWholeNumber(m_width, &m_widthValue) || !ReadWholeNumber(m_height, &m_heightValue) ||
        !ReadWholeNumber(m_dpi, &m_dpiValue))
        return false;
    m_sharpenOn = m_sharpen->isChecked();
    m_kernelValue = m_kernel->GetIntValue();
    if (!ReadWholeNumber(m_strength, &m_strengthValue))
        return false;
    m_transparencyOn = m_transparency->isChecked();
    m_homeFolderValue = m_homeFolder->checkedId();
    return true;
}

void CImagesExportSetupDlg::WriteControls()
{
    m_writing = true;
    if (m_currentTab >= 0) {
        const KindValues& k = m_kinds[CurrentKind()];
        m_text->setText(k.text);
        if (m_legacy) {
            m_folderText->setText(k.folderText);
        } else {
            // button() gives null for an id the group lacks, such as the -1 that checkedId()
            // returns with nothing chosen. The buttons are then left as they are; the same holds
            // for the groups below.
            if (QAbstractButton* b = m_use->button(k.use))
                b->setChecked(true);
            m_prefix->setText(k.prefix);
            m_postfix->setText(k.postfix);
            m_fieldList->SetValue(k.field);
        }
    }
    m_extension->setText(m_extensionValue);
    if (QAbstractButton* b = m_depth->button(m_depthValue))
        b->setChecked(true);
    if (QAbstractButton* b = m_size->button(m_sizeValue))
        b->setChecked(true);
    m_width->setText(QString::number(m_widthValue));
    m_height->setText(QString::number(m_heightValue));
    m_dpi->setText(QString::number(m_dpiValue));
    m_sharpen->setChecked(m_sharpenOn);
    m_kernel->SetIntValue(m_kernelValue);
    m_strength->setText(QString::number(m_strengthValue));
    m_transparency->setChecked(m_transparencyOn);
    PaintColour();
    if (QAbstractButton* b = m_homeFolder->button(m_homeFolderValue))
        b->setChecked(true);
    m_writing = false;
}

// Field, prefix and postfix belong to the field mode (1) and the text to the text mode (2); with
// the original name (0) all four are off. The legacy form has no modes, so its text box stays
// enabled.
void CImagesExportSetupDlg::UpdateNamingStates()
{
    if (m_legacy)
        return;
    const int use = m_kinds[CurrentKind()].use;
    m_prefix->setEnabled(use == 1);
    m_postfix->setEnabled(use == 1);
    m_fieldList->setEnabled(use == 1);
    m_text->setEnabled(use == 2);
}

// Goes by the stored values and not by the buttons, so these must be up to date first. A disabled
// box keeps its contents and is still read, so it has to hold a valid number too.
void CImagesExportSetupDlg::UpdateOtherStates()
{
    m_width->setEnabled(m_sizeValue == 1);
    m_height->setEnabled(m_sizeValue == 1);
    m_kernel->setEnabled(m_sharpenOn);
    m_strength->setEnabled(m_sharpenOn);
    m_colourButton->setEnabled(m_transparencyOn);
}

void CImagesExportSetupDlg::OnTabChanged(int tab)
{
    // Read while m_currentTab still names the tab being left; after the next line its texts would
    // be stored under the new kind.
    ReadControls();
    m_currentTab = tab;
    // Kinds have different fields, so the list is rebuilt before WriteControls selects one in it.
    if (!m_legacy)
        FillFieldList(CurrentKind());
    UpdateNamingStates();
    WriteControls();
}

// Carries the values of every kind into the shared options, not just those of the tab shown. The
// dialog closes only when the number boxes could be read; otherwise it stays open with the focus
// on the bad one.
void CImagesExportSetupDlg::accept()
{
    const bool read = ReadControls();
    CImagesExportOptions& o = CImagesExportOptions::Get();
    // -1, from a group with no button chosen, becomes 0, which leaves home folders out of the
    // names.
    o.folderMode = m_homeFolderValue < 0 ? 0 : m_homeFolderValue;
    for (int kind : kSetupKinds) {
        const KindValues& k = m_kinds[kind];
        o.field[kind] = k.field.vt == VT_BSTR ? BstrToQString(k.field.bstrVal) : QString();
        if (m_legacy) {
            o.legacyFileNameTemplate[kind] = k.text;
            o.legacyFolderTemplate[kind] = k.folderText;
        } else {
            // Undoes the mapping made in Initialise: radio 1 is stored as 0, radio 2 as 2, and the
            // original-name radio 0 as 1.
            o.originalFileName[kind] = k.use == 2 ? 2 : k.use == 1 ? 0 : 1;
            o.fileNamePrefix[kind] = k.prefix;
            o.fileNameSuffix[kind] = k.postfix;
            o.fileNameTemplate[kind] = k.text;
        }
    }
    o.fileExtension = m_extensionValue;
    // The code comes from the item's data and not from its row, so the stored setting does not
    // depend on the order of the list.
    o.fileType = m_type->currentData().toInt();
    o.bits = m_depthValue == 1 ? 8 : 24;
    o.sameSize = m_sizeValue != 1;
    o.width = m_widthValue;
    o.height = m_heightValue;
    o.resolution = m_dpiValue;
    // Row 0, "[none]", is stored as an empty name; for the other rows the LUT's id is stored,
    // which is what FillLUTList compares with.
    o.lutName = m_lut->currentIndex() <= 0 ? QString() : m_lut->currentData().toString();
    o.sharpen.on = m_sharpenOn != 0;
    o.sharpen.kernel = std::int16_t(m_kernelValue);
    o.sharpen.strength = std::int16_t(m_strengthValue);
    o.useTransparency = m_transparencyOn != 0;
    o.transparencyColour = int(m_colour);
    if (read)
        QDialog::accept();
}

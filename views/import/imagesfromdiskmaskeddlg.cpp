// Listing the files of one folder whose names follow a template.
#include "views/import/imagesfromdiskmaskeddlg.h"

#include "core/filenameparts.h"
#include "core/shellhelpers.h"
#include "document/thedocument.h"
#include "platform/system/paths.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/waitcursor.h"
#include "views/common/valuetexts.h"
#include "views/import/imagecodes.h"
#include "views/import/imagesfromdiskdlg.h"
#include "views/import/imagesfromdisksettings.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <stdexcept>

namespace {
// Id 627 is the text AddMaskedFiles shows when it refuses to list files for a job with indexed
// pictures.
const StringTableRegistration kImagesfromdiskmaskeddlgStrings{
    {627, "Cannot import to an file with indexed images when you have not specified a filename image number width. "
          "Click on Setup to set a filename image number width or change the file image numbering to sequential under "
          "File, Properties from the main menu"},
};

// A number edit: empty reads as 0, otherwise its leading digits ("7x" reads 7).
int NumberText(QLineEdit* edit)
{
    int value = 0;
    // DDX_TextOrDefault fills value through its reference, so the 0 set above is only the starting
    // value.
    DDX_TextOrDefault(DataExchange::Save, edit, value, 0, BlankDefault::No);
    return value;
}
} // namespace

CImagesFromDiskMaskedDlg::CImagesFromDiskMaskedDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CImagesFromDiskMaskedDlg"));
    setWindowTitle(QStringLiteral("Import From Disk Masked"));
    auto* grid = new QGridLayout(this);
    const auto edit = [this](int id) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("ctl%1").arg(id));
        return e;
    };
    // Each label's letter moves to its field, as a dialog's labels do.
    const auto label = [this](const QString& text, QWidget* field) {
        auto* l = new QLabel(text, this);
        l->setBuddy(field);
        return l;
    };
    QLineEdit* folder = edit(IDC_FOLDER);
    grid->addWidget(label(QStringLiteral("&Path:"), folder), 0, 0);
    grid->addWidget(folder, 0, 1, 1, 3);
    auto* browse = new QPushButton(QStringLiteral("&Browse..."), this);
    browse->setObjectName(QStringLiteral("ctl%1").arg(IDC_BROWSE));
    // An auto-default button in a dialog can become the one that Enter presses; switching that off
    // keeps Enter in a field from opening the folder browser.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &CImagesFromDiskMaskedDlg::OnBrowse);
    grid->addWidget(browse, 0, 4);
    const struct {
        int id;
        const char* label;
    } parts[] = {{IDC_PREFIX, "p&re"}, {IDC_WIDTH, "+ &no-width"}, {IDC_POSTFIX, "+ p&ost"}, {IDC_EXTENSION, "+ e&xt"}};
    for (int i = 0; i < 4; ++i) {
        QLineEdit* e = edit(parts[i].id);
        grid->addWidget(label(QString::fromLatin1(parts[i].label), e), 1, i);
        grid->addWidget(e, 2, i);
        // textEdited fires for typing but not for setText. That matters because WriteControls
        // fills the fields one by one: a handler run after the first of them would call
        // ReadControls and overwrite the members not yet written with the old contents of their
        // fields.
        connect(e, &QLineEdit::textEdited, this, &CImagesFromDiskMaskedDlg::OnFormatChange);
    }
    grid->addWidget(new QLabel(QStringLiteral("eg."), this), 3, 0);
    m_example = new QLabel(this);
    m_example->setObjectName(QStringLiteral("ctl%1").arg(IDC_EXAMPLE));
    grid->addWidget(m_example, 3, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Leave the no-width field blank for filenames with no image numbers."), this), 4,
                    0, 1, 5);
    QLineEdit* from = edit(IDC_FROM);
    QLineEdit* to = edit(IDC_TO);
    grid->addWidget(label(QStringLiteral("&from image no"), from), 5, 0);
    grid->addWidget(from, 5, 1);
    grid->addWidget(label(QStringLiteral("&to image no"), to), 5, 2);
    grid->addWidget(to, 5, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so OK reaches the override below, which checks the range and stores the
    // settings before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 6, 0, 1, 5);

    const CImagesFromDiskSettings& s = GetImagesFromDiskSettings();
    m_folder = s.Path;
    m_from = s.fromNumber;
    m_to = s.toNumber;
    m_prefix = s.FilenamePre;
    m_width = s.FilenameWidth;
    m_postfix = s.FilenamePost;
    m_extension = s.FilenameExt;
    // The members must be loaded before this call. The example needs its own call afterwards,
    // since filling the fields from code does not trigger the edit handler.
    WriteControls();
    OnFormatChange();
}

QLineEdit* CImagesFromDiskMaskedDlg::Edit(int id) const
{
    // Finds a field by the object name the constructor gave it, so a field created without its
    // "ctl" name gives null here, and ReadControls and WriteControls would dereference that.
    return findChild<QLineEdit*>(QStringLiteral("ctl%1").arg(id));
}

QString CImagesFromDiskMaskedDlg::Example() const { return m_example->text(); }

void CImagesFromDiskMaskedDlg::ReadControls()
{
    // Copies the fields to the members only; the shared settings stay untouched until accept, so
    // Cancel drops whatever was typed.
    m_folder = Edit(IDC_FOLDER)->text();
    m_prefix = Edit(IDC_PREFIX)->text();
    m_width = NumberText(Edit(IDC_WIDTH));
    m_postfix = Edit(IDC_POSTFIX)->text();
    m_extension = Edit(IDC_EXTENSION)->text();
    m_from = NumberText(Edit(IDC_FROM));
    m_to = NumberText(Edit(IDC_TO));
}

void CImagesFromDiskMaskedDlg::WriteControls()
{
    Edit(IDC_FOLDER)->setText(m_folder);
    Edit(IDC_PREFIX)->setText(m_prefix);
    Edit(IDC_WIDTH)->setText(QString::number(m_width));
    Edit(IDC_POSTFIX)->setText(m_postfix);
    Edit(IDC_EXTENSION)->setText(m_extension);
    Edit(IDC_FROM)->setText(QString::number(m_from));
    Edit(IDC_TO)->setText(QString::number(m_to));
}

QString CImagesFromDiskMaskedDlg::FormatExample(const QString& prefix, int width, const QString& postfix,
                                                const QString& extension)
{
    // Joined, not formatted: a '%' in a part shows as typed.
    if (width != 0)
        return prefix + QStringLiteral("%1").arg(3, std::max(width, 1), 10, QLatin1Char('0')) + postfix +
               QLatin1Char('.') + extension;
    return prefix + QStringLiteral("<xxx>") + postfix + QLatin1Char('.') + extension;
}

void CImagesFromDiskMaskedDlg::OnFormatChange()
{
    ReadControls();
    m_example->setText(FormatExample(m_prefix, m_width, m_postfix, m_extension));
}

void CImagesFromDiskMaskedDlg::OnBrowse()
{
    // Reads the fields first, because WriteControls below rewrites all of them and would otherwise
    // undo edits made since the last read.
    ReadControls();
    m_folder = BrowseForFolder(this, m_folder, LoadString(625));
    WriteControls();
}

void CImagesFromDiskMaskedDlg::accept()
{
    ReadControls();
    // The limits are compared only when both are set, as 0 means no limit: from 10 to 5 is refused
    // with a beep and the dialog stays open, while from 10 to 0 is accepted as "10 and up".
    if (m_from != 0 && m_to != 0 && m_to < m_from) {
        QApplication::beep();
        Edit(IDC_TO)->setFocus();
        return;
    }
    CImagesFromDiskSettings& s = GetImagesFromDiskSettings();
    // The path is stored with its separator because AddMaskedFiles joins it directly to each file
    // name.
    s.Path = WithSeparator(m_folder);
    s.fromNumber = m_from;
    s.toNumber = m_to;
    s.FilenamePre = m_prefix;
    s.FilenameWidth = m_width;
    s.FilenamePost = m_postfix;
    s.FilenameExt = m_extension;
    QDialog::accept();
}

int CFilesArray::NumberOf(const QString& name, int position)
{
    // A negative position says that the template has no number, and every name then counts as 0.
    return position < 0 ? 0 : LeadingNumber(name, position);
}

int CFilesArray::GetNumber(int index) const
{
    if (index < 0 || index >= size())
        throw std::invalid_argument("no file name at that index");
    return NumberOf(at(index), m_position);
}

bool CFilesArray::InRange(const QString& name) const
{
    // With neither limit set the name passes without its number being read.
    if (m_lower == 0 && m_upper == 0)
        return true;
    const int n = NumberOf(name, m_position);
    // Each limit that is 0 drops out by itself: with lower 5 and upper 0, number 4 fails and
    // number 900 passes. Both limits are inclusive.
    return (m_lower == 0 || n >= m_lower) && (m_upper == 0 || n <= m_upper);
}

void CFilesArray::Sort(int order)
{
    // Strictly greater, so equal names are never swapped and the inner loop below ends at them. In
    // numeric order names with the same number fall back to the name, which also means that a list
    // without number positions sorts by name in either order.
    const auto greater = [this, order](const QString& a, const QString& b) {
        if (order == CImagesFromDiskSettings::Numeric) {
            const int na = NumberOf(a, m_position), nb = NumberOf(b, m_position);
            if (na != nb)
                return na > nb;
        }
        return a.compare(b, Qt::CaseInsensitive) > 0;
    };
    const int count = size();
    // The gap halves down to 1, for example 5, 2, 1 for ten names. Each pass is an insertion sort
    // over names that far apart, and the last pass, with gap 1, is what guarantees the full order.
    for (int gap = count / 2; gap > 0; gap /= 2) {
        for (int i = gap; i < count; ++i) {
            for (int j = i - gap; j >= 0 && greater(at(j), at(j + gap)); j -= gap)
                swapItemsAt(j, j + gap);
        }
    }
}

void CImagesFromDiskDlg::OnFilesAddMasked()
{
    CImagesFromDiskMaskedDlg masked(this);
    // The template is not read from the dialog object: accept has already put it in the settings,
    // where AddMaskedFiles finds it.
    if (masked.exec() != QDialog::Accepted)
        return;
    AddMaskedFiles();
}

void CImagesFromDiskDlg::AddMaskedFiles()
{
    const CImagesFromDiskSettings& s = GetImagesFromDiskSettings();
    // A job whose individual pictures are indexed needs a number from each file name, and width 0
    // means the template has none, so nothing is listed.
    if (m_document && m_document->IsOpen() && m_document->IsImageTypeIndexed(ImageTypeIndividual) && s.FilenameWidth == 0) {
        AfxMessageBox(627, MB_ICONWARNING);
        return;
    }
    // Paints the window now, since no events are handled until the directory has been read and the
    // rows added.
    repaint();
    CWaitCursor wait;
    // Path + prefix + "*" + postfix + "." + extension, matched as the file finder matches.
    const QString pattern = s.FilenamePre + QLatin1Char('*') + s.FilenamePost + QLatin1Char('.') + s.FilenameExt;
    // The number starts right after the prefix: with prefix "IMG_" it is read from index 4 of the
    // name. Width 0 passes -1, which turns number reading off. Beyond that test the width plays no
    // part in choosing files.
    CFilesArray names(s.FilenameWidth != 0 ? s.FilenamePre.size() : -1, s.fromNumber, s.toNumber);
    // The folder is opened through its local form, while the rows below keep the path as the
    // settings store it.
    const QDir dir(ToLocalPath(s.Path));
    const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(pattern),
                                   QRegularExpression::CaseInsensitiveOption);
    // Only this folder is read, not those below it. The order does not matter here because the
    // names are sorted afterwards.
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        if (match.match(info.fileName()).hasMatch() && names.InRange(info.fileName()))
            names << info.fileName();
    }
    // Sorting comes before the rows are added, so that they are added in the chosen order and
    // GetNumber(i) belongs to the same name as at(i).
    names.Sort(s.Order);
    // Painting is held back while rows are added, so a long list is not redrawn for each row; it
    // must be switched on again below or the list would stay frozen.
    m_list->setUpdatesEnabled(false);
    for (int i = 0; i < names.size(); ++i)
        AddFileRow(s.Path + names.at(i), names.GetNumber(i));
    m_list->setUpdatesEnabled(true);
    UpdateControls();
}

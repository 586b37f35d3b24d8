// The shared parts of the drivers' settings dialogs.
#include "drivers/skeleton/settingsdialog.h"

#include "drivers/skeleton/bagvalues.h"
#include "platform/system/paths.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
QWidget* HostWindow(unsigned long parent) { return parent ? QWidget::find(WId(parent)) : nullptr; }
} // namespace

CSettingsDlg::CSettingsDlg(unsigned long parent, const QString& caption) : QDialog(HostWindow(parent))
{
    setWindowTitle(caption);
}

void CSettingsDlg::SetId(QWidget* widget, int id) { widget->setObjectName(QStringLiteral("id%1").arg(id)); }

QLineEdit* CSettingsDlg::AddFolderField(QGridLayout* grid, const QString& label, int editId, int buttonId)
{
    const int row = grid->rowCount();
    auto* edit = new QLineEdit;
    edit->setMaxLength(259);
    SetId(edit, editId);
    auto* text = new QLabel(label);
    text->setBuddy(edit);
    auto* button = new QPushButton(QStringLiteral("..."));
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    SetId(button, buttonId);
    connect(button, &QPushButton::clicked, this, [this, edit] { PickFolder(this, edit); });
    grid->addWidget(text, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(button, row, 2, Qt::AlignLeft);
    return edit;
}

QGroupBox* CSettingsDlg::AddFormatChoices(QRadioButton* (&buttons)[3], const char* const (&labels)[3],
                                          const int (&ids)[3], int format)
{
    auto* group = new QGroupBox(QStringLiteral("Bitmap format"));
    auto* row = new QHBoxLayout(group);
    for (int i = 0; i < 3; ++i) {
        buttons[i] = new QRadioButton(QString::fromLatin1(labels[i]));
        SetId(buttons[i], ids[i]);
        row->addWidget(buttons[i]);
    }
    buttons[format >= 0 && format <= 2 ? format : 0]->setChecked(true);
    return group;
}

int CSettingsDlg::ReadFormat(QRadioButton* const (&buttons)[3])
{
    return buttons[1]->isChecked() ? 1 : buttons[2]->isChecked() ? 2 : 0;
}

QLineEdit* CSettingsDlg::Edit(int id, const QString& text)
{
    auto* edit = new QLineEdit(text);
    SetId(edit, id);
    return edit;
}

bool CSettingsDlg::Refuse(QWidget* field)
{
    QApplication::beep();
    field->setFocus();
    return false;
}

QRadioButton* CSettingsDlg::Radio(const QString& label, int id, bool checked)
{
    auto* button = new QRadioButton(label);
    SetId(button, id);
    button->setChecked(checked);
    return button;
}

QGroupBox* CSettingsDlg::Group(const QString& title, std::initializer_list<QWidget*> widgets)
{
    auto* box = new QGroupBox(title);
    auto* row = new QHBoxLayout(box);
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    return box;
}

std::unique_ptr<PaperSizeEditor> CSettingsDlg::AddSizesGroup(QVBoxLayout* outer, const PaperSizeTable& table)
{
    auto* sizes = new QGroupBox;
    auto* grid = new QGridLayout(sizes);
    auto editor =
        std::make_unique<PaperSizeEditor>(this, grid, QStringLiteral("&Sizes"), QStringLiteral("Size"), table);
    outer->addWidget(sizes);
    return editor;
}

QLineEdit* CSettingsDlg::AddFixedDpi(QGroupBox* format, int dpi, int id)
{
    auto* row = static_cast<QHBoxLayout*>(format->layout());
    auto* label = new QLabel(QStringLiteral("&DPI:"));
    auto* box = new QLineEdit(QString::number(dpi));
    SetId(box, id);
    box->setEnabled(false);
    label->setBuddy(box);
    row->addWidget(label);
    row->addWidget(box);
    return box;
}

void CSettingsDlg::ReadFixedDpi(const QLineEdit* box, std::int32_t& dpi)
{
    bool ok = false;
    const int value = box->text().toInt(&ok);
    if (ok && value >= kMinDpi && value <= kMaxDpi)
        dpi = value;
}

void CSettingsDlg::AddJobFolders(QGridLayout* grid, const QString& batchLabel, const QString& imagesLabel,
                                 const QString& batch, const QString& images, QLineEdit*& batchField,
                                 QLineEdit*& imagesField)
{
    batchField = AddFolderField(grid, batchLabel, 201, 202);
    imagesField = AddFolderField(grid, imagesLabel, 203, 204);
    batchField->setText(batch);
    imagesField->setText(images);
}

void CSettingsDlg::AddJpegOrTiff(QGridLayout* grid, int row, int column, int jpegId, int tiffId, int format,
                                 QRadioButton*& jpeg, QRadioButton*& tiff)
{
    jpeg = new QRadioButton(QStringLiteral("&JPEG"));
    tiff = new QRadioButton(QStringLiteral("&TIFF"));
    SetId(jpeg, jpegId);
    SetId(tiff, tiffId);
    (format == 1 ? tiff : jpeg)->setChecked(true);
    grid->addWidget(jpeg, row, column);
    grid->addWidget(tiff, row, column + 1);
}

QComboBox* CSettingsDlg::AddDpiField(QGridLayout* grid, const QString& label, int id, const QStringList& values)
{
    const int row = grid->rowCount();
    auto* box = new QComboBox;
    box->setEditable(true);
    box->addItems(values);
    SetId(box, id);
    auto* text = new QLabel(label);
    text->setBuddy(box);
    grid->addWidget(text, row, 0);
    grid->addWidget(box, row, 1);
    return box;
}

int CSettingsDlg::ReadDpi(const QComboBox* box)
{
    bool ok = false;
    const int value = box->currentText().trimmed().toInt(&ok);
    return ok ? value : 0;
}

void CSettingsDlg::AddButtons(QWidget* content)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(content);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    SetId(buttons->button(QDialogButtonBox::Ok), 1);
    SetId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool CSettingsDlg::CheckDpi(int dpi)
{
    if (dpi >= kMinDpi && dpi <= kMaxDpi)
        return true;
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("The resolution must be between %1 and %2 dpi.").arg(kMinDpi).arg(kMaxDpi));
    return false;
}

bool CSettingsDlg::Run() { return exec() == QDialog::Accepted; }

void CSettingsDlg::accept()
{
    if (ReadControls())
        QDialog::accept();
}

void PickFolder(QWidget* owner, QLineEdit* field)
{
    QFileDialog browser(owner);
    browser.setFileMode(QFileDialog::Directory);
    browser.setOption(QFileDialog::ShowDirsOnly, true);
    browser.setDirectory(ToLocalPath(field->text()));
    if (browser.exec() == QDialog::Accepted && !browser.selectedFiles().isEmpty())
        field->setText(browser.selectedFiles().first());
}

PaperSizeEditor::PaperSizeEditor(CSettingsDlg* dialog, QGridLayout* grid, const QString& label,
                                 const QString& sizeCaption, const PaperSizeTable& table)
    : m_dialog(dialog), m_caption(sizeCaption),
      m_codeLabel(sizeCaption == QLatin1String("Layout")    ? QStringLiteral("&Name:")
                  : sizeCaption == QLatin1String("Channel") ? QStringLiteral("&Number:")
                                                            : QStringLiteral("&Code:"))
{
    const int row = grid->rowCount();
    m_list = new QListWidget;
    CSettingsDlg::SetId(m_list, 207);
    auto* text = new QLabel(label);
    text->setBuddy(m_list);
    m_add = new QPushButton(QStringLiteral("&Add ..."));
    m_edit = new QPushButton(QStringLiteral("&Edit ..."));
    m_remove = new QPushButton(QStringLiteral("&Remove"));
    m_up = new QPushButton(QStringLiteral("Up"));
    m_down = new QPushButton(QStringLiteral("Down"));
    m_up->setIcon(dialog->style()->standardIcon(QStyle::SP_ArrowUp));
    m_down->setIcon(dialog->style()->standardIcon(QStyle::SP_ArrowDown));
    CSettingsDlg::SetId(m_add, 208);
    CSettingsDlg::SetId(m_edit, 210);
    CSettingsDlg::SetId(m_remove, 209);
    CSettingsDlg::SetId(m_up, 1102);
    CSettingsDlg::SetId(m_down, 1103);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_add, m_edit, m_remove, m_up, m_down})
        buttons->addWidget(b);
    buttons->addStretch();
    grid->addWidget(text, row, 0, Qt::AlignTop);
    grid->addWidget(m_list, row, 1);
    grid->addLayout(buttons, row, 2);
    for (std::size_t i = 0; i < table.size(); ++i)
        Put(-1, table[i]);
    QObject::connect(m_add, &QPushButton::clicked, dialog, [this] { Add(); });
    QObject::connect(m_edit, &QPushButton::clicked, dialog, [this] { Edit(); });
    QObject::connect(m_remove, &QPushButton::clicked, dialog, [this] { Remove(); });
    QObject::connect(m_up, &QPushButton::clicked, dialog, [this] { Move(-1); });
    QObject::connect(m_down, &QPushButton::clicked, dialog, [this] { Move(1); });
    QObject::connect(m_list, &QListWidget::itemDoubleClicked, dialog, [this] { Edit(); });
    QObject::connect(m_list, &QListWidget::currentRowChanged, dialog, [this] { Enable(); });
    Enable();
}

void PaperSizeEditor::Put(int row, const PaperSize& size)
{
    QListWidgetItem* item = row < 0 ? new QListWidgetItem(m_list) : m_list->item(row);
    item->setText(PaperSizeLine(size));
    item->setData(Qt::UserRole, size.code);
    item->setData(Qt::UserRole + 1, size.mm);
    item->setData(Qt::UserRole + 2, double(size.width));
    item->setData(Qt::UserRole + 3, double(size.height));
}

PaperSizeTable PaperSizeEditor::Table() const
{
    PaperSizeTable table;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem* item = m_list->item(i);
        table.push_back(PaperSize{item->data(Qt::UserRole).toString(), item->data(Qt::UserRole + 1).toBool(),
                                  float(item->data(Qt::UserRole + 2).toDouble()),
                                  float(item->data(Qt::UserRole + 3).toDouble())});
    }
    return table;
}

void PaperSizeEditor::Enable()
{
    const int row = m_list->currentRow();
    const bool selected = row >= 0 && row < m_list->count();
    m_edit->setEnabled(selected);
    m_remove->setEnabled(selected);
    m_up->setEnabled(selected && row > 0);
    m_down->setEnabled(selected && row + 1 < m_list->count());
}

void PaperSizeEditor::Add()
{
    PaperSize size;
    size.mm = NewPaperSizeUnitsMm();
    if (!EditSize(m_dialog, m_caption, m_codeLabel, &size))
        return;
    SetNewPaperSizeUnitsMm(size.mm);
    Put(-1, size);
    m_list->setCurrentRow(m_list->count() - 1);
    Enable();
}

void PaperSizeEditor::Edit()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    PaperSize size = Table()[std::size_t(row)];
    if (!EditSize(m_dialog, m_caption, m_codeLabel, &size))
        return;
    Put(row, size);
    m_list->setCurrentRow(row);
    Enable();
}

void PaperSizeEditor::Remove()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    delete m_list->takeItem(row);
    Enable();
}

void PaperSizeEditor::Move(int step)
{
    const int row = m_list->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= m_list->count())
        return;
    QListWidgetItem* item = m_list->takeItem(row);
    m_list->insertItem(to, item);
    m_list->setCurrentRow(to);
    Enable();
}

bool PaperSizeEditor::EditSize(QWidget* parent, const QString& caption, const QString& codeLabel, PaperSize* size)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(caption);
    auto* grid = new QGridLayout;
    // A print channel is known to the minilab by its number, never 0.
    const bool channel = caption == QLatin1String("Channel");
    const int shownNumber = size->code.trimmed().toInt();
    auto* code = new QLineEdit(!channel ? size->code : shownNumber != 0 ? QString::number(shownNumber) : QString());
    CSettingsDlg::SetId(code, 211);
    auto* width = new QLineEdit(size->width > 0 ? FormatG(size->width) : QString());
    auto* height = new QLineEdit(size->height > 0 ? FormatG(size->height) : QString());
    CSettingsDlg::SetId(width, 214);
    CSettingsDlg::SetId(height, 215);
    auto* inch = new QRadioButton(QStringLiteral("&inch"));
    auto* mm = new QRadioButton(QStringLiteral("&mm"));
    CSettingsDlg::SetId(inch, 212);
    CSettingsDlg::SetId(mm, 213);
    (size->mm ? mm : inch)->setChecked(true);
    auto* codeText = new QLabel(codeLabel);
    codeText->setBuddy(code);
    auto* sizeText = new QLabel(QStringLiteral("&Size:"));
    sizeText->setBuddy(width);
    grid->addWidget(codeText, 0, 0);
    grid->addWidget(code, 0, 1, 1, 3);
    grid->addWidget(sizeText, 1, 0);
    grid->addWidget(width, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("x")), 1, 2);
    grid->addWidget(height, 1, 3);
    grid->addWidget(inch, 2, 1);
    grid->addWidget(mm, 2, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    CSettingsDlg::SetId(ok, 1);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // A size above 10000 units is no paper (the stored table refuses it too).
    const auto number = [](const QLineEdit* e) {
        // A decimal point, or the user's own decimal separator.
        bool good = false;
        double v = e->text().trimmed().toDouble(&good);
        if (!good)
            v = QLocale().toDouble(e->text().trimmed(), &good);
        return good && v > 0 && v <= 10000 ? v : 0.0;
    };
    const auto channelNumber = [&] {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^\\s*[-+]?\\d+")).match(code->text());
        return m.hasMatch() ? m.captured().trimmed().toInt() : 0;
    };
    const auto codeGiven = [&] { return channel ? channelNumber() != 0 : !code->text().isEmpty(); };
    const auto check = [&] { ok->setEnabled(codeGiven() && number(width) > 0 && number(height) > 0); };
    for (QLineEdit* e : {code, width, height})
        QObject::connect(e, &QLineEdit::textChanged, &dialog, check);
    check();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (channel) {
        size->code = QStringLiteral("%1").arg(channelNumber(), 2, 10, QLatin1Char('0'));
    } else {
        size->code = code->text();
    }
    size->width = float(number(width));
    size->height = float(number(height));
    size->mm = mm->isChecked();
    return true;
}

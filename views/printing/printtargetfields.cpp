// The printer line and the print-to-file fields of the print dialogs.
#include "views/printing/printtargetfields.h"

#include "output/printing/print.h"
#include "views/printing/printdlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

template <typename W> W* Tagged(W* widget, int id, const QString& name)
{
    widget->setObjectName(name);
    widget->setProperty("controlId", id);
    return widget;
}

} // namespace

PrintTargetFields::PrintTargetFields(QWidget* dialog)
{
    target = Tagged(new QLabel(dialog), IDC_TARGET, QStringLiteral("target"));
    setup = Tagged(new QPushButton(QStringLiteral("&Setup"), dialog), IDC_SETUP, QStringLiteral("setup"));
    setup->setAutoDefault(false);
    path = Tagged(new QLineEdit(dialog), IDC_PATH, QStringLiteral("path"));
    browse = Tagged(new QPushButton(QStringLiteral("B&rowse"), dialog), IDC_BROWSE, QStringLiteral("browse"));
    browse->setAutoDefault(false);
    nextNumber = Tagged(new QLineEdit(dialog), IDC_NEXT_NUMBER, QStringLiteral("nextNumber"));
    nextNumber->setValidator(new QIntValidator(0, 999999999, nextNumber));
}

QGroupBox* PrintTargetFields::PrinterBox(QWidget* dialog) const
{
    auto* printer = new QGroupBox(QStringLiteral("Printer"), dialog);
    auto* printerLayout = new QHBoxLayout(printer);
    printerLayout->addWidget(target, 1);
    printerLayout->addWidget(setup);
    return printer;
}

QGridLayout* PrintTargetFields::FileRows(QWidget* dialog, const QString& nextNumberLabel) const
{
    auto* files = new QGridLayout;
    auto* pathLabel = new QLabel(QStringLiteral("&Path:"), dialog);
    pathLabel->setBuddy(path);
    files->addWidget(pathLabel, 0, 0);
    files->addWidget(path, 0, 1);
    files->addWidget(browse, 0, 2);
    auto* nextLabel = new QLabel(nextNumberLabel, dialog);
    nextLabel->setBuddy(nextNumber);
    files->addWidget(nextLabel, 1, 0);
    files->addWidget(nextNumber, 1, 1);
    return files;
}

void PrintTargetFields::Load(const CPrint& print) const
{
    path->setText(print.GetFilenamePath());
    nextNumber->setText(QString::number(print.FilenameNextNo));
}

void PrintTargetFields::Store(CPrint& print) const
{
    print.SetFilenamePath(path->text());
    print.FilenameNextNo = nextNumber->text().toInt();
}

void PrintTargetFields::ShowTarget() const
{
    target->setText(PrintTargetLabel());
    path->setEnabled(PrintTargetHasPath());
    browse->setEnabled(PrintTargetHasPath());
    nextNumber->setEnabled(PrintTargetHasNextNumber());
}

// The queue import's file choice and progress dialog, and the import's windows over the main
// window.
#include "views/queues/queueimportdlgs.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

QString CQueueImportOpenDlg::Choose(QWidget* parent, const QueueImportSettings& settings)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Text file to import queue"), settings.path,
                                        QStringLiteral("Text files (*.txt *.csv);;All files (*)"));
}

CQueueImportingDlg::CQueueImportingDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Importing queue"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_path = new QLabel(this);
    m_item = new QLabel(this);
    m_layout = new QLabel(this);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_abort = new QPushButton(QStringLiteral("&Abort"), this);
    layout->addWidget(m_path);
    layout->addWidget(m_item);
    layout->addWidget(m_layout);
    layout->addWidget(m_progress);
    layout->addWidget(m_abort);
    connect(m_abort, &QPushButton::clicked, this, [this] { m_stopped = true; });
}

void CQueueImportingDlg::SetPath(const QString& path)
{
    m_path->setText(path);
}

void CQueueImportingDlg::SetPosition(int percent)
{
    m_progress->setValue(qBound(0, percent, 100));
}

void CQueueImportingDlg::ShowEntry(const QString& item, const QString& layout, const CPackPageRecord&)
{
    m_item->setText(item);
    m_layout->setText(layout);
}

void CQueueImportingDlg::ProcessEvents()
{
    QApplication::processEvents();
}

QString CQueueImportingDlg::PathText() const
{
    return m_path->text();
}

QString CQueueImportingDlg::EntryText() const
{
    return m_item->text() + QLatin1Char('/') + m_layout->text();
}

int CQueueImportingDlg::Position() const
{
    return m_progress->value();
}

QString QueueImportWidgets::ChooseFile(CTheDocument&, QueueImportSettings& settings)
{
    return CQueueImportOpenDlg::Choose(m_main, settings);
}

std::unique_ptr<QueueImportProgress> QueueImportWidgets::MakeProgress(CTheDocument&)
{
    // No parent: the main window is disabled for the import, and the dialog must take the abort.
    auto dialog = std::make_unique<CQueueImportingDlg>(nullptr);
    dialog->show();
    if (m_main)
        dialog->move(m_main->geometry().center() - dialog->rect().center());
    return dialog;
}

bool QueueImportWidgets::DisableMainWindow()
{
    if (!m_main)
        return true;
    const bool wasDisabled = !m_main->isEnabled();
    m_main->setEnabled(false);
    return wasDisabled;
}

void QueueImportWidgets::EnableMainWindow()
{
    if (m_main)
        m_main->setEnabled(true);
}

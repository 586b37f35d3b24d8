// A job file with one subject and queue pages on a plain pack layout, a stand-in queue view that
// answers the print commands' requests, a message box recorder, and the print settings reset.
#pragma once

#include "core/events.h"
#include "design/designs.h"
#include "design/designset.h"
#include "document/documentevents.h"
#include "document/imageimport.h"
#include "document/packpagerecord.h"
#include "document/jobfileoptions.h"
#include "document/queueviewevents.h"
#include "document/thedocument.h"
#include "output/printing/print.h"
#include "platform/ui/userinterface.h"
#include "tests/output/packs/packtestdesigns.h"
#include "tests/support/iccprofiles.h"
#include "tests/support/testenv.h"
#include "views/printing/printcommands.h"
#include "views/printing/printsheetdlg.h"
#include "zorimage/engine.h"

#include <QApplication>
#include <QDir>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace printjob {

// What the shown queue view would answer: all its pages, and its selection.
class QueueViewStandIn : public EventSink {
public:
    void OnEvent(EventSource*, Event* event) override
    {
        if (auto* request = dynamic_cast<QueueRequestEvent*>(event)) {
            request->handled = true;
            request->keys = keys;
        } else if (auto* selection = dynamic_cast<QueueSelectionRequestEvent*>(event)) {
            selection->handled = true;
            selection->kind = selected.isEmpty() ? QueueSelectionRequestEvent::None
                              : selected.size() == 1 ? QueueSelectionRequestEvent::One
                                                     : QueueSelectionRequestEvent::Several;
            selection->key = selected.isEmpty() ? CObjectID() : selected.first();
            selection->keys = selected.size() > 1 ? selected : CObjectIDList();
        } else if (dynamic_cast<PrePrintEvent*>(event)) {
            ++prePrint;
        } else if (dynamic_cast<PostPrintEvent*>(event)) {
            ++postPrint;
        }
    }
    CObjectIDList keys;
    CObjectIDList selected;
    int prePrint = 0;
    int postPrint = 0;
};

// Message boxes answered with their default button, and kept; file choices kept and answered
// with the chosen list.
class BoxRecorder : public UserInterface {
public:
    int MessageBox(const QString&, const QString& text, UINT flags) override
    {
        texts << text;
        return DefaultMessageBoxAnswer(flags);
    }
    QStringList ChooseFiles(const FileChoice& choice, QWidget*) override
    {
        choices.push_back(choice);
        return chosen;
    }
    QStringList texts;
    std::vector<FileChoice> choices;
    QStringList chosen;
};

class PrintJob : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
        InstallDesignLibrary();
    }
    void SetUp() override
    {
        m_folder = testenv::NewFolder(QStringLiteral("printing"));
        testenv::ResetGlobals();
        GetPrintSettings() = CPrint();
        GetJobFileOptions().FilesPath = m_folder + QLatin1Char('/');
        ASSERT_TRUE(doc.NewDocument(m_folder + QLatin1Char('/') + JobName() + QStringLiteral(".qwf"), 0, JobAttributes(),
                                    false));
        CDesigns* designs = doc.GetDesigns();
        ASSERT_TRUE(designs);
        const QString path = m_folder + QStringLiteral("/Plain.plt");
        packtest::SaveDesign(0, path, {packtest::Hole{}}, DesignSize{zorImage::Inches, 2, 3, 0}, {});
        packtest::FileDesign(designs->GetPackLayoutSet(), QStringLiteral("Plain"), path);
        designs->GetPacks().AddLayout(CPacks::Layout{path, QStringLiteral("Plain"), QStringLiteral("Plain"),
                                                     QStringLiteral("Plain"), QStringLiteral("P1"), QStringLiteral("S1"),
                                                     QString()});
        const CObjectID room = doc.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QStringLiteral("R"));
        subject = doc.CreateSubject(room, QString(), CDetailsValues(), QStringLiteral("S1"));
        // The subject has its picture, as a pupil on a printed page has: a page without one is
        // reported instead of printed.
        const QString picturePath = m_folder + QStringLiteral("/S1.jpg");
        QImage picture(40, 60, QImage::Format_RGB32);
        picture.fill(QColor(200, 170, 140));
        ASSERT_TRUE(picture.save(picturePath, "JPG"));
        ASSERT_FALSE(ImportImageFile(doc, picturePath, true).IsEmpty());
        doc.MatchImageToSubject(1, subject);
        ASSERT_FALSE(doc.GetImageForObject(CTypedObjectID(OT_SUBJECT, subject), QString()).IsEmpty());
        queue = doc.GetSelectedPackQueue();
        profile = QDir(m_folder).filePath(QStringLiteral("out.icc"));
        QFile file(profile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testicc::PrinterProfile(2.2, 0.64));
        file.close();
        doc.Advise(&view);
        ui = std::make_unique<ScopedUserInterface>(&boxes);
    }
    void TearDown() override
    {
        ui.reset();
        doc.Unadvise(&view);
        GetPrintSettings() = CPrint();
    }
    // The job's name, which names its print jobs.
    virtual QString JobName() const { return QStringLiteral("Prints"); }
    // A queue page of the subject; digital pages are uploaded, not printed.
    CObjectID Queue(int copies, bool digital = false)
    {
        CPackPageRecord page(CPackPageRecord::ObjectPack, queue, CTypedObjectID(OT_SUBJECT, subject), CTypedKeyList(),
                             QList<CTypedObjectID>(), CTypedObjectID(), copies);
        page.Layout = QStringLiteral("Plain");
        if (digital) {
            page.DigitalKind = 2;
            page.Size1 = -1;
            page.Size2 = -1;
            page.Email = QStringLiteral("pupil@example.org");
        }
        const CObjectID key = doc.AddToQueue(page);
        view.keys.push_back(key);
        return key;
    }
    // Runs step on the next modal dialog of the type, once it is shown.
    template <class Dialog>
    static void OnDialog(std::function<void(Dialog*)> step)
    {
        QTimer::singleShot(0, [step] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            step(dialog);
        });
    }
    // Prints the item sheets through the sheet dialog with every sheet chosen.
    void PrintEveryItemSheet()
    {
        OnDialog<CPrintSheetDlg>([](CPrintSheetDlg* dialog) {
            dialog->OnSelectAll(true);
            dialog->accept();
        });
        PrintItemSheets(DocumentPtr(&doc), nullptr);
    }
    void ToPdf(const QString& folder)
    {
        CPrint& print = GetPrintSettings();
        print.ToScript = PrintToPdf;
        print.IcmProfilePDF = profile;
        print.PDF_DPI = 100;
        print.FilenamePathPDF = folder;
    }
    // A folder of the name in the test's folder, made the PDF target's path.
    QString PdfFolder(const QString& name = QStringLiteral("pdf"))
    {
        const QString out = m_folder + QLatin1Char('/') + name;
        QDir().mkpath(out);
        ToPdf(out);
        return out;
    }

    QString m_folder, profile;
    CTheDocument doc{2};
    CObjectID subject, queue;
    QueueViewStandIn view;
    BoxRecorder boxes;
    std::unique_ptr<ScopedUserInterface> ui;
};

// The file fields of a print dialog as the user meets them: the path, Browse and next-number
// fields tabbed through in that order after Setup, and the text of the label that names each field.
struct FileFields {
    bool inTabOrder = false;
    QString pathLabel;
    QString nextNumberLabel;
};

inline FileFields FileFieldsOf(QWidget* dialog)
{
    FileFields fields;
    QStringList order;
    for (QWidget* w = dialog->nextInFocusChain(); w && w != dialog; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            order << w->objectName();
    const int setup = order.indexOf(QStringLiteral("setup"));
    fields.inTabOrder = setup >= 0 && order.mid(setup + 1, 3) == QStringList{QStringLiteral("path"), QStringLiteral("browse"),
                                                                             QStringLiteral("nextNumber")};
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->buddy() && label->buddy()->objectName() == QStringLiteral("path"))
            fields.pathLabel = label->text();
        else if (label->buddy() && label->buddy()->objectName() == QStringLiteral("nextNumber"))
            fields.nextNumberLabel = label->text();
    }
    return fields;
}

} // namespace printjob

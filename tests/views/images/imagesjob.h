// The job files of the images view tests: a job of many small pictures made once per process
// and opened as a fresh copy by each test, with the view opened over it.
#pragma once

#include "document/imageimport.h"
#include "document/thedocument.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"
#include "views/images/imagesoptions.h"
#include "views/images/individualimagesview.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace imagestest {

constexpr int kJobFile = 2;

// A saved job of count images numbered 1 to count, each a 48 by 36 picture of its own colour.
inline QString JobOf(int count)
{
    static std::map<int, QString> made;
    const auto found = made.find(count);
    if (found != made.end())
        return found->second;
    const QString folder = testenv::NewFolder(QStringLiteral("images-job-%1").arg(count));
    QStringList paths;
    for (int n = 1; n <= count; ++n) {
        QImage picture(48, 36, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(n * 37 % 360, 180, 200));
        const QString path = folder + QStringLiteral("/img_%1.jpg").arg(n, 5, 10, QLatin1Char('0'));
        picture.save(path, "JPG");
        paths << path;
    }
    const QString job = folder + QStringLiteral("/Images.qwf");
    CTheDocument doc(kJobFile);
    EXPECT_TRUE(doc.NewDocument(job, 0, JobAttributes(), false));
    ImportImageFiles(doc, paths, false);
    EXPECT_TRUE(doc.SaveDocument());
    doc.CloseDocument();
    made[count] = job;
    return job;
}

// A view over a fresh copy of the job of count images, shown, active and filled.
struct OpenJob {
    CTheDocument doc{kJobFile};
    std::unique_ptr<CIndividualImagesView> view;
    QString path;

    // makeView, when given, makes the view (a test's own kind of images view).
    using ViewMaker = std::function<std::unique_ptr<CIndividualImagesView>(const DocumentPtr&)>;

    explicit OpenJob(int count, DWORD flags = 0, const QString& name = QStringLiteral("copy"), const ViewMaker& makeView = {})
    {
        ImagesOptions::Unbind();
        ImagesFilterRunState::Get() = ImagesFilterRunState();
        const QString folder = jobfiletest::PrepareJobFileFolder();
        path = folder + QLatin1Char('/') + name + QStringLiteral(".qwf");
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(JobOf(count), path));
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        view = makeView ? makeView(DocumentPtr(&doc)) : std::make_unique<CIndividualImagesView>(DocumentPtr(&doc));
        EXPECT_TRUE(view->Create());
        view->resize(800, 640);
        view->show();
        view->SetActive(true);
        EXPECT_TRUE(doc.OpenDocument(path, flags));
    }
    ~OpenJob()
    {
        view.reset();
        doc.CloseDocument();
    }
    // The image numbered n (1 first).
    CObjectID Image(int n) const { return doc.GetImages(ImageTypeIndividual).at(n - 1); }
};

} // namespace imagestest

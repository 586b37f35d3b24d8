// The fixture the pack and sheet page tests start from: a new job file in a folder of its own,
// the engine's classes registered, the design library installed and the page options as they
// start; pictures of one colour imported into it, pack layouts and plates filed in its library.
#pragma once

#include "design/designs.h"
#include "document/imageimport.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "output/pages/pageoptions.h"
#include "tests/output/packs/packtestdesigns.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include <initializer_list>
#include <vector>

namespace packtest {

class DesignsJob : public ::testing::Test {
protected:
    // The folder's name and the job file's name in it.
    DesignsJob(const char* folder, const char* job) : m_folderName(QString::fromLatin1(folder)), m_jobName(QString::fromLatin1(job)) {}

    static void SetUpTestSuite()
    {
        ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
        InstallDesignLibrary();
    }
    void SetUp() override
    {
        GetPageOptions() = PageOptions();
        m_folder = testenv::NewFolder(m_folderName);
        GetJobFileOptions().FilesPath = m_folder + QLatin1Char('/');
        ASSERT_TRUE(m_doc.NewDocument(m_folder + QLatin1Char('/') + m_jobName, 0, JobAttributes(), false));
        m_designs = m_doc.GetDesigns();
        ASSERT_TRUE(m_designs);
    }
    // A picture of one colour saved as "pictureN.jpg" and imported as image number N.
    CObjectID Picture(int number, const QColor& colour, QSize size = QSize(40, 60))
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = m_folder + QStringLiteral("/picture%1.jpg").arg(number);
        EXPECT_TRUE(picture.save(path, "JPG"));
        const CObjectID image = ImportImageFile(m_doc, path, false, number);
        EXPECT_FALSE(image.IsEmpty());
        return image;
    }

    // A pack layout of the size with the holes, filed in the job's library and its pack definitions.
    CPacks::Layout FileLayout(const QString& name, const std::vector<Hole>& holes, std::initializer_list<int> versions,
                              const DesignSize& size)
    {
        const QString path = m_folder + QLatin1Char('/') + name + QStringLiteral(".plt");
        SaveDesign(0, path, holes, size, versions);
        FileDesign(m_designs->GetPackLayoutSet(), name, path);
        CPacks::Layout layout{path, name, name + QStringLiteral(" description"), name + QStringLiteral("-key"),
                              QStringLiteral("P"), QStringLiteral("S"), QString()};
        m_designs->GetPacks().AddLayout(layout);
        return layout;
    }
    // A plate two by three inches with one hole, filed likewise.
    CPacks::Plate AddPlate(const QString& name)
    {
        const QString path = m_folder + QLatin1Char('/') + name + QStringLiteral(".pit");
        SaveDesign(1, path, {Hole{}}, DesignSize{Inches, 2, 3, 0}, {});
        FileDesign(m_designs->GetPlateSet(), name, path);
        CPacks::Plate plate{path, name, name + QStringLiteral(" plate"), name + QStringLiteral("-key"), QString(), QString()};
        m_designs->GetPacks().AddPlate(plate);
        return plate;
    }

    QString m_folder;
    CTheDocument m_doc{2};
    DocumentPtr m_ptr{&m_doc};
    CDesigns* m_designs = nullptr;

private:
    QString m_folderName;
    QString m_jobName;
};

} // namespace packtest

// The job of the Find and Match tests: a fresh copy of a saved job of small images, with name
// fields, three subjects, a folder and a family, opened with the match view and the bar over it.
#pragma once

#include "document/documentevents.h"
#include "document/thedocument.h"
#include "tests/views/images/imagesjob.h"
#include "tests/views/match/namefields.h"
#include "views/match/findandmatchdlg.h"
#include "views/match/matchoptions.h"
#include "views/match/matchview.h"
#include "zorimage/engine.h"

#include <QImage>
#include <QPainter>

#include <memory>
#include <typeinfo>
#include <vector>

namespace matchtest {

// Records the names of the events the document raises.
struct EventLog : EventSink {
    std::vector<std::string> names;
    void OnEvent(EventSource*, Event* event) override { names.push_back(typeid(*event).name()); }
    template <typename E> int Count() const
    {
        int n = 0;
        for (const std::string& name : names)
            n += name == typeid(E).name();
        return n;
    }
};

struct MatchJob {
    CTheDocument doc{imagestest::kJobFile};
    std::unique_ptr<CMatchView> view;
    std::unique_ptr<CFindAndMatchDlg> bar;
    QString path;
    CObjectID folder, family, smith, smythe, asmus;

    explicit MatchJob(int images)
    {
        zorImage::RegisterEngineClasses();
        MatchOptions::Unbind();
        const QString folderPath = jobfiletest::PrepareJobFileFolder();
        path = folderPath + QStringLiteral("/match.qwf");
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(imagestest::JobOf(images), path));
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_TRUE(doc.OpenDocument(path, 0));
        CDetailsFields fields;
        fields.Add(Named("L", "Last", DSR_LAST_NAME));
        fields.Add(Named("F", "First", DSR_FIRST_NAME));
        fields.Add(Named("M", "Middle", DSR_MIDDLE_NAME));
        fields.Add(Named("ID", "Student id", DSR_NONE));
        fields.Add(Named("H", "Height", DSR_HEIGHT));
        doc.SetItemDetailFields(fields);
        folder = doc.CreateFolder(CObjectID(), QStringLiteral("Room 9"), CDetailsValues(), QString());
        family = doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Parker"), CDetailsValues(), QString());
        smith = doc.CreateSubject(folder, QString(), Names("Smith", "John"), QString());
        smythe = doc.CreateSubject(folder, QString(), Names("Smythe", "Ann", "B"), QString());
        asmus = doc.CreateSubject(folder, QString(), Names("Asmus", "Eva"), QString());
        OpenViews();
    }
    void OpenViews()
    {
        view = std::make_unique<CMatchView>(DocumentPtr(&doc));
        view->resize(700, 500);
        view->show();
        view->SetActive(true);
        EXPECT_TRUE(view->Create());
        view->SetActive(true);
        bar = std::make_unique<CFindAndMatchDlg>(DocumentPtr(&doc));
        bar->Create();
        bar->SetActive(true);
        bar->show();
    }
    ~MatchJob()
    {
        bar.reset();
        view.reset();
        doc.CloseDocument();
    }
    // The match-table row of image n (1 first).
    CObjectID Row(int n) const { return doc.GetMatchTableKeys().at(n - 1); }
    // The view's first cell drawn at once into a black picture of the cell's size.
    QImage DrawFirstCell(const QRect& cell) const
    {
        QImage drawn(cell.size(), QImage::Format_RGB32);
        drawn.fill(Qt::black);
        QPainter dc(&drawn);
        view->OnDrawCell(view->List(), dc, 0, cell, cell, COwnerCellCtl::DrawNow);
        return drawn;
    }
};

} // namespace matchtest

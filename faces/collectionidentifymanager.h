// CollectionIdentifyManager: finds the same persons across the jobs of a job collection. It
// detects faces where none were detected yet (when asked to), groups the subjects that show one
// person across the jobs (each job's subjects compared with those of the jobs before it, the open
// job last), removes again the face data it detected itself (when asked to) and emits each group.
#pragma once

#include "document/documentptr.h"
#include "faces/objectwithfaces.h"
#include "model/objectid.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

class Faces;
class FacesMatcher;
class Progress;
class QWidget;

class CollectionIdentifyManager : public QObject {
    Q_OBJECT
public:
    // One subject of one entry: entry, provider position (always 0 here) and the subject's id.
    struct FaceKey {
        int entry = 0;
        int provider = 0;
        QVariant id;
        // "%1:%2:%3".
        QString text() const;
        // Three parts give the two numbers and the id text; any other count (0, 0, null).
        static FaceKey parse(const QString& text);
        friend bool operator<(const FaceKey& a, const FaceKey& b);
        friend bool operator==(const FaceKey& a, const FaceKey& b);
    };
    struct Entry {
        QString name;
        QList<ObjectWithFacesProviderPtr> providers;
    };

    CollectionIdentifyManager(const DocumentPtr& document, QWidget* parent);
    ~CollectionIdentifyManager() override;

    void addJobs(const QList<DocumentPtr>& jobs);
    void Run(bool detect, bool discard);

    const QList<QList<FaceKey>>& groups() const { return m_groups; }
    // The images whose faces this run detected, per document.
    const QMap<CTheDocument*, CObjectIDList>& detectedImages() const { return m_detected; }

signals:
    void identifiedGroup(QList<ObjectWithFacesPtr> objects);

private:
    bool collectAndMatch(bool detect, Faces& service, Progress& progress);
    bool detectFaces(const DocumentPtr& document, Faces& service, Progress& progress);
    void matchJob(FacesMatcher& matcher, int i, Progress& progress);
    bool collectJob(FacesMatcher& matcher, int i, Progress& progress);
    void discardDetectedFaces(Progress& progress);
    void emitGroups(Progress& progress);

    DocumentPtr m_document;
    QList<DocumentPtr> m_jobs;
    QMap<CTheDocument*, CObjectIDList> m_detected;
    QList<Entry> m_entries;
    QWidget* m_parent;
    QList<QList<FaceKey>> m_groups;
    QMap<FaceKey, int> m_groupIndex;
};

// Gives every identifiable object of the group one new common identity (a new GUID's key text);
// objects of other kinds are passed over.
void LinkIdentifiedObjects(const QList<ObjectWithFacesPtr>& objects);

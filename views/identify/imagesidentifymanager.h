// ImagesIdentifyManager: identifies a selection of images of the open job by their faces against
// the subjects, families and folders of other jobs: groups the images by person, offers each
// group to one job after the other (the first that recognises it settles it), shows the
// suggestions in the identify dialog and re-emits the dialog's decisions.
#pragma once

#include "document/documentptr.h"
#include "faces/objectwithfaces.h"
#include "views/identify/imageidentifyitem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class FacesMatcher;
class Progress;
class QWidget;

// What identification says when none of its pictures has stored faces.
QString NoFacesDetectedText();

class ImagesIdentifyManager : public QObject {
    Q_OBJECT
public:
    struct IdentifyJob {
        QString name;
        QList<ObjectWithFacesProviderPtr> providers;
    };

    // parent: the window the dialog is parented to; not owned.
    ImagesIdentifyManager(const DocumentPtr& document, QWidget* parent);
    ~ImagesIdentifyManager() override;

    void addJob(const QList<ObjectWithFacesProviderPtr>& providers, const QString& name);
    // Recognises the images and runs the dialog on the suggestions; nothing is shown without a
    // face service or when the user cancels the recognition.
    void identify(const ImagesWithFaces& images, int mode);

    // The suggestions of the images, in the dialog's order; false without a face service or when
    // cancelled. What identify shows.
    bool recognize(const ImagesWithFaces& images, int mode, QList<ImageIdentifyItem>& items);
    const QList<IdentifyJob>& jobs() const { return m_jobs; }

    // Runs the dialog: the tests answer it; by default it runs modally.
    using DialogRunner = std::function<void(class ImagesIdentifyDlg&)>;
    static DialogRunner& Runner();

signals:
    void createdObject(CTypedObjectID object_id);
    void identifiedObject(ImageIdentifyItem item, CTypedObjectID object_id);
    void unidentified(ImageIdentifyItem item);

private:
    bool recognizeJob(const DocumentPtr& document, QList<ImagesWithFaces>& remaining, QList<ObjectWithFacesProviderPtr> providers,
                      QList<ImageIdentifyItem>& items, FacesMatcher& matcher, Progress& progress);
    void addUnrecognized(const QList<ImagesWithFaces>& remaining, QList<ImageIdentifyItem>& items);

    DocumentPtr m_document;
    QList<IdentifyJob> m_jobs;
    QWidget* m_parent;
};

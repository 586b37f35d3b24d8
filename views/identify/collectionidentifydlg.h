// CollectionIdentifyDlg: the options of the collection identification by faces (detect faces
// where none were detected, then keep or discard the face data detected), stored on OK as the
// program options "CollectionIdentifyDetectFaces" and "CollectionIdentifyDetectedFacesDiscard".
#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QRadioButton;

// The two options, bound by the application to its options object; unbound, each holds its
// default (detect on, discard off).
struct CollectionIdentifyOptions {
    bool* detectFaces;
    bool* discardDetected;
    static CollectionIdentifyOptions& Get();
    static void Bind(const CollectionIdentifyOptions& places);
};

class CollectionIdentifyDlg : public QDialog {
    Q_OBJECT
public:
    explicit CollectionIdentifyDlg(QWidget* parent);
    // Disables the parent window while the dialog runs; true when accepted.
    bool execModal();

    QCheckBox* detectBox() const { return m_detect; }
    QGroupBox* detectedGroup() const { return m_group; }
    QRadioButton* retainButton() const { return m_retain; }
    QRadioButton* discardButton() const { return m_discard; }

public slots:
    void resetState();
    void ok();

private:
    QWidget* m_caller;
    QCheckBox* m_detect;
    QGroupBox* m_group;
    QRadioButton* m_retain;
    QRadioButton* m_discard;
};

class DocumentPtr;
// The document's "Legacy identify faces" command: the options, then the collection
// identification against the earlier jobs within 16, oldest first, linking each group found.
void RunCollectionIdentify(const DocumentPtr& document, QWidget* mainWindow);

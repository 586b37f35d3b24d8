// CImagesExportDlg: writes images of the open job into a folder as image files, named by the
// images export options' rules, or copies their original files; in its folder form, the images
// of the subjects and families of checked folders, with those of earlier jobs of the collection.
#pragma once

#include "document/documentptr.h"
#include "model/objectid.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"
#include "views/exports/saveprogresssink.h"
#include "zorimage/bitmapinterfaces.h"

#include <QDialog>
#include <QMap>
#include <QStringList>
#include <functional>
#include <map>
#include <set>

class CTheDocument;
class CropScale;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

// One image to write under a file name that still holds its "@{index}" place.
struct ExportNameEntry {
    QString fileName;
    CTheDocument* document = nullptr;
    CObjectID imageId;
};

// Target folders and their file names, both compared without regard to case, each name with its
// entries in the order they were filed.
struct CaseInsensitiveLess {
    bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
};
using ExportNameTable =
    std::map<QString, std::map<QString, QList<ExportNameEntry>, CaseInsensitiveLess>, CaseInsensitiveLess>;

// The document's two commands: the job's images, or the images of chosen folders' objects.
enum class ImagesExportMode { Images, Folders };

// What the folder form takes of each subject or family.
struct FolderImageChoice {
    // Every image of the object (unless one per year).
    bool all = true;
    // Its representative image.
    bool primary = false;
    // Its image of each of these poses, in their order (empty names kept).
    bool poses = false;
    QStringList poseNames;
    // Earlier jobs' objects: their representative image too.
    bool legacy = false;
    // One image per job: the first pose image found, else the representative one.
    bool onePerYear = false;
};

class CImagesExportDlg : public QDialog {
    Q_OBJECT
public:
    // The document's command: all, the selected or the filtered images of the job.
    explicit CImagesExportDlg(const DocumentPtr& document, QWidget* parent = nullptr);
    CImagesExportDlg(const DocumentPtr& document, ImagesExportMode mode, QWidget* parent = nullptr);
    // The retouch list's form: copies the original files of exactly these images.
    CImagesExportDlg(const DocumentPtr& document, const CObjectIDList& images, QWidget* parent = nullptr);
    ~CImagesExportDlg() override;

    bool AllCopied() const { return m_allCopied; }

    // Runs the export of the dialog's choices (Start).
    void OnStart();
    void OnStop() { m_stopRequested = true; }
    // Names each image once for every subject, family and folder it belongs to; the number of
    // entries placed. With legacy naming the options' legacy templates name the files; the
    // details document (null: the images' own) gives the home folders and their names.
    int BuildExportNames(CTheDocument* document, const CObjectIDList& images, ExportNameTable& table, bool legacy = false,
                         CTheDocument* details = nullptr);
    // Appends the chosen images of each object not handled yet, and marks it handled.
    void CollectObjectImages(CObjectIDList& images, std::set<CTypedObjectID>& handled, CTheDocument* document,
                             const QList<CTypedObjectID>& objects, const FolderImageChoice& choice);

    bool IsFolderMode() const { return m_folderMode; }
    // The folders whose box is checked, in the key order.
    const std::set<CObjectID>& CheckedFolders() const { return m_checkedFolders; }
    // The folder form's tree: the root "All" with the job's folders under it.
    QTreeWidget* FolderTree() const { return m_tree; }
    QTreeWidgetItem* FolderItem(const CObjectID& folder) const;
    QCheckBox* AllImagesBox() const { return m_allImagesBox; }
    QCheckBox* PrimaryBox() const { return m_primaryBox; }
    QCheckBox* PosesBox() const { return m_posesBox; }
    QLineEdit* PosesEdit() const { return m_posesEdit; }
    QCheckBox* LegacyBox() const { return m_legacyBox; }
    QCheckBox* OnePerYearBox() const { return m_onePerYearBox; }

    QLineEdit* PathEdit() const { return m_pathEdit; }
    QRadioButton* AllButton() const { return m_all; }
    QRadioButton* SelectedButton() const { return m_selected; }
    QRadioButton* FilteredButton() const { return m_filtered; }
    QCheckBox* CopyOriginalsBox() const { return m_copyOriginalsBox; }
    QCheckBox* UseInternalBox() const { return m_useInternalBox; }
    QCheckBox* MaskBox() const { return m_maskBox; }
    QCheckBox* BackgroundBox() const { return m_backgroundBox; }
    QLabel* WithLabel() const { return m_withLabel; }
    QPushButton* SetupButton() const { return m_setup; }
    QPushButton* StartButton() const { return m_start; }
    QPushButton* StopButton() const { return m_stop; }
    QPushButton* ExitButton() const { return m_exit; }
    QLabel* ResultLabel() const { return m_result; }
    QLabel* StatusLabel() const { return m_status; }
    // Called after each image of a run with the count so far (tests press Stop from here).
    void SetAfterImage(std::function<void(int)> hook) { m_afterImage = std::move(hook); }
    // Called with the file progress at each of the engine's save events (tests press Stop from here).
    void SetDuringSave(std::function<void(int)> hook) { m_duringSave = std::move(hook); }
    QProgressBar* FileProgress() const { return m_file; }

protected:
    void reject() override;
    void done(int result) override;

private:
    void Build();
    void BuildImagesChoice(QVBoxLayout* layout);
    void BuildFoldersChoice(QVBoxLayout* layout);
    void Load();
    void Store() const;
    // Asks the images view for its selection, its filtered set and the view set it shows.
    void AskImagesView();
    void OnBrowse();
    void OnSetup();
    void OnUpdateControls();
    void RunImagesExport();
    // The folder form: its tree, its boxes and its run.
    void BuildFolderTree();
    void AddChildFolders(QTreeWidgetItem* parent, const CObjectID& folder);
    void OnFolderTreeClick(QTreeWidgetItem* item);
    void SetFolderCheck(QTreeWidgetItem* item, bool checked);
    void CheckChildFolders(QTreeWidgetItem* item, bool checked);
    void OnAllImages();
    void OnPrimaryOrPoses();
    void RunFolderExport();
    // With legacy images only the objects that an earlier job knows by identity.
    QList<CTypedObjectID> SelectRunObjects(const QList<CTypedObjectID>& objects, const QList<DocumentPtr>& previous) const;
    void PrepareRun();
    int CopyOriginalFiles(CTheDocument* document, const CObjectIDList& images);
    int ExportNamedImages(const ExportNameTable& table, int total);
    // The tone curve is the options' LUT as a VARIANT, taken once per run (empty: none).
    bool WriteExportImage(CTheDocument* document, const CObjectID& image, int type, int bits, const VARIANT& curve,
                          const QString& path);
    ComPtr<zorImage::IBitmap> RenderImagesExportBitmap(zorImage::IBitmap* image, zorImage::IBitmap* mask,
                                                      zorImage::IBitmap* background, const CropScale& crop, bool sameSize,
                                                      int width, int height, int resolution, const VARIANT& curve,
                                                      bool sharpen, int kernel, int strength, DWORD keyColour);
    bool SaveImagesExportBitmap(const QString& path, zorImage::IBitmap* bitmap, int type, int bits);
    void ReportRunEnd(int written);
    void ShowPreview(zorImage::IBitmap* bitmap);
    void PumpMessages();
    QString ExportFolder() const;

    DocumentPtr m_document;
    bool m_folderMode = false;
    bool m_givenListMode = false;
    CObjectIDList m_givenImages;
    bool m_allCopied = false;
    bool m_busy = false;
    bool m_stopRequested = false;
    bool m_includeOff = false;
    CObjectIDList m_selectedImages;
    CObjectIDList m_filteredImages;
    CObjectID m_viewName;
    std::function<void(int)> m_afterImage;
    // The application asked to quit during the run.
    bool m_quitRequested = false;
    std::function<void(int)> m_duringSave;
    // Hears the engine's save progress into the file progress, and answers a Stop.
    ComPtr<SaveProgressSink> m_saveSink;

    QLineEdit* m_pathEdit = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_setup = nullptr;
    QLabel* m_withLabel = nullptr;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_selected = nullptr;
    QRadioButton* m_filtered = nullptr;
    QCheckBox* m_copyOriginalsBox = nullptr;
    QCheckBox* m_useInternalBox = nullptr;
    QCheckBox* m_maskBox = nullptr;
    QCheckBox* m_backgroundBox = nullptr;
    QProgressBar* m_overall = nullptr;
    QProgressBar* m_file = nullptr;
    QLabel* m_currentFile = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_result = nullptr;
    QLabel* m_preview = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_exit = nullptr;

    QCheckBox* m_allImagesBox = nullptr;
    QCheckBox* m_primaryBox = nullptr;
    QCheckBox* m_posesBox = nullptr;
    QLineEdit* m_posesEdit = nullptr;
    QCheckBox* m_legacyBox = nullptr;
    QCheckBox* m_onePerYearBox = nullptr;
    QTreeWidget* m_tree = nullptr;
    QTreeWidgetItem* m_rootItem = nullptr;
    QMap<CObjectID, QTreeWidgetItem*> m_itemOfFolder;
    QMap<QTreeWidgetItem*, CObjectID> m_folderOfItem;
    std::set<CObjectID> m_checkedFolders;
    // Set while the dialog itself changes the tree's boxes, so that only clicks are handled.
    bool m_updatingTree = false;
};

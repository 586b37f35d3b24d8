// CImagesExportDlg: writes images of the open job into a folder as image files, named by the
// images export options' rules, or copies their original files.
#pragma once

#include "document/documentptr.h"
#include "model/objectid.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"
#include "views/saveprogresssink.h"
#include "zorimage/bitmapinterfaces.h"

#include <QDialog>
#include <QMap>
#include <functional>
#include <map>

class CTheDocument;
class CropScale;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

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

class CImagesExportDlg : public QDialog {
    Q_OBJECT
public:
    // The document's command: all, the selected or the filtered images of the job.
    explicit CImagesExportDlg(const DocumentPtr& document, QWidget* parent = nullptr);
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

    QLineEdit* PathEdit() const { return m_pathEdit; }
    QRadioButton* AllButton() const { return m_all; }
    QRadioButton* SelectedButton() const { return m_selected; }
    QRadioButton* FilteredButton() const { return m_filtered; }
    QCheckBox* CopyOriginalsBox() const { return m_copyOriginalsBox; }
    QCheckBox* UseInternalBox() const { return m_useInternalBox; }
    QCheckBox* MaskBox() const { return m_maskBox; }
    QCheckBox* BackgroundBox() const { return m_backgroundBox; }
    QCheckBox* OverwriteBox() const { return m_overwriteBox; }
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
    void Load();
    void Store() const;
    // Asks the images view for its selection, its filtered set and the view set it shows.
    void AskImagesView();
    void OnBrowse();
    void OnSetup();
    void OnUpdateControls();
    void RunImagesExport();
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
    QCheckBox* m_overwriteBox = nullptr;
    QProgressBar* m_overall = nullptr;
    QProgressBar* m_file = nullptr;
    QLabel* m_currentFile = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_result = nullptr;
    QLabel* m_preview = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_exit = nullptr;
};

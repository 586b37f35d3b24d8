// Export types and their exporters: the category and type interfaces the wizard lists, the
// exporter interface the progress dialog drives, and the text (standard, MSP) and yearbook
// (yearbook, simple photo) types with their exporters.
#pragma once

#include "exchange/export/exporttextwriter.h"
#include "model/objectid.h"
#include "model/objectssort.h"
#include "platform/com/unknown.h"
#include "zorimage/bitmapinterfaces.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

class CExport;
class CItemsSet;
class CropScale;
struct CChromaKey;
class CExportType;

class CExportCategory {
public:
    virtual ~CExportCategory() = default;
    virtual QString GetName() const = 0;
    virtual int GetTypeCount() const = 0;
    // std::out_of_range past the end.
    virtual CExportType* GetType(int index) const = 0;
};

using ExportTypeList = std::vector<std::shared_ptr<CExportType>>;

// A category of the registry: refers to the registry's name and type list, owns neither.
class CATEGORY : public CExportCategory {
public:
    CATEGORY(const QString* name, const ExportTypeList* types) : m_name(name), m_types(types) {}
    QString GetName() const override { return *m_name; }
    int GetTypeCount() const override { return int(m_types->size()); }
    CExportType* GetType(int index) const override { return m_types->at(size_t(index)).get(); }

private:
    const QString* m_name;
    const ExportTypeList* m_types;
};

class CExportTo {
public:
    virtual ~CExportTo() = default;
    virtual bool Begin() { return true; }
    virtual void End(bool /*success*/) {}
    virtual QString GetImageViewId() = 0;
    virtual void CreateSort(CItemsSort& /*sort*/) {}
    virtual void GetItemsSet(CItemsSet& set);
    virtual bool ExportsImages() { return false; }
    virtual bool KeepsSubjectsWithoutImages() { return false; }
    // One subject with one image, or with none when image is null; false stops the run.
    virtual bool ExportImage(const CObjectID& subject, zorImage::IBitmap* image, zorImage::IBitmap* mask,
                             zorImage::IBitmap* background, const CropScale& view, const CChromaKey& chromaKey) = 0;

    // The progress dialog's sink of the image files' save progress (none: saved without progress).
    void SetSaveEvents(zorImage::IBitmapEvents* events) { m_saveEvents = events; }
    zorImage::IBitmapEvents* SaveEvents() const { return m_saveEvents.Get(); }

private:
    ComPtr<zorImage::IBitmapEvents> m_saveEvents;
};

class CExportType {
public:
    virtual ~CExportType() = default;
    virtual QString GetName() const = 0;
    virtual bool SubjectsHaveId() const = 0;
    virtual bool WantsLabInfo() const = 0;
    virtual bool HasGroupColumn() const = 0;
    virtual bool WantsSchoolFields() const = 0;
    virtual bool IsPspaType() const = 0;
    virtual bool OffersGreyscale() const = 0;
    virtual bool ForcesGreyscale() const = 0;
    virtual bool HasLargeSize() const = 0;
    virtual bool OffersDosNames() const = 0;
    virtual bool OffersImageChoice() const = 0;
    // A new exporter for the run, owned by the caller.
    virtual CExportTo* CreateExporter(CExport& exportRun) = 0;
};

// The base of the text exporters: the run, its counters and the names already given.
class CTxtExportTo : public CExportTo {
public:
    CTxtExportTo(CExport& exportRun, CExportType* type);
    QString GetImageViewId() override;
    void GetItemsSet(CItemsSet& set) override;

protected:
    // The image file name of the run's naming (by number, the subject's ID or its key) with its
    // extension; counts the images.
    QString NextImageFileName(const CObjectID& subject, int reference, int format);
    // The run's text coding, from the options; before text goes out in the ANSI code page, the
    // values of the run's lines (with the image folder and volume name they name) and the other
    // texts that it cannot hold are told and the user chooses UTF-8, the code page or no run (false).
    bool ChooseTextCoding(const QString& lineTemplate, bool perPackage, const QString& imageFolder,
                          const QString& volumeName, const QStringList& otherTexts = QStringList());
    // A file or folder name that the text files can name: in the code page, what it lacks is "_".
    QString NameInTextCoding(const QString& name) const;

    CExport* m_export;
    QString m_lastSubject;
    int m_subjectCounter = 0;
    int m_imageCounter = 0;
    std::map<QString, int> m_namesGiven;
    CExportType* m_type;
    bool m_utf8 = false;
};

class STANDARD : public CExportType {
public:
    QString GetName() const override { return Name; }
    bool SubjectsHaveId() const override { return true; }
    bool WantsLabInfo() const override { return false; }
    bool HasGroupColumn() const override { return GroupColumn; }
    bool WantsSchoolFields() const override { return false; }
    bool IsPspaType() const override { return false; }
    bool OffersGreyscale() const override { return false; }
    bool ForcesGreyscale() const override { return false; }
    bool HasLargeSize() const override { return false; }
    bool OffersDosNames() const override { return false; }
    bool OffersImageChoice() const override { return Multiple; }
    CExportTo* CreateExporter(CExport& exportRun) override;
    virtual bool LinesPerPackage() const { return false; }

    QString Name;
    int Width = 0, Height = 0, Resolution = -1;
    int Format = 10, Bits = 24, Reference = 0;
    QString LineTemplate;
    QString ImagesFolder, TextFile;
    bool GroupColumn = false;
    bool Multiple = false;

    class EXPORT_TO : public CTxtExportTo {
    public:
        EXPORT_TO(CExport& exportRun, STANDARD* type) : CTxtExportTo(exportRun, type), m_standard(type) {}
        bool Begin() override;
        void End(bool success) override;
        bool ExportsImages() override { return m_standard->OffersImageChoice(); }
        bool ExportImage(const CObjectID& subject, zorImage::IBitmap* image, zorImage::IBitmap* mask,
                         zorImage::IBitmap* background, const CropScale& view, const CChromaKey& chromaKey) override;

    protected:
        STANDARD* m_standard;
        QString m_imageFolder;
        ExportTextWriter m_writer;
    };
};

class MSP : public STANDARD {
public:
    CExportTo* CreateExporter(CExport& exportRun) override;
    bool LinesPerPackage() const override { return true; }

    class EXPORT_TO : public STANDARD::EXPORT_TO {
    public:
        using STANDARD::EXPORT_TO::EXPORT_TO;
        bool KeepsSubjectsWithoutImages() override { return true; }
    };
};

class YEARBOOK : public CExportType {
public:
    QString GetName() const override { return Name; }
    bool SubjectsHaveId() const override { return HasIdColumn; }
    bool WantsLabInfo() const override { return true; }
    bool HasGroupColumn() const override { return true; }
    bool WantsSchoolFields() const override { return true; }
    bool IsPspaType() const override { return true; }
    bool OffersGreyscale() const override { return true; }
    bool ForcesGreyscale() const override { return Greyscale; }
    bool HasLargeSize() const override
    {
        return LargeWidth != Width || LargeHeight != Height || LargeResolution != Resolution;
    }
    bool OffersDosNames() const override { return true; }
    bool OffersImageChoice() const override { return true; }
    CExportTo* CreateExporter(CExport& exportRun) override;

    QString Name;
    int Width = 0, Height = 0, Resolution = 0;
    int Format = 10;
    bool Greyscale = false;
    int LargeWidth = 0, LargeHeight = 0, LargeResolution = 0;
    QString LineTemplate;
    QString ExtraFieldNames;
    int FieldCount = 13;
    bool HasIdColumn = false;
    QString VolumeFolder;
    QString GroupNumberFormat = QStringLiteral("%.2d");
    bool PerGroupTextFiles = true;

    class EXPORT_TO : public CTxtExportTo {
    public:
        EXPORT_TO(CExport& exportRun, YEARBOOK* type) : CTxtExportTo(exportRun, type), m_yearbook(type) {}
        bool Begin() override;
        void End(bool success) override;
        void CreateSort(CItemsSort& sort) override;
        bool ExportsImages() override { return m_yearbook->OffersImageChoice(); }
        bool KeepsSubjectsWithoutImages() override { return false; }
        bool ExportImage(const CObjectID& subject, zorImage::IBitmap* image, zorImage::IBitmap* mask,
                         zorImage::IBitmap* background, const CropScale& view, const CChromaKey& chromaKey) override;
        virtual bool BeginGroup(const CObjectID& subject);

    protected:
        // The group a subject falls in: (key, value text, whether it is a folder key).
        virtual QString GroupKey(const CObjectID& subject, QString* value, bool* byFolder);

        YEARBOOK* m_yearbook;
        QString m_volumePath;
        ExportTextWriter m_mainWriter;
        ExportTextWriter m_groupWriter;
        QString m_volumeName;
        QString m_groupFolderId;
        QString m_groupValue;
        QString m_groupPath;
        QString m_groupName;
        int m_groupCounter = 0;
        bool m_hasGroup = false;
    };
};

class SIMPLEPHOTO : public YEARBOOK {
public:
    SIMPLEPHOTO()
    {
        HasIdColumn = true;
        GroupNumberFormat = QStringLiteral("%.4d-");
        PerGroupTextFiles = false;
    }
    bool SubjectsHaveId() const override { return true; }
    bool WantsLabInfo() const override { return false; }
    bool HasGroupColumn() const override { return false; }
    bool WantsSchoolFields() const override { return false; }
    bool OffersGreyscale() const override { return false; }
    bool ForcesGreyscale() const override { return false; }
    bool HasLargeSize() const override { return false; }
    bool OffersDosNames() const override { return false; }
    CExportTo* CreateExporter(CExport& exportRun) override;

    class EXPORT_TO : public YEARBOOK::EXPORT_TO {
    public:
        using YEARBOOK::EXPORT_TO::EXPORT_TO;
        void CreateSort(CItemsSort& sort) override;

    protected:
        QString GroupKey(const CObjectID& subject, QString* value, bool* byFolder) override;
    };
};

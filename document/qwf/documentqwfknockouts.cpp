// The knockout provider of the job file: requests to the background-removal service kept in the
// job's knockout table, and cut-outs that come back made the image's alpha.
#include "document/qwf/documentqwf.h"

#include "core/exiforientation.h"
#include "core/filenameparts.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/knockoutprovider.h"
#include "document/qwf/imagestopic.h"
#include "document/documentevents.h"
#include "platform/com/stream.h"
#include "platform/system/messageinserts.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

namespace {

// Keeps one knockout request per image in the job's table and turns a returned cut-out into the
// image's alpha. A request is entered as Requested, is listed as pending while its image exists,
// and ends as Failed or Done, or is removed. Completing it checks the cut-out first, then writes
// its file and renditions, and updates the table and the image record last. Each change to the
// table marks the job dirty and raises an image event.
constexpr DWORD kAlphaFileLinked = 0x10000;

// Builds the exception and leaves the throw to the caller. The texts go in for %1 and %2; a
// message with only %1 leaves the second one empty.
std::runtime_error Failure(const char* text, const QString& first, const QString& second = QString())
{
    return std::runtime_error(FormatMessageInserts(QString::fromLatin1(text), {first, second}).toStdString());
}

// The cut-out's file beside the original: its title with ".png". An earlier cut-out there is
// replaced; only when that name is the original itself (a PNG original) the first free
// "title-N.png" is taken, so that the original is never overwritten.
QString CutOutPath(const QString& original)
{
    const QFileInfo info(original);
    const QString folder = info.absolutePath();
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place does not start an extension, so ".tif" stays whole as a title, while
    // "a.b.tif" gives "a.b".
    const QString title = dot > 0 ? name.left(dot) : name;
    const QString target = folder + QLatin1Char('/') + title + QStringLiteral(".png");
    if (!QFileInfo::exists(original) || QFileInfo(target).absoluteFilePath() != info.absoluteFilePath())
        return target;
    QString candidate = target;
    // For an original "p.png" the target is taken by the original itself, so "p-1.png" is tried,
    // then "p-2.png", until a name is free.
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate = folder + QLatin1Char('/') + title + QStringLiteral("-%1.png").arg(n);
    return candidate;
}

} // namespace

// Holds a plain pointer to the job and no state of its own, so a provider must not be used after
// its job is gone.
class CTheDocumentQWF::KnockoutProviderImpl final : public KnockoutProvider {
public:
    explicit KnockoutProviderImpl(CTheDocumentQWF* job) : m_job(job) {}

    KnockoutJobInfo GetJobInfo() override
    {
        KnockoutJobInfo info;
        info.jobKey = m_job->GetJobKey();
        info.jobName = m_job->GetTitle();
        return info;
    }

    void GetImageSizes(int, int& limit, QList<QPair<int, int>>& sizes) override
    {
        limit = 0;
        sizes.clear();
    }

    KnockoutImageInfo GetImageInfo(const CObjectID& image) override
    {
        KnockoutImageInfo info;
        if (!m_job->IsImageThumbnailMissing(image, ImageKindOriginal))
            return info;
        info.key = m_job->GetImageKey(image);
        info.type = m_job->FindImageType(image);
        info.path = m_job->ResolveImagePath(m_job->GetImageFile(image));
        if (!info.path.isEmpty())
            info.fileName = GetFileNamePart(info.path);
        return info;
    }

    // An image without a resolved path and a file that does not open both give null. The file is
    // shared with the caller and closes when the last holder lets go of it.
    std::shared_ptr<QFile> OpenImageFile(const CObjectID& image) override
    {
        const KnockoutImageInfo info = GetImageInfo(image);
        if (info.path.isEmpty())
            return nullptr;
        auto file = std::make_shared<QFile>(info.path);
        if (!file->open(QIODevice::ReadOnly))
            return nullptr;
        return file;
    }

    void SetRequested(const CObjectID& image, const QString& knockoutKey, bool setDefault, const QDateTime& requestedAt,
                      const QString& requestedBy) override
    {
        KnockoutEntry entry;
        entry.KnockoutKey = knockoutKey;
        entry.SetDefault = setDefault;
        entry.RequestedAt = requestedAt;
        entry.RequestedBy = requestedBy;
        entry.Status = KnockoutEntry::Requested;
        // Replaces the whole entry, so the message and status of an earlier request for the same
        // image do not linger.
        m_job->m_images->knockouts[image] = entry;
        Changed(image);
    }

    void SetFailed(const CObjectID& image, const QString& message) override
    {
        // The entry is changed in place: the key, time and requester of the request stay beside
        // the message.
        KnockoutEntry& entry = m_job->m_images->knockouts[image];
        entry.Message = message;
        entry.Status = KnockoutEntry::Failed;
        Changed(image);
    }

    QList<QPair<CObjectID, QString>> GetPending() override
    {
        QList<QPair<CObjectID, QString>> pending;
        // Requests whose image has left the job are passed over but stay in the table.
        for (const auto& knockout : m_job->m_images->knockouts)
            if (knockout.second.Status == KnockoutEntry::Requested && m_job->ImageExists(knockout.first))
                pending.append({knockout.first, knockout.second.KnockoutKey});
        return pending;
    }

    void SetDone(const CObjectID& image, const QString& returnedFile) override
    {
        CImageKnockouts& table = m_job->m_images->knockouts;
        // A cut-out for an image without an entry, for example after Remove, is dropped silently.
        const auto found = table.find(image);
        if (found == table.end())
            return;
        // Everything is checked before anything changes: the image, then the cut-out's bytes.
        const int type = m_job->FindImageType(image);
        // Called only for its check; the record itself is fetched again for writing further down.
        m_job->ImageRecord(image);
        QFile returned(returnedFile);
        if (!returned.open(QIODevice::ReadOnly))
            throw Failure("Unable to open file '%1'", returnedFile);
        const QByteArray bytes = returned.readAll();
        returned.close();
        ComPtr<IStream> memory;
        if (FAILED(CreateMemoryStream(bytes, memory.ReleaseAndGetAddressOf())))
            throw Failure("Unable to open file '%1'", returnedFile);
        // Decoded before any file is touched, so bytes that are not a picture cannot replace an
        // earlier cut-out.
        ComPtr<zorImage::IBitmap3> loaded = LoadImageFromStream(memory.Get());
        if (!loaded)
            throw Failure("huh? '%1'", returnedFile);

        QString original = GetImageInfo(image).path;
        if (original.isEmpty()) {
            // An image kept only in the job: its cut-out goes beside the job file, named by its key.
            const QString job = m_job->GetPathName();
            original = (job.isEmpty() ? QDir::tempPath() : QFileInfo(job).absolutePath()) + QLatin1Char('/') +
                       MakeValidFileName(m_job->GetImageKey(image).isEmpty() ? image.Text() : m_job->GetImageKey(image));
        }
        const QString target = CutOutPath(original);
        if (QFileInfo::exists(target) && !QFile::remove(target))
            throw Failure("Unable to remove file '%1'", target);
        QSaveFile save(target);
        // The order matters: commit is reached only when all bytes were written. QSaveFile writes
        // to a temporary file until then, so no half-written cut-out appears under the target
        // name.
        if (!save.open(QIODevice::WriteOnly) || save.write(bytes) != bytes.size() || !save.commit())
            throw Failure("Unable to copy file '%1' to '%2'", returnedFile, target);

        ComPtr<zorImage::IBitmap> picture = loaded.As<zorImage::IBitmap>();
        m_job->WriteImageRenditions(image, ImageKindAlpha, true, CImageProcessing(), picture.Get(), type, true);
        m_job->StoreImageRenditions(image, ImageKindAlpha, true, CImageProcessing(), picture.Get());
        // The orientation is read from the original's file, not from the cut-out, and kept in the
        // record as the alpha's own. Without such a file it is 0.
        const int orientation = QFileInfo::exists(original) ? ReadExifOrientation(original) : 0;

        KnockoutEntry& entry = found->second;
        entry.Message.clear();
        entry.Status = KnockoutEntry::Done;
        CImageRecord& record = m_job->WritableImageRecord(image);
        // The alpha becomes the default picture only if the request asked for it; otherwise the
        // default kind stays as it was.
        if (entry.SetDefault)
            record.defaultKind = ImageKindAlpha;
        record.alphaPresent = 1;
        // Only the name is kept, without the folder.
        record.alphaFile = GetFileNamePart(target);
        record.alphaExifOrientation = std::int16_t(orientation);
        record.flags |= kAlphaFileLinked;
        Changed(image);
    }

    void Remove(const CObjectID& image) override
    {
        // Forgets the request only; an alpha already made from it stays. Without an entry nothing
        // changes and no event is raised.
        if (m_job->m_images->knockouts.erase(image) != 0)
            Changed(image);
    }

private:
    void Changed(const CObjectID& image)
    {
        m_job->SetDirty();
        // The image may have been deleted while its request was out; the event then carries -1 as
        // the index.
        ImageChangedEvent event(image, m_job->ImageIndexOrNone(image));
        m_job->RaiseEvent(event);
    }

    CTheDocumentQWF* m_job;
};

// Each call makes a new provider, but all of them work on the job's one table and so see the same
// requests.
KnockoutProviderPtr CTheDocumentQWF::GetKnockoutProvider()
{
    return std::make_shared<KnockoutProviderImpl>(this);
}

// A job file keeps its requests and cut-outs itself, so nothing stands in the way of a knockout.
QString CTheDocumentQWF::GetKnockoutUnavailableReason() const
{
    return QString();
}

int CTheDocumentQWF::ImageIndexOrNone(const CObjectID& image) const
{
    return ImageExists(image) ? GetImageIndex(image) : -1;
}

// The poses customers chose online and the registrations of subjects and families: downloaded
// from the ordering service, stored, and acknowledged once stored.
#include "document/thedocument.h"

#include "core/base64.h"
#include "core/errorreport.h"
#include "core/progress.h"
#include "core/textconv.h"
#include "document/orderevents.h"
#include "document/facedetector.h"
#include "document/facesservice.h"
#include "document/fieldtexts.h"
#include "document/portalclient.h"
#include "document/portalxml.h"
#include "platform/ui/messagebox.h"
#include "zorimage/bitmapcodec.h"

#include <mutex>

namespace {

using portalxml::Element;

// The root name becomes both the opening and the closing tag, and entries goes in unchanged, so
// callers must have escaped each attribute value already.
PortalContent AcknowledgementBody(const QByteArray& root, const QByteArray& entries)
{
    PortalContent content;
    content.contentType = "text/xml";
    content.data = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><" + root + ">" + entries + "</" + root + ">";
    return content;
}

// One registration as read from the reply. Only record and photograph are handed to the job; the
// keys and the type serve to find or create the subject or family and its folder.
// ImportRegistration fills in record.Object and record.FolderId later.
struct Registration {
    CRegistrationRecord record;
    QString subjectKey;
    QString familyKey;
    QString type;
    QString folderKey;
    QByteArray photograph;
};

Registration ReadRegistration(const Element& e)
{
    Registration r;
    r.record.Key = e.Attribute("key");
    const QDateTime created = portalxml::IsoDateTime(e.Attribute("created"));
    // The date and clock time are kept as parsed and merely labelled UTC, with no conversion: a
    // parsed 14:30 stays 14:30. An unreadable date leaves Created at its default.
    if (created.isValid())
        r.record.Created = QDateTime(created.date(), created.time(), Qt::UTC);
    r.record.Email = e.Attribute("email");
    r.type = e.Attribute("registration-type");
    r.subjectKey = e.Attribute("subject-key");
    r.familyKey = e.Attribute("family-key");
    if (const Element* folder = e.First("folder")) {
        r.folderKey = folder->Attribute("key");
        r.record.FolderName = folder->text;
    }
    for (const Element* field : e.Every("field"))
        r.record.Details.append({field->Attribute("field"), field->text});
    if (const Element* image = e.First("image")) {
        QByteArray text = image->text.toLatin1();
        // The padding is cut before decoding, so "QQ==" reaches the decoder as "QQ". A text that
        // does not decode leaves the photograph empty, and the registration is then handled like
        // one without a picture.
        while (text.endsWith('='))
            text.chop(1);
        std::vector<std::uint8_t> bytes;
        if (Base64Decode(text.constData(), std::size_t(text.size()), bytes))
            r.photograph = QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
    }
    return r;
}

// Joins the email and the non-empty detail values for the progress text and the refusal message.
// Details "Anna", "" and "5B" give the email followed by "; Anna; 5B".
QString Description(const Registration& r)
{
    QStringList parts{r.record.Email};
    for (const RegistrationDetail& d : r.record.Details)
        if (!d.Value.isEmpty())
            parts << d.Value;
    return parts.join(QStringLiteral("; "));
}

void EndRegistrations(CTheDocument& doc)
{
    DownloadRegistrationsEndEvent end;
    doc.FireEvent(end);
}

// Detects the faces of a registration photograph into faces; none when it does not decode as a
// picture within the engine's pixel budget. False when the service has no detector or its
// detector failed; what the service throws passes to the command.
bool DetectRegistrationFaces(FacesService& service, const QByteArray& photograph, ImageFaces& faces)
{
    // Cleared first, so that both early successes below return an empty list whatever the caller
    // passed in.
    faces.clear();
    if (photograph.isEmpty())
        return true;
    zorImage::codec::Decoded decoded;
    QString error;
    // An undecodable picture counts as success without faces: returning false would make the
    // import refuse the registration and stop the run.
    if (FAILED(zorImage::codec::Decode(photograph, QSize(), &decoded, &error)) || decoded.image.isNull())
        return true;
    FaceDetector* detector = service.Detector();
    if (!detector || !detector->Detect(faces, decoded.image, 50.0)) {
        // Drops whatever a failed detection may have left behind, so false always comes with an
        // empty list.
        faces.clear();
        return false;
    }
    return true;
}

// Stores one registration with its subject or family, found by key or created; false, with the
// reason in why, when it names neither or the job did not store it.
bool ImportRegistration(CTheDocument& doc, Registration& r, FacesService& service, QString& why)
{
    CTheDocumentImpl* impl = doc.Impl();
    // Stays empty unless a branch below sets it; the key check after the branches depends on that.
    CTypedObjectID object;
    // The type and its own key must agree. A "subject" that carries only a family key matches
    // neither branch and is refused.
    if (r.type.compare(QLatin1String("subject"), Qt::CaseInsensitive) == 0 && !r.subjectKey.isEmpty()) {
        // An existing subject is used as it is; the registration's details go only into a newly
        // created one.
        CObjectID subject = impl->FindSubjectByKey(r.subjectKey);
        if (subject.IsEmpty()) {
            const CObjectID folder = doc.FindRegistrationFolder(r.folderKey, r.record.FolderName);
            subject = impl->CreateSubject(
                folder, QString(), doc.BuildRegistrationDetails(doc.GetItemDetailFields(), r.record.Details, r.record.Email),
                r.subjectKey);
        }
        object = CTypedObjectID(OT_SUBJECT, subject);
    } else if (r.type.compare(QLatin1String("family"), Qt::CaseInsensitive) == 0 && !r.familyKey.isEmpty()) {
        CObjectID family = impl->FindFamilyByKey(r.familyKey);
        if (family.IsEmpty()) {
            const CObjectID folder = doc.FindRegistrationFolder(r.folderKey, r.record.FolderName);
            const CObjectIDList sets = impl->GetFamilySets();
            // A new family goes into the first family set of the job, or is created with an empty
            // set ID when there is none.
            family = impl->CreateFamily(
                sets.isEmpty() ? CObjectID() : sets.first(), folder, QString(),
                doc.BuildRegistrationDetails(doc.GetFamilyDetailFields(), r.record.Details, r.record.Email), r.familyKey);
        }
        object = CTypedObjectID(OT_FAMILY, family);
    }
    // Catches three cases at once: an unknown type, a missing key, and a creation that returned an
    // empty ID.
    if (object.key.IsEmpty()) {
        why = QStringLiteral("it names no subject or family of this job");
        return false;
    }
    // The faces first: a registration is never stored without the faces of its photograph.
    ImageFaces faces;
    if (!DetectRegistrationFaces(service, r.photograph, faces)) {
        why = QStringLiteral("the faces of its photograph could not be detected");
        return false;
    }
    r.record.Object = object;
    // The folder is looked up here as well because the branches above do so only when they create
    // something; the record needs it for existing subjects and families too.
    r.record.FolderId = doc.FindRegistrationFolder(r.folderKey, r.record.FolderName).Text();
    const CObjectID id = impl->AddRegistration(r.record, r.photograph);
    if (id.IsEmpty()) {
        why = QStringLiteral("this job cannot store registrations");
        return false;
    }
    // The faces are filed under the ID that AddRegistration returned, so this can only follow a
    // successful add.
    doc.SetRegistrationFaces(id, faces);
    return true;
}

QString StoredText(int stored)
{
    return stored == 1 ? QStringLiteral("1 registration was stored.")
                       : QStringLiteral("%1 registrations were stored.").arg(stored);
}

} // namespace

// Each pair holds the image key first and the pose second. An empty list yields a ready-made 200
// without a request, so having nothing to acknowledge counts as success.
PortalResponse CTheDocument::AcknowledgeOnlinePoses(CPortalClient& client, const QString& path,
                                                    const QList<QPair<QString, QString>>& poses)
{
    if (poses.isEmpty()) {
        PortalResponse ok;
        ok.status = 200;
        return ok;
    }
    QByteArray entries;
    for (const auto& pose : poses)
        entries += "<Pose image=\"" + XmlEscapeUtf8(pose.first) + "\" pose=\"" + XmlEscapeUtf8(pose.second) + "\"/>";
    // The query is appended here, so path must come without one: "zep/poses" is posted to as
    // "zep/poses?setProcessed".
    return client.Post(path + QStringLiteral("?setProcessed"), AcknowledgementBody("ZEPImagePoses", entries));
}

// DownloadRegistrations calls this on passes that stored nothing too, and relies on the 200 for an
// empty list to get past its error check.
PortalResponse CTheDocument::AcknowledgeRegistrations(CPortalClient& client, const QString& path, const QStringList& keys)
{
    if (keys.isEmpty()) {
        PortalResponse ok;
        ok.status = 200;
        return ok;
    }
    QByteArray entries;
    for (const QString& key : keys)
        entries += "<Registration key=\"" + XmlEscapeUtf8(key) + "\"/>";
    return client.Post(path + QStringLiteral("?setProcessed"), AcknowledgementBody("ZEPRegistrations", entries));
}

// Works in a fixed order: fetch, store in the job, save, acknowledge. A return at any step before
// the last leaves the poses unacknowledged.
void CTheDocument::DownloadOnlinePoses()
{
    if (!HasBackEnd() || !IsOpen())
        return;
    const PortalSettings settings = GetPortalSettings();
    const bool accountMode = settings.mode == CPortalClient::AccountMode;
    std::unique_ptr<CPortalClient> client = MakePortalClient(settings.mode);
    RunCommand([&] {
        // The mode selects the root used for both reading and acknowledging. Only the reading path
        // adds the job key.
        const QString root = accountMode ? QStringLiteral("quorbis/poses") : QStringLiteral("zep/poses");
        const QString path = root + QLatin1Char('/') + PortalPathSegment(GetJobKey()) + QStringLiteral("?processed=0");
        // Only the poses stored here are acknowledged: one for an image the job lacks stays on offer.
        QList<QPair<QString, QString>> stored;
        {
            // These three live only for the enclosing block, so the busy display is gone and the
            // main window enabled again before the save and the messages that follow. The scope
            // refers to busy and is declared after it, hence destroyed before it.
            CBusyApp busy(QStringLiteral("Downloading ... please wait."));
            CMainWndDisabler disabler;
            PortalProgressScope cancellable(*client, busy);
            const PortalResponse reply = client->Get(path);
            if (!reply.IsSuccess()) {
                AfxMessageBox(QStringLiteral("Unable to read poses from the server.\n\n") + PortalResponseText(reply),
                              MB_ICONERROR);
                return;
            }
            const Element document = portalxml::Parse(reply.body, "poses");
            if (document.Is("zepimageposes")) {
                for (const Element* e : document.Every("pose")) {
                    const QString imageKey = e->Attribute("image");
                    const QString pose = e->Attribute("pose");
                    const CObjectID image = imageKey.isEmpty() ? CObjectID() : Impl()->FindImageByKey(imageKey);
                    if (image.IsEmpty())
                        continue;
                    Impl()->SetImagePose(image, pose);
                    // The job keeps poses of matched images only: what it did not keep stays on offer.
                    bool kept = false;
                    // The poses are read back from the job to learn whether this one was kept. An
                    // image may hold several, so the whole list is searched, ignoring case:
                    // "Smile" held as "SMILE" counts.
                    for (const QString& held : Impl()->GetImagePose(image))
                        kept = kept || held.compare(pose, Qt::CaseInsensitive) == 0;
                    if (kept)
                        stored.append(qMakePair(imageKey, pose));
                }
            }
        }
        // Saving comes before acknowledging; if it fails, the service is told nothing and can
        // offer the same poses again.
        if (IsModified() && !SaveDocument())
            return;
        AfxMessageBox(QStringLiteral("Download completed"), MB_OK);
        // Asked again after the message: with unsaved changes pending, the acknowledgement is left
        // out.
        if (!IsModified()) {
            AcknowledgeWithProgress(*client, QStringLiteral("Marking the poses processed ... please wait."),
                                    [&] { return AcknowledgeOnlinePoses(*client, root, stored); });
        }
    });
}

bool CTheDocument::CanCreateFacesService()
{
    // The installation is checked once per process and the answer shared by all documents, so a
    // service installed later is noticed only after a restart. call_once keeps simultaneous first
    // calls from checking twice.
    static std::once_flag once;
    static bool can = false;
    std::call_once(once, [] { can = IsFacesServiceInstalled(); });
    return can;
}

// A folder key takes precedence: when one is given, the name is not tried, even if no folder has
// that key. Without a key, the first folder whose name matches regardless of case is taken. With
// neither, the result is an empty ID; no folder is created.
CObjectID CTheDocument::FindRegistrationFolder(const QString& folderKey, const QString& folderName) const
{
    if (!folderKey.isEmpty())
        return Impl()->FindFolderByKey(folderKey);
    if (!folderName.isEmpty())
        for (const CObjectID& folder : Impl()->GetFolders())
            if (Impl()->GetFolderName(folder).compare(folderName, Qt::CaseInsensitive) == 0)
                return folder;
    return CObjectID();
}

// Field names are looked up in upper case, so "Class" finds a field named "CLASS"; details without
// a matching field are dropped. The email is set after the details and is therefore the last value
// given to its field.
CDetailsValues CTheDocument::BuildRegistrationDetails(const CDetailsFields& fields, const QVector<RegistrationDetail>& details,
                                                      const QString& email) const
{
    CDetailsValues values;
    for (const RegistrationDetail& d : details)
        if (fields.ContainsName(d.FieldName.toUpper()))
            values.SetValue(fields.GetByName(d.FieldName.toUpper()).id, Variant(d.Value));
    const CObjectID emailField = FindEmailField(fields);
    if (!emailField.IsEmpty())
        values.SetValue(emailField, Variant(email));
    return values;
}

// Repeats fetch, store, save and acknowledge, asking for one registration per pass. Acknowledging
// is what moves the run forward, since each request asks only for unprocessed ones.
void CTheDocument::DownloadRegistrations()
{
    if (!HasBackEnd() || !IsOpen() || !CanCreateFacesService())
        return;
    FacesServicePtr service = GetFacesService();
    if (!service)
        return;
    std::unique_ptr<CPortalClient> client = MakePortalClient(CPortalClient::UserMode);
    // These outlive the command and steer what follows it. ended means the run broke off and the
    // closing step is skipped; cancelled still lets that step save but suppresses its message.
    bool cancelled = false;
    bool ended = false;
    int storedCount = 0;
    // A face failure is reported (and the download ends) like any other error of the run.
    const bool finished = RunCommand([&] {
        const QString path = QStringLiteral("%1?processed=0&limit=1")
                                 .arg(QStringLiteral("zep/registrations/") + PortalPathSegment(GetJobKey()));
        const QString ackPath = QStringLiteral("zep/registrations");
        DownloadRegistrationsBeginEvent begin;
        FireEvent(begin);
        CBusyApp busy;
        CMainWndDisabler disabler;
        PortalProgressScope cancellable(*client, busy);
        auto progress = [&busy](int passes, const QString& description) {
            busy.SetText(QStringLiteral("Downloading %1 ... please wait\n%2").arg(passes).arg(description));
        };
        // There is no upper bound on passes: the loop ends on an empty reply, a cancellation or
        // one of the returns.
        for (int passes = 0;; ++passes) {
            progress(passes, QString());
            const PortalResponse reply = client->Get(path);
            if (!reply.IsSuccess()) {
                AfxMessageBox(QStringLiteral("Unable to read registrations from the server.\n\n") + PortalResponseText(reply)
                                  + QStringLiteral("\n\n") + StoredText(storedCount),
                              MB_ICONERROR);
                ended = true;
                return;
            }
            const Element document = portalxml::Parse(reply.body, "registrations");
            QStringList stored;
            QString unusable;
            int seen = 0;
            if (document.Is("zepregistrations")) {
                for (const Element* e : document.Every("registration")) {
                    ++seen;
                    Registration r = ReadRegistration(*e);
                    progress(passes, Description(r));
                    QString why;
                    // Only the first refusal is kept for the message; anything else in the same
                    // reply is still imported and acknowledged.
                    if (ImportRegistration(*this, r, *service, why))
                        stored << r.record.Key;
                    else if (unusable.isEmpty())
                        unusable = QStringLiteral("Registration [%1] \"%2\" stays on the server: %3.")
                                       .arg(r.record.Key, Description(r), why);
                }
            }
            // Acknowledged only once it is stored for good: a job file is saved first.
            if (!stored.isEmpty() && IsModified() && !SaveDocument()) {
                ended = true;
                return;
            }
            const PortalResponse ack = AcknowledgeRegistrations(*client, ackPath, stored);
            if (!ack.IsSuccess()) {
                AfxMessageBox(QStringLiteral("Set processed failed.\n\n") + PortalResponseText(ack), MB_ICONWARNING);
                ended = true;
                return;
            }
            // Counted only after the acknowledgement succeeded. If two passes went through and the
            // third is refused, the message says "2 registrations were stored."
            storedCount += stored.size();
            // The service offers an unacknowledged registration first again: the run cannot get past it.
            if (!unusable.isEmpty()) {
                AfxMessageBox(unusable + QStringLiteral("\n\nThe download stopped. ") + StoredText(storedCount),
                              MB_ICONWARNING);
                ended = true;
                return;
            }
            // Cancellation is looked at only here, after the acknowledgement, so a registration
            // already stored is also marked processed. The value is copied out because busy ends
            // with the command.
            cancelled = busy.IsCancelled();
            // A reply with a different root element also leaves seen at 0 and ends the run like an
            // empty list.
            if (seen == 0 || cancelled)
                break;
        }
    });
    ended = ended || !finished;
    // Fired outside the command and ahead of the early return, so the begin event gets its end
    // event after a failed or cancelled run too.
    EndRegistrations(*this);
    if (ended)
        return;
    RunCommand([&] {
        // The save is evaluated before cancelled, so a cancelled run still saves its changes and
        // only the message is left out.
        if ((!IsModified() || SaveDocument()) && !cancelled)
            AfxMessageBox(QStringLiteral("Download completed\n\n") + StoredText(storedCount), MB_OK);
    });
}
